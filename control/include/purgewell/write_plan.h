// The two ways the control writes a file's patterns; hosts of the C++ interface
// choose one, hosts of the dispatch interface get the 64 KiB one.
#pragma once

#include <cstdint>

namespace purgewell {

// Files a folder walk shreds at once by default under the fast plan.
inline constexpr uint32_t kDefaultFilesInFlight = 8;

// How a file's regions are written. Both plans write the same bytes in the
// same order of patterns per region (see OverwriteRegion); they differ in the
// size of the regions and of the requests.
enum class WritePlan {
  // 64 KiB regions in 64 KiB requests, the last byte first: the default for
  // hosts of the dispatch interface.
  SmallRegions,
  // 1 MiB regions, each pattern of a region in one gathered request of views of
  // the same 64 KiB buffer; a file of at most one region is one region (its
  // last byte written with the rest).
  Fast,
};

}  // namespace purgewell
