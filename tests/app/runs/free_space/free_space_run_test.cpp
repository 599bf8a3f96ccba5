// The free-space wipe as a user runs it: frmDriveWipe answered through its
// controls, the prompts scripted, the control's call replaced by one that
// raises the events a real wipe raises (no test fills this machine's disk);
// and one real wipe of a small ext4 image, as root.
#include "free_space_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "administrator_wipe.h"
#include "app_test_support.h"
#include "data_files.h"
#include "disk_image.h"
#include "drive_wipe_dialog.h"
#include "native_path.h"
#include "purgewell/purgewell_ctrl.h"
#include "space_status_window.h"
#include "translation.h"

namespace corvane::testing {
namespace {

using Clear = std::function<bool(FreeSpaceRun&, const std::string&, int32_t)>;

// Fixture with a main window rig, two drives offered (root, and the temporary folder as a
// removable drive) and a clock that reads T1, T2 and so on, so the times in the success text are
// known.
class FreeSpaceRunTest : public ::testing::Test {
 protected:
  FreeSpaceRunTest() {
    rig.MarkFirstRunDone();
    EXPECT_TRUE(rig.window->Load({}));
    rig.state.prefs.Settings.WipePasses = 3;
    // The second drive's mount point is the temporary folder, so a run against it writes nowhere
    // else.
    drive = Q(dir.path());
    // Replaces the drive list so no test reads this machine's mounts; with root preselected at
    // index 0, Wipe must switch to index 1 itself.
    rig.runs->drives = [this] {
      DriveList list;
      list.drives.push_back(MakeDrive("/", "Hard Drive", DriveIcon::HardDrive, "8:1"));
      list.drives.push_back(MakeDrive(drive, "Removable Drive", DriveIcon::Removable, "8:17"));
      list.preselected = 0;
      return list;
    };
    // Each call advances the counter; Success uses clock - 1 and clock, so it expects the run to
    // read the clock once at the start and once at the end.
    rig.runs->freeSpaceSeams.now = [this] { return QString("T%1").arg(++clock); };
  }
  // Chooses the second drive and `option` in frmDriveWipe, then runs with `clear`.
  void Wipe(Clear clear, const char* option = nullptr) {
    // The clear step records the folder and passes it was handed, then runs the test's body, whose
    // return value stands as the call's result.
    rig.runs->freeSpaceSeams.clear = [this, clear](FreeSpaceRun& run, const std::string& folder,
                                                   int32_t passes) {
      handed_folder = Q(folder);
      handed_passes = passes;
      return clear(run, folder, passes);
    };
    // Clears earlier prompts so that asked[0] is this run's Wipe Operation question.
    rig.prompt.asked.clear();
    // Answers frmDriveWipe when the action opens it: second drive, the optional level radio, then
    // OK.
    OnNextDialog([option](QDialog* dialog) {
      ASSERT_EQ(dialog->objectName(), "frmDriveWipe");
      dialog->findChild<QComboBox*>("ICDrives")->setCurrentIndex(1);
      if (option) dialog->findChild<QRadioButton*>(option)->setChecked(true);
      dialog->findChild<QPushButton*>("cmdOK")->click();
    });
    // The tests read the prompts right after this, so dialog, question, run and ending all happen
    // before trigger() returns.
    rig.window->bars().Tool("mnuActionsWipeFreeSpace")->trigger();
  }
  const ScriptedPrompt::Asked& Last() const { return rig.prompt.asked.back(); }
  // The expected success text, with CRLF breaks; after the clock reaches 2 it reads "Wipe Started:
  // T1" and "Wipe Ended:  T2", then the level and the KB figure as shown.
  QString Success(const QString& kb, int passes = 3) const {
    return "Drive " + drive + " has been successfully wiped.\r\n\r\nDetails:\r\n\r\n" +
           "Wipe Started:  T" + QString::number(clock - 1) + "\r\nWipe Ended:  T" +
           QString::number(clock) + "\r\nSecurity Level:  " + QString::number(passes) +
           "\r\nFree Space Wiped:  " + kb + " KB";
  }

