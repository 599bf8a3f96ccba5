// Folder and pattern shredding: the walk over a folder tree.
//
// A level's names are read before any of them is shredded: renaming and deleting
// entries while a listing is open could make it return a name twice or skip one.
// Symbolic links are never followed and other mounts are never entered, so a walk
// stays inside the tree it was given. A cancel is final: from then on no entry is
// overwritten, renamed or removed, and the walk ends with its folders in place.
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "engine/file_workers.h"
#include "engine/owner_write.h"
#include "engine/shred_engine.h"
#include "platform/error_codes.h"
#include "platform/paths.h"
#include "purgewell/wildcard.h"

namespace purgewell {
std::string CShredEngine::FullPath(const std::string& path) {
  if (path.empty()) return path;
  std::string full = path;
  if (!IsAbsolutePath(full)) {
    const Result<std::string> cwd = platform_->CurrentDirectory();
    if (cwd.ok()) full = JoinPath(cwd.value, full);
  }
  return TrimSeparators(std::move(full));
}

namespace {

// Lends a walk its file workers for as long as it runs.
class WorkersLent {
 public:
  WorkersLent(FileWorkers*& slot, std::unique_ptr<FileWorkers> workers)
      : slot_(slot), workers_(std::move(workers)) {
    slot_ = workers_.get();
  }
  ~WorkersLent() {
    workers_.reset();  // every file handed over is done first
    slot_ = nullptr;
  }
  WorkersLent(const WorkersLent&) = delete;
  WorkersLent& operator=(const WorkersLent&) = delete;

 private:
  FileWorkers*& slot_;
  std::unique_ptr<FileWorkers> workers_;
};

// Keeps a folder (and its descriptor, which the caller owns) until its files in
// flight are done, whichever way the walk of the folder ends.
class FolderFiles {
 public:
  explicit FolderFiles(FileWorkers* workers) : workers_(workers) {}
  ~FolderFiles() {
    if (workers_ != nullptr) workers_->Wait(share);
  }
  FolderFiles(const FolderFiles&) = delete;
  FolderFiles& operator=(const FolderFiles&) = delete;

  FolderInFlight share;

 private:
  FileWorkers* workers_;
};

}  // namespace

// A sub-folder walked completely, kept open until its last files are done.
struct WalkedFolder {
  std::string name;
  EntryInfo info;
  std::string path;
  Descriptor fd;                       // closed after...
  std::unique_ptr<FolderFiles> files;  // ...its files are done (members end in reverse)
};

// One open folder of a walk and its walked sub-folders, oldest first.
struct WalkLevel {
  int fd;
  bool removeFolders;
  std::deque<WalkedFolder> walked;
};

namespace {

// Keeps `level` on the walk's stack while it is walked.
class LevelOnStack {
 public:
  LevelOnStack(std::vector<WalkLevel*>& levels, size_t& held, WalkLevel& level)
      : levels_(levels), held_(held), level_(level) {
    levels_.push_back(&level_);
  }
  ~LevelOnStack() {
    held_ -= level_.walked.size();  // those left by a cancel are closed with the level
    levels_.pop_back();
  }
  LevelOnStack(const LevelOnStack&) = delete;
  LevelOnStack& operator=(const LevelOnStack&) = delete;

