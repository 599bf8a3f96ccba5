// The shredding engine of one control: how files are overwritten, renamed and
// deleted. Runs on the operation's worker thread; its only links to the host are
// the event sink and the cancel flag.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/notification.h"
#include "engine/operation_state.h"
#include "platform/platform.h"
#include "purgewell/purgewell_export.h"
#include "purgewell/write_plan.h"

namespace purgewell {

// Where the next write of an overwrite goes: a descriptor and its file position.
struct WriteCursor {
  int fd = -1;
  uint64_t position = 0;
};

// The descriptions of the engine's own reports.
inline constexpr const char* kOtherMountText =
    "This entry is on another mounted file system than its folder (a mount point or a bind "
    "mount), so it was left alone.";
inline constexpr const char* kHardLinkText =
    "Other names (hard links) still point to this file's data, so it was kept as it is: not "
    "overwritten, renamed or deleted.";
inline constexpr const char* kOverwrittenKeptText =
    "It was overwritten, but it could not be deleted, so it was kept under its name";
inline constexpr const char* kGrewText =
    "Another program wrote to this file while it was being shredded: it was kept under its "
    "name, partly overwritten, since what was added may not have been overwritten.";
inline constexpr const char* kGainedNameText =
    "Another name (a hard link) was made for this file while it was being shredded: its data "
    "was overwritten, and it was kept under its names.";
inline constexpr const char* kWrittenAfterText =
    "Another program wrote to this file after it was overwritten, while its name was being "
    "removed: the file is gone, but what was written then may remain on the disk.";
inline constexpr const char* kNameAfterText =
    "Another name (a hard link) was made for this file after it was overwritten, while its name "
    "was being removed: its data was overwritten, but the file remains under that name.";
inline constexpr const char* kReplacedText =
    "This entry was replaced while it was being shredded; what is now under its name was left "
    "alone.";
inline constexpr const char* kNoScrambleText =
    "No scrambled name could be given to this file, so it was deleted under its own name";

class FileWorkers;
struct FolderInFlight;
struct WalkLevel;

// The scrambled names of one folder while several of its files are in flight.
// Files whose names have the same length and dots pass through the same 26
// names; each name's lock is taken before a file renames to it and held until
// the file has left it (its next rename, or the unlink), so such files follow
// one another through the names as through a pipeline and never meet on one.
class ScrambleLocks {
 public:
  std::mutex& For(const std::string& scrambled);

 private:
  std::mutex mutex_;
  std::map<std::string, std::mutex> names_;  // nodes stay put: references remain valid
};

class FreeSpaceFill;

// What one operation is asked to do, fixed while it runs. A value: each file
// worker of a walk takes a copy of the whole, so a setting added here reaches
// every worker without more code.
struct ShredSettings {
  uint32_t Passes = 0;
  WritePlan Plan = WritePlan::SmallRegions;
  // After the passes, one more pattern of zeros over each region, so the
  // shredding does not show (the last pattern is otherwise random data).
  bool FinalZeroPass = false;
  // Read-only files (and in a tree, read-only folders) are given their owner's
  // write permission as they are reached, and then shredded.
  bool MakeWritable = false;
  // How many files a walk under the fast plan shreds at once (1: one after the
  // other). The 64 KiB plan always takes one file at a time.
  uint32_t FilesInFlight = 1;
  // Set by the operation itself: whether a pattern walk enters sub-folders,
  // and whether error texts name their entry (walks and free space: the host
  // knows only the folder or the drive).
  bool IncludeSubfolders = false;
  bool NameEntries = false;

  bool operator==(const ShredSettings&) const = default;
};

class CShredEngine {
 public:
  explicit CShredEngine(std::shared_ptr<Platform> platform);
  // An engine for one of a walk's file workers: it takes the settings of `walk`
  // and shares its operation (cancel, error, notifications); its per-file
  // state is its own.
  explicit CShredEngine(CShredEngine& walk);
  CShredEngine(const CShredEngine&) = delete;
  CShredEngine& operator=(const CShredEngine&) = delete;

