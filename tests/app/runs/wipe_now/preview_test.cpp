// Preview: what it lists is exactly what the following Wipe Now destroys, on a
// tree with masks, links, hidden files, a read-only file and a file with a
// second name; its totals; Save List; and the Wipe Operation question's count.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <filesystem>
#include <set>

#include "app_test_support.h"
#include "data_files.h"
#include "job_preview.h"
#include "job_rows.h"
#include "native_path.h"
#include "preview_window.h"
#include "translation.h"
#include "wipe_now_run.h"

namespace corvane::testing {
namespace {

using purgewell::testing::Exists;
using purgewell::testing::WriteFile;

// Every entry below `root`, links not followed.
std::set<std::string> EntriesBelow(const std::string& root) {
  std::set<std::string> out;
  for (auto it = std::filesystem::recursive_directory_iterator(root);
       it != std::filesystem::recursive_directory_iterator(); ++it) {
    out.insert(it->path().string());
  }
  return out;
}

TEST(PreviewTotalsTest, TheTotalsAsATable) {
  const QLocale c(QLocale::C);
  struct Case {
    int64_t files, bytes, others, folders, kept;
    const char* text;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 0, "0 files (0 bytes) will be destroyed."},
      {1, 4, 0, 0, 0, "1 file (4 bytes) will be destroyed."},
      {1234, 3 * 1024 * 1024, 0, 12, 0,
       "1,234 files (3.00 MB) will be destroyed, 12 folders removed."},
      {2, 10, 1, 1, 1,
       "2 files (10 bytes) will be destroyed, 1 other entry and 1 folder removed; 1 item is "
       "kept."},
      {2, 10, 3, 0, 5,
       "2 files (10 bytes) will be destroyed, 3 other entries removed; 5 items "
       "are kept."},
  };
  for (const Case& k : cases) {
    JobPreview preview;
    preview.files = k.files;
    preview.bytes = k.bytes;
    preview.others = k.others;
    preview.folders = k.folders;
    preview.kept = k.kept;
    EXPECT_EQ(PreviewTotals(preview, c).toStdString(), k.text);
  }
}

class PreviewTest : public ::testing::Test {
 protected:
  PreviewTest() {
    EXPECT_TRUE(rig.window->Load({}));
    rig.state.prefs.Settings.WipePasses = 3;
    rig.runs->seams.now = [] { return QString("RUNTIME"); };
  }
  std::string Make(const std::string& name, const std::string& content = "data") {
    const std::string path = dir / name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    WriteFile(path, content);
    return path;
  }
  // Runs the Preview command; what its window showed.
  JobPreview Preview() {
    JobPreview shown;
    rig.runs->previewShown = [&shown](QDialog& window) {
      auto& preview = static_cast<PreviewWindow&>(window);
      EXPECT_EQ(preview.objectName(), "frmPreview");
      const QAbstractItemModel* model = preview.list()->model();
      for (int row = 0; row < model->rowCount(); ++row) {
        shown.entries.append({PreviewFate::Keep, model->index(row, 2).data().toString(), 0,
                              model->index(row, 0).data().toString()});
      }
      preview.SaveList();
    };
    rig.jobs->session().UpdateJobCommands();
    EXPECT_TRUE(rig.window->bars().Tool("Preview")->isEnabled());
    rig.window->bars().Tool("mnuActionsPreview")->trigger();
    return shown;
  }

