// New, Open and Delete through the real window: the save question, the dialogs
// and the states of the open job.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "app_test_support.h"
#include "data_files.h"
#include "job_dialogs.h"
#include "job_file.h"
#include "job_rows.h"

namespace corvane::testing {
namespace {

class JobCommandsTest : public ::testing::Test {
 protected:
  JobCommandsTest() { EXPECT_TRUE(rig.window->Load({})); }
  void SaveJob(const QString& name, const QString& path, const QString& lastRun = "N/A") {
    ASSERT_TRUE(WriteWholeFile(rig.state.app.JobPath(name),
                               SerializeJob(lastRun, {JobItem{path, "", "", ""}})));
  }
  void UnsavedRow() {
    AddFileRow(rig.jobs->model(), "/data/unsaved.txt");
    rig.state.job.JobSaved = false;
  }
  QStringList Titles() const {
    QStringList out;
    for (const auto& asked : rig.prompt.asked) out << asked.title;
    return out;
  }
  TempDir dir;
  MainWindowRig rig{dir};
};

TEST_F(JobCommandsTest, NewFollowsTheSaveQuestion) {
  struct Case {
    const char* what;
    int16_t promptToSave;
    std::optional<PromptAnswer> answer;  // nothing: no question expected
    bool closed;
  };
  const Case cases[] = {
      {"no question when the preference is off", 0, std::nullopt, true},
      {"No drops the rows", 1, PromptAnswer::No, true},
      {"Cancel keeps the job", 1, PromptAnswer::Cancel, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rig.jobs->model().Clear();
    rig.prompt.asked.clear();
    UnsavedRow();
    rig.state.prefs.Settings.PromptToSave = c.promptToSave;
    rig.state.prefs.Settings.HideNewJobNotice = 1;  // the notice is its own case
    if (c.answer) rig.prompt.answers = {*c.answer};
    rig.window->OnToolClick("NewJob");
    EXPECT_EQ(Titles(), c.answer ? QStringList{"Save"} : QStringList{});
    EXPECT_EQ(rig.jobs->model().size(), c.closed ? 0 : 1);
  }
}

TEST_F(JobCommandsTest, YesForAnUntitledJobThenCancelledNameClosesWithoutSaving) {
  UnsavedRow();
  rig.prompt.answers = {PromptAnswer::Yes};
  rig.state.prefs.Settings.HideNewJobNotice = 1;
  QString named;
  OnNextDialog([&](QDialog* dialog) {
    named = dialog->objectName();
    dialog->reject();
  });
  rig.window->OnToolClick("NewJob");
  EXPECT_EQ(named, "frmSave");
  EXPECT_EQ(rig.jobs->model().size(), 0);
  EXPECT_TRUE(QDir(rig.state.app.JobsFolder()).entryList(QDir::Files).isEmpty());
}

TEST_F(JobCommandsTest, NewJobNoticeAndItsDoNotShowAgain) {
  QString shown;
  OnNextDialog([&](QDialog* dialog) {
    shown = dialog->objectName();
    dialog->findChild<QCheckBox*>("chkShow")->setChecked(true);
    dialog->findChild<QPushButton*>("cmdOK")->click();
  });
  rig.window->OnToolClick("NewJob");
  EXPECT_EQ(shown, "frmNew");
  EXPECT_EQ(rig.state.prefs.Settings.HideNewJobNotice, 1);
  rig.window->OnToolClick("NewJob");  // no window from now on (nothing to answer)
}

TEST_F(JobCommandsTest, OpenChoosesAnotherJobOrNothing) {
  SaveJob("Alpha", "/a");
  SaveJob("Beta", "/b", "12/9/26 6:31:11 PM");
  ASSERT_TRUE(WriteWholeFile(rig.state.app.JobsFolder() + "Damaged.cvj", ""));
  QStringList listed;
  OnNextDialog([&](QDialog* dialog) {
    auto* list = dialog->findChild<QTreeWidget*>("ListView1");
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      listed << list->topLevelItem(i)->text(0) + "|" + list->topLevelItem(i)->text(1);
    }
    list->setCurrentItem(list->topLevelItem(1));  // Beta
    static_cast<OpenJobDialog*>(dialog)->Confirm();
  });
  rig.window->OnToolClick("OpenJob");
  EXPECT_EQ(listed, (QStringList{"Alpha|N/A", "Beta|12/9/26 6:31:11 PM", "Damaged|"}));
  EXPECT_EQ(rig.state.job.CurrentJobName, "Beta");
  ASSERT_EQ(rig.jobs->model().size(), 1);
  EXPECT_EQ(rig.jobs->model().row(0).Path, "/b");

  // The open job chosen again: nothing happens, nothing is asked.
  UnsavedRow();
  rig.prompt.asked.clear();
  OnNextDialog([](QDialog* dialog) {
    auto* list = dialog->findChild<QTreeWidget*>("ListView1");
    list->setCurrentItem(list->topLevelItem(1));
    static_cast<OpenJobDialog*>(dialog)->Confirm();
  });
  rig.window->OnToolClick("OpenJob");
  EXPECT_TRUE(rig.prompt.asked.empty());
  EXPECT_EQ(rig.jobs->model().size(), 2);

  // Another job, but Cancel at the save question: the open job stays.
  rig.prompt.answers = {PromptAnswer::Cancel};
  OnNextDialog([](QDialog* dialog) {
    auto* list = dialog->findChild<QTreeWidget*>("ListView1");
    list->setCurrentItem(list->topLevelItem(0));
    static_cast<OpenJobDialog*>(dialog)->Confirm();
  });
  rig.window->OnToolClick("OpenJob");
  EXPECT_EQ(Titles(), QStringList{"Save"});
  EXPECT_EQ(rig.state.job.CurrentJobName, "Beta");
  EXPECT_EQ(rig.jobs->model().size(), 2);
}

TEST_F(JobCommandsTest, EmptyJobsFolderGivesAnEmptyListWithOkDisabled) {
  OpenJobDialog dialog(nullptr, rig.state.app.JobsFolder(), {});
  EXPECT_EQ(dialog.findChild<QTreeWidget*>("ListView1")->topLevelItemCount(), 0);
  EXPECT_FALSE(dialog.findChild<QPushButton*>("cmdOK")->isEnabled());
}

TEST_F(JobCommandsTest, DeleteRemovesTheFileAndClosesTheJobWithoutAskingToSave) {
  SaveJob("Weekly", "/w");
  rig.state.job.CurrentJobName = "Weekly";
  ASSERT_TRUE(rig.jobs->session().ReadJobFile());
  UnsavedRow();
  rig.jobs->session().UpdateJobCommands();
  rig.prompt.answers = {PromptAnswer::Ok};
  rig.window->bars().Tool("mnuFileDelete")->trigger();
  EXPECT_EQ(Titles(), QStringList{"Delete Job"});
  EXPECT_EQ(rig.prompt.asked[0].defaultAnswer, PromptAnswer::Cancel);
  EXPECT_FALSE(QFile::exists(rig.state.app.JobPath("Weekly")));
  EXPECT_TRUE(rig.state.job.CurrentJobName.isEmpty());
  EXPECT_EQ(rig.jobs->model().size(), 0);
}

TEST_F(JobCommandsTest, NameTheFileSystemRefusesLeavesTheJobUntitledAndUnsaved) {
  const QString name(300, QChar('n'));  // longer than a file name may be
  UnsavedRow();
  OnNextDialog([name](QDialog* dialog) {
    dialog->findChild<QLineEdit*>("txtName")->setText(name);
    dialog->findChild<QPushButton*>("cmdOK")->click();
  });
  rig.window->OnToolClick("SaveJob");
  EXPECT_EQ(Titles(), QStringList{"Error"});
  ASSERT_FALSE(rig.prompt.asked.empty());
  EXPECT_EQ(rig.prompt.asked[0].text, kSaveJobError);
  EXPECT_TRUE(rig.state.job.CurrentJobName.isEmpty());
  EXPECT_FALSE(rig.state.job.JobSaved);
  EXPECT_TRUE(QDir(rig.state.app.JobsFolder()).entryList(QDir::Files).isEmpty());
}

}  // namespace
}  // namespace corvane::testing
