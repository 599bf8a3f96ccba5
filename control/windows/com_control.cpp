/*
 * Exposes the Purgewell control to COM containers as an ActiveX object. ControlObject wraps a
 * CPurgewellCtrl and turns IDispatch calls into typed Variant arguments for its Invoke. The
 * control's events pass through EventBridge to EventPoint, which calls every advised sink.
 * EventPoint is embedded in ControlObject and shares its reference count, so a sink, an enumerator
 * or a caller holding the point keeps the whole control alive. The remaining interfaces answer the
 * container's OLE protocols with fixed behaviour: a 40 x 40 pixel extent, a drawing of bitmap 201,
 * a small persisted state and one property page. Module-wide counters tell whether any object or
 * lock keeps the module in use.
 */
#include "com_control.h"

#include <atomic>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "module/module_count.h"
#include "one_interface.h"
#include "purgewell/events.h"
#include "purgewell/module_identity.h"
#include "purgewell/purgewell_ctrl.h"
#include "purgewell/typelib.h"
#include "sink_window.h"

namespace purgewell {

// Identities matched by QueryInterface, the type library lookups, GetGUID, GetUserClassID and
// GetPages below.
const GUID kLibraryGuid = {
    0x9D551919, 0x5B7B, 0x4908, {0xAC, 0x25, 0xC5, 0x6A, 0x4F, 0xBC, 0xC9, 0xEB}};
const GUID kControlClassGuid = {
    0x13B1B660, 0x6516, 0x4C8A, {0x93, 0xC3, 0x50, 0xE7, 0xEF, 0x52, 0x4C, 0xFA}};
const GUID kPropPageClassGuid = {
    0x869F6C87, 0xEA72, 0x41B0, {0xA5, 0x61, 0xC3, 0x8D, 0xCF, 0xEE, 0x75, 0x82}};
const GUID kDispatchGuid = {
    0xEDC5058F, 0xD095, 0x49D7, {0x9F, 0x00, 0x95, 0xC6, 0xB8, 0x0C, 0x11, 0xF6}};
const GUID kEventsGuid = {
    0x886DD22F, 0x4A31, 0x462D, {0xB4, 0x44, 0xE3, 0x0B, 0x35, 0xDB, 0x7A, 0xC6}};

namespace {

// Module-wide counts read by ModuleInUse: live objects counted through CountModuleObject, and
// locks taken through LockModule.
std::atomic<long> g_objects{0};
std::atomic<long> g_locks{0};

// BSTR to the ANSI code page, as every text reaches the control. Never by
// best fit: a character the code page has no exact form for ("ｆ", "＊", a
// Cyrillic letter) becomes U+0001, which no file name can hold and no
// wildcard stands for, so the name reaches no file at all, and the system says
// so, instead of a near spelling reaching another file ("file", "*", "?").
std::string ToAnsi(BSTR text) {
  const int length = static_cast<int>(::SysStringLen(text));
  if (length == 0) return {};
  // The default character WideCharToMultiByte writes for any character that has no exact ANSI
  // form.
  constexpr char kNoSuchCharacter[] = "\x01";
  // This first pass has no buffer and returns the byte count needed. A result of 0 means failure,
  // which leaves the returned string empty.
  const int n = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, length, nullptr, 0,
                                      kNoSuchCharacter, nullptr);
  std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
  if (n > 0) {
    ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, length, out.data(), n,
                          kNoSuchCharacter, nullptr);
  }
  return out;
}

// ANSI code page to a new BSTR (the caller frees it).
BSTR ToBstr(const std::string& text) {
  // An empty string still yields a real zero-length BSTR, not null.
  if (text.empty()) return ::SysAllocStringLen(L"", 0);
  // This sizing pass returns the count of UTF-16 units, and the second call fills the allocated
  // string. If allocation fails, null is returned.
  const int n =
      ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  // With a null source, SysAllocStringLen allocates n characters plus the terminator, unfilled,
  // for the second pass to write.
  BSTR out = ::SysAllocStringLen(nullptr, static_cast<UINT>(n > 0 ? n : 0));
  if (out != nullptr && n > 0) {
    ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out, n);
  }
  return out;
}

