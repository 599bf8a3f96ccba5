// Folder trees and patterns: which entries are shredded, in which order, what
// is removed, and that nothing outside the tree is touched.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <set>

#include "engine/walk_preview.h"
#include "test_support.h"

namespace purgewell::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// A failed ASSERT here returns only from this helper, so the calling test goes on after the
// failure has been recorded.
void MakeDir(const std::string& path) {
  ASSERT_EQ(::mkdir(path.c_str(), 0755), 0) << path;
}

// The wrappers set Passes before every run because the rig's engine keeps its settings between
// calls in one test. Without this, a DeleteDirectory with three passes would carry its count into
// a later DeleteFiles on the same rig.
class FolderWalkTest : public ::testing::Test {
 public:  // the table of entry points calls these
  void DeleteDirectory(const std::string& folder, uint32_t passes = 1) {
    rig.engine.Settings.Passes = passes;
    rig.engine.RunDeleteDirectory(folder);
  }
  void DeleteFiles(const std::string& folder, const std::string& pattern, bool include) {
    rig.engine.Settings.Passes = 1;
    rig.engine.RunDeleteFiles(folder, pattern, include);
  }
  void DeleteFile(const std::string& path) {
    rig.engine.Settings.Passes = 1;
    rig.engine.RunDeleteFile(path);
  }

  // Members are built in declaration order and destroyed in reverse, so the rig goes before the
  // temporary folder it worked in.
  TempDir dir;
  EngineRig rig;
};

// Expects five outcomes. The two top-level files come first in either order, then the subfolder's
// file, the subfolder, and the folder itself, in that exact order.
TEST_F(FolderWalkTest, FilesOfALevelComeFirstThenEachSubFolderThenTheFolder) {
  const std::string tree = dir / "tree";
  MakeDir(tree);
  MakeDir(tree + "/s");
  WriteFile(tree + "/a.txt", "aaa");
  WriteFile(tree + "/b.txt", "bbb");
  WriteFile(tree + "/s/c.txt", "ccc");

  DeleteDirectory(tree);

  const auto outcomes = rig.Outcomes();
  ASSERT_EQ(outcomes.size(), 5u);
  EXPECT_THAT(
      std::vector<std::string>(outcomes.begin(), outcomes.begin() + 2),
      UnorderedElementsAre("FileDeleted " + tree + "/a.txt", "FileDeleted " + tree + "/b.txt"));
  EXPECT_THAT(std::vector<std::string>(outcomes.begin() + 2, outcomes.end()),
              ElementsAre("FileDeleted " + tree + "/s/c.txt", "DirectoryDeleted " + tree + "/s",
                          "DirectoryDeleted " + tree));
  EXPECT_TRUE(rig.Succeeded());
  // An empty test folder shows that the tree's own folder was removed as well.
  EXPECT_THAT(ListNames(dir.path()), IsEmpty());
}

TEST_F(FolderWalkTest, MissingFolderReportsOnlyItsRemoval) {
  DeleteDirectory(dir / "missing");
  // The error comes before the folder's DirectoryDeleted event, so a missing folder is still
  // reported as removed, but the operation fails.
  EXPECT_THAT(rig.Events(), ElementsAre("Error 2", "DirectoryDeleted " + (dir / "missing")));
  EXPECT_FALSE(rig.Succeeded());
}

TEST_F(FolderWalkTest, RelativeFolderGivesAbsolutePaths) {
  MakeDir(dir / "rel");
  WriteFile(dir / "rel/x", "x");
  // The process's working folder is changed for the run and restored before any EXPECT, so later
  // code sees the old one. The 4096-byte buffer bounds the saved path.
  char previous[4096];
  ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  DeleteDirectory("rel/");
  ASSERT_EQ(::chdir(previous), 0);

  EXPECT_THAT(rig.Outcomes(),
              ElementsAre("FileDeleted " + (dir / "rel/x"), "DirectoryDeleted " + (dir / "rel")));
}

