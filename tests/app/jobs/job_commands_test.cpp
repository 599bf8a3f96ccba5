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
  // The load runs with an empty argument list before every test body, and EXPECT rather than
  // ASSERT means a failed load is reported while the test still runs.
  JobCommandsTest() { EXPECT_TRUE(rig.window->Load({})); }
  // Writes a one-row job file straight into the jobs folder, bypassing the window, so the Open
  // dialog has something to list. The row's other three fields are empty and the last run defaults
  // to "N/A". An ASSERT failing here returns only from this helper, not from the test.
  void SaveJob(const QString& name, const QString& path, const QString& lastRun = "N/A") {
    ASSERT_TRUE(WriteWholeFile(rig.state.app.JobPath(name),
                               SerializeJob(lastRun, {JobItem{path, "", "", ""}})));
  }
  // Leaves the job with changes not saved (one added row, JobSaved cleared), which the save
  // question needs before it is asked at all.
  void UnsavedRow() {
    AddFileRow(rig.jobs->model(), "/data/unsaved.txt");
    rig.state.job.JobSaved = false;
  }
  // The titles of every prompt asked so far, in the order asked.
  QStringList Titles() const { return AskedTitles(rig.prompt); }
  // Declared before rig on purpose: members are built in declaration order, and rig is built from
  // dir.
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
  // PromptToSave 0 closes without any question; with 1, No drops the unsaved row and Cancel leaves
  // it in place.
  const Case cases[] = {
      {"no question when the preference is off", 0, std::nullopt, true},
      {"No drops the rows", 1, PromptAnswer::No, true},
      {"Cancel keeps the job", 1, PromptAnswer::Cancel, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The fixture is shared by every case of the loop, so the rows and the recorded prompts are
    // reset at the top of each pass.
    rig.jobs->model().Clear();
    rig.prompt.asked.clear();
    UnsavedRow();
    rig.state.prefs.Settings.PromptToSave = c.promptToSave;
    rig.state.prefs.Settings.HideNewJobNotice = 1;  // the notice is its own case
    // Only the cases that expect the question script an answer for it.
    if (c.answer) rig.prompt.answers = {*c.answer};
    rig.window->OnToolClick("NewJob");
    // Exactly one prompt titled "Save" when an answer was scripted, and none otherwise.
    EXPECT_EQ(Titles(), c.answer ? QStringList{"Save"} : QStringList{});
    // A closed job has no rows; a kept one still has the single unsaved row.
    EXPECT_EQ(rig.jobs->model().size(), c.closed ? 0 : 1);
  }
}

// Yes on an untitled job opens the name dialog (frmSave). Rejecting that dialog still closes the
// job, and nothing is written under any name.
TEST_F(JobCommandsTest, YesForAnUntitledJobThenCancelledNameClosesWithoutSaving) {
  UnsavedRow();
  rig.prompt.answers = {PromptAnswer::Yes};
  rig.state.prefs.Settings.HideNewJobNotice = 1;
  QString named;
  // Registered before the click, because the dialog opens from within OnToolClick.
  OnNextDialog([&](QDialog* dialog) {
    named = dialog->objectName();
    dialog->reject();
  });
  rig.window->OnToolClick("NewJob");
  EXPECT_EQ(named, "frmSave");
  EXPECT_EQ(rig.jobs->model().size(), 0);
  EXPECT_TRUE(QDir(rig.state.app.JobsFolder()).entryList(QDir::Files).isEmpty());
}

// HideNewJobNotice is left as the fixture set it, so New shows its frmNew notice. Ticking chkShow
// and pressing OK stores 1 in that preference.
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

