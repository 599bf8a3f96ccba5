// The platform contract as the Win32 backend keeps it, run under Wine (and
// on Windows): names resolved inside their open folder, renames that never
// replace, listings, fill files that vanish, drive roots and path grammar.
#include "win32.h"
// win32.h first.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "error_codes.h"
#include "errors.h"
#include "paths.h"
#include "platform.h"
#include "storage.h"
#include "test_support.h"

namespace purgewell {
namespace {

using testing::TempDir;

class Win32PlatformTest : public ::testing::Test {
 protected:
  std::string In(const std::string& name) const { return JoinPath(dir.path(), name); }
  int Anchor() {
    const Result<int> anchor = platform->OpenAnchor(dir.path());
    EXPECT_TRUE(anchor.ok()) << anchor.error;
    return anchor.value;
  }

  TempDir dir;
  std::shared_ptr<Platform> platform = MakeSystemPlatform();
};

TEST_F(Win32PlatformTest, LookupDescribesTheEntryItselfAndKnowsWhatIsMissing) {
  testing::WriteFile(In("file.bin"), std::string(1234, 'x'));
  ::CreateDirectoryA(In("folder").c_str(), nullptr);
  Descriptor anchor(*platform, Anchor());

  const Result<EntryInfo> file = platform->Lookup(anchor.get(), "file.bin");
  ASSERT_TRUE(file.ok());
  EXPECT_EQ(file.value.type, EntryType::Regular);
  EXPECT_EQ(file.value.size, 1234u);
  EXPECT_EQ(file.value.links, 1u);
  EXPECT_EQ(platform->Lookup(anchor.get(), "folder").value.type, EntryType::Directory);

  // The same file by its whole path and through an open handle: one identity.
  const Result<EntryInfo> whole = platform->Lookup(kCurrentFolder, In("file.bin"));
  const Result<OpenFile> open = platform->OpenForOverwrite(anchor.get(), "file.bin");
  ASSERT_TRUE(whole.ok() && open.ok());
  Descriptor opened(*platform, open.value.fd);
  EXPECT_TRUE(whole.value.SameEntry(file.value));
  EXPECT_TRUE(platform->Describe(opened.get()).value.SameEntry(file.value));
  EXPECT_FALSE(platform->Lookup(anchor.get(), "folder").value.SameEntry(file.value));

  struct Missing {
    int folder;
    std::string name;
  };
  for (const Missing& m : {Missing{anchor.get(), "nothing"}, Missing{anchor.get(), ""},
                           Missing{kCurrentFolder, ""}, Missing{kCurrentFolder, In("nothing")}}) {
    EXPECT_EQ(platform->Lookup(m.folder, m.name).error, err::kNotFound) << "'" << m.name << "'";
  }
}

TEST_F(Win32PlatformTest, OverwriteOpensOnlyRegularFilesAndItsWritesReachTheFile) {
  testing::WriteFile(In("file.bin"), "abcdefgh");
  ::CreateDirectoryA(In("folder").c_str(), nullptr);
  Descriptor anchor(*platform, Anchor());

  EXPECT_FALSE(platform->OpenForOverwrite(anchor.get(), "folder").ok());
  const Result<OpenFile> open = platform->OpenForOverwrite(anchor.get(), "file.bin");
  ASSERT_TRUE(open.ok());
  EXPECT_EQ(open.value.size, 8u);
  Descriptor file(*platform, open.value.fd);
  const WriteSlice slices[] = {{"12", 2}, {"345", 3}};
  const Result<size_t> wrote = platform->WriteGatherAt(file.get(), slices, 2, 2);
  ASSERT_TRUE(wrote.ok());
  EXPECT_EQ(wrote.value, 5u);
  EXPECT_EQ(platform->WriteAt(file.get(), "Z", 1, 7).value, 1u);
  EXPECT_EQ(file.Close(), 0);
  EXPECT_EQ(testing::ReadFile(In("file.bin")), "ab12345Z");
}

TEST_F(Win32PlatformTest, RenamesNeverReplaceAndStayInTheirFolder) {
  testing::WriteFile(In("x"), "x");
  testing::WriteFile(In("y"), "y");
  // The current folder is elsewhere: a bare new name must not land there.
  TempDir elsewhere;
  char before[MAX_PATH + 1];
  ::GetCurrentDirectoryA(sizeof before, before);
  ASSERT_TRUE(::SetCurrentDirectoryA(elsewhere.path().c_str()));
  Descriptor anchor(*platform, Anchor());

  EXPECT_EQ(platform->RenameNoReplace(anchor.get(), "x", "y"), err::kExists);
  EXPECT_EQ(testing::ReadFile(In("x")), "x");
  EXPECT_EQ(testing::ReadFile(In("y")), "y");
  EXPECT_EQ(platform->RenameNoReplace(anchor.get(), "x", "z"), 0);
  EXPECT_EQ(testing::ReadFile(In("z")), "x");
  EXPECT_FALSE(testing::Exists(In("x")));
  EXPECT_TRUE(testing::ListNames(elsewhere.path()).empty());
  EXPECT_EQ(platform->RenameNoReplace(anchor.get(), "gone", "w"), err::kNotFound);
  ::SetCurrentDirectoryA(before);
}

TEST_F(Win32PlatformTest, ListingsNameEveryEntryEachTimeAndRemovalsTakeTheirKindOnly) {
  for (const char* name : {"a", "b.txt", "c d"}) testing::WriteFile(In(name), name);
  ::CreateDirectoryA(In("sub").c_str(), nullptr);
  testing::WriteFile(In("sub\\inner"), "i");
  Descriptor anchor(*platform, Anchor());
  const Result<int> opened = platform->OpenFolder(anchor.get(), ".");
  ASSERT_TRUE(opened.ok());
  Descriptor folder(*platform, opened.value);

  auto listed = [&] {
    Result<std::vector<std::string>> names = platform->ReadFolder(folder.get());
    EXPECT_TRUE(names.ok());
    std::sort(names.value.begin(), names.value.end());
    return names.value;
  };
  EXPECT_EQ(listed(), (std::vector<std::string>{"a", "b.txt", "c d", "sub"}));
  EXPECT_EQ(listed(), (std::vector<std::string>{"a", "b.txt", "c d", "sub"}));

  EXPECT_NE(platform->Unlink(folder.get(), "sub"), 0);        // a folder is no file
  EXPECT_NE(platform->RemoveFolder(folder.get(), "a"), 0);    // a file is no folder
  EXPECT_NE(platform->RemoveFolder(folder.get(), "sub"), 0);  // not empty
  EXPECT_EQ(platform->Unlink(folder.get(), "a"), 0);
  EXPECT_EQ(listed(), (std::vector<std::string>{"b.txt", "c d", "sub"}));
}

TEST_F(Win32PlatformTest, AnAnchorIsAFolderAndKnowsItsPath) {
  testing::WriteFile(In("file"), "f");
  EXPECT_EQ(platform->OpenAnchor(In("file")).error, err::kNotFolder);
  EXPECT_FALSE(platform->OpenAnchor(In("none")).ok());
  Descriptor anchor(*platform, Anchor());
  const Result<std::string> path = platform->FolderPath(anchor.get());
  ASSERT_TRUE(path.ok());
  EXPECT_EQ(_stricmp(path.value.c_str(), dir.path().c_str()), 0) << path.value;
}

TEST_F(Win32PlatformTest, AReadOnlyFileBecomesWritableForItsOwner) {
  testing::WriteFile(In("ro"), "r");
  ::SetFileAttributesA(In("ro").c_str(), FILE_ATTRIBUTE_READONLY);
  Descriptor anchor(*platform, Anchor());
  EXPECT_EQ(platform->Lookup(anchor.get(), "ro").value.mode, 0400u);
  const Result<int> entry = platform->OpenEntry(anchor.get(), "ro");
  ASSERT_TRUE(entry.ok());
  Descriptor opened(*platform, entry.value);
  EXPECT_EQ(platform->AddOwnerWrite(opened.get()), 0);
  EXPECT_EQ(platform->Lookup(anchor.get(), "ro").value.mode, 0600u);
}

TEST_F(Win32PlatformTest, FillFilesVanishWhenClosedAndALeftoverStopsThem) {
  const Result<int> first = platform->CreateFillFile(dir.path(), "PGWTEMP", false);
  ASSERT_TRUE(first.ok()) << first.error;
  EXPECT_EQ(platform->CreateFillFile(dir.path(), "PGWTEMP", false).error, err::kExists);
  EXPECT_EQ(platform->WriteAt(first.value, "data", 4, 0).value, 4u);
  EXPECT_EQ(platform->FileSize(first.value).value, 4u);
  EXPECT_EQ(platform->Close(first.value), 0);
  EXPECT_FALSE(testing::Exists(In("PGWTEMP")));

  testing::WriteFile(In("PGWTEMP1"), "left over");
  EXPECT_EQ(platform->CreateFillFile(dir.path(), "PGWTEMP1", false).error, err::kExists);
  EXPECT_EQ(testing::ReadFile(In("PGWTEMP1")), "left over");
}

TEST_F(Win32PlatformTest, TheDriveRootIsTheFirstThreeCharacters) {
  struct Case {
    std::string given;
    int error;
    std::string root;
  };
  for (const Case& c :
       {Case{"C:\\", 0, "C:\\"}, Case{"C:\\Windows", 0, "C:\\"}, Case{"D:", 0, "D:"},
        Case{"C", err::kBadDrive, ""}, Case{"", err::kBadDrive, ""},
        Case{"\\\\server\\share", err::kBadDrive, ""}}) {
    const Result<std::string> root = platform->DriveRoot(c.given);
    EXPECT_EQ(root.error, c.error) << c.given;
    EXPECT_EQ(root.value, c.root) << c.given;
  }
  EXPECT_EQ(err::kBadDrive, 15);
  const Result<FreeSpaceInfo> space = platform->FreeSpace(RootOf(dir.path()));
  ASSERT_TRUE(space.ok());
  EXPECT_GT(space.value.clusterSize, 0u);
  EXPECT_LE(space.value.quotaRoom, space.value.totalFree + space.value.totalFree);
}

TEST_F(Win32PlatformTest, AFileOnThisVolumeIsOverwrittenInPlace) {
  testing::WriteFile(In("f"), "f");
  Descriptor anchor(*platform, Anchor());
  const Result<OpenFile> open = platform->OpenForOverwrite(anchor.get(), "f");
  ASSERT_TRUE(open.ok());
  Descriptor file(*platform, open.value.fd);
  const Result<StorageInfo> storage = platform->Storage(file.get());
  ASSERT_TRUE(storage.ok());
  EXPECT_EQ(JudgeInPlace(storage.value), InPlace::Yes) << std::hex << storage.value.fsMagic;
  // The same volume with the sparse attribute: its clusters lie elsewhere.
  StorageInfo sparse = storage.value;
  sparse.flags |= FILE_ATTRIBUTE_SPARSE_FILE;
  if (sparse.fsMagic == kWinNtfsMagic) {
    EXPECT_EQ(JudgeInPlace(sparse), InPlace::ClusterMapped);
  }
}

TEST(Win32ErrorTextTest, TheSystemWordsItsOwnCodes) {
  const std::string text = SystemErrorText(ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n');  // as the system formats it
  EXPECT_EQ(SystemErrorText(0x3FFFFFF1), "");
}

TEST(Win32PathTest, PathsSplitAsWindowsWritesThem) {
  struct Case {
    std::string path;
    std::string parent;
    std::string base;
  };
  for (const Case& c :
       {Case{"C:\\a\\b", "C:\\a", "b"}, Case{"C:\\a", "C:\\", "a"}, Case{"a", ".", "a"},
        Case{"sub\\a", "sub", "a"}, Case{"C:/x/y", "C:/x", "y"},
        Case{"\\\\srv\\share\\x", "\\\\srv\\share\\", "x"}}) {
    const auto [parent, base] = SplitParent(c.path);
    EXPECT_EQ(parent, c.parent) << c.path;
    EXPECT_EQ(base, c.base) << c.path;
  }
  EXPECT_TRUE(IsRootPath("C:\\"));
  EXPECT_TRUE(IsRootPath("\\\\srv\\share\\"));
  EXPECT_FALSE(IsRootPath("C:\\a"));
  EXPECT_EQ(TrimSeparators("C:\\a\\\\"), "C:\\a");
  EXPECT_EQ(TrimSeparators("C:\\"), "C:\\");
  EXPECT_FALSE(IsAbsolutePath("a\\b"));
  EXPECT_TRUE(IsAbsolutePath("C:\\a"));
  EXPECT_EQ(JoinPath("C:\\a", "b"), "C:\\a\\b");
  EXPECT_EQ(RootOf("C:\\a\\b"), "C:\\");
}

}  // namespace
}  // namespace purgewell