TEST_F(FolderWalkTest, RootIsRefusedAndNothingIsTouched) {
  // Each spelling reaches the root folder. A fresh rig per spelling keeps one case's platform
  // calls out of the next case's checks.
  for (const std::string& root : {std::string("/"), std::string("//"), std::string("/tmp/..")}) {
    SCOPED_TRACE(root);
    EngineRig fresh;
    fresh.engine.RunDeleteDirectory(root);
    EXPECT_THAT(fresh.Events(), ElementsAre("Error " + std::to_string(EPERM)));
    // Refusal happens before any listing, so no destructive call can follow.
    EXPECT_FALSE(fresh.platform->Called("list"));
    EXPECT_FALSE(fresh.platform->Called("rmdir"));
    EXPECT_FALSE(fresh.platform->Called("unlink"));
  }
}

TEST_F(FolderWalkTest, DeleteFilesOnAMissingFolderDoesNothing) {
  DeleteFiles(dir / "missing", "*.doc", true);
  // Unlike DeleteDirectory, a pattern walk over a missing folder raises no event and counts as a
  // success.
  EXPECT_THAT(rig.Events(), IsEmpty());
  EXPECT_TRUE(rig.Succeeded());
}

// a.doc, b.txt, NOEXT, sub/c.doc, sub/deeper/d.DOC, old.doc/e.doc, old.doc/f.txt
class PatternTreeTest : public FolderWalkTest {
 protected:
  // The folder named old.doc matches *.doc but must never be shredded as a file. d.DOC checks that
  // matching ignores case, and NOEXT checks names without a dot.
  void SetUp() override {
    MakeDir(root);
    MakeDir(root + "/sub");
    MakeDir(root + "/sub/deeper");
    MakeDir(root + "/old.doc");
    for (const char* f : {"a.doc", "b.txt", "NOEXT", "sub/c.doc", "sub/deeper/d.DOC",
                          "old.doc/e.doc", "old.doc/f.txt"}) {
      WriteFile(root + "/" + f, "content");
    }
  }
  std::set<std::string> Shredded() const {
    std::set<std::string> out;
    for (const std::string& e : rig.Outcomes()) {
      // Strips the 12 characters of "FileDeleted ", then the root and its slash. For example,
      // "FileDeleted <root>/sub/c.doc" becomes "sub/c.doc".
      if (e.rfind("FileDeleted ", 0) == 0) out.insert(e.substr(12 + root.size() + 1));
    }
    return out;
  }
  // This can use dir because base-class members are constructed before those of the derived class.
  const std::string root = dir / "docs";
};

TEST_F(PatternTreeTest, TopLevelOnly) {
  // With include false, only top-level matches go; the matching files in sub and old.doc stay.
  DeleteFiles(root, "*.doc", false);
  EXPECT_EQ(Shredded(), (std::set<std::string>{"a.doc"}));
  EXPECT_TRUE(Exists(root + "/old.doc/e.doc"));
  EXPECT_TRUE(Exists(root + "/sub/c.doc"));
}

TEST_F(PatternTreeTest, WithSubFoldersWhateverTheirNames) {
  DeleteFiles(root, "*.doc", true);
  EXPECT_EQ(Shredded(),
            (std::set<std::string>{"a.doc", "sub/c.doc", "sub/deeper/d.DOC", "old.doc/e.doc"}));
  // Each outcome is a FileDeleted, so a pattern walk removes no folder.
  EXPECT_THAT(rig.Outcomes(), ::testing::Each(::testing::StartsWith("FileDeleted")));
  EXPECT_TRUE(Exists(root + "/sub/deeper"));  // folders stay, even empty ones
  EXPECT_TRUE(Exists(root + "/old.doc/f.txt"));
  EXPECT_TRUE(Exists(root + "/b.txt"));
}

