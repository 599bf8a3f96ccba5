// A folder walk with several files in flight: every file keeps its own steps in
// their own order and its events in order, a folder goes only after its
// contents, files of one folder never pass through the scrambled names together;
// a cancel and a failing file while others are in flight.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <set>
#include <thread>

#include "platform/error_codes.h"
#include "test_support.h"

namespace purgewell::testing {
namespace {

using namespace std::chrono_literals;

// Holds every write request and rename a moment, so those of several files
// overlap as a disk's would, and records each file's requests under its path.
class OverlappingPlatform final : public PlatformWrapper {
 public:
  OverlappingPlatform() : PlatformWrapper(MakeSystemPlatform()) {}

  Result<OpenFile> OpenForOverwrite(int folder, const std::string& name) override {
    Result<OpenFile> opened = PlatformWrapper::OpenForOverwrite(folder, name);
    if (opened.ok()) {
      std::lock_guard lock(mutex_);
      files_[opened.value.fd] = PathOf(folder, name);
      mostOpen_ = std::max(mostOpen_, files_.size());
    }
    return opened;
  }
  int Close(int fd) override {
    {
      std::lock_guard lock(mutex_);
      files_.erase(fd);
    }
    return PlatformWrapper::Close(fd);
  }
  Result<size_t> WriteAt(int fd, const void* data, size_t length, uint64_t offset) override {
    return Write(fd, offset, length, PatternOf(data),
                 [&] { return PlatformWrapper::WriteAt(fd, data, length, offset); });
  }
  Result<size_t> WriteGatherAt(int fd, const WriteSlice* slices, size_t count,
                               uint64_t offset) override {
    size_t length = 0;
    int pattern = count > 0 ? PatternOf(slices[0].data) : -1;
    for (size_t i = 0; i < count; ++i) {
      length += slices[i].length;
      if (PatternOf(slices[i].data) != pattern) pattern = -1;
    }
    return Write(fd, offset, length, pattern,
                 [&] { return PlatformWrapper::WriteGatherAt(fd, slices, count, offset); });
  }
  int RenameNoReplace(int folder, const std::string& from, const std::string& to) override {
    std::this_thread::sleep_for(100us);
    const int error = PlatformWrapper::RenameNoReplace(folder, from, to);
    std::lock_guard lock(mutex_);
    if (error == 0) ++renames_;
    if (error == err::kExists) ++takenNames_;
    return error;
  }

  // Runs before each write request with the file's path (any worker's thread).
  std::function<void(const std::string& file)> beforeWrite;
  std::string failFile;         // its writes fail with EIO...
  bool failByThrowing = false;  // ...or throw std::bad_alloc
  std::string aloneFile;        // counts requests that overlap one of this file's
  // The first request of another file than `aloneFile` waits until a second
  // request is in flight (or the tests' patience runs out): files that are
  // really written at once meet there however the threads are scheduled.
  bool meetASecondRequest = false;
  std::atomic<bool> cancelled{false};  // set by the test when it cancels

  std::map<std::string, std::vector<WriteCall>> writes() const {
    std::lock_guard lock(mutex_);
    return writes_;
  }
  std::map<std::string, int> startedAfterCancel() const {
    std::lock_guard lock(mutex_);
    return after_cancel_;
  }
  int mostInFlight() const { return most_in_flight_.load(); }
  size_t mostOpen() const {
    std::lock_guard lock(mutex_);
    return mostOpen_;
  }
  int renames() const {
    std::lock_guard lock(mutex_);
    return renames_;
  }
  int takenNames() const {
    std::lock_guard lock(mutex_);
    return takenNames_;
  }
  int overlapsWithAlone() const { return overlaps_alone_.load(); }

