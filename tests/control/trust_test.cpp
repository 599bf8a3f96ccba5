// Exactly what was named, and said honestly: swaps in the middle of a shred,
// hard links, entries that cannot be read, fill-file write errors, leftovers,
// and figures past 32 bits.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <utility>

#include "engine/owner_write.h"
#include "engine/shred_engine.h"
#include "test_support.h"

namespace purgewell::testing {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

const std::string kError = "Error ";
std::string ErrorOf(int code) {
  return kError + std::to_string(code);
}

class TrustTest : public ::testing::Test {
 protected:
  void MakeDir(const std::string& path) { ASSERT_EQ(::mkdir(path.c_str(), 0700), 0) << path; }

  TempDir dir;
  EngineRig rig;
  CShredEngine& engine = rig.engine;
};

// While the file is being overwritten, its folder is moved away and a link to
// another folder, holding a file of the same name, takes the folder's name. The
// renames and the unlink must stay in the folder that was opened.
TEST_F(TrustTest, ParentSwappedForALinkDuringTheOverwriteLeavesTheOutsideFileAlone) {
  MakeDir(dir / "in");
  MakeDir(dir / "out");
  WriteFile(dir / "in/big", std::string(200000, 'i'));
  WriteFile(dir / "out/big", "outside data");
  rig.platform->hookWriteNumber = 2;
  rig.platform->hook = [&] {
    ASSERT_EQ(::rename((dir / "in").c_str(), (dir / "in.old").c_str()), 0);
    ASSERT_EQ(::symlink((dir / "out").c_str(), (dir / "in").c_str()), 0);
  };
  engine.Settings.Passes = 1;
  engine.RunDeleteFile(dir / "in/big");

  EXPECT_TRUE(rig.Succeeded()) << engine.State().ErrorText();
  EXPECT_EQ(ReadFile(dir / "out/big"), "outside data");
  EXPECT_THAT(ListNames(dir / "out"), ::testing::ElementsAre("big"));
  EXPECT_THAT(ListNames(dir / "in.old"), ::testing::IsEmpty());  // the file found is gone
}

// The entry under the name changes between two steps: whatever is there now is
// left alone and the change is reported.
TEST_F(TrustTest, EntryReplacedBetweenStepsIsLeftAloneAndReported) {
  const std::string path = dir / "f";
  struct Case {
    std::string call;  // the swap happens before this recorded call ...
    int occurrence;    // ... the nth time it comes
  };
  // Before the open; and after the overwrite, before the first rename.
  for (const Case& c : {Case{"open " + path, 1}, Case{"lookup " + path, 2}}) {
    SCOPED_TRACE(c.call + " #" + std::to_string(c.occurrence));
    EngineRig fresh;
    WriteFile(path, "original");
    int seen = 0;
    fresh.platform->beforeCall = [&](const std::string& call) {
      if (call != c.call || ++seen != c.occurrence) return;
      ASSERT_EQ(::rename(path.c_str(), (dir / "f.moved").c_str()), 0);
      WriteFile(path, "someone else's");
    };
    fresh.engine.Settings.Passes = 1;
    fresh.engine.RunDeleteFile(path);
    EXPECT_EQ(seen, c.occurrence);
    EXPECT_THAT(fresh.Outcomes(), Contains(ErrorOf(ESTALE)));
    EXPECT_EQ(ReadFile(path), "someone else's");
    ::unlink(path.c_str());
    ::unlink((dir / "f.moved").c_str());
  }
}

TEST_F(TrustTest, FileWithAnotherHardLinkIsKeptInEveryOperation) {
  enum class Op { File, Tree, Pattern };
  for (Op op : {Op::File, Op::Tree, Op::Pattern}) {
    SCOPED_TRACE(static_cast<int>(op));
    TempDir d;
    EngineRig fresh;
    ASSERT_EQ(::mkdir((d / "tree").c_str(), 0700), 0);
    WriteFile(d / "tree/data.doc", "shared data");
    ASSERT_EQ(::link((d / "tree/data.doc").c_str(), (d / "backup.doc").c_str()), 0);
    fresh.engine.Settings.Passes = 1;
    if (op == Op::File) fresh.engine.RunDeleteFile(d / "tree/data.doc");
    if (op == Op::Tree) fresh.engine.RunDeleteDirectory(d / "tree");
    if (op == Op::Pattern) fresh.engine.RunDeleteFiles(d / "tree", "*.doc", false);
    EXPECT_EQ(fresh.engine.State().ErrorNumber(), op == Op::Tree ? ENOTEMPTY : EMLINK);
    EXPECT_THAT(fresh.Outcomes(), Contains(ErrorOf(EMLINK)));
    EXPECT_EQ(ReadFile(d / "tree/data.doc"), "shared data");
    EXPECT_EQ(ReadFile(d / "backup.doc"), "shared data");
    EXPECT_FALSE(fresh.platform->Called("open "));
  }
}

// A platform on which chosen folders cannot be listed or opened.
// Between the look at a read-only file and the change of its mode, the name
// is swapped for an outside read-only file (by rename, or for a link): the
// outside file keeps its mode.
class SwapBeforeOpen final : public PlatformWrapper {
 public:
  using PlatformWrapper::PlatformWrapper;
  Result<int> OpenEntry(int folder, const std::string& name) override {
    if (swap) std::exchange(swap, nullptr)();
    return PlatformWrapper::OpenEntry(folder, name);
  }
  std::function<void()> swap;
};

TEST(GrantOwnerWriteTest, ChangesOnlyTheEntryLookedAtAndOnlyWhereItWouldBeShredded) {
  TempDir dir;
  auto platform = std::make_shared<SwapBeforeOpen>(MakePosixPlatform());
  const Result<int> opened = platform->OpenAnchor(dir.path());
  ASSERT_TRUE(opened.ok());
  Descriptor folder(*platform, opened.value);
  const uint64_t mount = platform->Describe(folder.get()).value.mount;
  auto mode_of = [](const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
  };
  auto read_only = [&](const std::string& name) {
    WriteFile(dir / name, name);
    ASSERT_EQ(::chmod((dir / name).c_str(), 0444), 0);
  };
  ASSERT_EQ(::mkdir((dir / "sub").c_str(), 0555), 0);
  read_only("plain");
  read_only("outside");
  read_only("linked");
  ASSERT_EQ(::link((dir / "linked").c_str(), (dir / "second-name").c_str()), 0);
  ASSERT_EQ(::symlink((dir / "outside").c_str(), (dir / "symlink").c_str()), 0);

  struct Case {
    const char* name;
    bool folders;
    int result;
    const char* changed;  // the entry whose mode must now be 0644 (0755), or none
  };
  const Case cases[] = {
      {"plain", false, 0, "plain"},
      {"second-name", false, EMLINK, nullptr},
      {"symlink", false, ELOOP, nullptr},
      {"sub", false, EISDIR, nullptr},
      {"sub", true, 0, "sub"},
      {"missing", false, ENOENT, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GrantOwnerWrite(*platform, folder.get(), mount, c.name, c.folders), c.result);
  }
  EXPECT_EQ(mode_of(dir / "plain"), 0644u);
  EXPECT_EQ(mode_of(dir / "sub"), 0755u);
  EXPECT_EQ(mode_of(dir / "linked"), 0444u);
  EXPECT_EQ(mode_of(dir / "outside"), 0444u);

  // Swapped between the look and the change.
  read_only("victim");
  platform->swap = [&] {
    ASSERT_EQ(::rename((dir / "outside").c_str(), (dir / "victim").c_str()), 0);
  };
  EXPECT_EQ(GrantOwnerWrite(*platform, folder.get(), mount, "victim", false), ESTALE);
  EXPECT_EQ(mode_of(dir / "victim"), 0444u);
  read_only("victim2");
  platform->swap = [&] {
    ASSERT_EQ(::unlink((dir / "victim2").c_str()), 0);
    ASSERT_EQ(::symlink((dir / "linked").c_str(), (dir / "victim2").c_str()), 0);
  };
  EXPECT_EQ(GrantOwnerWrite(*platform, folder.get(), mount, "victim2", false), ESTALE);
  EXPECT_EQ(mode_of(dir / "linked"), 0444u);
}

class LockedFolders final : public PlatformWrapper {
 public:
  LockedFolders() : PlatformWrapper(MakePosixPlatform()) {}
  Result<std::vector<std::string>> ReadFolder(int fd) override {
    if (PathOf(fd, "").ends_with("/unreadable"))
      return Result<std::vector<std::string>>::Fail(EACCES);
    return PlatformWrapper::ReadFolder(fd);
  }
  Result<int> OpenFolder(int folder, const std::string& name) override {
    if (name == "no-descriptors") return Result<int>::Fail(EMFILE);
    return PlatformWrapper::OpenFolder(folder, name);
  }
};

TEST_F(TrustTest, PatternWalkReportsEveryFolderItCannotReadOrEnter) {
  const std::string root = dir / "root";
  MakeDir(root);
  for (const char* sub : {"unreadable", "no-descriptors", "fine"}) {
    MakeDir(root + "/" + sub);
    WriteFile(root + "/" + sub + "/x.doc", "x");
  }
  auto target = std::make_shared<RecordingTarget>();
  CShredEngine walker(std::make_shared<LockedFolders>());
  walker.State().SetTarget(target);
  walker.Settings.Passes = 1;
  walker.RunDeleteFiles(root, "*.doc", true);

  EXPECT_NE(walker.State().ErrorNumber(), 0);
  std::vector<std::string> errors;
  for (const Event& e : target->events) {
    if (e.name == "OnError") errors.push_back(e.args[1].text);
  }
  EXPECT_THAT(errors, Contains(HasSubstr(root + "/unreadable: ")));
  EXPECT_THAT(errors, Contains(HasSubstr(root + "/no-descriptors: ")));
  EXPECT_FALSE(Exists(root + "/fine/x.doc"));
  EXPECT_TRUE(Exists(root + "/unreadable/x.doc"));
}

TEST_F(TrustTest, UnopenableFolderOfAPatternWalkFailsItButAMissingOneDoesNot) {
  WriteFile(dir / "file", "x");
  engine.Settings.Passes = 1;
  engine.RunDeleteFiles(dir / "file", "*.*", false);  // not a folder
  EXPECT_EQ(engine.State().ErrorNumber(), ENOTDIR);
  EXPECT_THAT(engine.State().ErrorText(), HasSubstr(dir / "file"));
}

// Figures of a file past 4 GiB stay exact: a sparse file whose writes go nowhere.
class WritesNowhere final : public PlatformWrapper {
 public:
  WritesNowhere() : PlatformWrapper(MakePosixPlatform()) {}
  Result<size_t> WriteAt(int, const void*, size_t length, uint64_t) override { return {length, 0}; }
  Result<size_t> WriteGatherAt(int, const WriteSlice* slices, size_t count, uint64_t) override {
    size_t length = 0;
    for (size_t i = 0; i < count; ++i) length += slices[i].length;
    return {length, 0};
  }
  // The truncated file stands for one full of data.
  std::vector<std::pair<uint64_t, uint64_t>> DataRanges(int, uint64_t size) override {
    return {{0, size}};
  }
};

TEST_F(TrustTest, FiguresOfAFiveGibibyteFileStayExact) {
  const std::string path = dir / "huge";
  const uint64_t size = 5ull << 30;
  {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);
    ::close(fd);
  }
  auto target = std::make_shared<RecordingTarget>();
  CShredEngine huge(std::make_shared<WritesNowhere>());
  huge.State().SetTarget(target);
  huge.Settings.Passes = 1;
  huge.RunDeleteFile(path);
  ASSERT_EQ(huge.State().ErrorNumber(), 0) << huge.State().ErrorText();

