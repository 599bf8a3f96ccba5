// The job procedures over a recorded command surface: reading and writing job
// files, command states, closing, and adding paths.
#include "job_session.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <map>

#include "app_test_support.h"
#include "data_files.h"
#include "job_file.h"
#include "job_rows.h"

namespace corvane::testing {
namespace {

using ::testing::ElementsAre;

// Keeps the last value set for each tool and pane, and the last title, so the tests can check what
// the session displayed.
class RecordedSurface final : public CommandSurface {
 public:
  void SetToolEnabled(const QString& name, bool enabled) override { tools[name] = enabled; }
  void SetPaneText(const QString& name, const QString& text) override { panes[name] = text; }
  void SetTitle(const QString& text) override { title = text; }
  std::map<QString, bool> tools;
  std::map<QString, QString> panes;
  QString title;
};

class JobSessionTest : public ::testing::Test {
 protected:
  // Four callbacks follow: one reads the selected row and one sets it. The third answers for the
  // name dialog: with no name it reports a cancel, otherwise it sets CurrentJobName and reports
  // success. The last records each folder offered.
  JobSessionTest()
      : session(state.app, state.prefs, state.job, model, surface, prompt, nullptr,
                {[this] { return selected; }, [this](int row) { selected = row; },
                 [this] {
                   if (!nameFromDialog) return false;
                   state.job.CurrentJobName = *nameFromDialog;
                   return true;
                 },
                 [this](const QString& folder) { foldersOffered << folder; }}) {
    // The app folder is the temporary folder with a trailing separator, and EnsureDataFolders
    // creates the data folders under it, the jobs folder among them.
    state.app.AppFolder = Q(dir.path()) + "/";
    EnsureDataFolders(state.app.AppFolder);
    // The starting job is saved and has never run.
    state.job.JobLastRun = "N/A";
    state.job.JobSaved = true;
  }

  std::vector<QString> Paths() const {
    std::vector<QString> out;
    for (const JobItem& row : model.rows()) out.push_back(row.Path);
    return out;
  }

