// Sparse, compressed and encrypted files whose clusters writing through the
// file does not reach: their clusters are overwritten on the volume, and where
// that cannot be done the file is overwritten through the file and reported,
// never presented as destroyed when it was not.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/pattern_buffers.h"
#include "engine/shred_engine.h"
#include "platform/error_codes.h"
#include "platform/storage.h"
#include "test_support.h"

namespace purgewell::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

constexpr char kVolumeByte = 'v';
constexpr size_t kVolumeSize = 64 * 1024;
constexpr char kFileByte = 'x';
constexpr size_t kFileSize = 5000;

// A file system that keeps every file compressed, on a pretend volume: a file
// of the test folder, whose bytes the runs of the map point into.
struct PretendDisk {
  PretendDisk() {
    WriteFile(volume, std::string(kVolumeSize, kVolumeByte));
    WriteFile(path, std::string(kFileSize, kFileByte));
    rig.platform->storage = StorageInfo{kWinNtfsMagic, true, 0x800};  // compressed
    rig.engine.Settings.Passes = 1;
  }

  // A map of the file named in the folder with `runs` on the pretend volume,
  // or without the volume and `volumeError` as the reason.
  void Map(std::vector<ClusterRun> runs, int volumeError = 0,
           const std::string& mapped = "file.txt") {
    rig.platform->clusterMap = [this, runs, volumeError, mapped](int folder, const std::string&) {
      Platform& real = *system;
      ClusterMap map;
      const Result<int> file = real.OpenEntry(folder, mapped);
      if (!file.ok()) return Result<ClusterMap>::Fail(file.error);
      map.file = file.value;
      map.runs = runs;
      if (volumeError != 0) {
        map.volumeError = volumeError;
      } else {
        const Result<OpenFile> opened = real.OpenForOverwrite(kCurrentFolder, volume);
        if (!opened.ok()) return Result<ClusterMap>::Fail(opened.error);
        map.volume = opened.value.fd;
      }
      return Result<ClusterMap>{map, 0};
    };
  }

  // What the pretend volume holds with `runs` overwritten, each ending with
  // the pattern given (0 zeros, 1 ones, 2 random), and its own bytes elsewhere.
  static std::string VolumeWith(const std::vector<std::pair<ClusterRun, int>>& runs) {
    std::string bytes(kVolumeSize, kVolumeByte);
    for (const auto& [run, pattern] : runs) {
      const uint8_t* buffer = PatternBuffers::Get()->buffer(pattern);
      for (uint64_t i = 0; i < run.length; ++i) {
        bytes[run.offset + i] = static_cast<char>(buffer[i % PatternBuffers::kSize]);
      }
    }
    return bytes;
  }
  bool VolumeIs(const std::vector<std::pair<ClusterRun, int>>& runs) const {
    return ReadFile(volume) == VolumeWith(runs);
  }

  TempDir dir;
  const std::string volume = dir / "volume.img";
  const std::string path = dir / "file.txt";
  std::shared_ptr<Platform> system = MakeSystemPlatform();
  EngineRig rig;
};

class ClusterPathTest : public ::testing::Test, protected PretendDisk {};

// Every cluster overwritten where it lies, with the patterns in order (the
// last one random), and nothing else of the volume touched; the file is then
// renamed and deleted, and nothing is reported.
TEST_F(ClusterPathTest, TheClustersAreOverwrittenOnTheVolume) {
  Map({{4096, 8192}, {20480, 4096}});
  rig.engine.RunDeleteFile(path);

  EXPECT_THAT(rig.Outcomes(), ElementsAre("FileDeleted " + path));
  EXPECT_FALSE(Exists(path));
  EXPECT_TRUE(VolumeIs({{{4096, 8192}, 2}, {{20480, 4096}, 2}}));
  // Zeros, ones, random over each run; nothing through the file itself.
  std::vector<int> patterns;
  for (const WriteCall& w : rig.platform->writes()) patterns.push_back(w.pattern);
  EXPECT_THAT(patterns, ElementsAre(0, 1, 2, 0, 1, 2));
  EXPECT_EQ(rig.platform->renames().size(), 26u);
  EXPECT_TRUE(rig.platform->Called("map "));
}