  // The operations, each run by the worker on its own copy of the arguments.
  void RunDeleteFile(const std::string& name);
  void RunDeleteDirectory(const std::string& folder);
  void RunDeleteFiles(const std::string& folder, const std::string& pattern, bool include);
  void ClearDriveFreeSpace(const std::string& drive);

  // Shreds the files of the open folder `fd` (whose path is `folder`) that match
  // `pattern` and, with IncludeSubfolders, walks every sub-folder on the same
  // mount after them; with `removeFolders` it also removes each sub-folder after
  // its walk, and removes symbolic links and special files (a pattern walk
  // leaves them). Every name is resolved inside its open folder.
  void WalkFolder(int fd, const std::string& folder, const std::string& pattern, bool removeFolders,
                  uint64_t mount);
  // Whether the operation was cancelled; the first time, reports ECANCELED for
  // `folder` unless a file stopped midway reported it already.
  bool WalkCancelled(const std::string& folder);
  // With MakeWritable: gives the folder `name` of `above`, found as `self`, its
  // owner's write permission, so its entries can be renamed and removed.
  void GiveFolderWrite(int above, const std::string& name, const EntryInfo& self);

  // Shreds the entry `info`, `name` in the open folder `folder` whose mount is
  // `folderMount`, known to the host as `path`: overwrites a regular file through
  // the file, renames it 26 times and deletes it; removes links, FIFOs, sockets
  // and device nodes without opening them; ignores folders. An entry on another
  // mount than its folder, or a regular file with other hard links, is left as it
  // is and reported. Before every rename and the unlink the entry under the
  // current name must still be the one found. Raises OnFileDeleted for
  // everything but folders, whatever happened.
  void ShredFoundFile(const EntryInfo& info, int folder, const std::string& name,
                      const std::string& path, uint64_t folderMount);
  // The same for a file in flight with others of its folder, whose scrambled
  // names it takes under `names`.
  void ShredFoundFile(const EntryInfo& info, int folder, const std::string& name,
                      const std::string& path, uint64_t folderMount, ScrambleLocks& names);

  // The operation this engine works for: its own, or its walk's.
  OperationState& State() { return state_; }
  const OperationState& State() const { return state_; }
  // Whether the operation was asked to stop.
  bool Cancelled() const { return state_.Cancelled(); }
  // The operation's error number so far; safe while file workers run.
  int32_t CurrentError() const;

  // Overwrites the data ranges of a sparse file, each as a file of its own.
  // Returns 0 or the error (not reported).
  int OverwriteRanges(int fd, const std::vector<std::pair<uint64_t, uint64_t>>& ranges);

  // Overwrites `length` bytes from the cursor's position `Passes` times, each pass
  // zeros, ones, random. Returns 0, or the errno value that stopped it (ECANCELED
  // after reporting the cancellation itself; other failures are not reported here).
  //
  // Invariant, whatever the plan: the patterns reach the region in the order
  // zeros, ones, random, pass after pass; every request is write-through and the
  // next one is issued only when it has completed, so each pattern is on stable
  // storage over the whole region before the next pattern is written to it; every
  // byte of the region gets every pattern of every pass.
  int OverwriteRegion(WriteCursor& cursor, uint64_t length);

  // Renames `name` of `folder` (the entry `self`, known as `path`) through the 26
  // scrambled names; returns the name it reached, or nothing when the entry was
  // replaced on the way (reported). `unscrambled` receives the error when the
  // folder gave the file no new name at all (reported by the caller once the
  // file is really gone).
  // `held` receives the lock of the name reached, when it is a scrambled one
  // taken under ScrambleLocks; the caller keeps it until the file has left it.
  std::optional<std::string> ScrambleName(int folder, const std::string& name,
                                          const EntryInfo& self, const std::string& path,
                                          int& unscrambled, std::unique_lock<std::mutex>& held);

