/*
 * Makes a control by class identifier or ProgID. The per-user class registry is read only when
 * that file is the effective user's own and nobody else can change it. The library registered
 * there is loaded only if TrustedFile accepts its path; otherwise the library the caller names is
 * used. Loading goes through dlopen, the library's DllGetClassObject and the control factory's
 * CreateControl. Every refusal is kept as text, so the caller learns why the registered library
 * was passed over even when the fallback library succeeds.
 */
#include "purgewell/class_host.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "module/class_registry.h"
#include "purgewell/com_module.h"
#include "purgewell/trusted_files.h"

namespace purgewell {
namespace {

using GetClassObject = HRESULT (*)(const Guid*, const Guid*, void**);

// Always eight hex digits after "0x", so a result of 5 reads "0x00000005"; 16 bytes hold the 10
// characters and the terminator.
std::string HexResult(HRESULT result) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(result));
  return text;
}

// Loads `library` and makes the control through its factory.
CreatedControl FromLibrary(const std::string& library, const std::shared_ptr<HostExecutor>& host) {
  CreatedControl made;
  made.library = library;
  // Kept loaded for the life of the process: the control's code lives there.
  void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = ::dlerror();
    made.error = why != nullptr ? why : "cannot load " + library;
    return made;
  }
  // On every early return below, made.control stays empty and made.error says which step failed.
  auto get = reinterpret_cast<GetClassObject>(::dlsym(handle, "DllGetClassObject"));
  if (get == nullptr) {
    made.error = library + " has no DllGetClassObject";
    return made;
  }
  // The symbol must be the very function this program is linked with. The control made is then one
  // of this copy's types, and it shares this copy's object and lock counts.
  if (get != &DllGetClassObject) {
    made.error = library + " is another copy of the library than the one this program runs";
    return made;
  }
  // The constants always parse, so the optional is dereferenced without a check.
  const Guid clsid = *ParseGuid(kControlClassId);
  const Guid iid = *ParseGuid(kIPurgewellFactory);
  void* object = nullptr;
  HRESULT result = get(&clsid, &iid, &object);
  if (result != S_OK) {
    made.error = "DllGetClassObject: " + HexResult(result);
    return made;
  }
  CPurgewellCtrl* control = nullptr;
  // CreateControl is only on IPurgewellFactory, which DllGetClassObject hands out for this
  // interface identifier.
  result = static_cast<IPurgewellFactory*>(object)->CreateControl(host, &control);
  if (result != S_OK) {
    made.error = "CreateControl: " + HexResult(result);
    return made;
  }
  // From here made.control owns the control that the factory allocated.
  made.control.reset(control);
  return made;
}

// Whether the registry file `path` may be read: missing, or a regular file of
// the effective user that nobody else can change.
bool PrivateFile(const std::string& path, std::string* why) {
  struct stat info {};
  // lstat, so a link at the registry path is judged as the link itself, and anything but a regular
  // file is refused.
  if (::lstat(path.c_str(), &info) != 0) return true;  // no registry: nothing registered
  if (!S_ISREG(info.st_mode)) {
    *why = path + " is not a regular file; the class registry is not read";
  } else if (info.st_uid != ::geteuid()) {
    *why = path + " belongs to another user; the class registry is not read";
  } else if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    *why = path + " can be changed by other users; the class registry is not read";
  } else {
    return true;
  }
  return false;
}

}  // namespace

CreatedControl CreateControlByClass(const std::string& clsidOrProgId,
                                    std::shared_ptr<HostExecutor> host,
                                    const std::string& fallbackLibrary) {
  std::optional<std::string> server;
  std::string refused;
  const std::string path = ClassRegistry::DefaultPath();
  // A refused registry file is never loaded, so no server is found and only the fallback remains.
  if (std::string why; !PrivateFile(path, &why)) {
    refused = why;
  } else if (ClassRegistry registry; registry.Load(path) == 0) {
    server = registry.ServerOf(clsidOrProgId);
  }
  if (server) {
    std::string why;
    if (TrustedFile(*server, &why)) {
      CreatedControl made = FromLibrary(*server, host);
      if (made.control) return made;
      refused = made.error;
    } else {
      refused = "the registered library is not loaded: " + why;
    }
  }
  if (fallbackLibrary.empty()) {
    // Without a fallback no control is made. The error is the refusal if there was one, else "not
    // registered", and the refusal is also kept on its own.
    return {nullptr, {}, refused.empty() ? "the class is not registered" : refused, refused};
  }
  CreatedControl made = FromLibrary(fallbackLibrary, host);
  made.refused = refused;
  // Both reasons are joined, such as "<refusal>; cannot load <fallback>". On success the refusal
  // is still reported in made.refused.
  if (!made.control && !refused.empty()) made.error = refused + "; " + made.error;
  return made;
}

}  // namespace purgewell
