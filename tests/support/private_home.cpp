#include "private_home.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace purgewell::testing {
namespace {

std::optional<std::string> Get(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value ? std::optional<std::string>(value) : std::nullopt;
}

void Set(const std::string& name, const std::optional<std::string>& value) {
  if (value) {
    ::setenv(name.c_str(), value->c_str(), 1);
  } else {
    ::unsetenv(name.c_str());
  }
}

void MakeFolder(const std::string& path) {
  std::filesystem::create_directories(path);
  if (::chmod(path.c_str(), 0700) != 0) throw std::runtime_error("chmod failed: " + path);
}

}  // namespace

std::string MakeTempFolder(const std::string& prefix) {
  const std::optional<std::string> tmp = Get("TMPDIR");
  std::string templ =
      (tmp && !tmp->empty() ? *tmp : std::string("/tmp")) + "/" + prefix + "-XXXXXX";
  if (::mkdtemp(templ.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return templ;
}

void RemoveTree(const std::string& path) {
  std::error_code ec;
  // Give back write permission so read-only entries can go too.
  for (auto it = std::filesystem::recursive_directory_iterator(path, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_directory(ec) && !it->is_symlink(ec)) ::chmod(it->path().c_str(), 0700);
  }
  ::chmod(path.c_str(), 0700);
  std::filesystem::remove_all(path, ec);
}

PrivateHome::PrivateHome() : root_(MakeTempFolder("pw-home")), owner_pid_(::getpid()) {
  // libwayland takes a relative display name inside XDG_RUNTIME_DIR, which
  // changes below; an absolute one is taken as it stands.
  const std::optional<std::string> display = Get("WAYLAND_DISPLAY");
  const std::optional<std::string> runtime = Get("XDG_RUNTIME_DIR");
  if (display && !display->empty() && display->front() != '/' && runtime) {
    Set("WAYLAND_DISPLAY", *runtime + "/" + *display);
  }

  const std::string home = root_ + "/home";
  const struct {
    const char* variable;
    std::string folder;
  } folders[] = {
      {"HOME", home},
      {"XDG_CONFIG_HOME", home + "/.config"},
      {"XDG_DATA_HOME", home + "/.local/share"},
      {"XDG_CACHE_HOME", home + "/.cache"},
      {"XDG_STATE_HOME", home + "/.local/state"},
      {"XDG_RUNTIME_DIR", root_ + "/runtime"},
  };
  for (const auto& [variable, folder] : folders) {
    MakeFolder(folder);
    Set(variable, folder);
  }
  // Nothing listens there: a test that forgets its private bus reaches no
  // bus at all rather than the desktop's (and libdbus does not autolaunch one).
  Set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + root_ + "/runtime/no-bus");
}

PrivateHome::~PrivateHome() {
  // Only the process that made the folders removes them: a forked child that
  // ends through exit() leaves them to its parent.
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(root_, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_directory(ec) && !it->is_symlink(ec)) ::chmod(it->path().c_str(), 0700);
  }
  std::filesystem::remove_all(root_, ec);
}

ScopedEnv::ScopedEnv(std::string name, const std::optional<std::string>& value)
    : name_(std::move(name)), old_(Get(name_)) {
  Set(name_, value);
}

ScopedEnv::~ScopedEnv() {
  Set(name_, old_);
}

}  // namespace purgewell::testing