TEST_F(PatternTreeTest, EmptyPatternMatchesEveryNameAlsoWithoutADot) {
  // The empty pattern still skips the folders sub, sub/deeper and old.doc; only top-level files
  // go.
  DeleteFiles(root, "", false);
  EXPECT_EQ(Shredded(), (std::set<std::string>{"a.doc", "b.txt", "NOEXT"}));
}

// A cancel is final: after it, nothing more of the tree is overwritten, renamed
// or removed (empty files, links and empty folders included), and the walk
// ends with its folders in place and the operation failed.
TEST_F(FolderWalkTest, CancellationEndsTheWalkAndTouchesNothingMore) {
  // Both runs share one rig, so its cancel flag, events and raw log are reset below. Only the
  // platform calls made after calls_before are checked.
  for (const bool whole : {true, false}) {
    SCOPED_TRACE(whole ? "DeleteDirectory" : "DeleteFiles");
    const std::string tree = dir / (whole ? "tree" : "pattern");
    MakeDir(tree);
    MakeDir(tree + "/s");
    MakeDir(tree + "/s/empty-folder");
    WriteFile(tree + "/s/full.bin", std::string(1000, 'f'));
    WriteFile(tree + "/s/empty.bin", "");
    ASSERT_EQ(::symlink("full.bin", (tree + "/s/link").c_str()), 0);
    // Files of a level come before its subfolders, so this top-level file is the first shredded,
    // and its event triggers the cancel.
    WriteFile(tree + "/first.bin", "1");  // the first file shredded sets the flag
    // Without this, the cancel from the first run would still be set when the second run starts.
    rig.engine.State().ClearCancel();
    rig.target->events.clear();
    rig.target->raw.clear();
    // Every raised event cancels. Only the first matters, since later calls just set the same flag
    // again.
    rig.target->onRaise = [&](const Event&) { rig.engine.State().Cancel(); };
    const size_t calls_before = rig.platform->calls().size();

    if (whole) {
      DeleteDirectory(tree);
    } else {
      rig.engine.RunDeleteFiles(tree, "*.*", true);
    }
    // Cleared so that events raised after the run cannot cancel anything.
    rig.target->onRaise = nullptr;

    EXPECT_EQ(ReadFile(tree + "/s/full.bin"), std::string(1000, 'f'));
    EXPECT_TRUE(Exists(tree + "/s/empty.bin"));
    EXPECT_TRUE(Exists(tree + "/s/link"));
    EXPECT_TRUE(Exists(tree + "/s/empty-folder"));
    EXPECT_TRUE(Exists(tree + "/s"));
    const auto outcomes = rig.Outcomes();
    EXPECT_THAT(outcomes,
                ::testing::Contains(::testing::StartsWith("Error " + std::to_string(ECANCELED))));
    EXPECT_THAT(outcomes,
                ::testing::Not(::testing::Contains(::testing::StartsWith("DirectoryDeleted"))));
    EXPECT_FALSE(rig.Succeeded());
    // Beyond the first file, no rename, unlink or rmdir reached the system.
    const std::vector<std::string> calls = rig.platform->calls();
    for (size_t k = calls_before; k < calls.size(); ++k) {
      const std::string& call = calls[k];
      // A rename, unlink or rmdir naming anything under s, or removing the tree folder, would mean
      // the walk went on after the cancel. The first file's own calls are allowed.
      const bool destructive =
          call.starts_with("rename") || call.starts_with("unlink") || call.starts_with("rmdir");
      EXPECT_FALSE(destructive &&
                   (call.find(tree + "/s") != std::string::npos || call == "rmdir " + tree))
          << call;
    }
  }
}

