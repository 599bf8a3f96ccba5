// Shredding one file: the exact writes, the progress figures, the renames, and
// what happens when a step fails.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>

#include "engine/shred_engine.h"
#include "test_support.h"

namespace purgewell::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// The engine runs against a recording platform and target, with one temporary folder per test. The
// references below alias the rig's members so that tests can reach them directly.
class ShredFileTest : public ::testing::Test {
 protected:
  std::string MakeFile(const std::string& name, size_t size, char fill = 'x') {
    const std::string path = dir / name;
    WriteFile(path, std::string(size, fill));
    return path;
  }

  // Sets the pass count and runs one delete. Success means the engine's error number is zero
  // afterwards; the engine and its state persist across calls within one test.
  bool Delete(const std::string& path, uint32_t passes = 3) {
    engine.Settings.Passes = passes;
    engine.RunDeleteFile(path);
    return engine.State().ErrorNumber() == 0;
  }
  std::vector<std::string> Events() const { return rig.Events(); }

  TempDir dir;
  EngineRig rig;  // the engine on this thread, recording calls and notifications
  // These references are valid because members are initialised in declaration order and rig comes
  // before them.
  std::shared_ptr<RecordingPlatform>& platform = rig.platform;
  std::shared_ptr<RecordingTarget>& target = rig.target;
  CShredEngine& engine = rig.engine;
};

// The last rename or unlink among `calls`.
std::string LastNameChange(const std::vector<std::string>& calls) {
  // Searches from the end so that the latest matching call is the one returned. It returns an
  // empty string when there is none.
  const auto last = std::find_if(calls.rbegin(), calls.rend(), [](const std::string& c) {
    return c.starts_with("unlink") || c.starts_with("rename");
  });
  return last == calls.rend() ? std::string() : *last;
}

// The writes one region gets: `passes` times zeros, ones, random at the same place.
void ExpectRegion(std::vector<WriteCall>& out, uint64_t offset, size_t length, int passes) {
  // Patterns 0, 1 and 2 are zeros, ones and random, in that order within each pass.
  for (int pass = 0; pass < passes; ++pass) {
    for (int pattern = 0; pattern < 3; ++pattern) out.push_back({offset, length, pattern});
  }
}

// Expected writes in order and progress events for one file size and pass count. The closing
// FileDeleted event is added by the test.
struct WriteCase {
  const char* name;
  size_t size;
  int passes;
  std::vector<WriteCall> writes;
  std::vector<std::string> progress;
};

std::vector<WriteCase> WriteCases() {
  std::vector<WriteCase> cases;

  // An empty file gets no write and no progress report.
  cases.push_back({"empty", 0, 3, {}, {}});

  // A one-byte file is only its last byte.
  WriteCase one{"one_byte", 1, 3, {}, {"Progress 1/0 p3"}};
  ExpectRegion(one.writes, 0, 1, 3);
  cases.push_back(one);

  // Two regions before the last byte: the first 64 KiB, then the rest.
  const size_t n = 100000;
  WriteCase two{"two_regions", n, 3, {}, {}};
  // The last byte is written first, as its own region. For n = 100000 the body regions then
  // follow: 0 to 65535, and 65536 with length 100000 − 65536 − 1 = 34463.
  ExpectRegion(two.writes, n - 1, 1, 3);
  ExpectRegion(two.writes, 0, 65536, 3);
  ExpectRegion(two.writes, 65536, n - 65537, 3);
  // The second figure is 0 for the last-byte step and n − 1 = 99999 for the body. The first figure
  // is the count reached when each region ends.
  two.progress = {"Progress 1/0 p3", "Progress 65536/99999 p3", "Progress 99999/99999 p3"};
  cases.push_back(two);

  // Exactly two regions plus the last byte.
  const size_t m = 131072;
  // m − 1 = 131071 leaves 65536 + 65535 bytes, so the second region is one byte short of full and
  // no third region follows.
  WriteCase full{"largest_two_regions", m, 1, {}, {}};
  ExpectRegion(full.writes, m - 1, 1, 1);
  ExpectRegion(full.writes, 0, 65536, 1);
  ExpectRegion(full.writes, 65536, 65535, 1);
  full.progress = {"Progress 1/0 p1", "Progress 65536/131071 p1", "Progress 131071/131071 p1"};
  cases.push_back(full);

  // No pass: nothing written, each step still closes with its unchanged count.
  cases.push_back({"zero_passes",
                   n,
                   0,
                   {},
                   {"Progress 0/0 p0", "Progress 0/99999 p0", "Progress 65536/99999 p0"}});
  // With no pass each report keeps the count its step began with: 0, 0 and 65536.
  return cases;
}

