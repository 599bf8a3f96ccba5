// Installing into a temporary prefix: the desktop entry validates, the MIME
// type maps job files, the installed program finds its library and its help
// file, and the manual pages render without warnings.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include "app_test_support.h"
#include "data_files.h"

namespace corvane::testing {
namespace {

ProgramRun RunTool(const QString& program, const QStringList& arguments) {
  return RunProgram(program, arguments, QProcessEnvironment::systemEnvironment());
}

TEST(InstallTest, AnInstalledCopyIsComplete) {
  for (const char* tool : {"cmake", "desktop-file-validate", "update-mime-database", "man"}) {
    if (QStandardPaths::findExecutable(tool).isEmpty()) {
      GTEST_SKIP() << tool << " is not installed (scripts/setup.sh installs it)";
    }
  }
  TempDir dir;
  const QString prefix = Q(dir / "prefix");
  const ProgramRun install = RunTool("cmake", {"--install", CORVANE_BUILD_DIR, "--prefix", prefix});
  ASSERT_EQ(install.status, 0) << install.err.toStdString();

  const ProgramRun desktop =
      RunTool("desktop-file-validate", {prefix + "/share/applications/corvane.desktop"});
  EXPECT_EQ(desktop.status, 0) << desktop.out.toStdString() << desktop.err.toStdString();
  EXPECT_THAT(desktop.out.toStdString() + desktop.err.toStdString(),
              ::testing::Not(::testing::HasSubstr("error")));

  ASSERT_EQ(RunTool("update-mime-database", {prefix + "/share/mime"}).status, 0);
  const auto globs = ReadWholeFile(prefix + "/share/mime/globs2");
  ASSERT_TRUE(globs);
  EXPECT_THAT(globs->toStdString(), ::testing::HasSubstr(":application/x-corvane-job:*.cvj"));

  QProcessEnvironment environment = ProgramEnvironment();
  environment.insert("XDG_DATA_HOME", Q(dir / "data"));
  environment.insert("XDG_CONFIG_HOME", Q(dir / "config"));
  const ProgramRun version = RunProgram(prefix + "/bin/corvane", {"--version"}, environment);
  ASSERT_EQ(version.status, 0) << version.err.toStdString();
  EXPECT_EQ(version.out, "Corvane 1.0, Purgewell Version: 2.0.3 from " + prefix +
                             "/lib/libpurgewell.so\nHelp file: " + prefix +
                             "/share/corvane/Corvane.qch\n");

  // Its data go to the user's folder, even where its own folder is writable.
  EXPECT_EQ(ComputeAppFolder(prefix + "/bin", Q(dir / "data")), Q(dir / "data") + "/Corvane/");

  for (const char* page : {"purgewell.1", "corvane.1"}) {
    SCOPED_TRACE(page);
    QProcessEnvironment man = QProcessEnvironment::systemEnvironment();
    man.insert("MANWIDTH", "80");
    const ProgramRun rendered =
        RunProgram("man", {"--warnings", "-l", prefix + "/share/man/man1/" + page}, man);
    EXPECT_EQ(rendered.status, 0);
    EXPECT_EQ(rendered.err, "");
    EXPECT_THAT(rendered.out.toStdString(), ::testing::HasSubstr("SYNOPSIS"));
  }
}

}  // namespace
}  // namespace corvane::testing
