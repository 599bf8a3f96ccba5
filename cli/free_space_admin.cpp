// purgewell-free-space: the free-space wipe that Corvane runs as root through
// pkexec. Whoever may start it as root gets exactly this and nothing more, so
// it takes one grammar, checked before anything is read or written:
//
//   purgewell-free-space PASSES MOUNTPOINT
//
// PASSES: a whole number from 1 to 99, digits only, no leading zero.
// MOUNTPOINT: the absolute path of a mounted file system's root, as it is
// (no link, "." or ".." on the way, no trailing slash).
//
// Anything else ends it with status 2. It always writes the control's events
// to standard output as trace lines, ending with the free-space line, and
// stops as on SIGINT when its standard input ends (its caller may not signal
// a root process).
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "free_space.h"
#include "purgewell/host_executor.h"
#include "purgewell/purgewell_ctrl.h"
#include "signal_watch.h"
#include "trace.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kMostPasses = 99;

int Refuse(const std::string& why) {
  std::fprintf(stderr, "purgewell-free-space: %s (usage: purgewell-free-space PASSES MOUNTPOINT)\n",
               why.c_str());
  return kExitUsage;
}

// 1 to kMostPasses, written as digits without a sign, blanks or leading zero.
bool ReadPasses(const char* text, int& passes) {
  const size_t length = std::strlen(text);
  if (length == 0 || length > 2 || text[0] == '0') return false;
  passes = 0;
  for (size_t i = 0; i < length; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    passes = passes * 10 + (text[i] - '0');
  }
  return passes >= 1 && passes <= kMostPasses;
}

// Why `path` is not a mounted file system's root as it stands, or nothing.
std::string NotAMountRoot(const std::string& path) {
  const std::string quoted = purgewell::cli::Quoted(path);
  if (path.empty() || path[0] != '/') return quoted + ": not an absolute path";
  if (path.size() > 1 && path.back() == '/') return quoted + ": ends with a slash";
  char* resolved = ::realpath(path.c_str(), nullptr);
  const bool canonical = resolved != nullptr && path == resolved;
  std::free(resolved);
  if (!canonical) return quoted + ": not the folder's own path (a link, '.' or '..' on the way)";
  struct statx st {};
  if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_TYPE, &st) != 0) {
    return quoted + ": " + std::strerror(errno);
  }
  if (!S_ISDIR(st.stx_mode)) return quoted + ": Not a directory";
  if ((st.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) == 0) {
    return quoted + ": the system does not say whether it is a mount point";
  }
  if ((st.stx_attributes & STATX_ATTR_MOUNT_ROOT) == 0) return quoted + ": not a mount point";
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Refuse("expected PASSES and MOUNTPOINT, and nothing else");
  int passes = 0;
  if (!ReadPasses(argv[1], passes)) {
    return Refuse("invalid number of passes: " + purgewell::cli::Quoted(argv[1]) +
                  " (a whole number from 1 to " + std::to_string(kMostPasses) + ")");
  }
  const std::string folder = argv[2];
  if (const std::string why = NotAMountRoot(folder); !why.empty()) return Refuse(why);

  // A closed reader must not kill a half-done fill: writes fail with EPIPE instead.
  ::signal(SIGPIPE, SIG_IGN);
  purgewell::cli::SignalWatch signals;  // before any thread exists, so all inherit the mask
  auto host = std::make_shared<purgewell::PlainExecutor>();
  purgewell::CPurgewellCtrl control(host);
  purgewell::cli::ConsoleEvents console(stdout, nullptr, stderr);
  console.SetTextsNameEntries(true);
  control.Advise(&console);
  signals.Watch(control, STDIN_FILENO);
  const bool ok = purgewell::cli::WipeFreeSpace(control, folder, passes, true);
  signals.Stop();
  if (const int caught = signals.caught()) return 128 + caught;
  return ok ? kExitOk : kExitFailed;
}
