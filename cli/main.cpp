// purgewell: the shredder for terminals and scripts. Drives the control in
// synchronous mode on the main thread, which serves as the control's host.
#include <getopt.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "free_space.h"
#include "purgewell/com_module.h"
#include "purgewell/host_executor.h"
#include "purgewell/preview.h"
#include "purgewell/purgewell_ctrl.h"
#include "signal_watch.h"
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
      "       purgewell [OPTION]... [-r] --files0-from=F\n"
      "Destroy each FILE beyond recovery: overwrite it in place several times, rename it\n"
      "26 times and delete it. Symbolic links, FIFOs, sockets and device nodes are\n"
      "removed without being opened; their targets are never touched.\n"
      "\n"
      "  -f, --force      make a read-only file writable for its owner when it is\n"
      "                   reached (with -r its folders, FOLDER too);\n"
      "                   a name that does not exist is no error; never ask\n"
      "  -i               ask before each FILE or FOLDER\n"
      "  -I               ask once before more than three operands, or with -r\n"
      "  -n, --passes=N   overwrite passes, 1 or more (each writes zeros, ones, random\n"
      "                   bytes); default 3\n"
      "  -r, --recursive  with folders: destroy every file below each FOLDER and remove\n"
      "                   the folders, FOLDER last; with --pattern: also in sub-folders\n"
      "  -p, --pattern=P  destroy the files of each FOLDER whose names match P (* and ?,\n"
      "                   letters in any case; '*.*' matches every name, with or\n"
      "                   without a dot; 'report.*' matches report too; quote it)\n"
      "      --free-space overwrite the free space of the file system holding each FOLDER\n"
      "  -z, --zero       after the passes, one more pass of zeros, to hide shredding\n"
      "      --dry-run    print what would be destroyed, refused and left; change nothing\n"
      "      --files0-from=F  take the names from file F, each ended by a NUL byte\n"
      "                   (- for standard input), instead of the command line\n"
      "  -v, --verbose    show progress on the terminal\n"
      "  -q, --quiet      print errors only (no summary line)\n"
      "      --trace      write every event of the control to standard output, one JSON\n"
      "                   object per line; after each --free-space FOLDER a line\n"
      "                   {\"freeSpace\":FOLDER,\"ok\":BOOL,\"heldBackBytes\":N}\n"
      "      --cancel-on-eof  stop as SIGINT stops it when standard input reaches its\n"
      "                   end (for a program that started this one but may not\n"
      "                   signal it, as under pkexec)\n"
      "      --small-regions\n"
      "                   write in 64 KiB requests over 64 KiB regions instead of the\n"
      "                   default 1 MiB regions, each pattern of a region in one request;\n"
      "                   the same data in the same order of patterns per region, every\n"
      "                   pattern on the disk before the next one, only slower; one file\n"
      "                   at a time\n"
      "      --files-in-flight=N\n"
      "                   with -r or --pattern: destroy up to N files at once, 1 to 64\n"
      "                   (default 8); each file keeps its own order of writes, files\n"
      "                   larger than 1 MiB go one at a time\n"
      "      --register   register the control's classes for this user (the library\n"
      "                   this program runs with), print the result code and exit\n"
      "      --unregister remove that registration, print the result code and exit\n"
      "  -h, --help       show this help and exit\n"
      "  -V, --version    show the version and exit\n"
      "\n"
      "Options come before the first name and are never guessed: a word like an\n"
      "option after a name, or an option that is also the name of an entry here, is\n"
      "a usage error; write ./NAME, or put -- before the names.\n"
      "\n"
      "Exit status: 0 when everything was destroyed without an error, 1 when an error\n"
      "was reported or an operand was refused, 2 for a usage error, 128 + the signal's\n"
      "number when SIGINT, SIGTERM or SIGHUP stopped it (the file being overwritten\n"
      "then stays, partly overwritten, under its name, and is named on standard error).\n"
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

