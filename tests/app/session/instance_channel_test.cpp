// One running copy that takes paths: the message, the credential check, the
// server, and a real second copy of the program handing its paths over.
#include "instance_channel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include "app_test_support.h"
#include "data_files.h"
#include "instance_guard.h"
#include "job_rows.h"
#include "native_path.h"
#include "private_home.h"

namespace corvane::testing {
namespace {

TEST(InstanceMessageTest, WellFormedCommandLinesOnly) {
  const QStringList odd = {"/a b/c", "with\nnewline", "12:34", "", QString::fromUtf8("/caf\u00e9")};
  EXPECT_EQ(DecodeArguments(EncodeArguments(odd)), odd);
  EXPECT_EQ(DecodeArguments(EncodeArguments({})), QStringList{});
  for (const QByteArray& bad :
       {QByteArray(), QByteArray("garbage"), QByteArray("CORVANE-ARGS 1\n"),
        QByteArray("CORVANE-ARGS 1\n3:abc\n"), QByteArray("CORVANE-ARGS 1\n4:abc\nEND\n"),
        QByteArray("CORVANE-ARGS 1\n-1:\nEND\n"), QByteArray("CORVANE-ARGS 1\n:abc\nEND\n"),
        QByteArray("CORVANE-ARGS 1\n3:abcXEND\n"), QByteArray("CORVANE-ARGS 1\nEND\nmore"),
        QByteArray("CORVANE-ARGS 2\nEND\n"), QByteArray("CORVANE-ARGS 1\n99999999999:a\nEND\n")}) {
    EXPECT_FALSE(DecodeArguments(bad).has_value()) << bad.toStdString();
  }
}

TEST(InstanceCredentialTest, OnlyTheSameUserIsAccepted) {
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  EXPECT_TRUE(PeerIsSameUser(pair[0]));
  ::close(pair[0]);
  ::close(pair[1]);
  EXPECT_FALSE(PeerIsSameUser(-1));

  if (::geteuid() != 0) GTEST_SKIP() << "needs root to connect as another user";
  TempDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
  const std::string path = dir / "peer.socket";
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0777), 0);
  ASSERT_EQ(::listen(listener, 1), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    // Another user connects and waits to be hung up on.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ::_exit(3);
    char byte;
    (void)::read(fd, &byte, 1);
    ::_exit(0);
  }
  const int accepted = ::accept(listener, nullptr, nullptr);
  ASSERT_GE(accepted, 0);
  EXPECT_FALSE(PeerIsSameUser(accepted));
  ::close(accepted);
  ::close(listener);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(InstanceServerTest, TakesWellFormedMessagesAndDropsTheRest) {
  TempDir dir;
  const QString path = Q(dir / "channel.socket");
  InstanceServer server(path);
  ASSERT_TRUE(server.listening());
  QSignalSpy received(&server, &InstanceServer::argumentsReceived);
  ASSERT_TRUE(SendToRunningCopy({"/x/one", "/x/two"}, path));
  ASSERT_TRUE(received.wait(3000));
  EXPECT_EQ(received.takeFirst().at(0).toStringList(), (QStringList{"/x/one", "/x/two"}));

  QLocalSocket raw;
  raw.connectToServer(path);
  ASSERT_TRUE(raw.waitForConnected(1000));
  raw.write("CORVANE-ARGS 1\n5:/oops");
  raw.waitForBytesWritten(1000);
  raw.disconnectFromServer();
  EXPECT_FALSE(received.wait(300));
  EXPECT_FALSE(SendToRunningCopy({"/x"}, Q(dir / "nobody.socket")));
}

// A second copy that finds some other user listening on the socket sends it
// nothing: not one byte of the paths leaves.
TEST(InstanceServerTest, SendsNothingToAnotherUsersSocket) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to listen as another user";
  TempDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
  const std::string path = dir / "planted.socket";
  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    // The other user's listener: tells how many bytes it was sent.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ::_exit(3);
    (void)::chmod(path.c_str(), 0777);
    if (::listen(listener, 1) != 0) ::_exit(4);
    (void)!::write(ready[1], "r", 1);
    const int fd = ::accept(listener, nullptr, nullptr);
    long total = 0;
    char buffer[256];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) total += n;
    (void)!::write(report[1], &total, sizeof total);
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(report[1]);
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  EXPECT_FALSE(SendToRunningCopy({"/home/user/secret-plans.odt"}, Q(path)));
  long received = -1;
  EXPECT_EQ(::read(report[0], &received, sizeof received), static_cast<ssize_t>(sizeof received));
  EXPECT_EQ(received, 0);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  ::close(ready[0]);
  ::close(report[0]);
}

