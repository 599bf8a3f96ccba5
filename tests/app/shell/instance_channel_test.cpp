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

namespace corvane::testing {
namespace {

// The round trip must give back exactly what went in: a path with a space, an embedded newline, a
// string shaped like a length prefix, an empty string and a non-ASCII character. An empty list
// must decode to an empty list, not to a failure.
TEST(InstanceMessageTest, WellFormedCommandLinesOnly) {
  const QStringList odd = {"/a b/c", "with\nnewline", "12:34", "", QString::fromUtf8("/caf\u00e9")};
  EXPECT_EQ(DecodeArguments(EncodeArguments(odd)), odd);
  EXPECT_EQ(DecodeArguments(EncodeArguments({})), QStringList{});
  // Each malformed input must decode to no value at all, never to a partial list: no bytes,
  // unrelated bytes, a header with no END, lengths shorter or longer than the text that follows, a
  // negative or missing length, no line break before END, bytes after END, a different header
  // number, and a length far beyond the bytes present.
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
  // The two ends of a socketpair both belong to this process, so the peer is the same user and
  // must be accepted; the invalid descriptor -1 below must be refused.
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  EXPECT_TRUE(PeerIsSameUser(pair[0]));
  ::close(pair[0]);
  ::close(pair[1]);
  EXPECT_FALSE(PeerIsSameUser(-1));

  // Only root can switch the child to another user, so an unprivileged run ends after the
  // same-user checks.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to connect as another user";
  TempDir dir;
  // The folder and, after bind, the socket are opened to all users so the child can still reach
  // and connect to the socket after it changes user.
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
  const std::string path = dir / "peer.socket";
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Copying one byte less than the field leaves the last byte of the zero-initialised address as
  // the terminator.
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0777), 0);
  ASSERT_EQ(::listen(listener, 1), 0);
  const pid_t child = ::fork();
  // The group is changed before the user because a process that has already dropped its user can
  // no longer change its group; exit codes 2 and 3 tell which step failed, and the parent expects
  // 0.
  if (child == 0) {
    // Another user connects and waits to be hung up on.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ::_exit(3);
    // The child blocks on this read until the parent closes the accepted socket, so it stays
    // connected while its credentials are checked.
    char byte;
    (void)::read(fd, &byte, 1);
    ::_exit(0);
  }
  const int accepted = ::accept(listener, nullptr, nullptr);
  ASSERT_GE(accepted, 0);
  EXPECT_FALSE(PeerIsSameUser(accepted));
  ::close(accepted);
  ::close(listener);
  // Exit status 0 shows the child really switched user and connected, so the refusal above was of
  // another user's connection.
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A well-formed message sent through SendToRunningCopy arrives as one argumentsReceived signal
// carrying the list; a broken message raises no signal, and sending to a path where nothing
// listens returns false.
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
  // A header and one entry but no END line, then a hang-up: the server must drop it, which the 300
  // ms wait without a signal checks.
  raw.write("CORVANE-ARGS 1\n5:/oops");
  raw.waitForBytesWritten(1000);
  raw.disconnectFromServer();
  EXPECT_FALSE(received.wait(300));
  EXPECT_FALSE(SendToRunningCopy({"/x"}, Q(dir / "nobody.socket")));
}

// The real program as the second copy: it hands over and ends, and this
// process (the first copy) adds its paths.
TEST(InstanceForwardingTest, ASecondCopyHandsItsPathsToTheFirst) {
  // The runtime folder is made owner-only, and this process takes the lock and listens on the
  // socket named after the user id there; the program started below with XDG_RUNTIME_DIR set to
  // the same folder therefore finds a copy already running.
  TempDir dir;
  const QString runtime = Q(dir / "run");
  ASSERT_TRUE(QDir().mkpath(runtime));
  ASSERT_EQ(::chmod(dir.path().c_str(), 0700), 0);
  ASSERT_EQ(::chmod((dir / "run").c_str(), 0700), 0);
  const QString uid = QString::number(::getuid());
  InstanceGuard guard(runtime + "/corvane-" + uid + ".lock");
  // This process must be the first holder of the lock, or the test would not be playing the first
  // copy.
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
  // The second copy runs in the temporary folder with relative names; the rows expected below are
  // absolute paths under that folder, so the names are resolved against the second copy's working
  // directory.
  const ProgramRun second =
      RunProgram(CORVANE_PROGRAM, {"a.txt", "b.txt"}, environment, Q(dir.path()));
  EXPECT_EQ(second.status, 0);
  // Forwarded names arrive through the event loop, so this polls up to 300 times 10 ms, about
  // three seconds, for both rows.
  for (int i = 0; i < 300 && rig.jobs->model().size() < 2; ++i) QTest::qWait(10);
  ASSERT_EQ(rig.jobs->model().size(), 2);
  EXPECT_EQ(rig.jobs->model().row(0).Path, Q(dir / "a.txt"));
  EXPECT_EQ(rig.jobs->model().row(1).Path, Q(dir / "b.txt"));
  // Nothing of the second copy's own was written.
  EXPECT_FALSE(QFileInfo::exists(QFileInfo(CORVANE_PROGRAM).absolutePath() + "/Settings.dat.tmp"));
}

// A job of the program's folder, handed over, opens as at start-up (after the
// save question); the job file itself never lands on the wipe list.
TEST(InstanceForwardingTest, AHandedJobFileOpensInsteadOfBeingListed) {
  TempDir dir;
  MainWindowRig rig{dir};
  rig.MarkFirstRunDone();
  ASSERT_TRUE(rig.window->Load({}));
  // A job file in the program's Jobs folder, holding a last-run field and one path.
  ASSERT_TRUE(WriteWholeFile(rig.state.app.JobPath("Weekly"), "\"N/A\"\r\n\"/data/w\"\r\n"));
  AddFileRow(rig.jobs->model(), "/data/unsaved.txt");
  // An unsaved job with PromptToSave on makes opening another job ask the save question first.
  rig.state.job.JobSaved = false;
  rig.state.prefs.Settings.PromptToSave = 1;

  // Cancel at the save question leaves everything as it was: no job name and still only the one
  // unsaved row.
  rig.prompt.answers = {PromptAnswer::Cancel};  // the save question: the open job stays
  rig.window->TakeForwardedArguments({rig.state.app.JobPath("Weekly")});
  EXPECT_TRUE(rig.state.job.CurrentJobName.isEmpty());
  ASSERT_EQ(rig.jobs->model().size(), 1);

  // No declines saving, so the handed job opens under its name.
  rig.prompt.answers = {PromptAnswer::No};
  rig.window->TakeForwardedArguments({rig.state.app.JobPath("Weekly")});
  EXPECT_EQ(rig.state.job.CurrentJobName, "Weekly");
  // None of the rows may be the job file itself, which would have been listed had it been taken as
  // a plain path.
  for (int i = 0; i < rig.jobs->model().size(); ++i) {
    EXPECT_FALSE(rig.jobs->model().row(i).Path.endsWith(".cvj"));
  }
}

}  // namespace
}  // namespace corvane::testing
