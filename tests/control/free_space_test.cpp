// Free-space wiping on a pretend file system: the fill loops, the figures and
// reports, the refusals and cancellation.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>

#include "platform/error_codes.h"
#include "test_support.h"

namespace purgewell::testing {
namespace {

using ::testing::ElementsAre;

class FreeSpaceTest : public ::testing::Test {
 protected:
  // A file system of 4 KiB clusters whose free space takes `capacity` bytes.
  void Pretend(uint64_t totalFree, uint64_t capacity, uint64_t quotaRoom = UINT64_MAX) {
    rig.platform->freeSpace = FreeSpaceInfo{4096, totalFree, quotaRoom};
    rig.platform->capacity = capacity;
  }
  void Wipe(const std::string& drive, uint32_t passes = 1) {
    rig.engine.Settings.Passes = passes;
    rig.engine.ClearDriveFreeSpace(drive);
  }
  std::vector<std::string> FreeSpaceReports() const {
    std::vector<std::string> out;
    for (const std::string& e : rig.Events()) {
      if (e.rfind("FreeSpace", 0) == 0) out.push_back(e);
    }
    return out;
  }

  TempDir dir;
  EngineRig rig;
};

TEST_F(FreeSpaceTest, FillsEveryByteAndReportsEachNewPercentage) {
  Pretend(1000000, 1000000);
  Wipe(dir.path());

  EXPECT_TRUE(rig.Succeeded());
  const auto reports = FreeSpaceReports();
  ASSERT_GE(reports.size(), 3u);
  EXPECT_EQ(reports.front(), "FreeSpace 0% 0/0");
  // Whole KiB and whole percentages, rounded down; the last figures come again
  // once the files are closed.
  EXPECT_EQ(reports[reports.size() - 1], "FreeSpace 100% 976/976");
  EXPECT_EQ(reports[reports.size() - 2], "FreeSpace 100% 976/976");
  EXPECT_THAT(reports, ::testing::Contains("FreeSpace 52% 512/976"));  // the first 128 clusters
  for (const auto& event : rig.target->events) EXPECT_NE(event.name, "OnFileDeleteProgress");
  EXPECT_THAT(ListNames(dir.path()), ::testing::IsEmpty());
  EXPECT_THAT(rig.platform->calls(), ::testing::IsSupersetOf({"create " + (dir / "PGWTEMP"),
                                                              "create " + (dir / "PGWTEMP1")}));
}

TEST_F(FreeSpaceTest, EveryPieceIsOverwrittenWithEveryPatternOfEveryPass) {
  Pretend(40000, 40000);
  Wipe(dir.path(), 2);
  ASSERT_TRUE(rig.Succeeded());
  // The first piece: 128 clusters do not fit, 9 do: six writes (2 passes x 3
  // patterns) of the same 36864 bytes at offset 0, zeros, ones, random.
  std::vector<WriteCall> first;
  for (const WriteCall& w : rig.platform->writes()) {
    if (w.offset == 0 && w.length == 36864) first.push_back(w);
  }
  EXPECT_THAT(first,
              ElementsAre(WriteCall{0, 36864, 0}, WriteCall{0, 36864, 1}, WriteCall{0, 36864, 2},
                          WriteCall{0, 36864, 0}, WriteCall{0, 36864, 1}, WriteCall{0, 36864, 2}));
  EXPECT_EQ(FreeSpaceReports().back(), "FreeSpace 100% 39/39");
}

// The fast plan: each piece of 128 clusters is one request per pattern, views of
// the pattern buffer, in the order zeros, ones, random, before the next piece.
TEST_F(FreeSpaceTest, FastPlanWritesEachPieceInOneRequestPerPattern) {
  Pretend(2000000, 2000000);
  rig.engine.Settings.Plan = WritePlan::Fast;
  Wipe(dir.path(), 1);
  ASSERT_TRUE(rig.Succeeded());
  const std::vector<WriteCall> writes = rig.platform->writes();
  ASSERT_GE(writes.size(), 6u);
  const uint64_t piece = 128 * 4096;
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(writes[i], (WriteCall{(i / 3) * piece, piece, i % 3, 8})) << i;
  }
  EXPECT_EQ(FreeSpaceReports().back(), "FreeSpace 100% 1953/1953");
}

TEST_F(FreeSpaceTest, NothingFreeGivesZeroPercent) {
  Pretend(0, 0);
  Wipe(dir.path());
  EXPECT_TRUE(rig.Succeeded());
  EXPECT_THAT(FreeSpaceReports(), ElementsAre("FreeSpace 0% 0/0", "FreeSpace 0% 0/0"));
}

TEST_F(FreeSpaceTest, NoPassesIsRefusedInsteadOfFillingForever) {
  Pretend(100000, 100000);
  Wipe(dir.path(), 0);
  EXPECT_THAT(rig.Events(),
              ElementsAre("FreeSpace 0% 0/0", "Error " + std::to_string(err::kInvalid)));
  EXPECT_FALSE(rig.platform->Called("create"));
}

TEST_F(FreeSpaceTest, TextThatNamesNoFolderIsRefusedBeforeAnything) {
  WriteFile(dir / "file", "x");
  struct Case {
    std::string drive;
    int error;
  };
  for (const Case& c : {Case{"", err::kNotFound}, Case{dir / "missing", err::kNotFound},
                        Case{dir / "file", err::kNotFolder}}) {
    SCOPED_TRACE(c.drive);
    EngineRig fresh;
    fresh.engine.ClearDriveFreeSpace(c.drive);
    EXPECT_THAT(fresh.Events(), ElementsAre("Error " + std::to_string(c.error)));
    EXPECT_FALSE(fresh.platform->Called("create"));
  }
}

TEST_F(FreeSpaceTest, LeftoverFillFileStopsTheRunAndSurvives) {
  Pretend(100000, 100000);
  WriteFile(dir / "PGWTEMP", "leftover");
  Wipe(dir.path());
  EXPECT_THAT(rig.Events(),
              ElementsAre("FreeSpace 0% 0/0", "Error " + std::to_string(err::kCreateExists)));
  EXPECT_TRUE(rig.platform->writes().empty());
  EXPECT_EQ(ReadFile(dir / "PGWTEMP"), "leftover");
}

TEST_F(FreeSpaceTest, QuotaBelowTheFreeSpaceWritesNothing) {
  Pretend(100000, 100000, 50000);
  Wipe(dir.path());
  EXPECT_THAT(rig.Events(),
              ElementsAre("FreeSpace 0% 0/0", "Error " + std::to_string(err::kQuota)));
  EXPECT_EQ(rig.target->events[1].args[1].text,
            "Your disk quota prevents you from cleaning free space on this drive.");
  EXPECT_FALSE(rig.platform->Called("create"));
  EXPECT_EQ(rig.engine.State().ErrorNumber(), err::kQuota);
}

TEST_F(FreeSpaceTest, QuotaThatCoversTheFreeSpaceIsNoObstacle) {
  Pretend(100000, 100000, 100000);
  Wipe(dir.path());
  EXPECT_TRUE(rig.Succeeded());
}

TEST_F(FreeSpaceTest, CancellationClosesTheFilesAndEndsWithTheFigures) {
  Pretend(10000000, 10000000);
  rig.target->onRaise = [&](const Event& e) {
    if (e.name == "OnFreeSpaceWipeProgress" && e.args[1].number >= 10) rig.engine.State().Cancel();
  };
  Wipe(dir.path());

  const auto events = rig.Events();
  const auto cancels =
      std::count(events.begin(), events.end(), "Error " + std::to_string(err::kCancelled));
  EXPECT_GE(cancels, 1);
  EXPECT_LE(cancels, 3);
  EXPECT_EQ(events.back().rfind("FreeSpace", 0), 0u);
  EXPECT_EQ(events.back(), FreeSpaceReports()[FreeSpaceReports().size() - 1]);
  EXPECT_FALSE(rig.Succeeded());
  EXPECT_THAT(ListNames(dir.path()), ::testing::IsEmpty());
  EXPECT_EQ(rig.platform->FillBytes(), 0u);  // both closed
}

TEST_F(FreeSpaceTest, TimedReportsEveryHalfSecond) {
  Pretend(3 * 524288, 3 * 524288);
  rig.platform->clockStep = 600;  // each look at the clock is 600 ms after the last
  Wipe(dir.path());
  // Before each piece the timed report repeats the figures so far.
  EXPECT_THAT(FreeSpaceReports(),
              ::testing::IsSupersetOf({"FreeSpace 0% 0/1536", "FreeSpace 33% 512/1536"}));
}

TEST(FreeSpaceControlTest, RealRunLeavesNoFillFiles) {
  TempDir dir;
  Host host;
  // A real file system: just check the frame and that nothing is left behind,
  // on a pretend-small run (the platform wrapper caps the fill).
  auto platform = std::make_shared<RecordingPlatform>();
  platform->freeSpace = FreeSpaceInfo{4096, 300000, UINT64_MAX};
  platform->capacity = 300000;
  Host capped(platform);
  EXPECT_TRUE(capped.control->ClearFreeSpace(dir.path(), 1));
  EXPECT_THAT(ListNames(dir.path()), ::testing::IsEmpty());
  EXPECT_EQ(capped.control->LastErrorNumber(), 0);
  EXPECT_EQ(capped.log.Count("OnCleanFreeSpace"), 0u);
  EXPECT_GE(capped.log.Count("OnFreeSpaceWipeProgress"), 2u);
}

}  // namespace
}  // namespace purgewell::testing