TEST_F(ShredFileTest, WritesAndProgressFollowTheRegionOrder) {
  // Each case gets a fresh rig and folder, so writes and events from one case never add up with
  // another's.
  for (const WriteCase& c : WriteCases()) {
    SCOPED_TRACE(c.name);
    TempDir local;
    EngineRig r;
    r.engine.Settings.Passes = static_cast<uint32_t>(c.passes);
    const std::string path = local / "file.bin";
    WriteFile(path, std::string(c.size, 'x'));

    r.engine.RunDeleteFile(path);

    EXPECT_TRUE(r.Succeeded());
    EXPECT_THAT(r.platform->writes(), ElementsAreArray(c.writes));
    std::vector<std::string> expected = c.progress;
    expected.push_back("FileDeleted " + path);
    EXPECT_THAT(r.Events(), ElementsAreArray(expected));
    // There is one rename per letter A to Z, even for an empty file or zero passes.
    EXPECT_EQ(r.platform->renames().size(), 26u);
    // Nothing is left behind in the folder.
    EXPECT_TRUE(ListNames(local.path()).empty());
  }
}

// With the final zero pass each region gets one more pattern of zeros after
// its passes, before the next region and before any rename.
TEST_F(ShredFileTest, FinalZeroPassEndsEachRegionWithZeros) {
  const size_t n = 100000;
  const std::string path = MakeFile("file.bin", n);
  // With two passes each region gets zeros, ones, random twice and then one more zeros pattern.
  // All of that happens before the next region starts.
  engine.Settings.FinalZeroPass = true;
  ASSERT_TRUE(Delete(path, 2));
  std::vector<WriteCall> expected;
  for (const auto& [offset, length] :
       std::vector<std::pair<uint64_t, size_t>>{{n - 1, 1}, {0, 65536}, {65536, n - 65537}}) {
    ExpectRegion(expected, offset, length, 2);
    expected.push_back({offset, length, 0});
  }
  EXPECT_THAT(platform->writes(), ElementsAreArray(expected));
  EXPECT_EQ(platform->renames().size(), 26u);
  // No pass, no zeros either: the final pass closes the passes, it is not one.
  const size_t before = platform->writes().size();
  // With zero passes nothing is written, even with FinalZeroPass still set.
  ASSERT_TRUE(Delete(MakeFile("other.bin", 10), 0));
  EXPECT_EQ(platform->writes().size(), before);
}

TEST_F(ShredFileTest, ProgressCarriesTheFileName) {
  const std::string path = MakeFile("named.txt", 10);
  ASSERT_TRUE(Delete(path));
  ASSERT_FALSE(target->events.empty());
  // Every event's last argument is the full path of the file.
  for (const Event& e : target->events) EXPECT_EQ(e.args.back().text, path) << e.name;
}

TEST_F(ShredFileTest, TimedReportsCountZeroBasedPassesAndBytesSoFar) {
  // Each region has three writes here, and each write is followed by a timed report whose pass
  // number is zero-based (p0). The region's closing report then gives the completed pass count
  // (p1). A size of 65537 makes a one-byte last region and one 65536-byte body region.
  platform->clockStep = 2000;  // every write is more than a second after the last report
  const std::string path = MakeFile("slow.bin", 65537);
  ASSERT_TRUE(Delete(path, 1));
  EXPECT_THAT(Events(), ElementsAre("Progress 1/0 p0", "Progress 1/0 p0", "Progress 1/0 p0",
                                    "Progress 1/0 p1", "Progress 65536/65536 p0",
                                    "Progress 65536/65536 p0", "Progress 65536/65536 p0",
                                    "Progress 65536/65536 p1", "FileDeleted " + path));
}

// Every character except a dot is replaced by the same letter, from A through Z. The final unlink
// then removes the Z name.
TEST_F(ShredFileTest, RenamesThroughTheAlphabetKeepingTheDots) {
  const std::string path = MakeFile("a.b.c", 3);
  ASSERT_TRUE(Delete(path));
  std::vector<std::string> expected;
  for (char c = 'A'; c <= 'Z'; ++c)
    expected.push_back(dir / (std::string(1, c) + "." + c + "." + c));
  EXPECT_THAT(platform->renames(), ElementsAreArray(expected));
  EXPECT_EQ(LastNameChange(platform->calls()), "unlink " + (dir / "Z.Z.Z"));
}

