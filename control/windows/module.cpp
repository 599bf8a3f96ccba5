// The module of the COM server: its entry points, class factories and
// self-registration, and the About box.
#include "com_control.h"
// com_control.h first (the Windows headers).
#include <cstdio>
#include <string>

#include "contract/about_box.h"
#include "prop_page.h"
#include "purgewell/module_identity.h"
#include "resources.h"

namespace purgewell {
namespace {

using MakeObject = HRESULT (*)(REFIID, void**);

// The class factories live as long as the module; they are not counted as objects.
class Factory final : public IClassFactory {
 public:
  // Holds only the function that makes and queries the new object, so one static instance serves
  // every request for its class.
  explicit Factory(MakeObject make) : make_(make) {}

  // Hands out the factory without changing a count, which the fixed AddRef and Release allow; any
  // other interface is refused with the out-pointer cleared.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (iid != IID_IUnknown && iid != IID_IClassFactory) return E_NOINTERFACE;
    *object = static_cast<IClassFactory*>(this);
    return S_OK;
  }
  // Fixed counts, because the factories are statics that are never deleted.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  // Aggregation is refused; otherwise the creation function both makes the object and queries it
  // for `iid`.
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    return make_(iid, object);
  }
  // Goes to the module's lock count, which DllCanUnloadNow reads through ModuleInUse.
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    LockModule(lock != FALSE);
    return S_OK;
  }

 private:
  const MakeObject make_;
};

Factory g_control_factory(&CreateControlObject);
Factory g_page_factory(&CreatePropertyPage);

// Keys, value names and the fixed values are ASCII.
std::wstring Widen(const std::string& ascii) {
  // Widens byte by byte, each char becoming the wchar_t of the same code, so it is correct only
  // for ASCII text.
  return std::wstring(ascii.begin(), ascii.end());
}

// The DLL's own path, in UTF-16 as the system keeps it: the folder's name may
// have no spelling in the ANSI code page. Empty when it cannot be had.
std::wstring ModuleFile() {
  // 32768 wide characters hold the longest extended-length path; a result equal to the buffer size
  // means truncation, and that and failure both give an empty string.
  std::wstring path(32768, L'\0');
  const DWORD n =
      ::GetModuleFileNameW(ThisModuleHandle(), path.data(), static_cast<DWORD>(path.size()));
  if (n == 0 || n >= path.size()) return {};
  path.resize(n);
  return path;
}

// Writes `value` as the default (or named) value of HKCR\`key`.
bool SetClassesValue(const std::string& key, const char* name, const std::wstring& value) {
  // Creates HKCR\`key` and any missing parents, or opens it if it exists; a null `name` writes the
  // key's default value.
  HKEY opened = nullptr;
  if (::RegCreateKeyExW(HKEY_CLASSES_ROOT, Widen(key).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                        &opened, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  const std::wstring value_name = name != nullptr ? Widen(name) : std::wstring();
  // The byte count includes the terminating null: "2.0" is 4 wchar_t, so 8 bytes.
  const LONG done = ::RegSetValueExW(opened, name != nullptr ? value_name.c_str() : nullptr, 0,
                                     REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                     static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  ::RegCloseKey(opened);
  return done == ERROR_SUCCESS;
}
bool SetClassesValue(const std::string& key, const char* name, const std::string& ascii) {
  return SetClassesValue(key, name, Widen(ascii));
}

// Removes the subtree, then the key itself; a key already missing counts as success at either
// step, so unregistering twice still succeeds.
bool DeleteClassesTree(const std::string& key) {
  const LONG done = ::RegDeleteTreeA(HKEY_CLASSES_ROOT, key.c_str());
  if (done != ERROR_SUCCESS && done != ERROR_FILE_NOT_FOUND) return false;
  const LONG gone = ::RegDeleteKeyA(HKEY_CLASSES_ROOT, key.c_str());
  return gone == ERROR_SUCCESS || gone == ERROR_FILE_NOT_FOUND;
}

// Type name, server path with Apartment threading, then ProgID and CLSID linked both ways; it
// stops at the first failed write and leaves the keys already written.
bool RegisterServerClass(const std::string& classId, const char* progId, const char* typeName,
                         const std::wstring& server) {
  const std::string key = std::string("CLSID\\") + classId;
  return SetClassesValue(key, nullptr, std::string(typeName)) &&
         SetClassesValue(key + "\\InprocServer32", nullptr, server) &&
         SetClassesValue(key + "\\InprocServer32", "ThreadingModel", std::string("Apartment")) &&
         SetClassesValue(key + "\\ProgID", nullptr, std::string(progId)) &&
         SetClassesValue(progId, nullptr, std::string(typeName)) &&
         SetClassesValue(std::string(progId) + "\\CLSID", nullptr, classId);
}

// Adds the keys that mark an ActiveX control, including the toolbox bitmap as "<dll path>,
// <resource number>" and library version 2.0, the version that DllUnregisterServer removes.
bool RegisterControlClass(const std::wstring& server) {
  const std::string key = std::string("CLSID\\") + kControlClassId;
  return RegisterServerClass(kControlClassId, kControlProgId, kControlTypeName, server) &&
         SetClassesValue(key + "\\Control", nullptr, std::string()) &&
         SetClassesValue(key + "\\MiscStatus", nullptr, std::string("0")) &&
         SetClassesValue(key + "\\MiscStatus\\1", nullptr, std::to_string(kControlMiscStatus)) &&
         SetClassesValue(key + "\\ToolboxBitmap32", nullptr,
                         server + L", " + std::to_wstring(kToolboxBitmap)) &&
         SetClassesValue(key + "\\TypeLib", nullptr, std::string(kLibraryId)) &&
         SetClassesValue(key + "\\Version", nullptr, std::string("2.0"));
}

// TRUE at WM_INITDIALOG lets the system set the focus; OK or Cancel ends the dialog with that
// button's id as its result.
INT_PTR CALLBACK AboutProcedure(HWND dialog, UINT message, WPARAM first, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_COMMAND && (LOWORD(first) == IDOK || LOWORD(first) == IDCANCEL)) {
    ::EndDialog(dialog, LOWORD(first));
    return TRUE;
  }
  return FALSE;
}

}  // namespace

void ShowAboutBox() {
  ::DialogBoxParamA(ThisModuleHandle(), MAKEINTRESOURCEA(kAboutDialog), nullptr, &AboutProcedure,
                    0);
}

}  // namespace purgewell