namespace purgewell::testing {
namespace {

class FreeSpaceHonestyTest : public ::testing::Test {
 protected:
  TempDir dir;
  EngineRig rig;
};

// Only running out of room ends a fill file; any other write error is an error
// that names the fill file, and the run still closes its files and reports last.
TEST_F(FreeSpaceHonestyTest, WriteErrorsOtherThanNoRoomFailTheWipe) {
  for (int error : {EIO, EFBIG}) {
    SCOPED_TRACE(error);
    EngineRig fresh;
    fresh.platform->freeSpace = FreeSpaceInfo{4096, 10000000, UINT64_MAX};
    fresh.platform->capacity = 10000000;
    fresh.platform->failWriteNumber = 30;
    fresh.platform->failWriteError = error;
    fresh.engine.Settings.Passes = 1;
    fresh.engine.ClearDriveFreeSpace(dir.path());
    EXPECT_EQ(fresh.engine.State().ErrorNumber(), error);
    EXPECT_THAT(fresh.engine.State().ErrorText(), ::testing::HasSubstr(dir / "PGWTEMP"));
    EXPECT_EQ(fresh.Events().back().rfind("FreeSpace", 0), 0u);
    EXPECT_THAT(ListNames(dir.path()), ::testing::IsEmpty());
  }
}

TEST_F(FreeSpaceHonestyTest, LeftoverOfEitherFillFileFailsTheWipe) {
  for (const char* leftover : {"PGWTEMP", "PGWTEMP1"}) {
    SCOPED_TRACE(leftover);
    TempDir d;
    EngineRig fresh;
    WriteFile(d / leftover, "left from before");
    fresh.platform->freeSpace = FreeSpaceInfo{4096, 1000000, UINT64_MAX};
    fresh.platform->capacity = 1000000;
    fresh.engine.Settings.Passes = 1;
    fresh.engine.ClearDriveFreeSpace(d.path());
    EXPECT_EQ(fresh.engine.State().ErrorNumber(), err::kCreateExists);
    EXPECT_EQ(ReadFile(d / leftover), "left from before");
  }
}

// After the two fill files, small ones take what is left a cluster at a time.
TEST_F(FreeSpaceHonestyTest, SmallFilesTakeTheLastClusters) {
  rig.platform->freeSpace = FreeSpaceInfo{4096, 1000000, UINT64_MAX};
  rig.platform->capacity = 1000000;
  rig.engine.Settings.Passes = 1;
  rig.engine.ClearDriveFreeSpace(dir.path());
  EXPECT_TRUE(rig.Succeeded()) << rig.engine.State().ErrorText();
  EXPECT_TRUE(rig.platform->Called("create " + (dir / "PGWTEMP2")));
  EXPECT_THAT(ListNames(dir.path()), ::testing::IsEmpty());  // no fill file ever had a name left
}

// Room that appears during the last stretch (another program deleting) is
// taken a cluster at a time: the fill ends at its pace, not in tiny pieces.
TEST_F(FreeSpaceHonestyTest, RoomFreedDuringTheLastStretchIsTakenAtPace) {
  rig.platform->freeSpace = FreeSpaceInfo{4096, 1000000, UINT64_MAX};
  rig.platform->capacity = 1000000;  // 576 bytes beyond the last whole cluster
  bool freed = false;
  size_t small_writes = 0;
  rig.platform->beforeEachWrite = [&](size_t length) {
    if (length < 4096 && !freed && length <= 576) {
      freed = true;  // the piece has shrunk to the last bytes: 3 MB more appear
      *rig.platform->capacity += 3 << 20;
    }
    if (freed && length < 4096) ++small_writes;
  };
  rig.engine.Settings.Passes = 1;
  rig.engine.ClearDriveFreeSpace(dir.path());
  EXPECT_TRUE(rig.Succeeded()) << rig.engine.State().ErrorText();
  EXPECT_TRUE(freed);
  // The 3 MB went in whole clusters; pieces under a cluster only for the last bytes.
  EXPECT_LT(small_writes, 10000u);
  EXPECT_THAT(ListNames(dir.path()), ::testing::IsEmpty());
}

// A file system that sets blocks aside beyond each fill file's end (as XFS
// does): once the fill is done, the writes that reach them need no new room,
// so they go past the pretend capacity to the real file.
class PreallocatingPlatform final : public PlatformWrapper {
 public:
  explicit PreallocatingPlatform(std::shared_ptr<Platform> recording)
      : PlatformWrapper(std::move(recording)), real_(MakeSystemPlatform()) {}
  Result<uint64_t> AllocatedBytes(int fd) override {
    asked_ = true;
    const Result<uint64_t> size = FileSize(fd);
    return {size.value + kExtra, 0};
  }
  Result<size_t> WriteGatherAt(int fd, const WriteSlice* slices, size_t count,
                               uint64_t offset) override {
    if (!asked_) return PlatformWrapper::WriteGatherAt(fd, slices, count, offset);
    size_t length = 0;
    for (size_t i = 0; i < count; ++i) length += slices[i].length;
    beyond.push_back({offset, length});
    return real_->WriteGatherAt(fd, slices, count, offset);
  }
  Result<size_t> WriteAt(int fd, const void* data, size_t length, uint64_t offset) override {
    if (!asked_) return PlatformWrapper::WriteAt(fd, data, length, offset);
    beyond.push_back({offset, length});
    return real_->WriteAt(fd, data, length, offset);
  }
  static constexpr uint64_t kExtra = 8192;
  std::vector<std::pair<uint64_t, size_t>> beyond;

