// Wipe Now as a user runs it: real files in a temporary folder, the real main
// window offscreen, the prompts scripted.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "app_test_support.h"
#include "command_line.h"
#include "data_files.h"
#include "job_file.h"
#include "job_rows.h"
#include "native_path.h"
#include "purgewell/purgewell_ctrl.h"
#include "qt_host_executor.h"
#include "report_data.h"
#include "status_window.h"
#include "wipe_now_run.h"

namespace corvane::testing {
namespace {

using purgewell::testing::Exists;
using purgewell::testing::WriteFile;
using ::testing::ElementsAre;

// Each test gets a fresh temporary folder and a real main window built on it. The constructor
// loads the window with no arguments, sets three wipe passes and fixes the clock seam to
// "RUNTIME". That fixed string is what the tests later expect as the report's run time and the
// job's last-run line.
class WipeNowTest : public ::testing::Test {
 protected:
  WipeNowTest() {
    EXPECT_TRUE(rig.window->Load({}));
    rig.state.prefs.Settings.WipePasses = 3;
    rig.runs->seams.now = [] { return QString("RUNTIME"); };
  }
  // Writes `content` under the test folder; the default "data" is 4 bytes, which is where "1 file
  // (4 bytes)" in the confirmation text comes from. No parent folders are created here, so nested
  // names need MakeDir first.
  std::string Make(const std::string& name, const std::string& content = "data") {
    const std::string path = dir / name;
    WriteFile(path, content);
    return path;
  }
  void MakeDir(const std::string& name) { ASSERT_TRUE(QDir().mkpath(Q(dir / name))); }
  // Commands are refreshed first so the Wipe Now tool reflects rows added just before. The tests
  // check files and prompts straight after this returns, so the whole run, every prompt included,
  // finishes inside the click.
  void Wipe() {
    rig.jobs->session().UpdateJobCommands();
    rig.window->OnToolClick("WipeNow");
  }
  // The titles of every prompt asked so far, in the order they were asked.
  QStringList Titles() const { return AskedTitles(rig.prompt); }
  // Reads Report.dat from the report folder. It is nullopt when the file is absent or does not
  // parse, so EXPECT_FALSE(Report()) means no report was written.
  std::optional<ReportData> Report() const {
    const auto bytes = ReadWholeFile(rig.state.app.ReportFolder() + "Report.dat");
    return bytes ? ParseReport(*bytes) : std::nullopt;
  }
  JobModel& model() { return rig.jobs->model(); }
  // Clicks the progress window's Cancel once the first bytes are overwritten,
  // inside the control's call, as a user's click arrives.
  std::unique_ptr<QTimer> CancelOnceProgressShows() {
    // Polls every 20 ms. The caller must keep the returned timer alive across Wipe(), or it is
    // destroyed and never fires.
    auto clicker = std::make_unique<QTimer>();
    clicker->setInterval(20);
    QTimer* timer = clicker.get();
    // Clicks only once the window exists, Cancel is enabled (it is disabled while counting) and
    // the progress bar has moved past 0. It stops itself first so the click happens once, and it
    // records the time line just before clicking.
    QObject::connect(timer, &QTimer::timeout, [this, timer] {
      auto* cancel = window ? window->findChild<QPushButton*>("cmdCancel") : nullptr;
      if (cancel && cancel->isEnabled() && window->currentBar()->value() > 0) {
        timer->stop();
        time_seen = window->timeLabel()->text();
        cancel->click();
      }
    });
    // Polling starts only when the progress window is shown. Its timeouts are delivered while the
    // run processes events.
    rig.runs->seams.shown = [this, timer](StatusWindow& shown) {
      window = &shown;
      timer->start();
    };
    return clicker;
  }