extern "C" {

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) ::DisableThreadLibraryCalls(module);
  return TRUE;
}

STDAPI DllGetClassObject(REFCLSID classId, REFIID iid, void** object) {
  using namespace purgewell;
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  IClassFactory* factory = nullptr;
  if (classId == kControlClassGuid) {
    factory = &g_control_factory;
  } else if (classId == kPropPageClassGuid) {
    factory = &g_page_factory;
  } else {
    return CLASS_E_CLASSNOTAVAILABLE;
  }
  return factory->QueryInterface(iid, object);
}

STDAPI DllCanUnloadNow() {
  return purgewell::ModuleInUse() ? S_FALSE : S_OK;
}

STDAPI DllRegisterServer() {
  using namespace purgewell;
  // The type library is registered first, then both classes; each failure returns at once and
  // leaves what was already written.
  std::wstring wide = ModuleFile();
  if (wide.empty()) return kSelfRegTypeLib;
  const std::wstring& server = wide;
  ITypeLib* library = nullptr;
  // REGKIND_NONE loads without registering, so RegisterTypeLib below can register the library with
  // a help folder.
  if (FAILED(::LoadTypeLibEx(wide.c_str(), REGKIND_NONE, &library))) return kSelfRegTypeLib;
  const std::wstring folder = wide.substr(0, wide.find_last_of(L'\\') + 1);
  const HRESULT registered = ::RegisterTypeLib(
      library, wide.data(), folder.empty() ? nullptr : const_cast<wchar_t*>(folder.c_str()));
  library->Release();
  if (FAILED(registered)) return kSelfRegTypeLib;
  if (!RegisterControlClass(server) ||
      !RegisterServerClass(kPropPageClassId, kPropPageProgId, kPropPageTypeName, server)) {
    return kSelfRegClass;
  }
  return S_OK;
}

STDAPI DllUnregisterServer() {
  using namespace purgewell;
  // Unregisters version 2.0 of the 64-bit library registration; if that fails, the class keys are
  // left untouched.
  if (FAILED(::UnRegisterTypeLib(kLibraryGuid, 2, 0, LOCALE_NEUTRAL, SYS_WIN64))) {
    return kSelfRegTypeLib;
  }
  const bool removed = DeleteClassesTree(std::string("CLSID\\") + kControlClassId) &&
                       DeleteClassesTree(kControlProgId) &&
                       DeleteClassesTree(std::string("CLSID\\") + kPropPageClassId) &&
                       DeleteClassesTree(kPropPageProgId);
  return removed ? S_OK : kSelfRegClass;
}

}  // extern "C"
