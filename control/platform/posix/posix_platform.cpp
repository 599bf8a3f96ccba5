// The POSIX backend of Platform. EINTR and errno are handled here, once.
#include <dirent.h>
#include <fcntl.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <linux/fsmap.h>
#include <linux/quota.h>
#include <stdio.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace purgewell {

static_assert(kCurrentFolder == AT_FDCWD);

Platform::~Platform() = default;

namespace {

// Calls `call` again while it fails with EINTR; `call` returns a negative value
// on failure, with errno set.
template <typename Call>
auto Retry(Call call) {
  for (;;) {
    const auto result = call();
    if (!(result < 0 && errno == EINTR)) return result;
  }
}

EntryType TypeOf(mode_t mode) {
  if (S_ISREG(mode)) return EntryType::Regular;
  if (S_ISDIR(mode)) return EntryType::Directory;
  if (S_ISLNK(mode)) return EntryType::Symlink;
  return EntryType::Other;
}

bool WriteSmallFile(const std::string& path, const std::string& text) {
  const int fd = Retry([&] { return ::open(path.c_str(), O_WRONLY | O_CLOEXEC); });
  if (fd < 0) return false;
  const ssize_t n = Retry([&] { return ::write(fd, text.data(), text.size()); });
  const bool ok = n == static_cast<ssize_t>(text.size());
  ::close(fd);
  return ok;
}

// Bytes the caller's block quota still allows on the file system of `fd`, or
// UINT64_MAX where no quota limits the caller.
uint64_t QuotaRoom(int fd) {
#ifdef SYS_quotactl_fd
  if_dqblk quota{};
  if (::syscall(SYS_quotactl_fd, fd, QCMD(Q_GETQUOTA, USRQUOTA), ::geteuid(), &quota) != 0) {
    return UINT64_MAX;  // no quota on this file system, or none we may read
  }
  if (!(quota.dqb_valid & QIF_BLIMITS) || quota.dqb_bhardlimit == 0) return UINT64_MAX;
  const uint64_t limit = quota.dqb_bhardlimit * QIF_DQBLKSIZE;
  return limit > quota.dqb_curspace ? limit - quota.dqb_curspace : 0;
#else
  (void)fd;
  return UINT64_MAX;
#endif
}

int OpenFolderFd(int folder, const std::string& name, int extra_flags) {
  return Retry([&] {
    return ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | extra_flags);
  });
}