// The folder of the lock and the socket: taken only when it is a folder of
// this user that no one else can use, whether it came from XDG_RUNTIME_DIR or
// was made in the temporary folder (which another user may have made first).
TEST(RuntimeFolderTest, OnlyAPrivateFolderIsUsed) {
  struct Case {
    const char* name;
    bool fromRuntimeDir;  // XDG_RUNTIME_DIR set, or the folder in TMPDIR
    mode_t mode;          // 0: a symbolic link to a private folder
    uid_t owner;          // kSelf: this user
    const char* refusal;  // empty: taken
  };
  constexpr uid_t kSelf = static_cast<uid_t>(-1);
  const Case cases[] = {
      {"private runtime dir", true, 0700, kSelf, ""},
      {"runtime dir open to the group", true, 0770, kSelf, "Other users can use it."},
      {"runtime dir open to all", true, 01777, kSelf, "Other users can use it."},
      {"runtime dir of another user", true, 0700, 65534, "It belongs to another user."},
      {"runtime dir is a link", true, 0, kSelf, "It is a symbolic link."},
      {"made here", false, 0700, kSelf, ""},
      {"planted by another user", false, 0700, 65534, "It belongs to another user."},
      {"planted open to all", false, 0777, kSelf, "Other users can use it."},
      {"planted as a link", false, 0, kSelf, "It is a symbolic link."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.owner != kSelf && ::geteuid() != 0) {
      std::printf("skipped \"%s\": needs root to give a folder to another user\n", c.name);
      continue;
    }
    TempDir dir;
    const std::string uid = std::to_string(::geteuid());
    const std::string folder = c.fromRuntimeDir ? dir / "run" : dir / ("corvane-" + uid);
    if (c.mode == 0) {
      ASSERT_EQ(::mkdir((dir / "elsewhere").c_str(), 0700), 0);
      ASSERT_EQ(::symlink((dir / "elsewhere").c_str(), folder.c_str()), 0);
    } else {
      ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
      ASSERT_EQ(::chmod(folder.c_str(), c.mode), 0);
      if (c.owner != kSelf) {
        ASSERT_EQ(::chown(folder.c_str(), c.owner, c.owner), 0);
      }
    }
    QString refusal;
    std::optional<QString> taken;
    std::optional<QString> lock;
    {
      using purgewell::testing::ScopedEnv;
      const ScopedEnv runtime("XDG_RUNTIME_DIR",
                              c.fromRuntimeDir ? std::optional(folder) : std::nullopt);
      const ScopedEnv tmp("TMPDIR", dir.path());
      taken = PrivateRuntimeFolder(&refusal);
      lock = RuntimeFile("lock");
    }

    if (std::string(c.refusal).empty()) {
      EXPECT_EQ(taken, Q(folder));
      EXPECT_EQ(lock, Q(folder + "/corvane-" + uid + ".lock"));
    } else {
      EXPECT_FALSE(taken.has_value());
      EXPECT_FALSE(lock.has_value());
      EXPECT_EQ(refusal, Q(folder) + " - " + c.refusal);
    }
  }
}

