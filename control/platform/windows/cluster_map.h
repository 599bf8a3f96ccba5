// A file's extents as NTFS maps them (FSCTL_GET_RETRIEVAL_POINTERS), turned
// into byte runs on its volume only when they are a map of one file.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/platform.h"

namespace purgewell {

// One extent: the file's virtual clusters up to `nextVcn` lie from logical
// cluster `lcn` on (-1: a hole, nothing on disk).
struct Extent {
  int64_t nextVcn;
  int64_t lcn;
};

// The runs of `extents` (from virtual cluster 0) on a volume of `clusters`
// clusters (0: not known) of `clusterSize` bytes, holes left out. False, with
// `runs` empty, when they cannot be one file's map there: extents that do not
// follow each other, a logical cluster below -1, cluster 0 (the boot sector's,
// never a file's), or a run past the volume's end. Nothing is written after
// such an answer.
bool ClusterRunsOf(const std::vector<Extent>& extents, uint64_t clusterSize, uint64_t clusters,
                   std::vector<ClusterRun>& runs);

}  // namespace purgewell