Result<EntryInfo> StatxInfo(int folder, const char* name, int flags) {
  struct statx sx {};
  if (Retry([&] {
        return ::statx(
            folder, name, flags | AT_NO_AUTOMOUNT,
            STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_INO | STATX_NLINK | STATX_MNT_ID, &sx);
      }) != 0) {
    return Result<EntryInfo>::Fail(errno);
  }
  EntryInfo info;
  info.type = TypeOf(sx.stx_mode);
  info.size = sx.stx_size;
  info.device = makedev(sx.stx_dev_major, sx.stx_dev_minor);
  info.inode = sx.stx_ino;
  info.links = sx.stx_nlink;
  info.mode = sx.stx_mode & 07777;
  info.mount = (sx.stx_mask & STATX_MNT_ID) ? sx.stx_mnt_id : info.device;
  info.mountRoot = (sx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0 &&
                   (sx.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
  info.locked = (sx.stx_attributes & sx.stx_attributes_mask &
                 (STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND)) != 0;
  return {info, 0};
}

// Whether any extent of the open file `fd` is shared with another file; fails
// where the file system does not map its extents.
Result<bool> HasSharedExtents(int fd) {
  constexpr unsigned kBatch = 64;
  alignas(fiemap) char buffer[sizeof(fiemap) + kBatch * sizeof(fiemap_extent)];
  uint64_t start = 0;
  for (;;) {
    std::memset(buffer, 0, sizeof buffer);
    auto* map = reinterpret_cast<fiemap*>(buffer);
    map->fm_start = start;
    map->fm_length = FIEMAP_MAX_OFFSET - start;
    map->fm_flags = 0;  // extents not yet written are nobody else's
    map->fm_extent_count = kBatch;
    if (Retry([&] { return ::ioctl(fd, FS_IOC_FIEMAP, map); }) != 0) {
      return Result<bool>::Fail(errno);
    }
    if (map->fm_mapped_extents == 0) return {false, 0};
    for (unsigned i = 0; i < map->fm_mapped_extents; ++i) {
      const fiemap_extent& e = map->fm_extents[i];
      if (e.fe_flags & FIEMAP_EXTENT_SHARED) return {true, 0};
      if (e.fe_flags & FIEMAP_EXTENT_LAST) return {false, 0};
      start = e.fe_logical + e.fe_length;
    }
  }
}

// Whether the mount of the open file `fd` journals file data (data=journal).
// Mount ids are not reused while a mount lives, so each answer is kept.
bool JournalsData(int fd) {
  struct statx sx {};
  if (::statx(fd, "", AT_EMPTY_PATH, STATX_MNT_ID, &sx) != 0 || !(sx.stx_mask & STATX_MNT_ID)) {
    return false;
  }
  static std::mutex mutex;
  static std::map<uint64_t, bool> known;
  std::lock_guard lock(mutex);
  if (const auto it = known.find(sx.stx_mnt_id); it != known.end()) return it->second;
  bool journals = false;
  std::ifstream mounts("/proc/self/mountinfo");
  const std::string id = std::to_string(sx.stx_mnt_id) + " ";
  for (std::string line; std::getline(mounts, line);) {
    if (line.starts_with(id)) {
      journals = line.find("data=journal") != std::string::npos;
      break;
    }
  }
  if (known.size() > 256) known.clear();  // mounts come and go; keep it small
  known[sx.stx_mnt_id] = journals;
  return journals;
}

constexpr long kExt4Magic = 0xEF53;
constexpr long kXfsMagic = 0x58465342;
constexpr long kBtrfsMagic = 0x9123683E;

// XFS's reserved block pool and group geometry (xfs_fs.h), declared here so the
// control needs no XFS headers to build.
struct XfsResblks {
  uint64_t resblks;
  uint64_t resblksAvail;
};
constexpr unsigned long kXfsSetResblks = _IOWR('X', 114, XfsResblks);

struct XfsAgGeometry {
  uint32_t number, length, freeBlocks, icount, ifree, sick, checked, flags;
  uint64_t reserved[12];
};
constexpr unsigned long kXfsAgGeometry = _IOWR('X', 61, XfsAgGeometry);

// The bytes of the free extents of the file system holding `fd`, as its map of
// physical space says (root only); nothing where it cannot be read.
std::optional<uint64_t> FreeExtentBytes(int fd) {
  constexpr unsigned kBatch = 128;
  std::vector<char> buffer(sizeof(fsmap_head) + kBatch * sizeof(fsmap));
  auto* head = reinterpret_cast<fsmap_head*>(buffer.data());
  head->fmh_count = kBatch;
  head->fmh_keys[1].fmr_device = UINT32_MAX;
  head->fmh_keys[1].fmr_physical = UINT64_MAX;
  head->fmh_keys[1].fmr_owner = UINT64_MAX;
  head->fmh_keys[1].fmr_offset = UINT64_MAX;
  head->fmh_keys[1].fmr_flags = UINT32_MAX;
  uint64_t free_bytes = 0;
  for (;;) {
    if (::ioctl(fd, FS_IOC_GETFSMAP, head) != 0) return std::nullopt;
    if (head->fmh_entries == 0) return free_bytes;
    for (unsigned i = 0; i < head->fmh_entries; ++i) {
      const fsmap& record = head->fmh_recs[i];
      if ((record.fmr_flags & FMR_OF_SPECIAL_OWNER) && record.fmr_owner == FMR_OWN_FREE) {
        free_bytes += record.fmr_length;
      }
      if (record.fmr_flags & FMR_OF_LAST) return free_bytes;
    }
    fsmap_advance(head);
  }
}

// Puts back a reserve an earlier version's record names: "ext4" with the
// reserved_clusters setting's file, or "xfs" with a folder of the file system.
bool PutBackReserve(const std::string& kind, const std::string& knob, const std::string& value) {
  if (kind == "ext4") {
    // Only the setting ext4 itself keeps in sysfs, nothing else a record names.
    if (!knob.starts_with("/sys/fs/ext4/") || !knob.ends_with("/reserved_clusters")) return false;
    return WriteSmallFile(knob, value);
  }
  if (kind != "xfs") return false;
  const int fd = OpenFolderFd(AT_FDCWD, knob, 0);
  if (fd < 0) return false;
  XfsResblks blocks{std::strtoull(value.c_str(), nullptr, 10), 0};
  const bool ok = ::ioctl(fd, kXfsSetResblks, &blocks) == 0;
  ::close(fd);
  return ok;
}

class PosixPlatform final : public Platform {
 public:
  explicit PosixPlatform(std::string recordFolder)
      : record_folder_(recordFolder.empty() ? "/run/purgewell" : std::move(recordFolder)) {}

  Result<EntryInfo> Lookup(int folder, const std::string& name) override {
    return StatxInfo(folder, name.c_str(), AT_SYMLINK_NOFOLLOW);
  }

  Result<EntryInfo> Describe(int fd) override { return StatxInfo(fd, "", AT_EMPTY_PATH); }

  Result<OpenFile> OpenForOverwrite(int folder, const std::string& name) override {
    // O_NONBLOCK keeps a FIFO swapped in after the lookup from blocking the open;
    // it has no effect on writes to regular files.
    const int fd = Retry([&] {
      return ::openat(folder, name.c_str(),
                      O_WRONLY | O_DSYNC | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    });
    if (fd < 0) return Result<OpenFile>::Fail(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
      const int error = errno;  // the real reason, not a guess
      ::close(fd);
      return Result<OpenFile>::Fail(error);
    }
    if (!S_ISREG(st.st_mode)) {
      ::close(fd);
      return Result<OpenFile>::Fail(EINVAL);
    }
    return {OpenFile{fd, static_cast<uint64_t>(st.st_size)}, 0};
  }

  int SetUnbuffered(int fd, bool on) override {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0) return errno;
    const int wanted = on ? (flags | O_DIRECT) : (flags & ~O_DIRECT);
    if (wanted != flags && ::fcntl(fd, F_SETFL, wanted) != 0) return errno;
    return 0;
  }

  Result<size_t> WriteAt(int fd, const void* data, size_t length, uint64_t offset) override {
    const ssize_t n = Retry([&] { return ::pwrite(fd, data, length, static_cast<off_t>(offset)); });
    if (n < 0) return Result<size_t>::Fail(errno);
    // A regular file that accepts nothing without an error is out of room.
    if (n == 0 && length > 0) return Result<size_t>::Fail(ENOSPC);
    return {static_cast<size_t>(n), 0};
  }

  Result<size_t> WriteGatherAt(int fd, const WriteSlice* slices, size_t count,
                               uint64_t offset) override {
    if (count > kMaxWriteSlices) return Result<size_t>::Fail(EINVAL);
    iovec views[kMaxWriteSlices];
    size_t length = 0;
    for (size_t i = 0; i < count; ++i) {
      views[i].iov_base = const_cast<void*>(slices[i].data);
      views[i].iov_len = slices[i].length;
      length += slices[i].length;
    }
    const ssize_t n = Retry(
        [&] { return ::pwritev(fd, views, static_cast<int>(count), static_cast<off_t>(offset)); });
    if (n < 0) return Result<size_t>::Fail(errno);
    if (n == 0 && length > 0) return Result<size_t>::Fail(ENOSPC);
    return {static_cast<size_t>(n), 0};
  }

  int Close(int fd) override {
    // On Linux the descriptor is gone even when close reports EINTR.
    if (::close(fd) != 0 && errno != EINTR) return errno;
    return 0;
  }

  int RenameNoReplace(int folder, const std::string& from, const std::string& to) override {
    const char* f = from.c_str();
    const char* t = to.c_str();
    if (Retry([&] { return ::renameat2(folder, f, folder, t, RENAME_NOREPLACE); }) == 0) return 0;
    if (errno != EINVAL) return errno;
    // File systems without RENAME_NOREPLACE: a hard link is just as exclusive.
    if (Retry([&] { return ::linkat(folder, f, folder, t, 0); }) == 0) {
      if (Retry([&] { return ::unlinkat(folder, f, 0); }) != 0) {
        const int error = errno;
        (void)Retry([&] { return ::unlinkat(folder, t, 0); });
        return error;
      }
      return 0;
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) return errno;
    // Nor hard links (FAT): take the name with an exclusively created placeholder,
    // then rename over that placeholder, which is ours.
    return RenameOverPlaceholder(folder, f, t);
  }

  int Unlink(int folder, const std::string& name) override {
    return Retry([&] { return ::unlinkat(folder, name.c_str(), 0); }) == 0 ? 0 : errno;
  }

  Result<int> OpenFolder(int folder, const std::string& name) override {
    const int fd = OpenFolderFd(folder, name, O_NOFOLLOW);
    if (fd < 0) return Result<int>::Fail(errno);
    return {fd, 0};
  }

  Result<int> OpenAnchor(const std::string& path) override {
    const int fd = Retry([&] { return ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC); });
    if (fd < 0) return Result<int>::Fail(errno);
    return {fd, 0};
  }

  Result<std::vector<std::string>> ReadFolder(int folder) override {
    using R = Result<std::vector<std::string>>;
    // A fresh open of the same folder: its own position, so every call lists it
    // from the start, and the caller's descriptor stays as it is.
    const int fd = OpenFolderFd(folder, ".", 0);
    if (fd < 0) return R::Fail(errno);
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
      const int error = errno;
      ::close(fd);
      return R::Fail(error);
    }
    std::vector<std::string> names;
    for (;;) {
      errno = 0;
      const dirent* entry = ::readdir(dir);
      if (entry == nullptr) break;
      const std::string_view name(entry->d_name);
      if (name != "." && name != "..") names.emplace_back(name);
    }
    const int error = errno;
    ::closedir(dir);
    if (error != 0) return R::Fail(error);
    return {std::move(names), 0};
  }

  int RemoveFolder(int folder, const std::string& name) override {
    return Retry([&] { return ::unlinkat(folder, name.c_str(), AT_REMOVEDIR); }) == 0 ? 0 : errno;
  }

  Result<int> OpenEntry(int folder, const std::string& name) override {
    const int fd = ::openat(folder, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return Result<int>::Fail(errno);
    return {fd, 0};
  }

  int AddOwnerWrite(int fd) override {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return errno;
    if ((st.st_mode & S_IWUSR) != 0) return 0;
    // A descriptor that can only name the entry (O_PATH) takes no fchmod; its
    // /proc link leads to exactly that entry, not to whatever has its name now.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return ::chmod(self.c_str(), (st.st_mode & 07777) | S_IWUSR) == 0 ? 0 : errno;
  }

  Result<int> WatchEntry(int folder, const std::string& name) override {
    return OpenEntry(folder, name);
  }

  int MayChangeEntries(int fd) override {
    // The effective user's rights, as the calls that change entries check them;
    // an immutable folder answers EPERM, a read-only mount EROFS.
    return ::faccessat(fd, ".", W_OK | X_OK, AT_EACCESS) == 0 ? 0 : errno;
  }

  Result<std::string> CurrentDirectory() override {
    std::string buffer(4096, '\0');
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
      if (errno != ERANGE) return Result<std::string>::Fail(errno);
      buffer.resize(buffer.size() * 2);
    }
    buffer.resize(buffer.find('\0'));
    return {buffer, 0};
  }

  Result<std::string> FolderPath(int fd) override {
    std::string buffer(4096, '\0');
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), buffer.data(), buffer.size() - 1);
    if (n <= 0) return Result<std::string>::Fail(n < 0 ? errno : EIO);
    buffer.resize(static_cast<size_t>(n));
    // A folder removed meanwhile reads as "PATH (deleted)": no path to act on.
    if (buffer.empty() || buffer.front() != '/' || buffer.ends_with(" (deleted)")) {
      return Result<std::string>::Fail(ENOENT);
    }
    return {buffer, 0};
  }

  Result<StorageInfo> Storage(int fd) override {
    struct statfs fs {};
    if (Retry([&] { return ::fstatfs(fd, &fs); }) != 0) return Result<StorageInfo>::Fail(errno);
    StorageInfo info;
    info.fsMagic = static_cast<uint64_t>(fs.f_type);
    int flags = 0;  // the kernel reads and writes an int, whatever the ioctl's type says
    if (Retry([&] { return ::ioctl(fd, FS_IOC_GETFLAGS, &flags); }) == 0) {
      info.flagsKnown = true;
      info.flags = static_cast<uint32_t>(flags);
    }
    // Only XFS and btrfs share extents between files (reflinks, snapshots).
    // Extents that cannot be mapped may be shared: the caller fails closed.
    if (fs.f_type == kXfsMagic || fs.f_type == kBtrfsMagic) {
      const Result<bool> shared = HasSharedExtents(fd);
      info.sharedExtents = !shared.ok() || shared.value;
    }
    if (fs.f_type == kExt4Magic) info.dataJournal = JournalsData(fd);
    return {info, 0};
  }

  // Extent addresses (FIEMAP) are device offsets only on some file systems, and
  // a block device under a mounted file system is no place to write: files
  // whose blocks a write does not reach are overwritten through the file and
  // reported instead.
  Result<ClusterMap> MapClusters(int, const std::string&) override {
    return Result<ClusterMap>::Fail(EOPNOTSUPP);
  }

  Result<std::string> DriveRoot(const std::string& drive) override { return {drive, 0}; }

  Result<FreeSpaceInfo> FreeSpace(const std::string& path) override {
    const int fd = OpenFolderFd(AT_FDCWD, path, 0);
    if (fd < 0) return Result<FreeSpaceInfo>::Fail(errno);
    struct statvfs vfs {};
    if (Retry([&] { return ::fstatvfs(fd, &vfs); }) != 0) {
      const int error = errno;
      ::close(fd);
      return Result<FreeSpaceInfo>::Fail(error);
    }
    FreeSpaceInfo info;
    const bool privileged = ::geteuid() == 0;
    info.clusterSize = static_cast<uint32_t>(vfs.f_bsize);
    info.totalFree = static_cast<uint64_t>(privileged ? vfs.f_bfree : vfs.f_bavail) * vfs.f_frsize;
    if (!privileged) info.quotaRoom = QuotaRoom(fd);
    ::close(fd);
    return {info, 0};
  }

  Result<int> CreateFillFile(const std::string& folder, const std::string& name,
                             bool unbuffered) override {
    const int dir = OpenFolderFd(AT_FDCWD, folder, 0);
    if (dir < 0) return Result<int>::Fail(errno);
    struct stat st {};
    // A leftover of an earlier run: the wipe does not go on beside it.
    if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
      ::close(dir);
      return Result<int>::Fail(EEXIST);
    }
    constexpr int kFlags = O_WRONLY | O_CLOEXEC | O_DSYNC;
    int fd = Retry([&] { return ::openat(dir, ".", O_TMPFILE | kFlags, 0600); });
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
      // No anonymous files here: a name for an instant, removed at once.
      fd = Retry([&] {
        return ::openat(dir, name.c_str(), O_CREAT | O_EXCL | O_NOFOLLOW | kFlags, 0600);
      });
      if (fd >= 0 && Retry([&] { return ::unlinkat(dir, name.c_str(), 0); }) != 0) {
        const int error = errno;
        ::close(fd);
        ::close(dir);
        return Result<int>::Fail(error);
      }
    }
    const int error = errno;
    ::close(dir);
    if (fd < 0) return Result<int>::Fail(error);
    // Where the file system refuses O_DIRECT the file stays write-through.
    if (unbuffered) (void)SetUnbuffered(fd, true);
    return {fd, 0};
  }

  void RestoreLeftReserves() override {
    if (::geteuid() != 0) return;
    DIR* dir = ::opendir(record_folder_.c_str());
    if (dir == nullptr) return;
    std::vector<std::string> records;
    while (const dirent* entry = ::readdir(dir)) {
      if (std::string_view(entry->d_name).starts_with("reserve-")) {
        records.push_back(record_folder_ + "/" + entry->d_name);
      }
    }
    ::closedir(dir);
    for (const std::string& record : records) {
      std::ifstream in(record);
      std::string kind, knob, previous;
      if (std::getline(in, kind) && std::getline(in, knob) && std::getline(in, previous)) {
        (void)PutBackReserve(kind, knob, previous);
      }
      // Tried once: a record is never acted on again.
      ::unlink(record.c_str());
    }
  }

  uint64_t HeldBackBytes(const std::string& path) override {
    const int fd = OpenFolderFd(AT_FDCWD, path, 0);
    if (fd < 0) return 0;
    struct statvfs vfs {};
    struct statfs fs {};
    uint64_t held = 0;
    if (::fstatvfs(fd, &vfs) == 0 && ::fstatfs(fd, &fs) == 0) {
      // What the file system still calls free and this fill could not take:
      // for an ordinary user that includes the blocks kept for root. (btrfs
      // counts room kept for its own metadata as free; its estimate of the room
      // left for data is f_bavail.)
      const bool metadata_counted = fs.f_type == kBtrfsMagic;
      held = static_cast<uint64_t>(metadata_counted ? vfs.f_bavail : vfs.f_bfree) * vfs.f_frsize;
      if (fs.f_type == kXfsMagic) {
        // XFS keeps its per-group reserves out of the free count; the groups'
        // own free blocks still show them.
        uint64_t group_free = 0;
        uint32_t groups = 0;
        for (;; ++groups) {
          XfsAgGeometry geometry{};
          geometry.number = groups;
          if (::ioctl(fd, kXfsAgGeometry, &geometry) != 0) break;
          group_free += geometry.freeBlocks;
        }
        const uint64_t bytes = group_free * vfs.f_bsize;
        const uint64_t counted = static_cast<uint64_t>(vfs.f_bfree) * vfs.f_frsize;
        if (bytes > counted) held += bytes - counted;
        // The groups' figures leave out the blocks each group keeps for its
        // own trees' growth, free blocks all the same. Where the map of
        // physical space can be read (root), its free extents count them, and
        // each group's short free list (kept for its trees, at most a few
        // blocks per tree level) is counted at its largest.
        if (const std::optional<uint64_t> free_extents = FreeExtentBytes(fd)) {
          constexpr uint64_t kFreeListBlocks = 16;
          held = std::max(held, *free_extents + groups * kFreeListBlocks * vfs.f_bsize);
        }
      }
    }
    ::close(fd);
    return held;
  }

  Result<uint64_t> FileSize(int fd) override {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return Result<uint64_t>::Fail(errno);
    return {static_cast<uint64_t>(st.st_size), 0};
  }

  Result<uint64_t> AllocatedBytes(int fd) override {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return Result<uint64_t>::Fail(errno);
    return {static_cast<uint64_t>(st.st_blocks) * 512, 0};
  }

  std::vector<std::pair<uint64_t, uint64_t>> DataRanges(int fd, uint64_t size) override {
    const std::vector<std::pair<uint64_t, uint64_t>> whole = {{0, size}};
    std::vector<std::pair<uint64_t, uint64_t>> ranges;
    uint64_t at = 0;
    while (at < size) {
      const off_t data = ::lseek(fd, static_cast<off_t>(at), SEEK_DATA);
      if (data < 0) {
        if (errno == ENXIO) break;  // nothing but a hole from here on
        return whole;               // not told: all of it
      }
      const off_t hole = ::lseek(fd, data, SEEK_HOLE);
      if (hole < 0 || hole <= data) return whole;
      const uint64_t end = std::min<uint64_t>(static_cast<uint64_t>(hole), size);
      if (static_cast<uint64_t>(data) >= end) break;
      ranges.emplace_back(static_cast<uint64_t>(data), end);
      at = end;
    }
    return ranges;
  }

 private:
  static int RenameOverPlaceholder(int folder, const char* from, const char* to) {
    const int placeholder = Retry([&] {
      return ::openat(folder, to, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    });
    if (placeholder < 0) return errno;
    ::close(placeholder);
    if (Retry([&] { return ::renameat(folder, from, folder, to); }) != 0) {
      const int error = errno;
      (void)Retry([&] { return ::unlinkat(folder, to, 0); });
      return error;
    }
    return 0;
  }

  const std::string record_folder_;

  uint64_t TickMs() override {
    using namespace std::chrono;
    return static_cast<uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  }
};

}  // namespace

std::shared_ptr<Platform> MakePosixPlatform(const std::string& recordFolder) {
  return std::make_shared<PosixPlatform>(recordFolder);
}

std::shared_ptr<Platform> MakeSystemPlatform() {
  return MakePosixPlatform();
}

}  // namespace purgewell
