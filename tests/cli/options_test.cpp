// The options of purgewell as a user of shred and rm meets them, through the
// real program: each option alone and bundled, names that look like options,
// names read from a NUL-separated list, questions answered on standard input,
// a dry run compared with the real run, the summary line, --force for an
// ordinary user, and the final zero pass on the raw disk.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "disk_image.h"
#include "test_support.h"

namespace purgewell::testing {
namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// Runs a bash script in `dir` with `input` on standard input.
Outcome Bash(const TempDir& dir, const std::string& script, const std::string& input = {}) {
  WriteFile(dir / "script.sh",
            "cd '" + dir.path() + "' || exit 99\nP=" PURGEWELL_CLI_PATH "\n" + script + "\n");
  WriteFile(dir / "input", input);
  const std::string command =
      "bash '" + dir / "script.sh" + "' <'" + dir / "input" + "' 2>'" + dir / "err" + "'";
  FILE* pipe = ::popen(command.c_str(), "r");
  std::string out;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  const int status = ::pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out, ReadFile(dir / "err")};
}

// Every entry below `root` with its kind and mode: what a run may change.
std::set<std::string> Listing(const std::string& root) {
  std::set<std::string> entries;
  if (!fs::exists(fs::symlink_status(root))) return entries;
  entries.insert(root);
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    struct stat st {};
    ::lstat(it->path().c_str(), &st);
    entries.insert(it->path().string() + " " + std::to_string(st.st_mode));
  }
  return entries;
}

// The paths of a listing, without their modes.
std::set<std::string> Paths(const std::set<std::string>& listing) {
  std::set<std::string> paths;
  for (const std::string& entry : listing) paths.insert(entry.substr(0, entry.rfind(' ')));
  return paths;
}

// A dry run of `form` (run by `runner`, "" or a setpriv prefix), then the real
// run: the paths the dry run said would go, and the paths of `tree` that went.
struct DryAndReal {
  std::set<std::string> saidGone;
  std::set<std::string> gone;
  std::string dry;
};

DryAndReal RunDryThenReal(const TempDir& dir, const std::string& tree, const std::string& runner,
                          const std::string& form) {
  DryAndReal r;
  const std::set<std::string> before = Listing(tree);
  r.dry = Bash(dir, runner + "$P -n1 --dry-run " + form).out;
  EXPECT_EQ(Listing(tree), before);  // nothing changed, modes included
  std::istringstream lines(r.dry);
  // "would destroy PATH (SIZE)", "would remove PATH (the entry itself)", "would
  // remove folder PATH"; the summary line names no path.
  const std::regex would(R"(would (destroy|remove folder|remove) (/.*?)( \(.*\))?$)");
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_match(line, m, would)) r.saidGone.insert(m[2]);
  }
  Bash(dir, runner + "$P -n1 " + form);
  const std::set<std::string> after = Paths(Listing(tree));
  for (const std::string& path : Paths(before)) {
    if (!after.count(path)) r.gone.insert(path);
  }
  return r;
}

