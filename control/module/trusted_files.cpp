#include "purgewell/trusted_files.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace purgewell {
namespace {

bool OwnedByEffectiveUser(const struct stat& info) {
  return info.st_uid == ::geteuid();
}

// `path` and each folder above it, the longest first: "/a/b" gives "/a/b", "/a", "/".
std::vector<std::string> WithFoldersAbove(const std::string& path) {
  std::vector<std::string> all;
  std::string at = path;
  while (at.size() > 1 && at.back() == '/') at.pop_back();
  for (;;) {
    all.push_back(at);
    if (at == "/") break;
    const size_t slash = at.rfind('/');
    at = slash == 0 ? "/" : at.substr(0, slash);
  }
  return all;
}

// Why `path` (followed when a link) is no trusted entry; empty when it is.
std::string Untrusted(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return path + ": " + std::strerror(errno);
  if (info.st_uid != 0 && !OwnedByEffectiveUser(info)) return path + " belongs to another user";
  // A sticky folder of root's (/tmp) is shared, but only an entry's owner can
  // replace the entry there; whatever lies below is judged on its own.
  const bool sticky = S_ISDIR(info.st_mode) && (info.st_mode & S_ISVTX) != 0 && info.st_uid == 0;
  if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0 && !sticky) {
    return path + " can be changed by other users";
  }
  return {};
}

}  // namespace

std::string EffectiveUserHome() {
  const char* home = std::getenv("HOME");
  struct stat info {};
  if (home != nullptr && home[0] == '/' && ::stat(home, &info) == 0 && OwnedByEffectiveUser(info)) {
    return home;
  }
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
      found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] == '/') {
    return found->pw_dir;
  }
  return "/nonexistent";  // no home of our own: nothing of another user is used
}

std::string EffectiveUserFolder(const char* variable, const char* belowHome) {
  const char* set = std::getenv(variable);
  if (set != nullptr && set[0] == '/') {
    // The nearest existing folder decides who would own what is made below it.
    for (const std::string& folder : WithFoldersAbove(set)) {
      struct stat info {};
      if (::stat(folder.c_str(), &info) != 0) continue;
      if (OwnedByEffectiveUser(info)) return set;
      break;
    }
  }
  return EffectiveUserHome() + belowHome;
}

bool TrustedFile(const std::string& path, std::string* why) {
  auto refuse = [why](const std::string& reason) {
    if (why != nullptr) *why = reason;
    return false;
  };
  if (path.empty() || path[0] != '/') return refuse(path + " is not an absolute path");
  // The way as written (each link resolved where it stands) and the way to
  // where it really leads.
  for (const std::string& step : WithFoldersAbove(path)) {
    if (std::string reason = Untrusted(step); !reason.empty()) return refuse(reason);
  }
  char* real = ::realpath(path.c_str(), nullptr);
  if (real == nullptr) return refuse(path + ": " + std::strerror(errno));
  const std::string resolved = real;
  std::free(real);
  for (const std::string& step : WithFoldersAbove(resolved)) {
    if (std::string reason = Untrusted(step); !reason.empty()) return refuse(reason);
  }
  return true;
}

}  // namespace purgewell
