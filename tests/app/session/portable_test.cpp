// Corvane as it is copied and installed: a copied program folder with no class
// registered takes the control library beside it; an installed one whose class
// is registered takes the registered library. Runs the real programs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "app_test_support.h"

namespace corvane::testing {
namespace {

// Copies the program, the command line and the control library (with its
// links) from the build's folder into `folder`.
void CopyPrograms(const QString& folder) {
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString built = QFileInfo(CORVANE_PROGRAM).absolutePath();
  for (const QFileInfo& entry :
       QDir(built).entryInfoList({"corvane", "purgewell", "libpurgewell.so*"}, QDir::Files)) {
    const QString target = folder + "/" + entry.fileName();
    if (entry.isSymLink()) {
      ASSERT_TRUE(QFile::link(QFileInfo(entry.symLinkTarget()).fileName(), target));
    } else {
      ASSERT_TRUE(QFile::copy(entry.absoluteFilePath(), target));
    }
  }
}

// The first line the program prints (for corvane: where the control came from).
QString FirstLine(const QString& program, const QStringList& arguments, const QString& config) {
  QProcessEnvironment environment = ProgramEnvironment();
  environment.insert("XDG_CONFIG_HOME", config);
  const ProgramRun run = RunProgram(program, arguments, environment);
  EXPECT_EQ(run.status, 0) << run.err.toStdString();
  return run.out.trimmed().section('\n', 0, 0);
}

TEST(PortableTest, ACopyUsesItsOwnLibraryAndAnInstallTheRegisteredOne) {
  TempDir dir;
  const QString root = Q(dir.path());
  const QString portable = root + "/portable";
  CopyPrograms(portable);
  EXPECT_EQ(FirstLine(portable + "/corvane", {"--version"}, root + "/empty-config"),
            "Corvane 1.0, Purgewell Version: 2.0.3 from " + portable + "/libpurgewell.so.2");

  const QString installed = root + "/opt/corvane";
  CopyPrograms(installed);
  const QString config = root + "/config";
  EXPECT_EQ(FirstLine(installed + "/purgewell", {"--register"}, config),
            "DllRegisterServer: 0x00000000");
  EXPECT_EQ(FirstLine(installed + "/corvane", {"--version"}, config),
            "Corvane 1.0, Purgewell Version: 2.0.3 from " + installed + "/libpurgewell.so.2.0.3");
  EXPECT_EQ(FirstLine(installed + "/purgewell", {"--unregister"}, config),
            "DllUnregisterServer: 0x00000000");
  EXPECT_EQ(FirstLine(installed + "/corvane", {"--version"}, config),
            "Corvane 1.0, Purgewell Version: 2.0.3 from " + installed + "/libpurgewell.so.2");
}

}  // namespace
}  // namespace corvane::testing