// Open lists every job file, an empty one included, and reads the one chosen. Choosing the job
// already open does nothing, and Cancel at the save question keeps the open job.
TEST_F(JobCommandsTest, OpenChoosesAnotherJobOrNothing) {
  SaveJob("Alpha", "/a");
  SaveJob("Beta", "/b", "12/9/26 6:31:11 PM");
  // An empty .cvj file: it is still listed, with an empty second column, as the expectation below
  // shows.
  ASSERT_TRUE(WriteWholeFile(rig.state.app.JobsFolder() + "Damaged.cvj", ""));
  QStringList listed;
  OnNextDialog([&](QDialog* dialog) {
    auto* list = dialog->findChild<QTreeWidget*>("ListView1");
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      // Each list row is recorded as column 0 (the name) and column 1 (the stored last run),
      // joined by "|".
      listed << list->topLevelItem(i)->text(0) + "|" + list->topLevelItem(i)->text(1);
    }
    list->setCurrentItem(list->topLevelItem(1));  // Beta
    // Confirm is called directly instead of clicking cmdOK. The cast holds because this handler
    // only runs for the dialog that the Open command opens.
    static_cast<OpenJobDialog*>(dialog)->Confirm();
  });
  rig.window->OnToolClick("OpenJob");
  // The second column is the last-run text stored in each file, and the empty Damaged file gives
  // an empty string there.
  EXPECT_EQ(listed, (QStringList{"Alpha|N/A", "Beta|12/9/26 6:31:11 PM", "Damaged|"}));
  EXPECT_EQ(rig.state.job.CurrentJobName, "Beta");
  // A named job titles the window "<name> - Corvane".
  EXPECT_EQ(rig.window->windowTitle(), "Beta - Corvane");
  ASSERT_EQ(rig.jobs->model().size(), 1);
  // The rows come from Beta's file alone: its single path /b.
  EXPECT_EQ(rig.jobs->model().row(0).Path, "/b");

  // The open job chosen again: nothing happens, nothing is asked.
  UnsavedRow();
  // Cleared so that only the prompts of this second open are counted.
  rig.prompt.asked.clear();
  OnNextDialog([](QDialog* dialog) {
    auto* list = dialog->findChild<QTreeWidget*>("ListView1");
    // Index 1 is still Beta, the job that is now open.
    list->setCurrentItem(list->topLevelItem(1));
    static_cast<OpenJobDialog*>(dialog)->Confirm();
  });
  rig.window->OnToolClick("OpenJob");
  // No question is asked, even though the job has an unsaved row.
  EXPECT_TRUE(rig.prompt.asked.empty());
  // The job is not read again: the row from the file plus the unsaved row make two.
  EXPECT_EQ(rig.jobs->model().size(), 2);

  // Another job, but Cancel at the save question: the open job stays.
  rig.prompt.answers = {PromptAnswer::Cancel};
  OnNextDialog([](QDialog* dialog) {
    auto* list = dialog->findChild<QTreeWidget*>("ListView1");
    // Index 0 is Alpha, a different job, so the save question comes first.
    list->setCurrentItem(list->topLevelItem(0));
    static_cast<OpenJobDialog*>(dialog)->Confirm();
  });
  rig.window->OnToolClick("OpenJob");
  // Cancel at that question stops the open before Alpha is read.
  EXPECT_EQ(Titles(), QStringList{"Save"});
  EXPECT_EQ(rig.state.job.CurrentJobName, "Beta");
  EXPECT_EQ(rig.window->windowTitle(), "Beta - Corvane");
  EXPECT_EQ(rig.jobs->model().size(), 2);
}

// The dialog is built directly on the empty jobs folder, with no parent window.
TEST_F(JobCommandsTest, EmptyJobsFolderGivesAnEmptyListWithOkDisabled) {
  OpenJobDialog dialog(nullptr, rig.state.app.JobsFolder(), {});
  EXPECT_EQ(dialog.findChild<QTreeWidget*>("ListView1")->topLevelItemCount(), 0);
  EXPECT_FALSE(dialog.findChild<QPushButton*>("cmdOK")->isEnabled());
}

// Delete asks its own "Delete Job" question and never the save question, even with an unsaved row
// present. Ok then removes the file and closes the job.
TEST_F(JobCommandsTest, DeleteRemovesTheFileAndClosesTheJobWithoutAskingToSave) {
  SaveJob("Weekly", "/w");
  rig.state.job.CurrentJobName = "Weekly";
  // Reads the job named in CurrentJobName, so the job starts with the file's single row before the
  // unsaved one is added.
  ASSERT_TRUE(rig.jobs->session().ReadJobFile());
  UnsavedRow();
  // Recomputes the command states, so the tools match the named job before the Delete action is
  // triggered.
  rig.jobs->session().UpdateJobCommands();
  rig.prompt.answers = {PromptAnswer::Ok};
  // The action is triggered through the tool bars by its name, not through OnToolClick.
  rig.window->bars().Tool("mnuFileDelete")->trigger();
  EXPECT_EQ(Titles(), QStringList{"Delete Job"});
  // Cancel is the question's default answer; the scripted Ok is what deletes the file.
  EXPECT_EQ(rig.prompt.asked[0].defaultAnswer, PromptAnswer::Cancel);
  EXPECT_FALSE(QFile::exists(rig.state.app.JobPath("Weekly")));
  EXPECT_TRUE(rig.state.job.CurrentJobName.isEmpty());
  EXPECT_EQ(rig.window->windowTitle(), "Corvane");
  EXPECT_EQ(rig.jobs->model().size(), 0);
}