 private:
  template <typename Call>
  Result<size_t> Write(int fd, uint64_t offset, size_t length, int pattern, Call call) {
    std::string file;
    {
      std::lock_guard lock(mutex_);
      file = files_[fd];
      if (cancelled.load()) ++after_cancel_[file];
    }
    if (failByThrowing && file == failFile) throw std::bad_alloc();
    if (beforeWrite) beforeWrite(file);
    const int now = ++in_flight_;
    for (int seen = most_in_flight_.load();
         now > seen && !most_in_flight_.compare_exchange_weak(seen, now);) {
    }
    if (meetASecondRequest && file != aloneFile && !met_.exchange(true)) {
      WaitUntil([&] { return in_flight_.load() > 1; });
    }
    if (now > 1 && (file == aloneFile || alone_running_.load())) ++overlaps_alone_;
    if (file == aloneFile) alone_running_.store(true);
    std::this_thread::sleep_for(1ms);
    Result<size_t> result = file == failFile ? Result<size_t>::Fail(EIO) : call();
    if (file == aloneFile) alone_running_.store(false);
    --in_flight_;
    std::lock_guard lock(mutex_);
    writes_[file].push_back({offset, length, pattern, 1});
    return result;
  }

  mutable std::mutex mutex_;
  std::map<int, std::string> files_;  // open file descriptor -> its path
  size_t mostOpen_ = 0;
  std::map<std::string, std::vector<WriteCall>> writes_;
  std::map<std::string, int> after_cancel_;
  int renames_ = 0;
  int takenNames_ = 0;
  std::atomic<int> in_flight_{0};
  std::atomic<int> most_in_flight_{0};
  std::atomic<bool> alone_running_{false};
  std::atomic<bool> met_{false};
  std::atomic<int> overlaps_alone_{0};
};

// A tree of `folders` folders (one inside the other's parent: tree/d0, tree/d1,
// ..., tree/d0/inner) with `perFolder` files each, all names of equal length
// and without dots, so every file takes the same 26 scrambled names.
struct Tree {
  std::string root;
  std::vector<std::string> folders;       // the tree's own folders, the root first
  std::map<std::string, uint64_t> files;  // path -> size