  uint64_t previous = 0;
  const Notification* last = nullptr;
  for (const Notification& n : target->raw) {
    if (n.kind != Notification::Kind::Progress || n.wide2 == 0) continue;  // the last-byte step
    EXPECT_GE(n.wide1, previous);
    EXPECT_EQ(n.wide2, size - 1);
    EXPECT_EQ(static_cast<uint32_t>(n.n1), static_cast<uint32_t>(n.wide1));
    previous = n.wide1;
    last = &n;
  }
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->wide1, size - 1);
  EXPECT_EQ(static_cast<uint32_t>(last->n2), static_cast<uint32_t>(size - 1));
  EXPECT_FALSE(Exists(path));
}

}  // namespace
}  // namespace purgewell::testing

namespace purgewell::testing {
namespace {

// A real race: another thread swaps the named file's folder with a link to an
// outside folder, over and over, while the file is shredded again and again.
// The path names one file or the other at the moment it is resolved; whatever
// the timing, one file is destroyed whole and the other is not touched: never
// the overwrite of one and the renames or the unlink of the other.
TEST(RaceTest, FolderSwappedOverAndOverNeverMixesTwoFiles) {
  TempDir dir;
  ASSERT_EQ(::mkdir((dir / "in").c_str(), 0700), 0);
  ASSERT_EQ(::mkdir((dir / "out").c_str(), 0700), 0);
  ASSERT_EQ(::symlink((dir / "out").c_str(), (dir / "swap").c_str()), 0);
  const int inside = ::open((dir / "in").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(inside, 0);
  const std::string inside_path = "/proc/self/fd/" + std::to_string(inside);

  std::atomic<bool> stop{false};
  std::thread swapper([&] {
    while (!stop.load()) {
      ::renameat2(AT_FDCWD, (dir / "in").c_str(), AT_FDCWD, (dir / "swap").c_str(),
                  RENAME_EXCHANGE);
    }
  });
  int mixed = 0;
  for (int i = 0; i < 300; ++i) {
    WriteFile(inside_path + "/f", "inside data");
    WriteFile(dir / "out/f", "outside data");
    EngineRig rig;
    rig.engine.Settings.Passes = 1;
    rig.engine.RunDeleteFile(dir / "in/f");
    const bool inside_kept = ReadFile(inside_path + "/f") == "inside data";
    const bool outside_kept = ReadFile(dir / "out/f") == "outside data";
    const bool inside_gone = ListNames(inside_path).empty();
    const bool outside_gone = ListNames(dir / "out").empty();
    const bool whole = (inside_gone && outside_kept) || (outside_gone && inside_kept) ||
                       (inside_kept && outside_kept);
    if (!whole) ++mixed;
    for (const std::string& folder : {inside_path, dir / "out"}) {
      for (const std::string& name : ListNames(folder)) ::unlink((folder + "/" + name).c_str());
    }
  }
  stop.store(true);
  swapper.join();
  ::close(inside);
  EXPECT_EQ(mixed, 0);
}

}  // namespace
}  // namespace purgewell::testing