// A dispatch argument as the member declares it; false when it cannot be one.
bool FromVariant(const VARIANTARG& in, ArgType type, Variant& out) {
  VARIANT plain;
  ::VariantInit(&plain);
  // VariantCopyInd follows a by-reference argument to its value. For example, a VT_BYREF|VT_I4
  // from a script arrives here as a plain VT_I4 before the type change.
  if (FAILED(::VariantCopyInd(&plain, const_cast<VARIANTARG*>(&in)))) return false;
  const VARTYPE wanted =
      type == ArgType::Text ? VT_BSTR : (type == ArgType::Bool ? VT_BOOL : VT_I4);
  // The conversion is done in place. A numeric string such as "12" becomes 12 for a Long, while
  // "abc" fails, which makes Invoke report a type mismatch.
  const bool ok = SUCCEEDED(::VariantChangeType(&plain, &plain, 0, wanted));
  if (ok) {
    switch (type) {
      case ArgType::Text:
        out = Variant::Text(ToAnsi(V_BSTR(&plain)));
        break;
      case ArgType::Bool:
        out = Variant::Bool(V_BOOL(&plain) != VARIANT_FALSE);
        // number is overwritten with the raw VARIANT_BOOL, so a true argument carries -1
        // (VARIANT_TRUE) whatever Variant::Bool stored there.
        out.number = V_BOOL(&plain);  // the 16-bit value given
        break;
      case ArgType::Long:
        out = Variant::Long(V_I4(&plain));
        break;
    }
  }
  ::VariantClear(&plain);
  // plain was cleared whether or not the conversion worked, which frees any BSTR made by the copy
  // or the change. Text has already been copied to ANSI.
  return ok;
}

// Fills a fresh VARIANT that the caller owns and must clear. An Empty value leaves VT_EMPTY, and
// Bool maps any nonzero number to VARIANT_TRUE.
void ToVariant(const Variant& in, VARIANT* out) {
  ::VariantInit(out);
  switch (in.kind) {
    case Variant::Kind::Empty:
      break;
    case Variant::Kind::Long:
      V_VT(out) = VT_I4;
      V_I4(out) = in.number;
      break;
    case Variant::Kind::Bool:
      V_VT(out) = VT_BOOL;
      V_BOOL(out) = in.number ? VARIANT_TRUE : VARIANT_FALSE;
      break;
    case Variant::Kind::Text:
      V_VT(out) = VT_BSTR;
      // The new BSTR is owned by out, and the caller's VariantClear frees it.
      V_BSTR(out) = ToBstr(in.text);
      break;
  }
}

// Compares a caller's name with a member or parameter name, ignoring case. Only ASCII wide
// characters are lowercased, so a non-ASCII one must equal the lowercased byte exactly. Both
// strings must end together, so "ab" does not match "abc".
bool SameNameIgnoringCase(const wchar_t* wide, std::string_view name) {
  size_t i = 0;
  for (; wide[i] != 0; ++i) {
    // The name ran out first, so the wide string is longer.
    if (i >= name.size()) return false;
    const wchar_t a = wide[i] < 128 ? static_cast<wchar_t>(towlower(wide[i])) : wide[i];
    const wchar_t b = static_cast<wchar_t>(towlower(static_cast<unsigned char>(name[i])));
    if (a != b) return false;
  }
  // The wide string ended, and it matches only if the name ended too.
  return i == name.size();
}

// Declared ahead so that EventPoint can hold a reference to its owner. Its methods are defined
// after ControlObject.
class ControlObject;

// A read-only property written: the automation error, as an exception of the call.
HRESULT SetNotSupported(EXCEPINFO* exception) {
  // Without an EXCEPINFO, the caller gets the error code directly. With one, it gets
  // DISP_E_EXCEPTION, with the code in scode and the source name filled in.
  if (exception == nullptr) return CTL_E_SETNOTSUPPORTED;
  *exception = EXCEPINFO{};
  exception->scode = CTL_E_SETNOTSUPPORTED;
  exception->bstrSource = ::SysAllocString(L"Purgewell");
  return DISP_E_EXCEPTION;
}

// The arguments of a call in the member's order: the positional ones (which
// arrive last first), then each named one (by the parameter's index, as
// GetIDsOfNames gives it) at its place. Every parameter is required.
HRESULT PlaceArguments(const MemberInfo& member, InvokeKind kind, const DISPPARAMS& params,
                       std::vector<const VARIANTARG*>& ordered, UINT* badArg) {
  ordered.clear();
  // A property put's one named argument is its value, in the only place there is.
  const UINT named = kind == InvokeKind::PropertyPut ? 0 : params.cNamedArgs;
  // With no named arguments, the positional ones are only reversed: cArgs 2 with rgvarg {b, a}
  // yields ordered {a, b}. Their count is not checked against the member here.
  if (named == 0) {
    for (UINT i = 0; i < params.cArgs; ++i) ordered.push_back(&params.rgvarg[params.cArgs - 1 - i]);
    return S_OK;
  }
  const size_t count = member.params.size();
  // More arguments than parameters can never be placed.
  if (params.cArgs > count) return DISP_E_BADPARAMCOUNT;
  ordered.assign(count, nullptr);
  // Named arguments occupy rgvarg[0..named-1], and the positional ones follow, still last first.
  // For example, with 3 parameters, cArgs 3 and one argument named at index 2: ordered[0] =
  // rgvarg[2], ordered[1] = rgvarg[1] and ordered[2] = rgvarg[0].
  const UINT positional = params.cArgs - named;
  for (UINT i = 0; i < positional; ++i) ordered[i] = &params.rgvarg[params.cArgs - 1 - i];
  for (UINT k = 0; k < named; ++k) {
    const DISPID at = params.rgdispidNamedArgs[k];
    // A named index outside the member's parameters, or one already filled by a positional or
    // earlier named argument, is rejected. badArg then reports the named argument's position k.
    if (at < 0 || static_cast<size_t>(at) >= count || ordered[static_cast<size_t>(at)] != nullptr) {
      if (badArg != nullptr) *badArg = k;
      return DISP_E_PARAMNOTFOUND;
    }
    ordered[static_cast<size_t>(at)] = &params.rgvarg[k];
  }
  // Any slot still empty is a parameter the caller left out.
  for (const VARIANTARG* given : ordered) {
    if (given == nullptr) return DISP_E_PARAMNOTOPTIONAL;
  }
  return S_OK;
}

