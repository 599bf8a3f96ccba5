/*
 * Implements the library's module entry points and its two class factories, one for the control
 * and one for the property page. DllGetClassObject hands out the two static factories, and the
 * control factory also offers CreateControl for C++ hosts. DllRegisterServer and
 * DllUnregisterServer keep the per-user class registry in step with the sections built here. Two
 * atomic counters, of live objects and of server locks, decide DllCanUnloadNow. GUID text is
 * parsed and formatted here in the braced 8-4-4-4-12 form used throughout.
 */
#include "purgewell/com_module.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "contract/about_box.h"
#include "module/class_registry.h"
#include "module/module_count.h"
#include "purgewell/prop_page.h"
#include "purgewell/purgewell_ctrl.h"

namespace purgewell {
namespace {

// Changed only through CountModuleObject and read by DllCanUnloadNow and ModuleObjectCount.
std::atomic<int32_t> g_objects{0};
// Server locks taken through LockServer.
std::atomic<int32_t> g_locks{0};

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Parses each constant on every call; the constants always parse.
bool IsAnyOf(const Guid& iid, std::initializer_list<const char*> ids) {
  for (const char* id : ids) {
    if (iid == *ParseGuid(id)) return true;
  }
  return false;
}

class ControlFactory final : public IPurgewellFactory {
 public:
  HRESULT CreateInstance(void* outer, const Guid& iid, void** object) override {
    // The out pointer is cleared before any refusal, so a caller never reads a stale value.
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    if (!IsAnyOf(iid, {kIUnknown, kIDispatchPurgewell})) return E_NOINTERFACE;
    CPurgewellCtrl* control = nullptr;
    // A host without its own executor gets a PlainExecutor. The control is returned as a raw
    // pointer for the caller to own.
    const HRESULT result = CreateControl(std::make_shared<PlainExecutor>(), &control);
    *object = control;
    return result;
  }
  HRESULT CreateControl(std::shared_ptr<HostExecutor> host, CPurgewellCtrl** control) override {
    if (control == nullptr) return E_POINTER;
    *control = new (std::nothrow) CPurgewellCtrl(std::move(host));
    return *control != nullptr ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT LockServer(int32_t lock) override {
    // A nonzero argument takes a lock and zero releases one.
    lock != 0 ? ++g_locks : --g_locks;
    return S_OK;
  }
};

class PropPageFactory final : public IClassFactory {
 public:
  HRESULT CreateInstance(void* outer, const Guid& iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    if (!IsAnyOf(iid, {kIUnknown, kIPropertyPage})) return E_NOINTERFACE;
    *object = new (std::nothrow) CPurgewellPropPage;
    return *object != nullptr ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT LockServer(int32_t lock) override {
    lock != 0 ? ++g_locks : --g_locks;
    return S_OK;
  }
};

// Static objects: the same two factories are handed out for the life of the process, with no
// reference count.
ControlFactory g_control_factory;
PropPageFactory g_page_factory;

std::string Hex(uint32_t value) {
  char text[16];
  // No padding, so 255 becomes "0xFF".
  std::snprintf(text, sizeof text, "0x%X", value);
  return text;
}

// What registering writes, by section.
std::vector<RegistrySection> ClassSections(const std::string& server) {
  // Each section's key depends only on the identifiers. Unregistering therefore builds these
  // sections with an empty server path just to learn the keys.
  const std::string typelib = std::string(kLibraryId) + " 2.0";
  return {
      {std::string("CLSID ") + kControlClassId,
       {{"name", kControlTypeName},
        {"progid", kControlProgId},
        {"server", server},
        {"threading", "Apartment"},
        {"toolbox", server + ",1"},
        {"typelib", typelib},
        {"miscstatus", Hex(kControlMiscStatus)},
        {"control", "yes"},
        {"insertable", "no"}}},
      {std::string("ProgID ") + kControlProgId,
       {{"name", kControlTypeName}, {"clsid", kControlClassId}}},
      {std::string("CLSID ") + kPropPageClassId,
       {{"name", kPropPageTypeName},
        {"progid", kPropPageProgId},
        {"server", server},
        {"threading", "Apartment"}}},
      {std::string("ProgID ") + kPropPageProgId,
       {{"name", kPropPageTypeName}, {"clsid", kPropPageClassId}}},
  };
}

RegistrySection TypeLibSection(const std::string& server) {
  return {std::string("TypeLib ") + kLibraryId + " 2.0",
          {{"name", "PurgewellLib"},
           {"description", kControlTypeName},
           {"helpfile", "Purgewellv2.chm"},
           {"path", server}}};
}

}  // namespace

// Adds `delta` to the count of live objects, so a negative `delta` removes objects.
void CountModuleObject(int delta) {
  g_objects += delta;
}

std::optional<Guid> ParseGuid(std::string_view text) {
  // {8-4-4-4-12}
  if (text.size() != 38 || text.front() != '{' || text.back() != '}') return std::nullopt;
  std::string digits;
  // Positions 9, 14, 19 and 24 must be dashes and every other inner position a hex digit of either
  // case. The result is 32 digits.
  for (size_t i = 1; i + 1 < text.size(); ++i) {
    const bool dash = i == 9 || i == 14 || i == 19 || i == 24;
    if (dash != (text[i] == '-')) return std::nullopt;
    if (dash) continue;
    if (HexValue(text[i]) < 0) return std::nullopt;
    digits += text[i];
  }
  const auto field = [&digits](size_t at, size_t count) {
    uint64_t value = 0;
    // Reads `count` digits from `at`; the 64-bit accumulator holds even the 8-digit field.
    for (size_t i = 0; i < count; ++i) value = value * 16 + HexValue(digits[at + i]);
    return value;
  };
  Guid guid;
  guid.data1 = static_cast<uint32_t>(field(0, 8));
  guid.data2 = static_cast<uint16_t>(field(8, 4));
  guid.data3 = static_cast<uint16_t>(field(12, 4));
  // data4 takes the last 16 digits two at a time: digits 16–17 become byte 0 and digits 30–31 byte
  // 7.
  for (size_t i = 0; i < 8; ++i) guid.data4[i] = static_cast<uint8_t>(field(16 + 2 * i, 2));
  return guid;
}

std::string FormatGuid(const Guid& g) {
  char text[40];
  // Uppercase hex, so a parsed and reformatted GUID always comes out the same way.
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                static_cast<unsigned>(g.data1), g.data2, g.data3, g.data4[0], g.data4[1],
                g.data4[2], g.data4[3], g.data4[4], g.data4[5], g.data4[6], g.data4[7]);
  return text;
}

int32_t ModuleObjectCount() {
  return g_objects.load();
}

int32_t ModuleLockCount() {
  return g_locks.load();
}

void ShowAboutBox() {
  // The box lives in the companion module beside the library, so the library
  // itself needs no GUI; without the module (or a display) nothing is shown.
  const std::string self = ModulePath();
  const size_t slash = self.rfind('/');
  // An empty module path, where dladdr failed, contains no slash and shows nothing.
  if (slash == std::string::npos) return;
  const std::string module = self.substr(0, slash + 1) + "libpurgewell_ui.so";
  void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return;
  using Show = void (*)();
  if (auto show = reinterpret_cast<Show>(::dlsym(handle, "PurgewellShowAboutBox"))) show();
}

std::string ModulePath() {
  Dl_info info{};
  // Looks up the file that holds DllGetClassObject, which is this library. An empty path means it
  // could not be found.
  if (::dladdr(reinterpret_cast<void*>(&DllGetClassObject), &info) == 0 ||
      info.dli_fname == nullptr) {
    return {};
  }
  // Links are resolved, so the registry stores the real file. If that fails, the name the loader
  // used is returned.
  char* real = ::realpath(info.dli_fname, nullptr);
  if (real == nullptr) return info.dli_fname;
  std::string path = real;
  std::free(real);
  return path;
}

}  // namespace purgewell

using namespace purgewell;

HRESULT DllRegisterServer() {
  const std::string server = ModulePath();
  ClassRegistry registry;
  // Nothing is written unless the existing registry could be read, so its sections are never
  // dropped.
  if (registry.Load(ClassRegistry::DefaultPath()) != 0) return SELFREG_E_TYPELIB;
  registry.Put(TypeLibSection(server));
  // Saving twice tells a type library failure apart from a class failure. If the first save
  // succeeds and the second fails, the type library section stays registered.
  if (registry.Save() != 0) return SELFREG_E_TYPELIB;
  for (RegistrySection& section : ClassSections(server)) registry.Put(std::move(section));
  if (registry.Save() != 0) return SELFREG_E_CLASS;
  return S_OK;
}

HRESULT DllUnregisterServer() {
  ClassRegistry registry;
  if (registry.Load(ClassRegistry::DefaultPath()) != 0) return SELFREG_E_TYPELIB;
  // The file is saved only when a section was actually removed.
  if (registry.Remove(TypeLibSection({}).key) && registry.Save() != 0) return SELFREG_E_TYPELIB;
  bool removed = false;
  for (const RegistrySection& section : ClassSections({})) {
    // Remove comes before ||, so every key is removed even after an earlier one was found.
    removed = registry.Remove(section.key) || removed;
  }
  if (removed && registry.Save() != 0) return SELFREG_E_CLASS;
  return S_OK;
}

HRESULT DllGetClassObject(const Guid* clsid, const Guid* iid, void** object) {
  if (clsid == nullptr || iid == nullptr || object == nullptr) return E_POINTER;
  *object = nullptr;
  IClassFactory* factory = nullptr;
  if (*clsid == *ParseGuid(kControlClassId)) {
    // A C++ host asking for the factory interface gets it directly. The control is then made
    // through CreateControl with the host's executor.
    if (*iid == *ParseGuid(kIPurgewellFactory)) {
      *object = static_cast<IPurgewellFactory*>(&g_control_factory);
      return S_OK;
    }
    // Otherwise the control factory is offered as a plain class factory, like the page factory.
    factory = &g_control_factory;
  } else if (*clsid == *ParseGuid(kPropPageClassId)) {
    factory = &g_page_factory;
  } else {
    return CLASS_E_CLASSNOTAVAILABLE;
  }
  if (!IsAnyOf(*iid, {kIUnknown, kIClassFactory})) return E_NOINTERFACE;
  *object = factory;
  return S_OK;
}

HRESULT DllCanUnloadNow() {
  // Unloading is allowed only when no object is alive and no lock is held.
  return g_objects.load() == 0 && g_locks.load() == 0 ? S_OK : S_FALSE;
}
