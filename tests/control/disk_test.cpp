// The data leaves the disk: a file is shredded on a real ext4 image and the raw
// image is searched for its contents afterwards.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

#include "disk_image.h"
#include "platform/storage.h"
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
      {"ext4", 32, "", WritePlan::SmallRegions},
      {"ext4", 32, "", WritePlan::Fast},
      {"xfs", 320, "-f", WritePlan::SmallRegions},
      {"xfs", 320, "-f", WritePlan::Fast},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + (c.plan == WritePlan::Fast ? " fast" : " small regions"));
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

// A tree walked with several files in flight: the data of every one of them
// leaves the disk, small files and the large one that runs alone alike.
TEST(DiskTest, ATreeShreddedWithFilesInFlightLeavesNoMarker) {
  struct Case {
    const char* type;
    int megabytes;
    const char* mkfs;
  };
  for (const Case& c : {Case{"ext4", 64, ""}, Case{"xfs", 320, "-f"}}) {
    SCOPED_TRACE(c.type);
    TempDir dir;
    LoopImage image(dir, c.type, c.megabytes, {}, c.mkfs);
    if (!image.ready()) {
      if (std::string(c.type) == "ext4") GTEST_SKIP() << image.skipReason();
      std::printf("skipped %s: %s\n", c.type, image.skipReason().c_str());
      continue;
    }
    const std::string marker = UniqueMarker();
    const std::string tree = image.mountPoint() + "/tree";
    const int copies[] = {1, 100, 3000};
    for (const std::string folder : {"", "/a", "/b", "/a/c"}) {
      ASSERT_EQ(::mkdir((tree + folder).c_str(), 0700), 0);
      for (int i = 0; i < 24; ++i) {
        WriteDurably(tree + folder + "/f" + std::to_string(i), marker, copies[i % 3]);
      }
    }
    WriteDurably(tree + "/b/large", marker, 80000);  // several regions

    Host host;
    host.control->SetWritePlan(WritePlan::Fast);
    host.control->SetFilesInFlight(8);
    EXPECT_TRUE(host.control->DeleteDirectory(tree, 1)) << host.control->LastErrorDescription();
    EXPECT_FALSE(Exists(tree));
    ASSERT_TRUE(image.Unmount());
    EXPECT_FALSE(image.ImageContains(marker));
  }
}

// A small file on ext4 with inline data lives in its inode, which the journal
// copies: it is never presented as securely destroyed.
TEST(DiskTest, InlineDataIsReportedLikeDataJournalling) {
  TempDir dir;
  LoopImage image(dir, "ext4", 32, {}, "-O inline_data");
  if (!image.ready()) GTEST_SKIP() << image.skipReason();
  const std::string path = image.mountPoint() + "/tiny.txt";
  WriteDurably(path, UniqueMarker(), 1);
  Host host;
  EXPECT_FALSE(host.control->DeleteFile(path, 1));
  EXPECT_EQ(host.control->LastErrorNumber(), EOPNOTSUPP);
  EXPECT_EQ(host.control->LastErrorDescription(), NotInPlaceText(InPlace::DataJournal));
  EXPECT_FALSE(Exists(path));  // overwritten and deleted all the same
}