  TempDir dir;
  // Becomes null once the StatusWindow is destroyed, which lets tests check that it was closed and
  // deleted.
  QPointer<StatusWindow> window;
  QString time_seen;  // the progress window's time line when Cancel was clicked
  // Declared after `dir`, so the folder exists before rig{dir} is built and outlives it on
  // destruction.
  MainWindowRig rig{dir};
};

// Both an empty job and a job whose only row names a missing file must say "No Items Found". Both
// must leave an earlier Report.dat untouched.
TEST_F(WipeNowTest, NothingToWipeSaysSoAndKeepsTheEarlierReport) {
  const QString report = rig.state.app.ReportFolder() + "Report.dat";
  ASSERT_TRUE(WriteWholeFile(report, "earlier"));
  for (bool withRows : {false, true}) {
    SCOPED_TRACE(withRows);
    rig.prompt.asked.clear();
    model().Clear();
    // gone.txt is never created, so this row points at nothing and should be flagged missing.
    if (withRows) AddFileRow(model(), Q(dir / "gone.txt"));
    Wipe();
    ASSERT_EQ(Titles(), QStringList{"No Items Found"});
    EXPECT_EQ(rig.prompt.asked[0].text, kNoItemsFound);
    EXPECT_EQ(rig.prompt.asked[0].icon, PromptIcon::Information);
    EXPECT_EQ(*ReadWholeFile(report), "earlier");
    if (withRows) {
      EXPECT_TRUE(model().row(0).missing);
    }
  }
}

// Only the existing 4-byte file is counted in the question. Cancel must still flag the missing
// row, destroy nothing and write no report.
TEST_F(WipeNowTest, CancelAtTheConfirmationOnlyMarksTheMissingRows) {
  const std::string kept = Make("kept.txt");
  AddFileRow(model(), Q(dir / "gone.txt"));
  AddFileRow(model(), Q(kept));
  rig.prompt.answers = {PromptAnswer::Cancel};
  Wipe();
  ASSERT_EQ(Titles(), QStringList{"Wipe Operation"});
  EXPECT_EQ(rig.prompt.asked[0].text,
            QString(kWipeQuestion) + "\n\nThis run will destroy 1 file (4 bytes).");
  EXPECT_EQ(rig.prompt.asked[0].defaultAnswer, PromptAnswer::Cancel);
  EXPECT_TRUE(model().row(0).missing);
  EXPECT_FALSE(model().row(1).missing);
  EXPECT_TRUE(Exists(kept));
  EXPECT_FALSE(Report());
}

// Three item kinds run together. One is a 70000-byte file. One is a whole folder ("*.*",
// sub-folders Yes), which goes away including itself. The last is a masked folder without
// sub-folders, where only top-level .doc files go.
TEST_F(WipeNowTest, MixedJobGoesToTheRightOperationsAndIsReported) {
  const std::string file = Make("a.txt", std::string(70000, 'a'));
  MakeDir("tree/sub");
  Make("tree/one.bin");
  Make("tree/sub/two.bin");
  MakeDir("docs/sub");
  Make("docs/x.doc");
  Make("docs/y.txt");
  Make("docs/sub/z.doc");
  AddFileRow(model(), Q(file));
  AddFolderRow(model(), Q(dir / "tree"), "*.*", "Yes");
  AddFolderRow(model(), Q(dir / "docs"), "*.doc", "No");
  // A saved job named "Weekly" lets the run update the last-run line in its file.
  rig.state.job.CurrentJobName = "Weekly";
  ASSERT_TRUE(rig.jobs->session().WriteJobFile());
  // Ok starts the run; No answers the second "Wipe Operation" prompt, which carries the completion
  // text.
  rig.prompt.answers = {PromptAnswer::Ok, PromptAnswer::No};

  Wipe();

  EXPECT_EQ(Titles(), (QStringList{"Wipe Operation", "Wipe Operation"}));
  EXPECT_EQ(rig.prompt.asked[1].text, kWipeComplete);
  EXPECT_FALSE(Exists(file));
  EXPECT_FALSE(Exists(dir / "tree"));
  EXPECT_FALSE(Exists(dir / "docs/x.doc"));
  EXPECT_TRUE(Exists(dir / "docs/y.txt"));
  EXPECT_TRUE(Exists(dir / "docs/sub/z.doc"));  // no sub-folders for this item
  EXPECT_TRUE(model().row(0).missing);
  // A destroyed file's size column reads "0 Bytes".
  EXPECT_EQ(model().row(0).SizeText, "0 Bytes");
  EXPECT_TRUE(model().row(1).missing);   // the folder itself is gone
  EXPECT_FALSE(model().row(2).missing);  // only some files of it were
  const auto report = Report();
  ASSERT_TRUE(report);
  EXPECT_EQ(report->jobName, "Weekly");
  EXPECT_EQ(report->runTime, "RUNTIME");
  EXPECT_EQ(report->folders, (QStringList{Q(dir / "tree"), Q(dir / "docs")}));
  EXPECT_EQ(report->files, QStringList{Q(file)});
  EXPECT_TRUE(report->errors.isEmpty());
  // The job's last-run line, and nothing else of the job file, changed.
  const auto job = ParseJob(*ReadWholeFile(rig.state.app.JobPath("Weekly")));
  // Only lastRun may differ; the three entries are still there.
  ASSERT_TRUE(job);
  EXPECT_EQ(job->lastRun, "RUNTIME");
  EXPECT_EQ(job->entries.size(), 3u);
  EXPECT_TRUE(rig.window->isVisible() || !rig.window->isHidden());
}

// A file with a second name is refused. The report gets one line, "path - description", the file
// stays and its row is not flagged missing.
TEST_F(WipeNowTest, ItemTheControlCannotShredGivesAnErrorLine) {
  const std::string linked = Make("linked.txt");
  ASSERT_EQ(::link(linked.c_str(), (dir / "other-name").c_str()), 0);
  AddFileRow(model(), Q(linked));
  rig.prompt.answers = {PromptAnswer::Ok, PromptAnswer::No};
  Wipe();
  const auto report = Report();
  ASSERT_TRUE(report);
  ASSERT_EQ(report->errors.size(), 1);
  EXPECT_TRUE(report->errors[0].startsWith(Q(linked) + " - ")) << report->errors[0].toStdString();
  // Longer than the path plus " - " (3 characters), so some description follows the separator.
  EXPECT_GT(report->errors[0].size(), Q(linked).size() + 3);  // the control's description
  EXPECT_TRUE(Exists(linked));
  EXPECT_FALSE(model().row(0).missing);
}

TEST_F(WipeNowTest, CancelFromTheProgressWindowStopsTheRun) {
  // 64 << 20 is 67,108,864 bytes, big enough that the run is still overwriting this first file
  // when the timer clicks Cancel.
  const std::string big = Make("big.bin", std::string(64 << 20, 'b'));
  const std::string next = Make("next.txt");
  AddFileRow(model(), Q(big));
  AddFileRow(model(), Q(next));
  // Ok starts the run, Yes confirms the "Cancel" question, No answers the final message.
  rig.prompt.answers = {PromptAnswer::Ok, PromptAnswer::Yes, PromptAnswer::No};
  const std::unique_ptr<QTimer> clicker = CancelOnceProgressShows();

  Wipe();

  EXPECT_THAT(Titles(), ElementsAre("Wipe Operation", "Cancel", "Wipe Operation"));
  EXPECT_EQ(rig.prompt.asked[1].defaultAnswer, PromptAnswer::No);
  EXPECT_EQ(rig.prompt.asked[2].text, kWipeCancelled);
  // The time line at the moment of the click still names the first of the two files.
  EXPECT_TRUE(time_seen.startsWith("File 1 of 2, 0:")) << time_seen.toStdString();
  EXPECT_TRUE(rig.state.run.CancelRequested);
  EXPECT_TRUE(Exists(big));   // kept under its name, partly overwritten
  EXPECT_TRUE(Exists(next));  // never attempted
  const auto report = Report();
  ASSERT_TRUE(report);
  EXPECT_EQ(report->files, QStringList{Q(big)});
  // Two error lines: the partly overwritten file first, the cancel line last.
  ASSERT_EQ(report->errors.size(), 2);
  EXPECT_EQ(report->errors.back(), kCancelLine);
  EXPECT_TRUE(window.isNull());  // closed and gone
  // The half-done file says so, in its row and in the report.
  EXPECT_EQ(report->errors[0], Q(big) + " - " + kPartlyOverwrittenLine + std::strerror(ECANCELED));
  EXPECT_TRUE(model().row(0).partlyOverwritten);
  EXPECT_FALSE(model().row(1).partlyOverwritten);
  // The row's size column shows the partly-overwritten text and its tooltip in place of a size.
  const QModelIndex size = model().index(0, JobModel::SizeColumn);
  EXPECT_EQ(model().data(size, Qt::DisplayRole).toString(), kPartlyOverwrittenSize);
  EXPECT_EQ(model().data(size, Qt::ToolTipRole).toString(), kPartlyOverwrittenTip);
}

// The same inside a folder item: the file the walk was in is named.
TEST_F(WipeNowTest, ACancelledWalkNamesItsPartlyOverwrittenFile) {
  MakeDir("tree");
  // Inside a folder item the report names the file, but the folder's row is not flagged, since the
  // row is not that file.
  const std::string big = Make("tree/big.bin", std::string(64 << 20, 'b'));
  AddFolderRow(model(), Q(dir / "tree"), "*.*", "Yes");
  rig.prompt.answers = {PromptAnswer::Ok, PromptAnswer::Yes, PromptAnswer::No};
  const std::unique_ptr<QTimer> clicker = CancelOnceProgressShows();
  Wipe();
  ASSERT_TRUE(Exists(big));
  const auto report = Report();
  ASSERT_TRUE(report);
  EXPECT_THAT(report->errors, ::testing::Contains(Q(big) + " - " + kPartlyOverwrittenLine +
                                                  std::strerror(ECANCELED)));
  EXPECT_FALSE(model().row(0).partlyOverwritten);  // the folder's row: no single file
}

// A name that is not UTF-8, added in each of the three ways, saved, opened
// again and wiped: the files are gone and the report keeps their bytes.
TEST_F(WipeNowTest, NamesThatAreNotUtf8ReachTheControlByteForByte) {
  // The three names carry bytes that are not valid UTF-8. They are added by command line, by drag
  // and drop, and through the Add Files dialog.
  const std::string by_command = Make("cmd\xff.txt", "command");
  const std::string by_drop = Make("drop\xfe.txt", "dropped");
  const std::string by_dialog = Make("dialog\xfd.txt", "dialog");
  const std::vector<const char*> argv = {"corvane", by_command.c_str()};
  const CommandLine line = ParseCommandLine(2, argv.data(), "/");
  rig.jobs->session().AddPathsFromCommandLine(line.paths);

  auto* data = new QMimeData;
  // The dropped URI percent-encodes the raw bytes but leaves "/" as is, so the path keeps its
  // separators.
  data->setData("text/uri-list",
                "file://" + QByteArray::fromStdString(by_drop).toPercentEncoding("/") + "\r\n");
  QWidget* target = rig.jobs->list()->viewport();
  // Drag-enter then drop, both sent to the list's viewport as a real drag would arrive.
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &enter);
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &drop);
  EXPECT_TRUE(drop.isAccepted());
  delete data;

