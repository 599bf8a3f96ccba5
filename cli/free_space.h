// One folder's free-space wipe as the command line programs run it.
#pragma once

#include <cstdint>
#include <string>

#include "purgewell/purgewell_ctrl.h"

namespace purgewell::cli {

// Overwrites the free space of the file system holding `folder`. Says on
// standard error how much the file system held back from the wipe, and with
// `trace` ends with the line {"freeSpace":FOLDER,"ok":BOOL,"heldBackBytes":N}
// on standard output, which a reading program needs beyond the events.
bool WipeFreeSpace(CPurgewellCtrl& control, const std::string& folder, int32_t passes, bool trace);

}  // namespace purgewell::cli
