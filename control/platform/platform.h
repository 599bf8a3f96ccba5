// The engine's only door to the file system. The POSIX backend talks to the kernel;
// tests wrap it (PlatformWrapper) to record calls or to make one call fail.
//
// Thread rules: a Platform serves one operation at a time, but that operation
// may call it from several threads at once (a walk's file workers): every call
// must be safe to make concurrently. Implementations keep no per-call state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/errors.h"

namespace purgewell {

enum class EntryType { Regular, Directory, Symlink, Other };

// What a directory entry is, as lstat describes it (links are not followed).
struct EntryInfo {
  EntryType type = EntryType::Other;
  uint64_t size = 0;
  // The file system (st_dev; a volume's serial number) and the entry within it
  // (st_ino; a file id).
  uint64_t device = 0;
  uint64_t inode = 0;
  // The mount the entry belongs to; an entry with another mount than its folder is
  // a mount point (bind mounts of the same file system, and of single files, included).
  uint64_t mount = 0;
  // Whether the entry is the root of a mount (where the system says so).
  bool mountRoot = false;
  // Names that point to the entry's data (hard links).
  uint64_t links = 1;
  // Its permission bits (0: none, read-only for everyone).
  uint32_t mode = 0;
  // Immutable or append-only (where the system has such flags): its data and
  // names cannot be changed, nor entries removed from it, even by root.
  bool locked = false;

  bool SameEntry(const EntryInfo& other) const {
    return device == other.device && inode == other.inode;
  }
};

// Where a file's data lives: the file system's magic number (statfs f_type), the
// inode flags (FS_IOC_GETFLAGS) when the file system reports them, whether any of
// its extents is shared with another file (FIEMAP), and whether its file system
// journals file data (ext4's data=journal).
struct StorageInfo {
  uint64_t fsMagic = 0;
  bool flagsKnown = false;
  uint32_t flags = 0;
  bool sharedExtents = false;
  bool dataJournal = false;
};

// One run of a file's clusters: `length` bytes from byte `offset` of its volume.
struct ClusterRun {
  uint64_t offset = 0;
  uint64_t length = 0;
  bool operator==(const ClusterRun&) const = default;
};

// Where a sparse, compressed or encrypted file's clusters lie on its volume,
// held still while they are overwritten there.
struct ClusterMap {
  // The file, open with no sharing: no other program writes it (and so moves
  // its clusters) while the map is in use.
  int file = -1;
  // Its clusters in order, holes left out; empty when all its data lives in
  // the file system's own records (a small file) or it has none.
  std::vector<ClusterRun> runs;
  // The file's own volume, open for raw writes, its clusters protected from
  // being moved meanwhile; -1 with `volumeError` saying why when the runs
  // cannot be written there safely (the volume is not open to this user, is
  // not the file's, or the map is not consistent).
  int volume = -1;
  int volumeError = 0;
};

// Free space of the file system holding a folder, as the caller may use it.
struct FreeSpaceInfo {
  uint32_t clusterSize = 0;  // the file system's block size
  uint64_t totalFree = 0;    // bytes the caller can write (root may use reserved blocks)
  // Bytes the caller's disk quota still allows there, or UINT64_MAX without a quota.
  uint64_t quotaRoom = UINT64_MAX;
};

// A regular file opened for overwriting, with its length at the time it was opened.
struct OpenFile {
  int fd = -1;
  uint64_t size = 0;
};

// One piece of a gathered write: `length` bytes at `data`.
struct WriteSlice {
  const void* data = nullptr;
  size_t length = 0;
};

// Names are resolved inside a folder: `folder` is a descriptor from OpenFolder,
// or kCurrentFolder, where a name may also be a whole path. A walk that holds
// its folders open this way stays inside them even when a path in the tree is
// swapped for a symbolic link while it runs.
inline constexpr int kCurrentFolder = -100;  // AT_FDCWD

// The most slices one gathered write takes (well under every system's IOV_MAX).
inline constexpr size_t kMaxWriteSlices = 512;

class Platform {
 public:
  virtual ~Platform();

  // Describes the entry `name` names in `folder` without following a final
  // symbolic link. Fails with ENOENT when there is none (an empty name included).
  [[nodiscard]] virtual Result<EntryInfo> Lookup(int folder, const std::string& name) = 0;