  // The dialog returns a path built from the raw bytes, not from decoded text.
  rig.prompt.files = {{PathFromBytes(QByteArray::fromStdString(by_dialog))}};
  rig.window->OnToolClick("AddFiles");

  const std::vector<std::string> expected = {by_command, by_drop, by_dialog};
  ASSERT_EQ(model().size(), 3);
  // Each row keeps the exact bytes and a real size. Its displayed name contains U+FFFD, so only
  // the display is lossy.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(PathBytes(model().row(i).Path).toStdString(), expected[static_cast<size_t>(i)]);
    EXPECT_NE(model().row(i).SizeText, "0 Bytes");
    EXPECT_TRUE(
        model().data(model().index(i, 0), Qt::DisplayRole).toString().contains(QChar(0xFFFD)));
  }

  rig.state.job.CurrentJobName = "Odd";
  ASSERT_TRUE(rig.jobs->session().WriteJobFile());
  const QByteArray job = *ReadWholeFile(rig.state.app.JobPath("Odd"));
  // The job file holds each raw path in quotes followed by CRLF.
  for (const std::string& path : expected) {
    EXPECT_TRUE(job.contains("\"" + QByteArray::fromStdString(path) + "\"\r\n"));
  }
  // Closing and reading the job back means the wipe uses paths that went through the file on disk.
  ASSERT_TRUE(rig.jobs->session().CloseCurrentJob());
  rig.state.job.CurrentJobName = "Odd";
  ASSERT_TRUE(rig.jobs->session().ReadJobFile());
  ASSERT_EQ(model().size(), 3);

  rig.prompt.answers = {PromptAnswer::Ok, PromptAnswer::No};
  Wipe();
  for (const std::string& path : expected) EXPECT_FALSE(Exists(path)) << path;
  const QByteArray report = *ReadWholeFile(rig.state.app.ReportFolder() + "Report.dat");
  // The report keeps the same raw bytes, quoted with CRLF.
  for (const std::string& path : expected) {
    EXPECT_TRUE(report.contains("\"" + QByteArray::fromStdString(path) + "\"\r\n"));
  }
  EXPECT_TRUE(Report()->errors.isEmpty());
}

