// purgewell-free-space, the program pkexec runs as root for Corvane: it takes
// the passes and one mount point, and refuses every other word before it reads
// or writes anything.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "disk_image.h"
#include "test_support.h"

extern char** environ;

namespace purgewell::testing {
namespace {

struct Ran {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the program with exactly `arguments` (no shell between). Its input
// stays open until it ends: the end of its input would cancel the wipe.
Ran RunAdmin(const TempDir& dir, const std::vector<std::string>& arguments) {
  std::vector<char*> argv{const_cast<char*>(PURGEWELL_FREE_SPACE_PATH)};
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const std::string out = dir / "out.txt", err = dir / "err.txt";
  int input[2];
  if (::pipe2(input, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t child = 0;
  Ran ran;
  if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    ::waitpid(child, &status, 0);
    ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  ::close(input[0]);
  ::close(input[1]);
  ran.out = ReadFile(out);
  ran.err = ReadFile(err);
  return ran;
}

// Every other grammar is refused with status 2, nothing on standard output,
// nothing read (a secret named in it never shows) and nothing written (no
// registry, no fill file). /proc stands for a mount point: were anything
// accepted by mistake, no file could be made there.
TEST(FreeSpaceAdminTest, EveryOtherGrammarIsRefusedBeforeAnythingIsDone) {
  TempDir dir;
  const std::string secret = dir / "secret";
  WriteFile(secret, "TOP-SECRET-LINE\n");
  std::filesystem::create_directories(dir / "sub");
  std::filesystem::create_symlink("/proc", dir / "link-to-proc");
  const std::string mount = "/proc";
  const struct {
    const char* what;
    std::vector<std::string> arguments;
  } cases[] = {
      {"nothing", {}},
      {"the passes alone", {"3"}},
      {"an extra operand", {"3", mount, mount}},
      {"the command line's option first", {"--free-space", "3", mount}},
      {"names from a file", {"--files0-from=" + secret, "3"}},
      {"names from a file as the folder", {"3", "--files0-from=" + secret}},
      {"a secret as the folder", {"3", secret}},
      {"registration", {"--register"}},
      {"unregistration", {"--unregister"}},
      {"options before the passes", {"-n", "1", mount}},
      {"an end of options", {"3", "--", mount}},
      {"help", {"--help"}},
      {"a leading zero", {"03", mount}},
      {"a sign", {"+3", mount}},
      {"a blank", {" 3", mount}},
      {"no pass", {"0", mount}},
      {"too many passes", {"100", mount}},
      {"a trailing slash", {"3", mount + "/"}},
      {"a relative path", {"3", "proc"}},
      {"a dot on the way", {"3", "/proc/."}},
      {"a link to a mount point", {"3", dir / "link-to-proc"}},
      {"a folder that is no mount point", {"3", dir / "sub"}},
      {"a file", {"3", secret}},
      {"a missing folder", {"3", dir / "missing"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Ran r = RunAdmin(dir, c.arguments);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_THAT(r.err, ::testing::StartsWith("purgewell-free-space: "));
    EXPECT_THAT(r.err, ::testing::Not(::testing::HasSubstr("TOP-SECRET")));
  }
  const char* config = std::getenv("XDG_CONFIG_HOME");
  ASSERT_NE(config, nullptr);
  EXPECT_FALSE(Exists(std::string(config) + "/purgewell"));
}

// The one grammar: the passes and a mount point's root wipe its free space,
// with the trace on standard output and its ending line last.
TEST(FreeSpaceAdminTest, ThePassesAndAMountPointWipeItsFreeSpace) {
  TempDir dir;
  LoopImage image(dir, "ext4", 16);
  if (!image.ready()) GTEST_SKIP() << image.skipReason();
  const Ran r = RunAdmin(dir, {"1", image.mountPoint()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_THAT(r.out, ::testing::HasSubstr("\"event\":\"OnFreeSpaceWipeProgress\""));
  const std::string last = r.out.substr(r.out.rfind('\n', r.out.size() - 2) + 1);
  EXPECT_THAT(last, ::testing::StartsWith("{\"freeSpace\":"));
  EXPECT_THAT(last, ::testing::HasSubstr("\"ok\":true"));
  EXPECT_EQ(ListNames(image.mountPoint()), std::vector<std::string>{"lost+found"});
}

}  // namespace
}  // namespace purgewell::testing