// `word` quoted for a message even where it holds only safe characters, as
// coreutils quotes a name it talks about.
std::string InQuotes(const std::string& word) {
  const std::string quoted = purgewell::cli::Quoted(word);
  return quoted[0] == '\'' || quoted[0] == '$' ? quoted : "'" + quoted + "'";
}

// Options are never guessed. Why the command cannot be taken as written, or
// nothing: a word shaped like an option after the first name (without "--"
// before the names), or an option that is also the name of an entry here, as
// when "*" meets files named "-r" and "-f". `optionWords` are the indices of
// the words read as options.
std::string GuessedWord(const std::vector<int>& optionWords, char** argv,
                        const std::vector<std::string>& operands, bool terminated) {
  for (const int k : optionWords) {
    struct stat st {};
    if (::lstat(argv[k], &st) == 0) {
      return InQuotes(argv[k]) + " is an option and also the name of an entry here; write " +
             InQuotes(std::string("./") + argv[k]) + " for the entry, or put '--' before the names";
    }
  }
  if (terminated) return {};
  for (const std::string& name : operands) {
    if (name.size() > 1 && name[0] == '-') {
      return InQuotes(name) +
             " comes after a name, where it is no option (options come first); write " +
             InQuotes("./" + name) + " for an entry of that name, or put '--' before the names";
    }
  }
  return {};
}

// More files at once gain nothing on any disk and only hold descriptors.
constexpr int32_t kMostFilesInFlight = 64;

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

// A count with thousands separators: 10,000.
std::string Count(uint64_t n) {
  const std::string digits = std::to_string(n);
  std::string grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped.push_back(',');
    grouped.push_back(digits[i]);
  }
  return grouped;
}

// A size as people read it: 512 B, 3.2 MiB.
std::string Size(uint64_t bytes) {
  const char* units[] = {"B", "KiB", "MiB", "GiB", "TiB", "PiB"};
  double value = static_cast<double>(bytes);
  int unit = 0;
  while (value >= 1024 && unit < 5) {
    value /= 1024;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.1f %s", value, units[unit]);
  return text;
}

std::string Plural(uint64_t n, const char* one, const char* many) {
  return Count(n) + " " + (n == 1 ? one : many);
}

// The names of a --files0-from file: each ended by a NUL (the last may lack it).
bool ReadNames0(const char* from, std::vector<std::string>& names, std::string& error) {
  FILE* in = std::strcmp(from, "-") == 0 ? stdin : std::fopen(from, "rb");
  if (in == nullptr) {
    error = purgewell::cli::Quoted(from) + ": " + std::strerror(errno);
    return false;
  }
  std::string name;
  size_t index = 0;
  for (int c; (c = std::fgetc(in)) != EOF;) {
    if (c != '\0') {
      name += static_cast<char>(c);
      continue;
    }
    ++index;
    if (name.empty()) {
      error = purgewell::cli::Quoted(from) + ":" + std::to_string(index) +
              ": invalid zero-length file name";
      if (in != stdin) std::fclose(in);
      return false;
    }
    names.push_back(std::move(name));
    name.clear();
  }
  const bool read_error = std::ferror(in) != 0;
  if (in != stdin) std::fclose(in);
  if (read_error) {
    error = purgewell::cli::Quoted(from) + ": read error";
    return false;
  }
  if (!name.empty()) names.push_back(std::move(name));
  return true;
}

// Asks `question` on standard error; true for an answer that starts with y or Y.
// The whole line is taken, so a long answer never carries into the next
// question. With `signals`, a signal while it waits is a no.
bool Confirm(const std::string& question, const purgewell::cli::SignalWatch* signals = nullptr) {
  std::fprintf(stderr, "purgewell: %s? ", question.c_str());
  std::fflush(stderr);
  int first = -1;
  for (;;) {
    if (signals != nullptr) {
      pollfd input{STDIN_FILENO, POLLIN, 0};
      while (signals->caught() == 0 && ::poll(&input, 1, 50) == 0) {
      }
      if (signals->caught() != 0) return false;
    }
    char c = 0;
    const ssize_t n = ::read(STDIN_FILENO, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || c == '\n') break;
    if (first < 0) first = static_cast<unsigned char>(c);
  }
  return first == 'y' || first == 'Y';
}

// `path` made absolute against the current folder, lexically (links kept).
std::string Absolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  std::string folder(4096, '\0');
  while (::getcwd(folder.data(), folder.size()) == nullptr) {
    if (errno != ERANGE) return path;
    folder.resize(folder.size() * 2);
  }
  folder.resize(std::strlen(folder.c_str()));
  // A trailing slash stays: "L/" names a link's target, which is refused.
  return folder == "/" ? "/" + path : folder + "/" + path;
}

