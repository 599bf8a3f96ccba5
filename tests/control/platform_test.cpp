// The POSIX backend's side of the platform's contract: links, FIFOs and open
// flags, which the contract every backend keeps (platform_contract_test.cpp)
// cannot name. Run against the backend and against a wrapper over it, so a
// test double cannot drift from the real thing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "test_support.h"

namespace purgewell::testing {
namespace {

using Factory = std::function<std::shared_ptr<Platform>()>;

// Runs the same tests against the POSIX backend and the recording wrapper. Each test builds its
// own platform and temporary folder, so no state carries from one test to the next.
class PosixContractTest : public ::testing::TestWithParam<Factory> {
 protected:
  // Calls the factory once per test instance.
  std::shared_ptr<Platform> platform = GetParam()();
  TempDir dir;
};

TEST_P(PosixContractTest, LookupDescribesEntriesWithoutFollowingLinks) {
  WriteFile(dir / "f", "12345");
  ASSERT_EQ(::mkdir((dir / "d").c_str(), 0700), 0);
  // A link to a folder must be reported as Symlink rather than Directory, which shows that Lookup
  // inspects the entry itself and not what it points to.
  ASSERT_EQ(::symlink((dir / "d").c_str(), (dir / "l").c_str()), 0);
  // A FIFO is neither file, folder nor link, so it must be classed as Other.
  ASSERT_EQ(::mkfifo((dir / "p").c_str(), 0600), 0);

  auto f = platform->Lookup(kCurrentFolder, dir / "f");
  ASSERT_TRUE(f.ok());
  EXPECT_EQ(f.value.type, EntryType::Regular);
  EXPECT_EQ(f.value.size, 5u);
  EXPECT_EQ(platform->Lookup(kCurrentFolder, dir / "d").value.type, EntryType::Directory);
  EXPECT_EQ(platform->Lookup(kCurrentFolder, dir / "l").value.type, EntryType::Symlink);
  EXPECT_EQ(platform->Lookup(kCurrentFolder, dir / "p").value.type, EntryType::Other);
  EXPECT_EQ(platform->Lookup(kCurrentFolder, dir / "none").error, ENOENT);
  // An empty path is ENOENT, not the current folder.
  EXPECT_EQ(platform->Lookup(kCurrentFolder, "").error, ENOENT);
}

TEST_P(PosixContractTest, OpenForOverwriteTakesRegularFilesOnly) {
  WriteFile(dir / "f", "abc");
  ASSERT_EQ(::symlink((dir / "f").c_str(), (dir / "l").c_str()), 0);
  ASSERT_EQ(::mkfifo((dir / "p").c_str(), 0600), 0);
  ASSERT_EQ(::mkdir((dir / "d").c_str(), 0700), 0);

  auto opened = platform->OpenForOverwrite(kCurrentFolder, dir / "f");
  ASSERT_TRUE(opened.ok());
  EXPECT_EQ(opened.value.size, 3u);
  // O_DSYNC is set on the descriptor, so each write completes with its data on the device.
  EXPECT_NE(::fcntl(opened.value.fd, F_GETFL) & O_DSYNC, 0);
  EXPECT_EQ(platform->Close(opened.value.fd), 0);

  // ELOOP is the error an open gets when it refuses to follow a final link, so the link's target
  // is never opened.
  EXPECT_EQ(platform->OpenForOverwrite(kCurrentFolder, dir / "l").error, ELOOP);
  EXPECT_FALSE(
      platform->OpenForOverwrite(kCurrentFolder, dir / "p").ok());  // returns at once, no reader
  // A folder is refused with EISDIR rather than being opened for writing.
  EXPECT_EQ(platform->OpenForOverwrite(kCurrentFolder, dir / "d").error, EISDIR);
  EXPECT_EQ(platform->OpenForOverwrite(kCurrentFolder, dir / "none").error, ENOENT);
}

// The file is 8192 bytes of 'a', which is two 4096-byte blocks.
TEST_P(PosixContractTest, UnbufferedWritesStayWriteThroughAndCanBeUndone) {
  WriteFile(dir / "f", std::string(8192, 'a'));
  auto opened = platform->OpenForOverwrite(kCurrentFolder, dir / "f");
  ASSERT_TRUE(opened.ok());
  const int fd = opened.value.fd;
  // SetUnbuffered returns a nonzero errno when the file system refuses. The flags must then be
  // left unchanged, and the test is skipped rather than failed.
  if (int refused = platform->SetUnbuffered(fd, true)) {
    EXPECT_EQ(::fcntl(fd, F_GETFL) & O_DIRECT, 0);  // unchanged
    (void)platform->Close(fd);
    GTEST_SKIP() << "this file system refuses O_DIRECT: " << SystemErrorText(refused);
  }
  EXPECT_NE(::fcntl(fd, F_GETFL) & O_DIRECT, 0);
  EXPECT_NE(::fcntl(fd, F_GETFL) & O_DSYNC, 0);
  void* block = nullptr;
  // A buffer, offset and length that are all 4096-aligned satisfy O_DIRECT here.
  ASSERT_EQ(::posix_memalign(&block, 4096, 4096), 0);
  std::memset(block, 'B', 4096);
  const WriteSlice whole{block, 4096};
  // Overwrites the second block only, so bytes 0 to 4095 are still 'a'.
  EXPECT_EQ(platform->WriteGatherAt(fd, &whole, 1, 4096).value, 4096u);
  // Not aligned: refused, nothing written.
  EXPECT_EQ(platform->WriteAt(fd, "C", 1, 0).error, EINVAL);
  // After buffering is turned back on, the one-byte write at offset 0 that was refused above must
  // now succeed.
  ASSERT_EQ(platform->SetUnbuffered(fd, false), 0);
  EXPECT_EQ(::fcntl(fd, F_GETFL) & O_DIRECT, 0);
  EXPECT_EQ(platform->WriteAt(fd, "C", 1, 0).value, 1u);
  std::free(block);
  EXPECT_EQ(platform->Close(fd), 0);
  // The result is 'C' from the buffered write, the remaining 4095 'a' left alone by the refused
  // write, and then the 'B' block.
  EXPECT_EQ(ReadFile(dir / "f"), "C" + std::string(4095, 'a') + std::string(4096, 'B'));
}

TEST_P(PosixContractTest, OpenFoldersHoldOnToTheFolderThatWasOpened) {
  ASSERT_EQ(::mkdir((dir / "tree").c_str(), 0700), 0);
  ASSERT_EQ(::mkdir((dir / "elsewhere").c_str(), 0700), 0);
  WriteFile(dir / "tree/a", "in the tree");
  WriteFile(dir / "elsewhere/a", "not in the tree");
  ASSERT_EQ(::symlink((dir / "tree").c_str(), (dir / "link").c_str()), 0);

  // Opening a link as a folder fails, so a link is never entered as a folder.
  EXPECT_FALSE(platform->OpenFolder(kCurrentFolder, dir / "link").ok());  // links are not followed
  const Result<int> tree = platform->OpenFolder(kCurrentFolder, dir / "tree");
  ASSERT_TRUE(tree.ok());
  EXPECT_EQ(platform->Describe(tree.value).value.type, EntryType::Directory);

  // The tree is swapped for a link to another folder while it is open.
  ASSERT_EQ(::rename((dir / "tree").c_str(), (dir / "moved").c_str()), 0);
  // The path "tree" now leads through a link to "elsewhere", while the open descriptor must still
  // refer to the folder now called "moved".
  ASSERT_EQ(::symlink((dir / "elsewhere").c_str(), (dir / "tree").c_str()), 0);

  // The second listing must again name every entry, so a listing must not continue from where the
  // earlier one ended.
  for (int i = 0; i < 2; ++i) {  // every listing starts from the beginning
    const auto names = platform->ReadFolder(tree.value);
    ASSERT_TRUE(names.ok());
    EXPECT_EQ(names.value, std::vector<std::string>{"a"});
  }
  // 11 is the length of "in the tree", so the name was resolved in the opened folder and not in
  // "elsewhere".
  EXPECT_EQ(platform->Lookup(tree.value, "a").value.size, 11u);
  // The unlink also acts relative to the descriptor: moved/a goes and elsewhere/a stays.
  EXPECT_EQ(platform->Unlink(tree.value, "a"), 0);
  EXPECT_FALSE(Exists(dir / "moved/a"));
  EXPECT_EQ(ReadFile(dir / "elsewhere/a"), "not in the tree");

  ASSERT_EQ(::mkdir((dir / "moved/sub").c_str(), 0700), 0);
  // Removes moved/sub through the descriptor even though the path "tree" now leads elsewhere.
  EXPECT_EQ(platform->RemoveFolder(tree.value, "sub"), 0);
  EXPECT_FALSE(Exists(dir / "moved/sub"));
  EXPECT_EQ(platform->Close(tree.value), 0);
}

TEST_P(PosixContractTest, RemoveFolderTakesEmptyFoldersOnly) {
  ASSERT_EQ(::mkdir((dir / "full").c_str(), 0700), 0);
  WriteFile(dir / "full/x", "x");
  ASSERT_EQ(::symlink((dir / "full").c_str(), (dir / "link").c_str()), 0);
  // A folder that still has an entry is refused with ENOTEMPTY.
  EXPECT_EQ(platform->RemoveFolder(kCurrentFolder, dir / "full"), ENOTEMPTY);
  // A link to a folder is refused with ENOTDIR and kept, so RemoveFolder never follows it.
  EXPECT_EQ(platform->RemoveFolder(kCurrentFolder, dir / "link"), ENOTDIR);
  EXPECT_TRUE(Exists(dir / "link"));
}

// Gives the two instances the names Posix and Recording.
INSTANTIATE_TEST_SUITE_P(Backends, PosixContractTest,
                         ::testing::Values(Factory([] { return MakePosixPlatform(); }), Factory([] {
                                             return std::make_shared<RecordingPlatform>();
                                           })),
                         [](const auto& info) { return info.index == 0 ? "Posix" : "Recording"; });

// An errno value is turned into its one-line description. An unknown value gives an empty string.
TEST(SystemErrorTextTest, WordsErrnoValuesWithoutLineBreaks) {
  EXPECT_EQ(SystemErrorText(ENOENT), "No such file or directory");
  EXPECT_EQ(SystemErrorText(ECANCELED), "Operation canceled");
  EXPECT_EQ(SystemErrorText(987654), "");
}

}  // namespace
}  // namespace purgewell::testing