  void ReportSystemError(int code);
  // Sets the error fields and raises OnError with a description of our own.
  void ReportError(int code, std::string text);
  // Reports a failure that concerns the entry `path`, with the system's text or
  // `text`; walks and free-space runs (NameEntries) put the path in front.
  void ReportEntryError(int code, const std::string& path, const std::string& text = {});
  // Raises OnFileDeleted for `path` with what became of it (Track), and ends
  // the track.
  void RaiseOutcome(const std::string& path);
  // A file worker's file threw `error`'s cause: reports it and the file's
  // outcome as far as it got, if they were not told yet.
  void EndAfterThrow(int error, const std::string& path) noexcept;
  // Reports an entry left alone for ForeignEntry's `foreign` reason.
  void ReportForeign(int foreign, const std::string& path);

  // What the running (or last) operation was asked to do. The host's thread
  // writes it before the worker starts; each file worker copies it whole.
  ShredSettings Settings;
  // Bytes the file system still held back when the last free-space fill ended.
  uint64_t HeldBack() const { return HeldBackBytes; }

 private:
  friend class FreeSpaceFill;  // one fill of a drive's free space

  // The file being shredded, as its progress names it.
  std::string CurrentFileName;
  // What became of the entry being shredded (each file worker keeps its own).
  struct FileTrack {
    bool active = false;
    bool written = false;  // a write request reached the file
    bool gone = false;     // the entry was removed
    int error = 0;         // the first error it met, and its description
    std::string reason;
    uint64_t bytes = 0;
  };
  FileTrack Track;
  uint64_t ProgressTotal = 0;
  uint64_t ProgressDone = 0;
  bool ReportProgress = false;
  uint64_t HeldBackBytes = 0;  // see HeldBack

  // A regular file open for overwriting, with what it is and its length.
  struct OpenedFile {
    Descriptor fd;
    EntryInfo self;
    uint64_t size = 0;
  };
  // Opens the regular file `name` of `folder` for overwriting and makes sure it
  // is still the entry `found`, on its folder's mount, with no other names;
  // reports and gives nothing when not.
  std::optional<OpenedFile> OpenFound(int folder, const std::string& name, const std::string& path,
                                      const EntryInfo& found);
  // What was opened as `fd` must be what was found: not an entry swapped in
  // since, nor one mounted over the name, nor one that gained a second name.
  // Reports and gives nothing when not.
  std::optional<EntryInfo> OpenedIsFound(int fd, const EntryInfo& found, const std::string& path);
  void OverwriteThroughFile(int folder, const std::string& name, const std::string& path,
                            const EntryInfo& found);
  enum class ClusterPath {
    Overwritten,  // every cluster overwritten on the volume: the file goes
    NoClusters,   // no data outside the file system's records: overwrite through the file
    Unreachable,  // the volume cannot be written: through the file, and say so
    Failed,       // reported; the file stays
  };
  // Overwrites the clusters of the sparse, compressed or encrypted file `name`
  // (the entry `self`) on its volume. `unreachable` receives why they could
  // not be reached there.
  ClusterPath OverwriteClusters(int folder, const std::string& name, const std::string& path,
                                const EntryInfo& self, int& unreachable);
  // Renames `name` 26 times and deletes it; renames it back when the delete
  // fails. Returns whether it is gone.
  bool DeleteScrambled(int folder, const std::string& name, const std::string& path,
                       const EntryInfo& self);
  // 0 when `name` of `folder` is still the entry `self`; else why not, reported.
  int StillSame(int folder, const std::string& name, const EntryInfo& self,
                const std::string& path);
  // The tree of DeleteDirectory. Returns, when its OnDirectoryDeleted is due,
  // 0 (the folder went) or why it stayed (reported); nothing when no folder
  // event is due (a link named, the root, a cancel). `slashed`: the name was
  // given with a trailing separator.
  std::optional<int> RemoveTree(const std::string& full, bool slashed);
  // Removes the walked folder `name` of `above` (found as `self`, known as
  // `path`) if it is still that folder: 0, or why not (reported).
  int RemoveWalked(int above, const std::string& name, const EntryInfo& self,
                   const std::string& path);
  // Raises OnDirectoryDeleted for `path` with its outcome (`error`: 0 removed).
  void RaiseFolderEnd(const std::string& path, int error);
  // A symbolic link named as a folder operation's operand, found as `base` in
  // the open folder `above`: removed itself and never followed, as rm does;
  // named with a trailing separator (which means its target) it is refused.
  void RemoveOperandLink(int above, const std::string& base, const std::string& full,
                         const EntryInfo& link, bool slashed);
  // `path` made absolute against the current folder (links are not resolved),
  // without trailing slashes.
  std::string FullPath(const std::string& path);
  void RaiseFreeSpace(const std::string& drive, uint64_t written, uint64_t totalFree);
  void Raise(Notification n);
  void RaiseProgress(uint64_t done, int32_t pass);
  // One write request of `pattern` at the cursor, `written` bytes into a region
  // of `length`: 64 KiB at most (SmallRegions) or many views of the buffer (Fast).
  Result<size_t> WritePattern(const WriteCursor& cursor, const uint8_t* pattern, uint64_t written,
                              uint64_t length);

