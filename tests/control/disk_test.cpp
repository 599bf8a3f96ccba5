// The data leaves the disk: a file is shredded on a real ext4 image and the raw
// image is searched for its contents afterwards.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "disk_image.h"
#include "test_support.h"

namespace purgewell::testing {
namespace {

// Writes `copies` of `marker` into `path` and makes sure they reach the device.
void WriteDurably(const std::string& path, const std::string& marker, int copies) {
  std::string content;
  for (int i = 0; i < copies; ++i) content += marker;
  WriteFile(path, content);
  const int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::fsync(fd), 0);
  ::close(fd);
  ::sync();
}

TEST(DiskTest, ShreddedFileLeavesNoTraceWithEitherPlan) {
  struct Case {
    const char* type;
    int megabytes;
    const char* mkfs;
    WritePlan plan;
  };
  const Case cases[] = {
      {"ext4", 32, "", WritePlan::Described},
      {"ext4", 32, "", WritePlan::Fast},
      {"xfs", 320, "-f", WritePlan::Described},
      {"xfs", 320, "-f", WritePlan::Fast},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + (c.plan == WritePlan::Fast ? " fast" : " described"));
    TempDir dir;
    LoopImage image(dir, c.type, c.megabytes, {}, c.mkfs);
    if (!image.ready()) {
      if (std::string(c.type) == "ext4") GTEST_SKIP() << image.skipReason();
      std::printf("skipped %s: %s\n", c.type, image.skipReason().c_str());
      continue;
    }
    const std::string marker = UniqueMarker();
    const std::string path = image.mountPoint() + "/secret.txt";
    WriteDurably(path, marker, 100000);  // several regions of either plan

    Host host;
    host.control->SetWritePlan(c.plan);
    EXPECT_TRUE(host.control->DeleteFile(path, 1)) << host.control->LastErrorDescription();
    EXPECT_FALSE(Exists(path));
    ASSERT_TRUE(image.Unmount());
    EXPECT_FALSE(image.ImageContains(marker));
  }
}

TEST(DiskTest, PlainDeletionLeavesTheDataForTheScanToFind) {
  // Shows that the scan above can see a deleted file's data at all.
  TempDir dir;
  LoopImage image(dir, "ext4", 32);
  if (!image.ready()) GTEST_SKIP() << image.skipReason();

  const std::string marker = UniqueMarker();
  const std::string path = image.mountPoint() + "/plain.txt";
  WriteDurably(path, marker, 2000);
  ASSERT_EQ(::unlink(path.c_str()), 0);
  ASSERT_TRUE(image.Unmount());
  EXPECT_TRUE(image.ImageContains(marker));
}

}  // namespace
}  // namespace purgewell::testing

