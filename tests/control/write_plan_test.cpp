// The two write plans against the same invariant, checked on the recorded
// requests: per byte, the patterns come in the order zeros, ones, random, pass
// after pass, each request complete before the next one starts; every byte
// gets every pattern of every pass; the last byte first where a file has more
// than one region. And what the fast plan does with a cancel and a failure.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>

#include "engine/shred_engine.h"
#include "platform/error_codes.h"
#include "test_support.h"

namespace purgewell::testing {
namespace {

using ::testing::ElementsAre;

struct Shredded {
  std::vector<WriteCall> writes;
  std::vector<std::string> events;
  bool ok;
  std::string path;
};

Shredded Shred(WritePlan plan, uint64_t size, uint32_t passes) {
  TempDir dir;
  EngineRig rig;
  rig.engine.Settings.Passes = passes;
  rig.engine.Settings.Plan = plan;
  const std::string path = dir / "file.bin";
  WriteFile(path, std::string(size, 'x'));
  rig.engine.RunDeleteFile(path);
  return {rig.platform->writes(), rig.Events(), rig.Succeeded() && !Exists(path), path};
}

TEST(WritePlanTest, BothPlansKeepTheInvariant) {
  const uint64_t mib = 1 << 20;
  for (WritePlan plan : {WritePlan::SmallRegions, WritePlan::Fast}) {
    for (uint64_t size :
         {uint64_t{1}, uint64_t{100}, uint64_t{65536}, mib - 1, mib, mib + 1, 3 * mib + 12345}) {
      for (uint32_t passes : {1u, 3u}) {
        SCOPED_TRACE(std::string(plan == WritePlan::Fast ? "fast " : "small regions ") +
                     std::to_string(size) + " bytes, " + std::to_string(passes) + " passes");
        const Shredded s = Shred(plan, size, passes);
        EXPECT_TRUE(s.ok);
        EXPECT_EQ(CheckPatternInvariant(s.writes, size, passes), "");
        const bool one_region = plan == WritePlan::Fast && size <= mib;
        if (size > 1 && !one_region) {
          // The last byte first: the length is committed before the regions.
          ASSERT_FALSE(s.writes.empty());
          EXPECT_EQ(s.writes[0].offset, size - 1);
          EXPECT_EQ(s.writes[0].length, 1u);
        }
        if (plan == WritePlan::Fast) {
          // One request per pattern and pass of every region of at most 1 MiB.
          const uint64_t regions = one_region ? 1 : 1 + (size - 1 + mib - 1) / mib;
          EXPECT_EQ(s.writes.size(), regions * 3 * passes);
        } else {
          for (const WriteCall& w : s.writes) EXPECT_LE(w.length, 65536u);
        }
      }
    }
  }
}

// The control's hosts choose the plan; the dispatch interface's default is the
// 64 KiB one.
TEST(WritePlanTest, TheControlTakesTheHostsChoice) {
  for (WritePlan plan : {WritePlan::SmallRegions, WritePlan::Fast}) {
    TempDir dir;
    auto platform = std::make_shared<RecordingPlatform>();
    Host host(platform);
    if (plan == WritePlan::Fast) host.control->SetWritePlan(plan);
    EXPECT_EQ(host.control->GetWritePlan(), plan);
    WriteFile(dir / "f.bin", std::string(300000, 'x'));
    ASSERT_TRUE(host.control->DeleteFile(dir / "f.bin", 1));
    size_t largest = 0;
    for (const WriteCall& w : platform->writes()) largest = std::max(largest, w.length);
    EXPECT_EQ(largest, plan == WritePlan::Fast ? 300000u : 65536u);
  }
}

TEST(WritePlanTest, FastProgressCountsOnlyBytesWithAllTheirPatterns) {
  const uint64_t size = 2 * (1 << 20) + 10;
  TempDir dir;
  EngineRig rig;
  rig.engine.Settings.Passes = 1;
  rig.engine.Settings.Plan = WritePlan::Fast;
  rig.platform->clockStep = 2000;  // every request is a second after the last report
  const std::string path = dir / "f.bin";
  WriteFile(path, std::string(size, 'x'));
  rig.engine.RunDeleteFile(path);
  ASSERT_TRUE(rig.Succeeded());
  const std::string total = std::to_string(size - 1);
  EXPECT_THAT(rig.Events(),
              ElementsAre("Progress 0/0 p0", "Progress 0/0 p0", "Progress 0/0 p0",
                          "Progress 1/0 p1", "Progress 0/" + total + " p0",
                          "Progress 0/" + total + " p0", "Progress 0/" + total + " p0",
                          "Progress 1048576/" + total + " p1", "Progress 1048576/" + total + " p0",
                          "Progress 1048576/" + total + " p0", "Progress 1048576/" + total + " p0",
                          "Progress 2097152/" + total + " p1", "Progress 2097152/" + total + " p0",
                          "Progress 2097152/" + total + " p0", "Progress 2097152/" + total + " p0",
                          "Progress " + total + "/" + total + " p1", "FileDeleted " + path));
}

TEST(WritePlanTest, SmallFilesAreOneRequestPerPatternWithTheirWholeLength) {
  const Shredded s = Shred(WritePlan::Fast, 10, 3);
  ASSERT_TRUE(s.ok);
  ASSERT_EQ(s.writes.size(), 9u);
  for (size_t i = 0; i < s.writes.size(); ++i) {
    EXPECT_EQ(s.writes[i], (WriteCall{0, 10, static_cast<int>(i % 3), 1}));
  }
  EXPECT_THAT(s.events, ElementsAre("Progress 10/10 p3", "FileDeleted " + s.path));
}

TEST(WritePlanTest, FastCancelAndFailureLeaveThePartlyOverwrittenFile) {
  struct Case {
    const char* what;
    bool cancel;
  };
  for (const Case& c : {Case{"cancel", true}, Case{"write error", false}}) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    EngineRig rig;
    rig.engine.Settings.Passes = 3;
    rig.engine.Settings.Plan = WritePlan::Fast;
    const uint64_t size = 3 << 20;
    const std::string path = dir / "big.bin";
    WriteFile(path, std::string(size, 'x'));
    // The first request of the second region (after the last byte's 9 and the
    // first region's 9).
    if (c.cancel) {
      rig.platform->hookWriteNumber = 19;
      rig.platform->hook = [&rig] { rig.engine.State().Cancel(); };
    } else {
      rig.platform->failWriteNumber = 19;
    }
    rig.engine.RunDeleteFile(path);
    EXPECT_EQ(rig.engine.State().ErrorNumber(), c.cancel ? err::kCancelled : EIO);
    const std::string content = ReadFile(path);
    ASSERT_EQ(content.size(), size);
    EXPECT_NE(content.substr(0, 1 << 20), std::string(1 << 20, 'x'));
    EXPECT_EQ(content.substr(2 << 20, 1000), std::string(1000, 'x'));
    EXPECT_TRUE(rig.platform->renames().empty());
    EXPECT_EQ(rig.Events().back(), "FileDeleted " + path);
  }
}

// A large file's whole regions bypass the page cache where the file system
// allows, still write-through; the last byte and the unaligned tail go through
// the cache; a refusal at either step changes nothing of what is written.
TEST(WritePlanTest, LargeFilesBodiesBypassThePageCacheWhereAllowed) {
#ifdef _WIN32
  GTEST_SKIP()
      << "a Windows handle's buffering is set when it is opened: no body bypasses the cache";
#endif
  struct Case {
    const char* what;
    WritePlan plan;
    uint64_t size;
    int refuse;         // SetUnbuffered's answer
    bool rejectWrites;  // unbuffered writes fail with err::kInvalid
    bool anyDirect;
  };
  const uint64_t mib = 1 << 20;
  const Case cases[] = {
      {"fast", WritePlan::Fast, 3 * mib + 12345, 0, false, true},
      {"fast, whole regions only", WritePlan::Fast, 2 * mib + 1, 0, false, true},
      {"small regions", WritePlan::SmallRegions, 300000, 0, false, true},
      {"refused", WritePlan::Fast, 3 * mib + 12345, err::kInvalid, false, false},
      {"device wants another alignment", WritePlan::Fast, 3 * mib + 12345, 0, true, false},
      {"one region", WritePlan::Fast, mib, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    EngineRig rig;
    rig.engine.Settings.Passes = 2;
    rig.engine.Settings.Plan = c.plan;
    rig.platform->failUnbufferedError = c.refuse;
    rig.platform->rejectUnbufferedWrites = c.rejectWrites;
    const std::string path = dir / "big.bin";
    WriteFile(path, std::string(c.size, 'x'));
    rig.engine.RunDeleteFile(path);
    EXPECT_TRUE(rig.Succeeded()) << rig.engine.State().ErrorText();
    EXPECT_FALSE(Exists(path));
    const std::vector<WriteCall> writes = rig.platform->writes();
    EXPECT_EQ(CheckPatternInvariant(writes, c.size, 2), "");
    bool any_direct = false;
    for (const WriteCall& w : writes) {
      if (!w.direct) continue;
      any_direct = true;
      EXPECT_EQ(w.offset % 4096, 0u);
      EXPECT_EQ(w.length % 4096, 0u);
    }
    EXPECT_EQ(any_direct, c.anyDirect);
    // The last byte through the cache, and the tail unless it is whole blocks.
    ASSERT_FALSE(writes.empty());
    EXPECT_FALSE(writes.front().direct);
    EXPECT_EQ(writes.back().direct, c.anyDirect && (c.size - 1) % 4096 == 0);
  }
}

}  // namespace
}  // namespace purgewell::testing