// AAAAAA.AAA is the first scrambled name for "report.doc", and renames never replace an existing
// entry. The engine therefore makes no rename at all and unlinks the file under its own name.
TEST_F(ShredFileTest, ExistingScrambledNameSurvivesAndFileGoesUnderItsOwnName) {
  const std::string bystander = dir / "AAAAAA.AAA";
  WriteFile(bystander, "keep me");
  const std::string path = MakeFile("report.doc", 100);

  EXPECT_TRUE(Delete(path));

  EXPECT_EQ(ReadFile(bystander), "keep me");
  EXPECT_THAT(ListNames(dir.path()), ElementsAre("AAAAAA.AAA"));
  EXPECT_TRUE(platform->renames().empty());
  EXPECT_EQ(LastNameChange(platform->calls()), "unlink " + path);
}

// The unlink after the renames fails with EBUSY, and the file is renamed back to its own name. The
// Error event carries that errno (16) before FileDeleted, and the 100 bytes stay but are
// overwritten.
TEST_F(ShredFileTest, FailedDeleteRenamesTheFileBack) {
  platform->failUnlinkError = EBUSY;
  const std::string path = MakeFile("report.doc", 100);

  EXPECT_FALSE(Delete(path));

  EXPECT_THAT(Events(), ElementsAre("Progress 1/0 p3", "Progress 99/99 p3", "Error 16",
                                    "FileDeleted " + path));
  EXPECT_THAT(ListNames(dir.path()), ElementsAre("report.doc"));
  EXPECT_EQ(ReadFile(path).size(), 100u);
  EXPECT_NE(ReadFile(path), std::string(100, 'x'));  // overwritten before the delete failed
  EXPECT_EQ(engine.State().ErrorNumber(), EBUSY);
}

// Both a missing name and an empty name give exactly one Error event with ENOENT and its strerror
// text, and they also set the last error number and description.
TEST(DeleteFileTest, MissingOrEmptyNameReportsOnlyNotFound) {
  TempDir dir;
  Host host;
  for (const std::string& name : {dir / "missing.txt", std::string()}) {
    SCOPED_TRACE(name);
    host.log.events.clear();
    EXPECT_FALSE(host.control->DeleteFile(name, 3));
    EXPECT_THAT(host.log.Summary(), ElementsAre("Error 2"));
    EXPECT_EQ(host.log.events[0].args[1].text, std::strerror(ENOENT));
    EXPECT_EQ(host.control->LastErrorNumber(), 2);
    EXPECT_EQ(host.control->LastErrorDescription(), std::strerror(ENOENT));
  }
}

// "*.txt" is taken as a literal name, so it is not found and a.txt stays.
TEST_F(ShredFileTest, WildcardsAreNotExpanded) {
  MakeFile("a.txt", 5);
  EXPECT_FALSE(Delete(dir / "*.txt"));
  EXPECT_THAT(Events(), ElementsAre("Error 2"));
  EXPECT_TRUE(Exists(dir / "a.txt"));
}

// A folder is not an error: DeleteFile returns true, reports nothing and leaves the folder.
TEST_F(ShredFileTest, FolderIsLeftWithoutAnEvent) {
  const std::string sub = dir / "sub";
  ASSERT_EQ(::mkdir(sub.c_str(), 0700), 0);
  Host host(platform);
  EXPECT_TRUE(host.control->DeleteFile(sub, 3));
  EXPECT_TRUE(host.log.events.empty());
  EXPECT_TRUE(target->events.empty());
  EXPECT_TRUE(Exists(sub));
}

TEST_F(ShredFileTest, WriteFailingMidwayLeavesThePartlyOverwrittenFile) {
  // Three passes of three patterns give 9 writes per region. Writes 1 to 9 go to the last byte and
  // 10 to 18 to offset 0, so write 19 is the first at offset 65536.
  platform->failWriteNumber = 19;  // the first write of the second region
  platform->failWriteError = ENOSPC;
  const std::string path = MakeFile("big.bin", 200000);

  EXPECT_FALSE(Delete(path));

  EXPECT_THAT(Events(), ElementsAre("Progress 1/0 p3", "Progress 65536/199999 p3", "Error 28",
                                    "FileDeleted " + path));
  EXPECT_EQ(target->events[2].args[1].text, std::strerror(ENOSPC));
  const std::string content = ReadFile(path);
  ASSERT_EQ(content.size(), 200000u);
  // The first body region was overwritten, while bytes past 65536 (sampled at 70000) were never
  // reached.
  EXPECT_NE(content.substr(0, 65536), std::string(65536, 'x'));
  EXPECT_EQ(content.substr(70000, 1000), std::string(1000, 'x'));
  // A failed write stops the delete before any rename.
  EXPECT_TRUE(platform->renames().empty());
  EXPECT_EQ(engine.State().ErrorNumber(), ENOSPC);
}

