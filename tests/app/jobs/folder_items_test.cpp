// Building a job with the mouse: Add Folder and Edit with their rules, Add
// Files through the file dialog, drops on the list, Remove.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTreeView>
#include <QUrl>

#include "app_test_support.h"
#include "folder_dialogs.h"
#include "job_rows.h"

namespace corvane::testing {
namespace {

TEST(MaskIsProperTest, TheRuleAsATable) {
  for (const char* mask :
       {"*.*", "*.doc", "a*.tx", "*.?", "  *.doc  ", "*.html", "*.jpeg", "*.docx", "report*.pdf"}) {
    EXPECT_TRUE(MaskIsProper(mask)) << mask;
  }
  for (const char* mask : {"*doc", "file.txt", "*.", " *. ", "", "report.pdf"}) {
    EXPECT_FALSE(MaskIsProper(mask)) << mask;
  }
}

TEST(DriveRootTest, RootAndMountPointsAreDriveRoots) {
  EXPECT_TRUE(IsDriveRoot("/"));
  EXPECT_TRUE(IsDriveRoot("/proc"));  // a mounted file system's mount point
  TempDir dir;
  EXPECT_FALSE(IsDriveRoot(Q(dir.path())));
}

class FolderDialogTest : public ::testing::Test {
 protected:
  static bool Root(const QString& path) { return path == "/" || path == "/mnt/usb"; }
  void SetMask(QDialog& dialog, const QString& mask) {
    dialog.findChild<QLineEdit*>("txtMask")->setText(mask);
  }
  ScriptedPrompt prompt;
};

TEST_F(FolderDialogTest, AddFolderRules) {
  struct Case {
    const char* what;
    QString folder;
    QString mask;
    std::vector<PromptAnswer> answers;
    QStringList asked;
    bool accepted;
  };
  const Case cases[] = {
      {"all files on /", "/", "*.*", {}, {"Allowed Action"}, false},
      {"all files on a mount point", "/mnt/usb", "*.*", {}, {"Allowed Action"}, false},
      {"a mask on a root, OK",
       "/",
       "*.tmp",
       {PromptAnswer::Ok},
       {"Main Root Drive Selected"},
       true},
      {"a mask on a root, Cancel",
       "/mnt/usb",
       "*.tmp",
       {PromptAnswer::Cancel},
       {"Main Root Drive Selected"},
       false},
      {"all files of an ordinary folder", "/home/user/old", "*.*", {}, {}, true},
      {"an improper mask", "/home/user/old", "*html", {}, {"Improper Format"}, false},
      {"a mask of today's files", "/home/user/old", "report*.docx", {}, {}, true},
      {"blanks around a proper mask", "/home/user/old", "  *.doc  ", {}, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prompt.asked.clear();
    prompt.answers = {c.answers.begin(), c.answers.end()};
    AddFolderDialog dialog(nullptr, prompt, {}, false, Root);
    dialog.SelectFolder(c.folder);
    SetMask(dialog, c.mask);
    dialog.Confirm();
    QStringList asked;
    for (const auto& a : prompt.asked) asked << a.title;
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
    if (c.accepted) {
      EXPECT_EQ(dialog.mask(), c.mask.trimmed());
    }
  }
  // The root warning's safe answer is the default.
  prompt.asked.clear();
  AddFolderDialog dialog(nullptr, prompt, {}, false, Root);
  dialog.SelectFolder("/");
  SetMask(dialog, "*.tmp");
  prompt.answers = {PromptAnswer::Cancel};
  dialog.Confirm();
  ASSERT_EQ(prompt.asked.size(), 1u);
  EXPECT_EQ(prompt.asked[0].defaultAnswer, PromptAnswer::Cancel);
}

TEST_F(FolderDialogTest, OkWaitsForARealFolderAndKeepsTheLastOne) {
  AddFolderDialog dialog(nullptr, prompt, {}, true, Root);
  auto* ok = dialog.findChild<QPushButton*>("cmdOK");
  EXPECT_FALSE(ok->isEnabled());  // nothing chosen: never a row without a path
  EXPECT_TRUE(dialog.findChild<QCheckBox*>("chkSub")->isChecked());
  dialog.SelectFolder("/home/user/first");
  EXPECT_TRUE(ok->isEnabled());
  dialog.SelectFolder("Computer");  // no real folder
  EXPECT_FALSE(ok->isEnabled());
  SetMask(dialog, "*.doc");  // typing enables OK again ...
  EXPECT_TRUE(ok->isEnabled());
  dialog.Confirm();  // ... and OK takes the folder chosen before
  EXPECT_EQ(dialog.folder(), "/home/user/first");
}

// The preselected folder is in view when the dialog opens, deep in a tree and
// below many siblings, and OK adds what the user sees selected.
TEST_F(FolderDialogTest, AddFolderScrollsToThePreselectedFolder) {
  TempDir dir;
  for (int i = 0; i < 60; ++i) ASSERT_TRUE(QDir().mkpath(Q(dir / "aa") + QString::number(i)));
  const QString deep = Q(dir / "zz/inner/target");
  ASSERT_TRUE(QDir().mkpath(deep));
  AddFolderDialog dialog(nullptr, prompt, deep, false, Root);
  dialog.show();
  auto* tree = dialog.findChild<QTreeView*>("FT1");
  const auto in_view = [tree] {
    const QRect row = tree->visualRect(tree->currentIndex());
    return row.isValid() && tree->viewport()->rect().contains(row);
  };
  ASSERT_TRUE(Eventually(in_view));
  // Later reads of other folders do not take the view away once it is there.
  QTest::qWait(200);
  EXPECT_TRUE(in_view());
  SetMask(dialog, "*.doc");
  dialog.Confirm();
  EXPECT_EQ(dialog.folder(), deep);
}

TEST_F(FolderDialogTest, EditRules) {
  EditFolderDialog to_tmp(nullptr, prompt, "/", "*.doc", true, Root);
  SetMask(to_tmp, "*.tmp");
  to_tmp.Confirm();
  EXPECT_EQ(to_tmp.result(), QDialog::Accepted);
  EXPECT_TRUE(prompt.asked.empty());  // no root warning when editing

  EditFolderDialog to_all(nullptr, prompt, "/", "*.doc", true, Root);
  SetMask(to_all, "*.*");
  to_all.Confirm();
  EXPECT_NE(to_all.result(), QDialog::Accepted);
  ASSERT_EQ(prompt.asked.size(), 1u);
  EXPECT_EQ(prompt.asked[0].title, "Allowed Action");
  EXPECT_EQ(prompt.asked[0].text, kRootAllFilesEdit);
}

class JobBuildingTest : public ::testing::Test {
 protected:
  JobBuildingTest() { EXPECT_TRUE(rig.window->Load({})); }
  std::vector<QString> Paths() {
    std::vector<QString> out;
    for (const JobItem& row : rig.jobs->model().rows()) out.push_back(row.Path);
    return out;
  }
  void Drop(QMimeData* data) {
    QWidget* target = rig.jobs->list()->viewport();
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
  }
  TempDir dir;
  MainWindowRig rig{dir};
};

TEST_F(JobBuildingTest, AddFilesTakesTheChosenFilesOnceAndRemembersTheFolder) {
  purgewell::testing::WriteFile(dir / "x.txt", "x");
  purgewell::testing::WriteFile(dir / "y.txt", "y");
  AddFileRow(rig.jobs->model(), Q(dir / "y.txt"));
  for (int i = 0; i < 5; ++i) AddFileRow(rig.jobs->model(), Q(dir / ("other" + std::to_string(i))));
  rig.jobs->SelectRow(5);
  rig.prompt.files = {{Q(dir / "x.txt"), Q(dir / "y.txt")}};
  rig.window->OnToolClick("AddFiles");
  EXPECT_EQ(Paths().size(), 7u);  // y.txt was there already
  EXPECT_EQ(Paths().back(), Q(dir / "x.txt"));
  EXPECT_EQ(rig.jobs->SelectedRow(), 0);
  EXPECT_FALSE(rig.state.job.JobSaved);
  EXPECT_EQ(SettingsRecord::FieldValue(rig.state.prefs.Settings.LastFilesFolder),
            Q(dir.path()) + "/");
  ASSERT_EQ(rig.prompt.dialogs.size(), 1u);
  EXPECT_EQ(rig.prompt.dialogs[0].title, "Add Files");

  rig.window->OnToolClick("AddFiles");  // the next dialog opens there; Cancel changes nothing
  ASSERT_EQ(rig.prompt.dialogs.size(), 2u);
  EXPECT_EQ(rig.prompt.dialogs[1].start, Q(dir.path()) + "/");
  EXPECT_EQ(Paths().size(), 7u);
}

TEST_F(JobBuildingTest, DroppedFoldersOpenAddFolderInTurnAndFilesAreAdded) {
  QDir().mkpath(Q(dir / "one"));
  QDir().mkpath(Q(dir / "two"));
  purgewell::testing::WriteFile(dir / "f.txt", "f");
  auto* data = new QMimeData;
  data->setUrls({QUrl::fromLocalFile(Q(dir / "one")), QUrl::fromLocalFile(Q(dir / "two")),
                 QUrl::fromLocalFile(Q(dir / "f.txt"))});
  QStringList seen;
  OnNextDialog([&](QDialog* first) {
    seen << first->objectName();
    first->reject();  // the first folder is skipped
    OnNextDialog([&](QDialog* second) {
      seen << second->objectName();
      static_cast<AddFolderDialog*>(second)->Confirm();  // "*.*" on an ordinary folder
    });
  });
  Drop(data);
  EXPECT_EQ(seen, (QStringList{"frmFolder", "frmFolder"}));
  EXPECT_THAT(Paths(), ::testing::ElementsAre(Q(dir / "two"), Q(dir / "f.txt")));
  EXPECT_EQ(rig.jobs->model().row(0).Mask, "*.*");

  auto* text = new QMimeData;  // text only: nothing happens
  text->setText(Q(dir / "f.txt"));
  Drop(text);
  EXPECT_EQ(Paths().size(), 2u);
  delete data;
  delete text;
}

TEST_F(JobBuildingTest, RemoveAsksWithNoAsTheDefaultAndTouchesNoFile) {
  purgewell::testing::WriteFile(dir / "keep.txt", "k");
  AddFileRow(rig.jobs->model(), Q(dir / "keep.txt"));
  rig.jobs->SelectRow(0);
  rig.jobs->session().UpdateJobCommands();
  rig.prompt.answers = {PromptAnswer::No};
  rig.window->bars().Tool("mnuActionsRemove")->trigger();
  EXPECT_EQ(Paths().size(), 1u);
  ASSERT_EQ(rig.prompt.asked.size(), 1u);
  EXPECT_EQ(rig.prompt.asked[0].title, "Remove Item");
  EXPECT_EQ(rig.prompt.asked[0].text, "Remove " + Q(dir / "keep.txt") + " from your listing?");
  EXPECT_EQ(rig.prompt.asked[0].defaultAnswer, PromptAnswer::No);

  rig.prompt.answers = {PromptAnswer::Yes};
  rig.window->bars().Tool("mnuActionsRemove")->trigger();
  EXPECT_TRUE(Paths().empty());
  EXPECT_TRUE(purgewell::testing::Exists(dir / "keep.txt"));
  EXPECT_EQ(rig.window->bars().PaneText("Static3"), "0 Items");
  EXPECT_FALSE(rig.window->bars().Tool("WipeNow")->isEnabled());
}

// Rows chosen with Ctrl and Shift clicks go together after one question;
// Edit needs exactly one folder row.
TEST_F(JobBuildingTest, SeveralRowsChosenByClicksAreRemovedTogether) {
  rig.window->show();
  std::filesystem::create_directory(dir / "d");
  for (const char* name : {"a.txt", "b.txt", "c.txt", "d/e.txt"}) {
    purgewell::testing::WriteFile(dir / name, "k");
  }
  QTableView* list = rig.jobs->list();
  const auto click = [&](int row, Qt::KeyboardModifiers keys) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, keys,
                      list->visualRect(rig.jobs->model().index(row, 0)).center());
  };
  struct Case {
    const char* what;
    Qt::KeyboardModifiers second;
    PromptAnswer answer;
    int chosen;
    std::vector<QString> left;
  };
  const QString a = Q(dir / "a.txt"), b = Q(dir / "b.txt"), c = Q(dir / "c.txt"), d = Q(dir / "d");
  const Case cases[] = {
      {"Ctrl, answered No", Qt::ControlModifier, PromptAnswer::No, 2, {a, b, c, d}},
      {"Ctrl, answered Yes", Qt::ControlModifier, PromptAnswer::Yes, 2, {a, c}},
      {"Shift, answered Yes", Qt::ShiftModifier, PromptAnswer::Yes, 3, {a}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    rig.jobs->model().Clear();
    for (const QString& path : {a, b, c}) AddFileRow(rig.jobs->model(), path);
    AddFolderRow(rig.jobs->model(), d, "*.*", "Yes");  // alone, it could be edited
    // The second row, then the last one with the key held.
    click(1, Qt::NoModifier);
    click(3, k.second);
    EXPECT_EQ(rig.jobs->SelectedRow(), -1);
    rig.jobs->session().UpdateJobCommands();
    emit rig.window->bars().Menu("mnuActions")->aboutToShow();
    EXPECT_FALSE(rig.window->bars().Tool("mnuActionsEdit")->isEnabled());
    rig.prompt.asked.clear();
    rig.prompt.answers = {k.answer};
    rig.window->bars().Tool("mnuActionsRemove")->trigger();
    ASSERT_EQ(rig.prompt.asked.size(), 1u);
    EXPECT_EQ(rig.prompt.asked[0].text,
              QString("Remove the %1 selected items from your listing?").arg(k.chosen));
    EXPECT_EQ(rig.prompt.asked[0].defaultAnswer, PromptAnswer::No);
    EXPECT_EQ(Paths(), k.left);
  }
  for (const char* name : {"a.txt", "b.txt", "c.txt", "d/e.txt"}) {
    EXPECT_TRUE(purgewell::testing::Exists(dir / name)) << name;
  }
}

TEST_F(JobBuildingTest, EditChangesOnlyTheMaskAndTheOption) {
  AddFolderRow(rig.jobs->model(), "/data", "*.*", "Yes");
  rig.jobs->SelectRow(0);
  OnNextDialog([](QDialog* dialog) {
    dialog->findChild<QLineEdit*>("txtMask")->setText("*.tmp");
    dialog->findChild<QCheckBox*>("chkSub")->setChecked(false);
    static_cast<EditFolderDialog*>(dialog)->Confirm();
  });
  rig.jobs->EditFolderItem();
  const JobItem& row = rig.jobs->model().row(0);
  EXPECT_EQ(row.Path, "/data");
  EXPECT_EQ(row.Mask, "*.tmp");
  EXPECT_EQ(row.SubFolders, "No");
  EXPECT_EQ(row.SizeText, "N/A");
  EXPECT_FALSE(rig.state.job.JobSaved);
}

}  // namespace
}  // namespace corvane::testing
