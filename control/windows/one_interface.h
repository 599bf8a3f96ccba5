// A COM object of one interface: it answers for IUnknown and that interface,
// counts its references and the module's live objects, and deletes itself with
// its last reference.
#pragma once

#include <atomic>

#include "module/module_count.h"
#include "platform/windows/win32.h"

namespace purgewell {

template <typename Interface>
class OneInterface : public Interface {
 public:
  explicit OneInterface(const IID& iid) : iid_(iid) { CountModuleObject(1); }
  virtual ~OneInterface() { CountModuleObject(-1); }
  OneInterface(const OneInterface&) = delete;
  OneInterface& operator=(const OneInterface&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (iid != IID_IUnknown && iid != iid_) return E_NOINTERFACE;
    *object = static_cast<Interface*>(this);
    this->AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 private:
  const IID iid_;
  std::atomic<ULONG> references_{1};
};

}  // namespace purgewell