// A 300-character name that the file system refuses to use. Saving then shows a single Error
// prompt with kSaveJobError, writes no file, and leaves the job untitled and unsaved.
TEST_F(JobCommandsTest, NameTheFileSystemRefusesLeavesTheJobUntitledAndUnsaved) {
  const QString name(300, QChar('n'));  // longer than a file name may be
  UnsavedRow();
  OnNextDialog([name](QDialog* dialog) {
    dialog->findChild<QLineEdit*>("txtName")->setText(name);
    dialog->findChild<QPushButton*>("cmdOK")->click();
  });
  // Saving an untitled job opens the name dialog first (txtName, cmdOK), which is the dialog
  // answered above.
  rig.window->OnToolClick("SaveJob");
  // Only the Error prompt is asked; no save question comes before the name dialog.
  EXPECT_EQ(Titles(), QStringList{"Error"});
  ASSERT_FALSE(rig.prompt.asked.empty());
  EXPECT_EQ(rig.prompt.asked[0].text, kSaveJobError);
  EXPECT_TRUE(rig.state.job.CurrentJobName.isEmpty());
  EXPECT_FALSE(rig.state.job.JobSaved);
  EXPECT_TRUE(QDir(rig.state.app.JobsFolder()).entryList(QDir::Files).isEmpty());
}