  Tree(const TempDir& dir, int perFolder, const std::vector<uint64_t>& sizes) {
    root = dir / "tree";
    folders = {root, root + "/d0", root + "/d1", root + "/d0/inner"};
    for (const std::string& folder : folders) std::filesystem::create_directories(folder);
    int n = 0;
    for (const std::string& folder : folders) {
      for (int i = 0; i < perFolder; ++i, ++n) {
        char name[8];
        std::snprintf(name, sizeof name, "f%03d", n);
        const uint64_t size = sizes[static_cast<size_t>(n) % sizes.size()];
        const std::string path = folder + "/" + name;
        WriteFile(path, std::string(size, 'x'));
        files[path] = size;
      }
    }
  }
};

// Index of the first event `summary` in `log`, or -1.
long IndexOf(const std::vector<std::string>& log, const std::string& summary) {
  for (size_t i = 0; i < log.size(); ++i) {
    if (log[i] == summary) return static_cast<long>(i);
  }
  return -1;
}

TEST(FilesInFlightTest, EveryFileKeepsItsOwnStepsAndEveryFolderComesAfterItsContents) {
  constexpr uint32_t kPasses = 2;
  constexpr uint32_t kInFlight = 4;
  const uint64_t mib = 1 << 20;
  TempDir dir;
  Tree tree(dir, 9, {1, 4096, 100000, mib});
  // One file of several regions: it runs alone, its last byte first.
  const std::string large = tree.root + "/d1/f999";
  WriteFile(large, std::string(2 * mib + 12345, 'x'));
  tree.files[large] = 2 * mib + 12345;

  auto platform = std::make_shared<OverlappingPlatform>();
  platform->aloneFile = large;
  platform->meetASecondRequest = true;
  Host host(platform);
  host.control->SetWritePlan(WritePlan::Fast);
  host.control->SetFilesInFlight(kInFlight);
  ASSERT_TRUE(host.control->DeleteDirectory(tree.root, kPasses))
      << host.control->LastErrorDescription();
  EXPECT_FALSE(Exists(tree.root));

  // Several files at once, never more than asked, and as many descriptors.
  EXPECT_GT(platform->mostInFlight(), 1);
  EXPECT_LE(platform->mostInFlight(), static_cast<int>(kInFlight));
  EXPECT_LE(platform->mostOpen(), kInFlight);
  EXPECT_EQ(platform->overlapsWithAlone(), 0);

  // Every file: every byte every pattern of every pass, in order.
  const auto writes = platform->writes();
  for (const auto& [path, size] : tree.files) {
    SCOPED_TRACE(path);
    ASSERT_EQ(writes.count(path), 1u);
    EXPECT_EQ(CheckPatternInvariant(writes.at(path), size, kPasses), "");
    if (size > mib) {
      EXPECT_EQ(writes.at(path).front(), (WriteCall{size - 1, 1, 0, 1}));
    }
  }
  // No file found its scrambled name taken by another: all 26 renames each.
  EXPECT_EQ(platform->takenNames(), 0);
  EXPECT_EQ(platform->renames(), 26 * static_cast<int>(tree.files.size()));

  // Events: one OnFileDeleted per file, progress of a file never going back,
  // a folder's OnDirectoryDeleted after every event of what it held.
  const std::vector<std::string> log = host.log.Summary();
  std::map<std::string, int32_t> progress;
  for (const Event& e : host.log.events) {
    EXPECT_NE(e.name, "OnError") << Describe(e.name, e.args);
    if (e.name != "OnFileDeleteProgress") continue;
    const std::string file = e.args[3].text;
    EXPECT_GE(e.args[0].number, progress[file]) << file;
    progress[file] = e.args[0].number;
  }
  for (const auto& [path, size] : tree.files) {
    EXPECT_EQ(std::count(log.begin(), log.end(), "FileDeleted " + path), 1) << path;
  }
  for (const std::string& folder : tree.folders) {
    const long done = IndexOf(log, "DirectoryDeleted " + folder);
    ASSERT_GE(done, 0) << folder;
    for (long i = done + 1; i < static_cast<long>(log.size()); ++i) {
      EXPECT_EQ(log[static_cast<size_t>(i)].find(folder + "/"), std::string::npos)
          << log[static_cast<size_t>(i)] << " after " << folder << " was gone";
    }
  }
}

TEST(FilesInFlightTest, OnlyTheFastPlanTakesSeveralFilesAtOnce) {
  struct Case {
    const char* what;
    WritePlan plan;
    uint32_t inFlight;
    bool several;
  };
  const Case cases[] = {
      {"64 KiB plan, 8 asked", WritePlan::SmallRegions, 8, false},
      {"fast plan, 1", WritePlan::Fast, 1, false},
      {"fast plan, 0 taken as 1", WritePlan::Fast, 0, false},
      {"fast plan, 3", WritePlan::Fast, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    Tree tree(dir, 6, {10});
    auto platform = std::make_shared<OverlappingPlatform>();
    platform->meetASecondRequest = c.several;
    Host host(platform);
    host.control->SetWritePlan(c.plan);
    host.control->SetFilesInFlight(c.inFlight);
    // The pattern walk: files go, every folder stays.
    ASSERT_TRUE(host.control->DeleteFiles(tree.root, "*", VARIANT_TRUE, 1));
    for (const std::string& folder : tree.folders) EXPECT_TRUE(Exists(folder));
    for (const auto& [path, size] : tree.files) EXPECT_FALSE(Exists(path)) << path;
    if (c.several) {
      EXPECT_GT(platform->mostInFlight(), 1);
      EXPECT_LE(platform->mostInFlight(), 3);
    } else {
      EXPECT_EQ(platform->mostInFlight(), 1);
    }
  }
}

TEST(FilesInFlightTest, ACancelStopsEveryFileInFlightAndStartsNoOther) {
  constexpr uint32_t kPasses = 3;
  TempDir dir;
  Tree tree(dir, 10, {1, 5000});
  auto platform = std::make_shared<OverlappingPlatform>();
  Host host(platform);
  host.control->SetWritePlan(WritePlan::Fast);
  host.control->SetFilesInFlight(4);
  std::atomic<int> writes{0};
  platform->beforeWrite = [&](const std::string&) {
    if (++writes == 12) {
      platform->cancelled = true;
      host.control->CancelCurrentOperation();  // any thread may
    }
  };
  EXPECT_FALSE(host.control->DeleteDirectory(tree.root, kPasses));
  EXPECT_EQ(host.control->LastErrorNumber(), err::kCancelled);
  EXPECT_TRUE(Exists(tree.root));

  const auto written = platform->writes();
  const auto after = platform->startedAfterCancel();
  const std::vector<std::string> log = host.log.Summary();
  int in_flight = 0;
  for (const auto& [path, size] : tree.files) {
    SCOPED_TRACE(path);
    const auto it = written.find(path);
    if (it == written.end()) {
      // Never started: untouched, unnamed.
      EXPECT_EQ(ReadFile(path), std::string(size, 'x'));
      EXPECT_EQ(IndexOf(log, "FileDeleted " + path), -1);
      continue;
    }
    // A request already on its way when the cancel came may land; no further one.
    EXPECT_LE(after.count(path) ? after.at(path) : 0, 1);
    if (it->second.size() == 3 * kPasses) continue;  // all its patterns landed before
    ++in_flight;
    // Left partly overwritten under its own name, and named.
    EXPECT_TRUE(Exists(path));
    EXPECT_GE(IndexOf(log, "FileDeleted " + path), 0);
    bool named = false;
    for (const Event& e : host.log.events) {
      if (e.name == "OnError" && e.args[0].number == err::kCancelled &&
          e.args[1].text.rfind(path + ":", 0) == 0) {
        named = true;
      }
    }
    EXPECT_TRUE(named);
  }
  EXPECT_GE(in_flight, 1);
  EXPECT_LE(in_flight, 4);
}

// Shreds the tree `root`, four files at once, on a platform whose writes to
// `failing` fail (or throw); the host's log holds what was heard.
std::unique_ptr<Host> ShredWithAFailingFile(const std::string& root, const std::string& failing,
                                            bool throwing = false) {
  auto platform = std::make_shared<OverlappingPlatform>();
  platform->failFile = failing;
  platform->failByThrowing = throwing;
  auto host = std::make_unique<Host>(platform);
  host->control->SetWritePlan(WritePlan::Fast);
  host->control->SetFilesInFlight(4);
  EXPECT_FALSE(host->control->DeleteDirectory(root, 1));
  return host;
}

// What a walk with one failing file leaves: that file, whole, reported once
// with `error`; everything else gone but the failing file's folders.
void ExpectOnlyTheFailingFileKept(Host& host, const Tree& tree, const std::string& failing,
                                  int error) {
  EXPECT_EQ(ReadFile(failing), std::string(tree.files.at(failing), 'x'));
  for (const auto& [path, size] : tree.files) {
    if (path != failing) {
      EXPECT_FALSE(Exists(path)) << path;
    }
  }
  // Its folder and the root stay (not empty); the other folders are gone.
  EXPECT_TRUE(Exists(tree.root + "/d1"));
  EXPECT_FALSE(Exists(tree.root + "/d0"));
  int said = 0;
  for (const Event& e : host.log.events) {
    if (e.name == "OnError" && e.args[0].number == error) {
      ++said;
      EXPECT_EQ(e.args[1].text.rfind(failing + ":", 0), 0u) << e.args[1].text;
    }
  }
  EXPECT_EQ(said, 1);
  const std::vector<std::string> log = host.log.Summary();
  EXPECT_LT(IndexOf(log, "FileDeleted " + failing),
            IndexOf(log, "DirectoryDeleted " + tree.root + "/d1"));
}

// A file whose write fails, or whose shredding throws (out of memory), is kept
// and reported; the worker goes on and the other files go.
TEST(FilesInFlightTest, AFailingFileIsKeptAndReportedWhileTheOthersGo) {
  for (const bool throwing : {false, true}) {
    SCOPED_TRACE(throwing ? "a throw" : "a failed write");
    TempDir dir;
    Tree tree(dir, 8, {1, 3000});
    const std::string failing = tree.root + "/d1/f019";
    ASSERT_EQ(tree.files.count(failing), 1u);
    const std::unique_ptr<Host> shredded = ShredWithAFailingFile(tree.root, failing, throwing);
    ExpectOnlyTheFailingFileKept(*shredded, tree, failing, throwing ? ENOMEM : EIO);
  }
}

// One outcome per entry, the right one, whatever runs at once: destroyed files
// and links, files kept whole (read-only, other hard links), a file whose write
// failed kept partly overwritten; exactly one outcome each, with its length.
TEST(FilesInFlightTest, EveryEntryGetsExactlyItsOwnOutcome) {
  using Fate = FileOutcome::Fate;
  TempDir dir;
  Tree tree(dir, 6, {1, 5000});
  std::map<std::string, Fate> expected;
  for (const auto& [path, size] : tree.files) expected[path] = Fate::Destroyed;
  const std::string read_only = tree.root + "/d0/read-only";
  WriteFile(read_only, "r");
  ASSERT_EQ(::chmod(read_only.c_str(), 0444), 0);
  expected[read_only] = Fate::KeptWhole;
  const std::string linked = tree.root + "/d1/linked";
  WriteFile(linked, "l");
  ASSERT_EQ(::link(linked.c_str(), (dir / "other-name").c_str()), 0);
  expected[linked] = Fate::KeptWhole;
  const std::string link = tree.root + "/d0/inner/link";
  ASSERT_EQ(::symlink(linked.c_str(), link.c_str()), 0);
  expected[link] = Fate::Destroyed;
  const std::string failing = tree.root + "/d1/failing";
  WriteFile(failing, std::string(3000, 'f'));
  expected[failing] = Fate::KeptPartly;

  const std::unique_ptr<Host> shredded = ShredWithAFailingFile(tree.root, failing);
  Host& host = *shredded;

  std::map<std::string, Fate> told;
  for (const FileOutcome& o : host.log.outcomes) {
    EXPECT_TRUE(told.emplace(o.path, o.fate).second) << "twice: " << o.path;
    if (o.fate == Fate::Destroyed) {
      EXPECT_EQ(o.error, 0) << o.path;
      EXPECT_EQ(o.bytes, tree.files.count(o.path) ? tree.files.at(o.path) : 0u) << o.path;
    } else {
      EXPECT_NE(o.error, 0) << o.path;
      EXPECT_FALSE(o.reason.empty()) << o.path;
    }
  }
  EXPECT_EQ(told, expected);
  EXPECT_EQ(host.log.Count("OnFileDeleted"), expected.size());
  EXPECT_TRUE(Exists(failing));

  // Folders too: only those emptied went, whatever failed beside them meanwhile.
  std::map<std::string, bool> removed;
  for (const FolderOutcome& o : host.log.folderOutcomes) {
    EXPECT_TRUE(removed.emplace(o.path, o.removed).second) << "twice: " << o.path;
    EXPECT_EQ(o.error == 0, o.removed) << o.path;
  }
  const std::map<std::string, bool> expected_folders = {{tree.root, false},
                                                        {tree.root + "/d0", false},
                                                        {tree.root + "/d1", false},
                                                        {tree.root + "/d0/inner", true}};
  EXPECT_EQ(removed, expected_folders);
  EXPECT_EQ(host.log.Count("OnDirectoryDeleted"), expected_folders.size());
}

// A file worker's engine holds every setting of its walk. The binding below
// names every field of the settings, so a field added later stops this test
// from compiling until it is set here off its default too.
TEST(FileWorkerSettingsTest, AWorkerTakesEverySettingOfItsWalk) {
  const ShredSettings asked{.Passes = 7,
                            .Plan = WritePlan::Fast,
                            .FinalZeroPass = true,
                            .MakeWritable = true,
                            .FilesInFlight = 5,
                            .IncludeSubfolders = true,
                            .NameEntries = true};
  const auto [passes, plan, finalZero, makeWritable, inFlight, subfolders, nameEntries] = asked;
  const ShredSettings usual;
  EXPECT_NE(passes, usual.Passes);
  EXPECT_NE(plan, usual.Plan);
  EXPECT_NE(finalZero, usual.FinalZeroPass);
  EXPECT_NE(makeWritable, usual.MakeWritable);
  EXPECT_NE(inFlight, usual.FilesInFlight);
  EXPECT_NE(subfolders, usual.IncludeSubfolders);
  EXPECT_NE(nameEntries, usual.NameEntries);

  CShredEngine walk(MakeSystemPlatform());
  walk.Settings = asked;
  const CShredEngine worker(walk);
  EXPECT_EQ(worker.Settings, asked);
}

}  // namespace
}  // namespace purgewell::testing
