// The Win32 backend's side of the platform's contract, run under Wine (and on
// Windows), beside the contract every backend keeps
// (platform_contract_test.cpp): anchors and their paths, read-only files,
// hidden fill files, drive roots, the in-place decision, cluster maps, error
// texts and path grammar.
#include "platform/windows/win32.h"
// win32.h first.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/shred_engine.h"
#include "platform/error_codes.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "platform/storage.h"
#include "platform/windows/cluster_map.h"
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

// A fill file keeps its name, hidden, until it is closed: a second run of the
// same name meanwhile is stopped like a leftover.
TEST_F(Win32PlatformTest, AFillFileHoldsItsNameWhileOpen) {
  const Result<int> first = platform->CreateFillFile(dir.path(), "PGWTEMP", false);
  ASSERT_TRUE(first.ok()) << first.error;
  EXPECT_EQ(platform->CreateFillFile(dir.path(), "PGWTEMP", false).error, err::kCreateExists);
  EXPECT_TRUE(::GetFileAttributesA(In("PGWTEMP").c_str()) & FILE_ATTRIBUTE_HIDDEN);
  EXPECT_EQ(platform->Close(first.value), 0);
  EXPECT_FALSE(testing::Exists(In("PGWTEMP")));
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

// A sparse, compressed or encrypted file's clusters are mapped only with the
// file held alone, and only a consistent map is given: Wine answers the
// cluster query with a stub (one run at cluster 0 that ends before it
// starts), which would send the writes to the boot sector.
TEST_F(Win32PlatformTest, ClustersAreMappedOnlyConsistentlyAndWithTheFileAlone) {
  testing::WriteFile(In("f"), std::string(100000, 'f'));
  Descriptor anchor(*platform, Anchor());
  const Result<ClusterMap> map = platform->MapClusters(anchor.get(), "f");
  if (testing::UnderWine()) {
    EXPECT_EQ(map.error, ERROR_INVALID_DATA);
  } else {
    ASSERT_TRUE(map.ok()) << map.error;
    Descriptor file(*platform, map.value.file), volume(*platform, map.value.volume);
    EXPECT_TRUE(
        platform->Describe(file.get()).value.SameEntry(platform->Lookup(anchor.get(), "f").value));
  }

  // Another program writing the file: no map, whatever the volume.
  const Result<OpenFile> writer = platform->OpenForOverwrite(anchor.get(), "f");
  ASSERT_TRUE(writer.ok());
  Descriptor held(*platform, writer.value.fd);
  EXPECT_EQ(platform->MapClusters(anchor.get(), "f").error, ERROR_SHARING_VIOLATION);
  EXPECT_EQ(platform->MapClusters(anchor.get(), "missing").error, ERROR_FILE_NOT_FOUND);
}

// The engine with this backend, shredding a file the volume calls compressed:
// where no consistent map comes (Wine), the file is left as it was and the
// reason reported; nothing is written anywhere.
TEST_F(Win32PlatformTest, ACompressedFileWithoutAMapIsLeftAndSaid) {
  if (!testing::UnderWine()) GTEST_SKIP() << "Windows gives a real map here";
  const std::string path = In("c.txt");
  testing::WriteFile(path, std::string(5000, 'c'));
  testing::EngineRig rig;
  rig.platform->storage = StorageInfo{kWinNtfsMagic, true, FILE_ATTRIBUTE_COMPRESSED};
  rig.engine.Settings.Passes = 1;
  rig.engine.RunDeleteFile(path);
  EXPECT_EQ(rig.Outcomes(), (std::vector<std::string>{"Error 13", "FileDeleted " + path}));
  EXPECT_EQ(testing::ReadFile(path), std::string(5000, 'c'));
  EXPECT_TRUE(rig.platform->writes().empty());
}

TEST(ClusterRunsOfTest, OnlyAMapOfOneFileBecomesRuns) {
  struct Case {
    const char* what;
    std::vector<Extent> extents;
    uint64_t clusters;  // 0: the volume's size is not known
    bool ok;
    std::vector<ClusterRun> runs;
  };
  constexpr uint64_t k = 4096;
  const Case cases[] = {
      {"runs and holes",
       {{2, -1}, {5, 100}, {6, -1}, {8, 200}},
       1000,
       true,
       {{100 * k, 3 * k}, {200 * k, 2 * k}}},
      {"holes only", {{16, -1}}, 1000, true, {}},
      {"nothing at all", {}, 1000, true, {}},
      {"a run up to the volume's end", {{5, 995}}, 1000, true, {{995 * k, 5 * k}}},
      {"a run past the volume's end", {{6, 995}}, 1000, false, {}},
      {"a run that starts past the end", {{1, 1000}}, 1000, false, {}},
      {"Wine's stub: ends where it starts, at cluster 0", {{0, 0}}, 1000, false, {}},
      {"the boot sector's cluster", {{1, 0}}, 1000, false, {}},
      {"extents going back", {{5, 10}, {3, 20}}, 1000, false, {}},
      {"a logical cluster below -1", {{5, -2}}, 1000, false, {}},
      {"an offset past 64 bits", {{1, int64_t{1} << 62}}, 0, false, {}},
      {"the size unknown", {{4, 7}}, 0, true, {{7 * k, 4 * k}}},
  };
  for (const Case& c : cases) {
    std::vector<ClusterRun> runs{{1, 1}};
    EXPECT_EQ(ClusterRunsOf(c.extents, k, c.clusters, runs), c.ok) << c.what;
    EXPECT_EQ(runs, c.runs) << c.what;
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
