// The cost of shredding folder trees of many files, against the programs a user
// might take instead.
//
// For each tree shape (files of one size in folders of 100) and each number of
// passes, every contender destroys a fresh tree of its own; the contenders take
// turns within a round, rounds are repeated, and the table gives medians:
//   purgewell -r with one file at a time and with the default files in flight,
//   an earlier purgewell (--baseline), srm -r -l -l (one pass), wipe -r -q
//   (quick mode, the same number of random passes), and find -exec shred -u.
// Then one large file shredded while another program streams buffered writes
// to the same disk (this purgewell against the baseline), and peak memory of
// DeleteDirectory for a tree a tenth the size against the full tree.
//
//   bench_tree [--dir DIR] [--rounds N] [--shapes BYTESxFILES,...] [--passes 1,3]
//              [--baseline PURGEWELL] [--large-mib N] [--no-peers]
//
// Default shapes: 1x10000, 4096x10000, 1048576x2000. The trees are made in DIR
// (default /var/tmp), which must be on the disk to be measured.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bench_support.h"
#include "purgewell/host_executor.h"
#include "purgewell/purgewell_ctrl.h"

namespace {

constexpr int kPerFolder = 100;

struct Shape {
  size_t bytes;
  int files;
};

void Fail(const std::string& what) {
  std::perror(what.c_str());
  std::exit(1);
}

std::string MakeTree(const std::string& root, const Shape& shape) {
  const std::string content(shape.bytes, 'x');
  if (::mkdir(root.c_str(), 0700) != 0) Fail(root);
  for (int i = 0; i < shape.files; ++i) {
    const std::string folder = root + "/d" + std::to_string(i / kPerFolder);
    if (i % kPerFolder == 0 && ::mkdir(folder.c_str(), 0700) != 0) Fail(folder);
    const std::string file = folder + "/file" + std::to_string(i) + ".txt";
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 ||
        ::write(fd, content.data(), content.size()) != static_cast<ssize_t>(shape.bytes)) {
      Fail(file);
    }
    ::close(fd);
  }
  ::sync();
  return root;
}

// Runs `command` with the shell; its wall time in seconds, or a negative value
// when it failed.
double RunTimed(const std::string& command) {
  const auto start = std::chrono::steady_clock::now();
  const int status = std::system(command.c_str());
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return status == 0 ? seconds : -seconds;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted.push_back(c);
    }
  }
  quoted.push_back('\'');
  return quoted;
}

struct Contender {
  Contender(std::string n, std::string c) : name(std::move(n)), command(std::move(c)) {}
  std::string name;
  std::string command;  // ROOT stands for the tree
  std::vector<double> seconds;
  bool failed = false;
};

std::string WithRoot(std::string command, const std::string& root) {
  for (size_t at; (at = command.find("ROOT")) != std::string::npos;) {
    command.replace(at, 4, Quote(root));
  }
  return command;
}

std::string Size(size_t bytes) {
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KiB";
  return std::to_string(bytes) + " B";
}

// Peak resident memory, in KiB, of a child process that shreds a tree of `files`.
long PeakMemoryKiB(const std::string& base, int files) {
  const std::string root = MakeTree(base + "/memory" + std::to_string(files), {1, files});
  const pid_t child = ::fork();
  if (child == 0) {
    auto host = std::make_shared<purgewell::PlainExecutor>();
    purgewell::CPurgewellCtrl control(host);
    control.SetWritePlan(purgewell::WritePlan::Fast);
    ::_exit(control.DeleteDirectory(root, 3) ? 0 : 1);
  }
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  return usage.ru_maxrss;
}