  // Describes the open entry `fd`.
  [[nodiscard]] virtual Result<EntryInfo> Describe(int fd) = 0;

  // Opens the existing regular file `name` of `folder` for writing, write-through
  // (each write reaches the device before it completes). Never follows a final
  // symbolic link, never blocks on a FIFO, and fails with EINVAL when the entry
  // opened is not a regular file. The caller closes the descriptor with Close.
  [[nodiscard]] virtual Result<OpenFile> OpenForOverwrite(int folder, const std::string& name) = 0;

  // Writes at most `length` bytes of `data` at `offset` and returns how many were
  // written (at least 1). Interrupted calls are retried here.
  [[nodiscard]] virtual Result<size_t> WriteAt(int fd, const void* data, size_t length,
                                               uint64_t offset) = 0;

  // Writes the `count` slices one after the other as one request at `offset`
  // (pwritev; `count` at most kMaxWriteSlices) and returns how many bytes were
  // written (at least 1). On a write-through descriptor the bytes returned are
  // on stable storage when it returns. Interrupted calls are retried here.
  [[nodiscard]] virtual Result<size_t> WriteGatherAt(int fd, const WriteSlice* slices, size_t count,
                                                     uint64_t offset) = 0;
  // Closes `fd` (a file or a folder); returns 0 or the errno value of a failure.
  [[nodiscard]] virtual int Close(int fd) = 0;

  // Makes the writes of the open file `fd` (from OpenForOverwrite) bypass the
  // page cache (O_DIRECT), still write-through, or go through it again. Such
  // writes need offsets, lengths and buffers aligned to the device's block
  // size; a write that is not fails with EINVAL. Returns 0, or an errno value
  // when the file system refuses (the descriptor is then unchanged).
  [[nodiscard]] virtual int SetUnbuffered(int fd, bool on) = 0;

  // Renames `from` to `to`, both in `folder`, but never replaces an existing `to`
  // (EEXIST then). Returns 0 or an errno value.
  [[nodiscard]] virtual int RenameNoReplace(int folder, const std::string& from,
                                            const std::string& to) = 0;

  // Removes the entry `name` of `folder` (not a folder). Returns 0 or an errno value.
  [[nodiscard]] virtual int Unlink(int folder, const std::string& name) = 0;

  // Opens the folder `name` of `folder` for walking; a symbolic link is not
  // followed (ELOOP or ENOTDIR). The caller closes it with Close.
  [[nodiscard]] virtual Result<int> OpenFolder(int folder, const std::string& name) = 0;

  // Opens the folder `path` as the user wrote it (links on the way followed, once)
  // as an anchor for names: its descriptor serves Lookup, OpenForOverwrite,
  // RenameNoReplace, Unlink, OpenFolder and RemoveFolder, so later steps stay in
  // this folder whatever happens to the path. It cannot be listed. The caller
  // closes it with Close.
  [[nodiscard]] virtual Result<int> OpenAnchor(const std::string& path) = 0;

  // Names in the open folder `fd` in the order the file system lists them,
  // without "." and "..". Each call lists the folder afresh.
  [[nodiscard]] virtual Result<std::vector<std::string>> ReadFolder(int fd) = 0;

  // Removes the empty folder `name` of `folder`. Returns 0 or an errno value.
  [[nodiscard]] virtual int RemoveFolder(int folder, const std::string& name) = 0;

  // Opens the entry `name` of `folder` itself, whatever it is, a symbolic link
  // included (never followed), only to describe it (Describe) and change its
  // mode (AddOwnerWrite); it cannot be read or written through. The caller
  // closes it with Close.
  [[nodiscard]] virtual Result<int> OpenEntry(int folder, const std::string& name) = 0;
  // Adds the owner's write permission to the entry open as `fd` (from OpenEntry).
  // Returns 0 or an errno value.
  [[nodiscard]] virtual int AddOwnerWrite(int fd) = 0;
  // Opens the entry `name` of `folder` as OpenEntry does, to Describe it after
  // its names are gone: whether it was written to or given a name meanwhile.
  // Fails with ENOTSUP where an open entry keeps its name until it is closed.
  [[nodiscard]] virtual Result<int> WatchEntry(int folder, const std::string& name) = 0;
  // 0 when this process may add, rename and remove entries of the folder open
  // as `fd`, as far as its permissions and file system tell; else an errno
  // value (EACCES, EPERM, EROFS). Only asked, never relied on.
  [[nodiscard]] virtual int MayChangeEntries(int fd) = 0;

