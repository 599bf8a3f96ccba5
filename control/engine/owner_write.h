// Which entries found in a folder are that folder's own data, the rule the
// engine keeps before it overwrites or removes anything, and the one change a
// host may make beforehand: giving a read-only file (or folder) its owner's
// write permission, only where the engine would then shred it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace purgewell {

// 0 when `entry`, found in a folder on mount `folderMount`, is that folder's
// own; otherwise why not: EXDEV when it is mounted there from elsewhere (a
// mount point, a bind-mounted file), EMLINK when it is a regular file with
// other names (its data belongs to those too).
int ForeignEntry(const EntryInfo& entry, uint64_t folderMount);

// Gives `name` of the open folder `folder` (on mount `folderMount`) its
// owner's write permission when it is a regular file, or with `folders` a
// folder, that ForeignEntry allows; never through a symbolic link, and never
// to an entry other than the one looked at. Returns 0 when the entry is
// writable for its owner now, else an errno value (EXDEV, EMLINK, ELOOP for a
// link, EINVAL for another kind of entry, ESTALE when it was swapped meanwhile).
int GrantOwnerWrite(Platform& platform, int folder, uint64_t folderMount, const std::string& name,
                    bool folders);

}  // namespace purgewell