// A 1 GiB sparse file on a 64 MB file system: its data is overwritten, its
// holes are not (they would fill the disk long before the tail's data).
TEST(DiskTest, ASparseFileLargerThanTheDiskIsShredded) {
  TempDir dir;
  LoopImage image(dir, "ext4", 64);
  if (!image.ready()) GTEST_SKIP() << image.skipReason();
  const std::string marker = UniqueMarker();
  std::string block;
  while (block.size() < 65536) block += marker;
  const std::string path = image.mountPoint() + "/disk.img";
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  const off_t tail = (off_t{1} << 30) - static_cast<off_t>(block.size());
  ASSERT_EQ(::pwrite(fd, block.data(), block.size(), 0), static_cast<ssize_t>(block.size()));
  ASSERT_EQ(::pwrite(fd, block.data(), block.size(), tail), static_cast<ssize_t>(block.size()));
  ASSERT_EQ(::fsync(fd), 0);
  ::close(fd);
  ::sync();
  Host host;
  host.control->SetWritePlan(WritePlan::Fast);
  EXPECT_TRUE(host.control->DeleteFile(path, 1)) << host.control->LastErrorDescription();
  EXPECT_FALSE(Exists(path));
  ASSERT_TRUE(image.Unmount());
  EXPECT_FALSE(image.ImageContains(marker));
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
  EXPECT_EQ(host.log.events.back().name, "OnFreeSpaceWipeProgress");
  EXPECT_EQ(image.ReservedClusters(), reserve);  // the file system's own reserve: untouched
  EXPECT_TRUE(ListNames(image.mountPoint()) == std::vector<std::string>{"lost+found"});
  const uint64_t held_back = host.control->HeldBackBytes();
  ASSERT_TRUE(image.Unmount());
  // What the reserve kept may hold old data; never more than the figure says.
  EXPECT_LE(image.ImageCount(marker) * marker.size(), held_back);
}

// How many "writeback error" lines the kernel has logged, or -1 when its log
// cannot be read here.
int KernelWritebackErrors() {
  FILE* pipe = ::popen("dmesg 2>/dev/null || echo unreadable", "r");
  if (pipe == nullptr) return -1;
  int count = 0;
  bool readable = true;
  char line[4096];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    if (std::strncmp(line, "unreadable", 10) == 0) readable = false;
    if (std::strstr(line, "writeback error") != nullptr) ++count;
  }
  ::pclose(pipe);
  return readable ? count : -1;
}