// What the command line asked for.
struct Request {
  int32_t passes = 3;
  bool verbose = false;
  bool quiet = false;
  bool trace = false;
  bool cancel_on_eof = false;
  bool force = false;
  bool zero = false;
  bool dry_run = false;
  char ask = 0;                 // 'i' before each operand, 'I' once
  bool ignore_missing = false;  // -f, as rm: a name that does not exist is no error
  const char* files0_from = nullptr;
  purgewell::WritePlan plan = purgewell::WritePlan::Fast;
  uint32_t in_flight = purgewell::kDefaultFilesInFlight;
  bool recursive = false;
  bool free_space = false;
  const char* pattern = nullptr;
  std::vector<std::string> operands;
};

// Reads the options and the operands into `request`; an exit status when the
// command is done already (help, version, registration, nothing listed, a
// "no" to -I) or is a usage error.
std::optional<int> ReadCommandLine(int argc, char** argv, Request& request) {
  enum {
    kTraceOption = 1000,
    kCancelOnEofOption,
    kSmallRegionsOption,
    kRegisterOption,
    kUnregisterOption,
    kFreeSpaceOption,
    kDryRunOption,
    kFiles0FromOption,
    kFilesInFlightOption,
  };
  const option options[] = {
      {"force", no_argument, nullptr, 'f'},
      {"passes", required_argument, nullptr, 'n'},
      {"verbose", no_argument, nullptr, 'v'},
      {"quiet", no_argument, nullptr, 'q'},
      {"silent", no_argument, nullptr, 'q'},
      {"recursive", no_argument, nullptr, 'r'},
      {"pattern", required_argument, nullptr, 'p'},
      {"zero", no_argument, nullptr, 'z'},
      {"free-space", no_argument, nullptr, kFreeSpaceOption},
      {"dry-run", no_argument, nullptr, kDryRunOption},
      {"files0-from", required_argument, nullptr, kFiles0FromOption},
      {"trace", no_argument, nullptr, kTraceOption},
      {"cancel-on-eof", no_argument, nullptr, kCancelOnEofOption},
      {"small-regions", no_argument, nullptr, kSmallRegionsOption},
      {"files-in-flight", required_argument, nullptr, kFilesInFlightOption},
      {"register", no_argument, nullptr, kRegisterOption},
      {"unregister", no_argument, nullptr, kUnregisterOption},
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, 'V'},
      {nullptr, 0, nullptr, 0},
  };

  opterr = 0;
  std::vector<bool> argument_word(static_cast<size_t>(argc) + 1, false);  // an option's value
  for (int c; (optarg = nullptr,
              c = getopt_long(argc, argv, "+:fiIn:vqrp:zhV", options, nullptr)) != -1;) {
    if (optarg != nullptr && optind > 1 && optarg == argv[optind - 1]) {
      argument_word[static_cast<size_t>(optind - 1)] = true;
    }
    switch (c) {
      // As in rm, the last of -f, -i and -I says whether to ask.
      case 'f':
        request.force = true;
        request.ask = 0;
        request.ignore_missing = true;
        break;
      case 'i':
      case 'I':
        request.ask = static_cast<char>(c);
        request.ignore_missing = false;
        break;
      case 'r':
        request.recursive = true;
        break;
      case 'p':
        request.pattern = optarg;
        break;
      case 'z':
        request.zero = true;
        break;
      case kFreeSpaceOption:
        request.free_space = true;
        break;
      case kDryRunOption:
        request.dry_run = true;
        break;
      case kFiles0FromOption:
        request.files0_from = optarg;
        break;
      case 'n':
        if (!ParsePasses(optarg, request.passes)) {
          return UsageError("invalid number of passes: " + purgewell::cli::Quoted(optarg) +
                            " (a whole number from 1 to 2147483647)");
        }
        break;
      case 'v':
        request.verbose = true;
        break;
      case 'q':
        request.quiet = true;
        break;
      case kTraceOption:
        request.trace = true;
        break;
      case kCancelOnEofOption:
        request.cancel_on_eof = true;
        break;
      case kSmallRegionsOption:
        request.plan = purgewell::WritePlan::SmallRegions;
        break;
      case kFilesInFlightOption: {
        int32_t count = 0;
        if (!ParsePasses(optarg, count) || count > kMostFilesInFlight) {
          return UsageError("invalid number of files in flight: " + purgewell::cli::Quoted(optarg) +
                            " (a whole number from 1 to " + std::to_string(kMostFilesInFlight) +
                            ")");
        }
        request.in_flight = static_cast<uint32_t>(count);
        break;
      }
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
        std::string version = control.Version();
        if (version.starts_with("Version: ")) version = version.substr(9);
        std::printf("purgewell (Purgewell) %s\n", version.c_str());
        return kExitOk;
      }
      case ':':
        // As getopt words it: the option, not the whole bundle it came in.
        if (std::strncmp(argv[optind - 1], "--", 2) != 0) {
          return UsageError(std::string("option requires an argument -- '") +
                            static_cast<char>(optopt) + "'");
        }
        return UsageError(std::string("option '") + argv[optind - 1] + "' requires an argument");
      default:
        if (std::strncmp(argv[optind - 1], "--", 2) != 0 && optopt != 0) {
          return UsageError(std::string("invalid option -- '") + static_cast<char>(optopt) + "'");
        }
        if (optopt != 0) {  // a known long option given a value it does not take
          const std::string given = argv[optind - 1];
          return UsageError("option '" +
                            purgewell::cli::Printable(given.substr(0, given.find('='))) +
                            "' doesn't allow an argument");
        }
        return UsageError("unrecognized option '" + purgewell::cli::Printable(argv[optind - 1]) +
                          "'");
    }
  }
  if (request.free_space && (request.recursive || request.pattern)) {
    return UsageError("--free-space goes with neither --recursive nor --pattern");
  }
  request.operands.assign(argv + optind, argv + argc);
  const bool terminated = optind > 1 && std::strcmp(argv[optind - 1], "--") == 0 &&
                          !argument_word[static_cast<size_t>(optind - 1)];
  std::vector<int> option_words;
  for (int k = 1; k < optind - (terminated ? 1 : 0); ++k) {
    if (!argument_word[static_cast<size_t>(k)]) option_words.push_back(k);
  }
  if (const std::string why = GuessedWord(option_words, argv, request.operands, terminated);
      !why.empty()) {
    return UsageError(why);
  }
  if (request.files0_from != nullptr) {
    if (!request.operands.empty()) {
      return UsageError("extra operand " + purgewell::cli::Quoted(request.operands.front()) +
                        "\nfile operands cannot be combined with --files0-from");
    }
    if (request.ask != 0 && std::strcmp(request.files0_from, "-") == 0) {
      return UsageError(
          "-i and -I read their answers from standard input, which --files0-from=- "
          "takes for names");
    }
    std::string error;
    if (!ReadNames0(request.files0_from, request.operands, error)) {
      std::fprintf(stderr, "purgewell: %s\n", error.c_str());
      return kExitFailed;
    }
    if (request.operands.empty()) return kExitOk;  // nothing listed: nothing to do
  }
  if (request.operands.empty()) {
    return UsageError(request.free_space || request.recursive || request.pattern ? "no folder given"
                                                                                 : "no file given");
  }
  if (request.ask != 0 && request.cancel_on_eof) {
    return UsageError(
        "-i and -I read their answers from standard input, whose end --cancel-on-eof watches");
  }
  if (request.ask == 'I' && !request.dry_run &&
      (request.operands.size() > 3 || request.recursive)) {
    const std::string what = Plural(request.operands.size(), "operand", "operands");
    if (!Confirm("destroy " + what + (request.recursive ? " recursively" : ""))) return kExitOk;
  }

  return std::nullopt;
}