// Where the clusters cannot be written on the volume, the file is overwritten
// through the file and deleted, and the report says that its earlier clusters
// may remain, and why.
TEST_F(ClusterPathTest, AVolumeThatCannotBeWrittenIsSaid) {
  struct Case {
    const char* what;
    int volumeError;      // the map comes without its volume, for this reason
    int mapError;         // MapClusters fails with this
    int failVolumeWrite;  // the volume's first write fails with this
    int reported;
  };
  const Case cases[] = {
      {"the volume is not open to this user", err::kAccessDenied, 0, 0, err::kAccessDenied},
      {"no cluster maps on this platform", 0, err::kNotSupported, 0, err::kNotSupported},
      {"the volume refuses the write", 0, 0, err::kNoSpace, err::kNoSpace},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PretendDisk d;
    d.Map({{8192, 4096}}, c.volumeError);
    if (c.mapError != 0) {
      d.rig.platform->clusterMap = [&c](int, const std::string&) {
        return Result<ClusterMap>::Fail(c.mapError);
      };
    }
    EngineRig& r = d.rig;
    const std::string& file = d.path;
    if (c.failVolumeWrite != 0) {
      r.platform->failWriteNumber = 1;
      r.platform->failWriteError = c.failVolumeWrite;
    }

    r.engine.RunDeleteFile(file);

    EXPECT_THAT(r.Outcomes(),
                ElementsAre("Error " + std::to_string(c.reported), "FileDeleted " + file));
    EXPECT_EQ(r.engine.State().ErrorNumber(), c.reported);
    EXPECT_THAT(r.engine.State().ErrorText(), StartsWith(NotInPlaceText(InPlace::ClusterMapped)));
    EXPECT_THAT(r.engine.State().ErrorText(), HasSubstr(SystemErrorPhrase(c.reported)));
    EXPECT_FALSE(Exists(file));
    // Overwritten through the file: the last byte first, then the rest.
    std::vector<WriteCall> writes = r.platform->writes();
    ASSERT_GE(writes.size(), 6u);
    writes.erase(writes.begin(), writes.end() - 6);
    EXPECT_THAT(writes,
                ElementsAre(WriteCall{kFileSize - 1, 1, 0}, WriteCall{kFileSize - 1, 1, 1},
                            WriteCall{kFileSize - 1, 1, 2}, WriteCall{0, kFileSize - 1, 0},
                            WriteCall{0, kFileSize - 1, 1}, WriteCall{0, kFileSize - 1, 2}));
    EXPECT_TRUE(d.VolumeIs({}));
  }
}

// A file whose data lives in the file system's own records has no clusters to
// write: it is overwritten through the file, which reaches it, and nothing is
// reported.
TEST_F(ClusterPathTest, AFileWithoutClustersGoesThroughTheFile) {
  Map({});
  rig.engine.RunDeleteFile(path);
  EXPECT_THAT(rig.Outcomes(), ElementsAre("FileDeleted " + path));
  EXPECT_FALSE(Exists(path));
  EXPECT_EQ(rig.platform->writes().size(), 6u);  // the last byte, then the rest
  EXPECT_TRUE(VolumeIs({}));
}

// Failures before any cluster is written leave the file as it was, said.
TEST_F(ClusterPathTest, WhatStopsTheClusterPathLeavesTheFile) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    int reported;
  };
  const Case cases[] = {
      {"the file is in use (no map)",
       [this] {
         rig.platform->clusterMap = [](int, const std::string&) {
           return Result<ClusterMap>::Fail(err::kTryAgain);
         };
       },
       err::kTryAgain},
      {"another file under the name by the time it is mapped",
       [this] {
         WriteFile(dir / "other.txt", "o");
         Map({{0, 4096}}, 0, "other.txt");
       },
       err::kReplaced},
      {"a second name for its data by the time it is mapped",
       [this] {
         Map({{0, 4096}});
         rig.platform->clusterMap = [this, mapped = rig.platform->clusterMap](
                                        int folder, const std::string& name) {
           std::filesystem::create_hard_link(path, dir / "second.txt");
           return mapped(folder, name);
         };
       },
       err::kHardLinks},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rig.target->events.clear();
    c.arrange();
    rig.engine.RunDeleteFile(path);
    EXPECT_THAT(rig.Outcomes(),
                ElementsAre("Error " + std::to_string(c.reported), "FileDeleted " + path));
    EXPECT_EQ(ReadFile(path), std::string(kFileSize, kFileByte));
    EXPECT_TRUE(VolumeIs({}));
  }
}

// A cancel while the clusters are written leaves the file in place, as it
// does on the through-file path: it is never deleted with its data unwritten.
TEST_F(ClusterPathTest, ACancelLeavesTheFile) {
  Map({{4096, 4096}, {12288, 4096}});
  rig.platform->hookWriteNumber = 1;
  rig.platform->hook = [this] { rig.engine.State().Cancel(); };
  rig.engine.RunDeleteFile(path);
  EXPECT_THAT(rig.Outcomes(),
              ElementsAre("Error " + std::to_string(err::kCancelled), "FileDeleted " + path));
  EXPECT_EQ(ReadFile(path), std::string(kFileSize, kFileByte));
  EXPECT_TRUE(VolumeIs({{{4096, 4096}, 0}}));  // the zeros written before the cancel
  EXPECT_TRUE(rig.platform->renames().empty());
}

}  // namespace
}  // namespace purgewell::testing