// Another program writing into its own preallocated file while root wipes the
// free space: none of its writes may fail (the file system's reserves exist so
// that such writes cannot).
TEST(FreeSpaceDiskTest, AProgramWritingMeanwhileLosesNothing) {
  struct Case {
    const char* type;
    int megabytes;
    const char* mkfs;
  };
  const Case cases[] = {{"ext4", 32, "-b 4096"}, {"xfs", 320, "-f"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    TempDir dir;
    LoopImage image(dir, c.type, c.megabytes, {}, c.mkfs);
    if (!image.ready()) {
      std::printf("skipped %s: %s\n", c.type, image.skipReason().c_str());
      continue;
    }
    const std::string reserve = image.ReservedClusters();
    const int kernel_errors = KernelWritebackErrors();
    const std::string own = image.mountPoint() + "/bystander.db";
    const int fd = ::open(own.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    constexpr off_t kSize = 2 << 20;
    ASSERT_EQ(::posix_fallocate(fd, 0, kSize), 0);
    ASSERT_EQ(::fsync(fd), 0);
    int stop[2];
    ASSERT_EQ(::pipe(stop), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(stop[1]);
      ::fcntl(stop[0], F_SETFL, O_NONBLOCK);
      char block[4096];
      std::memset(block, 'b', sizeof block);
      int failures = 0;
      char byte;
      for (off_t at = 0; ::read(stop[0], &byte, 1) != 0; at = (at + 4096) % kSize) {
        if (::pwrite(fd, block, sizeof block, at) != 4096 || ::fdatasync(fd) != 0) ++failures;
      }
      ::_exit(failures > 100 ? 100 : failures);
    }
    ::close(stop[0]);
    Host host;
    EXPECT_TRUE(host.control->ClearFreeSpace(image.mountPoint(), 1))
        << host.control->LastErrorDescription();
    ::close(stop[1]);  // the writer stops at the end of the pipe
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(fd);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "failed writes of the other program";
    EXPECT_EQ(image.ReservedClusters(), reserve);
    if (kernel_errors >= 0) {
      EXPECT_EQ(KernelWritebackErrors(), kernel_errors);
    }
  }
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

// An earlier version handed ext4's reserve out during a wipe and kept a record
// until it was back; a run it left killed is mended once by the next wipe. A
// record that names anything but such a setting is dropped, not acted on.
TEST(FreeSpaceDiskTest, AReserveAnEarlierVersionLeftOutIsPutBackOnce) {
  TempDir dir;
  LoopImage image(dir, "ext4", 32, {}, "-b 4096");
  if (!image.ready()) GTEST_SKIP() << image.skipReason();
  const std::string reserve = image.ReservedClusters();
  ASSERT_NE(std::stoi(reserve), 0);
  const std::string knob = image.ReservedClustersSetting();
  ASSERT_TRUE(WriteSmallSetting(knob, "0"));
  const std::string records = dir / "records";
  ASSERT_EQ(::mkdir(records.c_str(), 0700), 0);
  WriteFile(records + "/reserve-7:0", "ext4\n" + knob + "\n" + reserve);
  WriteFile(dir / "victim", "untouched");
  WriteFile(records + "/reserve-7:1", "ext4\n" + (dir / "victim") + "\n0\n");

  Host host(MakePosixPlatform(records));
  EXPECT_TRUE(host.control->ClearFreeSpace(image.mountPoint(), 1))
      << host.control->LastErrorDescription();
  EXPECT_EQ(image.ReservedClusters(), reserve);
  EXPECT_EQ(ReadFile(dir / "victim"), "untouched");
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
// Free space on each file system, as root or as an ordinary user (who cannot
// write root's reserve: the figure must cover it), five times each, since
// where the blocks land varies.
void WipeDeletedDataOnEachFileSystem(bool root) {
  struct Case {
    const char* type;
    int megabytes;
    const char* mkfs;
    WritePlan plan = WritePlan::SmallRegions;
  };
  const Case cases[] = {
      {"ext4", 32, "-b 1024"}, {"ext4", 32, "-b 4096"}, {"ext4", 32, "-b 4096", WritePlan::Fast},
      {"btrfs", 160, ""},      {"xfs", 320, "-f"},      {"xfs", 320, "-f", WritePlan::Fast},
  };
  for (const Case& c : cases) {
    for (int run = 0; run < 5; ++run) {
      const char* plan = c.plan == WritePlan::Fast ? " fast" : "";
      SCOPED_TRACE(std::string(c.type) + " " + c.mkfs + plan + (root ? " root" : " user") +
                   " run " + std::to_string(run));
      TempDir dir;
      LoopImage image(dir, c.type, c.megabytes, {}, c.mkfs);
      if (!image.ready()) {
        std::printf("skipped %s %s: %s\n", c.type, c.mkfs, image.skipReason().c_str());
        break;
      }
      const std::string marker = UniqueMarker();
      // Files of several sizes, so their blocks lie all over the free space.
      for (int i = 0; i < 12; ++i) {
        WriteDurably(image.mountPoint() + "/old" + std::to_string(i), marker, 500 + 900 * i);
      }
      for (int i = 0; i < 12; ++i) {
        DeleteOrdinarily(image.mountPoint() + "/old" + std::to_string(i));
      }
      ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
      ASSERT_EQ(::chown(image.mountPoint().c_str(), 65534, 65534), 0);

      int figure[2];
      ASSERT_EQ(::pipe(figure), 0);
      auto wipe = [&] {
        Host host;
        host.control->SetWritePlan(c.plan);
        const bool ok = host.control->ClearFreeSpace(image.mountPoint(), 1);
        const uint64_t held = host.control->HeldBackBytes();
        if (::write(figure[1], &held, sizeof held) != sizeof held) return 3;
        return ok ? 0 : 2;
      };
      const int outcome = root ? wipe() : AsUnprivilegedUser(wipe);
      uint64_t held_back = 0;
      ::close(figure[1]);
      ASSERT_EQ(::read(figure[0], &held_back, sizeof held_back),
                static_cast<ssize_t>(sizeof held_back));
      ::close(figure[0]);
      EXPECT_EQ(outcome, 0);
      ASSERT_TRUE(image.Unmount());
      // Old data may remain only where the file system held space back from
      // the fill (its reserves, root's blocks for a user), and never more of
      // it than the figure says.
      const size_t left = image.ImageCount(marker) * marker.size();
      EXPECT_LE(left, held_back);
      if (run == 0) {
        std::printf("%s %s%s %s: %zu marker bytes left, held back %llu KiB\n", c.type, c.mkfs, plan,
                    root ? "root" : "user", left,
                    static_cast<unsigned long long>(held_back / 1024));
      }
    }
  }
}

TEST(FreeSpaceDiskTest, DeletedDataIsGoneAfterARootWipeOnEachFileSystem) {
  WipeDeletedDataOnEachFileSystem(true);
}

TEST(FreeSpaceDiskTest, DeletedDataIsGoneAfterAUserWipeOnEachFileSystem) {
  WipeDeletedDataOnEachFileSystem(false);
}

}  // namespace
}  // namespace purgewell::testing

namespace purgewell::testing {
namespace {

// Another program that holds a file open writes to it, or gives it a name,
// while it is shredded: during the overwrite, or while its names are removed.
// On the disk itself: the file's own data is overwritten in every case, and
// whatever the other program wrote is gone unless the outcome says the file
// was not destroyed.
TEST(DiskTest, AppendsAndLinksDuringAShredAreNeverDestroyedSilently) {
  using Fate = FileOutcome::Fate;
  struct Case {
    const char* what;
    bool atRename;  // at the first rename; else after the first write
    bool link;      // a name made; else data appended
    Fate fate;
  };
  const Case cases[] = {
      {"appended during the overwrite", false, false, Fate::KeptPartly},
      {"appended while the names go", true, false, Fate::Deleted},
      {"linked during the overwrite", false, true, Fate::KeptPartly},
      {"linked while the names go", true, true, Fate::Deleted},
  };
  for (const char* type : {"ext4", "xfs"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(type) + ": " + c.what);
      TempDir dir;
      LoopImage image(dir, type, type == std::string("xfs") ? 320 : 32);
      if (!image.ready()) GTEST_SKIP() << image.skipReason();
      const std::string own = UniqueMarker();
      const std::string added = UniqueMarker();
      const std::string path = image.mountPoint() + "/secret";
      WriteDurably(path, own, 20000);
      const int other = ::open(path.c_str(), O_WRONLY | O_APPEND);
      ASSERT_GE(other, 0);
      const std::string other_name = image.mountPoint() + "/other-name";
      const auto meanwhile = [&](const std::string& name) {
        if (c.link) {
          ASSERT_EQ(::link(name.c_str(), other_name.c_str()), 0);
        } else {
          std::string chunk;
          for (int i = 0; i < 500; ++i) chunk += added;
          ASSERT_EQ(::write(other, chunk.data(), chunk.size()), static_cast<ssize_t>(chunk.size()));
          ASSERT_EQ(::fsync(other), 0);
        }
      };

      EngineRig rig;
      bool done = false;  // outlives the engine's run, which calls the hook
      if (c.atRename) {
        rig.platform->beforeCall = [&](const std::string& call) {
          if (done || !call.starts_with("rename ")) return;
          done = true;
          meanwhile(call.substr(7, call.find(" -> ") - 7));
        };
      } else {
        rig.platform->hookWriteNumber = 2;
        rig.platform->hook = [&] { meanwhile(path); };
      }
      rig.engine.Settings.Passes = 1;
      rig.engine.RunDeleteFile(path);
      ::close(other);
      ASSERT_FALSE(rig.target->raw.empty());
      const Notification& last = rig.target->raw.back();
      ASSERT_EQ(last.kind, Notification::Kind::FileDeleted);
      EXPECT_EQ(static_cast<Fate>(last.n1), c.fate) << rig.engine.State().ErrorText();
      EXPECT_NE(rig.engine.State().ErrorNumber(), 0);
      EXPECT_EQ(Exists(other_name), c.link);  // a name made stays
      (void)::unlink(path.c_str());           // what was kept goes the ordinary way
      (void)::unlink(other_name.c_str());
      ::sync();
      ASSERT_TRUE(image.Unmount());
      EXPECT_FALSE(image.ImageContains(own));
    }
  }
}

}  // namespace
}  // namespace purgewell::testing
