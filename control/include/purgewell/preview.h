// What an operation of the control would do, found the way the control walks
// (its pattern matcher, links never followed, other mounts never entered, files
// with other hard links and read-only files kept): for a dry run or a preview,
// which show it and change nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "purgewell_export.h"

namespace purgewell {

enum class Fate {
  Destroy,       // a regular file: overwritten, renamed, deleted
  RemoveEntry,   // a link, FIFO, socket or device node: the entry itself goes
  RemoveFolder,  // a folder of the tree, emptied and removed
  Refuse,        // kept, with the reason (`why`)
  Leave,         // not asked for: a name the pattern does not match, a folder that keeps entries
};

struct Planned {
  Fate fate;
  std::string path;
  uint64_t size = 0;  // a file's length
  std::string why;    // with Refuse
};

enum class Operation { File, Tree, Pattern };

struct PreviewOptions {
  Operation operation = Operation::File;
  std::string pattern;      // Operation::Pattern
  bool subfolders = false;  // Operation::Pattern: the sub-folders too
  bool force = false;       // read-only files count as destroyed (made writable when reached)
  // Asked before each entry: once it says true, the walk ends there (a signal
  // while a large tree is looked at).
  std::function<bool()> stopped;
};

// Visits every entry the operation on `path` (absolute) would meet, in the
// control's order, through the system's own file system. Returns false when
// `path` itself could not be reached.
PURGEWELL_API bool Preview(const std::string& path, const PreviewOptions& options,
                           const std::function<void(const Planned&)>& visit);

}  // namespace purgewell
