// The platform's contract as every backend keeps it, run against the system's
// backend (POSIX on Linux, Win32 on Windows) and against a recording wrapper
// over it, so neither a backend nor the tests' double drifts from what the
// engine relies on. What only one system has (links, FIFOs, open flags, drive
// letters) is checked beside its backend.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/error_codes.h"
#include "test_support.h"

namespace purgewell::testing {
namespace {

using Factory = std::function<std::shared_ptr<Platform>()>;

class PlatformContractTest : public ::testing::TestWithParam<Factory> {
 protected:
  void MakeFolder(const std::string& name) { std::filesystem::create_directory(dir / name); }
  int Open(const std::string& name) {
    const Result<int> opened = platform->OpenFolder(kCurrentFolder, dir / name);
    EXPECT_TRUE(opened.ok()) << name << ": " << opened.error;
    return opened.value;
  }
  std::vector<std::string> Listed(int folder) {
    Result<std::vector<std::string>> names = platform->ReadFolder(folder);
    EXPECT_TRUE(names.ok()) << names.error;
    std::sort(names.value.begin(), names.value.end());
    return names.value;
  }

  std::shared_ptr<Platform> platform = GetParam()();
  TempDir dir;
};

TEST_P(PlatformContractTest, LookupDescribesEntriesWithOneIdentityWhicheverWayTheyAreReached) {
  WriteFile(dir / "f", "12345");
  MakeFolder("d");
  MakeFolder("t");
  Descriptor tree(*platform, Open(""));

  const Result<EntryInfo> in_folder = platform->Lookup(tree.get(), "f");
  ASSERT_TRUE(in_folder.ok());
  EXPECT_EQ(in_folder.value.type, EntryType::Regular);
  EXPECT_EQ(in_folder.value.size, 5u);
  EXPECT_EQ(in_folder.value.links, 1u);
  EXPECT_EQ(platform->Lookup(tree.get(), "d").value.type, EntryType::Directory);

  // By its whole path and through an open descriptor: the same entry.
  const Result<EntryInfo> whole = platform->Lookup(kCurrentFolder, dir / "f");
  const Result<OpenFile> open = platform->OpenForOverwrite(tree.get(), "f");
  ASSERT_TRUE(whole.ok() && open.ok());
  Descriptor file(*platform, open.value.fd);
  EXPECT_TRUE(whole.value.SameEntry(in_folder.value));
  EXPECT_TRUE(platform->Describe(file.get()).value.SameEntry(in_folder.value));
  EXPECT_FALSE(platform->Lookup(tree.get(), "d").value.SameEntry(in_folder.value));
  EXPECT_FALSE(
      platform->Lookup(tree.get(), "t").value.SameEntry(platform->Lookup(tree.get(), "d").value));
  EXPECT_EQ(whole.value.mount, platform->Describe(tree.get()).value.mount);

  struct Missing {
    int folder;
    std::string name;
  };
  for (const Missing& m : {Missing{tree.get(), "nothing"}, Missing{tree.get(), ""},
                           Missing{kCurrentFolder, ""}, Missing{kCurrentFolder, dir / "nothing"}}) {
    EXPECT_EQ(platform->Lookup(m.folder, m.name).error, err::kNotFound) << "'" << m.name << "'";
  }
}

TEST_P(PlatformContractTest, OverwriteOpensRegularFilesOnlyAndWritesInPlace) {
  WriteFile(dir / "f", "abcdefghij");
  MakeFolder("d");
  EXPECT_FALSE(platform->OpenForOverwrite(kCurrentFolder, dir / "d").ok());
  EXPECT_EQ(platform->OpenForOverwrite(kCurrentFolder, dir / "none").error, err::kNotFound);

  const Result<OpenFile> opened = platform->OpenForOverwrite(kCurrentFolder, dir / "f");
  ASSERT_TRUE(opened.ok());
  EXPECT_EQ(opened.value.size, 10u);
  Descriptor file(*platform, opened.value.fd);
  const WriteSlice slices[] = {{"XY", 2}, {"Z", 1}, {"XY", 2}};
  EXPECT_EQ(platform->WriteGatherAt(file.get(), slices, 3, 2).value, 5u);
  EXPECT_EQ(platform->WriteAt(file.get(), "Q", 1, 9).value, 1u);
  // More slices than one request takes: refused, nothing written.
  const std::vector<WriteSlice> too_many(kMaxWriteSlices + 1, WriteSlice{"!", 1});
  EXPECT_EQ(platform->WriteGatherAt(file.get(), too_many.data(), too_many.size(), 0).error,
            err::kInvalid);
  EXPECT_EQ(platform->FileSize(file.get()).value, 10u);
  EXPECT_EQ(file.Close(), 0);
  EXPECT_EQ(ReadFile(dir / "f"), "abXYZXYhiQ");  // in place, never truncated
}

TEST_P(PlatformContractTest, RenamesNeverReplaceAndStayInTheirFolder) {
  WriteFile(dir / "a", "first");
  WriteFile(dir / "b", "second");
  // The current folder is elsewhere: a bare new name must not land there.
  TempDir elsewhere;
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(elsewhere.path());
  Descriptor tree(*platform, Open(""));

  EXPECT_EQ(platform->RenameNoReplace(tree.get(), "a", "b"), err::kExists);
  EXPECT_EQ(ReadFile(dir / "a"), "first");
  EXPECT_EQ(ReadFile(dir / "b"), "second");
  EXPECT_EQ(platform->RenameNoReplace(tree.get(), "a", "c"), 0);
  EXPECT_EQ(ReadFile(dir / "c"), "first");
  EXPECT_FALSE(Exists(dir / "a"));
  EXPECT_TRUE(ListNames(elsewhere.path()).empty());
  EXPECT_EQ(platform->RenameNoReplace(tree.get(), "gone", "w"), err::kNotFound);
  std::filesystem::current_path(before);
}

TEST_P(PlatformContractTest, ListingsNameEveryEntryEachTimeAndRemovalsTakeTheirKindOnly) {
  for (const char* name : {"a", "b.txt", "c d"}) WriteFile(dir / name, name);
  MakeFolder("sub");
  MakeFolder("empty");
  WriteFile(dir / "sub/inner", "i");
  Descriptor tree(*platform, Open(""));
  const std::vector<std::string> all{"a", "b.txt", "c d", "empty", "sub"};
  EXPECT_EQ(Listed(tree.get()), all);
  EXPECT_EQ(Listed(tree.get()), all);  // every listing starts from the beginning

  EXPECT_NE(platform->Unlink(tree.get(), "sub"), 0);        // a folder is no file
  EXPECT_NE(platform->RemoveFolder(tree.get(), "a"), 0);    // a file is no folder
  EXPECT_NE(platform->RemoveFolder(tree.get(), "sub"), 0);  // not empty
  EXPECT_EQ(platform->Unlink(tree.get(), "a"), 0);
  EXPECT_EQ(platform->Unlink(tree.get(), "a"), err::kNotFound);
  EXPECT_EQ(platform->RemoveFolder(tree.get(), "empty"), 0);
  EXPECT_EQ(Listed(tree.get()), (std::vector<std::string>{"b.txt", "c d", "sub"}));
  EXPECT_EQ(ReadFile(dir / "sub/inner"), "i");
}

// A walk holds its folders open: when a folder's path is made to lead
// elsewhere meanwhile, every name is still resolved in the folder it opened.
TEST_P(PlatformContractTest, AnOpenFolderStaysTheFolderThatWasOpened) {
  MakeFolder("tree");
  WriteFile(dir / "tree/a", "in the tree");
  const int opened = Open("tree");
  Descriptor tree(*platform, opened);
  EXPECT_EQ(platform->Describe(tree.get()).value.type, EntryType::Directory);

  std::filesystem::rename(dir / "tree", dir / "moved");
  MakeFolder("tree");
  WriteFile(dir / "tree/a", "not in the tree");

  EXPECT_EQ(Listed(tree.get()), std::vector<std::string>{"a"});
  EXPECT_EQ(platform->Lookup(tree.get(), "a").value.size, 11u);
  // Under Wine a rename or deletion by handle there would act on the old path
  // (whatever is now called tree/a): the backend refuses instead.
  const int renamed = platform->RenameNoReplace(tree.get(), "a", "b");
  EXPECT_EQ(renamed == 0, Exists(dir / "moved/b"));
  const std::string left = renamed == 0 ? "b" : "a";
  EXPECT_EQ(ReadFile(dir / ("moved/" + left)), "in the tree");
  const int unlinked = platform->Unlink(tree.get(), left);
  EXPECT_EQ(unlinked != 0, Exists(dir / ("moved/" + left)));
  if (!UnderWine()) {
    EXPECT_EQ(renamed, 0);
    EXPECT_EQ(unlinked, 0);
  }
  MakeFolder("moved/sub");
  const int removed = platform->RemoveFolder(tree.get(), "sub");
  EXPECT_EQ(removed != 0, Exists(dir / "moved/sub"));
  if (!UnderWine()) {
    EXPECT_EQ(removed, 0);
  }
  EXPECT_EQ(ListNames(dir / "tree"), std::vector<std::string>{"a"});
  EXPECT_EQ(ReadFile(dir / "tree/a"), "not in the tree");
  EXPECT_EQ(platform->OpenAnchor(dir / "tree/a").error, err::kNotFolder);
  EXPECT_FALSE(platform->OpenAnchor(dir / "none").ok());
}

TEST_P(PlatformContractTest, FillFilesVanishWhenClosedAndALeftoverStopsThem) {
  const Result<int> first = platform->CreateFillFile(dir.path(), "PGWTEMP", false);
  ASSERT_TRUE(first.ok()) << first.error;
  EXPECT_EQ(platform->WriteAt(first.value, "data", 4, 0).value, 4u);
  EXPECT_EQ(platform->FileSize(first.value).value, 4u);
  EXPECT_EQ(platform->Close(first.value), 0);
  EXPECT_TRUE(ListNames(dir.path()).empty());

  WriteFile(dir / "PGWTEMP1", "left over");
  EXPECT_EQ(platform->CreateFillFile(dir.path(), "PGWTEMP1", false).error, err::kCreateExists);
  EXPECT_EQ(ReadFile(dir / "PGWTEMP1"), "left over");
}

INSTANTIATE_TEST_SUITE_P(Backends, PlatformContractTest,
                         ::testing::Values(Factory([] { return MakeSystemPlatform(); }),
                                           Factory([] {
                                             return std::make_shared<RecordingPlatform>();
                                           })),
                         [](const auto& info) { return info.index == 0 ? "System" : "Recording"; });

}  // namespace
}  // namespace purgewell::testing
