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
#include <vector>

#include "error_codes.h"
#include "low32.h"
#include "paths.h"
#include "pattern_buffers.h"
#include "shred_engine.h"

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

void CShredEngine::ClearDriveFreeSpace(const std::string& driveText) {
  ReportProgress = false;  // fill-file overwrites raise no file progress
  ErrorNumber = 0;
  NameEntries = true;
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
  if (Passes == 0) {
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

  std::vector<Descriptor> files;
  // Opens the next fill file; returns 0 or the error (not reported).
  auto create = [&](const std::string& name, bool unbuffered) -> int {
    CurrentFileName = JoinPath(drive, name);
    const Result<int> made = platform_->CreateFillFile(drive, name, unbuffered);
    if (!made.ok()) return made.error;
    files.emplace_back(*platform_, made.value);
    return 0;
  };

  uint64_t piece = kClustersPerPiece * cluster;
  uint64_t written = 0;
  int64_t last_percentage = -1;
  uint64_t last_report = platform_->TickMs();

  auto timed_report = [&] {
    const uint64_t now = platform_->TickMs();
    if (now - last_report > kTimedReportMs) {
      RaiseFreeSpace(drive, written, total_free);
      last_report = now;
    }
  };
  auto report_if_changed = [&](uint64_t bytes) {
    const int64_t percentage = total_free == 0 ? 0 : static_cast<int64_t>(bytes * 100 / total_free);
    if (percentage != last_percentage) {
      RaiseFreeSpace(drive, bytes, total_free);
      last_percentage = percentage;
    }
  };

  // Writes pieces into `fd` while they are larger than `floor`, each time the
  // room runs out making the piece `step` bytes smaller. With `count_file`, what
  // failed pieces left in the file counts too: its real size is taken after each
  // success. Returns 0 when the room ran out, kCancelled (reported), or the write
  // error that stopped it (not reported).
  auto fill = [&](int fd, uint64_t floor, uint64_t step, bool count_file) -> int {
    // A file filled before goes on at its end.
    const Result<uint64_t> size = platform_->FileSize(fd);
    WriteCursor cursor{fd, size.ok() ? size.value : 0};
    const uint64_t start_piece = piece;
    while (piece > floor) {
      if (Cancelled()) {
        ReportEntryError(err::kCancelled, CurrentFileName);
        return err::kCancelled;
      }
      timed_report();
      if (const int error = OverwriteRegion(cursor, piece)) {
        if (!OutOfRoom(error)) return error;
        piece -= step;
        continue;
      }
      written += piece;
      // Pieces smaller than a cluster were for the last bytes of one. Room that
      // appears meanwhile (another program deleting) is taken a cluster at a
      // time again from the next cluster's start, so the fill keeps its pace and
      // ends instead of crawling on in tiny write-through pieces.
      if (step < cluster && piece < start_piece) {
        piece = std::min(start_piece, cluster - cursor.position % cluster);
      }
      const uint64_t reported = written;
      if (count_file) {
        if (const Result<uint64_t> size = platform_->FileSize(fd); size.ok()) written = size.value;
      }
      report_if_changed(reported);
    }
    return 0;
  };
  // Ends the run with `error` unless it is 0; returns whether it did.
  auto failed = [&](int error) {
    if (error == 0) return false;
    if (error != err::kCancelled) ReportEntryError(error, CurrentFileName);
    return true;
  };

  // The first fill file cannot be made: nothing was written, and there is no
  // final report.
  if (const int error = create("PGWTEMP", true)) {
    ReportEntryError(error, CurrentFileName);
    return;
  }
  // Every fill, in order; returns false when the run ended early (reported).
  auto fills = [&]() -> bool {
    // First fill: unbuffered pieces of 128 clusters, one cluster smaller each
    // time the room runs out, until even two clusters no longer fit.
    const int first = files.front().get();
    if (failed(fill(first, cluster, cluster, true))) return false;

    // The first file goes on down to single clusters: blocks the file system
    // set aside for this file (preallocation) are for it alone.
    piece = kClustersPerPiece * cluster;
    if (failed(fill(first, 0, cluster, true))) return false;

    // Second fill: write-through pieces from one cluster, one byte smaller each
    // time. A file system too full for one more file is simply full.
    piece = cluster;
    if (const int error = create("PGWTEMP1", false); OutOfRoom(error)) {
      return true;
    } else if (failed(error)) {
      return false;
    }
    if (failed(fill(files.back().get(), 0, 1, false))) return false;

    // Small files for the last clusters, a cluster at a time, until a new file
    // takes nothing.
    for (int n = 2; n < 2 + kMaxSmallFillFiles; ++n) {
      const int error = create("PGWTEMP" + std::to_string(n), false);
      if (OutOfRoom(error)) break;  // not even a new file fits
      if (failed(error)) return false;
      const uint64_t before = written;
      piece = cluster;
      if (failed(fill(files.back().get(), cluster - 1, cluster, false))) return false;
      if (written == before) break;
    }
    return true;
  };
  // Blocks the file system set aside beyond a fill file's end (XFS preallocates
  // past what was written) are the file's until it is closed, then free again
  // with whatever they held: they are overwritten too. That takes no room the
  // fill did not have; where it cannot be done (no room after all, a file
  // opened unbuffered whose end is not aligned) the blocks stay as they are.
  auto preallocated = [&]() -> bool {
    for (Descriptor& file : files) {
      const Result<uint64_t> size = platform_->FileSize(file.get());
      const Result<uint64_t> allocated = platform_->AllocatedBytes(file.get());
      if (!size.ok() || !allocated.ok() || allocated.value <= size.value) continue;
      WriteCursor cursor{file.get(), size.value};
      const int error = OverwriteRegion(cursor, allocated.value - size.value);
      if (error == err::kCancelled) return false;
      if (error == 0) written += allocated.value - size.value;
    }
    return true;
  };
  // Measured while everything is full: what no fill could reach.
  if (fills() && preallocated()) HeldBackBytes = platform_->HeldBackBytes(drive);
  // Closing the nameless files gives their blocks back.
  for (Descriptor& file : files) (void)file.Close();
  RaiseFreeSpace(drive, written, total_free);
}

}  // namespace purgewell