// An untitled job reports kUntitledJob, writes nothing into the jobs folder and leaves JobLastRun
// at "N/A". The second run finds the file gone and says "No Items Found".
TEST_F(WipeNowTest, SecondRunSkipsWhatTheFirstWipedUntitledJobTouchesNoJobFile) {
  const std::string file = Make("once.txt");
  AddFileRow(model(), Q(file));
  rig.prompt.answers = {PromptAnswer::Ok, PromptAnswer::No};
  Wipe();
  EXPECT_FALSE(Exists(file));
  const auto report = Report();
  ASSERT_TRUE(report);
  EXPECT_EQ(report->jobName, kUntitledJob);
  EXPECT_TRUE(QDir(rig.state.app.JobsFolder()).entryList(QDir::Files).isEmpty());
  EXPECT_EQ(rig.state.job.JobLastRun, "N/A");

  rig.prompt.asked.clear();
  Wipe();
  EXPECT_EQ(Titles(), QStringList{"No Items Found"});
}

TEST_F(WipeNowTest, ReportThatCannotBeWrittenIsSaidAndNotOffered) {
  AddFileRow(model(), Q(Make("f.txt")));
  // The report write's steps fail through this seam.
  FailingReplaceSteps failingWrite(2);
  rig.runs->seams.reportSteps = &failingWrite;
  rig.prompt.answers = {PromptAnswer::Ok};
  Wipe();
  // Only two prompts: the failed report is announced with an exclamation and nothing more is
  // offered, and no Report.dat exists.
  ASSERT_EQ(Titles(), (QStringList{"Wipe Operation", "Error"}));
  EXPECT_TRUE(rig.prompt.asked[1].text.startsWith(QString(kReportNotSaved) + "\r\n\r\n"));
  EXPECT_EQ(rig.prompt.asked[1].icon, PromptIcon::Exclamation);
  EXPECT_FALSE(Report());
}