// The totals of a --dry-run.
struct WouldTally {
  uint64_t files = 0;
  uint64_t folders = 0;
  uint64_t bytes = 0;
  uint64_t refused = 0;
};

// Lists what a run would do to `path`, an entry a line, and counts it.
void ListWhatWouldGo(const std::string& path, const purgewell::PreviewOptions& preview,
                     WouldTally& would) {
  using purgewell::Fate;
  purgewell::Preview(Absolute(path), preview, [&](const purgewell::Planned& p) {
    const std::string name = purgewell::cli::Quoted(p.path);
    switch (p.fate) {
      case Fate::Destroy:
        std::printf("would destroy %s (%s)\n", name.c_str(), Size(p.size).c_str());
        ++would.files;
        would.bytes += p.size;
        break;
      case Fate::RemoveEntry:
        std::printf("would remove %s (the entry itself)\n", name.c_str());
        ++would.files;
        break;
      case Fate::RemoveFolder:
        std::printf("would remove folder %s\n", name.c_str());
        ++would.folders;
        break;
      case Fate::Refuse:
        std::printf("would refuse %s: %s\n", name.c_str(), p.why.c_str());
        ++would.refused;
        break;
      case Fate::Leave:
        std::printf("would leave %s\n", name.c_str());
        break;
    }
  });
}