TEST_F(FolderWalkTest, ReadOnlyFileKeepsItsFoldersAndFailsTheOperation) {
  const std::string tree = dir / "tree";
  MakeDir(tree);
  MakeDir(tree + "/s");
  WriteFile(tree + "/s/locked.txt", "locked");
  ASSERT_EQ(::chmod((tree + "/s/locked.txt").c_str(), 0444), 0);
  // The folders are opened to everyone so that only the file's own mode stands in the way. These
  // chmod results are not checked.
  for (const std::string& d : {dir.path(), tree, tree + "/s"}) ::chmod(d.c_str(), 0777);

  const int outcome = AsUnprivilegedUser([&] {
    EngineRig r;
    r.engine.Settings.Passes = 1;
    r.engine.RunDeleteDirectory(tree);
    // The kept file still gets its FileDeleted after an EACCES error. Each folder above it then
    // fails with ENOTEMPTY before its own DirectoryDeleted event.
    const std::vector<std::string> expected = {
        "Error " + std::to_string(EACCES),    "FileDeleted " + tree + "/s/locked.txt",
        "Error " + std::to_string(ENOTEMPTY), "DirectoryDeleted " + tree + "/s",
        "Error " + std::to_string(ENOTEMPTY), "DirectoryDeleted " + tree};
    // The lambda reduces its checks to 0 or 1, and the outcome is checked outside it.
    return r.Outcomes() == expected && !r.Succeeded() ? 0 : 1;
  });
  EXPECT_EQ(outcome, 0);
  EXPECT_EQ(ReadFile(tree + "/s/locked.txt"), "locked");
}

// With MakeWritable, each read-only file and folder (the operand folder too) is
// made writable when the walk reaches it: the whole tree goes for an ordinary
// user, and a cancelled walk leaves what it never reached as it was.
TEST_F(FolderWalkTest, MakeWritableChangesEachReadOnlyEntryOnlyWhenReached) {
  // Files are made read-only (0444) and folders 0555. In the cancelled run, only first.txt is
  // reached before the first event cancels.
  for (const bool cancel : {true, false}) {
    SCOPED_TRACE(cancel ? "cancelled after the first file" : "the whole walk");
    TempDir tmp;
    ::chmod(tmp.path().c_str(), 0777);
    const std::string tree = tmp / "tree";
    MakeDir(tree);
    MakeDir(tree + "/s");
    WriteFile(tree + "/first.txt", "1");
    WriteFile(tree + "/s/second.txt", "2");
    for (const std::string& path : {tree + "/first.txt", tree + "/s/second.txt"}) {
      ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    }
    for (const std::string& path : {tree + "/s", tree}) ASSERT_EQ(::chmod(path.c_str(), 0555), 0);
    if (::geteuid() == 0) {
      for (const std::string& path :
           {tree, tree + "/s", tree + "/first.txt", tree + "/s/second.txt"}) {
        ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
      }
    }

    const int outcome = AsUnprivilegedUser([&] {
      EngineRig r;
      r.engine.Settings.Passes = 1;
      r.engine.Settings.MakeWritable = true;
      if (cancel) r.target->onRaise = [&](const Event&) { r.engine.State().Cancel(); };
      r.engine.RunDeleteDirectory(tree);
      // The walk must fail when cancelled and succeed otherwise.
      return r.Succeeded() == !cancel ? 0 : 1;
    });
    EXPECT_EQ(outcome, 0);
    // first.txt goes in both runs: in the cancelled one, it is the file whose event triggers the
    // cancel.
    EXPECT_FALSE(Exists(tree + "/first.txt"));
    if (cancel) {
      struct stat st {};
      ASSERT_EQ(::lstat((tree + "/s/second.txt").c_str(), &st), 0);
      // Masking with 07777 compares only permission and mode bits. Unchanged modes show that
      // MakeWritable never touched what the walk never reached.
      EXPECT_EQ(st.st_mode & 07777, 0444u);
      ASSERT_EQ(::lstat((tree + "/s").c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, 0555u);
      EXPECT_EQ(ReadFile(tree + "/s/second.txt"), "2");
      ::chmod((tree + "/s").c_str(), 0755);  // so the temporary folder can go
    } else {
      EXPECT_FALSE(Exists(tree));
    }
  }
}

TEST_F(FolderWalkTest, CopyOnWriteFileIsDeletedButReportedAsNotSecurelyDestroyed) {
  rig.platform->storage = StorageInfo{0x9123683E, true, 0};  // btrfs, copy-on-write
  const std::string path = dir / "cow.bin";
  WriteFile(path, "secret");
  rig.engine.Settings.Passes = 1;
  rig.engine.RunDeleteFile(path);

  // The file is still removed, but an EOPNOTSUPP error comes before its FileDeleted event and
  // fails the operation.
  EXPECT_THAT(rig.Outcomes(),
              ElementsAre("Error " + std::to_string(EOPNOTSUPP), "FileDeleted " + path));
  // The second-to-last event is that error. Its text points to wiping free space instead.
  EXPECT_THAT(rig.target->events[rig.target->events.size() - 2].args[1].text,
              ::testing::HasSubstr("wiping the drive's free space"));
  EXPECT_FALSE(Exists(path));
  EXPECT_FALSE(rig.Succeeded());
}

// Checksums of everything below `folder`, links not followed.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
  // Maps each regular file's path to its content. is_regular_file follows links, so links are
  // excluded separately, and the iterator does not descend through linked folders by default.
  std::map<std::string, std::string> out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
    if (e.is_regular_file() && !e.is_symlink()) out[e.path()] = ReadFile(e.path());
  }
  return out;
}