// The connection point of _DPurgewellEvents: every advised sink hears every
// event, in the order they were advised.
class EventPoint final : public IConnectionPoint {
 public:
  // owner_ is the ControlObject that embeds this point. The point has no reference count of its
  // own.
  explicit EventPoint(ControlObject& owner) : owner_(owner) {}
  // Drops the reference that each sink's QueryInterface took in Advise.
  ~EventPoint() {
    for (auto& [cookie, sink] : sinks_) sink->Release();
  }

  // IUnknown: one object with its control.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* iid) override {
    if (iid == nullptr) return E_POINTER;
    *iid = kEventsGuid;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetConnectionPointContainer(IConnectionPointContainer** out) override;
  // Accepts a sink that offers the events interface or, failing that, plain IDispatch. The
  // reference from that QueryInterface is kept in sinks_ until Unadvise or destruction.
  HRESULT STDMETHODCALLTYPE Advise(IUnknown* sink, DWORD* cookie) override {
    if (sink == nullptr || cookie == nullptr) return E_POINTER;
    IDispatch* events = nullptr;
    if (FAILED(sink->QueryInterface(kEventsGuid, reinterpret_cast<void**>(&events))) &&
        FAILED(sink->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&events)))) {
      return kConnectCannotConnect;
    }
    *cookie = next_cookie_++;
    sinks_.push_back({*cookie, events});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) override {
    for (auto it = sinks_.begin(); it != sinks_.end(); ++it) {
      if (it->first == cookie) {
        IDispatch* sink = it->second;
        // The entry leaves the list before the sink is released, so the list never names a sink
        // that this Release may destroy.
        sinks_.erase(it);
        sink->Release();
        return S_OK;
      }
    }
    // The cookie is unknown or was already removed.
    return kConnectNoConnection;
  }
  HRESULT STDMETHODCALLTYPE EnumConnections(IEnumConnections** out) override {
    // Enumeration of connections is not offered, and out is cleared so the caller reads null.
    if (out != nullptr) *out = nullptr;
    return E_NOTIMPL;
  }

  // Raises one event on every sink; a handler may advise or unadvise meanwhile.
  void Fire(int32_t eventId, const std::vector<Variant>& args);

 private:
  ControlObject& owner_;
  // Each sink with its cookie, in Advise order, which is the order in which Fire calls them.
  std::vector<std::pair<DWORD, IDispatch*>> sinks_;
  DWORD next_cookie_ = 1;
};

// Lists the control's one connection point, for containers that enumerate
// them instead of asking for the events' interface.
class PointEnumerator final : public OneInterface<IEnumConnectionPoints> {
 public:
  // Holds a reference on the point, which through EventPoint::AddRef is a reference on the whole
  // control.
  PointEnumerator(IConnectionPoint& point, ULONG position)
      : OneInterface(IID_IEnumConnectionPoints), point_(point), position_(position) {
    point_.AddRef();
  }
  ~PointEnumerator() override { point_.Release(); }