 private:
  std::vector<WalkLevel*>& levels_;
  size_t& held_;
  WalkLevel& level_;
};

constexpr const char* kOtherMountFolderText =
    "This folder is on another mounted file system than the tree (a mount point or a bind "
    "mount), so it was neither entered nor removed.";

}  // namespace

void CShredEngine::RunDeleteDirectory(const std::string& folder) {
  Settings.IncludeSubfolders = true;
  state_.ClearError();
  Settings.NameEntries = true;
  const std::string full = FullPath(folder);
  std::optional<int> ended;
  {
    WorkersLent lent(workers_, StartWorkers());
    ended = RemoveTree(full, !folder.empty() && IsSeparator(folder.back()));
  }
  if (ended) RaiseFolderEnd(full, *ended);
}

void CShredEngine::RaiseFolderEnd(const std::string& path, int error) {
  Raise({Notification::Kind::DirectoryDeleted, error == 0 ? 1 : 0, error, 0, 0, path});
}

std::unique_ptr<FileWorkers> CShredEngine::StartWorkers() {
  // The 64 KiB plan keeps to one file at a time, as every host of the
  // dispatch interface expects.
  if (Settings.Plan != WritePlan::Fast || Settings.FilesInFlight <= 1) return nullptr;
  auto workers = std::make_unique<FileWorkers>(*this, Settings.FilesInFlight);
  if (workers->size() == 0) return nullptr;
  return workers;
}

std::optional<int> CShredEngine::RemoveTree(const std::string& full, bool slashed) {
  // The tree is found inside its parent, opened once; the last removal is made
  // there too, so a parent swapped for a link meanwhile leads nowhere else.
  const auto [parent, base] = SplitParent(full);
  if (IsRootPath(full)) {
    // The root of the whole system is never a tree to destroy.
    ReportSystemError(err::kNotPermitted);
    return std::nullopt;
  }
  const auto failed = [&](int error, const std::string& text = {}) {
    ReportEntryError(error, full, text);
    return error;
  };
  const Result<int> anchor = platform_->OpenAnchor(parent);
  if (!anchor.ok()) return failed(anchor.error);
  Descriptor above(*platform_, anchor.value);
  const Result<EntryInfo> found = platform_->Lookup(above.get(), base);
  if (!found.ok()) return failed(found.error);
  if (found.value.type == EntryType::Symlink) {
    RemoveOperandLink(above.get(), base, full, found.value, slashed);
    return std::nullopt;  // no folder went
  }
  const Result<int> opened = platform_->OpenFolder(above.get(), base);
  if (!opened.ok()) return failed(opened.error);
  Descriptor tree(*platform_, opened.value);
  const Result<EntryInfo> self = platform_->Describe(tree.get());
  if (!self.ok()) return failed(self.error);
  const Result<EntryInfo> root = platform_->Lookup(kCurrentFolder, RootOf(full));
  if (!root.ok() || self.value.SameEntry(root.value)) {
    ReportSystemError(err::kNotPermitted);
    return std::nullopt;
  }
  if (!self.value.SameEntry(found.value)) return failed(err::kReplaced, kReplacedText);
  GiveFolderWrite(above.get(), base, self.value);
  WalkFolder(tree.get(), full, {}, true, self.value.mount);
  (void)tree.Close();
  if (WalkCancelled(full)) return std::nullopt;  // the tree stays, and is not said to be gone
  return RemoveWalked(above.get(), base, self.value, full);
}

int CShredEngine::RemoveWalked(int above, const std::string& name, const EntryInfo& self,
                               const std::string& path) {
  int error = StillSame(above, name, self, path);
  if (error == 0) {
    error = platform_->RemoveFolder(above, name);
    if (error != 0) ReportEntryError(error, path);
  }
  return error;
}

void CShredEngine::RemoveOperandLink(int above, const std::string& base, const std::string& full,
                                     const EntryInfo& link, bool slashed) {
  if (slashed) {
    ReportEntryError(err::kNotFolder, full + "/");
    return;
  }
  const Result<EntryInfo> here = platform_->Describe(above);
  if (!here.ok()) {
    ReportEntryError(here.error, full);
    return;
  }
  ShredFoundFile(link, above, base, full, here.value.mount);
}

void CShredEngine::RunDeleteFiles(const std::string& folder, const std::string& pattern,
                                  bool include) {
  Settings.IncludeSubfolders = include;
  state_.ClearError();
  Settings.NameEntries = true;
  const std::string full = FullPath(folder);
  // The folder is found in its parent (the way there resolved once, links
  // included); its own name is never followed.
  const auto [parent, base] = SplitParent(full);
  const bool whole_path = IsRootPath(full);  // the root has no parent to look in
  const Result<int> anchor = platform_->OpenAnchor(whole_path ? full : parent);
  if (!anchor.ok()) {
    if (anchor.error != err::kNotFound) ReportEntryError(anchor.error, full);
    return;
  }
  Descriptor above(*platform_, anchor.value);
  const Result<EntryInfo> found =
      whole_path ? platform_->Describe(above.get()) : platform_->Lookup(above.get(), base);
  if (found.ok() && found.value.type == EntryType::Symlink) {
    RemoveOperandLink(above.get(), base, full, found.value,
                      !folder.empty() && IsSeparator(folder.back()));
    return;
  }
  const Result<int> opened = found.ok()
                                 ? platform_->OpenFolder(above.get(), whole_path ? "." : base)
                                 : Result<int>::Fail(found.error);
  if (!opened.ok()) {
    // A folder that is not there has nothing to find; one that cannot be opened
    // may hold exactly the files asked for.
    if (opened.error != err::kNotFound) ReportEntryError(opened.error, full);
    return;
  }
  Descriptor fd(*platform_, opened.value);
  const Result<EntryInfo> self = platform_->Describe(fd.get());
  if (!self.ok()) {
    ReportEntryError(self.error, full);
    return;
  }
  if (!self.value.SameEntry(found.value)) {
    ReportEntryError(err::kReplaced, full, kReplacedText);
    return;
  }
  WorkersLent lent(workers_, StartWorkers());
  WalkFolder(fd.get(), full, pattern, false, self.value.mount);
}

void CShredEngine::GiveFolderWrite(int above, const std::string& name, const EntryInfo& self) {
  // Failing that, its entries fail one by one, each said.
  if (Settings.MakeWritable && (self.mode & 0200) == 0) {
    (void)GrantOwnerWrite(*platform_, above, self.mount, name, true);
  }
}

bool CShredEngine::WalkCancelled(const std::string& folder) {
  if (!Cancelled()) return false;
  // The files in flight stop before their next request and name themselves;
  // those still waiting for a worker are dropped.
  if (workers_ != nullptr) workers_->WaitIdle();
  // Said once: a file stopped midway has said it already.
  if (CurrentError() != err::kCancelled) ReportEntryError(err::kCancelled, folder);
  return true;
}

void CShredEngine::WalkFolder(int fd, const std::string& folder, const std::string& pattern,
                              bool removeFolders, uint64_t mount) {
  FolderFiles in_flight(workers_);  // waits, whichever way this ends, for the folder's files
  WalkContents(fd, folder, pattern, removeFolders, mount, in_flight.share);
}

void CShredEngine::WalkContents(int fd, const std::string& folder, const std::string& pattern,
                                bool removeFolders, uint64_t mount, FolderInFlight& share) {
  FoundFolders folders;
  if (!ShredLevelFiles(fd, folder, pattern, removeFolders, mount, share, folders)) return;
  if (Settings.IncludeSubfolders)
    WalkSubfolders(fd, folder, pattern, removeFolders, mount, folders);
}

bool CShredEngine::ShredLevelFiles(int fd, const std::string& folder, const std::string& pattern,
                                   bool removeFolders, uint64_t mount, FolderInFlight& share,
                                   FoundFolders& folders) {
  const std::string& files = pattern.empty() ? std::string("*.*") : pattern;
  const auto names = platform_->ReadFolder(fd);
  if (!names.ok()) {
    ReportEntryError(names.error, folder);
    return false;
  }
  // One listing serves both steps: the files of this level first, then the
  // sub-folders, whose names are looked at whatever the pattern.
  for (const std::string& name : names.value) {
    if (WalkCancelled(folder)) return false;
    const bool matches = MatchesPattern(name, files);
    if (!matches && !Settings.IncludeSubfolders) continue;
    std::string path = JoinPath(folder, name);
    const Result<EntryInfo> info = platform_->Lookup(fd, name);
    if (!info.ok()) {
      // An entry that cannot be read is reported, and what it holds stays; one
      // gone since the listing was removed by someone else: nothing to do.
      if (info.error != err::kNotFound) ReportEntryError(info.error, path);
      continue;
    }
    if (info.value.type == EntryType::Directory) {
      if (Settings.IncludeSubfolders) folders.emplace_back(name, info.value);
      continue;
    }
    // A pattern walk takes regular files only; links, FIFOs, sockets and device
    // nodes are removed (never opened) only when the whole tree goes.
    if (!matches || (info.value.type != EntryType::Regular && !removeFolders)) continue;
    if (workers_ != nullptr && GoesInFlight(info.value)) {
      workers_->Submit(info.value, fd, name, std::move(path), mount, share);
    } else {
      // A large file runs alone: its progress is the one the host shows.
      if (workers_ != nullptr) workers_->WaitIdle();
      ShredFoundFile(info.value, fd, name, path, mount);
    }
  }
  return true;
}

void CShredEngine::WalkSubfolders(int fd, const std::string& folder, const std::string& pattern,
                                  bool removeFolders, uint64_t mount, const FoundFolders& folders) {
  // Each sub-folder is walked completely before the next. With file workers, a
  // few walked sub-folders wait for their last files while the walk goes on,
  // so the workers spread over several folders; each is removed (and said to
  // be gone) only when everything in it is done, in the order they were walked
  // in its folder. As many wait, in all levels together, as there are workers:
  // a deep tree keeps one descriptor a level and no more.
  WalkLevel level{fd, removeFolders, {}};
  LevelOnStack on_stack(levels_, held_folders_, level);
  const size_t window = workers_ != nullptr ? workers_->size() : 0;
  for (const auto& [name, info] : folders) {
    if (WalkCancelled(folder)) return;
    const std::string path = JoinPath(folder, name);
    // Another file system mounted inside the tree is not part of it.
    if (info.mount != mount || info.mountRoot) {
      ReportEntryError(err::kOtherDevice, path, kOtherMountFolderText);
      if (removeFolders) RaiseFolderEnd(path, err::kOtherDevice);
      continue;
    }
    WalkedFolder w{name, info, path, {}, std::make_unique<FolderFiles>(workers_)};
    if (const std::optional<EntryInfo> opened = OpenSubfolder(fd, name, info, path, mount, w.fd)) {
      if (removeFolders) GiveFolderWrite(fd, name, *opened);
      WalkContents(w.fd.get(), path, pattern, removeFolders, mount, w.files->share);
    }
    level.walked.push_back(std::move(w));
    ++held_folders_;
    while (held_folders_ > window) {
      if (!FinishOldestWalked()) return;
    }
  }
  while (!level.walked.empty()) {
    if (!FinishWalked(level)) return;
  }
}

std::optional<EntryInfo> CShredEngine::OpenSubfolder(int fd, const std::string& name,
                                                     const EntryInfo& found,
                                                     const std::string& path, uint64_t mount,
                                                     Descriptor& opened) {
  // Opened without following a link, and checked once open: what is walked is
  // the folder that was found.
  const Result<int> sub = platform_->OpenFolder(fd, name);
  if (!sub.ok()) {
    ReportEntryError(sub.error, path);
    return std::nullopt;
  }
  opened = Descriptor(*platform_, sub.value);
  const Result<EntryInfo> self = platform_->Describe(opened.get());
  if (!self.ok()) {
    ReportEntryError(self.error, path);
  } else if (!self.value.SameEntry(found)) {
    ReportEntryError(err::kReplaced, path, kReplacedText);
  } else if (self.value.mount != mount) {
    ReportEntryError(err::kOtherDevice, path, kOtherMountFolderText);
  } else {
    return self.value;
  }
  return std::nullopt;
}

bool CShredEngine::FinishOldestWalked() {
  for (WalkLevel* level : levels_) {
    if (!level->walked.empty()) return FinishWalked(*level);
  }
  return true;
}

bool CShredEngine::FinishWalked(WalkLevel& level) {
  WalkedFolder w = std::move(level.walked.front());
  level.walked.pop_front();
  --held_folders_;
  w.files.reset();
  (void)w.fd.Close();
  if (!level.removeFolders) return true;
  if (WalkCancelled(w.path)) return false;
  RaiseFolderEnd(w.path, RemoveWalked(level.fd, w.name, w.info, w.path));
  return true;
}

}  // namespace purgewell
