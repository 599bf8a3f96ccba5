// The counting pass counts what the control will shred: its matcher, regular
// files only, links never followed.
#include "folder_count.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>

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

}  // namespace
}  // namespace corvane::testing