// With no report yet, View Last Report only informs with "No Report".
TEST_F(WipeNowTest, ViewLastReportBeforeAnyRun) {
  rig.window->OnToolClick("mnuFileView");
  ASSERT_EQ(Titles(), QStringList{"No Report"});
  EXPECT_EQ(rig.prompt.asked[0].text, kNoReport);
  EXPECT_EQ(rig.prompt.asked[0].icon, PromptIcon::Information);
}

// The status window is tested alone, with a real control, and its cancel callback records whether
// it ran.
TEST(StatusWindowTest, CloseRulesFollowTheCancelButton) {
  auto executor = std::make_shared<QtHostExecutor>();
  purgewell::CPurgewellCtrl control(executor);
  ScriptedPrompt prompt;
  bool cancelled = false;
  QPointer<StatusWindow> window = new StatusWindow(
      nullptr, prompt,
      [&] {
        control.CancelCurrentOperation();
        cancelled = true;
      },
      false);
  window->show();

  // While counting, with Cancel disabled, closing is refused without any question.
  window->SetCancelEnabled(false);  // counting: refused, nothing asked
  EXPECT_FALSE(window->close());
  EXPECT_TRUE(prompt.asked.empty());

  // While wiping, closing asks the "Cancel" question. No keeps the window and does not call the
  // callback.
  window->SetCancelEnabled(true);  // wiping: the question; No keeps it
  prompt.answers = {PromptAnswer::No};
  EXPECT_FALSE(window->close());
  ASSERT_EQ(prompt.asked.size(), 1u);
  EXPECT_EQ(prompt.asked[0].title, "Cancel");
  EXPECT_EQ(prompt.asked[0].text, kCancelQuestion);
  EXPECT_FALSE(cancelled);

  prompt.answers = {PromptAnswer::Yes};
  EXPECT_TRUE(window->close());
  EXPECT_TRUE(cancelled);
  // The window deletes itself later; posted deferred deletes must run before the pointer reads
  // null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());  // destroyed when closed
}

}  // namespace
}  // namespace corvane::testing