// The real program, when the folder it would use in the temporary folder was
// made by another user: it runs, says so, and hands nothing to the socket
// planted there.
TEST(RuntimeFolderTest, TheProgramRefusesAPlantedFolderAndRunsAlone) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to plant a folder as another user";
  TempDir dir;
  const QString planted = Q(dir / ("corvane-" + std::to_string(::geteuid())));
  ASSERT_EQ(::mkdir(PathBytes(planted).constData(), 0777), 0);
  ASSERT_EQ(::chmod(PathBytes(planted).constData(), 0777), 0);
  ASSERT_EQ(::chown(PathBytes(planted).constData(), 65534, 65534), 0);
  // A stale lock of "another copy": the program would hand over if it trusted it.
  purgewell::testing::WriteFile(PathStdString(planted) + "/corvane-0.lock", "1\ncorvane\nhost\n");
  purgewell::testing::WriteFile(dir / "secret-plans.odt", "s");

  QProcessEnvironment environment = ProgramEnvironment();
  environment.remove("XDG_RUNTIME_DIR");
  environment.insert("TMPDIR", Q(dir.path()));
  environment.insert("XDG_DATA_HOME", Q(dir / "data"));
  environment.insert("XDG_CONFIG_HOME", Q(dir / "config"));
  QProcess program;
  program.setProcessEnvironment(environment);
  program.setWorkingDirectory(Q(dir.path()));
  program.start(CORVANE_PROGRAM, {"secret-plans.odt"});
  ASSERT_TRUE(program.waitForStarted());
  // A copy that ran alone is still running; one that handed over would have ended.
  EXPECT_FALSE(program.waitForFinished(1500));
  program.kill();
  program.waitForFinished();
  EXPECT_THAT(QString::fromUtf8(program.readAllStandardError()).toStdString(),
              ::testing::HasSubstr("the runtime folder is not private: " + PathStdString(planted) +
                                   " - It belongs to another user."));
}

// The real program as the second copy: it hands over and ends, and this
// process (the first copy) adds its paths.
TEST(InstanceForwardingTest, ASecondCopyHandsItsPathsToTheFirst) {
  TempDir dir;
  const QString runtime = Q(dir / "run");
  ASSERT_TRUE(QDir().mkpath(runtime));
  ASSERT_EQ(::chmod(dir.path().c_str(), 0700), 0);
  ASSERT_EQ(::chmod((dir / "run").c_str(), 0700), 0);
  const QString uid = QString::number(::getuid());
  InstanceGuard guard(runtime + "/corvane-" + uid + ".lock");
  ASSERT_FALSE(guard.AnotherCopyRuns());
  InstanceServer server(runtime + "/corvane-" + uid + ".socket");
  MainWindowRig rig{dir};
  rig.MarkFirstRunDone();
  ASSERT_TRUE(rig.window->Load({}));
  QObject::connect(&server, &InstanceServer::argumentsReceived, rig.window.get(),
                   &MainWindow::TakeForwardedArguments);
  purgewell::testing::WriteFile(dir / "a.txt", "a");
  purgewell::testing::WriteFile(dir / "b.txt", "b");

  QProcessEnvironment environment = ProgramEnvironment();
  environment.insert("XDG_RUNTIME_DIR", runtime);
  const ProgramRun second =
      RunProgram(CORVANE_PROGRAM, {"a.txt", "b.txt"}, environment, Q(dir.path()));
  EXPECT_EQ(second.status, 0);
  Eventually([&] { return rig.jobs->model().size() >= 2; });
  ASSERT_EQ(rig.jobs->model().size(), 2);
  EXPECT_EQ(rig.jobs->model().row(0).Path, Q(dir / "a.txt"));
  EXPECT_EQ(rig.jobs->model().row(1).Path, Q(dir / "b.txt"));
  // Nothing of the second copy's own was written.
  EXPECT_FALSE(QFileInfo::exists(QFileInfo(CORVANE_PROGRAM).absolutePath() + "/Settings.dat.tmp"));
}

