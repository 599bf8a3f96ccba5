/*
 * Turns a file's extents, each ending at nextVcn and starting at cluster lcn, into byte runs on
 * the volume. Holes with an lcn of -1 advance the position but add no run. A malformed or
 * out-of-range extent empties runs and returns false.
 */
#include "platform/windows/cluster_map.h"

namespace purgewell {

bool ClusterRunsOf(const std::vector<Extent>& extents, uint64_t clusterSize, uint64_t clusters,
                   std::vector<ClusterRun>& runs) {
  runs.clear();
  int64_t vcn = 0;
  for (const Extent& extent : extents) {
    if (extent.nextVcn <= vcn || extent.lcn < -1) {
      runs.clear();
      return false;
    }
    const uint64_t length = static_cast<uint64_t>(extent.nextVcn - vcn);
    vcn = extent.nextVcn;
    if (extent.lcn == -1) continue;
    const uint64_t lcn = static_cast<uint64_t>(extent.lcn);
    // Byte offsets must fit 64 bits, and the volume (when known) hold the run.
    const uint64_t limit = clusterSize == 0 ? 0 : UINT64_MAX / clusterSize;
    // For example, with 4096-byte clusters on a volume of 1000 clusters, a 20-cluster run at lcn
    // 990 is rejected because only 10 clusters remain.
    if (lcn == 0 || clusterSize == 0 || lcn > limit || length > limit - lcn ||
        (clusters != 0 && (lcn >= clusters || length > clusters - lcn))) {
      runs.clear();
      return false;
    }
    runs.push_back({lcn * clusterSize, length * clusterSize});
  }
  return true;
}

}  // namespace purgewell
