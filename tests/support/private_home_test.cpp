// The test programs' own home: what a test writes to ~ or to an XDG folder
// lands under the process's private folders, never in the real user's.
#include "private_home.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace purgewell::testing {
namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

bool Under(const std::string& path, const std::string& folder) {
  return path.rfind(folder + "/", 0) == 0;
}

TEST(PrivateHomeTest, AFileWrittenToTheHomeLandsInThePrivateHome) {
  const passwd* user = ::getpwuid(::getuid());
  ASSERT_NE(user, nullptr);
  const std::string real_home = user->pw_dir;
  const std::string home = Env("HOME");
  ASSERT_FALSE(home.empty());
  EXPECT_NE(std::filesystem::weakly_canonical(home), std::filesystem::weakly_canonical(real_home));

  const std::string name = "pw-private-home-probe-" + std::to_string(::getpid());
  std::ofstream(home + "/" + name) << "probe";
  EXPECT_TRUE(std::filesystem::exists(home + "/" + name));
  EXPECT_FALSE(std::filesystem::exists(real_home + "/" + name));

  // Each XDG folder is inside the private home's tree, and is a folder.
  const std::string root = std::filesystem::path(home).parent_path();
  for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                               "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
    SCOPED_TRACE(variable);
    const std::string folder = Env(variable);
    EXPECT_TRUE(Under(folder, root)) << folder;
    EXPECT_TRUE(std::filesystem::is_directory(folder));
  }
  // The runtime folder passes the checks programs make of it.
  struct stat st {};
  ASSERT_EQ(::stat(Env("XDG_RUNTIME_DIR").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  EXPECT_EQ(st.st_uid, ::getuid());
  // No session bus of the desktop is reachable.
  EXPECT_TRUE(
      Under(Env("DBUS_SESSION_BUS_ADDRESS").substr(std::string("unix:path=").size()), root));
}

// A second PrivateHome (as a nested program's would) moves everything again and
// keeps a relative Wayland display reachable; its end removes its folders.
TEST(PrivateHomeTest, ANestedHomeIsRemovedAndKeepsTheWaylandDisplay) {
  const ScopedEnv display("WAYLAND_DISPLAY", "wayland-test");
  const std::string runtime = Env("XDG_RUNTIME_DIR");
  std::string root;
  {
    const ScopedEnv home_back("HOME", Env("HOME"));
    const ScopedEnv runtime_back("XDG_RUNTIME_DIR", runtime);
    const ScopedEnv config_back("XDG_CONFIG_HOME", Env("XDG_CONFIG_HOME"));
    const ScopedEnv data_back("XDG_DATA_HOME", Env("XDG_DATA_HOME"));
    const ScopedEnv cache_back("XDG_CACHE_HOME", Env("XDG_CACHE_HOME"));
    const ScopedEnv state_back("XDG_STATE_HOME", Env("XDG_STATE_HOME"));
    const ScopedEnv bus_back("DBUS_SESSION_BUS_ADDRESS", Env("DBUS_SESSION_BUS_ADDRESS"));
    const PrivateHome nested;
    root = nested.root();
    EXPECT_EQ(Env("HOME"), nested.home());
    EXPECT_EQ(Env("WAYLAND_DISPLAY"), runtime + "/wayland-test");
    EXPECT_TRUE(std::filesystem::is_directory(root));
  }
  EXPECT_FALSE(std::filesystem::exists(root));
  EXPECT_EQ(Env("XDG_RUNTIME_DIR"), runtime);
}

}  // namespace
}  // namespace purgewell::testing