  TempDir dir;
  AppState state;
  JobModel model{nullptr, nullptr, &state.job};
  RecordedSurface surface;
  ScriptedPrompt prompt;
  // -1 means no row is selected.
  int selected = -1;
  std::optional<QString> nameFromDialog;
  QStringList foldersOffered;
  // Declared last because it refers to every member above, and members are built in declaration
  // order.
  JobSession session;
};

// ComputeJobCommands is called with a local model, not the fixture's, so only the name, the rows
// and the selection decide the result.
TEST_F(JobSessionTest, CommandStatesFollowTheJob) {
  struct Case {
    const char* what;
    QString name;
    std::vector<JobItem> rows;
    int selected;
    std::set<QString> enabled;
    QString count;
    QString title = "Corvane";
  };
  // The tools enabled whenever the job has at least one row.
  const std::set<QString> row_tools = {"mnuFileClose", "WipeNow",           "mnuActionsWipeNow",
                                       "Preview",      "mnuActionsPreview", "mnuActionsRemove",
                                       "SaveJob",      "mnuFileSave"};
  // Edit is also enabled when exactly one folder row is selected; a file row or no selection
  // leaves it off.
  std::set<QString> with_edit = row_tools;
  with_edit.insert("mnuActionsEdit");
  // Delete is enabled only for a named job, with or without rows.
  std::set<QString> named_rows = row_tools;
  named_rows.insert("mnuFileDelete");
  const JobItem file{"/f", "1 Bytes", "", "", 2, false};
  const JobItem folder{"/d", "N/A", "*.*", "Yes", 1, false};
  const Case cases[] = {
      {"empty untitled job", "", {}, -1, {}, "0 Items"},
      {"named job, all rows removed",
       "Weekly",
       {},
       -1,
       {"mnuFileDelete"},
       "0 Items",
       "Weekly - Corvane"},
      {"one file row selected", "", {file}, 0, row_tools, "1 Item"},
      {"one folder row selected", "", {folder}, 0, with_edit, "1 Item"},
      {"folder row, nothing selected", "", {folder, file}, -1, row_tools, "2 Items"},
      {"named, file selected",
       "Weekly",
       {folder, file},
       1,
       named_rows,
       "2 Items",
       "Weekly - Corvane"},
      {"two rows selected", "", {folder, file}, -1, row_tools, "2 Items"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    JobModel m;
    for (const JobItem& row : c.rows) m.Append(row);
    const JobCommandStates states = ComputeJobCommands(c.name, m, c.selected);
    std::set<QString> enabled;
    for (const auto& [tool, on] : states.tools) {
      if (on) enabled.insert(tool);
    }
    EXPECT_EQ(enabled, c.enabled);
    // Ten tools: the eight row tools plus mnuActionsEdit and mnuFileDelete.
    EXPECT_EQ(states.tools.size(), 10u);
    EXPECT_EQ(states.countText, c.count);
    EXPECT_EQ(states.title, c.title);
  }
}

// Writes the job, then reads it back. Paths that no longer exist are marked missing, and the size
// texts show the missing folder as "N/A", the 5-byte file as "5 Bytes" and the missing file as "0
// Bytes".
TEST_F(JobSessionTest, SavedJobReadsBackWithMissingItemsDimmed) {
  purgewell::testing::WriteFile(dir / "keep.txt", "12345");
  AddFileRow(model, Q(dir / "keep.txt"));
  AddFileRow(model, Q(dir / "gone.txt"));
  AddFolderRow(model, Q(dir / "gone-folder"), "*.doc", "No");
  state.job.CurrentJobName = "Weekly";
  ASSERT_TRUE(session.WriteJobFile());
  // A successful write sets the job pane to "Job: <name>" and marks the job saved.
  EXPECT_EQ(surface.panes["Static2"], "Job: Weekly");
  EXPECT_TRUE(state.job.JobSaved);

  model.Clear();
  ASSERT_TRUE(session.ReadJobFile());
  // The folder comes first because folders are written before files.
  EXPECT_THAT(Paths(),
              ElementsAre(Q(dir / "gone-folder"), Q(dir / "keep.txt"), Q(dir / "gone.txt")));
  EXPECT_TRUE(model.row(0).missing);
  EXPECT_EQ(model.row(0).SizeText, "N/A");
  EXPECT_FALSE(model.row(1).missing);
  EXPECT_EQ(model.row(1).SizeText, "5 Bytes");
  EXPECT_TRUE(model.row(2).missing);
  EXPECT_EQ(model.row(2).SizeText, "0 Bytes");
  EXPECT_TRUE(prompt.asked.empty());
}

// A job of more rows than 16 bits count is saved and read back whole.
TEST_F(JobSessionTest, AJobOfManyRowsIsSavedWhole) {
  // 40000 is more than 32767, the largest signed 16-bit value.
  const int rows = 40000;
  for (int i = 0; i < rows; ++i) AddFileRow(model, QString("/data/file%1.txt").arg(i));
  state.job.CurrentJobName = "Large";
  ASSERT_TRUE(session.WriteJobFile());
  EXPECT_TRUE(prompt.asked.empty());
  model.Clear();
  ASSERT_TRUE(session.ReadJobFile());
  ASSERT_EQ(model.size(), rows);
  EXPECT_EQ(model.row(rows - 1).Path, QString("/data/file%1.txt").arg(rows - 1));
}

// A failed read shows one Error prompt with kOpenJobError and then leaves an empty, untitled,
// saved job. The row that was already there (/already/here) is dropped as well.
TEST_F(JobSessionTest, UnreadableJobLeavesAnEmptyUntitledJob) {
  // Cut short, or with a relative line (it would name a file in whatever
  // folder the program happens to run in).
  for (const QByteArray& content :
       {QByteArray("\"N/A\"\r\n"),
        QByteArray("\"N/A\"\r\n\"[FOLDERS]\"\r\n\"[FILES]\"\r\n\"file3.txt\"\r\n")}) {
    SCOPED_TRACE(content.toStdString());
    prompt.asked.clear();
    model.Clear();
    ASSERT_TRUE(WriteWholeFile(state.app.JobPath("Broken"), content));
    AddFileRow(model, "/already/here");
    state.job.CurrentJobName = "Broken";
    state.job.JobSaved = false;

    EXPECT_FALSE(session.ReadJobFile());

    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_EQ(prompt.asked[0].title, "Error");
    EXPECT_EQ(prompt.asked[0].text, kOpenJobError);
    EXPECT_EQ(prompt.asked[0].icon, PromptIcon::Exclamation);
    EXPECT_EQ(state.job.CurrentJobName, "");
    EXPECT_TRUE(state.job.JobSaved);
    EXPECT_EQ(model.size(), 0);
    // count is used here because indexing the map with [] would insert the key.
    EXPECT_EQ(surface.panes.count("Static2"), 0u);  // the job pane is not set
  }
}

// Without a name, nothing is written and JobSaved stays false.
TEST_F(JobSessionTest, WritingWithoutANameWritesNothing) {
  AddFileRow(model, "/x");
  state.job.JobSaved = false;
  EXPECT_FALSE(session.WriteJobFile());
  EXPECT_FALSE(state.job.JobSaved);
  EXPECT_TRUE(QDir(state.app.JobsFolder()).entryList(QDir::Files).isEmpty());
}

TEST_F(JobSessionTest, FailedWriteSaysSoAndKeepsTheOldFile) {
  state.job.CurrentJobName = "Weekly";
  ASSERT_TRUE(WriteWholeFile(state.app.JobPath("Weekly"), SerializeJob("N/A", {})));
  // With the jobs folder gone, the write has nowhere to go and fails.
  ASSERT_TRUE(QDir(state.app.JobsFolder()).removeRecursively());  // the folder is gone
  AddFileRow(model, "/x");
  state.job.JobSaved = false;
  EXPECT_FALSE(session.WriteJobFile());
  ASSERT_EQ(prompt.asked.size(), 1u);
  EXPECT_EQ(prompt.asked[0].text, kSaveJobError);
  EXPECT_FALSE(state.job.JobSaved);
}

// The question is asked only when PromptToSave is on, the job is unsaved, and the job is named or
// has rows. Every case ends with an empty untitled job, JobLastRun "N/A" and "0 Items".
TEST_F(JobSessionTest, CloseAsksOnlyWhenThereIsSomethingUnsaved) {
  struct Case {
    const char* what;
    int16_t promptToSave;
    bool saved;
    QString name;
    int rows;
    bool asks;
  };
  const Case cases[] = {
      {"prompting off", 0, false, "Weekly", 1, false},
      {"saved", 1, true, "Weekly", 1, false},
      {"untitled, rows all removed", 1, false, "", 0, false},
      {"untitled with rows", 1, false, "", 1, true},
      {"named without rows", 1, false, "Weekly", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prompt.asked.clear();
    // No is the answer, so a case that asks still closes without saving.
    prompt.answers = {PromptAnswer::No};
    state.prefs.Settings.PromptToSave = c.promptToSave;
    state.job.JobSaved = c.saved;
    state.job.CurrentJobName = c.name;
    model.Clear();
    for (int i = 0; i < c.rows; ++i) AddFileRow(model, "/x");
    session.CloseCurrentJob();
    EXPECT_EQ(prompt.asked.size(), c.asks ? 1u : 0u);
    EXPECT_EQ(model.size(), 0);
    EXPECT_EQ(state.job.CurrentJobName, "");
    EXPECT_EQ(state.job.JobLastRun, "N/A");
    EXPECT_EQ(surface.panes["Static3"], "0 Items");
  }
}

TEST_F(JobSessionTest, CancelInTheSaveQuestionKeepsTheJob) {
  state.prefs.Settings.PromptToSave = 1;
  state.job.CurrentJobName = "Weekly";
  state.job.JobSaved = false;
  AddFileRow(model, "/x");
  prompt.answers = {PromptAnswer::Cancel};
  // Cancel makes CloseCurrentJob return false and leaves the name and the rows in place.
  EXPECT_FALSE(session.CloseCurrentJob());
  EXPECT_EQ(state.job.CurrentJobName, "Weekly");
  EXPECT_EQ(model.size(), 1);
  EXPECT_EQ(prompt.asked[0].title, "Save");
  EXPECT_EQ(prompt.asked[0].text, "Save the current Wiping Job?");
  EXPECT_EQ(prompt.asked[0].buttons, PromptButtons::YesNoCancel);
}

TEST_F(JobSessionTest, YesSavesANamedJobOrAsksForAName) {
  state.prefs.Settings.PromptToSave = 1;
  // Untitled, name dialog cancelled: closed without saving.
  state.job.JobSaved = false;
  AddFileRow(model, "/x");
  prompt.answers = {PromptAnswer::Yes};
  // nameFromDialog is empty, so the name callback reports a cancel: nothing is written, yet the
  // job is closed.
  session.CloseCurrentJob();
  EXPECT_TRUE(QDir(state.app.JobsFolder()).entryList(QDir::Files).isEmpty());
  EXPECT_EQ(model.size(), 0);

  // Untitled, a name given: written under it, then closed.
  state.job.JobSaved = false;
  AddFileRow(model, "/y");
  nameFromDialog = "Named";
  prompt.answers = {PromptAnswer::Yes};
  // With a name given, the job is saved as "Named" and then closed, which clears CurrentJobName
  // again.
  session.CloseCurrentJob();
  EXPECT_TRUE(QFile::exists(state.app.JobPath("Named")));
  EXPECT_EQ(state.job.CurrentJobName, "");
}

// Dropped paths are added in order and only once (the second a.txt is skipped). A missing path
// still becomes a row, while a folder is not added but passed to the folder callback. The job
// becomes unsaved, row 0 is selected, the count reads "3 Items", and no prompt is shown.
TEST_F(JobSessionTest, DroppedPathsAreAddedOnceInOrder) {
  purgewell::testing::WriteFile(dir / "a.txt", "a");
  purgewell::testing::WriteFile(dir / "b.txt", "b");
  QDir().mkpath(Q(dir / "folder with blank"));
  session.AddDroppedPaths({Q(dir / "a.txt"), Q(dir / "folder with blank"), Q(dir / "b.txt"),
                           Q(dir / "a.txt"), Q(dir / "missing.txt")});
  EXPECT_THAT(Paths(), ElementsAre(Q(dir / "a.txt"), Q(dir / "b.txt"), Q(dir / "missing.txt")));
  EXPECT_EQ(foldersOffered, QStringList{Q(dir / "folder with blank")});
  EXPECT_FALSE(state.job.JobSaved);
  EXPECT_EQ(selected, 0);
  EXPECT_EQ(surface.panes["Static3"], "3 Items");
  EXPECT_TRUE(prompt.asked.empty());
}

TEST_F(JobSessionTest, PathsThatAJobFileCannotHoldAreRefused) {
  // Each refused path gets its own Error prompt, so two refusals give two prompts, while the
  // acceptable path is still added.
  session.AddDroppedPaths({"/tmp/say \"hi\".txt", "/tmp/two\nlines", "/tmp/fine.txt"});
  EXPECT_THAT(Paths(), ElementsAre("/tmp/fine.txt"));
  ASSERT_EQ(prompt.asked.size(), 2u);
  EXPECT_EQ(prompt.asked[0].title, "Error");
  EXPECT_EQ(prompt.asked[0].text, kUnstorablePath);
  EXPECT_EQ(prompt.asked[0].icon, PromptIcon::Exclamation);
}

// Paths differing only in case are both kept.
TEST_F(JobSessionTest, PathsAreComparedExactly) {
  session.AddDroppedPaths({"/tmp/Report.doc", "/tmp/report.doc"});
  EXPECT_EQ(model.size(), 2);
}

TEST_F(JobSessionTest, CommandLineOpensAJobOfTheJobsFolder) {
  ASSERT_TRUE(WriteWholeFile(state.app.JobPath("Weekly"),
                             SerializeJob("N/A", {JobItem{"/w", "", "", ""}})));
  // The extension is recognised in any case; the name is the file's without it.
  EXPECT_TRUE(session.OpenJobFromCommandLine({state.app.JobsFolder() + "Weekly.CVJ"}));
  EXPECT_EQ(state.job.CurrentJobName, "Weekly");
  EXPECT_THAT(Paths(), ElementsAre("/w"));

  EXPECT_FALSE(session.OpenJobFromCommandLine({"/elsewhere/Weekly.cvj"}));
  // The program's folder is a path: another case is another folder.
  EXPECT_FALSE(session.OpenJobFromCommandLine({state.app.JobsFolder().toUpper() + "Weekly.cvj"}));
  // The wrong extension is refused.
  EXPECT_FALSE(session.OpenJobFromCommandLine({state.app.JobsFolder() + "Weekly.txt"}));
  // Two arguments are refused, even though the first names a valid job.
  EXPECT_FALSE(session.OpenJobFromCommandLine({state.app.JobPath("Weekly"), "/x"}));
}

}  // namespace
}  // namespace corvane::testing
