// Free-space wiping: fill the file system with nameless files, overwriting every
// piece with the pass sequence files get, then close them.
//
// Only running out of room (no space left, or the caller's quota) ends a fill
// file; any other write error ends the wipe with an error. After the two large
// fill files, small ones take the last clusters a large file cannot
// (it would need a new block for its extent tree; a new small file does not).
// The file system's own reserves are never touched: they keep other programs'
// writes from failing. What they keep back is measured and reported instead.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/pattern_buffers.h"
#include "engine/shred_engine.h"
#include "platform/error_codes.h"
#include "platform/low32.h"
#include "platform/paths.h"

namespace purgewell {
namespace {

constexpr uint64_t kClustersPerPiece = 128;
constexpr uint64_t kTimedReportMs = 500;
// Small fill files after the first two; each holds one open descriptor.
constexpr int kMaxSmallFillFiles = 4096;

bool OutOfRoom(int error) {
  return error == err::kNoSpace || error == err::kQuota;
}

}  // namespace

void CShredEngine::RaiseFreeSpace(const std::string& drive, uint64_t written, uint64_t totalFree) {
  const uint64_t percentage = totalFree == 0 ? 0 : written * 100 / totalFree;
  Notification n;
  n.kind = Notification::Kind::FreeSpace;
  n.n1 = Low32(written / 1024);
  n.n2 = Low32(totalFree / 1024);
  n.n4 = Low32(percentage);
  n.wide1 = written / 1024;
  n.wide2 = totalFree / 1024;
  n.text = drive;
  Raise(std::move(n));
}

// One fill of a drive's free space: its fill files (nameless, open until
// Close gives their blocks back), the piece being written, what was written
// and when progress was last said.
class FreeSpaceFill {
 public:
  FreeSpaceFill(CShredEngine& engine, std::string drive, uint64_t totalFree, uint64_t cluster)
      : engine_(engine),
        platform_(*engine.platform_),
        drive_(std::move(drive)),
        total_free_(totalFree),
        cluster_(cluster),
        piece_(kClustersPerPiece * cluster),
        last_report_(platform_.TickMs()) {}

  // Opens the next fill file; returns 0 or the error (not reported).
  int Create(const std::string& name, bool unbuffered) {
    engine_.CurrentFileName = JoinPath(drive_, name);
    const Result<int> made = platform_.CreateFillFile(drive_, name, unbuffered);
    if (!made.ok()) return made.error;
    files_.emplace_back(platform_, made.value);
    return 0;
  }

  // Every fill, in order, after the first file was created; false when the
  // run ended early (reported).
  bool FillAll() {
    // First fill: unbuffered pieces of 128 clusters, one cluster smaller each
    // time the room runs out, until even two clusters no longer fit.
    const int first = files_.front().get();
    if (Failed(Fill(first, cluster_, cluster_, true))) return false;

    // The first file goes on down to single clusters: blocks the file system
    // set aside for this file (preallocation) are for it alone.
    piece_ = kClustersPerPiece * cluster_;
    if (Failed(Fill(first, 0, cluster_, true))) return false;

    // Second fill: write-through pieces from one cluster, one byte smaller each
    // time. A file system too full for one more file is simply full.
    piece_ = cluster_;
    if (const int error = Create("PGWTEMP1", false); OutOfRoom(error)) {
      return true;
    } else if (Failed(error)) {
      return false;
    }
    if (Failed(Fill(files_.back().get(), 0, 1, false))) return false;

    // Small files for the last clusters, a cluster at a time, until a new file
    // takes nothing.
    for (int n = 2; n < 2 + kMaxSmallFillFiles; ++n) {
      const int error = Create("PGWTEMP" + std::to_string(n), false);
      if (OutOfRoom(error)) break;  // not even a new file fits
      if (Failed(error)) return false;
      const uint64_t before = written_;
      piece_ = cluster_;
      if (Failed(Fill(files_.back().get(), cluster_ - 1, cluster_, false))) return false;
      if (written_ == before) break;
    }
    return true;
  }

  // Blocks the file system set aside beyond a fill file's end (XFS
  // preallocates past what was written) are the file's until it is closed,
  // then free again with whatever they held: they are overwritten too. That
  // takes no room the fill did not have; where it cannot be done (no room
  // after all, a file opened unbuffered whose end is not aligned) the blocks
  // stay as they are. False when the run was cancelled meanwhile.
  bool OverwritePreallocated() {
    for (Descriptor& file : files_) {
      const Result<uint64_t> size = platform_.FileSize(file.get());
      const Result<uint64_t> allocated = platform_.AllocatedBytes(file.get());
      if (!size.ok() || !allocated.ok() || allocated.value <= size.value) continue;
      WriteCursor cursor{file.get(), size.value};
      const int error = engine_.OverwriteRegion(cursor, allocated.value - size.value);
      if (error == err::kCancelled) return false;
      if (error == 0) written_ += allocated.value - size.value;
    }
    return true;
  }