  // The process's current folder.
  [[nodiscard]] virtual Result<std::string> CurrentDirectory() = 0;
  // The absolute path, links resolved, of the folder open as `fd` (an anchor).
  [[nodiscard]] virtual Result<std::string> FolderPath(int fd) = 0;

  // Where the data of the open file `fd` lives.
  [[nodiscard]] virtual Result<StorageInfo> Storage(int fd) = 0;

  // Maps the clusters of the regular file `name` of `folder` on its volume for
  // overwriting there, as a file system that stores a file sparse, compressed
  // or encrypted needs (writing through the file does not reach them). Fails
  // with the system's error when the file cannot be opened alone or its map
  // cannot be read, and with kNotSupported where files have no such map: Linux
  // never writes a block device at extent addresses. The caller closes the
  // map's descriptors with Close.
  [[nodiscard]] virtual Result<ClusterMap> MapClusters(int folder, const std::string& name) = 0;

  // The folder a free-space wipe fills for the drive text a host gave: the text
  // itself on Linux (a folder on the file system), the root formed from its
  // first three characters on Windows ("C:\\"; kBadDrive when the second is
  // not a colon).
  [[nodiscard]] virtual Result<std::string> DriveRoot(const std::string& drive) = 0;

  // Free space of the file system of folder `path`; ENOTDIR when it is no folder.
  [[nodiscard]] virtual Result<FreeSpaceInfo> FreeSpace(const std::string& path) = 0;

  // Creates a nameless file in the folder `folder` for writing only,
  // write-through, and unbuffered when `unbuffered` and the file system allows
  // it: the file lives until it is closed or the process ends. Fails with EEXIST
  // when `folder` holds an entry named `name` (a leftover of an earlier run).
  // Where the file system offers anonymous files (O_TMPFILE) the file never has
  // a name; elsewhere it is created as `name` and that name removed at once.
  // The caller closes the descriptor with Close.
  [[nodiscard]] virtual Result<int> CreateFillFile(const std::string& folder,
                                                   const std::string& name, bool unbuffered) = 0;

  // The current length of the open file `fd`.
  [[nodiscard]] virtual Result<uint64_t> FileSize(int fd) = 0;
  // The bytes the file system has allocated to the open file `fd` (st_blocks),
  // which can lie beyond its end (XFS preallocates there).
  [[nodiscard]] virtual Result<uint64_t> AllocatedBytes(int fd) = 0;

  // The parts of the open file `fd` (of `size` bytes) that hold data, in order,
  // as [start, end) pairs; holes of a sparse file are left out. The whole file
  // where the file system cannot say.
  [[nodiscard]] virtual std::vector<std::pair<uint64_t, uint64_t>> DataRanges(int fd,
                                                                              uint64_t size) = 0;

  // The file system's own reserves (ext4's reserved clusters, XFS's reserved
  // block pool) keep other programs' writes from failing; a wipe never changes
  // them. Earlier versions handed them out for the end of a wipe and left a
  // record until they were back: a reserve such a record names (a run that was
  // killed) is put back once, and the record removed.
  virtual void RestoreLeftReserves() = 0;

  // Free blocks, in bytes, that the file system of folder `path` still counts as
  // free now (after a fill: what it kept from the fill, its reserves and, for an
  // ordinary user, the blocks kept for root).
  virtual uint64_t HeldBackBytes(const std::string& path) = 0;

  // Milliseconds of a monotonic clock.
  virtual uint64_t TickMs() = 0;

  // Runs `body` on a thread of its own. Throws std::system_error when the
  // system gives no thread.
  virtual std::thread StartThread(std::function<void()> body) {
    return std::thread(std::move(body));
  }
};

// The real platform. Records of reserves an earlier version released are
// looked for in `recordFolder` (empty: /run/purgewell).
std::shared_ptr<Platform> MakePosixPlatform(const std::string& recordFolder = {});
// The platform of the system the library was built for (POSIX, or Win32 on Windows).
std::shared_ptr<Platform> MakeSystemPlatform();

// Owns one descriptor of a Platform and closes it through that platform.
class Descriptor {
 public:
  Descriptor() = default;
  Descriptor(Platform& platform, int fd) : platform_(&platform), fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : platform_(other.platform_), fd_(other.Release()) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      (void)Close();
      platform_ = other.platform_;
      fd_ = other.Release();
    }
    return *this;
  }
  ~Descriptor() { (void)Close(); }

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  // Closes now; returns 0 or the errno value of the failed close.
  [[nodiscard]] int Close() {
    if (fd_ < 0 || platform_ == nullptr) return 0;
    return platform_->Close(Release());
  }
  int Release() { return std::exchange(fd_, -1); }

 private:
  Platform* platform_ = nullptr;
  int fd_ = -1;
};