TEST_F(FolderWalkTest, AdversarialTreeTouchesNothingOutside) {
  const std::string outside = dir / "outside";
  const std::string tree = dir / "tree";
  MakeDir(outside);
  MakeDir(outside + "/deep");
  WriteFile(outside + "/keep.txt", "outside data");
  WriteFile(outside + "/deep/keep2.txt", "more outside data");
  MakeDir(tree);
  MakeDir(tree + "/s");
  WriteFile(tree + "/report.doc", "report");
  WriteFile(tree + "/AAAAAA.AAA", "a scrambled name");
  ASSERT_EQ(::symlink((outside + "/keep.txt").c_str(), (tree + "/file-link").c_str()), 0);
  ASSERT_EQ(::symlink(outside.c_str(), (tree + "/s/folder-link").c_str()), 0);
  // A link back to the tree itself must not make the walk loop or descend twice.
  ASSERT_EQ(::symlink(tree.c_str(), (tree + "/s/loop").c_str()), 0);
  ASSERT_EQ(::mkfifo((tree + "/pipe").c_str(), 0600), 0);
  const bool root = ::geteuid() == 0;
  if (root) {
    // The device node exists only when running as root, since mknod needs it.
    ASSERT_EQ(::mknod((tree + "/null-dev").c_str(), S_IFCHR | 0600, makedev(1, 3)), 0);
  }
  const auto before = Snapshot(outside);

  DeleteDirectory(tree);

  EXPECT_EQ(Snapshot(outside), before);
  EXPECT_TRUE(Exists(outside + "/deep"));
  EXPECT_FALSE(Exists(tree));
  EXPECT_TRUE(rig.Succeeded()) << ::testing::PrintToString(rig.Events());
  for (const std::string& call : rig.platform->calls()) {
    // No platform call may even name the outside folder, which proves neither link was followed.
    EXPECT_EQ(call.find(outside), std::string::npos) << call;
    // Only open calls are checked for the FIFO and the device node: those may be removed but never
    // opened for writing.
    if (call.rfind("open ", 0) != 0) continue;
    {
      EXPECT_EQ(call.find("pipe"), std::string::npos);
      EXPECT_EQ(call.find("null-dev"), std::string::npos);
    }
  }
  // Without root there was no device node to make; the rest still ran.
  if (!root) std::printf("note: the device node case needs root (mknod)\n");
}

