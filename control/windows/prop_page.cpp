/*
 * A property page that shows only the version text on its dialog and edits nothing, made through
 * CreatePropertyPage for the module's class factory. The frame hands it a site and asks
 * GetPageInfo for the title and size. Activate then makes the dialog as a child of the frame's
 * window, which Show and Move act on until Deactivate or the destructor destroys it. The
 * constructor formats the version text once.
 */
#include "prop_page.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <new>
#include <string>

#include "com_control.h"
#include "module/module_count.h"
#include "one_interface.h"
#include "purgewell/version.h"
#include "resources.h"

namespace purgewell {
namespace {

constexpr int kVersionText = 204;

class PropertyPage final : public OneInterface<IPropertyPage> {
 public:
  PropertyPage() : OneInterface(IID_IPropertyPage) {
    // Unlike the Version property, the page's text ends with a period.
    char text[64];
    // With version 2.0.1 the text is "Version: 2.0.1."; snprintf cuts anything longer than the
    // buffer.
    std::snprintf(text, sizeof text, "Version: %i.%i.%i.", PURGEWELL_VERSION_MAJOR,
                  PURGEWELL_VERSION_MINOR, PURGEWELL_VERSION_PATCH);
    version_ = text;
  }
  ~PropertyPage() override {
    if (window_ != nullptr) ::DestroyWindow(window_);
    if (site_ != nullptr) site_->Release();
  }

  // AddRef comes before Release so that passing the current site again does not free it; a null
  // site drops the held one.
  HRESULT STDMETHODCALLTYPE SetPageSite(IPropertyPageSite* site) override {
    if (site != nullptr) site->AddRef();
    if (site_ != nullptr) site_->Release();
    site_ = site;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Activate(HWND parent, LPCRECT area, BOOL) override {
    // A second Activate without Deactivate is refused rather than replacing the first window.
    if (window_ != nullptr) return E_UNEXPECTED;
    window_ = ::CreateDialogParamA(ThisModuleHandle(), MAKEINTRESOURCEA(kPropertyPageDialog),
                                   parent, &Procedure, 0);
    if (window_ == nullptr) return HRESULT_FROM_WIN32(::GetLastError());
    ::SetDlgItemTextA(window_, kVersionText, version_.c_str());
    if (area != nullptr) Move(area);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Deactivate() override {
    if (window_ != nullptr) ::DestroyWindow(window_);
    window_ = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetPageInfo(PROPPAGEINFO* info) override {
    if (info == nullptr) return E_POINTER;
    *info = PROPPAGEINFO{};
    info->cb = sizeof *info;
    // The title comes from CoTaskMemAlloc because the caller of GetPageInfo frees the PROPPAGEINFO
    // strings with CoTaskMemFree; it is null if allocation fails.
    info->pszTitle = CopyText(L"Version");  // string 200
    // 250 x 110 dialog units in pixels of the dialog's font, which a frame
    // asks for before the page is made: then a hidden copy of the page
    // (under a hidden window of its own, as the page is a child) measures them.
    RECT size{0, 0, 250, 110};
    if (window_ != nullptr) {
      ::MapDialogRect(window_, &size);
    } else {
      // If any step fails, the size stays at the raw dialog units, 250 x 110.
      HWND holder = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                      ThisModuleHandle(), nullptr);
      HWND measured =
          holder == nullptr
              ? nullptr
              : ::CreateDialogParamA(ThisModuleHandle(), MAKEINTRESOURCEA(kPropertyPageDialog),
                                     holder, &Procedure, 0);
      if (measured != nullptr) ::MapDialogRect(measured, &size);
      if (measured != nullptr) ::DestroyWindow(measured);
      if (holder != nullptr) ::DestroyWindow(holder);
    }
    // Left and top are zero, so right and bottom are the width and height.
    info->size.cx = size.right;
    info->size.cy = size.bottom;
    return S_OK;
  }
  // The page reads no property, so the objects are ignored and the page never reports itself
  // dirty.
  HRESULT STDMETHODCALLTYPE SetObjects(ULONG, IUnknown**) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Show(UINT show) override {
    if (window_ != nullptr) ::ShowWindow(window_, static_cast<int>(show));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Move(LPCRECT area) override {
    if (area == nullptr) return E_POINTER;
    if (window_ != nullptr) {
      ::MoveWindow(window_, area->left, area->top, area->right - area->left,
                   area->bottom - area->top, TRUE);
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE IsPageDirty() override { return S_FALSE; }
  HRESULT STDMETHODCALLTYPE Apply() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Help(LPCOLESTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(MSG*) override { return S_FALSE; }

 private:
  // The dialog has no controls to handle; TRUE at WM_INITDIALOG leaves the focus to the system.
  static INT_PTR CALLBACK Procedure(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG ? TRUE : FALSE;
  }

  static LPOLESTR CopyText(const wchar_t* text) {
    const size_t bytes = (std::wcslen(text) + 1) * sizeof(wchar_t);
    auto* copy = static_cast<LPOLESTR>(::CoTaskMemAlloc(bytes));
    if (copy != nullptr) std::memcpy(copy, text, bytes);
    return copy;
  }

  IPropertyPageSite* site_ = nullptr;
  HWND window_ = nullptr;
  std::string version_;
};

}  // namespace

// The page starts with one reference. QueryInterface adds the caller's and Release drops the
// creation one, so an unsupported `iid` deletes the page and returns E_NOINTERFACE.
HRESULT CreatePropertyPage(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  auto* page = new (std::nothrow) PropertyPage();
  if (page == nullptr) return E_OUTOFMEMORY;
  const HRESULT result = page->QueryInterface(iid, object);
  page->Release();
  return result;
}

}  // namespace purgewell