 private:
  std::shared_ptr<Platform> real_;
  bool asked_ = false;
};

TEST(FreeSpacePreallocationTest, BlocksSetAsideBeyondAFillFilesEndAreOverwrittenToo) {
  TempDir dir;
  auto recording = std::make_shared<RecordingPlatform>();
  recording->freeSpace = FreeSpaceInfo{4096, 1000000, UINT64_MAX};
  recording->capacity = 1000000;
  auto platform = std::make_shared<PreallocatingPlatform>(recording);
  auto target = std::make_shared<RecordingTarget>();
  CShredEngine engine(platform);
  engine.State().SetTarget(target);
  engine.Settings.Passes = 1;
  engine.ClearDriveFreeSpace(dir.path());
  EXPECT_EQ(engine.State().ErrorNumber(), 0) << engine.State().ErrorText();
  // Every fill file's set-aside blocks, once per pattern, right after its end.
  ASSERT_FALSE(platform->beyond.empty());
  for (const auto& write : platform->beyond) EXPECT_EQ(write.second, PreallocatingPlatform::kExtra);
  EXPECT_EQ(platform->beyond.size() % 3, 0u);
  EXPECT_THAT(ListNames(dir.path()), ::testing::IsEmpty());
}

}  // namespace
}  // namespace purgewell::testing