TEST_F(ShredFileTest, FailedCloseKeepsTheFile) {
  platform->failCloseError = EIO;
  const std::string path = MakeFile("close.bin", 10);
  EXPECT_FALSE(Delete(path));
  // All writes finished (9/9) before the close failed with EIO, and the file is kept.
  EXPECT_THAT(Events(),
              ElementsAre("Progress 1/0 p3", "Progress 9/9 p3", "Error 5", "FileDeleted " + path));
  EXPECT_TRUE(Exists(path));
}

TEST_F(ShredFileTest, SymbolicLinkGoesAndItsTargetIsNeverOpened) {
  const std::string target = MakeFile("target.txt", 20, 't');
  const std::string link = dir / "link";
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);

  EXPECT_TRUE(Delete(link));

  EXPECT_THAT(Events(), ElementsAre("FileDeleted " + link));
  EXPECT_FALSE(Exists(link));
  EXPECT_EQ(ReadFile(target), std::string(20, 't'));
  // No recorded call may start with "open", so neither the link nor its target was opened.
  for (const std::string& call : platform->calls()) EXPECT_NE(call.rfind("open", 0), 0u) << call;
  EXPECT_TRUE(platform->writes().empty());
}

TEST_F(ShredFileTest, DanglingLinkIsRemoved) {
  const std::string link = dir / "dangling";
  ASSERT_EQ(::symlink((dir / "nowhere").c_str(), link.c_str()), 0);
  EXPECT_TRUE(Delete(link));
  EXPECT_FALSE(Exists(link));
}

TEST_F(ShredFileTest, FifoIsRemovedWithoutBeingOpened) {
  const std::string fifo = dir / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // With opens not forwarded, an attempt to open the FIFO would show as a failure instead of
  // hanging.
  platform->forwardOpen = false;  // an open would block without a reader: never forward one

  EXPECT_TRUE(Delete(fifo));

  EXPECT_THAT(Events(), ElementsAre("FileDeleted " + fifo));
  EXPECT_FALSE(Exists(fifo));
  for (const std::string& call : platform->calls()) EXPECT_NE(call.rfind("open", 0), 0u) << call;
}

TEST_F(ShredFileTest, NegativePassCountIsRefusedAndTouchesNothing) {
  Host host(platform);
  const std::string path = MakeFile("keep.txt", 10);
  // A pass count of -1 is refused with EINVAL. No platform call is made at all, so the check comes
  // before any file access.
  EXPECT_FALSE(host.control->DeleteFile(path, -1));
  EXPECT_THAT(host.log.Summary(), ElementsAre("Error 22"));
  EXPECT_EQ(host.log.events[0].args[1].text, std::strerror(EINVAL));
  EXPECT_EQ(ReadFile(path), std::string(10, 'x'));
  EXPECT_TRUE(platform->calls().empty());
  EXPECT_EQ(host.control->LastErrorNumber(), EINVAL);
}

TEST_F(ShredFileTest, BareRelativeNameIsScrambledToo) {
  const std::string path = MakeFile("secret.txt", 4);
  char previous[4096];
  ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
  // The bare name is resolved against the current folder, which is the temporary folder here. The
  // working folder is restored before any assertion can return early.
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  const bool ok = Delete("secret.txt");
  ASSERT_EQ(::chdir(previous), 0);

  EXPECT_TRUE(ok);
  // Resolved in the open folder, which the recorder names by its path.
  EXPECT_EQ(platform->renames().front(), dir / "AAAAAA.AAA");
  EXPECT_EQ(platform->renames().back(), dir / "ZZZZZZ.ZZZ");
  EXPECT_FALSE(Exists(path));
}

