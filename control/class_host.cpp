/*
 * Makes the control object by loading the shared library that serves its class, found in the class
 * registry or given as a fallback. It then calls that library's class-object entry point and the
 * factory it returns. Any failing step stops with a text in the result's error instead of a
 * control. CreateControlByClass tries the registered library first and puts its error in front of
 * the fallback's.
 */
#include "class_host.h"

#include <dlfcn.h>

#include <cstdio>

#include "class_registry.h"
#include "com_module.h"

namespace purgewell {
namespace {

using GetClassObject = HRESULT (*)(const Guid*, const Guid*, void**);

std::string HexResult(HRESULT result) {
  char text[16];
  // Prints the result's 32-bit pattern as eight upper-case hex digits, so failure codes show
  // unsigned rather than as negative numbers.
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
  auto get = reinterpret_cast<GetClassObject>(::dlsym(handle, "DllGetClassObject"));
  if (get == nullptr) {
    made.error = library + " has no DllGetClassObject";
    return made;
  }
  // Only the copy already linked into this program is accepted: the entry point found must be the
  // very function this program itself knows as DllGetClassObject.
  if (get != &DllGetClassObject) {
    made.error = library + " is another copy of the library than the one this program runs";
    return made;
  }
  const Guid clsid = *ParseGuid(kControlClassId);
  const Guid iid = *ParseGuid(kIPurgewellFactory);
  void* object = nullptr;
  HRESULT result = get(&clsid, &iid, &object);
  if (result != S_OK) {
    made.error = "DllGetClassObject: " + HexResult(result);
    return made;
  }
  CPurgewellCtrl* control = nullptr;
  result = static_cast<IPurgewellFactory*>(object)->CreateControl(host, &control);
  if (result != S_OK) {
    made.error = "CreateControl: " + HexResult(result);
    return made;
  }
  made.control.reset(control);
  return made;
}

}  // namespace

CreatedControl CreateControlByClass(const std::string& clsidOrProgId,
                                    std::shared_ptr<HostExecutor> host,
                                    const std::string& fallbackLibrary) {
  ClassRegistry registry;
  std::optional<std::string> server;
  // The class is looked up only when the registry loads with a result of 0. Otherwise only the
  // fallback is tried.
  if (registry.Load(ClassRegistry::DefaultPath()) == 0) server = registry.ServerOf(clsidOrProgId);
  std::string registered_error;
  if (server) {
    CreatedControl made = FromLibrary(*server, host);
    if (made.control) return made;
    registered_error = made.error + "; ";
  }
  // Without a fallback, the error lists the registered library's failure, if any, and then says
  // the class is not registered. Both the control and the library name stay empty.
  if (fallbackLibrary.empty())
    return {nullptr, {}, registered_error + "the class is not registered"};
  CreatedControl made = FromLibrary(fallbackLibrary, host);
  if (!made.control) made.error = registered_error + made.error;
  return made;
}

}  // namespace purgewell
