// A run is a state: while Wipe Now, a free-space wipe or a QuickWipe Bin drop
// goes, a second copy's paths and job files, the job commands and a close
// change nothing; the handed paths arrive once the run has ended. Real files,
// the real main window offscreen, prompts scripted.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include "app_test_support.h"
#include "data_files.h"
#include "free_space_run.h"
#include "job_rows.h"
#include "quick_bin.h"
#include "report_data.h"
#include "status_window.h"

namespace corvane::testing {
namespace {

using purgewell::testing::Exists;
using purgewell::testing::WriteFile;

class RunStateTest : public ::testing::Test {
 protected:
  RunStateTest() {
    rig.MarkFirstRunDone();
    EXPECT_TRUE(rig.window->Load({}));
    rig.state.prefs.Settings.WipePasses = 1;
    rig.state.prefs.Settings.PromptToSave = 1;
    rig.runs->seams.now = [] { return QString("RUNTIME"); };
    // A saved job elsewhere whose file would be destroyed if it were opened
    // and walked mid-run.
    WriteFile(dir / "other.txt", "never confirmed");
    EXPECT_TRUE(WriteWholeFile(rig.state.app.JobPath("Other"),
                               "\"N/A\"\r\n\"[FOLDERS]\"\r\n\"[FILES]\"\r\n\"" +
                                   QByteArray::fromStdString(dir / "other.txt") + "\"\r\n"));
    WriteFile(dir / "handed.txt", "handed over");
  }
  JobModel& model() { return rig.jobs->model(); }
  QStringList Paths() {
    QStringList paths;
    for (int i = 0; i < model().size(); ++i) paths << model().row(i).Path;
    return paths;
  }
  // What a user and a second copy try while the run goes.
  void Interfere() {
    const int rows = model().size();
    rig.window->TakeForwardedArguments({rig.state.app.JobPath("Other")});
    rig.window->TakeForwardedArguments({Q(dir / "handed.txt")});
    for (const char* tool :
         {"mnuFileClose", "mnuFileNew", "mnuActionsRemove", "mnuFileDelete", "mnuActionsWipeNow"}) {
      rig.window->OnToolClick(tool);
    }
    rig.window->close();
    interfered_rows = model().size() == rows;
    interfered_hidden = rig.window->isHidden() || rig.window->isMinimized();
    waiting = rig.window->waitingArguments();
    asked_meanwhile = static_cast<int>(rig.prompt.asked.size());
  }
  void Settle() {
    Eventually([&] { return rig.window->waitingArguments() == 0; });
  }

