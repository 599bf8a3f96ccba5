// Creating the control as a host that knows only its class: the class registry
// gives the library's file, which is loaded (dlopen) and asked for the class's
// factory (DllGetClassObject). A portable copy needs no registration: without
// one, the library beside the program is used.
#pragma once

#include <memory>
#include <string>

#include "host_executor.h"
#include "purgewell_ctrl.h"
#include "purgewell_export.h"

namespace purgewell {

struct CreatedControl {
  std::unique_ptr<CPurgewellCtrl> control;  // null when it could not be made
  std::string library;                      // the file it came from
  std::string error;                        // why not, when `control` is null
  // Why the registered library was not used, when a registration named one
  // that was untrusted or could not make the control (the fallback made it then).
  std::string refused;
};

// Makes the control of class `clsidOrProgId` (kControlClassId or
// kControlProgId) on `host`. The registered library is taken when the class is
// registered, else `fallbackLibrary`. A registry file is read only when it
// belongs to the effective user and no one else can change it, and a library
// it names is loaded only when TrustedFile allows it: a registration can never
// lead this process to code another user could have put there. A library is only used when it is
// the copy this process already runs (the same file); another copy is never loaded beside it, since
// the host's calls go to the copy it was built with.
PURGEWELL_API CreatedControl CreateControlByClass(const std::string& clsidOrProgId,
                                                  std::shared_ptr<HostExecutor> host,
                                                  const std::string& fallbackLibrary);

}  // namespace purgewell