TEST(CliOptionsTest, EachOptionAloneAndBundled) {
  struct Case {
    const char* what;
    std::string setup;  // shell commands first
    std::string args;
    int status;
    std::string err;   // expected in stderr ("" : nothing is said)
    std::string gone;  // names that must be gone afterwards (space-separated)
    std::string kept;  // names that must still be there
  };
  const Case cases[] = {
      {"one file", "", "-n1 f", 0, "destroyed 1 file (5 B) in ", "f", "d"},
      {"quiet", "", "-qn1 f", 0, "", "f", "d"},
      {"quiet, long", "", "--quiet --passes=1 f", 0, "", "f", "d"},
      {"a bundle naming an unknown option", "", "-vx f", 2, "invalid option -- 'x'", "", "f"},
      {"an unknown long option", "", "--bogus f", 2, "unrecognized option '--bogus'", "", "f"},
      {"no passes", "", "-n 0 f", 2,
       "invalid number of passes: 0 (a whole number from 1 to 2147483647)", "", "f"},
      {"files in flight, out of range", "", "--files-in-flight=0 -r d", 2,
       "invalid number of files in flight: 0 (a whole number from 1 to 64)", "", "d"},
      {"files in flight", "", "--files-in-flight=3 -rn1 d", 0, "destroyed 2 files", "d", "f"},
      {"an option after a name", "touch ./--passes", "f --passes", 2,
       "'--passes' comes after a name, where it is no option (options come first); write "
       "'./--passes' for an entry of that name, or put '--' before the names",
       "", "f --passes"},
      {"an option and its value after a name", "touch 1", "-n1 f -n 1", 2,
       "'-n' comes after a name", "", "f 1"},
      {"a glob that met names like options (C locale: -f -r d f)", "touch ./-r ./-f",
       "-n1 $(LC_ALL=C; echo *)", 2,
       "'-f' is an option and also the name of an entry here; write './-f' for the entry, or put "
       "'--' before the names",
       "", "d d/x d/sub/y.txt f -r -f"},
      {"a bundle that names an entry", "touch ./-rn1", "-rn1 d", 2, "'-rn1' is an option and also",
       "", "d d/x"},
      {"a value that names an entry is a value", "touch ./1", "-n 1 f", 0, "destroyed 1 file", "f",
       "1"},
      {"names like options after --", "touch ./-r ./-x", "-n1 -- -r f -x", 0, "destroyed 3 files",
       "-r f -x", "d"},
      {"a missing file with -f", "", "-f -n1 missing f", 0, "destroyed 1 file", "f", ""},
      {"a missing file without -f", "", "-n1 missing f", 1, "No such file", "f", ""},
      {"-i then -f: no question", "", "-i -f -n1 f", 0, "destroyed 1 file", "f", ""},
      {"-f then -i: the question (no answer keeps it)", "", "-f -i -n1 f", 0, "destroy f?", "",
       "f"},
      {"a missing count, as an option", "", "--passes", 2, "option '--passes' requires an argument",
       "", ""},
      {"a value for a plain option", "", "--force=yes f", 2,
       "option '--force' doesn't allow an argument", "", "f"},
      {"-- and a name like an option", "touch ./-n", "-n1 -- -n", 0, "destroyed 1 file (0 B)", "-n",
       "f"},
      {"recursive, bundled", "", "-rqn1 d", 0, "", "d", "f"},
      {"recursive summary", "", "-rn1 d", 0, "destroyed 2 files (4 B) and 2 folders in ", "d", "f"},
      {"-f is force, not free space", "", "-f d", 1, "d: is a folder (use -r)", "", "d d/x"},
      {"read-only without -f", "chmod 444 f", "-n1 f", 1, "Permission denied", "", "f"},
      {"read-only with -f", "chmod 444 f", "-fn1 f", 0, "destroyed 1 file", "f", ""},
      {"read-only inside a tree with -f", "chmod 444 d/x d/sub/y.txt; chmod 555 d/sub", "-rfn1 d",
       0, "and 2 folders", "d", ""},
      {"a final zero pass", "", "-zn1 f", 0, "destroyed 1 file", "f", ""},
      {"free space with -r", "", "--free-space -r d", 2, "--free-space goes with neither", "", "d"},
      {"a pattern", "", "-n1 --pattern='*.txt' --recursive d", 0, "destroyed 1 file", "d/sub/y.txt",
       "d/x d/sub"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteFile(dir / "f", "hello");
    fs::create_directories(dir / "d/sub");
    WriteFile(dir / "d/x", "xx");
    WriteFile(dir / "d/sub/y.txt", "yy");
    const Outcome r = Bash(dir, (c.setup.empty() ? "" : c.setup + "\n") + "$P " + c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.err.empty() && c.status == 0) {
      EXPECT_EQ(r.err, "");
    } else if (!c.err.empty()) {
      EXPECT_THAT(r.err, ::testing::HasSubstr(c.err));
    }
    std::istringstream gone(c.gone), kept(c.kept);
    for (std::string name; gone >> name;) EXPECT_FALSE(Exists(dir / name)) << name;
    for (std::string name; kept >> name;) EXPECT_TRUE(Exists(dir / name)) << name;
    ::chmod((dir / "d/sub").c_str(), 0755);
  }
}

// Names from a list, each ended by a NUL: a name may hold a line break or
// begin with a dash; an empty name is an error; names and operands never mix.
TEST(CliOptionsTest, NamesFromANulSeparatedList) {
  TempDir dir;
  WriteFile(dir / "two\nlines", "a");
  WriteFile(dir / "-r", "b");
  WriteFile(dir / "plain", "c");
  Outcome r = Bash(dir, "printf 'two\\nlines\\0-r\\0' | $P -n1 --files0-from=-");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(Exists(dir / "two\nlines"));
  EXPECT_FALSE(Exists(dir / "-r"));
  EXPECT_TRUE(Exists(dir / "plain"));

  WriteFile(dir / "list", std::string("plain") + '\0');
  r = Bash(dir, "$P -n1 --files0-from=list other");
  EXPECT_EQ(r.status, 2);
  EXPECT_THAT(r.err, ::testing::HasSubstr("extra operand other"));
  EXPECT_TRUE(Exists(dir / "plain"));

  WriteFile(dir / "list", std::string("plain") + '\0' + '\0');
  r = Bash(dir, "$P -n1 --files0-from=list");
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(r.err, ::testing::HasSubstr("list:2: invalid zero-length file name"));
  EXPECT_TRUE(Exists(dir / "plain"));  // nothing is done with a damaged list

  WriteFile(dir / "list", "plain");  // the last name may lack its NUL
  r = Bash(dir, "$P -n1 --files0-from list");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(Exists(dir / "plain"));
}

// -i asks before each operand, -I once before more than three or with -r;
// only an answer starting with y goes ahead.
TEST(CliOptionsTest, QuestionsAnsweredOnStandardInput) {
  TempDir dir;
  for (const char* name : {"a", "b", "c", "d", "e"}) WriteFile(dir / name, name);
  Outcome r = Bash(dir, "$P -i -n1 a b", "yes\nno\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_THAT(r.err, ::testing::HasSubstr("purgewell: destroy a? purgewell: destroy b? "));
  EXPECT_FALSE(Exists(dir / "a"));
  EXPECT_TRUE(Exists(dir / "b"));

  r = Bash(dir, "$P -I -n1 b c d e", "n\n");
  EXPECT_THAT(r.err, ::testing::HasSubstr("destroy 4 operands?"));
  for (const char* name : {"b", "c", "d", "e"}) EXPECT_TRUE(Exists(dir / name)) << name;
  r = Bash(dir, "$P -I -n1 b c", "");  // three or fewer: no question
  EXPECT_EQ(r.err.find('?'), std::string::npos);
  EXPECT_FALSE(Exists(dir / "b"));
  fs::create_directories(dir / "tree");
  r = Bash(dir, "$P -I -rn1 tree", "Y\n");
  EXPECT_THAT(r.err, ::testing::HasSubstr("destroy 1 operand recursively?"));
  EXPECT_FALSE(Exists(dir / "tree"));

  // A long answer is one answer: what follows its first 255 bytes is no
  // answer to the next question.
  WriteFile(dir / "a", "a");
  WriteFile(dir / "b", "b");
  r = Bash(dir, "$P -i -n1 a b", "n" + std::string(400, 'y') + "\nn\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Exists(dir / "a"));
  EXPECT_TRUE(Exists(dir / "b"));
}

// Ctrl-C at a question ends the run there: a "y" typed afterwards destroys
// nothing, and the status says the signal.
TEST(CliOptionsTest, ASignalAtAQuestionEndsTheRun) {
  TempDir dir;
  WriteFile(dir / "a", "a");
  const Outcome r = Bash(dir, R"(mkfifo answers; exec 3<>answers
$P -i -n1 a <answers 2>asked & pid=$!
until grep -q '?' asked; do sleep 0.01; done
kill -INT $pid
echo y >&3
wait $pid; echo "status $?")");
  EXPECT_EQ(r.out, "status 130\n") << ReadFile(dir / "asked");
  EXPECT_TRUE(Exists(dir / "a"));
}

// A dry run changes nothing, and what it says would go is exactly what the
// real run then destroys, for each kind of operation.
TEST(CliOptionsTest, ADryRunListsExactlyWhatTheRunDestroys) {
  const char* forms[] = {"-r tree", "--pattern='*.doc' tree", "--pattern='*.doc' --recursive tree",
                         "tree/a.doc tree/ro.doc tree/link", "-f -r tree"};
  for (const char* form : forms) {
    SCOPED_TRACE(form);
    TempDir dir;
    const std::string tree = dir / "tree";
    fs::create_directories(tree + "/sub/deeper");
    fs::create_directories(tree + "/kept");
    WriteFile(tree + "/a.doc", "a");
    WriteFile(tree + "/b.txt", "b");
    WriteFile(tree + "/ro.doc", "r");
    ::chmod((tree + "/ro.doc").c_str(), 0444);
    WriteFile(tree + "/sub/c.doc", "c");
    WriteFile(tree + "/sub/deeper/d.doc", "d");
    WriteFile(tree + "/kept/hard.doc", "h");
    ASSERT_EQ(::link((tree + "/kept/hard.doc").c_str(), (dir / "elsewhere").c_str()), 0);
    ASSERT_EQ(::symlink((dir / "elsewhere").c_str(), (tree + "/link").c_str()), 0);
    ASSERT_EQ(::mkfifo((tree + "/sub/pipe").c_str(), 0600), 0);

    const DryAndReal r = RunDryThenReal(dir, tree, "", form);
    EXPECT_FALSE(r.saidGone.empty()) << r.dry;
    EXPECT_EQ(r.saidGone, r.gone) << r.dry;
    EXPECT_EQ(ReadFile(dir / "elsewhere"), "h");
  }
}

// What the system itself would refuse is foretold too: a folder whose entries
// the user may not remove, a read-only folder (made writable with -f -r), and
// immutable and append-only files (refused even to root).
TEST(CliOptionsTest, ADryRunForetellsWhatTheSystemRefuses) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make entries of another owner and chattr";
  const std::string as_user = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
  const struct {
    const char* what;
    std::string runner;
    const char* form;
    std::string refused;  // in a "would refuse" line
  } cases[] = {
      {"a folder of root's", as_user, "-r tree", "its folder's entries cannot be removed"},
      {"a read-only folder", as_user, "--pattern='*' --recursive tree",
       "its folder's entries cannot be removed"},
      {"a read-only folder with -f", as_user, "-f -r tree",
       "its folder's entries cannot be removed"},
      {"immutable and append-only files", "", "-r tree", "immutable or append-only"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const std::string tree = dir / "tree";
    fs::create_directories(tree + "/roots");
    fs::create_directories(tree + "/ro");
    WriteFile(tree + "/a", "a");
    WriteFile(tree + "/roots/x", "x");
    WriteFile(tree + "/ro/y", "y");
    for (const std::string& path : {tree, tree + "/a", tree + "/ro", tree + "/ro/y"}) {
      ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(::chmod((tree + "/ro").c_str(), 0555), 0);
    const bool chattr = c.runner.empty();
    if (chattr && Bash(dir, "chattr +i tree/a && chattr +a tree/ro/y").status != 0) {
      GTEST_SKIP() << "the temporary folder's file system has no immutable flag";
    }
    const DryAndReal r = RunDryThenReal(dir, tree, c.runner, c.form);
    if (chattr) Bash(dir, "chattr -i tree/a; chattr -a tree/ro/y");
    ::chmod((tree + "/ro").c_str(), 0755);
    EXPECT_EQ(r.saidGone, r.gone) << r.dry;
    EXPECT_THAT(r.dry, ::testing::HasSubstr(c.refused)) << r.dry;
    EXPECT_EQ(Exists(tree + "/roots/x"), !chattr);  // root may remove it
  }
}

// A link named as an operand is removed itself, whatever the mode, and its
// target is never touched, as rm does; "L/" names the target and is refused. A
// dry run says the same, so a link to / lists one entry, not the system.
TEST(CliOptionsTest, ALinkNamedAsAnOperandIsRemovedAndNeverFollowed) {
  const struct {
    const char* args;
    int status;
    std::string out;  // the dry run's lines (or "")
    std::string err;  // in stderr
    bool linkGoes;
  } cases[] = {
      {"-n1 -r L", 0, "", "destroyed 1 file", true},
      {"-n1 --pattern='*' --recursive L", 0, "", "destroyed 1 file", true},
      {"-n1 L", 0, "", "destroyed 1 file", true},
      {"-n1 -r L/", 1, "", "L/: Not a directory", false},
      {"-n1 --pattern='*' L/", 1, "", "L/: Not a directory", false},
      {"-n1 --dry-run -r L", 0, "would remove $D/L (the entry itself)\n", "", false},
      {"-n1 --dry-run -r ROOT", 0, "would remove $D/ROOT (the entry itself)\n", "", false},
      {"-n1 --dry-run -r L/", 0, "would refuse $D/L/: Not a directory\n", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    TempDir dir;
    fs::create_directories(dir / "D/sub");
    WriteFile(dir / "D/sub/a", "s");
    ASSERT_EQ(::symlink("D/sub", (dir / "L").c_str()), 0);
    ASSERT_EQ(::symlink("/", (dir / "ROOT").c_str()), 0);
    const Outcome r = Bash(dir, std::string("$P ") + c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_THAT(r.err, ::testing::HasSubstr(c.err));
    if (!c.out.empty()) {
      std::string expected = c.out;
      expected.replace(expected.find("$D"), 2, dir.path());
      EXPECT_THAT(r.out, ::testing::StartsWith(expected));
      EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 2) << r.out;  // and the summary
    }
    EXPECT_EQ(Exists(dir / "L"), !c.linkGoes);
    EXPECT_EQ(ReadFile(dir / "D/sub/a"), "s");
    EXPECT_TRUE(Exists(dir / "D/sub"));
  }
}

// --force makes an ordinary user's read-only file writable and shreds it;
// without it the file stays. Needs root to act as another user.
TEST(CliOptionsTest, ForceShredsAnOrdinaryUsersReadOnlyFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the program as another user";
  TempDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  fs::create_directories(dir / "home");
  WriteFile(dir / "home/ro", "secret");
  ASSERT_EQ(::chmod((dir / "home/ro").c_str(), 0444), 0);
  for (const char* path : {"home", "home/ro"}) {
    ASSERT_EQ(::chown((dir / path).c_str(), 65534, 65534), 0);
  }
  const std::string as_user = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
  Outcome r = Bash(dir, as_user + "$P -n1 home/ro");
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(r.err, ::testing::HasSubstr("Permission denied"));
  EXPECT_TRUE(Exists(dir / "home/ro"));
  r = Bash(dir, as_user + "$P -f -n1 home/ro");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(Exists(dir / "home/ro"));
}

// -z: after the passes the file's blocks hold zeros, on the disk itself.
TEST(CliOptionsTest, ZeroLeavesZerosAsTheLastPatternOnTheDisk) {
  TempDir dir;
  LoopImage image(dir, "ext4", 16);
  if (!image.ready()) GTEST_SKIP() << image.skipReason();
  const std::string marker = UniqueMarker();
  std::string content;
  while (content.size() < 65536) content += marker;
  content.resize(65536);
  for (const bool zero : {false, true}) {
    SCOPED_TRACE(zero ? "-z" : "without -z");
    const std::string file = image.mountPoint() + "/f";
    WriteFile(file, content);
    ASSERT_EQ(Bash(dir, "sync").status, 0);
    // Where the file lies in the image: the first place its marker appears.
    std::ifstream in(image.imagePath(), std::ios::binary);
    const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t at = raw.find(content.substr(0, 4096));
    ASSERT_NE(at, std::string::npos);
    const Outcome r =
        Bash(dir, std::string("$P -n1 ") + (zero ? "-z " : "") + "'" + file + "'; sync");
    ASSERT_EQ(r.status, 0) << r.err;
    std::ifstream again(image.imagePath(), std::ios::binary);
    again.seekg(static_cast<std::streamoff>(at));
    std::string block(65536, '\1');
    again.read(block.data(), static_cast<std::streamsize>(block.size()));
    const bool all_zero = block.find_first_not_of('\0') == std::string::npos;
    EXPECT_EQ(all_zero, zero);
    EXPECT_EQ(block.find(marker), std::string::npos);
  }
}

}  // namespace
}  // namespace purgewell::testing
