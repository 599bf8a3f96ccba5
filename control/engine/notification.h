// What the engine tells its host, before it becomes an event: one record per
// notification, handed to a target (the event sink, or a test's recorder).
#pragma once

#include <cstdint>
#include <string>

#include "purgewell/purgewell_export.h"

namespace purgewell {

struct Notification {
  enum class Kind { Progress, Error, FileDeleted, DirectoryDeleted, FreeSpace };

  Kind kind = Kind::Progress;
  // Progress: bytes processed, total, pass. FreeSpace: KB cleared, total KB, -, percentage.
  // Error: n1 is the error number.
  int32_t n1 = 0;
  int32_t n2 = 0;
  int32_t n3 = 0;
  int32_t n4 = 0;
  std::string text;  // file, folder or drive; the description of an error
  // FileDeleted: what became of the file (n1: FileOutcome::Fate, n2: the first
  // error, wide1: the file's length) and that error's description.
  // DirectoryDeleted: n1 is 1 when the folder was removed, n2 why not.
  std::string detail{};
  // The full figures behind n1 and n2 (Progress: bytes; FreeSpace: KB), which the
  // events carry as their low 32 bits.
  uint64_t wide1 = 0;
  uint64_t wide2 = 0;
};

class NotificationTarget {
 public:
  virtual ~NotificationTarget();
  // Worker thread. Takes one notification; may wait for the host.
  virtual void Raise(Notification n) = 0;
};

}  // namespace purgewell
