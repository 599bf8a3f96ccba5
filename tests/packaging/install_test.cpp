// Installing into a temporary prefix: the desktop entry validates, the MIME
// type maps job files, the installed program finds its library and its help
// file, and the manual pages render without warnings.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <initializer_list>
#include <optional>
#include <string>

#include "app_test_support.h"
#include "data_files.h"

namespace corvane::testing {
namespace {

ProgramRun RunTool(const QString& program, const QStringList& arguments) {
  return RunProgram(program, arguments, QProcessEnvironment::systemEnvironment());
}

// The first of `tools` that is not installed, or nothing.
std::optional<std::string> MissingTool(std::initializer_list<const char*> tools) {
  for (const char* tool : tools) {
    if (QStandardPaths::findExecutable(tool).isEmpty()) return tool;
  }
  return std::nullopt;
}

TEST(InstallTest, AnInstalledCopyIsComplete) {
  if (const auto missing = MissingTool(
          {"cmake", "desktop-file-validate", "update-mime-database", "man", "appstreamcli"})) {
    GTEST_SKIP() << *missing << " is not installed (scripts/setup.sh installs it)";
  }
  TempDir dir;
  const QString prefix = Q(dir / "prefix");
  const ProgramRun install = RunTool("cmake", {"--install", CORVANE_BUILD_DIR, "--prefix", prefix});
  ASSERT_EQ(install.status, 0) << install.err.toStdString();

  // The desktop entry carries the AppStream id's name.
  const ProgramRun desktop = RunTool("desktop-file-validate",
                                     {prefix + "/share/applications/app.corvane.Corvane.desktop"});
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
  EXPECT_EQ(version.out, "Corvane 1.0, Purgewell Version: 2.0.3 from " + prefix + "/" +
                             CORVANE_PRIVATE_LIBDIR + "/libpurgewell.so.2\nHelp file: " + prefix +
                             "/share/corvane/Corvane.qch\n");
  // The libraries are private ones: nothing in the shared library folders,
  // where another package's libraries would be found.
  const QString privateFolder = prefix + "/" + CORVANE_PRIVATE_LIBDIR;
  EXPECT_TRUE(QFile::exists(privateFolder + "/libpurgewell_ui.so"));
  EXPECT_TRUE(QDir(prefix + "/lib").entryList({"*.so*"}, QDir::Files).isEmpty());
  EXPECT_TRUE(QDir(QFileInfo(privateFolder).path()).entryList({"*.so*"}, QDir::Files).isEmpty());

  // Its data go to the user's folder, even where its own folder is writable.
  EXPECT_EQ(ComputeAppFolder(prefix + "/bin", Q(dir / "data")), Q(dir / "data") + "/Corvane/");

  for (const char* page : {"purgewell.1.gz", "corvane.1.gz", "CVExMan.1.gz"}) {
    SCOPED_TRACE(page);
    QProcessEnvironment man = QProcessEnvironment::systemEnvironment();
    man.insert("MANWIDTH", "80");
    const ProgramRun rendered =
        RunProgram("man", {"--warnings", "-l", prefix + "/share/man/man1/" + page}, man);
    EXPECT_EQ(rendered.status, 0);
    EXPECT_EQ(rendered.err, "");
    EXPECT_THAT(rendered.out.toStdString(), ::testing::HasSubstr("SYNOPSIS"));
    if (std::string(page) == "purgewell.1.gz") {
      for (const char* section :
           {"OPTIONS", "PATTERNS", "EXIT STATUS", "ROOT", "FILES", "ENVIRONMENT", "EXAMPLES",
            "SEE ALSO", "--files0-from", "--dry-run", "--zero", "--force", "--version"}) {
        EXPECT_THAT(rendered.out.toStdString(), ::testing::HasSubstr(section));
      }
    }
  }
  // What Debian wants beside the programs: the copyright, the changelog, the
  // software centres' description naming the desktop entry.
  EXPECT_TRUE(QFile::exists(prefix + "/share/doc/corvane/copyright"));
  EXPECT_TRUE(QFile::exists(prefix + "/share/doc/corvane/changelog.gz"));
  const auto metainfo = ReadWholeFile(prefix + "/share/metainfo/app.corvane.Corvane.metainfo.xml");
  ASSERT_TRUE(metainfo);
  EXPECT_THAT(metainfo->toStdString(),
              ::testing::HasSubstr(
                  "<launchable type=\"desktop-id\">app.corvane.Corvane.desktop</launchable>"));
  const ProgramRun valid = RunTool(
      "appstreamcli",
      {"validate", "--no-net", prefix + "/share/metainfo/app.corvane.Corvane.metainfo.xml"});
  EXPECT_EQ(valid.status, 0) << valid.out.toStdString() << valid.err.toStdString();
  // The polkit action names the installed free-space program, which Corvane
  // finds, and asks for the password every time.
  const QString admin_program = prefix + "/" + CORVANE_PRIVATE_LIBDIR + "/purgewell-free-space";
  EXPECT_EQ(AdministratorProgram(prefix + "/bin"), admin_program);
  EXPECT_EQ(RunProgram(admin_program, {}, environment).status, 2);  // its libraries are found
  const auto policy =
      ReadWholeFile(prefix + "/share/polkit-1/actions/app.corvane.wipe-free-space.policy");
  ASSERT_TRUE(policy);
  EXPECT_THAT(policy->toStdString(),
              ::testing::HasSubstr(("<annotate key=\"org.freedesktop.policykit.exec.path\">" +
                                    admin_program + "</annotate>")
                                       .toStdString()));
  EXPECT_THAT(policy->toStdString(), ::testing::Not(::testing::HasSubstr("_keep")));
  EXPECT_THAT(policy->toStdString(), ::testing::Not(::testing::HasSubstr("exec.argv")));
  // Completions where bash, zsh and fish look for them; the bash one parses.
  for (const char* path :
       {"/share/bash-completion/completions/purgewell", "/share/zsh/vendor-completions/_purgewell",
        "/share/fish/vendor_completions.d/purgewell.fish"}) {
    EXPECT_TRUE(QFile::exists(prefix + path)) << path;
  }
  EXPECT_EQ(RunTool("bash", {"-n", prefix + "/share/bash-completion/completions/purgewell"}).status,
            0);
}

// The manager is built from the rooms below the main window: its program
// holds none of the main window's code, which the application's does.
TEST(InstallTest, TheManagerCarriesNoMainWindow) {
  if (const auto missing = MissingTool({"nm"})) {
    GTEST_SKIP() << *missing << " is not installed (binutils)";
  }
  const QString folder = QFileInfo(CORVANE_PROGRAM).absolutePath();
  for (const auto& [program, holds] :
       {std::pair{QString("corvane"), true}, std::pair{QString("CVExMan"), false}}) {
    SCOPED_TRACE(program.toStdString());
    const ProgramRun symbols = RunTool("nm", {"-C", "--defined-only", folder + "/" + program});
    ASSERT_EQ(symbols.status, 0) << symbols.err.toStdString();
    EXPECT_TRUE(symbols.out.contains("corvane::QtHostExecutor::"));
    EXPECT_EQ(symbols.out.contains("corvane::MainWindow::"), holds);
  }
}

// A C++ program built out of the tree against the installed Purgewell, once
// through pkg-config and once through its CMake package, with the compiler's
// own default standard (the library asks for C++20 itself), shreds a file.
TEST(InstallTest, AHostBuildsAgainstTheInstalledControl) {
  if (const auto missing = MissingTool({"cmake", "pkg-config", "c++"})) {
    GTEST_SKIP() << *missing << " is not installed (scripts/setup.sh installs it)";
  }
  TempDir dir;
  const QString prefix = Q(dir / "prefix");
  const ProgramRun install = RunTool("cmake", {"--install", CORVANE_BUILD_DIR, "--prefix", prefix});
  ASSERT_EQ(install.status, 0) << install.err.toStdString();
  // Nothing of the engine or the platform layer is offered to hosts.
  EXPECT_FALSE(QFile::exists(prefix + "/include/purgewell/platform.h"));
  EXPECT_FALSE(QFile::exists(prefix + "/include/purgewell/shred_engine.h"));
  EXPECT_TRUE(QFile::exists(prefix + "/" + CORVANE_PRIVATE_LIBDIR + "/libpurgewell.so.2"));

  const QString host = Q(dir / "host");
  ASSERT_TRUE(QDir().mkpath(host));
  ASSERT_TRUE(
      WriteWholeFile(host + "/host.cpp", R"(// A host that knows Purgewell only as installed.
#include <cstdio>
#include <memory>

#include "purgewell/purgewell_ctrl.h"
#include "write_plan.h"  // the bare name hosts of earlier versions use

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  purgewell::CPurgewellCtrl control(std::make_shared<purgewell::PlainExecutor>());
  control.SetWritePlan(purgewell::WritePlan::Fast);
  const bool ok = control.DeleteFile(argv[1], 1);
  std::printf("%s %s\n", control.Version().c_str(), ok ? "shredded" : "failed");
  return ok ? 0 : 1;
}
)"));
  ASSERT_TRUE(WriteWholeFile(host + "/CMakeLists.txt", R"(cmake_minimum_required(VERSION 3.20)
project(Host CXX)
find_package(Purgewell 2 REQUIRED)
add_executable(host host.cpp)
target_link_libraries(host PRIVATE Purgewell::purgewell)
)"));
  const QString flags = PURGEWELL_SANITIZE_FLAGS;
  const QString script = "set -e; cd '" + host +
                         "'\n"
                         "export PKG_CONFIG_PATH='" +
                         QFileInfo(prefix + "/" + CORVANE_PRIVATE_LIBDIR).path() +
                         "/pkgconfig'\n"
                         "c++ " +
                         flags +
                         " host.cpp $(pkg-config --cflags --libs purgewell) -o host-pc\n"
                         "cmake -S . -B build -DCMAKE_PREFIX_PATH='" +
                         prefix + "' -DCMAKE_CXX_FLAGS='" + flags +
                         "' >/dev/null\n"
                         "cmake --build build >/dev/null\n";
  const ProgramRun built = RunTool("bash", {"-c", script});
  ASSERT_EQ(built.status, 0) << built.out.toStdString() << built.err.toStdString();
  for (const QString& program : {host + "/host-pc", host + "/build/host"}) {
    SCOPED_TRACE(program.toStdString());
    purgewell::testing::WriteFile(dir / "secret.txt", "secret");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ASAN_OPTIONS", "detect_leaks=0");
    const ProgramRun run = RunProgram(program, {Q(dir / "secret.txt")}, environment);
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "Version: 2.0.3 shredded\n");
    EXPECT_FALSE(purgewell::testing::Exists(dir / "secret.txt"));
  }
}

// The Debian packages as cpack makes them: lintian finds no error in either,
// the programs' package holds no link without a version and no library
// outside its private folder, and the program unpacked from it finds its
// control there.
TEST(InstallTest, TheDebianPackagesPassLintian) {
  if (const auto missing = MissingTool({"cpack", "lintian", "dpkg-deb"})) {
    GTEST_SKIP() << *missing << " is not installed (scripts/setup.sh installs it)";
  }
  TempDir dir;
  const QString out = Q(dir / "debs");
  const ProgramRun packed = RunTool("cpack", {"-G", "DEB", "-B", out, "--config",
                                              QString(CORVANE_BUILD_DIR) + "/CPackConfig.cmake"});
  ASSERT_EQ(packed.status, 0) << packed.out.toStdString() << packed.err.toStdString();
  const QString program = out + "/corvane_1.0.0_amd64.deb";
  const QString dev = out + "/libpurgewell-dev_1.0.0_amd64.deb";
  ASSERT_TRUE(QFile::exists(program));
  ASSERT_TRUE(QFile::exists(dev));

  const ProgramRun lint = RunTool("lintian", {"--no-tag-display-limit", program, dev});
  EXPECT_EQ(lint.status, 0) << lint.out.toStdString();
  EXPECT_THAT(lint.out.toStdString(), ::testing::Not(::testing::ContainsRegex("(^|\n)E: ")));

  const ProgramRun contents = RunTool("dpkg-deb", {"--contents", program});
  ASSERT_EQ(contents.status, 0);
  const QString privateFolder = QString("./usr/") + CORVANE_PRIVATE_LIBDIR + "/";
  for (const QString& line : contents.out.split('\n', Qt::SkipEmptyParts)) {
    const QString path = line.section(' ', 5, 5, QString::SectionSkipEmpty);
    if (!path.contains(".so")) continue;
    EXPECT_TRUE(path.startsWith(privateFolder)) << path.toStdString();
    EXPECT_FALSE(path.endsWith(".so") && !path.endsWith("_ui.so")) << path.toStdString();
  }
  const ProgramRun unpacked = RunTool("dpkg-deb", {"-x", program, Q(dir / "root")});
  ASSERT_EQ(unpacked.status, 0);
  // The package's polkit action names the program where the package puts it.
  const auto policy = ReadWholeFile(
      Q(dir / "root") + "/usr/share/polkit-1/actions/app.corvane.wipe-free-space.policy");
  ASSERT_TRUE(policy);
  EXPECT_THAT(policy->toStdString(),
              ::testing::HasSubstr(("<annotate key=\"org.freedesktop.policykit.exec.path\">/usr/" +
                                    QString(CORVANE_PRIVATE_LIBDIR) + "/purgewell-free-space<")
                                       .toStdString()));
  QProcessEnvironment environment = ProgramEnvironment();
  environment.insert("XDG_CONFIG_HOME", Q(dir / "config"));
  environment.insert("XDG_DATA_HOME", Q(dir / "data"));
  const ProgramRun version =
      RunProgram(Q(dir / "root") + "/usr/bin/corvane", {"--version"}, environment);
  ASSERT_EQ(version.status, 0) << version.err.toStdString();
  EXPECT_THAT(version.out.toStdString(),
              ::testing::StartsWith("Corvane 1.0, Purgewell Version: 2.0.3 from " +
                                    Q(dir / "root").toStdString() + "/usr/" +
                                    CORVANE_PRIVATE_LIBDIR + "/libpurgewell.so.2\n"));
}

}  // namespace
}  // namespace corvane::testing
