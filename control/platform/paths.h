// Path texts as the engine builds and takes them apart: the platform's own
// grammar (a slash on Linux; a backslash or slash, drive roots and shares on
// Windows), so the engine itself never spells a separator.
#pragma once

#include <string>
#include <utility>

namespace purgewell {

#ifdef _WIN32
inline constexpr char kSeparator = '\\';
inline bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}
// The length of the root at the start of `path` ("C:\", "\\server\share\",
// "\"), 0 when the path is relative to the current folder.
inline size_t RootLength(const std::string& path) {
  if (path.size() >= 3 && path[1] == ':' && IsSeparator(path[2])) return 3;
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    size_t at = 2;
    for (int part = 0; part < 2 && at < path.size(); ++part) {
      while (at < path.size() && !IsSeparator(path[at])) ++at;
      if (at < path.size()) ++at;
    }
    return at;
  }
  return !path.empty() && IsSeparator(path[0]) ? 1 : 0;
}
#else
inline constexpr char kSeparator = '/';
inline bool IsSeparator(char c) {
  return c == '/';
}
inline size_t RootLength(const std::string& path) {
  return !path.empty() && path[0] == '/' ? 1 : 0;
}
#endif

// Whether `path` names its place without the current folder.
inline bool IsAbsolutePath(const std::string& path) {
  return RootLength(path) > 0;
}

// Whether `path` is a root itself ("/"; "C:\" or a share's root).
inline bool IsRootPath(const std::string& path) {
  return !path.empty() && RootLength(path) == path.size();
}

// The root of the file tree `path` lies in: "/" on Linux; on Windows its drive
// or share root (empty for a relative path).
inline std::string RootOf(const std::string& path) {
#ifdef _WIN32
  return path.substr(0, RootLength(path));
#else
  (void)path;
  return "/";
#endif
}

inline std::string JoinPath(const std::string& folder, const std::string& name) {
  return !folder.empty() && IsSeparator(folder.back()) ? folder + name : folder + kSeparator + name;
}

// Drops separators at the end, but keeps a root whole.
inline std::string TrimSeparators(std::string path) {
  const size_t root = RootLength(path);
  while (path.size() > root && path.size() > 1 && IsSeparator(path.back())) path.pop_back();
  return path;
}

// The folder that holds `path` and its last name: "." for a bare name, the root
// for an entry directly in it.
inline std::pair<std::string, std::string> SplitParent(const std::string& path) {
  size_t slash = path.size();
  while (slash > 0 && !IsSeparator(path[slash - 1])) --slash;
  if (slash == 0) return {".", path};
  const std::string base = path.substr(slash);
  const size_t root = RootLength(path);
  std::string parent = path.substr(0, slash);
  if (parent.size() > root) parent.pop_back();
  return {parent, base};
}

}  // namespace purgewell