  // Declared before the rig, which is built on it.
  TempDir dir;
  MainWindowRig rig{dir};
  QString drive;
  int clock = 0;
  QString handed_folder;
  int32_t handed_passes = 0;
};

// Four runs one after another on the same fixture, so state left by one run is visible to the
// next.
TEST_F(FreeSpaceRunTest, TheThreeEndingsSayWhatHappened) {
  struct Case {
    const char* what;
    Clear clear;
    QString title;
    QString text;
  };
  // The first and third cases send no progress event: the first shows 0, the third 123,456, the
  // total left by the second run.
  const Case cases[] = {
      {"a figure before any progress event is 0",
       [](FreeSpaceRun&, const std::string&, int32_t) { return true; }, "Free Space Wipe Complete",
       ""},
      {"success with the last total",
       [](FreeSpaceRun& run, const std::string&, int32_t) {
         // Arguments are percentage, KB cleared and total free KB; the success text reports the
         // last total, 123456 shown as "123,456", not the cleared figure.
         run.OnFreeSpaceProgress(40, 800, 2000);
         run.OnFreeSpaceProgress(100, 2000, 123456);
         return true;
       },
       "Free Space Wipe Complete", ""},
      {"no progress event: the previous run's figure",
       [](FreeSpaceRun&, const std::string&, int32_t) { return true; }, "Free Space Wipe Complete",
       ""},
      {"errors: the last description wins",
       [](FreeSpaceRun& run, const std::string&, int32_t) {
         // The expected detail is "Input/output error": the description with code 0 does not
         // replace the one before it.
         run.OnError(28, "first");
         run.OnError(5, "Input/output error");
         run.OnError(0, "not an error");
         return false;
       },
       "Error",
       "An error was encountered wiping drive %1.\r\n\r\nError Details: Input/output error"},
  };
  // Only the success cases index this list; for the error case the ternary below never calls
  // Success.
  const QStringList figures = {"0", "123,456", "123,456"};
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Wipe(c.clear);
    // Each run asks exactly twice: the question, then the ending.
    ASSERT_EQ(rig.prompt.asked.size(), 2u);
    EXPECT_EQ(rig.prompt.asked[0].title, "Wipe Operation");
    EXPECT_EQ(rig.prompt.asked[0].text, FreeSpaceQuestion(drive));
    // Cancel is the question's default, so a stray Enter runs nothing.
    EXPECT_EQ(rig.prompt.asked[0].defaultAnswer, PromptAnswer::Cancel);
    EXPECT_EQ(Last().title, c.title);
    EXPECT_EQ(Last().icon, PromptIcon::Information);
    EXPECT_EQ(Last().text, c.text.isEmpty() ? Success(figures[i]) : c.text.arg(drive));
    EXPECT_TRUE(rig.state.run.FreeSpaceRunActive);
    // The temporary folder is writable, so its mount point is handed to the control unchanged.
    EXPECT_EQ(handed_folder, drive);  // a folder the user may write is handed as it is
    EXPECT_TRUE(rig.window->isVisible());
    ++i;
  }
}

// Space the file system kept from the fill was not overwritten: the result says
// how much and why, and never that the drive was successfully wiped.
TEST_F(FreeSpaceRunTest, HeldBackSpaceIsSaidInsteadOfSuccess) {
  // heldBack is the number of bytes the file system kept from the fill; privileged says whether
  // the run had root.
  struct Case {
    uint64_t heldBack;
    bool privileged;
    QString title;
    QString figure;  // empty: the success text
    bool rootHint;
  };
  // 10 << 20 bytes is 10,240 KB, with a hint to run as root since the run was not privileged; 4096
  // bytes is 4 KB with no hint; 0 gives the plain success text.
  const Case cases[] = {
      {0, false, "Free Space Wipe Complete", "", false},
      {10ull << 20, false, "Free Space Wipe", "10,240", true},
      {4096, true, "Free Space Wipe", "4", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heldBack);
    // The seams capture c by reference; it lives through the Wipe call of this iteration.
    rig.runs->freeSpaceSeams.heldBack = [&c] { return c.heldBack; };
    rig.runs->freeSpaceSeams.privileged = [&c] { return c.privileged; };
    Wipe([](FreeSpaceRun& run, const std::string&, int32_t) {
      run.OnFreeSpaceProgress(100, 2000, 2000);
      return true;
    });
    EXPECT_EQ(Last().title, c.title);
    const std::string text = Last().text.toStdString();
    if (c.figure.isEmpty()) {
      EXPECT_EQ(Last().text, Success("2,000"));
      continue;
    }
    // Held-back space uses the Exclamation icon, where the other endings use Information.
    EXPECT_EQ(Last().icon, PromptIcon::Exclamation);
    EXPECT_THAT(text, ::testing::Not(::testing::HasSubstr("successfully")));
    EXPECT_THAT(text,
                ::testing::HasSubstr(("Not Overwritten:  " + c.figure + " KB").toStdString()));
    EXPECT_THAT(text, ::testing::HasSubstr("Free Space Wiped:  2,000 KB"));
    EXPECT_EQ(text.find("run the wipe as root") != std::string::npos, c.rootHint);
  }
}

// The call fails without raising any error event; the ending is still an error naming the drive.
TEST_F(FreeSpaceRunTest, AFailureWithoutAnErrorEventIsNoSuccess) {
  Wipe([](FreeSpaceRun&, const std::string&, int32_t) { return false; });
  EXPECT_EQ(Last().title, "Error");
  EXPECT_THAT(
      Last().text.toStdString(),
      ::testing::StartsWith(("An error was encountered wiping drive " + drive).toStdString()));
}

// Samples the window at each step inside the call, so the checks show it follows each event as it
// arrives, not only at the end.
TEST_F(FreeSpaceRunTest, TheWindowFollowsTheEventsAndFileProgressIsIgnored) {
  struct Seen {
    QString status, title;
    int bar;
  };
  std::vector<Seen> seen;
  Wipe(
      [&seen](FreeSpaceRun& run, const std::string&, int32_t) {
        // The status window shown while the call runs.
        SpaceStatusWindow* window = run.window();
        const auto look = [&] {
          seen.push_back(
              {window->statusLabel()->text(), window->windowTitle(), window->bar()->value()});
        };
        look();
        // 50%, 1024 of 2048 KB: the status reads "Wiped 1,024 KB of 2,048 KB..." and the title
        // gains "50% - " and the drive.
        run.OnFreeSpaceProgress(50, 1024, 2048);
        look();
        // A file progress event leaves status, title and bar as they were.
        run.OnFileDeleteProgress(10, 100, "f");  // the Wipe Now handler: nothing
        look();
        // 120%, with 2458 KB cleared of 2048: the status turns to kDriveContentsChanged followed
        // by "120%...", while title and bar stop at 100.
        run.OnFreeSpaceProgress(120, 2458, 2048);
        look();
        return true;
      },
      "opt5");
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].status, "Preparing free space wipe operation...");
  EXPECT_EQ(seen[0].title, "Wipe Drive Free Space");
  EXPECT_EQ(seen[1].status, "Wiped 1,024 KB of 2,048 KB...");
  EXPECT_EQ(seen[1].title, "50% - Wipe Drive Free Space (" + drive + ")");
  EXPECT_EQ(seen[1].bar, 50);
  EXPECT_EQ(seen[2].status, seen[1].status);
  EXPECT_EQ(seen[2].title, seen[1].title);
  EXPECT_EQ(seen[3].status, QString(kDriveContentsChanged) + "120%...");
  EXPECT_EQ(seen[3].title, "100% - Wipe Drive Free Space (" + drive + ")");
  EXPECT_EQ(seen[3].bar, 100);
  // The level chosen for this run only.
  EXPECT_EQ(handed_passes, 5);
  EXPECT_EQ(rig.state.prefs.Settings.WipePasses, 3);
  EXPECT_EQ(Last().text, Success("2,048", 5));
}