// Files named like Qt's own options stay files: as the second copy the program
// hands every one over as a path, and as the first copy (and the Explorer
// Manager) Qt never reads them, so "-platform bogus" loads nothing and stops
// nothing.
TEST(InstanceForwardingTest, FilesNamedLikeQtOptionsStayFiles) {
  TempDir dir;
  const QStringList names = {"-platform",      "bogus",    "-platformpluginpath", "-plugin",
                             "-platformtheme", "-style",   "-stylesheet",         "-reverse",
                             "-session",       "-display", "-qwindowgeometry",    "-qwindowtitle",
                             "-widgetcount",   "-nograb",  "-graphicssystem"};
  QStringList expected;
  for (const QString& name : names) {
    purgewell::testing::WriteFile(dir / PathStdString(name), "x");
    expected << Q(dir.path()) + "/" + name;
  }
  const QString runtime = Q(dir / "run");
  ASSERT_EQ(::mkdir(PathBytes(runtime).constData(), 0700), 0);
  const QString uid = QString::number(::geteuid());
  QProcessEnvironment environment = ProgramEnvironment();
  environment.insert("XDG_RUNTIME_DIR", runtime);
  environment.insert("XDG_DATA_HOME", Q(dir / "data"));
  environment.insert("XDG_CONFIG_HOME", Q(dir / "config"));

  {
    // The second copy.
    InstanceGuard guard(runtime + "/corvane-" + uid + ".lock");
    ASSERT_FALSE(guard.AnotherCopyRuns());
    InstanceServer server(runtime + "/corvane-" + uid + ".socket");
    QSignalSpy received(&server, &InstanceServer::argumentsReceived);
    QProcess second;
    second.setProcessEnvironment(environment);
    second.setWorkingDirectory(Q(dir.path()));
    second.start(CORVANE_PROGRAM, names);
    // The event loop takes the paths and reaps the program meanwhile.
    Eventually([&] { return !received.isEmpty(); });
    ASSERT_TRUE(Ends(second));
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.takeFirst().at(0).toStringList(), expected);
  }

  // The first copy and the Explorer Manager: had Qt taken "-platform bogus",
  // either would have stopped at once for want of that platform.
  const QString folder = QFileInfo(CORVANE_PROGRAM).absolutePath();
  for (const QString& program : {folder + "/corvane", folder + "/CVExMan"}) {
    SCOPED_TRACE(program.toStdString());
    QProcess first;
    first.setProcessEnvironment(environment);
    first.setWorkingDirectory(Q(dir.path()));
    first.start(program, names);
    ASSERT_TRUE(first.waitForStarted());
    EXPECT_FALSE(first.waitForFinished(1500)) << first.readAllStandardError().toStdString();
    first.kill();
    first.waitForFinished();
    EXPECT_THAT(first.readAllStandardError().toStdString(),
                ::testing::Not(::testing::HasSubstr("bogus")));
  }
}

// A job of the program's folder, handed over, opens as at start-up (after the
// save question); the job file itself never lands on the wipe list.
TEST(InstanceForwardingTest, AHandedJobFileOpensInsteadOfBeingListed) {
  TempDir dir;
  MainWindowRig rig{dir};
  rig.MarkFirstRunDone();
  ASSERT_TRUE(rig.window->Load({}));
  ASSERT_TRUE(WriteWholeFile(rig.state.app.JobPath("Weekly"), "\"N/A\"\r\n\"/data/w\"\r\n"));
  AddFileRow(rig.jobs->model(), "/data/unsaved.txt");
  rig.state.job.JobSaved = false;
  rig.state.prefs.Settings.PromptToSave = 1;

  rig.prompt.answers = {PromptAnswer::Cancel};  // the save question: the open job stays
  rig.window->TakeForwardedArguments({rig.state.app.JobPath("Weekly")});
  EXPECT_TRUE(rig.state.job.CurrentJobName.isEmpty());
  ASSERT_EQ(rig.jobs->model().size(), 1);

  rig.prompt.answers = {PromptAnswer::No};
  rig.window->TakeForwardedArguments({rig.state.app.JobPath("Weekly")});
  EXPECT_EQ(rig.state.job.CurrentJobName, "Weekly");
  for (int i = 0; i < rig.jobs->model().size(); ++i) {
    EXPECT_FALSE(rig.jobs->model().row(i).Path.endsWith(".cvj"));
  }
}

}  // namespace
}  // namespace corvane::testing
