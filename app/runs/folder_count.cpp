#include "folder_count.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <functional>
#include <string>
#include <vector>

#include "native_path.h"
#include "wildcard.h"

namespace corvane {
namespace {

// Opens `name` of `folder` without following a final link, as what it is
// expected to be; -1 when it is something else or cannot be opened.
int OpenEntry(int folder, const char* name, bool directory) {
  const int flags = O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | (directory ? O_DIRECTORY : 0);
  const int fd = ::openat(folder, name, flags);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || (directory ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode))) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void AddOwnerWrite(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) == 0 && !(st.st_mode & S_IWUSR))
    ::fchmod(fd, (st.st_mode & 07777) | S_IWUSR);
}

uint64_t MountOf(int fd) {
  struct statx sx {};
  if (::statx(fd, "", AT_EMPTY_PATH, STATX_MNT_ID, &sx) != 0) return 0;
  return (sx.stx_mask & STATX_MNT_ID) ? sx.stx_mnt_id
                                      : (uint64_t{sx.stx_dev_major} << 32 | sx.stx_dev_minor);
}

// Calls `tick` after every 256 entries looked at.
struct Ticker {
  const std::function<void()>& tick;
  int seen = 0;
  void Entry() {
    if (tick && ++seen % 256 == 0) tick();
  }
};

int64_t CountIn(int fd, const std::string& mask, bool recurse, uint64_t mount, Ticker& ticker) {
  const int listing = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return 0;
  DIR* dir = ::fdopendir(listing);
  if (dir == nullptr) {
    ::close(listing);
    return 0;
  }
  std::vector<std::pair<std::string, unsigned char>> entries;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") entries.emplace_back(name, entry->d_type);
  }
  ::closedir(dir);

  int64_t count = 0;
  for (const auto& [name, type] : entries) {
    ticker.Entry();
    struct stat st {};
    if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISREG(st.st_mode) && purgewell::MatchesPattern(name, mask)) {
      if (const int file = OpenEntry(fd, name.c_str(), false); file >= 0) {
        AddOwnerWrite(file);
        ::close(file);
      }
      ++count;
    } else if (S_ISDIR(st.st_mode) && recurse) {
      const int sub = OpenEntry(fd, name.c_str(), true);
      if (sub < 0) continue;
      if (MountOf(sub) == mount) {
        if (mask == "*.*") {
          AddOwnerWrite(fd);
          AddOwnerWrite(sub);
        }
        count += CountIn(sub, mask, recurse, mount, ticker);
      }
      ::close(sub);
    }
  }
  return count;
}

}  // namespace

int64_t CountFolderFiles(const QString& folder, const QString& mask, bool recurse,
                         const std::function<void()>& tick) {
  const int fd =
      ::open(PathBytes(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return 0;
  Ticker ticker{tick};
  const int64_t count = CountIn(fd, PathStdString(mask), recurse, MountOf(fd), ticker);
  ::close(fd);
  return count;
}

void ClearAttributes(const QString& path) {
  const QByteArray bytes = PathBytes(path);
  struct stat st {};
  if (::lstat(bytes.constData(), &st) != 0) return;
  if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return;
  const int fd = OpenEntry(AT_FDCWD, bytes.constData(), S_ISDIR(st.st_mode));
  if (fd < 0) return;
  AddOwnerWrite(fd);
  ::close(fd);
}

}  // namespace corvane