namespace purgewell::testing {
namespace {

// Syncs and deletes `path` the ordinary way: its blocks are free, its data in them.
void DeleteOrdinarily(const std::string& path) {
  ASSERT_EQ(::unlink(path.c_str()), 0);
  ::sync();
}

TEST(FreeSpaceDiskTest, WipeOverwritesTheBlocksOfAnOrdinarilyDeletedFile) {
  TempDir dir;
  // 4 KiB blocks: the fill files' few extents stay inside their inodes (see the
  // README on the extent-tree blocks of fragmented fill files).
  LoopImage image(dir, "ext4", 32, {}, "-b 4096");
  if (!image.ready()) GTEST_SKIP() << image.skipReason();

  const std::string marker = UniqueMarker();
  WriteDurably(image.mountPoint() + "/old.txt", marker, 20000);
  DeleteOrdinarily(image.mountPoint() + "/old.txt");
  const std::string reserve = image.ReservedClusters();

  Host host;
  EXPECT_TRUE(host.control->ClearFreeSpace(image.mountPoint(), 1))
      << host.control->LastErrorDescription();
  const auto reports = host.log.Count("OnFreeSpaceWipeProgress");
  EXPECT_GE(reports, 3u);
  const Event& last = host.log.events.back();
  EXPECT_EQ(last.name, "OnFreeSpaceWipeProgress");
  EXPECT_EQ(last.args[1].number, 100);           // the reserved clusters were taken too
  EXPECT_EQ(image.ReservedClusters(), reserve);  // and given back
  EXPECT_TRUE(ListNames(image.mountPoint()) == std::vector<std::string>{"lost+found"});
  ASSERT_TRUE(image.Unmount());
  EXPECT_FALSE(image.ImageContains(marker));
}

TEST(CopyOnWriteDiskTest, BtrfsFileIsReportedAndTheFreeSpaceWipeFinishesTheJob) {
  TempDir dir;
  LoopImage image(dir, "btrfs", 160);
  if (!image.ready()) GTEST_SKIP() << image.skipReason();

  const std::string marker = UniqueMarker();
  const std::string path = image.mountPoint() + "/secret.txt";
  WriteDurably(path, marker, 20000);
  const std::string copy = image.mountPoint() + "/copy.txt";
  ASSERT_EQ(RunShell("cp --reflink=always " + path + " " + copy), 0);
  const std::string copied = ReadFile(copy);

  Host host;
  EXPECT_FALSE(host.control->DeleteFile(path, 1));
  EXPECT_EQ(host.control->LastErrorNumber(), EOPNOTSUPP);
  EXPECT_FALSE(Exists(path));
  EXPECT_EQ(ReadFile(copy), copied);  // shared blocks are never written directly

  // The copy shares the old blocks: once it goes too, the wipe can reach them.
  DeleteOrdinarily(copy);
  ASSERT_EQ(RunShell("btrfs filesystem sync " + image.mountPoint()), 0);
  EXPECT_TRUE(host.control->ClearFreeSpace(image.mountPoint(), 1))
      << host.control->LastErrorDescription();
  ASSERT_TRUE(image.Unmount());
  EXPECT_FALSE(image.ImageContains(marker));
}

TEST(MountsInTreeDiskTest, NeitherABindMountNorAnImageBelowTheTreeIsEntered) {
  TempDir dir;
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount";
  const std::string outside = dir / "outside";
  const std::string tree = dir / "tree";
  ASSERT_EQ(::mkdir(outside.c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(tree.c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((tree + "/bound").c_str(), 0755), 0);
  WriteFile(outside + "/keep.txt", "outside");
  WriteFile(tree + "/mine.txt", "mine");
  if (RunShell("mount --bind " + outside + " " + tree + "/bound") != 0) {
    GTEST_SKIP() << "bind mounts are not available here";
  }
  LoopImage image(dir, "ext4", 16, tree + "/image");
  if (!image.ready()) {
    RunShell("umount " + tree + "/bound");
    GTEST_SKIP() << image.skipReason();
  }
  WriteFile(image.mountPoint() + "/inside.txt", "on the image");

  Host host;
  EXPECT_FALSE(host.control->DeleteDirectory(tree, 1));  // the mount points cannot go

  EXPECT_EQ(ReadFile(outside + "/keep.txt"), "outside");
  EXPECT_EQ(ReadFile(image.mountPoint() + "/inside.txt"), "on the image");
  EXPECT_FALSE(Exists(tree + "/mine.txt"));
  EXPECT_EQ(host.control->LastErrorNumber(), ENOTEMPTY);
  RunShell("umount " + tree + "/bound");
  image.Unmount();
}

}  // namespace
}  // namespace purgewell::testing

namespace purgewell::testing {
namespace {

// A file of another folder bind-mounted onto a name inside the tree: it is not
// the tree's data, in any operation.
TEST(MountDiskTest, FileBindMountInsideATreeIsLeftAlone) {
  if (::geteuid() != 0) GTEST_SKIP() << "bind mounts need root";
  TempDir dir;
  ASSERT_EQ(::mkdir((dir / "tree").c_str(), 0700), 0);
  WriteFile(dir / "outside", "outside data");
  WriteFile(dir / "tree/f", "placeholder");
  if (RunShell("mount --bind " + (dir / "outside") + " " + (dir / "tree/f")) != 0) {
    GTEST_SKIP() << "mount --bind failed";
  }
  for (int op = 0; op < 3; ++op) {
    SCOPED_TRACE(op);
    Host host;
    bool ok = true;
    if (op == 0) ok = host.control->DeleteFile(dir / "tree/f", 1);
    if (op == 1) ok = host.control->DeleteFiles(dir / "tree", "*", 0, 1);
    if (op == 2) ok = host.control->DeleteDirectory(dir / "tree", 1);
    EXPECT_FALSE(ok);
    EXPECT_EQ(ReadFile(dir / "outside"), "outside data");
  }
  EXPECT_EQ(RunShell("umount " + (dir / "tree/f")), 0);
}

// A wipe killed while ext4's reserve was handed out: the next run puts it back.
class KilledAfterRelease final : public PlatformWrapper {
 public:
  using PlatformWrapper::PlatformWrapper;
  ReservedSpace ReleaseReservedSpace(const std::string& folder) override {
    PlatformWrapper::ReleaseReservedSpace(folder);
    ::raise(SIGKILL);
    return {};
  }
};

TEST(FreeSpaceDiskTest, ReserveOfAKilledRunIsRestoredByTheNextRun) {
  TempDir dir;
  LoopImage image(dir, "ext4", 32, {}, "-b 4096");
  if (!image.ready()) GTEST_SKIP() << image.skipReason();
  const std::string reserve = image.ReservedClusters();
  ASSERT_NE(std::stoi(reserve), 0);
  const std::string records = dir / "records";

  const pid_t child = ::fork();
  if (child == 0) {
    CShredEngine engine(std::make_shared<KilledAfterRelease>(MakePosixPlatform(records)));
    engine.Passes = 1;
    engine.ClearDriveFreeSpace(image.mountPoint());
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(std::stoi(image.ReservedClusters()), 0);  // the lasting change the record is for

  Host host(MakePosixPlatform(records));
  EXPECT_TRUE(host.control->ClearFreeSpace(image.mountPoint(), 1))
      << host.control->LastErrorDescription();
  EXPECT_EQ(image.ReservedClusters(), reserve);
  EXPECT_THAT(ListNames(records), ::testing::IsEmpty());
}

}  // namespace
}  // namespace purgewell::testing

namespace purgewell::testing {
namespace {

// Free space on each file system: files full of a marker, deleted the ordinary
// way, then a wipe. Afterwards no marker may remain where the file system lets
// every free block be written; where it keeps some back (XFS's per-group
// reserves), the wipe must say how much.
TEST(FreeSpaceDiskTest, DeletedDataIsGoneAfterTheWipeOnEachFileSystem) {
  struct Case {
    const char* type;
    int megabytes;
    const char* mkfs;
    bool everyBlockReachable;
    size_t blockSize;  // for counting the blocks a marker survives in
    WritePlan plan = WritePlan::Described;
  };
  const Case cases[] = {
      // ext4 with 1 KiB blocks keeps its very last free block from every writer
      // and counts it as used, so not even the held-back figure can show it.
      {"ext4", 32, "-b 1024", false, 1024},
      {"ext4", 32, "-b 4096", true, 4096},
      {"ext4", 32, "-b 4096", true, 4096, WritePlan::Fast},
      {"btrfs", 160, "", true, 4096},
      {"xfs", 320, "-f", false, 4096},
      {"xfs", 320, "-f", false, 4096, WritePlan::Fast},
  };
  for (const Case& c : cases) {
    const char* plan = c.plan == WritePlan::Fast ? " fast" : "";
    SCOPED_TRACE(std::string(c.type) + " " + c.mkfs + plan);
    TempDir dir;
    LoopImage image(dir, c.type, c.megabytes, {}, c.mkfs);
    if (!image.ready()) {
      std::printf("skipped %s %s: %s\n", c.type, c.mkfs, image.skipReason().c_str());
      continue;
    }
    const std::string marker = UniqueMarker();
    // Files of several sizes, so their blocks lie all over the free space.
    for (int i = 0; i < 12; ++i) {
      WriteDurably(image.mountPoint() + "/old" + std::to_string(i), marker, 500 + 900 * i);
    }
    for (int i = 0; i < 12; ++i) DeleteOrdinarily(image.mountPoint() + "/old" + std::to_string(i));

    Host host;
    host.control->SetWritePlan(c.plan);
    EXPECT_TRUE(host.control->ClearFreeSpace(image.mountPoint(), 1))
        << host.control->LastErrorDescription();
    const uint64_t held_back = host.control->HeldBackBytes();
    ASSERT_TRUE(image.Unmount());
    const bool remains = image.ImageContains(marker);
    if (c.everyBlockReachable) {
      EXPECT_FALSE(remains);
    } else if (remains && std::string(c.type) == "xfs") {
      EXPECT_GT(held_back, 0u);  // what was not reached is said
    } else if (remains) {
      // One block at most: what survives is the size of the last free block.
      EXPECT_LE(image.ImageCount(marker) * marker.size(), c.blockSize);
    }
    std::printf("%s %s%s: marker %s, held back %llu KiB\n", c.type, c.mkfs, plan,
                remains ? "remains" : "gone", static_cast<unsigned long long>(held_back / 1024));
  }
}

}  // namespace
}  // namespace purgewell::testing