  // Closing the nameless files gives their blocks back.
  void Close() {
    for (Descriptor& file : files_) (void)file.Close();
  }

  uint64_t written() const { return written_; }

 private:
  // Writes pieces into `fd` while they are larger than `floor`, each time the
  // room runs out making the piece `step` bytes smaller. With `countFile`, what
  // failed pieces left in the file counts too: its real size is taken after
  // each success. Returns 0 when the room ran out, kCancelled (reported), or
  // the write error that stopped it (not reported).
  int Fill(int fd, uint64_t floor, uint64_t step, bool countFile) {
    // A file filled before goes on at its end.
    const Result<uint64_t> size = platform_.FileSize(fd);
    WriteCursor cursor{fd, size.ok() ? size.value : 0};
    const uint64_t start_piece = piece_;
    while (piece_ > floor) {
      if (engine_.Cancelled()) {
        engine_.ReportEntryError(err::kCancelled, engine_.CurrentFileName);
        return err::kCancelled;
      }
      TimedReport();
      if (const int error = engine_.OverwriteRegion(cursor, piece_)) {
        if (!OutOfRoom(error)) return error;
        piece_ -= step;
        continue;
      }
      written_ += piece_;
      // Pieces smaller than a cluster were for the last bytes of one. Room
      // that appears meanwhile (another program deleting) is taken a cluster
      // at a time again from the next cluster's start, so the fill keeps its
      // pace and ends instead of crawling on in tiny write-through pieces.
      if (step < cluster_ && piece_ < start_piece) {
        piece_ = std::min(start_piece, cluster_ - cursor.position % cluster_);
      }
      const uint64_t reported = written_;
      if (countFile) {
        if (const Result<uint64_t> now = platform_.FileSize(fd); now.ok()) written_ = now.value;
      }
      ReportIfChanged(reported);
    }
    return 0;
  }

  // Ends the run with `error` unless it is 0; returns whether it did.
  bool Failed(int error) {
    if (error == 0) return false;
    if (error != err::kCancelled) engine_.ReportEntryError(error, engine_.CurrentFileName);
    return true;
  }

  void TimedReport() {
    const uint64_t now = platform_.TickMs();
    if (now - last_report_ > kTimedReportMs) {
      engine_.RaiseFreeSpace(drive_, written_, total_free_);
      last_report_ = now;
    }
  }

  void ReportIfChanged(uint64_t bytes) {
    const int64_t percentage =
        total_free_ == 0 ? 0 : static_cast<int64_t>(bytes * 100 / total_free_);
    if (percentage != last_percentage_) {
      engine_.RaiseFreeSpace(drive_, bytes, total_free_);
      last_percentage_ = percentage;
    }
  }

  CShredEngine& engine_;
  Platform& platform_;
  const std::string drive_;
  const uint64_t total_free_;
  const uint64_t cluster_;
  std::vector<Descriptor> files_;
  uint64_t piece_;
  uint64_t written_ = 0;
  int64_t last_percentage_ = -1;
  uint64_t last_report_;
};

void CShredEngine::ClearDriveFreeSpace(const std::string& driveText) {
  ReportProgress = false;  // fill-file overwrites raise no file progress
  state_.ClearError();
  Settings.NameEntries = true;
  HeldBackBytes = 0;

  // A reserve an earlier version released and could not put back goes back first.
  platform_->RestoreLeftReserves();

  // An empty text or one that names no folder is refused before anything happens.
  const Result<std::string> root = driveText.empty() ? Result<std::string>::Fail(err::kNotFound)
                                                     : platform_->DriveRoot(driveText);
  if (!root.ok()) {
    ReportSystemError(root.error);
    return;
  }
  const std::string& drive = root.value;
  const Result<FreeSpaceInfo> space = platform_->FreeSpace(drive);
  if (!space.ok()) {
    ReportSystemError(space.error);
    return;
  }
  Raise({Notification::Kind::FreeSpace, 0, 0, 0, 0, drive});

  // Without a pass nothing is ever written, and the fill would never end.
  if (Settings.Passes == 0) {
    ReportSystemError(err::kInvalid);
    return;
  }
  const uint64_t total_free = space.value.totalFree;
  if (space.value.quotaRoom < total_free) {
    ReportError(err::kQuota,
                "Your disk quota prevents you from cleaning free space on this drive.");
    return;
  }
  const uint64_t cluster = space.value.clusterSize ? space.value.clusterSize : 4096;

  FreeSpaceFill fill(*this, drive, total_free, cluster);
  // The first fill file cannot be made: nothing was written, and there is no
  // final report.
  if (const int error = fill.Create("PGWTEMP", true)) {
    ReportEntryError(error, CurrentFileName);
    return;
  }
  // Measured while everything is full: what no fill could reach.
  if (fill.FillAll() && fill.OverwritePreallocated()) {
    HeldBackBytes = platform_->HeldBackBytes(drive);
  }
  fill.Close();
  RaiseFreeSpace(drive, fill.written(), total_free);
}

}  // namespace purgewell
