/*
 * Runs one free-space wipe through the control, warns on standard error when the file system held
 * back bytes, and with trace prints one JSON result line on standard output.
 */
#include "free_space.h"

#include <cstdio>

#include "trace.h"

namespace purgewell::cli {

bool WipeFreeSpace(CPurgewellCtrl& control, const std::string& folder, int32_t passes, bool trace) {
  const bool ok = control.ClearFreeSpace(folder, passes);
  const uint64_t held = control.HeldBackBytes();
  if (held > 0) {
    // The warning rounds down to whole KiB, so 1023 held bytes print as 0 KiB.
    std::fprintf(stderr,
                 "purgewell: %s: the file system held back %llu KiB of free space from "
                 "this wipe; it was not overwritten\n",
                 Quoted(folder).c_str(), static_cast<unsigned long long>(held / 1024));
  }
  if (trace) {
    std::printf("{\"freeSpace\":%s,\"ok\":%s,\"heldBackBytes\":%llu}\n", JsonString(folder).c_str(),
                ok ? "true" : "false", static_cast<unsigned long long>(held));
    std::fflush(stdout);
  }
  return ok;
}

}  // namespace purgewell::cli
