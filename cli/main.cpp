// purgewell: the shredder for terminals and scripts. Drives the control in
// synchronous mode on the main thread, which serves as the control's host.
#include <getopt.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "com_module.h"
#include "host_executor.h"
#include "purgewell_ctrl.h"
#include "trace.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

void PrintHelp() {
  std::printf(
      "Usage: purgewell [OPTION]... FILE...\n"
      "       purgewell [OPTION]... -r FOLDER...\n"
      "       purgewell [OPTION]... --pattern PATTERN [--recursive] FOLDER...\n"
      "       purgewell [OPTION]... --free-space FOLDER...\n"
      "Destroy each FILE beyond recovery: overwrite it in place several times, rename it\n"
      "26 times and delete it. Symbolic links, FIFOs, sockets and device nodes are\n"
      "removed without being opened; their targets are never touched.\n"
      "\n"
      "  -r, --recursive  with folders: destroy every file below each FOLDER and remove\n"
      "                   the folders, FOLDER last; with --pattern: also in sub-folders\n"
      "  -p, --pattern P  destroy the files of each FOLDER whose names match P (* and ?,\n"
      "                   letters in any case; quote it); folders stay\n"
      "  -f, --free-space overwrite the free space of the file system holding each FOLDER\n"
      "  -n, --passes N   overwrite passes, 1 or more (each writes zeros, ones, random\n"
      "                   bytes); default 3\n"
      "  -v, --verbose    show progress on the terminal\n"
      "      --trace      write every event of the control to standard output, one JSON\n"
      "                   object per line\n"
      "      --described-order\n"
      "                   write in 64 KiB requests over 64 KiB regions instead of the\n"
      "                   default 1 MiB regions, each pattern of a region in one request;\n"
      "                   the same data in the same order of patterns per region, every\n"
      "                   pattern on the disk before the next one, only slower\n"
      "      --register   register the control's classes for this user (the library\n"
      "                   this program runs with), print the result code and exit\n"
      "      --unregister remove that registration, print the result code and exit\n"
      "  -h, --help       show this help and exit\n"
      "  -V, --version    show the version and exit\n"
      "\n"
      "Exit status: 0 when every file was destroyed without an error, 1 when an error\n"
      "was reported, 2 for a usage error, 128 + the signal's number when SIGINT,\n"
      "SIGTERM or SIGHUP stopped it (the file being overwritten then stays, partly\n"
      "overwritten, under its name, and is named on standard error).\n"
      "\n"
      "Trace lines are JSON; bytes of a name that are not UTF-8 appear as \\udc80 to\n"
      "\\udcff (0xDC00 plus the byte), so a name can be recovered byte for byte.\n"
      "\n"
      "Overwriting reaches the blocks a file occupies now. It cannot reach copies the\n"
      "device or the system keeps elsewhere: flash wear levelling, journals, snapshots,\n"
      "backups. On copy-on-write file systems (btrfs, bcachefs, f2fs, ZFS) a file's\n"
      "earlier blocks are not reached and an error says so; --free-space afterwards\n"
      "overwrites them.\n");
}

// What the command line refuses before the control is asked: names it would
// never mean to destroy. Returns the message, or nothing.
std::string Refusal(const std::string& path, bool recursive, bool pattern, bool freeSpace) {
  std::string base = path;
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  const std::string last =
      base.substr(base.rfind('/') == std::string::npos ? 0 : base.rfind('/') + 1);
  struct stat st {};
  const bool found = ::lstat(path.c_str(), &st) == 0;
  if (recursive && !pattern && (last == "." || last == "..")) {
    return "refusing to remove '.' or '..' folder: skipping " + purgewell::cli::Quoted(path);
  }
  if (recursive && !pattern && base == "/") return "refusing to remove '/': skipping '/'";
  if ((pattern || freeSpace) && !found) {
    return purgewell::cli::Quoted(path) + ": No such file or directory";
  }
  if (freeSpace && !S_ISDIR(st.st_mode)) {
    // A file's free space would be its file system's; the user named a file.
    struct stat followed {};
    if (::stat(path.c_str(), &followed) != 0 || !S_ISDIR(followed.st_mode)) {
      return purgewell::cli::Quoted(path) + ": Not a directory";
    }
  }
  if (!pattern && !freeSpace && found) {
    // Named directly, a device's contents, a FIFO or a socket are never files
    // to shred (inside a tree the entry itself goes; here it is refused).
    if (S_ISBLK(st.st_mode) || S_ISCHR(st.st_mode)) {
      return purgewell::cli::Quoted(path) + ": is a device (purgewell shreds files)";
    }
    if (S_ISFIFO(st.st_mode))
      return purgewell::cli::Quoted(path) + ": is a FIFO (purgewell shreds files)";
    if (S_ISSOCK(st.st_mode))
      return purgewell::cli::Quoted(path) + ": is a socket (purgewell shreds files)";
  }
  return {};
}