// What -i asks before the operand `path`.
std::string QuestionFor(const Request& request, const std::string& path) {
  const std::string name = purgewell::cli::Quoted(path);
  if (request.free_space) return "overwrite the free space of the file system holding " + name;
  if (request.pattern) {
    return "destroy the files matching " + purgewell::cli::Quoted(request.pattern) + " in " + name +
           (request.recursive ? " and its sub-folders" : "");
  }
  return request.recursive ? "destroy folder " + name + " and everything in it" : "destroy " + name;
}

// Destroys the operand `path` as `request` says (`found`: its lstat, or null
// when it is missing); false when the control failed.
bool Destroy(purgewell::CPurgewellCtrl& control, purgewell::cli::ConsoleEvents& console,
             const Request& request, const std::string& path, const struct stat* found) {
  console.BeginFile({}, 0);
  bool ok;
  if (request.free_space) {
    ok = purgewell::cli::WipeFreeSpace(control, path, request.passes, request.trace);
  } else if (request.pattern) {
    ok = control.DeleteFiles(path, request.pattern, request.recursive ? -1 : 0, request.passes);
  } else if (request.recursive) {
    ok = control.DeleteDirectory(path, request.passes);
  } else {
    console.BeginFile(path, found ? static_cast<uint64_t>(found->st_size) : 0);
    ok = control.DeleteFile(path, request.passes);
  }
  console.FinishLine();
  return ok;
}