  TempDir dir;
  MainWindowRig rig{dir};
};

TEST_F(PreviewTest, ListsExactlyWhatTheFollowingWipeNowDestroys) {
  const std::string outside = Make("outside/keep.txt", "outside");
  // A whole tree: hidden files, a link out, a FIFO, a read-only file, a file
  // with a second name outside the tree, a sub-folder.
  Make("job/tree/a.txt", "aaaa");
  Make("job/tree/.hidden", "h");
  Make("job/tree/sub/deep.bin", std::string(5000, 'd'));
  const std::string read_only = Make("job/tree/sub/ro.txt", "ro");
  ASSERT_EQ(::chmod(read_only.c_str(), 0444), 0);
  ASSERT_EQ(::symlink(outside.c_str(), (dir / "job/tree/link-out").c_str()), 0);
  ASSERT_EQ(::mkfifo((dir / "job/tree/fifo").c_str(), 0600), 0);
  const std::string twice = Make("job/tree/twice.txt", "two names");
  ASSERT_EQ(::link(twice.c_str(), (dir / "outside/second-name").c_str()), 0);
  // A folder item with a mask and its sub-folders.
  Make("job/docs/x.doc");
  Make("job/docs/.y.doc");
  Make("job/docs/notes.txt");
  Make("job/docs/sub/z.doc");
  ASSERT_EQ(::symlink(outside.c_str(), (dir / "job/docs/l.doc").c_str()), 0);
  // A folder item with a mask, this level only, and a file item.
  Make("job/flat/p.doc");
  Make("job/flat/sub/q.doc");
  const std::string single = Make("job/single.txt", "single");
  AddFolderRow(rig.jobs->model(), Q(dir / "job/tree"), "*.*", "Yes");
  AddFolderRow(rig.jobs->model(), Q(dir / "job/docs"), "*.doc", "Yes");
  AddFolderRow(rig.jobs->model(), Q(dir / "job/flat"), "*.doc", "No");
  AddFileRow(rig.jobs->model(), Q(single));

  const QString saved = Q(dir / "preview.txt");
  rig.prompt.textPaths = {saved};
  const std::set<std::string> before = EntriesBelow(dir / "job");
  const JobPreview shown = Preview();
  EXPECT_EQ(EntriesBelow(dir / "job"), before) << "the preview changed the tree";
  struct stat st {};
  ASSERT_EQ(::lstat(read_only.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0444u) << "the preview made a file writable";

  std::set<std::string> listed_gone, listed_kept;
  for (const PreviewEntry& entry : shown.entries) {
    (entry.why == "Kept" ? listed_kept : listed_gone).insert(PathStdString(entry.path));
  }
  EXPECT_EQ(listed_kept, (std::set<std::string>{twice}));
  EXPECT_TRUE(listed_gone.count(read_only));
  EXPECT_TRUE(listed_gone.count(dir / "job/tree/.hidden"));
  EXPECT_TRUE(listed_gone.count(dir / "job/docs/.y.doc"));
  EXPECT_FALSE(listed_gone.count(dir / "job/docs/l.doc")) << "a link is no regular file";
  EXPECT_FALSE(listed_gone.count(dir / "job/flat/sub/q.doc"));

  // The saved list: the same entries and the totals at the end.
  const auto bytes = ReadWholeFile(saved);
  ASSERT_TRUE(bytes);
  EXPECT_TRUE(bytes->contains("destroy\t4\t" + QByteArray::fromStdString(dir / "job/tree/a.txt")));
  EXPECT_TRUE(bytes->endsWith("1 item is kept.\n")) << bytes->toStdString();

  // Wipe Now: the question counts the files; what goes is what was listed.
  rig.prompt.answers = {PromptAnswer::Ok, PromptAnswer::No};
  rig.window->OnToolClick("WipeNow");
  ASSERT_GE(rig.prompt.asked.size(), 1u);
  EXPECT_TRUE(rig.prompt.asked[0].text.endsWith("This run will destroy 9 files (4.91 kB)."))
      << rig.prompt.asked[0].text.toStdString();
  const std::set<std::string> after = EntriesBelow(dir / "job");
  std::set<std::string> gone;
  for (const std::string& entry : before) {
    if (!after.count(entry)) gone.insert(entry);
  }
  // The tree's folder itself was no entry below job/... but it was listed.
  listed_gone.erase(dir / "job/tree");
  gone.erase(dir / "job/tree");
  EXPECT_EQ(gone, listed_gone);
  EXPECT_TRUE(Exists(outside));
  EXPECT_TRUE(Exists(dir / "outside/second-name"));
}

}  // namespace
}  // namespace corvane::testing

namespace corvane::testing {
namespace {

// Wipe Now in the Preview window starts the run the window listed, after the
// same question as the command; Close and a No there destroy nothing.
TEST_F(PreviewTest, WipeNowInThePreviewGoesOnAfterTheQuestion) {
  struct Case {
    const char* what;
    const char* button;
    std::vector<PromptAnswer> answers;
    size_t questions;
    bool gone;
  };
  const Case cases[] = {
      {"Close", "cmdClose", {}, 0, false},
      {"Wipe Now, then Cancel", "cmdWipeNow", {PromptAnswer::Cancel}, 1, false},
      {"Wipe Now, then OK", "cmdWipeNow", {PromptAnswer::Ok, PromptAnswer::No}, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rig.jobs->model().Clear();
    const std::string file = Make("job/a.txt", "secret");
    AddFileRow(rig.jobs->model(), Q(file));
    rig.jobs->session().UpdateJobCommands();
    rig.prompt.asked.clear();
    rig.prompt.answers.assign(c.answers.begin(), c.answers.end());
    bool enabled = false;
    rig.runs->previewShown = [&](QDialog& window) {
      window.show();
      auto* button = window.findChild<QPushButton*>(c.button);
      enabled = button->isEnabled();
      QTest::mouseClick(button, Qt::LeftButton);
      EXPECT_FALSE(window.isVisible());
    };
    rig.window->bars().Tool("mnuActionsPreview")->trigger();
    EXPECT_TRUE(enabled);
    ASSERT_EQ(rig.prompt.asked.size(), c.questions);
    if (c.questions > 0) {
      EXPECT_TRUE(rig.prompt.asked[0].text.startsWith(Tr(kWipeQuestion)));
      EXPECT_EQ(rig.prompt.asked[0].defaultAnswer, PromptAnswer::Cancel);
    }
    EXPECT_EQ(Exists(file), !c.gone);
  }
}

// Nothing to destroy: the window offers no run.
TEST_F(PreviewTest, NothingToDestroyOffersNoWipeNow) {
  const std::string twice = Make("job/twice.txt", "two names");
  ASSERT_EQ(::link(twice.c_str(), (dir / "second-name").c_str()), 0);
  AddFileRow(rig.jobs->model(), Q(twice));
  rig.jobs->session().UpdateJobCommands();
  bool enabled = true;
  rig.runs->previewShown = [&](QDialog& window) {
    enabled = window.findChild<QPushButton*>("cmdWipeNow")->isEnabled();
  };
  rig.window->bars().Tool("mnuActionsPreview")->trigger();
  EXPECT_FALSE(enabled);
  EXPECT_TRUE(Exists(twice));
}

}  // namespace
}  // namespace corvane::testing
