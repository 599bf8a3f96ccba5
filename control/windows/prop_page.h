// The control's property page (class CPurgewellPropPage): dialog 200 with the
// design-time picture and the version text; it edits no property.
#pragma once

#include "platform/windows/win32.h"
// win32.h first.
#include <ocidl.h>

namespace purgewell {

// A new property page object for interface `iid`; the caller owns the reference.
HRESULT CreatePropertyPage(REFIID iid, void** object);

}  // namespace purgewell
