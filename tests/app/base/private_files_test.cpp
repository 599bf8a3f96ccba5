// What Corvane writes names what was wiped, so it is private: every file 0600,
// every folder it makes 0700, older files and folders closed when rewritten;
// and root with another user's HOME writes nothing of that user's.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QDialog>
#include <QDirIterator>
#include <QFile>

#include "app_test_support.h"
#include "data_files.h"
#include "job_list_part.h"
#include "job_rows.h"
#include "job_session.h"
#include "main_window.h"
#include "native_path.h"
#include "private_home.h"
#include "report_data.h"
#include "report_window.h"
#include "runs_part.h"
#include "settings_store.h"
#include "startup_windows.h"

namespace corvane::testing {
namespace {

mode_t ModeOf(const QString& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(PathBytes(path).constData(), &info), 0) << path.toStdString();
  return info.st_mode & 07777;
}

TEST(PrivateFilesTest, EveryFileWrittenIsTheUsersAlone) {
  TempDir dir;
  MainWindowRig rig{dir};
  const QString app = rig.appFolder();
  // What an earlier version left, open to everyone.
  for (const QString& folder : {app + "Jobs", app + "Report"}) {
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(::chmod(PathBytes(folder).constData(), 0755), 0);
  }
  for (const QString& file :
       {app + "Settings.dat", app + "Report/Report.dat", app + "Jobs/Weekly.cvj"}) {
    ASSERT_TRUE(WriteWholeFile(file, "old"));
    ASSERT_EQ(::chmod(PathBytes(file).constData(), 0644), 0);
  }
  ASSERT_TRUE(WriteWholeFile(app + "Settings.dat.old", "x"));  // not Corvane's: left alone
  ASSERT_EQ(::chmod(PathBytes(app + "Settings.dat.old").constData(), 0644), 0);

  ASSERT_TRUE(rig.window->Load({}));
  WelcomeWindow(nullptr, app).accept();  // leaves its first-run marker
  rig.state.prefs.Settings.WipePasses = 1;
  purgewell::testing::WriteFile(dir / "diary-2026.txt", "x");
  AddFileRow(rig.jobs->model(), Q(dir / "diary-2026.txt"));
  rig.jobs->session().UpdateJobCommands();
  rig.prompt.answers = {PromptAnswer::Ok, PromptAnswer::No};  // wipe; do not view the report
  rig.window->OnToolClick("WipeNow");
  ASSERT_TRUE(QFile::exists(app + "Report/Report.rtf"));
  rig.state.job.CurrentJobName = "Weekly";
  ASSERT_TRUE(rig.jobs->session().WriteJobFile());
  ASSERT_TRUE(SaveSettingsRecord(app, rig.state.prefs.Settings));
  rig.window->SaveLayout();

  // The report saved as a PDF, where the user chose.
  std::optional<ReportDocument> document = LoadReportDocument(app + "Report/Report.dat", 8);
  ASSERT_TRUE(document);
  ReportWindow window(nullptr, rig.prompt, std::move(*document), app);
  rig.prompt.pdfPaths = {Q(dir / "Report.pdf")};
  window.findChild<QAction*>("cmdSavePdf")->trigger();
  ASSERT_TRUE(QFile::exists(Q(dir / "Report.pdf")));
  EXPECT_EQ(ModeOf(Q(dir / "Report.pdf")), 0600u);

  int files = 0;
  QDirIterator it(app, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    SCOPED_TRACE(path.toStdString());
    if (path.endsWith(".old")) {
      EXPECT_EQ(ModeOf(path), 0644u);
    } else if (QFileInfo(path).isDir()) {
      EXPECT_EQ(ModeOf(path), 0700u);
    } else {
      EXPECT_EQ(ModeOf(path), 0600u);
      ++files;
    }
  }
  // Settings, layout, the first-run marker, the job, Report.dat and Report.rtf at least.
  EXPECT_GE(files, 6);
}

// The folders Corvane makes for itself are 0700 from the start; folders of the
// desktop it writes into (autostart, file-manager entries) keep their modes.
TEST(PrivateFilesTest, FoldersAreMadePrivateAndSharedOnesKeepTheirModes) {
  TempDir dir;
  const QString data = Q(dir / "data");
  EXPECT_EQ(ComputeAppFolder(Q(dir / "installed/bin"), data), data + "/Corvane/");
  for (const QString& folder : {data, data + "/Corvane"}) EXPECT_EQ(ModeOf(folder), 0700u);
  ASSERT_EQ(::chmod(PathBytes(data + "/Corvane").constData(), 0755), 0);
  ComputeAppFolder(Q(dir / "installed/bin"), data);
  EXPECT_EQ(ModeOf(data + "/Corvane"), 0700u);

  ASSERT_TRUE(QDir().mkpath(data + "/shared"));
  ASSERT_EQ(::chmod(PathBytes(data + "/shared").constData(), 0755), 0);
  EXPECT_TRUE(MakePrivateFolder(data + "/shared/new/deeper"));
  EXPECT_EQ(ModeOf(data + "/shared"), 0755u);
  EXPECT_EQ(ModeOf(data + "/shared/new"), 0700u);
  EXPECT_EQ(ModeOf(data + "/shared/new/deeper"), 0700u);
}

// Root with the user's HOME (sudo -E): Corvane's data goes to root's own
// folders; nothing is made or changed in the user's.
TEST(PrivateFilesTest, RootWithAUsersHomeUsesItsOwnFolders) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act with another user's HOME";
  TempDir dir;
  const QString home = Q(dir / "home/user");
  ASSERT_TRUE(QDir().mkpath(home + "/.local/share"));
  for (const QString& path : {home, home + "/.local", home + "/.local/share"}) {
    ASSERT_EQ(::chown(PathBytes(path).constData(), 65534, 65534), 0);
  }
  using purgewell::testing::ScopedEnv;
  const ScopedEnv users_home("HOME", PathBytes(home).toStdString());
  for (const bool variables : {false, true}) {
    SCOPED_TRACE(variables ? "XDG variables of the user" : "HOME of the user");
    const auto users = [&](const QString& folder) {
      return variables ? std::optional(PathBytes(folder).toStdString()) : std::nullopt;
    };
    const ScopedEnv data("XDG_DATA_HOME", users(home + "/.local/share"));
    const ScopedEnv config("XDG_CONFIG_HOME", users(home + "/.config"));  // missing: judged by HOME
    EXPECT_FALSE(DataHome().startsWith(home)) << DataHome().toStdString();
    EXPECT_FALSE(ConfigHome().startsWith(home)) << ConfigHome().toStdString();
  }
  // A portable copy in the user's folder keeps root's data out of it too.
  ASSERT_TRUE(QDir().mkpath(home + "/corvane"));
  ASSERT_EQ(::chown(PathBytes(home + "/corvane").constData(), 65534, 65534), 0);
  EXPECT_EQ(ComputeAppFolder(home + "/corvane", Q(dir / "root-data")),
            Q(dir / "root-data") + "/Corvane/");
  EXPECT_FALSE(QFileInfo::exists(home + "/.local/share/Corvane"));
  EXPECT_FALSE(QFileInfo::exists(home + "/corvane/Jobs"));
}

}  // namespace
}  // namespace corvane::testing