TEST_F(ShredFileTest, SuccessiveOperationsStartWithoutTheEarlierError) {
  Host host(platform);
  EXPECT_FALSE(host.control->DeleteFile(dir / "missing", 3));
  EXPECT_EQ(host.control->LastErrorNumber(), 2);
  EXPECT_TRUE(host.control->DeleteFile(MakeFile("fine.txt", 3), 3));
  // The earlier ENOENT does not linger: a successful call leaves the number at 0 and the
  // description empty.
  EXPECT_EQ(host.control->LastErrorNumber(), 0);
  EXPECT_EQ(host.control->LastErrorDescription(), "");
}

TEST_F(ShredFileTest, FileWithoutWritePermissionStaysAfterAnAccessError) {
  const std::string path = MakeFile("readonly.txt", 10);
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  // The folder is opened to everyone so that the unprivileged user can reach the file.
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);

  // The lambda runs as an unprivileged user and returns a code: 1, 2 or 3 tells which check
  // failed, and 0 means all held.
  const int outcome = AsUnprivilegedUser([&] {
    Host h;
    const bool result = h.control->DeleteFile(path, 3);
    const std::vector<std::string> expected = {"Error " + std::to_string(EACCES),
                                               "FileDeleted " + path};
    if (result) return 1;
    if (h.log.Summary() != expected) return 2;
    if (h.control->LastErrorNumber() != EACCES) return 3;
    return 0;
  });

  EXPECT_EQ(outcome, 0);
  EXPECT_EQ(ReadFile(path), std::string(10, 'x'));
}