  // Yields the single point at most once per pass. Next(2) at position 0 hands out one point and
  // returns S_FALSE with fetched 1, and at position 1 it hands out none.
  HRESULT STDMETHODCALLTYPE Next(ULONG count, IConnectionPoint** points, ULONG* fetched) override {
    if (points == nullptr || (count > 1 && fetched == nullptr)) return E_POINTER;
    ULONG given = 0;
    if (count > 0 && position_ == 0) {
      points[0] = &point_;
      point_.AddRef();
      given = 1;
      position_ = 1;
    }
    if (fetched != nullptr) *fetched = given;
    return given == count ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
    // left is the number of points still ahead: 1 at the start, 0 at the end. Skip(3) from the
    // start moves to the end and returns S_FALSE, since only one point could be skipped.
    const ULONG left = 1 - position_;
    position_ += count < left ? count : left;
    return count <= left ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Reset() override {
    position_ = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Clone(IEnumConnectionPoints** out) override {
    if (out == nullptr) return E_POINTER;
    *out = new (std::nothrow) PointEnumerator(point_, position_);
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
  }

 private:
  IConnectionPoint& point_;
  ULONG position_;  // 0: the point is next; 1: the end
};

// The adapter the control reports its events to. Each call goes straight to the connection point's
// Fire, synchronously.
class EventBridge final : public PurgewellEvents {
 public:
  explicit EventBridge(EventPoint& point) : point_(point) {}
  void Invoke(int32_t eventId, const std::vector<Variant>& args) override {
    point_.Fire(eventId, args);
  }

 private:
  EventPoint& point_;
};

// What a container places: 40 x 40 pixels at 96 dots per inch, in HIMETRIC.
constexpr LONG kExtentHimetric = 40 * 2540 / 96;
// The persisted state: the version stamp, the extent and the stock-property mask.
struct PersistedState {
  // Load compares this stamp with a default-constructed state's, so any other value fails the
  // load.
  DWORD version = 0x00020000;
  // HIMETRIC is hundredths of a millimetre, 2540 per inch, so 40 * 2540 / 96 = 1058 after integer
  // division.
  LONG extentX = kExtentHimetric;
  LONG extentY = kExtentHimetric;
  // Written and read as one raw block of four 32-bit fields, 16 bytes, which GetSizeMax also
  // reports.
  DWORD stockProps = 0;
};

// The COM object a container holds. One reference count covers all its interfaces and the embedded
// connection point, and it starts at 1 for the creator.
class ControlObject final : public IDispatch,
                            public IConnectionPointContainer,
                            public IProvideClassInfo2,
                            public IOleObject,
                            public IOleControl,
                            public IOleInPlaceObject,
                            public IViewObject2,
                            public IPersistStreamInit,
                            public ISpecifyPropertyPages {
 public:
  // Members are built in declaration order, so control_ exists before point_ and bridge_. The
  // bridge is advised only in the body, once all three exist.
  explicit ControlObject(std::shared_ptr<SinkWindow> window)
      : control_(std::make_unique<CPurgewellCtrl>(std::move(window))),
        point_(*this),
        bridge_(point_) {
    control_->Advise(&bridge_);
  }
  // control_ is reset first because members would otherwise be destroyed in reverse order: bridge_
  // and point_ before control_, leaving the control with a dead bridge to report to.
  ~ControlObject() {
    // A running operation is cancelled and no event follows.
    control_.reset();
    if (site_ != nullptr) site_->Release();
    if (view_sink_ != nullptr) view_sink_->Release();
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    // The dispatch interface's own IID, like IUnknown, returns the IDispatch pointer. IOleWindow
    // and IPersist resolve to the interfaces that extend them.
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == kDispatchGuid) {
      *object = static_cast<IDispatch*>(this);
    } else if (iid == IID_IConnectionPointContainer) {
      *object = static_cast<IConnectionPointContainer*>(this);
    } else if (iid == IID_IProvideClassInfo || iid == IID_IProvideClassInfo2) {
      *object = static_cast<IProvideClassInfo2*>(this);
    } else if (iid == IID_IOleObject) {
      *object = static_cast<IOleObject*>(this);
    } else if (iid == IID_IOleControl) {
      *object = static_cast<IOleControl*>(this);
    } else if (iid == IID_IOleInPlaceObject || iid == IID_IOleWindow) {
      *object = static_cast<IOleInPlaceObject*>(this);
    } else if (iid == IID_IViewObject || iid == IID_IViewObject2) {
      *object = static_cast<IViewObject2*>(this);
    } else if (iid == IID_IPersistStreamInit || iid == IID_IPersist) {
      *object = static_cast<IPersistStreamInit*>(this);
    } else if (iid == IID_ISpecifyPropertyPages) {
      *object = static_cast<ISpecifyPropertyPages*>(this);
    } else {
      return E_NOINTERFACE;
    }
    // Each successful lookup adds one reference, which the caller owns.
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    // The last release deletes the whole control, and with it the point and the bridge.
    if (left == 0) delete this;
    return left;
  }

  // IDispatch
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    // One type description, the dispatch interface's, taken from the module's own type library.
    if (count == nullptr) return E_POINTER;
    *count = 1;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID, ITypeInfo** info) override {
    if (info == nullptr) return E_POINTER;
    *info = nullptr;
    if (index != 0) return DISP_E_BADINDEX;
    return TypeInfoOf(kDispatchGuid, info);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID,
                                          DISPID* ids) override {
    if (names == nullptr || ids == nullptr || count == 0) return E_POINTER;
    // Names are matched against DispatchMembers without regard to case. If several match, the last
    // one found wins.
    const MemberInfo* found = nullptr;
    for (const MemberInfo& member : DispatchMembers()) {
      if (SameNameIgnoringCase(names[0], member.name)) found = &member;
    }
    HRESULT result = S_OK;
    // names[0] is the member, and any further names are its parameter names. Their ids are their
    // indexes, as PlaceArguments expects.
    ids[0] = found ? found->dispid : DISPID_UNKNOWN;
    if (!found) result = DISP_E_UNKNOWNNAME;
    // Each unknown parameter name gets DISPID_UNKNOWN and makes the call return
    // DISP_E_UNKNOWNNAME, yet the other ids are still filled in. When the member itself is
    // unknown, every id stays unknown.
    for (UINT i = 1; i < count; ++i) {
      ids[i] = DISPID_UNKNOWN;
      if (found == nullptr) continue;
      for (size_t p = 0; p < found->params.size(); ++p) {
        if (SameNameIgnoringCase(names[i], found->params[p].name)) ids[i] = static_cast<DISPID>(p);
      }
      if (ids[i] == DISPID_UNKNOWN) result = DISP_E_UNKNOWNNAME;
    }
    return result;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO* exception, UINT* badArg) override {
    // FindMember maps the DISPID to its member description. An unknown id fails here, before any
    // argument is read.
    const MemberInfo* member = FindMember(id);
    if (member == nullptr) return DISP_E_MEMBERNOTFOUND;
    // A call without DISPPARAMS is treated as one with no arguments.
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    if (params == nullptr) params = &none;

    InvokeKind kind = InvokeKind::Method;
    if (member->kind != MemberKind::Method) {
      // For a property, a put or putref flag wins over a get flag when both are set.
      if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
        kind = InvokeKind::PropertyPut;
      } else if (flags & DISPATCH_PROPERTYGET) {
        kind = InvokeKind::PropertyGet;
      } else {
        return DISP_E_MEMBERNOTFOUND;
      }
    } else if (!(flags & DISPATCH_METHOD) && !(flags & DISPATCH_PROPERTYGET)) {
      return DISP_E_MEMBERNOTFOUND;
    }

