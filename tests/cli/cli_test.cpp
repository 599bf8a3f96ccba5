// The purgewell program as a script sees it: exit status, trace output, messages.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace purgewell::testing {
namespace {

struct RunResult {
  int status;
  std::string out;
  std::string err;
};

// Runs `command` through the shell, its standard error kept in `dir`.
RunResult RunShellCommand(const TempDir& dir, const std::string& command) {
  const std::string err_path = dir / "stderr.txt";
  FILE* pipe = ::popen((command + " 2>" + err_path + " </dev/null").c_str(), "r");
  std::string out;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  const int status = ::pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out, ReadFile(err_path)};
}

RunResult RunCli(const TempDir& dir, const std::string& arguments) {
  return RunShellCommand(dir, std::string(PURGEWELL_CLI_PATH) + " " + arguments);
}

std::string Quote(const std::string& path) {
  return "'" + path + "'";
}

TEST(CliTest, ShredsEveryFileAndTracesEachEvent) {
  TempDir dir;
  const std::string a = dir / "a.txt";
  const std::string b = dir / "b.txt";
  WriteFile(a, "alpha");
  WriteFile(b, "");
  const RunResult r = RunCli(dir, "--trace -n 1 " + Quote(a) + " " + Quote(b));
  EXPECT_EQ(r.status, 0) << r.err;
  // Progress is queued while other events wait for the host, so only the
  // non-progress lines have a fixed order.
  std::vector<std::string> lines;
  std::stringstream stream(r.out);
  for (std::string line; std::getline(stream, line);) {
    if (line.find("OnFileDeleteProgress") == std::string::npos) lines.push_back(line);
  }
  EXPECT_THAT(lines,
              ::testing::ElementsAre(R"({"event":"OnFileDeleted","sFileName":")" + a + "\"}",
                                     R"({"event":"OnFileDeleted","sFileName":")" + b + "\"}"));
  EXPECT_FALSE(Exists(a));
  EXPECT_FALSE(Exists(b));
}

TEST(CliTest, AFailedFileGivesStatusOneAndTheOthersAreStillShredded) {
  TempDir dir;
  const std::string good = dir / "good";
  WriteFile(good, "x");
  const RunResult r = RunCli(dir, "--trace " + Quote(dir / "missing") + " " + Quote(good));
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(
      r.out,
      ::testing::StartsWith(
          R"({"event":"OnError","lErrorCode":2,"sErrorDescription":"No such file or directory"})"
          "\n"));
  EXPECT_THAT(r.err, ::testing::HasSubstr("No such file or directory"));
  EXPECT_FALSE(Exists(good));
}

TEST(CliTest, UsageErrorsGiveStatusTwoAndTouchNothing) {
  TempDir dir;
  const std::string keep = dir / "keep";
  WriteFile(keep, "x");
  for (const std::string& args :
       {std::string(""), "-n -1 " + Quote(keep), "-n 0 " + Quote(keep), "-n abc " + Quote(keep),
        "--bogus " + Quote(keep), std::string("-n")}) {
    SCOPED_TRACE(args);
    const RunResult r = RunCli(dir, args);
    EXPECT_EQ(r.status, 2);
    EXPECT_THAT(r.err, ::testing::HasSubstr("purgewell: "));
    EXPECT_TRUE(r.out.empty());
  }
  EXPECT_EQ(ReadFile(keep), "x");
}

