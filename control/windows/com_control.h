// The Purgewell control as a COM object: _DPurgewell through IDispatch,
// _DPurgewellEvents through a connection point, its class told by
// IProvideClassInfo2. Apartment-threaded: made, called and releasing on the
// thread of its host, where its events arrive too.
#pragma once

#include "platform/windows/win32.h"
// win32.h first.
#include <ocidl.h>
#include <oleauto.h>

namespace purgewell {

// Results of olectl.h, which the control's headers cannot include (its
// DISPID_ABOUTBOX is a macro; here it is a member identifier).
inline constexpr HRESULT kConnectNoConnection = static_cast<HRESULT>(0x80040200L);
inline constexpr HRESULT kConnectCannotConnect = static_cast<HRESULT>(0x80040202L);
inline constexpr HRESULT kSelfRegTypeLib = static_cast<HRESULT>(0x80040200L);
inline constexpr HRESULT kSelfRegClass = static_cast<HRESULT>(0x80040201L);

// Identities of the type library and its members.
extern const GUID kLibraryGuid;
extern const GUID kControlClassGuid;
extern const GUID kPropPageClassGuid;
extern const GUID kDispatchGuid;
extern const GUID kEventsGuid;

// A new control object for interface `iid`; the caller owns the reference.
HRESULT CreateControlObject(REFIID iid, void** object);

// The type library in this module's resources (the caller releases it).
HRESULT LoadOwnTypeLibrary(ITypeLib** library);

// The file this module was loaded from.
HMODULE ThisModuleHandle();

// Server locks, and whether objects or locks are alive in the process
// (DllCanUnloadNow's figures; each control counts itself).
void LockModule(bool lock);
bool ModuleInUse();

}  // namespace purgewell