// The same for whoever runs it, root included (root ignores permission bits
// when it opens): no write bit means read-only, refused and kept. A host that
// makes the file writable first (Corvane does) has it shredded.
TEST_F(ShredFileTest, ReadOnlyIsReadOnlyForRootToo) {
  struct Case {
    mode_t mode;
    bool shredded;
  };
  // Only modes with the owner's write bit are shredded: 0644, and 0200, which is write-only. 0444,
  // 0400 and 0000 are refused.
  const Case cases[] = {{0444, false}, {0400, false}, {0000, false}, {0644, true}, {0200, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    const std::string path = MakeFile("file" + std::to_string(c.mode), 10);
    ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
    target->events.clear();
    EXPECT_EQ(Delete(path, 1), c.shredded);
    EXPECT_EQ(Exists(path), !c.shredded);
    if (!c.shredded) {
      EXPECT_EQ(engine.State().ErrorNumber(), EACCES);
      EXPECT_FALSE(platform->Called("open " + path));  // never opened for writing
      ::chmod(path.c_str(), 0600);
      EXPECT_EQ(ReadFile(path), std::string(10, 'x'));
    }
  }
}

// A sparse file: only its data is overwritten, never its holes (writing them
// would allocate blocks the file never had).
TEST_F(ShredFileTest, OnlyTheDataOfASparseFileIsWritten) {
  const std::string path = dir / "sparse.img";
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  const std::string data(5000, 'd');
  ASSERT_EQ(::pwrite(fd, data.data(), data.size(), 0), static_cast<ssize_t>(data.size()));
  // Data is written at 0 and at 8 MiB, and the truncate makes the file 16 MiB. This leaves holes
  // between and after the data.
  ASSERT_EQ(::pwrite(fd, data.data(), data.size(), 8 << 20), static_cast<ssize_t>(data.size()));
  ASSERT_EQ(::ftruncate(fd, 16 << 20), 0);
  ASSERT_EQ(::fsync(fd), 0);
  std::vector<std::pair<uint64_t, uint64_t>> ranges;
  // SEEK_DATA fails past the last data, which ends the loop. Ranges are reported in file-system
  // blocks, so each may be larger than 5000 bytes.
  for (off_t at = 0;;) {
    const off_t start = ::lseek(fd, at, SEEK_DATA);
    if (start < 0) break;
    const off_t end = ::lseek(fd, start, SEEK_HOLE);
    ranges.emplace_back(start, end);
    at = end;
  }
  ::close(fd);
  // Without hole support the file reads as one data range.
  if (ranges.size() != 2) GTEST_SKIP() << "this file system keeps no holes";

  for (const WritePlan plan : {WritePlan::SmallRegions, WritePlan::Fast}) {
    SCOPED_TRACE(plan == WritePlan::Fast ? "fast" : "small regions");
    if (plan == WritePlan::Fast) {
      // The first plan's run deleted the file, so the same sparse layout is built again.
      const int again = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
      ASSERT_EQ(::pwrite(again, data.data(), data.size(), 0), 5000);
      ASSERT_EQ(::pwrite(again, data.data(), data.size(), 8 << 20), 5000);
      ASSERT_EQ(::ftruncate(again, 16 << 20), 0);
      ::close(again);
    }
    engine.Settings.Plan = plan;
    const size_t before = platform->writes().size();
    EXPECT_TRUE(Delete(path, 1)) << engine.State().ErrorText();
    EXPECT_FALSE(Exists(path));
    const std::vector<WriteCall> writes = platform->writes();
    uint64_t bytes = 0;
    for (size_t i = before; i < writes.size(); ++i) {
      const WriteCall& w = writes[i];
      bytes += w.length;
      // Each write must lie wholly within one data range.
      const bool inside = std::any_of(ranges.begin(), ranges.end(), [&](const auto& r) {
        return w.offset >= r.first && w.offset + w.length <= r.second;
      });
      EXPECT_TRUE(inside) << w.offset << "+" << w.length;
    }
    uint64_t data_bytes = 0;
    for (const auto& [start, end] : ranges) data_bytes += end - start;
    EXPECT_EQ(bytes, 3 * data_bytes);  // every byte of data, each pattern once
  }
}

// A folder that gives the file no new name: "deleted under its own name" is
// said only when the unlink then worked; otherwise only the unlink's error.
TEST_F(ShredFileTest, DeletedUnderItsOwnNameOnlyWhenItIsGone) {
  struct Case {
    int unlinkError;
    bool gone;
  };
  for (const Case& c : {Case{0, true}, Case{EACCES, false}}) {
    SCOPED_TRACE(c.unlinkError);
    const std::string path = MakeFile("named" + std::to_string(c.unlinkError), 10);
    // Renames fail with EPERM, so the file keeps its name, and the unlink either works or fails
    // with EACCES.
    platform->failRenameError = EPERM;
    platform->failUnlinkError = c.unlinkError;
    // Clears the error left by the previous case.
    engine.State().ClearError();
    EXPECT_FALSE(Delete(path, 1));
    // Resets the injected failures so the next case starts without them.
    platform->failRenameError = 0;
    platform->failUnlinkError = 0;
    EXPECT_EQ(Exists(path), !c.gone);
    // When the unlink worked, the error is EPERM from the rename and the text carries
    // kNoScrambleText. When the unlink failed, EACCES is reported instead.
    const bool said = engine.State().ErrorText().find(kNoScrambleText) != std::string::npos;
    EXPECT_EQ(said, c.gone) << engine.State().ErrorText();
    EXPECT_EQ(engine.State().ErrorNumber(), c.gone ? EPERM : EACCES);
    if (!c.gone) {  // overwritten, and the message says so beside the reason
      EXPECT_NE(engine.State().ErrorText().find(kOverwrittenKeptText), std::string::npos)
          << engine.State().ErrorText();
    }
  }
}

// Another program that writes to the file or gives it another name while it is
// shredded: the file is kept under its name and the error says why, so nothing
// added meanwhile and no new name outlives a reported success.
TEST_F(ShredFileTest, AFileChangedMeanwhileIsKeptAndReported) {
  const struct {
    const char* what;
    std::function<void(const std::string& path)> meanwhile;
    int error;
  } cases[] = {
      {"data appended",
       [](const std::string& path) { std::ofstream(path, std::ios::app) << "new"; }, EBUSY},
      {"a hole filled past the end",
       [](const std::string& path) {
         std::fstream out(path, std::ios::in | std::ios::out | std::ios::binary);
         // Seeking past the 100000-byte end and writing there grows the file.
         out.seekp(200000);
         out << "far";
       },
       EBUSY},
      {"a hard link made",
       [](const std::string& path) {
         // A second link to the file is reported as EMLINK.
         ASSERT_EQ(::link(path.c_str(), (path + ".other").c_str()), 0);
       },
       EMLINK},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = MakeFile(std::string("changed-") + c.what, 100000);
    EngineRig local;
    // The hook runs after the first write, that is, while the file is being overwritten.
    local.platform->hookWriteNumber = 1;  // another program, after the first write
    local.platform->hook = [&] { c.meanwhile(path); };
    local.engine.Settings.Passes = 1;
    local.engine.RunDeleteFile(path);
    EXPECT_EQ(local.engine.State().ErrorNumber(), c.error) << local.engine.State().ErrorText();
    EXPECT_TRUE(Exists(path));  // under its own name: no rename was made
    // The change is noticed before any rename, so the file keeps its name.
    EXPECT_FALSE(local.platform->Called("rename"));
  }
}

}  // namespace
}  // namespace purgewell::testing