int UsageError(const std::string& message) {
  std::fprintf(stderr, "purgewell: %s\nTry 'purgewell --help' for more information.\n",
               message.c_str());
  return kExitUsage;
}

bool ParsePasses(const char* text, int32_t& passes) {
  if (text == nullptr || *text == '\0') return false;
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  // At least one pass: without one a file would be deleted with its data in place.
  if (errno != 0 || *end != '\0' || value < 1 || value > INT32_MAX) return false;
  passes = static_cast<int32_t>(value);
  return true;
}

// Turns SIGINT, SIGTERM and SIGHUP into a cancellation of the running
// operation. The signals are blocked in every thread (the control's workers
// inherit the mask) and taken here, on a thread of its own, with sigtimedwait.
class SignalWatch {
 public:
  SignalWatch() {
    sigemptyset(&set_);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set_, s);
    pthread_sigmask(SIG_BLOCK, &set_, nullptr);
  }
  ~SignalWatch() { Stop(); }

  void Watch(purgewell::CPurgewellCtrl& control) {
    thread_ = std::thread([this, &control] {
      const timespec slice{0, 100 * 1000 * 1000};
      while (!stop_.load()) {
        const int s = sigtimedwait(&set_, nullptr, &slice);
        if (s > 0) {
          caught_.store(s);
          control.CancelCurrentOperation();
        }
      }
    });
  }
  // Ends the watch; the control must outlive the call.
  void Stop() {
    stop_.store(true);
    if (thread_.joinable()) thread_.join();
  }
  int caught() const { return caught_.load(); }

 private:
  sigset_t set_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<int> caught_{0};
};

}  // namespace

