// Every test process gets a home and XDG folders of its own, so no test reads
// or writes the real user's settings, class registry, jobs, reports or Trash,
// and no two test processes meet in one runtime folder or session bus.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace purgewell::testing {

// A new folder `prefix`-XXXXXX in $TMPDIR (else /tmp), mode 0700.
std::string MakeTempFolder(const std::string& prefix);
// Removes `path` and everything in it, read-only folders included.
void RemoveTree(const std::string& path);

// Made first thing in a test program's main; removes its folders when main ends.
// Points HOME, XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME, XDG_STATE_HOME
// and XDG_RUNTIME_DIR (mode 0700) at fresh folders, and the session bus at a
// socket that does not exist. A relative WAYLAND_DISPLAY is made absolute
// first, so a compositor started for the tests is still found.
class PrivateHome {
 public:
  PrivateHome();
  ~PrivateHome();
  PrivateHome(const PrivateHome&) = delete;
  PrivateHome& operator=(const PrivateHome&) = delete;

  const std::string& root() const { return root_; }
  std::string home() const { return root_ + "/home"; }

 private:
  std::string root_;
  pid_t owner_pid_;
};

// Sets the variable `name` to `value` (nullopt: unsets it) until the end of the
// scope, then puts back what was there.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, const std::optional<std::string>& value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

}  // namespace purgewell::testing