// Names the command line refuses before anything is touched, and names that
// only look like options. Each case runs in a fresh folder holding `keep/x`.
TEST(CliTest, RefusalsAndNamesThatLookLikeOptions) {
  struct Case {
    const char* what;
    std::string setup;  // shell commands run in the folder first
    std::string args;   // run in the folder
    int status;
    std::string err;  // expected in stderr
  };
  const std::string cli = std::string(PURGEWELL_CLI_PATH);
  const Case cases[] = {
      {"-r .", "", "-r .", 1, "refusing to remove '.' or '..' folder: skipping ."},
      {"-r ..", "mkdir sub && cd sub", "-r ..", 1, "skipping .."},
      {"-r keep/..", "", "-r keep/..", 1, "skipping keep/.."},
      {"-r /", "", "-r /", 1, "refusing to remove '/'"},
      {"a FIFO named directly", "mkfifo pipe", "pipe", 1, "pipe: is a FIFO"},
      {"a pattern in a missing folder", "", "--pattern '*' missing", 1,
       "missing: No such file or directory"},
      {"free space of a missing folder", "", "--free-space missing", 1,
       "missing: No such file or directory"},
      {"free space of a file", "", "--free-space keep-file", 1, "keep-file: Not a directory"},
      {"a name that forges no line", "", "--pattern '*' $'miss\\nfake: done'", 1,
       "'miss'$'\\012''fake: done': No such file or directory"},
      // Options end at the first name; "-r" after it could be either, so the
      // whole command is refused and nothing is touched.
      {"an option after the first name", "touch a ./-r", "a -r keep", 2, "'-r' comes after a name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteFile(dir / "keep-file", "k");
    ASSERT_EQ(::mkdir((dir / "keep").c_str(), 0700), 0);
    WriteFile(dir / "keep/x", "x");
    std::string script = "cd " + Quote(dir.path());
    if (!c.setup.empty()) script += " && " + c.setup;
    WriteFile(dir / "run.sh", script + " && " + cli + " " + c.args + "\n");
    const RunResult r = RunShellCommand(dir, "bash " + Quote(dir / "run.sh"));
    EXPECT_EQ(r.status, c.status);
    EXPECT_THAT(r.err, ::testing::HasSubstr(c.err));
    EXPECT_EQ(r.err.find("\nfake"), std::string::npos);
    EXPECT_EQ(ReadFile(dir / "keep/x"), "x");
    EXPECT_EQ(ReadFile(dir / "keep-file"), "k");
    if (std::string(c.setup).find("mkfifo") != std::string::npos) {
      EXPECT_TRUE(Exists(dir / "pipe"));
    }
    if (std::string(c.args).starts_with("a -r")) {
      EXPECT_TRUE(Exists(dir / "a"));
      EXPECT_TRUE(Exists(dir / "-r"));
    }
  }
}

// A device node named directly is refused and stays (its contents are no
// file's data). Needs root to make one.
TEST(CliTest, ADeviceNodeNamedDirectlyIsRefused) {
  TempDir dir;
  if (::mknod((dir / "null").c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0) {
    GTEST_SKIP() << "making a device node needs root";
  }
  const RunResult r = RunCli(dir, Quote(dir / "null"));
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(r.err, ::testing::HasSubstr("is a device (purgewell shreds files)"));
  EXPECT_TRUE(Exists(dir / "null"));
}

TEST(CliTest, FolderOperations) {
  TempDir dir;
  const std::string tree = dir / "tree";
  std::filesystem::create_directories(tree + "/sub");
  WriteFile(tree + "/a.doc", "a");
  WriteFile(tree + "/b.txt", "b");
  WriteFile(tree + "/sub/c.doc", "c");

  RunResult r = RunCli(dir, "-n 1 --pattern '*.doc' " + Quote(tree));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(Exists(tree + "/a.doc"));
  EXPECT_TRUE(Exists(tree + "/sub/c.doc"));

  r = RunCli(dir, "-n 1 --pattern '*.DOC' --recursive " + Quote(tree));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(Exists(tree + "/sub/c.doc"));
  EXPECT_TRUE(Exists(tree + "/b.txt"));

  r = RunCli(dir, "-n 1 --trace -r " + Quote(tree));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(Exists(tree));
  EXPECT_THAT(r.out, ::testing::HasSubstr(R"({"event":"OnDirectoryDeleted","sDirectoryName":")" +
                                          tree + "\"}"));
}

TEST(CliTest, FreeSpaceOfSomethingThatIsNoFolderFails) {
  TempDir dir;
  WriteFile(dir / "file", "x");
  const RunResult r = RunCli(dir, "--free-space " + Quote(dir / "file"));
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(r.err, ::testing::HasSubstr("Not a directory"));
  EXPECT_EQ(RunCli(dir, "--free-space -r " + Quote(dir.path())).status, 2);
}

TEST(CliTest, SmallRegionsShredToo) {
  TempDir dir;
  const std::string file = dir / "f.bin";
  WriteFile(file, std::string(200000, 'x'));
  const RunResult r = RunCli(dir, "-n 1 --small-regions " + Quote(file));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(Exists(file));
}

TEST(CliTest, RegisterAndUnregisterPrintTheirResults) {
  TempDir dir;
  const std::string env = "XDG_CONFIG_HOME=" + Quote(dir / "config") + " ";
  const std::string cli = std::string(PURGEWELL_CLI_PATH);
  const RunResult add = RunShellCommand(dir, env + cli + " --register");
  EXPECT_EQ(add.status, 0) << add.err;
  EXPECT_EQ(add.out, "DllRegisterServer: 0x00000000\n");
  EXPECT_THAT(ReadFile(dir / "config/purgewell/classes"),
              ::testing::HasSubstr("[ProgID PURGEWELL.PurgewellCtrl.2]"));
  const RunResult remove = RunShellCommand(dir, env + cli + " --unregister");
  EXPECT_EQ(remove.status, 0) << remove.err;
  EXPECT_EQ(remove.out, "DllUnregisterServer: 0x00000000\n");
  EXPECT_THAT(ReadFile(dir / "config/purgewell/classes"),
              ::testing::Not(::testing::HasSubstr("PURGEWELL")));
  // A registry that cannot be written: the type library's code, status 1.
  WriteFile(dir / "blocked", "a file where the folder should be");
  const RunResult blocked =
      RunShellCommand(dir, "XDG_CONFIG_HOME=" + Quote(dir / "blocked") + " " + cli + " --register");
  EXPECT_EQ(blocked.status, 1);
  EXPECT_EQ(blocked.out, "DllRegisterServer: 0x80040200\n");
}

// An empty or relative run-path entry makes the loader look in the current
// folder: a library planted there would run in every program of the build.
TEST(BuildTest, NoRunPathSearchesTheCurrentFolder) {
  TempDir dir;
  const std::filesystem::path built =
      std::filesystem::canonical(std::filesystem::path(PURGEWELL_CLI_PATH)).parent_path();
  int checked = 0;
  for (const auto& folder : {built, built.parent_path() / "test-bin"}) {
    if (!std::filesystem::is_directory(folder)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (!entry.is_regular_file()) continue;
      const RunResult r =
          RunShellCommand(dir, "readelf -d " + Quote(entry.path().string()) + " 2>/dev/null");
      if (r.status != 0 || r.out.find("Shared library") == std::string::npos) continue;
      ++checked;
      std::istringstream lines(r.out);
      for (std::string line; std::getline(lines, line);) {
        const size_t open = line.find("path: [");
        if (open == std::string::npos) continue;
        const std::string paths = line.substr(open + 7, line.rfind(']') - open - 7);
        std::istringstream parts(paths + ":x");  // a trailing ':' is an empty entry too
        std::string part;
        std::vector<std::string> entries;
        while (std::getline(parts, part, ':')) entries.push_back(part);
        entries.pop_back();
        for (const std::string& e : entries) {
          EXPECT_TRUE(e.starts_with("$ORIGIN") || e.starts_with("/"))
              << entry.path() << ": [" << paths << "]";
        }
      }
    }
  }
  EXPECT_GT(checked, 0);
}

TEST(CliTest, HelpAndVersion) {
  TempDir dir;
  const RunResult help = RunCli(dir, "--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_THAT(help.out, ::testing::HasSubstr("Usage: purgewell"));
  EXPECT_THAT(help.out, ::testing::HasSubstr("--small-regions"));
  const RunResult version = RunCli(dir, "--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "purgewell (Purgewell) 2.0.3\n");
}

RunResult RunBash(const TempDir& dir, const std::string& script) {
  return RunShellCommand(dir, "bash -c '" + script + "'");
}

TEST(CliHonestyTest, FolderWithoutRecursiveFailsAndNamesIt) {
  TempDir dir;
  ASSERT_EQ(::mkdir((dir / "d").c_str(), 0700), 0);
  WriteFile(dir / "d/keep", "x");
  const RunResult r = RunCli(dir, Quote(dir / "d"));
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(r.err, ::testing::HasSubstr(dir / "d" + ": is a folder (use -r)"));
  EXPECT_TRUE(Exists(dir / "d/keep"));
}

TEST(CliHonestyTest, FileThatFailedIsNotReportedDone) {
  TempDir dir;
  ASSERT_EQ(::mkdir((dir / "t").c_str(), 0700), 0);
  WriteFile(dir / "t/data", "x");
  ASSERT_EQ(::link((dir / "t/data").c_str(), (dir / "copy").c_str()), 0);
  const RunResult r = RunCli(dir, "-v -r " + Quote(dir / "t"));
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(r.err, ::testing::HasSubstr("failed: " + dir / "t/data"));
  EXPECT_THAT(r.err, ::testing::Not(::testing::HasSubstr("done: " + dir / "t/data")));
  EXPECT_THAT(r.err,
              ::testing::HasSubstr("purgewell: " + dir / "t/data: "));  // the path in the error
}

// A reader that goes away after one line must not leave a half-overwritten file.
TEST(CliHonestyTest, ClosedTraceReaderDoesNotStopTheWork) {
  TempDir dir;
  WriteFile(dir / "big", std::string(2 << 20, 'x'));
  WriteFile(dir / "f2", "y");
  const RunResult r =
      RunBash(dir, std::string(PURGEWELL_CLI_PATH) + " --trace -n 2 " + dir / "big" + " " +
                       dir / "f2" + " | head -c 1; echo \" ${PIPESTATUS[0]}\"");
  EXPECT_EQ(r.out, "{ 0\n");
  EXPECT_FALSE(Exists(dir / "big"));
  EXPECT_FALSE(Exists(dir / "f2"));
}

// A signal, or with --cancel-on-eof the end of standard input (a program that
// started this one as another user cannot signal it), stops the run. Each
// comes once the overwrite has begun (the progress line shows).
TEST(CliHonestyTest, InterruptCancelsAndNamesTheFileLeftPartlyOverwritten) {
  struct Case {
    const char* what;
    std::string before, options, after;  // around the command, and its options
    int status;
  };
  const std::string begun = "until grep -q bytes $D/said; do sleep 0.01; done";
  const Case cases[] = {
      {"SIGINT", "", "", " & p=$!; " + begun + "; kill -INT $p; wait $p; echo $?", 130},
      {"SIGTERM", "", "", " & p=$!; " + begun + "; kill -TERM $p; wait $p; echo $?", 143},
      {"end of input", "(" + begun + ") | ", "--cancel-on-eof ", "; echo ${PIPESTATUS[1]}", 130},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteFile(dir / "big", std::string(64 << 20, 'x'));
    WriteFile(dir / "next", "n");
    const RunResult r = RunBash(dir, "D=" + dir.path() + "; touch $D/said; " + c.before +
                                         PURGEWELL_CLI_PATH + " -v -n 50 " + c.options +
                                         dir / "big" + " " + dir / "next" + " 2>$D/said" + c.after);
    const std::string said = ReadFile(dir / "said");
    EXPECT_EQ(r.out, std::to_string(c.status) + "\n") << said;
    EXPECT_THAT(said,
                ::testing::HasSubstr("partly overwritten, kept under its name: " + dir / "big"));
    EXPECT_TRUE(Exists(dir / "big"));
    EXPECT_TRUE(Exists(dir / "next"));  // nothing more was started
  }
}

}  // namespace
}  // namespace purgewell::testing

namespace purgewell::testing {
namespace {

// What one run said: its summary's figures and its -v lines, counted.
struct RunTally {
  uint64_t files = 0, folders = 0, errors = 0;     // the summary line
  uint64_t done = 0, failed = 0, foldersDone = 0;  // -v's lines
  uint64_t foldersFailed = 0, errorLines = 0;
};

RunTally TallyOf(const std::string& err) {
  RunTally t;
  std::istringstream lines(err);
  std::smatch m;
  const std::regex summary(
      R"(purgewell: destroyed ([\d,]+) files? \(.*\) and ([\d,]+) folders? in [\d.]+ s(; ([\d,]+) errors?)?)");
  const auto number = [](std::string text) {
    std::erase(text, ',');
    return text.empty() ? 0 : std::stoull(text);
  };
  for (std::string line; std::getline(lines, line);) {
    if (std::regex_match(line, m, summary)) {
      t.files = number(m[1]);
      t.folders = number(m[2]);
      t.errors = number(m[4]);
    } else if (line.starts_with("done: ")) {
      ++t.done;
    } else if (line.starts_with("failed: ")) {
      ++t.failed;
    } else if (line.starts_with("folder done: ")) {
      ++t.foldersDone;
    } else if (line.starts_with("folder failed: ")) {
      ++t.foldersFailed;
    } else if (line.starts_with("purgewell: ")) {
      ++t.errorLines;
    }
  }
  return t;
}

// Two runs on one tree at once, files in flight, with files the control keeps
// (read-only, other hard links): each run's summary counts exactly what its own
// outcomes say, and together the runs count exactly what went.
TEST(CliHonestyTest, CountsAreExactWithFilesInFlightRefusalsAndASecondRun) {
  TempDir dir;
  const std::string tree = dir / "tree";
  uint64_t files = 0;
  for (int f = 0; f < 6; ++f) {
    const std::string folder = tree + "/d" + std::to_string(f) + "/sub";
    std::filesystem::create_directories(folder);
    for (int i = 0; i < 40; ++i, ++files) {
      WriteFile(folder + "/../f" + std::to_string(i), std::string(100 + i, 'x'));
    }
    WriteFile(folder + "/only", "o");
    ++files;
  }
  WriteFile(tree + "/d0/read-only", "r");
  ASSERT_EQ(::chmod((tree + "/d0/read-only").c_str(), 0444), 0);
  WriteFile(tree + "/d1/linked", "l");
  ASSERT_EQ(::link((tree + "/d1/linked").c_str(), (dir / "other-name").c_str()), 0);
  const uint64_t folders = 1 + 6 * 2;

  const std::string run =
      std::string(PURGEWELL_CLI_PATH) + " -v -n1 --files-in-flight=8 -r " + tree;
  RunBash(dir, run + " 2>" + dir / "a" + " & " + run + " 2>" + dir / "b" + "; wait");
  const RunTally a = TallyOf(ReadFile(dir / "a"));
  const RunTally b = TallyOf(ReadFile(dir / "b"));
  for (const RunTally& t : {a, b}) {
    EXPECT_EQ(t.files, t.done);
    EXPECT_EQ(t.folders, t.foldersDone);
    EXPECT_EQ(t.errors, t.errorLines);
  }
  EXPECT_EQ(a.files + b.files, files) << ReadFile(dir / "a") << ReadFile(dir / "b");
  EXPECT_EQ(a.folders + b.folders, folders - 3);  // d0, d1 and the tree keep their files
  EXPECT_GE(a.failed, 2u);                        // each run met the two kept files
  EXPECT_GE(b.failed, 2u);
  EXPECT_EQ(ReadFile(tree + "/d0/read-only"), "r");
  EXPECT_EQ(ReadFile(tree + "/d1/linked"), "l");
}

}  // namespace
}  // namespace purgewell::testing

namespace purgewell::testing {
namespace {

// A tree 150 levels deep with ten sub-folders a level goes whole, files in
// flight, under the usual limit of 1,024 open files: the walk keeps one
// descriptor a level, not one for each sub-folder waiting for its files.
TEST(CliHonestyTest, ADeepWideTreeFinishesUnderTheUsualLimitOfOpenFiles) {
  TempDir dir;
  std::string level = dir / "tree";
  for (int depth = 0; depth < 150; ++depth, level += "/zz") {
    for (int i = 0; i < 10; ++i) {
      const std::string sub = level + "/s" + std::to_string(i);
      std::filesystem::create_directories(sub);
      WriteFile(sub + "/f", "x");
    }
  }
  const RunResult r = RunBash(dir, "ulimit -n 1024 && " + std::string(PURGEWELL_CLI_PATH) +
                                       " -q -n1 --files-in-flight=8 -r " + dir / "tree");
  EXPECT_EQ(r.status, 0) << r.err.substr(0, 2000);
  EXPECT_FALSE(Exists(dir / "tree"));
}

// Ctrl-C while a large tree is being shredded ends the run there: the tree
// stays, and every file that went is one the run said it destroyed.
TEST(CliHonestyTest, ASignalEarlyInALargeTreeEndsTheRun) {
  TempDir dir;
  constexpr int kFiles = 100000;
  for (int f = 0; f < kFiles / 1000; ++f) {
    const std::string folder = dir / "tree/d" + std::to_string(f);
    std::filesystem::create_directories(folder);
    for (int i = 0; i < 1000; ++i) WriteFile(folder + "/" + std::to_string(i), "");
  }
  // The signal comes once the first file is gone, whatever the machine's speed.
  const RunResult r =
      RunBash(dir, std::string(PURGEWELL_CLI_PATH) + " -f -v -n1 -r " + dir / "tree" + " 2>" +
                       dir / "said" + " & p=$!; until grep -q ^done: " + dir / "said" +
                       "; do sleep 0.01; done; kill -INT $p; wait $p; echo $?");
  EXPECT_EQ(r.out, "130\n");
  uint64_t left = 0;
  for (auto it = std::filesystem::recursive_directory_iterator(dir / "tree");
       it != std::filesystem::recursive_directory_iterator(); ++it) {
    if (it->is_regular_file()) ++left;
  }
  const RunTally said = TallyOf(ReadFile(dir / "said"));
  EXPECT_EQ(kFiles - left, said.done);
  EXPECT_GT(left, kFiles / 2u);  // the run ended near its start, not at its end
}

}  // namespace
}  // namespace purgewell::testing

namespace purgewell::testing {
namespace {

// A file kept deep in a tree whose paths are longer than PATH_MAX is named
// whole, as the control told its outcome: -v says it failed, and a signal's
// list of files left partly overwritten would name it the same way.
TEST(CliHonestyTest, AFileKeptBeyondPathMaxIsNamedWhole) {
  TempDir dir;
  const std::string part(60, 'p');
  std::string relative = "tree";
  for (int i = 0; i < 80; ++i) relative += "/" + part;  // about 4,900 bytes
  const RunResult made = RunBash(
      dir, "cd " + dir.path() + " && mkdir tree && cd tree && for i in $(seq 80); do mkdir " +
               part + " && cd " + part + " || exit 1; done; echo r >kept; chmod 444 kept");
  ASSERT_EQ(made.status, 0) << made.err;
  const std::string kept = dir / relative + "/kept";
  ASSERT_GT(kept.size(), static_cast<size_t>(PATH_MAX));
  const RunResult r = RunBash(dir, std::string(PURGEWELL_CLI_PATH) + " -v -n1 -r " + dir / "tree");
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(r.err, ::testing::HasSubstr("failed: " + kept + "\n"));
  EXPECT_THAT(r.err, ::testing::HasSubstr("destroyed 0 files"));
  RunBash(dir, "chmod -R u+w " + dir / "tree");
}

}  // namespace
}  // namespace purgewell::testing
