// The identities of the control module, one spelling for every platform's
// registration: the type library, the two classes, their ProgIDs and names.
#pragma once

#include <cstdint>

namespace purgewell {

inline constexpr const char* kLibraryId = "{9D551919-5B7B-4908-AC25-C56A4FBCC9EB}";
inline constexpr const char* kControlClassId = "{13B1B660-6516-4C8A-93C3-50E7EF524CFA}";
inline constexpr const char* kControlProgId = "PURGEWELL.PurgewellCtrl.2";
inline constexpr const char* kControlTypeName = "Quintelle, Inc. Purgewell v2";
inline constexpr const char* kPropPageClassId = "{869F6C87-EA72-41B0-A561-C38DCFEE7582}";
inline constexpr const char* kPropPageProgId = "PURGEWEL.PurgewelPropPage.2";  // as spelled
inline constexpr const char* kPropPageTypeName = "Purgewell Property Page";
// Recompose on resize, cannot link inside, inside-out, activate when visible,
// invisible at run time, set client site first.
inline constexpr uint32_t kControlMiscStatus = 0x20591;

}  // namespace purgewell