TEST_F(FolderWalkTest, FolderSwappedForALinkDuringTheWalkLeavesTheOutsideAlone) {
  const std::string outside = dir / "outside";
  const std::string tree = dir / "tree";
  MakeDir(outside);
  MakeDir(tree);
  MakeDir(tree + "/s");
  for (const char* name : {"1.txt", "2.txt", "3.txt"}) {
    WriteFile(outside + "/" + name, "outside data");
    WriteFile(tree + "/s/" + name, "tree data");
  }
  // While the first file of s is overwritten, s is moved away and a link to the
  // outside folder takes its name.
  rig.platform->hookWriteNumber = 1;
  // Runs during the first write request, while the walk is inside s. ASSERT failures here return
  // only from the lambda.
  rig.platform->hook = [&] {
    ASSERT_EQ(::rename((tree + "/s").c_str(), (dir / "moved").c_str()), 0);
    ASSERT_EQ(::symlink(outside.c_str(), (tree + "/s").c_str()), 0);
  };

  DeleteDirectory(tree);

  for (const char* name : {"1.txt", "2.txt", "3.txt"}) {
    EXPECT_EQ(ReadFile(outside + "/" + name), "outside data") << name;
  }
  // The walk kept working on the folder it had opened, so the moved folder was emptied while the
  // outside files kept their data.
  EXPECT_THAT(ListNames(dir / "moved"), IsEmpty());  // the folder that was found went empty
  EXPECT_TRUE(Exists(tree + "/s"));                  // the link is no folder to remove
  // The name no longer leads to the folder that was walked: said, and left alone.
  EXPECT_THAT(rig.Outcomes(), ::testing::Contains("Error " + std::to_string(ESTALE)));
  EXPECT_FALSE(rig.Succeeded());
}

TEST_F(FolderWalkTest, PatternWalkLeavesLinksAndSpecialFiles) {
  const std::string tree = dir / "tree";
  MakeDir(tree);
  WriteFile(dir / "target.doc", "target");
  ASSERT_EQ(::symlink((dir / "target.doc").c_str(), (tree + "/link.doc").c_str()), 0);
  ASSERT_EQ(::mkfifo((tree + "/pipe.doc").c_str(), 0600), 0);
  WriteFile(tree + "/real.doc", "real");

  // link.doc and pipe.doc match the pattern but are skipped; only the regular file is shredded.
  DeleteFiles(tree, "*.doc", true);

  EXPECT_THAT(rig.Outcomes(), ElementsAre("FileDeleted " + tree + "/real.doc"));
  EXPECT_TRUE(Exists(tree + "/link.doc"));
  EXPECT_TRUE(Exists(tree + "/pipe.doc"));
  EXPECT_EQ(ReadFile(dir / "target.doc"), "target");
}

// A symbolic link named as the operand is removed itself, never followed, as
// rm does, by every entry point; named with a trailing slash (its target) it is
// refused. A link on the way to the operand is followed, as everywhere.
TEST_F(FolderWalkTest, ALinkNamedAsTheOperandIsRemovedAndItsTargetIsUntouched) {
  // The operand is relative to each case's own temporary folder. linkGoes tells whether the link
  // itself should be removed (no slash) or the operand refused (slashed).
  const struct {
    const char* what;
    std::string operand;  // relative to the test's folder
    std::function<void(FolderWalkTest&, const std::string&)> run;
    bool linkGoes;
  } cases[] = {
      {"DeleteDirectory", "Documents",
       [](FolderWalkTest& t, const std::string& p) { t.DeleteDirectory(p); }, true},
      {"DeleteFiles", "Documents",
       [](FolderWalkTest& t, const std::string& p) { t.DeleteFiles(p, "*", true); }, true},
      {"DeleteFiles, a pattern the link does not match", "Documents",
       [](FolderWalkTest& t, const std::string& p) { t.DeleteFiles(p, "*.doc", false); }, true},
      {"DeleteFile", "Documents", [](FolderWalkTest& t, const std::string& p) { t.DeleteFile(p); },
       true},
      {"DeleteDirectory, slashed", "Documents/",
       [](FolderWalkTest& t, const std::string& p) { t.DeleteDirectory(p); }, false},
      {"DeleteFiles, slashed", "Documents/",
       [](FolderWalkTest& t, const std::string& p) { t.DeleteFiles(p, "*", true); }, false},
      {"DeleteFile, slashed", "Documents/",
       [](FolderWalkTest& t, const std::string& p) { t.DeleteFile(p); }, false},
  };
  // Each case gets a fresh folder with its own link but shares the fixture's rig, so the rig's
  // events are cleared first.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir here;
    const std::string data = here / "data";
    MakeDir(data);
    MakeDir(data + "/docs");
    WriteFile(data + "/docs/a.doc", "a");
    ASSERT_EQ(::symlink((data + "/docs").c_str(), (here / "Documents").c_str()), 0);
    rig.target->events.clear();
    rig.target->raw.clear();
    c.run(*this, here / c.operand);
    EXPECT_EQ(ReadFile(data + "/docs/a.doc"), "a");
    // The link exists afterward exactly when the case expects it to be kept.
    EXPECT_EQ(Exists(here / "Documents"), !c.linkGoes);
    if (c.linkGoes) {
      EXPECT_TRUE(rig.Succeeded()) << rig.engine.State().ErrorText();
      EXPECT_THAT(rig.Outcomes(), ElementsAre("FileDeleted " + here / "Documents"));
    } else {
      // A trailing slash names the link's target folder, and every entry point refuses it with
      // ENOTDIR.
      EXPECT_EQ(rig.engine.State().ErrorNumber(), ENOTDIR);
      EXPECT_THAT(rig.Outcomes(),
                  ::testing::Not(::testing::Contains(::testing::StartsWith("FileDeleted"))));
    }
  }
}