  // The files of a walk that go to its workers: small ones (at most one region)
  // and entries that are no regular file. Larger files are shredded by the walk
  // itself, alone, so their progress stays one file's progress.
  bool GoesInFlight(const EntryInfo& info) const;
  // WalkFolder without waiting for the files of `fd` itself that it hands to
  // the workers (under `share`): the caller waits before it closes `fd`. Every
  // sub-folder is complete (and removed, with `removeFolders`) when it returns.
  void WalkContents(int fd, const std::string& folder, const std::string& pattern,
                    bool removeFolders, uint64_t mount, FolderInFlight& share);
  // The sub-folders of a level, by name, as found in its listing.
  using FoundFolders = std::vector<std::pair<std::string, EntryInfo>>;
  // Shreds the files of the level `fd` that the walk takes, and collects its
  // sub-folders (with IncludeSubfolders) into `folders`. False when the walk
  // ends here: a cancel, or a folder that cannot be listed (reported).
  bool ShredLevelFiles(int fd, const std::string& folder, const std::string& pattern,
                       bool removeFolders, uint64_t mount, FolderInFlight& share,
                       FoundFolders& folders);
  // Walks each of `folders` of the level `fd`, and (with `removeFolders`)
  // removes it once all it held is done.
  void WalkSubfolders(int fd, const std::string& folder, const std::string& pattern,
                      bool removeFolders, uint64_t mount, const FoundFolders& folders);
  // Opens the sub-folder `name` of `fd` into `opened` and checks that it is
  // the folder `found`, on the walk's mount; what it is then, or nothing
  // (reported).
  std::optional<EntryInfo> OpenSubfolder(int fd, const std::string& name, const EntryInfo& found,
                                         const std::string& path, uint64_t mount,
                                         Descriptor& opened);
  // File workers for a walk, or null when it shreds one file at a time.
  std::unique_ptr<FileWorkers> StartWorkers();
  // Overwrites the regions of `cursor`'s file from its position, `total` bytes,
  // unbuffered where the file system allows (see the body of OverwriteThroughFile).
  int OverwriteBody(WriteCursor& cursor, uint64_t total, uint64_t regionSize);

  std::shared_ptr<Platform> platform_;
  // The operation of a walk's engine, unused by a file worker's.
  OperationState own_state_;
  OperationState& state_;
  // The scrambled-name locks of the current file's folder, or null (alone).
  ScrambleLocks* names_ = nullptr;
  // Whether the current file's descriptor writes past the page cache.
  bool unbuffered_ = false;
  // The file workers of the running walk, or null (one file at a time).
  FileWorkers* workers_ = nullptr;
  // The levels of the running walk, outermost first, and how many walked
  // sub-folders they keep open, in all, while their last files are in flight.
  std::vector<WalkLevel*> levels_;
  size_t held_folders_ = 0;
  // Finishes the oldest walked sub-folder of the outermost level that keeps
  // one: waits for its files, closes it and (in a tree) removes it. Returns
  // false when the walk was cancelled.
  bool FinishOldestWalked();
  bool FinishWalked(WalkLevel& level);
};

}  // namespace purgewell