    if (kind == InvokeKind::PropertyPut) {
      // A property put names its one value, and a read-only property is refused
      // before its value is looked at.
      if (params->cNamedArgs > 1 ||
          (params->cNamedArgs == 1 && params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)) {
        return DISP_E_NONAMEDARGS;
      }
      if (member->kind == MemberKind::ReadOnlyProperty) return SetNotSupported(exception);
    }
    std::vector<const VARIANTARG*> ordered;
    if (const HRESULT placed = PlaceArguments(*member, kind, *params, ordered, badArg);
        FAILED(placed)) {
      return placed;
    }

    // Each argument is converted to the type its parameter declares. A put converts its one value
    // to the property's result type. Any argument beyond the declared parameters, which is
    // possible only without named arguments, is taken as a Long.
    std::vector<Variant> args(ordered.size());
    for (size_t i = 0; i < ordered.size(); ++i) {
      const ArgType type =
          kind == InvokeKind::PropertyPut
              ? member->resultType
              : (i < member->params.size() ? member->params[i].type : ArgType::Long);
      if (!FromVariant(*ordered[i], type, args[i])) {
        // badArg is the argument's index in rgvarg, in the caller's own last-first numbering, not
        // its position in ordered.
        if (badArg != nullptr) *badArg = static_cast<UINT>(ordered[i] - params->rgvarg);
        return DISP_E_TYPEMISMATCH;
      }
    }