// Answers in order: OK to the question, No to the first close, Yes to the second.
TEST_F(FreeSpaceRunTest, ClosingAsksAtAnyTimeAndCancelWinsOverErrors) {
  bool kept_after_no = false;
  bool cancel_reached_control = false;  // CancelRequested while the call still runs
  // No at the first close, Yes at the second.
  rig.prompt.answers = {PromptAnswer::Ok, PromptAnswer::No, PromptAnswer::Yes};
  Wipe([&](FreeSpaceRun& run, const std::string&, int32_t) {
    // An error is raised before the closes, yet the expected ending is Cancelled, not Error.
    run.OnError(5, "Input/output error");
    QPointer<SpaceStatusWindow> window = run.window();
    // Closing before any progress event still asks.
    window->close();  // before any progress: asked all the same
    kept_after_no = window && window->isVisible();
    window->close();
    // Read while the call is still running, so it shows the cancel was recorded before the call
    // returned.
    cancel_reached_control = rig.state.run.CancelRequested;
    return !window;
  });
  EXPECT_EQ(AskedTitles(rig.prompt),
            (QStringList{"Wipe Operation", "Cancel", "Cancel", "Cancelled"}));
  // The Cancel question defaults to No, so Enter keeps the wipe going.
  EXPECT_EQ(rig.prompt.asked[1].defaultAnswer, PromptAnswer::No);
  EXPECT_TRUE(kept_after_no);
  EXPECT_TRUE(cancel_reached_control);
  EXPECT_EQ(Last().text, kFreeSpaceCancelled);
}

// Cancel at the question: the clear step never runs and the run is not marked active.
TEST_F(FreeSpaceRunTest, CancelAtTheQuestionOrInTheDialogRunsNothing) {
  bool ran = false;
  rig.prompt.answers = {PromptAnswer::Cancel};
  Wipe([&](FreeSpaceRun&, const std::string&, int32_t) { return ran = true; });
  EXPECT_FALSE(ran);
  EXPECT_EQ(rig.prompt.asked.size(), 1u);
  EXPECT_FALSE(rig.state.run.FreeSpaceRunActive);

  OnNextDialog([](QDialog* dialog) { dialog->findChild<QPushButton*>("cmdCancel")->click(); });
  // OnToolClick("WipeFreeSpace") is a second route to the same wipe; the dialog's Cancel leaves no
  // drive chosen.
  rig.window->OnToolClick("WipeFreeSpace");
  EXPECT_TRUE(rig.state.run.WipeDrive.isEmpty());
  EXPECT_FALSE(ran);
}

