// The control module as a host sees it without linking the library: class and
// library identifiers, class factories, the process-wide count of live objects
// and server locks, and the exported entry points DllRegisterServer,
// DllUnregisterServer, DllGetClassObject and DllCanUnloadNow over the per-user
// class registry (class_registry.h).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host_executor.h"
#include "module_identity.h"
#include "purgewell_export.h"
#include "variant.h"

namespace purgewell {

class CPurgewellCtrl;

// A class, interface or library identifier.
struct Guid {
  uint32_t data1 = 0;
  uint16_t data2 = 0;
  uint16_t data3 = 0;
  uint8_t data4[8] = {};
  bool operator==(const Guid&) const = default;
};

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (hex digits in any case); nothing
// when the text is not one.
PURGEWELL_API std::optional<Guid> ParseGuid(std::string_view text);
// In braces, upper case.
PURGEWELL_API std::string FormatGuid(const Guid& guid);

inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110u);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111u);
inline constexpr HRESULT SELFREG_E_TYPELIB = static_cast<HRESULT>(0x80040200u);
inline constexpr HRESULT SELFREG_E_CLASS = static_cast<HRESULT>(0x80040201u);

// Interfaces a factory is asked for, and what its objects are asked for.
inline constexpr const char* kIUnknown = "{00000000-0000-0000-C000-000000000046}";
inline constexpr const char* kIClassFactory = "{00000001-0000-0000-C000-000000000046}";
inline constexpr const char* kIPropertyPage = "{B196B28D-BAB4-101A-B69C-00AA00341D07}";
inline constexpr const char* kIDispatchPurgewell = "{EDC5058F-D095-49D7-9F00-95C6B80C11F6}";
// Ours: the control class's factory, which also makes a control on a host's
// own executor (IPurgewellFactory).
inline constexpr const char* kIPurgewellFactory = "{3F0E2C55-8A4B-4C61-9D7E-6B1A2F5C9E04}";

// A class factory. Factories live as long as the library; they are not counted.
class IClassFactory {
 public:
  // A new object of the class for the interface `iid`: S_OK, E_POINTER,
  // CLASS_E_NOAGGREGATION (an `outer` object) or E_NOINTERFACE. The caller
  // owns the object (a CPurgewellCtrl* or CPurgewellPropPage*) and deletes it.
  virtual HRESULT CreateInstance(void* outer, const Guid& iid, void** object) = 0;
  // Keeps the server loaded while `lock` is non-zero, counted like an object.
  virtual HRESULT LockServer(int32_t lock) = 0;

 protected:
  ~IClassFactory() = default;
};

// The control class's factory (interface kIPurgewellFactory).
class IPurgewellFactory : public IClassFactory {
 public:
  // A control whose events reach the host through `host` (CreateInstance gives
  // one with a plain executor, for hosts without an event loop of their own).
  virtual HRESULT CreateControl(std::shared_ptr<HostExecutor> host, CPurgewellCtrl** control) = 0;

 protected:
  ~IPurgewellFactory() = default;
};

// Live objects and server locks of the process (DllCanUnloadNow's figures).
PURGEWELL_API int32_t ModuleObjectCount();
PURGEWELL_API int32_t ModuleLockCount();

// The file this library was loaded from; empty when it is linked into the program.
PURGEWELL_API std::string ModulePath();

}  // namespace purgewell

extern "C" {
// Registers the type library, then both classes, in the per-user class registry:
// S_OK, SELFREG_E_TYPELIB (nothing registered) or SELFREG_E_CLASS.
PURGEWELL_API purgewell::HRESULT DllRegisterServer();
// Removes exactly what DllRegisterServer wrote: S_OK, SELFREG_E_TYPELIB or SELFREG_E_CLASS.
PURGEWELL_API purgewell::HRESULT DllUnregisterServer();
// The factory of class `clsid` for interface `iid`: S_OK, E_POINTER,
// CLASS_E_CLASSNOTAVAILABLE or E_NOINTERFACE.
PURGEWELL_API purgewell::HRESULT DllGetClassObject(const purgewell::Guid* clsid,
                                                   const purgewell::Guid* iid, void** object);
// S_OK when no object and no lock lives, else S_FALSE.
PURGEWELL_API purgewell::HRESULT DllCanUnloadNow();
}