TEST_F(FolderWalkTest, ALinkOnTheWayToTheOperandIsFollowed) {
  const std::string data = dir / "data";
  MakeDir(data);
  MakeDir(data + "/docs");
  WriteFile(data + "/docs/a.doc", "a");
  WriteFile(data + "/docs/b.txt", "b");
  ASSERT_EQ(::symlink(data.c_str(), (dir / "Data").c_str()), 0);
  // The operand reaches docs through the Data link. The rig is reused, and the next call runs on
  // the same engine.
  DeleteFiles(dir / "Data/docs", "*.doc", false);
  EXPECT_TRUE(rig.Succeeded()) << rig.engine.State().ErrorText();
  EXPECT_FALSE(Exists(data + "/docs/a.doc"));
  DeleteDirectory(dir / "Data/docs");
  EXPECT_TRUE(rig.Succeeded()) << rig.engine.State().ErrorText();
  EXPECT_FALSE(Exists(data + "/docs"));
  // Removing the folder reached through the link leaves the link itself in place.
  EXPECT_TRUE(Exists(dir / "Data"));
}

// A look at a tree that is told to stop (a signal while a large tree is sized)
// ends at once: nothing after the moment it was told.
TEST_F(FolderWalkTest, APreviewToldToStopEndsThere) {
  MakeDir(dir / "tree");
  // Builds 5 folders of 20 files each, so a stop after 7 planned entries leaves most of the tree
  // unvisited.
  for (int d = 0; d < 5; ++d) {
    MakeDir(dir / ("tree/" + std::to_string(d)));
    for (int f = 0; f < 20; ++f)
      WriteFile(dir / ("tree/" + std::to_string(d) + "/" + std::to_string(f)), "x");
  }
  PreviewOptions options;
  options.operation = Operation::Tree;
  size_t seen = 0;
  bool stop = false;
  options.stopped = [&stop] { return stop; };
  Preview(*MakeSystemPlatform(), dir / "tree", options, [&](const Planned&) {
    // The seventh callback sets the stop flag. Exactly 7 calls means no entry was handed over
    // after it.
    if (++seen == 7) stop = true;
  });
  EXPECT_EQ(seen, 7u);
  // All five subfolders remain, showing that a preview removes nothing.
  EXPECT_EQ(ListNames(dir / "tree").size(), 5u);  // and a preview changes nothing
}

}  // namespace
}  // namespace purgewell::testing