int main(int argc, char** argv) {
  enum { kTraceOption = 1000, kDescribedOrderOption, kRegisterOption, kUnregisterOption };
  const option options[] = {
      {"passes", required_argument, nullptr, 'n'},
      {"verbose", no_argument, nullptr, 'v'},
      {"recursive", no_argument, nullptr, 'r'},
      {"pattern", required_argument, nullptr, 'p'},
      {"free-space", no_argument, nullptr, 'f'},
      {"trace", no_argument, nullptr, kTraceOption},
      {"described-order", no_argument, nullptr, kDescribedOrderOption},
      {"register", no_argument, nullptr, kRegisterOption},
      {"unregister", no_argument, nullptr, kUnregisterOption},
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, 'V'},
      {nullptr, 0, nullptr, 0},
  };

  int32_t passes = 3;
  bool verbose = false;
  bool trace = false;
  purgewell::WritePlan plan = purgewell::WritePlan::Fast;
  bool recursive = false;
  bool free_space = false;
  const char* pattern = nullptr;
  opterr = 0;
  for (int c; (c = getopt_long(argc, argv, "+:n:vrp:fhV", options, nullptr)) != -1;) {
    switch (c) {
      case 'r':
        recursive = true;
        break;
      case 'p':
        pattern = optarg;
        break;
      case 'f':
        free_space = true;
        break;
      case 'n':
        if (!ParsePasses(optarg, passes)) {
          return UsageError(std::string("invalid number of passes: '") + optarg + "'");
        }
        break;
      case 'v':
        verbose = true;
        break;
      case kTraceOption:
        trace = true;
        break;
      case kDescribedOrderOption:
        plan = purgewell::WritePlan::Described;
        break;
      case kRegisterOption:
      case kUnregisterOption: {
        const bool add = c == kRegisterOption;
        const purgewell::HRESULT result = add ? DllRegisterServer() : DllUnregisterServer();
        std::printf("%s: 0x%08X\n", add ? "DllRegisterServer" : "DllUnregisterServer",
                    static_cast<unsigned>(result));
        return result == purgewell::S_OK ? kExitOk : kExitFailed;
      }
      case 'h':
        PrintHelp();
        return kExitOk;
      case 'V': {
        auto host = std::make_shared<purgewell::PlainExecutor>();
        purgewell::CPurgewellCtrl control(host);
        std::printf("purgewell %s\n", control.Version().c_str());
        return kExitOk;
      }
      case ':':
        return UsageError(std::string("option requires an argument: ") + argv[optind - 1]);
      default:
        return UsageError(std::string("unknown option: ") + argv[optind - 1]);
    }
  }
  if (free_space && (recursive || pattern)) {
    return UsageError("--free-space goes with neither --recursive nor --pattern");
  }
  if (optind >= argc)
    return UsageError(free_space || recursive || pattern ? "no folder given" : "no file given");

  // A closed trace reader must not kill a half-done overwrite: writes then fail
  // with EPIPE and the trace stops.
  ::signal(SIGPIPE, SIG_IGN);
  SignalWatch signals;  // before any thread exists, so all inherit the mask

  auto host = std::make_shared<purgewell::PlainExecutor>();
  purgewell::CPurgewellCtrl control(host);
  control.SetWritePlan(plan);
  purgewell::cli::ConsoleEvents console(trace ? stdout : nullptr, verbose ? stderr : nullptr,
                                        stderr);
  console.SetTextsNameEntries(free_space || pattern || recursive);
  control.Advise(&console);
  signals.Watch(control);

  int status = kExitOk;
  for (int i = optind; i < argc && signals.caught() == 0; ++i) {
    const std::string path = argv[i];
    if (const std::string refused = Refusal(path, recursive, pattern != nullptr, free_space);
        !refused.empty()) {
      std::fprintf(stderr, "purgewell: %s\n", refused.c_str());
      status = kExitFailed;
      continue;
    }
    bool ok;
    if (free_space) {
      console.BeginFile({}, 0);
      ok = control.ClearFreeSpace(path, passes);
      if (const uint64_t held = control.HeldBackBytes(); held > 0) {
        std::fprintf(stderr,
                     "purgewell: %s: the file system held back %llu KiB of free space from "
                     "this wipe; it was not overwritten\n",
                     purgewell::cli::Quoted(path).c_str(),
                     static_cast<unsigned long long>(held / 1024));
      }
    } else if (pattern) {
      console.BeginFile({}, 0);
      ok = control.DeleteFiles(path, pattern, recursive ? -1 : 0, passes);
    } else if (recursive) {
      console.BeginFile({}, 0);
      ok = control.DeleteDirectory(path, passes);
    } else {
      struct stat st {};
      const bool found = ::lstat(path.c_str(), &st) == 0;
      if (found && S_ISDIR(st.st_mode)) {
        // The control leaves a folder alone without a word; the user asked for it.
        std::fprintf(stderr, "purgewell: %s: is a folder (use -r)\n",
                     purgewell::cli::Quoted(path).c_str());
        status = kExitFailed;
        continue;
      }
      console.BeginFile(path, found ? static_cast<uint64_t>(st.st_size) : 0);
      ok = control.DeleteFile(path, passes);
    }
    if (!ok) status = kExitFailed;
    console.FinishLine();
  }
  signals.Stop();
  if (const int caught = signals.caught()) {
    for (const std::string& kept : console.Kept()) {
      std::fprintf(stderr, "purgewell: partly overwritten, kept under its name: %s\n",
                   purgewell::cli::Quoted(kept).c_str());
    }
    std::fprintf(stderr, "purgewell: stopped by signal %d (%s)\n", caught, strsignal(caught));
    return 128 + caught;
  }
  return status;
}