    // Hold the object: a handler inside the call may release the host's last reference.
    AddRef();
    Variant value;
    // A control that has already been reset gives E_UNEXPECTED.
    const HRESULT outcome = control_ ? control_->Invoke(id, kind, args, &value) : E_UNEXPECTED;
    Release();
    // When the control itself refuses a write, the refusal reaches the caller in the same
    // exception form as a read-only property.
    if (outcome == CTL_E_SETNOTSUPPORTED) return SetNotSupported(exception);
    if (FAILED(outcome)) return outcome;
    if (kind == InvokeKind::PropertyPut) dirty_ = true;  // the control is modified
    // result may be null when the caller ignores the value. Otherwise it receives a VARIANT that
    // the caller must clear.
    if (result != nullptr) ToVariant(value, result);
    return S_OK;
  }

  // IConnectionPointContainer
  HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints** out) override {
    if (out == nullptr) return E_POINTER;
    *out = new (std::nothrow) PointEnumerator(point_, 0);
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID iid, IConnectionPoint** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    // Only the events interface has a connection point.
    if (iid != kEventsGuid) return kConnectNoConnection;
    *out = &point_;
    // The reference handed out lands on the owning control.
    point_.AddRef();
    return S_OK;
  }

  // IProvideClassInfo2
  HRESULT STDMETHODCALLTYPE GetClassInfo(ITypeInfo** info) override {
    if (info == nullptr) return E_POINTER;
    *info = nullptr;
    // The coclass description, from the module's type library, as in GetTypeInfo.
    return TypeInfoOf(kControlClassGuid, info);
  }
  HRESULT STDMETHODCALLTYPE GetGUID(DWORD kind, GUID* guid) override {
    if (guid == nullptr) return E_POINTER;
    // Only the default source interface is answered: the events interface that the connection
    // point serves.
    if (kind != GUIDKIND_DEFAULT_SOURCE_DISP_IID) return E_INVALIDARG;
    *guid = kEventsGuid;
    return S_OK;
  }

  // IOleObject: an invisible control; its extent is always 40 x 40 pixels.
  HRESULT STDMETHODCALLTYPE SetClientSite(IOleClientSite* site) override {
    // AddRef comes before Release, so setting the same site again cannot drop its count to zero in
    // between. A null site just clears the stored one.
    if (site != nullptr) site->AddRef();
    if (site_ != nullptr) site_->Release();
    site_ = site;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetClientSite(IOleClientSite** site) override {
    if (site == nullptr) return E_POINTER;
    *site = site_;
    if (site_ != nullptr) site_->AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Close(DWORD) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker** moniker) override {
    if (moniker != nullptr) *moniker = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetClipboardData(DWORD, IDataObject** data) override {
    if (data != nullptr) *data = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE DoVerb(LONG, LPMSG, IOleClientSite*, LONG, HWND, LPCRECT) override {
    return S_OK;  // nothing to show: the control is invisible at run time
  }
  HRESULT STDMETHODCALLTYPE EnumVerbs(IEnumOLEVERB** verbs) override {
    if (verbs != nullptr) *verbs = nullptr;
    // OLE_S_USEREG tells the caller to read the verbs from the registry.
    return OLE_S_USEREG;
  }
  HRESULT STDMETHODCALLTYPE Update() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE IsUpToDate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetUserClassID(CLSID* id) override {
    if (id == nullptr) return E_POINTER;
    *id = kControlClassGuid;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetUserType(DWORD, LPOLESTR* type) override {
    if (type != nullptr) *type = nullptr;
    // As with EnumVerbs, OLE_S_USEREG sends the caller to the registry for the user type name.
    return OLE_S_USEREG;
  }
  HRESULT STDMETHODCALLTYPE SetExtent(DWORD aspect, SIZEL* size) override {
    if (size == nullptr) return E_POINTER;
    // The requested size itself is never read.
    if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    // Any other size snaps back to 40 x 40 pixels.
    state_.extentX = state_.extentY = kExtentHimetric;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetExtent(DWORD aspect, SIZEL* size) override {
    if (size == nullptr) return E_POINTER;
    if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    size->cx = state_.extentX;
    size->cy = state_.extentY;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Advise(IAdviseSink*, DWORD* cookie) override {
    if (cookie != nullptr) *cookie = 0;
    // OLE advise connections are refused. The only sink kept is the view's, given through
    // SetAdvise.
    return OLE_E_ADVISENOTSUPPORTED;
  }
  HRESULT STDMETHODCALLTYPE Unadvise(DWORD) override { return OLE_E_NOCONNECTION; }
  HRESULT STDMETHODCALLTYPE EnumAdvise(IEnumSTATDATA** advise) override {
    if (advise != nullptr) *advise = nullptr;
    return OLE_E_ADVISENOTSUPPORTED;
  }
  HRESULT STDMETHODCALLTYPE GetMiscStatus(DWORD aspect, DWORD* status) override {
    if (status == nullptr) return E_POINTER;
    *status = aspect == DVASPECT_CONTENT ? kControlMiscStatus : 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

  // IOleControl: no mnemonics; ambient properties change nothing.
  HRESULT STDMETHODCALLTYPE GetControlInfo(CONTROLINFO* info) override {
    if (info == nullptr) return E_POINTER;
    // There are no accelerators: the count is 0 and there is no table.
    info->cb = sizeof *info;
    info->hAccel = nullptr;
    info->cAccel = 0;
    info->dwFlags = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE OnMnemonic(MSG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OnAmbientPropertyChange(DISPID) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE FreezeEvents(BOOL) override { return S_OK; }

  // IOleInPlaceObject: windowless; activation changes nothing.
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override {
    // The control is windowless, so there is no HWND to return.
    if (window != nullptr) *window = nullptr;
    return E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE InPlaceDeactivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE UIDeactivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetObjectRects(LPCRECT, LPCRECT) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE ReactivateAndUndo() override { return E_NOTIMPL; }

  // IViewObject2: the design-time picture, bitmap 201 on the system's gray.
  HRESULT STDMETHODCALLTYPE Draw(DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC target,
                                 LPCRECTL bounds, LPCRECTL, BOOL(STDMETHODCALLTYPE*)(ULONG_PTR),
                                 ULONG_PTR) override {
    // Only the content aspect is drawn, and only onto a given device context and bounds.
    if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    if (target == nullptr || bounds == nullptr) return E_INVALIDARG;
    RECT area{bounds->left, bounds->top, bounds->right, bounds->bottom};
    ::FillRect(target, &area, static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH)));
    // Bitmap 201 is read from this module's resources on every draw and freed at the end.
    HBITMAP picture = ::LoadBitmapA(ThisModuleHandle(), MAKEINTRESOURCEA(201));
    if (picture == nullptr) return S_OK;
    HDC source = ::CreateCompatibleDC(target);
    // The old selection is kept so it can be restored, because a bitmap still selected into a DC
    // cannot be deleted.
    HGDIOBJ before = ::SelectObject(source, picture);
    BITMAP info{};
    ::GetObjectA(picture, sizeof info, &info);
    ::StretchBlt(target, area.left, area.top, area.right - area.left, area.bottom - area.top,
                 source, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
    ::SelectObject(source, before);
    ::DeleteDC(source);
    ::DeleteObject(picture);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC,
                                        LOGPALETTE** colors) override {
    if (colors != nullptr) *colors = nullptr;
    // S_FALSE: there is no palette to offer.
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Freeze(DWORD, LONG, void*, DWORD* freeze) override {
    if (freeze != nullptr) *freeze = 0;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Unfreeze(DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetAdvise(DWORD, DWORD, IAdviseSink* sink) override {
    // The same AddRef-before-Release order as SetClientSite. The aspects and flags given are not
    // stored.
    if (sink != nullptr) sink->AddRef();
    if (view_sink_ != nullptr) view_sink_->Release();
    view_sink_ = sink;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) override {
    // Reports the content aspect and no flags, whatever SetAdvise was given.
    if (aspects != nullptr) *aspects = DVASPECT_CONTENT;
    if (flags != nullptr) *flags = 0;
    if (sink != nullptr) {
      *sink = view_sink_;
      if (view_sink_ != nullptr) view_sink_->AddRef();
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetExtent(DWORD aspect, LONG, DVTARGETDEVICE*, LPSIZEL size) override {
    // The view's extent is the object's extent, and the target device is ignored.
    return GetExtent(aspect, size);
  }

  // IPersistStreamInit: the version stamp, the extent and the stock-property
  // mask; Asynchronous is not saved, so a loaded control starts synchronous.
  HRESULT STDMETHODCALLTYPE GetClassID(CLSID* id) override { return GetUserClassID(id); }
  // dirty_ becomes true after each successful property put, and false after InitNew, Load or a
  // Save that clears it.
  HRESULT STDMETHODCALLTYPE IsDirty() override { return dirty_ ? S_OK : S_FALSE; }
  HRESULT STDMETHODCALLTYPE Load(IStream* stream) override {
    if (stream == nullptr) return E_POINTER;
    PersistedState loaded;
    ULONG read = 0;
    // Reads one raw PersistedState block.
    const HRESULT result = stream->Read(&loaded, sizeof loaded, &read);
    if (FAILED(result)) return result;
    // A short read, or a stamp other than the default's, fails the load.
    if (read != sizeof loaded || loaded.version != PersistedState{}.version) return E_FAIL;
    // Only the stamp is used: the loaded extent and mask are dropped and the defaults restored.
    state_ = PersistedState{};  // the extent stays 40 x 40 pixels
    dirty_ = false;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clearDirty) override {
    if (stream == nullptr) return E_POINTER;
    ULONG written = 0;
    // Writes state_ as one block of sizeof(PersistedState) bytes, the layout that Load reads back.
    const HRESULT result = stream->Write(&state_, sizeof state_, &written);
    if (FAILED(result)) return result;
    // A partial write counts as failure even when Write itself succeeded.
    if (written != sizeof state_) return STG_E_CANTSAVE;
    if (clearDirty) dirty_ = false;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetSizeMax(ULARGE_INTEGER* size) override {
    if (size == nullptr) return E_POINTER;
    // The exact size that Save writes.
    size->QuadPart = sizeof(PersistedState);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE InitNew() override {
    // A new control starts from the default state and is not dirty.
    state_ = PersistedState{};
    dirty_ = false;
    return S_OK;
  }

  // ISpecifyPropertyPages: the one page, CPurgewellPropPage.
  HRESULT STDMETHODCALLTYPE GetPages(CAUUID* pages) override {
    if (pages == nullptr) return E_POINTER;
    // The caller frees pElems with CoTaskMemFree.
    pages->pElems = static_cast<GUID*>(::CoTaskMemAlloc(sizeof(GUID)));
    if (pages->pElems == nullptr) {
      pages->cElems = 0;
      return E_OUTOFMEMORY;
    }
    pages->cElems = 1;
    pages->pElems[0] = kPropPageClassGuid;
    return S_OK;
  }

 private:
  // Loads the type library from this module's file on each call, without registering it, and
  // releases it once the type info has been taken.
  HRESULT TypeInfoOf(REFGUID guid, ITypeInfo** info) {
    ITypeLib* library = nullptr;
    HRESULT result = LoadOwnTypeLibrary(&library);
    if (FAILED(result)) return result;
    result = library->GetTypeInfoOfGuid(guid, info);
    library->Release();
    return result;
  }

  // Starts at 1 for the creator's reference, which CreateControlObject drops after its
  // QueryInterface.
  std::atomic<ULONG> references_{1};
  std::unique_ptr<CPurgewellCtrl> control_;
  // Both pointers hold references, released when replaced and in the destructor.
  IOleClientSite* site_ = nullptr;
  IAdviseSink* view_sink_ = nullptr;
  // Saved and restored through IPersistStreamInit. Its extent is always the 40 x 40 pixel
  // constant.
  PersistedState state_;
  bool dirty_ = false;
  // Must be declared before bridge_, which is built with a reference to it.
  EventPoint point_;
  EventBridge bridge_;
};

// The point answers only for itself, so any other interface must be asked of the control.
HRESULT EventPoint::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (iid != IID_IUnknown && iid != IID_IConnectionPoint) return E_NOINTERFACE;
  *object = static_cast<IConnectionPoint*>(this);
  AddRef();
  return S_OK;
}
ULONG EventPoint::AddRef() {
  // Point and control share one count, so holding the point holds the control.
  return owner_.AddRef();
}
ULONG EventPoint::Release() {
  return owner_.Release();
}
HRESULT EventPoint::GetConnectionPointContainer(IConnectionPointContainer** out) {
  if (out == nullptr) return E_POINTER;
  // Returns the owning control's container interface, with a reference for the caller.
  return owner_.QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(out));
}

// Sinks get the event in Advise order. Each is called synchronously, with no result or exception
// slot.
void EventPoint::Fire(int32_t eventId, const std::vector<Variant>& args) {
  {
    // A handler may release the host's last reference: the object goes when this event is done.
    owner_.AddRef();
    // This snapshot takes a reference on every sink. A handler that advises or unadvises changes
    // sinks_ but not this loop, and a sink unadvised mid-event stays alive until its own call is
    // done.
    std::vector<IDispatch*> sinks;
    for (auto& [cookie, sink] : sinks_) {
      sink->AddRef();
      sinks.push_back(sink);
    }
    std::vector<VARIANTARG> values(args.size());
    // DISPPARAMS holds arguments last first, so args {a, b} become values {b, a}.
    for (size_t i = 0; i < args.size(); ++i) ToVariant(args[i], &values[args.size() - 1 - i]);
    DISPPARAMS params{values.data(), nullptr, static_cast<UINT>(values.size()), 0};
    for (IDispatch* sink : sinks) {
      // The loop goes on whatever a sink returns, so one failing handler does not stop the others.
      sink->Invoke(eventId, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr,
                   nullptr, nullptr);
      sink->Release();
    }
    // Frees the BSTRs that ToVariant allocated.
    for (VARIANTARG& value : values) ::VariantClear(&value);
  }
  // This release sits outside the inner block, so the snapshot and values are gone before it runs.
  // It may delete the control and, with it, this point.
  owner_.Release();
}

}  // namespace

// Builds a control on a new SinkWindow and returns the requested interface. On any failure, object
// stays null.
HRESULT CreateControlObject(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  ControlObject* made = nullptr;
  try {
    auto window = std::make_shared<SinkWindow>();
    // When the window was not created, the system error is returned, or E_FAIL if none was set.
    if (window->handle() == nullptr) {
      const DWORD error = ::GetLastError();
      return error != 0 ? HRESULT_FROM_WIN32(error) : E_FAIL;
    }
    made = new ControlObject(std::move(window));
  } catch (...) {
    // Any exception from building the window or the object is reported as out of memory.
    return E_OUTOFMEMORY;
  }
  // QueryInterface adds the caller's reference, and the Release drops the creation reference. If
  // the interface is not supported, the object is therefore deleted here.
  const HRESULT result = made->QueryInterface(iid, object);
  made->Release();
  return result;
}

// Finds the module that holds this function's own code, so it names this library even inside
// another program. The handle carries no extra reference and needs no FreeLibrary.
HMODULE ThisModuleHandle() {
  HMODULE module = nullptr;
  ::GetModuleHandleExA(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCSTR>(&ThisModuleHandle), &module);
  return module;
}

HRESULT LoadOwnTypeLibrary(ITypeLib** library) {
  wchar_t path[MAX_PATH + 1];
  // GetModuleFileNameW returns the full buffer size when the path was cut short, so n > MAX_PATH
  // means truncation.
  const DWORD n = ::GetModuleFileNameW(ThisModuleHandle(), path, MAX_PATH + 1);
  if (n == 0 || n > MAX_PATH) return E_UNEXPECTED;
  // REGKIND_NONE loads the library without registering it.
  return ::LoadTypeLibEx(path, REGKIND_NONE, library);
}

// Called by objects such as CPurgewellPropPage: +1 when built and -1 when destroyed.
void CountModuleObject(int delta) {
  g_objects += delta;
}
void LockModule(bool lock) {
  // true takes a lock, and false releases one.
  lock ? ++g_locks : --g_locks;
}
bool ModuleInUse() {
  // True while any counted object or lock is outstanding.
  return g_objects.load() > 0 || g_locks.load() > 0;
}

}  // namespace purgewell