// The states of the open job, as one table: what each job file command does
// from a given state, with the save question's answers and the dialogs'.
TEST_F(JobCommandsTest, StateTransitionsOfTheJobFileCommands) {
  using Act = std::function<void(QDialog*)>;
  // Makes a dialog action that selects the row whose first column equals the name and then
  // confirms. If no row matches, the current item is left as it was before Confirm is called.
  const auto pick = [](const QString& name) -> Act {
    return [name](QDialog* dialog) {
      auto* list = dialog->findChild<QTreeWidget*>("ListView1");
      for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (list->topLevelItem(i)->text(0) == name) list->setCurrentItem(list->topLevelItem(i));
      }
      static_cast<OpenJobDialog*>(dialog)->Confirm();
    };
  };
  // Cancels whatever dialog opens next.
  const Act reject = [](QDialog* dialog) { dialog->reject(); };
  struct Case {
    const char* what;
    int16_t promptToSave;
    int16_t hideNotice;
    QString openJob;  // the job open before (empty: untitled), with one unsaved row added
    QStringList jobFiles;
    const char* tool;
    // Consumed by the prompts in the order they are asked.
    std::vector<PromptAnswer> answers;
    // One action for each dialog that opens, in order.
    std::vector<Act> dialogs;
    QStringList titles;  // what was asked
    QString jobAfter;
    // Every case starts with one unsaved row added. A named job that is kept therefore has 2 rows:
    // the one from its file plus the added one.
    int rowsAfter;
    // Extra checks run after the common ones, or null when there are none.
    std::function<void(MainWindowRig&)> more;
  };
  const std::vector<Case> cases = {
      {"New, no save question when the preference is off",
       0,
       1,
       "",
       {},
       "NewJob",
       {},
       {},
       {},
       "",
       0,
       nullptr},
      {"New, No drops the rows",
       1,
       1,
       "",
       {},
       "NewJob",
       {PromptAnswer::No},
       {},
       {"Save"},
       "",
       0,
       nullptr},
      {"New, Cancel keeps the job",
       1,
       1,
       "Weekly",
       {"Weekly"},
       "NewJob",
       {PromptAnswer::Cancel},
       {},
       {"Save"},
       "Weekly",
       2,
       nullptr},
      {"New, Yes writes a named job first",
       1,
       1,
       "Weekly",
       {"Weekly"},
       "NewJob",
       {PromptAnswer::Yes},
       {},
       {"Save"},
       "",
       0,
       [](MainWindowRig& r) {
         // Yes on a named job writes its file before closing, so the file now holds the unsaved
         // row's path.
         const auto bytes = ReadWholeFile(r.state.app.JobPath("Weekly"));
         ASSERT_TRUE(bytes);
         EXPECT_TRUE(bytes->contains("/data/unsaved.txt"));
       }},
      {"New, Yes on an untitled job with the name dialog cancelled",
       1,
       1,
       "",
       {},
       "NewJob",
       {PromptAnswer::Yes},
       {reject},
       {"Save"},
       "",
       0,
       [](MainWindowRig& r) {
         // No file at all in the jobs folder: the job was closed without being saved under any
         // name.
         EXPECT_TRUE(QDir(r.state.app.JobsFolder()).entryList(QDir::Files).isEmpty());
       }},
      {"New with its notice and Do Not Show Again",
       0,
       0,
       "",
       {},
       "NewJob",
       {},
       {[](QDialog* dialog) {
         // The notice appears only because this case sets hideNotice to 0.
         EXPECT_EQ(dialog->objectName(), "frmNew");
         dialog->findChild<QCheckBox*>("chkShow")->setChecked(true);
         dialog->findChild<QPushButton*>("cmdOK")->click();
       }},
       {},
       "",
       0,
       [](MainWindowRig& r) { EXPECT_EQ(r.state.prefs.Settings.HideNewJobNotice, 1); }},
      {"Open of the job already open changes nothing",
       1,
       1,
       "Weekly",
       {"Weekly", "Other"},
       "OpenJob",
       {},
       {pick("Weekly")},
       {},
       "Weekly",
       2,
       nullptr},
      {"Open with Cancel at the save question keeps the job and its name",
       1,
       1,
       "Weekly",
       {"Weekly", "Other"},
       "OpenJob",
       {PromptAnswer::Cancel},
       {pick("Other")},
       {"Save"},
       "Weekly",
       2,
       nullptr},
      {"Open of another job reads its rows",
       0,
       1,
       "Weekly",
       {"Weekly", "Other"},
       "OpenJob",
       {},
       {pick("Other")},
       {},
       "Other",
       1,
       nullptr},
      {"An empty Jobs folder: an empty list, OK disabled",
       1,
       1,
       "",
       {},
       "OpenJob",
       {},
       {[](QDialog* dialog) {
         // With no job files the list is empty and OK is disabled. Rejecting the dialog keeps the
         // untitled job and its one row, hence rowsAfter 1.
         EXPECT_EQ(dialog->findChild<QTreeWidget*>("ListView1")->topLevelItemCount(), 0);
         EXPECT_FALSE(dialog->findChild<QPushButton*>("cmdOK")->isEnabled());
         dialog->reject();
       }},
       {},
       "",
       1,
       nullptr},
      {"A damaged job file is listed, says so when opened, and the program goes on",
       0,
       1,
       "",
       {"Damaged"},
       "OpenJob",
       {},
       {pick("Damaged")},
       {"Error"},
       "",
       0,
       [](MainWindowRig& r) { EXPECT_EQ(r.prompt.asked[0].text, kOpenJobError); }},
      {"Delete removes the file and closes the job without the save question",
       1,
       1,
       "Weekly",
       {"Weekly"},
       "mnuFileDelete",
       {PromptAnswer::Ok},
       {},
       {"Delete Job"},
       "",
       0,
       [](MainWindowRig& r) { EXPECT_FALSE(QFile::exists(r.state.app.JobPath("Weekly"))); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an empty jobs folder, so files left by earlier cases cannot show up in
    // the list. JobsFolder() ends with a separator, so plain concatenation gives the path.
    for (const QString& file : QDir(rig.state.app.JobsFolder()).entryList(QDir::Files)) {
      QFile::remove(rig.state.app.JobsFolder() + file);
    }
    for (const QString& name : c.jobFiles) {
      if (name == "Damaged") {
        // A single line without a line end, so reading ends where the second value is due. The
        // Damaged case therefore expects kOpenJobError, an empty untitled job and no rows.
        ASSERT_TRUE(WriteWholeFile(rig.state.app.JobPath(name), "\x01 not a job"));
      } else {
        // Each ordinary job holds one row, /data/<name>.
        SaveJob(name, "/data/" + name);
      }
    }
    rig.jobs->model().Clear();
    // A named job is set by name and then read from its file. An untitled job starts with no rows.
    rig.state.job.CurrentJobName = c.openJob;
    if (!c.openJob.isEmpty()) {
      ASSERT_TRUE(rig.jobs->session().ReadJobFile());
    }
    UnsavedRow();
    // Recomputes the tools for the job just set up, so an action such as mnuFileDelete matches
    // that job before it is triggered.
    rig.jobs->session().UpdateJobCommands();
    rig.state.prefs.Settings.PromptToSave = c.promptToSave;
    rig.state.prefs.Settings.HideNewJobNotice = c.hideNotice;
    rig.prompt.asked.clear();
    rig.prompt.answers = {c.answers.begin(), c.answers.end()};
    // Each scripted dialog answers the next one that opens.
    std::function<void(size_t)> chain = [&](size_t i) {
      if (i >= c.dialogs.size()) return;
      // Each handler registers the next dialog's handler before running its own action. That
      // action may open the next dialog before it returns (a Confirm that leads to the save
      // question, for example). c is captured by reference, which holds because every dialog opens
      // within this pass.
      OnNextDialog([&, i](QDialog* dialog) {
        chain(i + 1);
        c.dialogs[i](dialog);
      });
    };
    chain(0);
    // The tool is looked up by its action name: NewJob, OpenJob or mnuFileDelete.
    rig.window->bars().Tool(c.tool)->trigger();
    EXPECT_EQ(Titles(), c.titles);
    EXPECT_EQ(rig.state.job.CurrentJobName, c.jobAfter);
    EXPECT_EQ(rig.jobs->model().size(), c.rowsAfter);
    if (c.more) c.more(rig);
  }
}

}  // namespace
}  // namespace corvane::testing