// The saved level picks the radio, and a level with no radio of its own, 4, opens on opt7; root at
// index 1 is preselected.
TEST(DriveWipeDialogTest, OpensWithThePreferredLevelAndTheRootDrive) {
  DriveList list;
  list.drives.push_back(MakeDrive("/data", "Hard Drive", DriveIcon::HardDrive, "8:2"));
  list.drives.push_back(MakeDrive("/", "Hard Drive", DriveIcon::HardDrive, "8:1"));
  list.preselected = 1;
  for (const auto& [passes, option] : std::vector<std::pair<int, const char*>>{
           {3, "opt3"}, {5, "opt5"}, {7, "opt7"}, {4, "opt7"}}) {
    SCOPED_TRACE(passes);
    DriveWipeDialog dialog(nullptr, list, passes);
    EXPECT_TRUE(dialog.findChild<QRadioButton*>(option)->isChecked());
    EXPECT_EQ(dialog.findChild<QComboBox*>("ICDrives")->currentText(), "/ - Hard Drive");
  }
  // With no drives OK is disabled, and Confirm leaves the drive empty.
  DriveWipeDialog empty(nullptr, {}, 3);
  EXPECT_FALSE(empty.findChild<QPushButton*>("cmdOK")->isEnabled());
  empty.Confirm();
  EXPECT_TRUE(empty.drive().isEmpty());
}

// One real wipe of a small ext4 image through the dialog, the window and PGW1.
TEST_F(FreeSpaceRunTest, RealWipeOfALoopImage) {
  purgewell::testing::LoopImage image(dir, "ext4", 24);
  // Skips with the reason the image gives when it cannot be made and mounted.
  if (!image.ready()) GTEST_SKIP() << image.skipReason();
  const QString mount = Q(image.mountPoint());
  // The real drive list and no clear seam, so the control's own call runs against the image.
  rig.runs->drives = SystemDrives;
  rig.runs->freeSpaceSeams.clear = nullptr;
  rig.prompt.asked.clear();
  OnNextDialog([mount](QDialog* dialog) {
    auto* list = dialog->findChild<QComboBox*>("ICDrives");
    // Real entries carry details after the kind, so the entry is found by the mount and " - Hard
    // Drive (" at its start.
    list->setCurrentIndex(list->findText(mount + " - Hard Drive (", Qt::MatchStartsWith));
    dialog->findChild<QRadioButton*>("opt3")->setChecked(true);
    dialog->findChild<QPushButton*>("cmdOK")->click();
  });
  rig.window->OnToolClick("WipeFreeSpace");
  ASSERT_EQ(rig.state.run.WipeDrive, mount);
  ASSERT_FALSE(rig.prompt.asked.empty());
  // ext4 keeps its own reserve (reserved_clusters) from every writer, root
  // included, and the wipe leaves it alone: the result says how much that was.
  EXPECT_EQ(Last().title, "Free Space Wipe") << Last().text.toStdString();
  // Three spaces before "KB" would mean an empty figure; this rules that out.
  EXPECT_THAT(Last().text.toStdString(), ::testing::Not(::testing::HasSubstr("Wiped:   KB")));
  EXPECT_THAT(Last().text.toStdString(), ::testing::HasSubstr("Not Overwritten:  "));
  // No PGWTEMP* entries, hidden ones included, are left on the image.
  EXPECT_TRUE(QDir(mount).entryList({"PGWTEMP*"}, QDir::AllEntries | QDir::Hidden).isEmpty());
}