// The line a run ends with on standard error.
void PrintSummary(const Request& request, const purgewell::cli::ConsoleEvents::Tally& tally,
                  double seconds) {
  std::string line = "purgewell: destroyed " + Plural(tally.files, "file", "files") + " (" +
                     Size(tally.bytes) + ")";
  if (request.recursive && !request.pattern) {
    line += " and " + Plural(tally.folders, "folder", "folders");
  }
  char time[32];
  std::snprintf(time, sizeof time, " in %.1f s", seconds);
  line += time;
  if (tally.errors > 0) line += "; " + Plural(tally.errors, "error", "errors");
  std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  Request request;
  if (const std::optional<int> done = ReadCommandLine(argc, argv, request)) return *done;

  // A closed trace reader must not kill a half-done overwrite: writes then fail
  // with EPIPE and the trace stops.
  ::signal(SIGPIPE, SIG_IGN);
  purgewell::cli::SignalWatch signals;  // before any thread exists, so all inherit the mask

  auto host = std::make_shared<purgewell::PlainExecutor>();
  purgewell::CPurgewellCtrl control(host);
  control.SetWritePlan(request.plan);
  control.SetFilesInFlight(request.in_flight);
  control.SetFinalZeroPass(request.zero);
  control.SetMakeWritable(request.force);  // each read-only entry as the run reaches it
  purgewell::cli::ConsoleEvents console(request.trace ? stdout : nullptr,
                                        request.verbose && !request.quiet ? stderr : nullptr,
                                        stderr);
  console.SetTextsNameEntries(request.free_space || request.pattern || request.recursive);
  control.Advise(&console);
  signals.Watch(control, request.cancel_on_eof ? STDIN_FILENO : -1);

  purgewell::PreviewOptions preview;
  preview.operation = request.pattern     ? purgewell::Operation::Pattern
                      : request.recursive ? purgewell::Operation::Tree
                                          : purgewell::Operation::File;
  preview.pattern = request.pattern ? request.pattern : "";
  preview.subfolders = request.recursive;
  preview.force = request.force;
  WouldTally would;

  const auto started = std::chrono::steady_clock::now();
  int status = kExitOk;
  for (size_t i = 0; i < request.operands.size() && signals.caught() == 0; ++i) {
    const std::string& path = request.operands[i];
    if (const std::string refused =
            Refusal(path, request.recursive, request.pattern != nullptr, request.free_space);
        !refused.empty()) {
      std::fprintf(stderr, "purgewell: %s\n", refused.c_str());
      status = kExitFailed;
      continue;
    }
    struct stat st {};
    const bool found = ::lstat(path.c_str(), &st) == 0;
    if (!found && request.ignore_missing && !request.free_space && !request.pattern) continue;
    if (!request.free_space && !request.pattern && !request.recursive && found &&
        S_ISDIR(st.st_mode)) {
      // The control leaves a folder alone without a word; the user asked for it.
      std::fprintf(stderr, "purgewell: %s: is a folder (use -r)\n",
                   purgewell::cli::Quoted(path).c_str());
      status = kExitFailed;
      continue;
    }
    if (request.ask == 'i' && !request.dry_run && !Confirm(QuestionFor(request, path), &signals)) {
      continue;
    }
    if (request.dry_run) {
      if (request.free_space) {
        std::printf("would overwrite the free space of the file system holding %s\n",
                    purgewell::cli::Quoted(path).c_str());
      } else {
        ListWhatWouldGo(path, preview, would);
      }
      continue;
    }
    // A signal meanwhile (a question, the sizing) ends the run before it starts.
    if (signals.caught() != 0) break;
    if (!Destroy(control, console, request, path, found ? &st : nullptr)) status = kExitFailed;
  }
  signals.Stop();
  if (const int caught = signals.caught()) {
    // Only the files a stop left partly written: others were said as they failed.
    for (const std::string& kept : console.Kept()) {
      std::fprintf(stderr, "purgewell: partly overwritten, kept under its name: %s\n",
                   purgewell::cli::Quoted(kept).c_str());
    }
    std::fprintf(stderr, "purgewell: stopped by signal %d (%s)\n", caught, strsignal(caught));
    return 128 + caught;
  }
  if (request.dry_run) {
    std::printf("would destroy %s (%s) and remove %s; %s refused\n",
                Plural(would.files, "file", "files").c_str(), Size(would.bytes).c_str(),
                Plural(would.folders, "folder", "folders").c_str(), Count(would.refused).c_str());
    return status;
  }
  if (!request.quiet && !request.free_space) {
    PrintSummary(request, console.tally(),
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
  }
  return status;
}