// One file of `mib` MiB shredded with one pass by `program` while a child
// streams buffered writes to another file of the same folder.
double BesideAWriter(const std::string& base, const std::string& program, int mib) {
  const std::string file = base + "/large.bin";
  if (RunTimed("dd if=/dev/urandom of=" + Quote(file) + " bs=1M count=" + std::to_string(mib) +
               " status=none conv=fsync") < 0) {
    Fail("dd");
  }
  const std::string stream = base + "/stream.bin";
  const pid_t writer = ::fork();
  if (writer == 0) {
    ::setpgid(0, 0);  // its own group, so the loop and its dd end together
    ::execlp(
        "sh", "sh", "-c",
        ("while :; do dd if=/dev/zero of=" + Quote(stream) + " bs=1M count=2048 status=none; done")
            .c_str(),
        static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::sleep(2);  // the writer has filled the cache
  const double seconds = RunTimed(Quote(program) + " -q -n 1 " + Quote(file));
  ::kill(-writer, SIGKILL);
  ::waitpid(writer, nullptr, 0);
  ::unlink(stream.c_str());
  ::unlink(file.c_str());
  ::sync();
  return seconds;
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
  return parts;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = "/var/tmp";
  int rounds = 3;
  std::vector<Shape> shapes = {{1, 10000}, {4096, 10000}, {1 << 20, 2000}};
  std::vector<int> pass_counts = {1, 3};
  std::string baseline;
  int large_mib = 1024;
  bool peers = true;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    const std::string value = i + 1 < argc ? argv[i + 1] : "";
    if (option == "--no-peers") {
      peers = false;
      continue;
    }
    ++i;
    if (option == "--dir") dir = value;
    if (option == "--rounds") rounds = std::max(1, std::atoi(value.c_str()));
    if (option == "--baseline") baseline = value;
    if (option == "--large-mib") large_mib = std::atoi(value.c_str());
    if (option == "--passes") {
      pass_counts.clear();
      for (const std::string& p : Split(value, ',')) pass_counts.push_back(std::atoi(p.c_str()));
    }
    if (option == "--shapes") {
      shapes.clear();
      for (const std::string& s : Split(value, ',')) {
        const size_t x = s.find('x');
        shapes.push_back({std::strtoull(s.substr(0, x).c_str(), nullptr, 10),
                          std::atoi(s.substr(x + 1).c_str())});
      }
    }
  }
  const std::string purgewell = PURGEWELL_CLI_PATH;
  const std::string base = dir + "/purgewell-bench-tree-" + std::to_string(::getpid());
  if (::mkdir(base.c_str(), 0700) != 0) Fail(base);
  const bool have_srm = std::system("command -v srm >/dev/null") == 0;
  const bool have_wipe = std::system("command -v wipe >/dev/null") == 0;

  std::printf("# Trees of files in folders of %d, in %s; medians of %d alternating rounds\n\n",
              kPerFolder, dir.c_str(), rounds);
  bool all_ok = true;
  for (const Shape& shape : shapes) {
    for (int passes : pass_counts) {
      const std::string n = std::to_string(passes);
      std::vector<Contender> contenders = {
          {"purgewell -n " + n + ", 1 file at a time",
           Quote(purgewell) + " -rq -n " + n + " --files-in-flight=1 ROOT"},
          {"purgewell -n " + n + ", " + std::to_string(purgewell::kDefaultFilesInFlight) +
               " in flight (default)",
           Quote(purgewell) + " -rq -n " + n + " ROOT"},
      };
      if (!baseline.empty()) {
        contenders.push_back(
            {"baseline purgewell -n " + n, Quote(baseline) + " -rq -n " + n + " ROOT"});
      }
      if (peers && have_srm) contenders.push_back({"srm -r -l -l (1 pass)", "srm -r -l -l ROOT"});
      if (peers && have_wipe) {
        contenders.push_back({"wipe -r -q -Q " + n, "wipe -r -f -s -q -Q " + n + " ROOT"});
      }
      if (peers) {
        contenders.push_back({"find -exec shred -u -n " + n,
                              "find ROOT -type f -exec shred -u -n " + n + " {} + && rm -r ROOT"});
      }
      for (int round = 0; round < rounds; ++round) {
        // Each round in another order, so none always runs on a fresher disk.
        for (size_t k = 0; k < contenders.size(); ++k) {
          Contender& c = contenders[(k + static_cast<size_t>(round)) % contenders.size()];
          const std::string root = MakeTree(base + "/tree", shape);
          const double seconds = RunTimed(WithRoot(c.command, root) + " 2>/dev/null");
          struct stat st {};
          if (seconds < 0 || ::lstat(root.c_str(), &st) == 0) {
            c.failed = true;
            std::system(("rm -rf " + Quote(root)).c_str());
          }
          c.seconds.push_back(std::abs(seconds));
        }
      }
      std::printf("## %d files of %s, %d pass%s\n\n", shape.files, Size(shape.bytes).c_str(),
                  passes, passes == 1 ? "" : "es");
      std::printf("| contender | seconds | files/s | vs. 1 at a time |\n|---|---:|---:|---:|\n");
      const double one = Median(contenders[0].seconds);
      for (const Contender& c : contenders) {
        const double m = Median(c.seconds);
        std::printf("| %s | %.2f | %.0f | %.2f×%s |\n", c.name.c_str(), m, shape.files / m, one / m,
                    c.failed ? " (failed or left files)" : "");
        if (c.failed && c.name.starts_with("purgewell")) all_ok = false;
      }
      std::printf("\n");
      std::fflush(stdout);
    }
  }

  if (large_mib > 0) {
    std::vector<double> now;
    std::vector<double> before;
    for (int round = 0; round < rounds; ++round) {
      now.push_back(BesideAWriter(base, purgewell, large_mib));
      if (!baseline.empty()) before.push_back(BesideAWriter(base, baseline, large_mib));
    }
    std::printf("## One file of %d MiB, 1 pass, beside a streaming buffered writer\n\n", large_mib);
    std::printf("| program | seconds | MiB/s |\n|---|---:|---:|\n");
    std::printf("| purgewell | %.2f | %.0f |\n", Median(now), large_mib / Median(now));
    if (!baseline.empty()) {
      std::printf("| baseline purgewell | %.2f | %.0f |\n", Median(before),
                  large_mib / Median(before));
      std::printf("\nspeed against the baseline: %.2f×\n", Median(before) / Median(now));
    }
    std::printf("\n");
  }

  const int files = shapes.empty() ? 10000 : shapes.front().files;
  const long small_kib = PeakMemoryKiB(base, files / 10);
  const long full_kib = PeakMemoryKiB(base, files);
  ::rmdir(base.c_str());
  std::printf(
      "peak memory of DeleteDirectory (fast plan, default files in flight): %ld KiB for "
      "%d files, %ld KiB for %d files\n",
      small_kib, files / 10, full_kib, files);
  return all_ok ? 0 : 1;
}
