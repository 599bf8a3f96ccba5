#include "engine/shred_engine.h"

#include <algorithm>
#include <new>

#include "engine/owner_write.h"
#include "engine/pattern_buffers.h"
#include "platform/error_codes.h"
#include "platform/low32.h"
#include "platform/paths.h"
#include "platform/storage.h"
#include "purgewell/events.h"

namespace purgewell {
namespace {

constexpr uint64_t kRegionSize = PatternBuffers::kSize;
// The fast plan's regions: 16 views of a pattern buffer per request.
constexpr uint64_t kFastRegionSize = 16 * PatternBuffers::kSize;
constexpr uint64_t kReportIntervalMs = 1000;
// Offsets, lengths and buffers of unbuffered requests are multiples of this,
// which every block device's logical block size divides.
constexpr uint64_t kDirectAlignment = PatternBuffers::kAlignment;

}  // namespace

CShredEngine::CShredEngine(std::shared_ptr<Platform> platform)
    : platform_(std::move(platform)), state_(own_state_) {}

CShredEngine::CShredEngine(CShredEngine& walk)
    : Settings(walk.Settings), platform_(walk.platform_), state_(walk.state_) {}

int32_t CShredEngine::CurrentError() const {
  return state_.ErrorNumber();
}

void CShredEngine::Raise(Notification n) {
  state_.Raise(std::move(n));
}

void CShredEngine::RaiseProgress(uint64_t done, int32_t pass) {
  Notification n;
  n.n1 = Low32(done);
  n.n2 = Low32(ProgressTotal);
  n.n3 = pass;
  n.wide1 = done;
  n.wide2 = ProgressTotal;
  n.text = CurrentFileName;
  Raise(std::move(n));
}

void CShredEngine::ReportSystemError(int code) {
  ReportError(code, SystemErrorText(code));
}

void CShredEngine::ReportError(int code, std::string text) {
  // A file worker's error is the walk's: the operation's result and last error.
  state_.SetError(code, text);
  Raise({Notification::Kind::Error, code, 0, 0, 0, std::move(text)});
}

void CShredEngine::ReportEntryError(int code, const std::string& path, const std::string& text) {
  std::string description = text.empty() ? SystemErrorText(code) : text;
  if (Track.active && Track.error == 0) {
    Track.error = code;
    Track.reason = description;
  }
  if (Settings.NameEntries) description = path + ": " + description;
  ReportError(code, std::move(description));
}

void CShredEngine::ReportForeign(int foreign, const std::string& path) {
  ReportEntryError(foreign, path, foreign == err::kOtherDevice ? kOtherMountText : kHardLinkText);
}

void CShredEngine::RunDeleteFile(const std::string& name) {
  state_.ClearError();
  Settings.NameEntries = false;
  // The name is taken as given: no wildcard expansion. A name ending in a slash
  // names a folder, never a file; through a symbolic link it names the link's
  // target, which is never followed.
  if (name.empty() || IsSeparator(name.back())) {
    const std::string trimmed = TrimSeparators(name);
    const Result<EntryInfo> link = trimmed.empty() || IsRootPath(trimmed)
                                       ? Result<EntryInfo>::Fail(err::kNotFound)
                                       : platform_->Lookup(kCurrentFolder, trimmed);
    const Result<EntryInfo> found = platform_->Lookup(kCurrentFolder, name);
    if (link.ok() && link.value.type == EntryType::Symlink) {
      ReportSystemError(err::kNotFolder);
    } else if (!found.ok()) {
      ReportSystemError(found.error);
    } else if (found.value.type != EntryType::Directory) {
      ReportSystemError(err::kNotFolder);
    }
    return;
  }
  // The folder is resolved once, as the user wrote it; every later step works
  // inside the open folder, so swapping a folder of the path for a link while
  // the file is shredded cannot lead anywhere else.
  const auto [parent, base] = SplitParent(name);
  const Result<int> anchor = platform_->OpenAnchor(parent);
  if (!anchor.ok()) {
    ReportSystemError(anchor.error);
    return;
  }
  Descriptor folder(*platform_, anchor.value);
  const Result<EntryInfo> here = platform_->Describe(folder.get());
  if (!here.ok()) {
    ReportSystemError(here.error);
    return;
  }
  const Result<EntryInfo> found = platform_->Lookup(folder.get(), base);
  if (!found.ok()) {
    ReportSystemError(found.error);
    return;
  }
  ShredFoundFile(found.value, folder.get(), base, name, here.value.mount);
}

bool CShredEngine::GoesInFlight(const EntryInfo& info) const {
  return info.type != EntryType::Regular || info.size <= kFastRegionSize;
}

void CShredEngine::ShredFoundFile(const EntryInfo& info, int folder, const std::string& name,
                                  const std::string& path, uint64_t folderMount,
                                  ScrambleLocks& names) {
  names_ = &names;
  // A file worker's file: nothing thrown may end the process (or the walk); it
  // is this file's error, and its outcome is told as far as it got.
  try {
    ShredFoundFile(info, folder, name, path, folderMount);
  } catch (const std::bad_alloc&) {
    EndAfterThrow(err::kNoMemory, path);
  } catch (...) {
    EndAfterThrow(err::kInternal, path);
  }
  names_ = nullptr;
}

void CShredEngine::EndAfterThrow(int error, const std::string& path) noexcept {
  try {
    if (Track.active) {
      ReportEntryError(error, path);
      RaiseOutcome(path);
    }
  } catch (...) {
    Track = {};  // nothing more can be said
  }
  ReportProgress = false;
}

void CShredEngine::ShredFoundFile(const EntryInfo& info, int folder, const std::string& name,
                                  const std::string& path, uint64_t folderMount) {
  if (info.type == EntryType::Directory) return;
  ReportProgress = true;
  CurrentFileName = path;
  Track = {true, false, false, 0, {}, info.type == EntryType::Regular ? info.size : 0};
  if (const int foreign = ForeignEntry(info, folderMount)) {
    // Mounted here from elsewhere (a file bind mount), or data with other names.
    ReportForeign(foreign, path);
  } else if (info.type == EntryType::Regular) {
    OverwriteThroughFile(folder, name, path, info);
  } else {
    // A link's target, a FIFO's writer or a device's contents are not this
    // entry's data: only the entry itself goes.
    DeleteScrambled(folder, name, path, info);
  }
  RaiseOutcome(path);
  ReportProgress = false;
}

void CShredEngine::RaiseOutcome(const std::string& path) {
  using Fate = FileOutcome::Fate;
  const Fate fate = Track.gone      ? (Track.error == 0 ? Fate::Destroyed : Fate::Deleted)
                    : Track.written ? Fate::KeptPartly
                                    : Fate::KeptWhole;
  Notification deleted{
      Notification::Kind::FileDeleted, static_cast<int32_t>(fate), Track.error, 0, 0, path};
  deleted.wide1 = Track.bytes;
  deleted.detail = Track.reason;
  Track = {};
  Raise(std::move(deleted));
}

std::optional<CShredEngine::OpenedFile> CShredEngine::OpenFound(int folder, const std::string& name,
                                                                const std::string& path,
                                                                const EntryInfo& found) {
  const Result<OpenFile> opened = platform_->OpenForOverwrite(folder, name);
  if (!opened.ok()) {
    ReportEntryError(opened.error, path);
    return std::nullopt;
  }
  OpenedFile file{Descriptor(*platform_, opened.value.fd), {}, opened.value.size};
  std::optional<EntryInfo> self = OpenedIsFound(file.fd.get(), found, path);
  if (!self) return std::nullopt;
  file.self = *self;
  return file;
}

std::optional<EntryInfo> CShredEngine::OpenedIsFound(int fd, const EntryInfo& found,
                                                     const std::string& path) {
  const Result<EntryInfo> self = platform_->Describe(fd);
  if (!self.ok()) {
    ReportEntryError(self.error, path);
    return std::nullopt;
  }
  if (!self.value.SameEntry(found)) {
    ReportEntryError(err::kReplaced, path, kReplacedText);
    return std::nullopt;
  }
  if (const int foreign = ForeignEntry(self.value, found.mount)) {
    ReportForeign(foreign, path);
    return std::nullopt;
  }
  return self.value;
}

void CShredEngine::OverwriteThroughFile(int folder, const std::string& name,
                                        const std::string& path, const EntryInfo& found) {
  // Read-only is read-only for root too, unless the host asked for such files
  // to be made writable when reached.
  if ((found.mode & 0222) == 0) {
    const int error = Settings.MakeWritable
                          ? GrantOwnerWrite(*platform_, folder, found.mount, name, false)
                          : err::kAccessDenied;
    if (error != 0) {
      return ReportEntryError(error, path, error == err::kReplaced ? kReplacedText : "");
    }
  }
  std::optional<OpenedFile> file = OpenFound(folder, name, path, found);
  if (!file) return;
  // Asked before the overwrite: writing may unshare extents, hiding the answer.
  const Result<StorageInfo> storage = platform_->Storage(file->fd.get());
  InPlace verdict = storage.ok() ? JudgeInPlace(storage.value) : InPlace::Unknown;
  int unreachable = 0;  // why a file's clusters could not be written on its volume

  if (verdict == InPlace::ClusterMapped) {
    // Its clusters are overwritten on the volume, the file held alone meanwhile
    // (which this write handle would prevent). Only where that cannot be done
    // is it overwritten through the file, and then reported.
    (void)file->fd.Close();  // nothing was written through it
    switch (OverwriteClusters(folder, name, path, file->self, unreachable)) {
      case ClusterPath::Overwritten:
        DeleteScrambled(folder, name, path, file->self);
        return;
      case ClusterPath::Failed:
        return;
      case ClusterPath::NoClusters:
        // Its data lives in the file system's own records, which a write
        // through the file rewrites in place.
        verdict = InPlace::Yes;
        break;
      case ClusterPath::Unreachable:
        break;
    }
    file = OpenFound(folder, name, path, found);
    if (!file) return;
  }
  Descriptor& fd = file->fd;
  const uint64_t size = file->size;
  // A cancel is said where it stopped the overwrite; any other failure here.
  const auto failed = [&](int error) {
    if (error != err::kCancelled) ReportEntryError(error, path);
  };

  // A sparse file: only its data is overwritten, range by range; writing its
  // holes would allocate blocks it never had (and could fill the disk first).
  const std::vector<std::pair<uint64_t, uint64_t>> ranges =
      size > 0 ? platform_->DataRanges(fd.get(), size)
               : std::vector<std::pair<uint64_t, uint64_t>>{};
  const bool sparse =
      size > 0 && !(ranges.size() == 1 && ranges[0].first == 0 && ranges[0].second == size);
  if (sparse) {
    if (int error = OverwriteRanges(fd.get(), ranges)) return failed(error);
  } else if (size > 0 && Settings.Plan == WritePlan::Fast && size <= kFastRegionSize) {
    // One region, the whole file: each pattern in one request, the last byte
    // with the rest, so the length is committed by the first request.
    WriteCursor cursor{fd.get(), 0};
    ProgressTotal = size;
    ProgressDone = 0;
    if (int error = OverwriteRegion(cursor, size)) return failed(error);
  } else if (size > 0) {
    const uint64_t region_size = Settings.Plan == WritePlan::Fast ? kFastRegionSize : kRegionSize;
    // The last byte first, so the file's full length is committed before the
    // regions are overwritten from the start.
    WriteCursor cursor{fd.get(), size - 1};
    ProgressTotal = 0;
    ProgressDone = 0;
    if (int error = OverwriteRegion(cursor, 1)) return failed(error);

    cursor.position = 0;
    if (int error = OverwriteBody(cursor, size - 1, region_size)) {
      return failed(error);
    }
  }

  // Changed meanwhile? Data another program added (or a hole it filled) was not
  // in the ranges overwritten, and a name made meanwhile would outlive the
  // unlink: such a file is kept and said to be so.
  const Result<EntryInfo> now = platform_->Describe(fd.get());
  if (!now.ok()) return ReportEntryError(now.error, path);
  if (now.value.size != size ||
      (sparse && platform_->DataRanges(fd.get(), now.value.size) != ranges)) {
    (void)fd.Close();
    return ReportEntryError(err::kChanged, path, kGrewText);
  }
  if (now.value.links > 1) {
    (void)fd.Close();
    return ReportEntryError(err::kHardLinks, path, kGainedNameText);
  }
  // Watched while its names are removed: another program that still has it
  // open may write to it, or give it a name, in that time too.
  const Result<int> watch = platform_->WatchEntry(folder, name);
  Descriptor watched(*platform_, watch.ok() ? watch.value : -1);
  if (watched) {
    const Result<EntryInfo> first = platform_->Describe(watched.get());
    if (!first.ok() || !first.value.SameEntry(file->self)) (void)watched.Close();
  }
  if (int error = fd.Close()) {
    // The data may not all have reached the disk: keep the file for another try.
    ReportEntryError(error, path);
    return;
  }
  const bool gone = DeleteScrambled(folder, name, path, file->self);
  if (gone && watched) {
    const Result<EntryInfo> last = platform_->Describe(watched.get());
    if (last.ok() && last.value.size != size) {
      return ReportEntryError(err::kChanged, path, kWrittenAfterText);
    }
    if (last.ok() && last.value.links > 0) {
      return ReportEntryError(err::kHardLinks, path, kNameAfterText);
    }
  }
  // Gone, but its earlier blocks may still hold the data: never claim otherwise.
  if (gone && verdict != InPlace::Yes) {
    std::string text = NotInPlaceText(verdict);
    if (unreachable != 0) text += " Reason: " + SystemErrorPhrase(unreachable);
    ReportEntryError(unreachable != 0 ? unreachable : err::kNotSupported, path, text);
  }
}

CShredEngine::ClusterPath CShredEngine::OverwriteClusters(int folder, const std::string& name,
                                                          const std::string& path,
                                                          const EntryInfo& self, int& unreachable) {
  const Result<ClusterMap> map = platform_->MapClusters(folder, name);
  if (!map.ok()) {
    if (map.error == err::kNotSupported) {
      unreachable = map.error;
      return ClusterPath::Unreachable;
    }
    // In use by another program, or a map the file system would not give.
    ReportEntryError(map.error, path);
    return ClusterPath::Failed;
  }
  Descriptor file(*platform_, map.value.file);
  Descriptor volume(*platform_, map.value.volume);
  // Still the file, with no name added since: those clusters would be another
  // name's data too.
  if (!OpenedIsFound(file.get(), self, path)) return ClusterPath::Failed;
  if (map.value.runs.empty()) return ClusterPath::NoClusters;
  if (!volume) {
    unreachable = map.value.volumeError != 0 ? map.value.volumeError : err::kNotSupported;
    return ClusterPath::Unreachable;
  }
  for (const ClusterRun& run : map.value.runs) {
    WriteCursor cursor{volume.get(), run.offset};
    ProgressTotal = run.length;
    ProgressDone = 0;
    if (const int error = OverwriteRegion(cursor, run.length)) {
      // A cancel leaves the file as the through-file path does (reported
      // already); a volume that refuses writes leaves the file to that path.
      if (error == err::kCancelled) return ClusterPath::Failed;
      unreachable = error;
      return ClusterPath::Unreachable;
    }
  }
  if (const int error = volume.Close()) {
    unreachable = error;
    return ClusterPath::Unreachable;
  }
  return ClusterPath::Overwritten;
}

int CShredEngine::OverwriteBody(WriteCursor& cursor, uint64_t total, uint64_t regionSize) {
  // The whole regions go past the page cache (O_DIRECT, still write-through per
  // request): a large file then runs at the device's pace however much other
  // programs write meanwhile, and does not push their data out of the cache.
  // Where the file system refuses, the writes stay buffered write-through.
  unbuffered_ = total >= regionSize && platform_->SetUnbuffered(cursor.fd, true) == 0;
  ProgressTotal = total;
  ProgressDone = 0;
  int error = 0;
  while (error == 0 && ProgressDone < total) {
    const uint64_t chunk = std::min(regionSize, total - ProgressDone);
    if (unbuffered_ && chunk % kDirectAlignment != 0) {
      // The unaligned tail is written through the cache, as a small file is.
      unbuffered_ = false;
      error = platform_->SetUnbuffered(cursor.fd, false);
      if (error != 0) break;
    }
    error = OverwriteRegion(cursor, chunk);
    if (error == 0) ProgressDone += chunk;
  }
  unbuffered_ = false;
  return error;
}

int CShredEngine::OverwriteRanges(int fd,
                                  const std::vector<std::pair<uint64_t, uint64_t>>& ranges) {
  const uint64_t region_size = Settings.Plan == WritePlan::Fast ? kFastRegionSize : kRegionSize;
  ProgressTotal = 0;
  for (const auto& [start, end] : ranges) ProgressTotal += end - start;
  ProgressDone = 0;
  for (const auto& [start, end] : ranges) {
    const uint64_t length = end - start;
    WriteCursor cursor{fd, start};
    if (length <= region_size) {
      if (int error = OverwriteRegion(cursor, length)) return error;
      ProgressDone += length;
      continue;
    }
    // As for a whole file: the range's last byte first, then its regions.
    cursor.position = end - 1;
    if (int error = OverwriteRegion(cursor, 1)) return error;
    ProgressDone += 1;
    cursor.position = start;
    for (uint64_t done = 0; done < length - 1;) {
      const uint64_t chunk = std::min(region_size, length - 1 - done);
      if (int error = OverwriteRegion(cursor, chunk)) return error;
      done += chunk;
      ProgressDone += chunk;
    }
  }
  return 0;
}

int CShredEngine::StillSame(int folder, const std::string& name, const EntryInfo& self,
                            const std::string& path) {
  const Result<EntryInfo> now = platform_->Lookup(folder, name);
  if (!now.ok()) {
    ReportEntryError(now.error, path);
    return now.error;
  }
  if (!now.value.SameEntry(self)) {
    ReportEntryError(err::kReplaced, path, kReplacedText);
    return err::kReplaced;
  }
  return 0;
}

bool CShredEngine::DeleteScrambled(int folder, const std::string& name, const std::string& path,
                                   const EntryInfo& self) {
  int unscrambled = 0;
  std::unique_lock<std::mutex> held;  // the name reached stays this file's until it is gone
  const std::optional<std::string> final_name =
      ScrambleName(folder, name, self, path, unscrambled, held);
  if (!final_name || StillSame(folder, *final_name, self, path) != 0) return false;
  if (int error = platform_->Unlink(folder, *final_name)) {
    // "Permission denied" alone would hide that the data is overwritten already.
    ReportEntryError(
        error, path,
        Track.written ? std::string(kOverwrittenKeptText) + " (" + SystemErrorPhrase(error) + ")."
                      : std::string());
    if (*final_name != name) (void)platform_->RenameNoReplace(folder, *final_name, name);
    return false;
  }
  Track.gone = true;
  // Said only now that it is true: the file is gone, under its own name.
  if (unscrambled != 0) {
    ReportEntryError(unscrambled, path,
                     std::string(kNoScrambleText) + " (" + SystemErrorPhrase(unscrambled) + ")");
  }
  return true;
}

int CShredEngine::OverwriteRegion(WriteCursor& cursor, uint64_t length) {
  const PatternBuffers* patterns = PatternBuffers::Get();
  if (patterns == nullptr) return err::kNoMemory;

  uint64_t last_report = platform_->TickMs();
  const uint64_t start = cursor.position;
  // The patterns in order: zeros, ones, random, pass after pass; then zeros
  // once more when asked.
  const size_t steps = Settings.Passes * PatternBuffers::kCount +
                       (Settings.FinalZeroPass && Settings.Passes > 0 ? 1 : 0);
  for (size_t step = 0; step < steps; ++step) {
    const uint32_t pass =
        static_cast<uint32_t>(std::min<size_t>(step / PatternBuffers::kCount, Settings.Passes - 1));
    const size_t b =
        step < Settings.Passes * PatternBuffers::kCount ? step % PatternBuffers::kCount : 0;
    {
      if (Cancelled()) {
        ReportEntryError(err::kCancelled, CurrentFileName);
        return err::kCancelled;
      }
      cursor.position = start;
      const uint8_t* pattern = patterns->buffer(b);
      uint64_t written = 0;
      while (written < length) {
        const Result<size_t> wrote = WritePattern(cursor, pattern, written, length);
        if (!wrote.ok()) return wrote.error;
        written += wrote.value;
        cursor.position += wrote.value;
        if (ReportProgress) {
          const uint64_t now = platform_->TickMs();
          if (now - last_report > kReportIntervalMs) {
            // The fast plan counts only bytes whose patterns have all landed.
            RaiseProgress(ProgressDone + (Settings.Plan == WritePlan::Fast ? 0 : written),
                          static_cast<int32_t>(pass));
            last_report = now;
          }
        }
      }
    }
  }
  if (ReportProgress)
    RaiseProgress(ProgressDone + (Settings.Passes > 0 ? length : 0), Low32(Settings.Passes));
  return 0;
}

Result<size_t> CShredEngine::WritePattern(const WriteCursor& cursor, const uint8_t* pattern,
                                          uint64_t written, uint64_t length) {
  // Longer regions repeat the buffer; a short write resumes where the pattern
  // left off.
  uint64_t in_buffer = written % kRegionSize;
  uint64_t left = length - written;
  WriteSlice slices[kMaxWriteSlices];
  size_t count = 0;
  if (Settings.Plan == WritePlan::SmallRegions) {
    slices[count++] = {pattern + in_buffer,
                       static_cast<size_t>(std::min(kRegionSize - in_buffer, left))};
  } else {
    while (left > 0 && count < kMaxWriteSlices) {
      const uint64_t piece = std::min(kRegionSize - in_buffer, left);
      slices[count++] = {pattern + in_buffer, static_cast<size_t>(piece)};
      left -= piece;
      in_buffer = 0;
    }
  }
  auto issue = [&] {
    return count == 1 && Settings.Plan == WritePlan::SmallRegions
               ? platform_->WriteAt(cursor.fd, slices[0].data, slices[0].length, cursor.position)
               : platform_->WriteGatherAt(cursor.fd, slices, count, cursor.position);
  };
  Track.written = true;  // from here on, some of its data may be overwritten
  Result<size_t> wrote = issue();
  if (!wrote.ok() && wrote.error == err::kInvalid && unbuffered_) {
    // The device wants another alignment (or a short write left one behind):
    // the same request again through the cache, and the rest of the file too.
    unbuffered_ = false;
    if (int error = platform_->SetUnbuffered(cursor.fd, false)) return Result<size_t>::Fail(error);
    wrote = issue();
  }
  return wrote;
}

std::optional<std::string> CShredEngine::ScrambleName(int folder, const std::string& name,
                                                      const EntryInfo& self,
                                                      const std::string& path, int& unscrambled,
                                                      std::unique_lock<std::mutex>& held) {
  std::string current = name;
  bool renamed = false;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    std::string next = current;
    for (char& c : next) {
      if (c != '.') c = letter;
    }
    if (next == current) continue;  // nothing to rename (a name of dots, or already this one)
    // Names are taken in the order A to Z, at most two held at once: no
    // two files wait for each other.
    std::unique_lock<std::mutex> taking;
    if (names_ != nullptr) taking = std::unique_lock(names_->For(next));
    if (StillSame(folder, current, self, path) != 0) return std::nullopt;
    if (int error = platform_->RenameNoReplace(folder, current, next)) {
      // A name already taken stops the renames, as it should; a folder that
      // gives the file no new name at all is worth saying.
      if (!renamed && error != err::kExists) unscrambled = error;
      break;
    }
    renamed = true;
    current = std::move(next);
    held = std::move(taking);  // and the name left behind is free for the next file
  }
  return current;
}

std::mutex& ScrambleLocks::For(const std::string& scrambled) {
  std::lock_guard lock(mutex_);
  return names_[scrambled];
}

}  // namespace purgewell