// Forwards every call to another platform; override the calls to observe or change.
class PlatformWrapper : public Platform {
 public:
  explicit PlatformWrapper(std::shared_ptr<Platform> target) : target_(std::move(target)) {}

  Result<EntryInfo> Lookup(int folder, const std::string& name) override {
    return target_->Lookup(folder, name);
  }
  Result<EntryInfo> Describe(int fd) override { return target_->Describe(fd); }
  Result<OpenFile> OpenForOverwrite(int folder, const std::string& name) override {
    return target_->OpenForOverwrite(folder, name);
  }
  Result<size_t> WriteAt(int fd, const void* data, size_t length, uint64_t offset) override {
    return target_->WriteAt(fd, data, length, offset);
  }
  Result<size_t> WriteGatherAt(int fd, const WriteSlice* slices, size_t count,
                               uint64_t offset) override {
    return target_->WriteGatherAt(fd, slices, count, offset);
  }
  int Close(int fd) override { return target_->Close(fd); }
  int SetUnbuffered(int fd, bool on) override { return target_->SetUnbuffered(fd, on); }
  int RenameNoReplace(int folder, const std::string& from, const std::string& to) override {
    return target_->RenameNoReplace(folder, from, to);
  }
  int Unlink(int folder, const std::string& name) override { return target_->Unlink(folder, name); }
  Result<int> OpenFolder(int folder, const std::string& name) override {
    return target_->OpenFolder(folder, name);
  }
  Result<int> OpenAnchor(const std::string& path) override { return target_->OpenAnchor(path); }
  Result<std::vector<std::string>> ReadFolder(int fd) override { return target_->ReadFolder(fd); }
  int RemoveFolder(int folder, const std::string& name) override {
    return target_->RemoveFolder(folder, name);
  }
  Result<int> OpenEntry(int folder, const std::string& name) override {
    return target_->OpenEntry(folder, name);
  }
  int AddOwnerWrite(int fd) override { return target_->AddOwnerWrite(fd); }
  Result<int> WatchEntry(int folder, const std::string& name) override {
    return target_->WatchEntry(folder, name);
  }
  int MayChangeEntries(int fd) override { return target_->MayChangeEntries(fd); }
  Result<std::string> CurrentDirectory() override { return target_->CurrentDirectory(); }
  Result<std::string> FolderPath(int fd) override { return target_->FolderPath(fd); }
  Result<StorageInfo> Storage(int fd) override { return target_->Storage(fd); }
  Result<ClusterMap> MapClusters(int folder, const std::string& name) override {
    return target_->MapClusters(folder, name);
  }
  Result<std::string> DriveRoot(const std::string& drive) override {
    return target_->DriveRoot(drive);
  }
  Result<FreeSpaceInfo> FreeSpace(const std::string& path) override {
    return target_->FreeSpace(path);
  }
  Result<int> CreateFillFile(const std::string& folder, const std::string& name,
                             bool unbuffered) override {
    return target_->CreateFillFile(folder, name, unbuffered);
  }
  Result<uint64_t> FileSize(int fd) override { return target_->FileSize(fd); }
  Result<uint64_t> AllocatedBytes(int fd) override { return target_->AllocatedBytes(fd); }
  std::vector<std::pair<uint64_t, uint64_t>> DataRanges(int fd, uint64_t size) override {
    return target_->DataRanges(fd, size);
  }
  void RestoreLeftReserves() override { target_->RestoreLeftReserves(); }
  uint64_t HeldBackBytes(const std::string& path) override { return target_->HeldBackBytes(path); }
  uint64_t TickMs() override { return target_->TickMs(); }
  std::thread StartThread(std::function<void()> body) override {
    return target_->StartThread(std::move(body));
  }

 protected:
  Platform& target() { return *target_; }

 private:
  std::shared_ptr<Platform> target_;
};

}  // namespace purgewell