// The trace lines and endings of the administrator's run, read as the run
// reads them.
TEST(AdministratorWipeTest, TraceLinesAndEndingsAsATable) {
  // Each trace line is one JSON object; a progress line carries percentage, KB cleared and total.
  const TraceLine progress = ReadTraceLine(
      R"({"event":"OnFreeSpaceWipeProgress","sDrive":"/m","lPercentage":40,"lKBCleared":8000000000,"lTotalFreeSpaceKB":9000000000})");
  EXPECT_EQ(progress.kind, TraceLine::Kind::Progress);
  EXPECT_EQ(progress.percentage, 40);
  // 8000000000 exceeds 32 bits, so these fields must be read as 64-bit.
  EXPECT_EQ(progress.kbCleared, 8000000000);  // full figures past 32 bits
  EXPECT_EQ(progress.totalKB, 9000000000);
  // The escaped character in the description must come back through PathBytes as the single raw
  // byte the test expects.
  const TraceLine error =
      ReadTraceLine(R"({"event":"OnError","lErrorCode":28,"sErrorDescription":"/m/\udcff: full"})");
  EXPECT_EQ(error.kind, TraceLine::Kind::Error);
  EXPECT_EQ(error.code, 28);
  EXPECT_EQ(PathBytes(error.text), QByteArray("/m/\xff: full"));  // the byte as it was
  // An object with freeSpace, ok and heldBackBytes and no event field is read as the ending line.
  const TraceLine ended = ReadTraceLine(R"({"freeSpace":"/m","ok":true,"heldBackBytes":4096})");
  EXPECT_EQ(ended.kind, TraceLine::Kind::Ended);
  EXPECT_TRUE(ended.ok);
  EXPECT_EQ(ended.heldBack, 4096u);
  // Empty text, text that is not JSON and events the run has no use for all read as Other.
  for (const char* other : {"", "not json", R"({"event":"OnFileDeleted","sFileName":"x"})"}) {
    EXPECT_EQ(ReadTraceLine(other).kind, TraceLine::Kind::Other) << other;
  }

  using End = AdministratorOutcome::End;
  // An ending that succeeded with 512 bytes held back; failed is the same with ok false.
  TraceLine ok;
  ok.kind = TraceLine::Kind::Ended;
  ok.ok = true;
  ok.heldBack = 512;
  TraceLine failed = ok;
  failed.ok = false;
  struct Case {
    const char* what;
    int status;
    bool crashed, cancel;
    std::optional<TraceLine> ended;
    QString errors;
    End end;
    QString error;
  };
  // Exit status 1 gives the program's message without its "purgewell: " prefix and newline; 127
  // gives the not-authorized text or kAdministratorNoAgent; 126 is Cancelled; 130 is Cancelled
  // only when the user asked; a crash fails even with a good ending.
  const Case cases[] = {
      {"done", 0, false, false, ok, "", End::Done, ""},
      {"no ending line is no success", 0, false, false, std::nullopt, "", End::Failed,
       "The wipe as administrator ended without saying how it went."},
      {"an ending that failed", 0, false, false, failed, "", End::Failed,
       "The wipe as administrator ended without saying how it went."},
      {"the program's error", 1, false, false, failed, "purgewell: /m: No space left on device\n",
       End::Failed, "/m: No space left on device"},
      {"dialog dismissed", 126, false, false, std::nullopt, "", End::Cancelled, ""},
      {"not authorized", 127, false, false, std::nullopt,
       "Error executing command as another user: Not authorized\n", End::Failed,
       "Corvane was not allowed to wipe the free space as administrator. (Error executing "
       "command as another user: Not authorized)"},
      {"no agent to ask: nobody was asked", 127, false, false, std::nullopt,
       "Error executing command as another user: No authentication agent found.\n", End::Failed,
       Tr(kAdministratorNoAgent)},
      {"cancelled by the user, whatever followed", 130, false, true, std::nullopt, "x",
       End::Cancelled, ""},
      {"stopped by someone else", 130, false, false, std::nullopt, "", End::Failed,
       "The wipe as administrator failed (exit status 130)."},
      {"crashed", 0, true, false, ok, "", End::Failed,
       "The wipe as administrator stopped unexpectedly."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const AdministratorOutcome outcome =
        OutcomeOf(c.status, c.crashed, c.cancel, c.ended, c.errors);
    EXPECT_EQ(outcome.end, c.end);
    EXPECT_EQ(outcome.error, c.error);
    // heldBack comes from the ending line and is checked only when the outcome is Done.
    if (c.end == End::Done) {
      EXPECT_EQ(outcome.heldBack, 512u);
    }
  }
}

// The wipe as administrator through a stand-in for pkexec that runs the
// program directly, and stand-ins for the program that answer as the real one
// would in each case.
class AdministratorRunTest : public FreeSpaceRunTest {
 protected:
  // The pkexec script execs its arguments, so the program runs as the current user; the
  // administrator seam returning a command also makes the dialog show chkAdministrator.
  AdministratorRunTest() {
    pkexec = Q(dir / "pkexec");
    program = Q(dir / "program");
    EXPECT_TRUE(WriteScript(pkexec, "exec \"$@\"\n"));
    rig.runs->freeSpaceSeams.administrator = [this]() -> std::optional<AdministratorCommand> {
      return AdministratorCommand{pkexec, program};
    };
  }
  // Owner read, write and execute only, enough for the script to be run.
  static bool WriteScript(const QString& path, const QString& body) {
    return WriteWholeFile(path, ("#!/bin/sh\n" + body).toUtf8()) &&
           QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  // Runs the wipe of the second drive, with chkAdministrator ticked.
  void WipeAsAdministrator(const QString& programBody) {
    // The program script first writes its arguments, one per line, to args, then runs the case's
    // body.
    ASSERT_TRUE(
        WriteScript(program, "printf '%s\\n' \"$@\" > '" + Q(dir / "args") + "'\n" + programBody));
    rig.prompt.asked.clear();
    OnNextDialog([](QDialog* dialog) {
      dialog->findChild<QComboBox*>("ICDrives")->setCurrentIndex(1);
      auto* administrator = dialog->findChild<QCheckBox*>("chkAdministrator");
      ASSERT_NE(administrator, nullptr);
      EXPECT_FALSE(administrator->isHidden());
      administrator->setChecked(true);
      dialog->findChild<QPushButton*>("cmdOK")->click();
    });
    rig.window->bars().Tool("mnuActionsWipeFreeSpace")->trigger();
  }
  QString pkexec, program;
};

// One progress line, 500 of 1000 KB; the success text reports the total as "1,000".
constexpr char kProgress[] =
    R"(echo '{"event":"OnFreeSpaceWipeProgress","sDrive":"d","lPercentage":50,"lKBCleared":500,"lTotalFreeSpaceKB":1000}')"
    "\n";

TEST_F(AdministratorRunTest, EventsAndEndingsReachTheUsersMessages) {
  struct Case {
    const char* what;
    QString body;
    QString title;
    QString text;  // %1: the drive; empty: the success text
  };
  // 8192 bytes held back is 8 KB; the run was already as administrator, so only OK is offered and
  // no hint to run again or as root.
  const Case cases[] = {
      {"success", QString(kProgress) + R"(echo '{"freeSpace":"d","ok":true,"heldBackBytes":0}')",
       "Free Space Wipe Complete", ""},
      {"held back although root: said, nothing offered",
       QString(kProgress) + R"(echo '{"freeSpace":"d","ok":true,"heldBackBytes":8192}')",
       "Free Space Wipe", ""},
      {"an error event",
       QString(kProgress) +
           "echo '{\"event\":\"OnError\",\"lErrorCode\":5,\"sErrorDescription\":\"Input/output "
           "error\"}'\necho '{\"freeSpace\":\"d\",\"ok\":false,\"heldBackBytes\":0}'\nexit 1",
       "Error",
       "An error was encountered wiping drive %1.\r\n\r\nError Details: Input/output error"},
      {"password dialog dismissed", "exit 126", "Cancelled", kFreeSpaceCancelled},
      {"not authorized", "echo 'Not authorized' >&2; exit 127", "Error",
       "An error was encountered wiping drive %1.\r\n\r\nError Details: Corvane was not allowed "
       "to wipe the free space as administrator. (Not authorized)"},
      {"a silent end is no success", "exit 0", "Error",
       "An error was encountered wiping drive %1.\r\n\r\nError Details: The wipe as "
       "administrator ended without saying how it went."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WipeAsAdministrator(c.body);
    // Exactly two prompts in every case: the question, then the ending.
    ASSERT_EQ(AskedTitles(rig.prompt), (QStringList{"Wipe Operation", c.title}));
    if (c.title == "Free Space Wipe Complete") {
      EXPECT_EQ(Last().text, Success("1,000"));
    } else if (c.title == "Free Space Wipe") {
      EXPECT_THAT(Last().text.toStdString(), ::testing::HasSubstr("Not Overwritten:  8 KB"));
      EXPECT_THAT(Last().text.toStdString(), ::testing::Not(::testing::HasSubstr("again")));
      EXPECT_THAT(Last().text.toStdString(), ::testing::Not(::testing::HasSubstr("as root")));
      EXPECT_EQ(Last().buttons, PromptButtons::Ok);
    } else {
      EXPECT_EQ(Last().text, c.text.arg(drive));
    }
    // The whole of the program's grammar: the passes and the mount point itself.
    const auto args = ReadWholeFile(Q(dir / "args"));
    ASSERT_TRUE(args);
    // The program gets two arguments: the passes, 3 from the saved level, and the mount point.
    EXPECT_EQ(*args, "3\n" + drive.toUtf8() + "\n");
    EXPECT_TRUE(rig.window->isVisible());
  }
}

// A drive whose name is not UTF-8 cannot be handed to pkexec byte for byte:
// it is refused, and nothing is started.
TEST_F(AdministratorRunTest, ANameThatCannotPassExactlyIsRefused) {
  ASSERT_TRUE(WriteScript(program, "exit 0\n"));
  AdministratorWipe wipe(AdministratorCommand{pkexec, program});
  bool saw_line = false;
  // The path holds byte 0xFF and is not UTF-8; the run refuses it before starting, so no trace
  // line is seen and no args file is written.
  const AdministratorOutcome outcome =
      wipe.Run(PathFromBytes(QByteArray("/media/st\xff"
                                        "ck")),
               3, [&saw_line](const TraceLine&) { saw_line = true; });
  EXPECT_EQ(outcome.end, AdministratorOutcome::End::Failed);
  EXPECT_EQ(outcome.error, Tr(kAdministratorRefusedName));
  EXPECT_FALSE(saw_line);
  EXPECT_FALSE(QFile::exists(Q(dir / "args")));
}

// Cancel closes the program's input (it may not be signalled across users);
// the program sees its end and stops.
TEST_F(AdministratorRunTest, CancelClosesTheProgramsInput) {
  // OK to the question, Yes to the Cancel question.
  rig.prompt.answers = {PromptAnswer::Ok, PromptAnswer::Yes};
  // Runs once the status window is shown; 300 ms later Cancel is clicked while the program blocks
  // reading its input.
  rig.runs->freeSpaceSeams.shown = [](SpaceStatusWindow& window) {
    QTimer::singleShot(300, &window,
                       [&window] { window.findChild<QPushButton*>("cmdCancel")->click(); });
  };
  // cat returns only at the end of its input, so input-ended exists only if that input was closed.
  WipeAsAdministrator(QString(kProgress) + "cat >/dev/null\necho ended > '" +
                      Q(dir / "input-ended") + "'\nexit 130");
  EXPECT_EQ(AskedTitles(rig.prompt), (QStringList{"Wipe Operation", "Cancel", "Cancelled"}));
  EXPECT_TRUE(QFile::exists(Q(dir / "input-ended")));
}

// pkexec runs in a session of its own with no terminal, so it can never ask
// for a password on the terminal Corvane was started from; a Cancel while it
// waits for the password ends it, and nothing is left running.
TEST_F(AdministratorRunTest, PkexecNeverMeetsATerminalAndACancelWhileItWaitsEndsIt) {
  const QString session = Q(dir / "session");
  // Field 6 of /proc/PID/stat is the session ID; it equals $$ when the script leads its own
  // session, and opening /dev/tty tells whether a controlling terminal is reachable.
  ASSERT_TRUE(WriteScript(pkexec,
                          "{ cut -d' ' -f6 /proc/$$/stat; echo $$; if ( : >/dev/tty ) "
                          "2>/dev/null; then echo terminal; else echo none; fi; } > '" +
                              session + "'\nexec \"$@\"\n"));
  WipeAsAdministrator(R"(echo '{"freeSpace":"d","ok":true,"heldBackBytes":0}')");
  const QStringList seen = QString::fromUtf8(ReadWholeFile(session).value_or("")).split('\n');
  ASSERT_GE(seen.size(), 3);
  EXPECT_EQ(seen[0], seen[1]) << "not the leader of a session of its own";
  EXPECT_EQ(seen[2], "none");

  // Waiting for a password that never comes: Cancel ends it.
  const QString pid_file = Q(dir / "pid");
  // Writes its PID, then becomes sleep 600 through exec, keeping that PID, like a password prompt
  // that never returns.
  ASSERT_TRUE(WriteScript(pkexec, "echo $$ > '" + pid_file + "'\nexec sleep 600\n"));
  rig.prompt.answers = {PromptAnswer::Ok, PromptAnswer::Yes};
  // Polls every 10 ms for the PID file, stopping the timer before clicking Cancel so the click
  // happens only once.
  rig.runs->freeSpaceSeams.shown = [&pid_file](SpaceStatusWindow& window) {
    auto* waiting = new QTimer(&window);
    QObject::connect(waiting, &QTimer::timeout, &window, [waiting, &window, &pid_file] {
      if (!QFile::exists(pid_file)) return;
      waiting->stop();
      window.findChild<QPushButton*>("cmdCancel")->click();
    });
    waiting->start(10);
  };
  WipeAsAdministrator("exit 0");
  EXPECT_EQ(AskedTitles(rig.prompt), (QStringList{"Wipe Operation", "Cancel", "Cancelled"}));
  const pid_t pid = ReadWholeFile(pid_file).value_or("0").trimmed().toInt();
  ASSERT_GT(pid, 0);
  // Signal 0 only checks that the process exists; failure means it is gone, and a zombie would
  // still be found, so it was also reaped.
  EXPECT_NE(::kill(pid, 0), 0);  // gone, and reaped
}

// An ordinary user's wipe that was held back offers the wipe as administrator
// (No the default); Yes runs it at once, without the question again.
TEST_F(AdministratorRunTest, HeldBackSpaceOffersTheWipeAsAdministrator) {
  // The program itself reports nothing held back, so the run as administrator ends in success.
  ASSERT_TRUE(WriteScript(
      program, QString(kProgress) + R"(echo '{"freeSpace":"d","ok":true,"heldBackBytes":0}')"));
  // The first run is unprivileged with 10 MiB held back, which is what brings the offer.
  rig.runs->freeSpaceSeams.privileged = [] { return false; };
  rig.runs->freeSpaceSeams.heldBack = [] { return uint64_t{10} << 20; };
  for (const PromptAnswer answer : {PromptAnswer::No, PromptAnswer::Yes}) {
    SCOPED_TRACE(answer == PromptAnswer::Yes ? "yes" : "no");
    rig.prompt.answers = {PromptAnswer::Ok, answer};
    Wipe([](FreeSpaceRun& run, const std::string&, int32_t) {
      run.OnFreeSpaceProgress(100, 2000, 2000);
      return true;
    });
    ASSERT_GE(rig.prompt.asked.size(), 2u);
    const ScriptedPrompt::Asked& offer = rig.prompt.asked[1];
    EXPECT_EQ(offer.title, "Free Space Wipe");
    EXPECT_EQ(offer.buttons, PromptButtons::YesNo);
    EXPECT_EQ(offer.defaultAnswer, PromptAnswer::No);
    EXPECT_THAT(offer.text.toStdString(),
                ::testing::EndsWith("Wipe the free space again as administrator?"));
    // No ends at the offer; Yes runs at once, with the success ending as the third prompt and no
    // second Wipe Operation question.
    if (answer == PromptAnswer::No) {
      EXPECT_EQ(rig.prompt.asked.size(), 2u);
    } else {
      EXPECT_EQ(AskedTitles(rig.prompt),
                (QStringList{"Wipe Operation", "Free Space Wipe", "Free Space Wipe Complete"}));
    }
  }
}

// Where the wipe cannot run as administrator, the dialog does not offer it.
TEST_F(FreeSpaceRunTest, NoAdministratorNoOffer) {
  bool hidden = false;
  OnNextDialog([&hidden](QDialog* dialog) {
    hidden = dialog->findChild<QCheckBox*>("chkAdministrator")->isHidden();
    dialog->findChild<QPushButton*>("cmdCancel")->click();
  });
  // The base fixture sets no administrator seam, and the checkbox is expected hidden.
  rig.window->OnToolClick("WipeFreeSpace");
  EXPECT_TRUE(hidden);
}

// As root, through the stand-in for pkexec, the real free-space program fills
// a small ext4 image: the run reads its events and its ending.
TEST_F(AdministratorRunTest, RealRunOfTheCommandLineAsRoot) {
  purgewell::testing::LoopImage image(dir, "ext4", 24);
  if (!image.ready()) GTEST_SKIP() << image.skipReason();
  const QString mount = Q(image.mountPoint());
  // Uses the real administrator program found from the folder of the built program named by
  // CORVANE_PROGRAM.
  program = AdministratorProgram(QFileInfo(CORVANE_PROGRAM).absolutePath());
  rig.runs->drives = SystemDrives;
  rig.prompt.asked.clear();
  OnNextDialog([mount](QDialog* dialog) {
    auto* list = dialog->findChild<QComboBox*>("ICDrives");
    list->setCurrentIndex(list->findText(mount + " - Hard Drive (", Qt::MatchStartsWith));
    dialog->findChild<QCheckBox*>("chkAdministrator")->setChecked(true);
    dialog->findChild<QRadioButton*>("opt3")->setChecked(true);
    dialog->findChild<QPushButton*>("cmdOK")->click();
  });
  rig.window->OnToolClick("WipeFreeSpace");
  ASSERT_EQ(rig.state.run.WipeDrive, mount);
  // Two prompts: the question, then the ending.
  ASSERT_EQ(AskedTitles(rig.prompt).size(), 2);
  // ext4's own reserve (reserved_clusters) stays from root too; the figure
  // wiped came from the program's events.
  EXPECT_EQ(Last().title, "Free Space Wipe") << Last().text.toStdString();
  EXPECT_THAT(Last().text.toStdString(), ::testing::Not(::testing::HasSubstr("Wiped:   KB")));
  // Neither blank nor zero: the wiped figure came from the program's progress events.
  EXPECT_THAT(Last().text.toStdString(), ::testing::Not(::testing::HasSubstr("Wiped:  0 KB")));
  EXPECT_THAT(Last().text.toStdString(), ::testing::HasSubstr("Not Overwritten:  "));
  EXPECT_TRUE(QDir(mount).entryList({"PGWTEMP*"}, QDir::AllEntries | QDir::Hidden).isEmpty());
}

}  // namespace
}  // namespace corvane::testing