namespace corvane::testing {
namespace {

// Permission bits, including setuid, setgid and sticky, of the entry itself or, for a link, its
// target. If stat fails the test is marked failed and 0 is returned.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// Undoes a bind mount however the test ends.
struct BindMount {
  BindMount(const std::string& from, const std::string& onto) : onto(onto) {
    // `mounted` is true only when the mount command exits 0, and only then does the destructor
    // unmount.
    mounted = ::system(("mount --bind '" + from + "' '" + onto + "'").c_str()) == 0;
  }
  ~BindMount() {
    // A lazy unmount detaches even if the mount point is still in use.
    if (mounted) (void)::system(("umount -l '" + onto + "'").c_str());
  }
  std::string onto;
  bool mounted = false;
};

// Read-only entries the run reaches are given their owner's write permission
// and destroyed; nothing outside what was chosen changes its mode: a link's
// target, a file with another name outside, a file or folder mounted in.
TEST_F(WipeNowTest, ReadOnlyEntriesGoAndNothingOutsideChangesItsMode) {
  // A separate temporary folder holds what lies outside the chosen items. Its read-only entries
  // must keep their modes after the run.
  TempDir outside;
  MakeDir("tree/sub");
  const std::string tree = dir / "tree";
  WriteFile(outside / "kept.txt", "k");
  ASSERT_EQ(::chmod((outside / "kept.txt").c_str(), 0444), 0);
  // kept.txt gets a second name inside the tree, so it is reachable both through the folder item
  // and as a file row.
  ASSERT_EQ(::link((outside / "kept.txt").c_str(), (tree + "/sub/hard.txt").c_str()), 0);
  const std::string own = Make("tree/sub/own.txt");
  ASSERT_EQ(::chmod(own.c_str(), 0444), 0);
  WriteFile(outside / "target", "t");
  ASSERT_EQ(::chmod((outside / "target").c_str(), 0444), 0);
  ASSERT_EQ(::symlink((outside / "target").c_str(), (dir / "link").c_str()), 0);
  const std::string read_only = Make("ro.txt");
  ASSERT_EQ(::chmod(read_only.c_str(), 0444), 0);
  // Mounted in from outside, where root may mount.
  std::optional<BindMount> file_in, folder_in;
  // Bind mounts need root, so the mounted-in cases only run when the effective user is root.
  if (::geteuid() == 0) {
    WriteFile(outside / "mounted.txt", "m");
    ASSERT_EQ(::chmod((outside / "mounted.txt").c_str(), 0444), 0);
    Make("tree/bound.txt");
    MakeDir("tree/boundfolder");
    file_in.emplace(outside / "mounted.txt", tree + "/bound.txt");
    folder_in.emplace(outside.path(), tree + "/boundfolder");
    ASSERT_TRUE(file_in->mounted && folder_in->mounted);
    // The mounted-in folder is made read-only so any change to its mode would show.
    ASSERT_EQ(::chmod(outside.path().c_str(), 0555), 0);
  }
  // Set last, after sub's files were made. Removing own.txt and hard.txt then needs write
  // permission on sub itself.
  ASSERT_EQ(::chmod((tree + "/sub").c_str(), 0555), 0);

  AddFolderRow(model(), Q(tree), "*.*", "Yes");
  AddFileRow(model(), Q(read_only));
  AddFileRow(model(), Q(dir / "link"));
  AddFileRow(model(), Q(tree + "/sub/hard.txt"));
  rig.prompt.answers = {PromptAnswer::Ok, PromptAnswer::No};
  Wipe();
  EXPECT_FALSE(Exists(own));
  EXPECT_FALSE(Exists(read_only));
  EXPECT_FALSE(Exists(dir / "link"));
  EXPECT_EQ(ModeOf(outside / "kept.txt"), 0444u);
  EXPECT_EQ(ModeOf(outside / "target"), 0444u);
  if (file_in) {
    EXPECT_EQ(ModeOf(outside / "mounted.txt"), 0444u);
    EXPECT_EQ(ModeOf(outside.path()), 0555u);
    EXPECT_TRUE(Exists(outside / "mounted.txt"));
    // Unmounted folder first, then file, and `outside` made writable again so its temporary folder
    // can be removed.
    folder_in.reset();
    file_in.reset();
    ASSERT_EQ(::chmod(outside.path().c_str(), 0755), 0);
  }
  ::chmod((tree + "/sub").c_str(), 0755);  // whatever is left can be cleaned up
}

}  // namespace
}  // namespace corvane::testing