  TempDir dir;
  MainWindowRig rig{dir};
  bool interfered_rows = false;
  bool interfered_hidden = false;
  int waiting = -1;
  int asked_meanwhile = -1;
};

TEST_F(RunStateTest, DuringWipeNowOnlyTheConfirmedRowsAreTouched) {
  WriteFile(dir / "confirmed.txt", "wipe me");
  AddFileRow(model(), Q(dir / "confirmed.txt"));
  rig.state.job.JobSaved = false;
  rig.runs->seams.shown = [this](StatusWindow&) { Interfere(); };
  // The wipe question, the end question, then the save question of the
  // handed job file (No), after the run.
  rig.prompt.answers = {PromptAnswer::Ok, PromptAnswer::No, PromptAnswer::No};
  rig.jobs->session().UpdateJobCommands();
  rig.window->bars().Tool("mnuActionsWipeNow")->trigger();

  EXPECT_TRUE(interfered_rows);
  EXPECT_TRUE(interfered_hidden);
  EXPECT_EQ(waiting, 2);
  EXPECT_EQ(asked_meanwhile, 1);  // nothing asked but the wipe question
  EXPECT_FALSE(Exists(dir / "confirmed.txt"));
  EXPECT_TRUE(Exists(dir / "other.txt"));
  EXPECT_TRUE(Exists(dir / "handed.txt"));
  EXPECT_TRUE(Exists(rig.state.app.JobPath("Other").toStdString()));
  const auto report = ParseReport(*ReadWholeFile(rig.state.app.ReportFolder() + "Report.dat"));
  ASSERT_TRUE(report);
  EXPECT_EQ(report->files, QStringList{Q(dir / "confirmed.txt")});
  EXPECT_TRUE(report->errors.isEmpty());

  // After the run: the job file opens (after its save question), then the
  // handed path is added to it.
  Settle();
  EXPECT_EQ(rig.window->waitingArguments(), 0);
  EXPECT_EQ(rig.state.job.CurrentJobName, "Other");
  EXPECT_EQ(Paths(), (QStringList{Q(dir / "other.txt"), Q(dir / "handed.txt")}));
  EXPECT_TRUE(rig.window->isVisible());
}

TEST_F(RunStateTest, DuringAFreeSpaceWipeNothingChanges) {
  AddFileRow(model(), Q(dir / "listed.txt"));
  rig.state.job.JobSaved = false;
  rig.runs->drives = [this] {
    DriveList list;
    list.drives.push_back(MakeDrive(Q(dir.path()), "Hard Drive", DriveIcon::HardDrive, "8:1"));
    list.preselected = 0;
    return list;
  };
  rig.runs->freeSpaceSeams.clear = [this](FreeSpaceRun&, const std::string&, int32_t) {
    Interfere();
    return true;
  };
  rig.prompt.answers = {PromptAnswer::Ok, PromptAnswer::Ok, PromptAnswer::No};
  OnNextDialog([](QDialog* dialog) { dialog->findChild<QPushButton*>("cmdOK")->click(); });
  rig.window->bars().Tool("mnuActionsWipeFreeSpace")->trigger();

  EXPECT_TRUE(interfered_rows);
  EXPECT_TRUE(interfered_hidden);
  EXPECT_EQ(waiting, 2);
  EXPECT_EQ(asked_meanwhile, 1);
  EXPECT_EQ(rig.prompt.asked[1].title, "Free Space Wipe Complete");
  Settle();
  EXPECT_EQ(rig.state.job.CurrentJobName, "Other");
  EXPECT_TRUE(Exists(dir / "other.txt"));
}

TEST_F(RunStateTest, DuringABinDropTheJobWaitsAndCloseAsksNothing) {
  AddFileRow(model(), Q(dir / "listed.txt"));
  rig.state.job.JobSaved = false;
  rig.window->show();
  rig.window->bars().Tool("mnuFileQuickWipeBin")->trigger();
  QuickWipeBin* bin = rig.bin->window();
  ASSERT_NE(bin, nullptr);
  WriteFile(dir / "dropped.txt", "dropped");
  bin->TakeDrop({Q(dir / "dropped.txt")});  // busy from here; shredded from the event loop
  ASSERT_TRUE(rig.state.runLock.held(RunKind::BinDrop));

  Interfere();
  EXPECT_TRUE(interfered_rows);
  EXPECT_EQ(waiting, 2);
  EXPECT_EQ(asked_meanwhile, 0);  // the close was refused before the save question
  EXPECT_FALSE(rig.state.job.JobSaved);
  EXPECT_EQ(Paths(), QStringList{Q(dir / "listed.txt")});

  rig.prompt.answers = {PromptAnswer::No};  // the save question, asked once the drop is over
  Eventually([&] { return !rig.state.runLock.held(); });
  EXPECT_FALSE(Exists(dir / "dropped.txt"));
  Settle();
  EXPECT_EQ(rig.state.job.CurrentJobName, "Other");
  EXPECT_EQ(Paths(), (QStringList{Q(dir / "other.txt"), Q(dir / "handed.txt")}));
  EXPECT_TRUE(Exists(dir / "other.txt"));
}

// Closing while the bin shreds: refused before anything is asked or emptied.
TEST_F(RunStateTest, ACloseRefusedForTheBinChangesNothing) {
  AddFileRow(model(), Q(dir / "listed.txt"));
  rig.state.job.JobSaved = false;
  RunLock::Hold drop = rig.state.runLock.Take(RunKind::BinDrop);
  EXPECT_FALSE(rig.window->close());
  EXPECT_TRUE(rig.prompt.asked.empty());
  EXPECT_EQ(model().size(), 1);
  EXPECT_FALSE(rig.state.job.JobSaved);
  drop.Release();
}

TEST(JobModelLockTest, ARunLockRefusesEveryChangeButTheRunsMarks) {
  RunLock lock;
  JobModel model(nullptr, &lock);
  AddFileRow(model, "/data/a.txt");
  AddFolderRow(model, "/data/f", "*.*", "Yes");
  {
    RunLock::Hold hold = lock.Take(RunKind::WipeNow);
    EXPECT_FALSE(AddFileRow(model, "/data/b.txt"));
    EXPECT_FALSE(model.RemoveAt(0));
    EXPECT_FALSE(model.Clear());
    EXPECT_FALSE(model.SetFolderSettings(1, "*.doc", "No"));
    model.SetMissing(0, true);
    model.SetPartlyOverwritten(0);
  }
  ASSERT_EQ(model.size(), 2);
  EXPECT_EQ(model.row(1).Mask, "*.*");
  EXPECT_TRUE(model.row(0).missing);
  EXPECT_TRUE(model.row(0).partlyOverwritten);
  EXPECT_TRUE(model.RemoveAt(0));  // free again
}

}  // namespace
}  // namespace corvane::testing
