// The counting pass counts what the control will shred: its matcher, regular
// files only, links never followed.
#include "folder_count.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <cstdlib>

#include "app_test_support.h"

namespace corvane::testing {
namespace {

using purgewell::testing::WriteFile;

TEST(FolderCountTest, CountsByTheControlsRules) {
  TempDir dir;
  TempDir outside;
  const std::string root = dir / "root";
  ASSERT_TRUE(QDir().mkpath(Q(root + "/sub/deeper")));
  WriteFile(root + "/a.doc", "a");
  WriteFile(root + "/B.DOC", "b");
  WriteFile(root + "/noext", "n");
  WriteFile(root + "/sub/c.doc", "c");
  WriteFile(root + "/sub/deeper/d.doc", "d");
  WriteFile(outside / "e.doc", "e");
  ASSERT_EQ(::symlink(outside.path().c_str(), (root + "/link").c_str()), 0);
  ASSERT_EQ(::symlink((outside / "e.doc").c_str(), (root + "/l.doc").c_str()), 0);
  ASSERT_EQ(::mkfifo((root + "/p.doc").c_str(), 0600), 0);

  struct Case {
    const char* mask;
    bool recurse;
    int64_t count;
  };
  const Case cases[] = {
      {"*.doc", false, 2},  // letters in any case; no links, no FIFO
      {"*.doc", true, 4},   // the link to a folder is not entered
      {"*.*", true, 5},     // every name, with or without a dot
      {"", false, 3},      {"?.doc", false, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CountFolderFiles(Q(root), c.mask, c.recurse), c.count) << c.mask << c.recurse;
  }
  EXPECT_EQ(CountFolderFiles(Q(dir / "missing"), "*.*", true), 0);
}

TEST(FolderCountTest, ClearAttributesGivesTheOwnerWriteAndLeavesLinksAlone) {
  TempDir dir;
  WriteFile(dir / "ro.txt", "x");
  ASSERT_EQ(::chmod((dir / "ro.txt").c_str(), 0444), 0);
  WriteFile(dir / "target", "t");
  ASSERT_EQ(::chmod((dir / "target").c_str(), 0444), 0);
  ASSERT_EQ(::symlink((dir / "target").c_str(), (dir / "link").c_str()), 0);
  ClearAttributes(Q(dir / "ro.txt"));
  ClearAttributes(Q(dir / "link"));
  struct stat st {};
  ASSERT_EQ(::stat((dir / "ro.txt").c_str(), &st), 0);
  EXPECT_TRUE(st.st_mode & S_IWUSR);
  ASSERT_EQ(::stat((dir / "target").c_str(), &st), 0);
  EXPECT_FALSE(st.st_mode & S_IWUSR);  // the link's target is never touched
}

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// Only what the control will shred is made writable: an outside file reached
// through a hard link, or mounted into the folder from elsewhere, keeps its
// mode whether it is a file row or inside a folder item.
TEST(FolderCountTest, NothingOutsideTheTargetChangesItsMode) {
  TempDir dir;
  TempDir outside;
  const std::string tree = dir / "tree";
  ASSERT_TRUE(QDir().mkpath(Q(tree + "/sub")));
  WriteFile(outside / "kept.txt", "k");
  ASSERT_EQ(::chmod((outside / "kept.txt").c_str(), 0444), 0);
  ASSERT_EQ(::link((outside / "kept.txt").c_str(), (tree + "/sub/hard.txt").c_str()), 0);
  WriteFile(tree + "/sub/own.txt", "o");
  ASSERT_EQ(::chmod((tree + "/sub/own.txt").c_str(), 0444), 0);
  ASSERT_EQ(::chmod((tree + "/sub").c_str(), 0555), 0);

  ClearAttributes(Q(tree + "/sub/hard.txt"));  // as a file row
  EXPECT_EQ(ModeOf(outside / "kept.txt"), 0444u);
  EXPECT_EQ(CountFolderFiles(Q(tree), "*.*", true), 2);
  EXPECT_EQ(ModeOf(outside / "kept.txt"), 0444u);
  EXPECT_EQ(ModeOf(tree + "/sub/own.txt"), 0644u);
  EXPECT_EQ(ModeOf(tree + "/sub"), 0755u);

  if (::geteuid() != 0) {
    GTEST_SKIP() << "bind mounts need root";
  }
  WriteFile(outside / "mounted.txt", "m");
  ASSERT_EQ(::chmod((outside / "mounted.txt").c_str(), 0444), 0);
  ASSERT_EQ(::chmod((outside.path()).c_str(), 0555), 0);
  WriteFile(tree + "/bound.txt", "b");
  ASSERT_TRUE(QDir().mkpath(Q(tree + "/boundfolder")));
  ASSERT_EQ(
      ::system(("mount --bind " + (outside / "mounted.txt") + " " + tree + "/bound.txt").c_str()),
      0);
  ASSERT_EQ(::system(("mount --bind " + outside.path() + " " + tree + "/boundfolder").c_str()), 0);
  ClearAttributes(Q(tree + "/bound.txt"));
  CountFolderFiles(Q(tree), "*.*", true);
  EXPECT_EQ(ModeOf(outside / "mounted.txt"), 0444u);
  EXPECT_EQ(ModeOf(outside.path()), 0555u);
  EXPECT_EQ(ModeOf(outside / "kept.txt"), 0444u);
  EXPECT_EQ(::system(("umount " + tree + "/boundfolder").c_str()), 0);
  EXPECT_EQ(::system(("umount " + tree + "/bound.txt").c_str()), 0);
  ASSERT_EQ(::chmod((outside.path()).c_str(), 0755), 0);
}

}  // namespace
}  // namespace corvane::testing
