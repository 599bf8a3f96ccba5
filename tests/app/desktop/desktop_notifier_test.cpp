// Desktop notifications: the Notify call as a notification service on a
// private session bus receives it, silence where no service runs, and which
// run endings are told (only when the user is elsewhere).
#include "desktop_notifier.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusReply>
#include <QDBusVirtualObject>
#include <QDialog>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <mutex>

#include "app_test_support.h"
#include "job_rows.h"
#include "wipe_now_run.h"

namespace corvane::testing {
namespace {

// org.freedesktop.Notifications as a desktop offers it: records each Notify
// and answers with ids from 41 on. With `clicks`, the user chooses actions on
// the first notice as soon as it is shown: each (id offset, key) is sent as
// ActionInvoked, for the id 41 + offset.
class FakeNotifications final : public QDBusVirtualObject {
 public:
  explicit FakeNotifications(QStringList capabilities = {"body"},
                             QList<std::pair<uint, QString>> clicks = {})
      : capabilities_(std::move(capabilities)), clicks_(std::move(clicks)) {}
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.member() == "GetCapabilities") {
      connection.send(message.createReply(QVariant(capabilities_)));
      return true;
    }
    if (message.member() != "Notify") return false;
    std::lock_guard<std::mutex> lock(mutex_);
    const uint id = 41 + calls_.size();
    connection.send(message.createReply(QVariant::fromValue(id)));
    if (id == 41) {
      for (const auto& [offset, key] : clicks_) {
        QDBusMessage click = QDBusMessage::createSignal(
            "/org/freedesktop/Notifications", "org.freedesktop.Notifications", "ActionInvoked");
        click << 41u + offset << key;
        connection.send(click);
      }
    }
    // Recorded last: a call seen here has had its answer and clicks sent.
    calls_ << message.arguments();
    return true;
  }
  QString introspect(const QString&) const override { return {}; }
  QList<QVariantList> calls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
  }

 private:
  mutable std::mutex mutex_;
  QList<QVariantList> calls_;
  const QStringList capabilities_;
  const QList<std::pair<uint, QString>> clicks_;
};

TEST(DesktopNotifierTest, TheServiceReceivesTheNoticeAndNoServiceMeansSilence) {
  PrivateBus bus;
  if (!bus.ready()) GTEST_SKIP() << "dbus-daemon is not installed (scripts/setup.sh installs it)";
  QDBusConnection client = bus.Connect("corvane-notice-client");
  ASSERT_TRUE(client.isConnected());

  // No notification service on the bus: the notice goes nowhere and nothing waits.
  SessionBusNotifier notifier("corvane-notice-client");
  notifier.Notify("unheard", {});
  // The bus handles one connection's messages in order: once it has answered
  // this question, it has dealt with the notice sent before it.
  const QDBusReply<bool> owned =
      client.interface()->isServiceRegistered("org.freedesktop.Notifications");
  ASSERT_TRUE(owned.isValid()) << owned.error().message().toStdString();
  ASSERT_FALSE(owned.value());

  QDBusConnection desktop = bus.Connect("corvane-notice-desktop");
  FakeNotifications service;
  ASSERT_TRUE(desktop.registerVirtualObject("/org/freedesktop/Notifications", &service));
  ASSERT_TRUE(desktop.registerService("org.freedesktop.Notifications"));
  notifier.Notify("The wipe operation is now complete.", {});
  ASSERT_TRUE(Eventually([&] { return !service.calls().isEmpty(); }));
  // A call the service answers after the notice: had the first notice been
  // kept and handed on once the service came, it would be here by now.
  // It carries a name with markup in it, which reaches the service escaped.
  // The service answers on this thread.
  QDBusPendingCall answered = client.asyncCall(NoticeMessage("<b>a.txt</b> & more"));
  ASSERT_TRUE(Eventually([&] { return answered.isFinished(); }));
  ASSERT_FALSE(answered.isError()) << answered.error().message().toStdString();
  const QList<QVariantList> calls = service.calls();
  ASSERT_EQ(calls.size(), 2);
  const QVariantList args = calls.front();
  ASSERT_EQ(args.size(), 8);
  EXPECT_EQ(args[0].toString(), "Corvane");                              // app_name
  EXPECT_EQ(args[3].toString(), "Corvane");                              // summary
  EXPECT_EQ(args[4].toString(), "The wipe operation is now complete.");  // body
  EXPECT_EQ(args[7].toInt(), -1);                                        // the server's own timeout
  EXPECT_EQ(calls.back().value(4).toString(), "&lt;b&gt;a.txt&lt;/b&gt; &amp; more");
  desktop.unregisterObject("/org/freedesktop/Notifications");
}

// "Open report" is offered where the service shows actions, and runs once
// when the user chooses it on that notice; other notices' actions and other
// keys do nothing, and a service without actions gets the plain notice.
TEST(DesktopNotifierTest, OpenReportIsOfferedWhereTheServiceShowsActions) {
  PrivateBus bus;
  if (!bus.ready()) GTEST_SKIP() << "dbus-daemon is not installed (scripts/setup.sh installs it)";
  const QList<std::pair<uint, QString>> clicks = {
      {7, "open-report"}, {0, "default"}, {0, "open-report"}, {0, "open-report"}};
  struct Case {
    const char* what;
    QStringList capabilities;
    QStringList offered;
    int opened;
  };
  const Case cases[] = {
      {"actions shown", {"body", "actions"}, {"open-report", "Open report"}, 1},
      {"no actions", {"body"}, {}, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString suffix = QString::number(++n);
    QDBusConnection client = bus.Connect("corvane-action-client" + suffix);
    QDBusConnection desktop = bus.Connect("corvane-action-desktop" + suffix);
    FakeNotifications service(c.capabilities, clicks);
    ASSERT_TRUE(desktop.registerVirtualObject("/org/freedesktop/Notifications", &service));
    ASSERT_TRUE(desktop.registerService("org.freedesktop.Notifications"));
    SessionBusNotifier notifier("corvane-action-client" + suffix);
    int opened = 0;
    notifier.Notify("The wipe operation is now complete.", [&opened] { ++opened; });
    ASSERT_TRUE(Eventually([&] { return service.calls().size() == 1; }));
    EXPECT_EQ(service.calls().front().value(5).toStringList(), c.offered);
    // The service (on this thread) answers this after the clicks it sent:
    // once the answer is here, the clicks wait in the event queue, and they
    // are handled now.
    QDBusPendingCall answered = client.asyncCall(QDBusMessage::createMethodCall(
        "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
        "org.freedesktop.Notifications", "GetCapabilities"));
    ASSERT_TRUE(Eventually([&] { return answered.isFinished(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(opened, c.opened);
    desktop.unregisterService("org.freedesktop.Notifications");
    desktop.unregisterObject("/org/freedesktop/Notifications");
  }
}

class RecordingNotifier final : public DesktopNotifier {
 public:
  void Notify(const QString& body, std::function<void()> openReport) override {
    said << body;
    open = std::move(openReport);
  }
  QStringList said;
  std::function<void()> open;
};

// A Wipe Now that ends while the user is elsewhere is told; one they watched is not.
TEST(DesktopNotifierTest, AWipeNowEndingIsToldOnlyToAUserWhoIsElsewhere) {
  for (const bool elsewhere : {true, false}) {
    SCOPED_TRACE(elsewhere);
    TempDir dir;
    MainWindowRig rig{dir};
    rig.MarkFirstRunDone();  // no welcome window when the main window comes forward
    ASSERT_TRUE(rig.window->Load({}));
    RecordingNotifier notices;
    rig.runs->seams.notifier = &notices;
    rig.runs->seams.elsewhere = [elsewhere] { return elsewhere; };
    rig.runs->seams.now = [] { return QString("RUNTIME"); };
    purgewell::testing::WriteFile(dir / "a.txt", "data");
    AddFileRow(rig.jobs->model(), Q(dir / "a.txt"));
    rig.jobs->session().UpdateJobCommands();
    rig.prompt.answers = {PromptAnswer::Ok, PromptAnswer::No};
    rig.window->OnToolClick("WipeNow");
    EXPECT_FALSE(purgewell::testing::Exists(dir / "a.txt"));
    EXPECT_EQ(notices.said, elsewhere ? QStringList{QString(kWipeCompleteNotice) +
                                                    "\nFiles destroyed: 1. Not destroyed: 0."}
                                      : QStringList{});
    if (!elsewhere) continue;
    // Its "Open report" brings the report of that run, and only while no
    // later run has ended.
    ASSERT_TRUE(notices.open);
    QString shown;
    OnNextDialog([&shown](QDialog* dialog) {
      shown = dialog->objectName();
      dialog->reject();
    });
    notices.open();
    EXPECT_EQ(shown, "frmPrintReport");
    const std::function<void()> older = notices.open;
    purgewell::testing::WriteFile(dir / "b.txt", "data");
    AddFileRow(rig.jobs->model(), Q(dir / "b.txt"));
    rig.prompt.answers = {PromptAnswer::Ok, PromptAnswer::No};
    rig.window->OnToolClick("WipeNow");
    EXPECT_FALSE(purgewell::testing::Exists(dir / "b.txt"));
    int reports = 0;
    const QPointer<QTimer> watch = OnNextDialog([&reports](QDialog* dialog) {
      ++reports;
      dialog->close();
    });
    older();
    delete watch.get();
    EXPECT_EQ(reports, 0);
  }
}

// Where the notice's action meets a question of the program, the question
// comes first: no report opens over it.
TEST(DesktopNotifierTest, OpenReportWaitsForAnOpenQuestion) {
  TempDir dir;
  MainWindowRig rig{dir};
  rig.MarkFirstRunDone();
  ASSERT_TRUE(rig.window->Load({}));
  RecordingNotifier notices;
  rig.runs->seams.notifier = &notices;
  rig.runs->seams.elsewhere = [] { return true; };
  rig.runs->seams.now = [] { return QString("RUNTIME"); };
  purgewell::testing::WriteFile(dir / "a.txt", "data");
  AddFileRow(rig.jobs->model(), Q(dir / "a.txt"));
  rig.jobs->session().UpdateJobCommands();
  // The last question ("review the report?") is still open when the user
  // chooses the notice's action.
  int reports = 0;
  rig.prompt.answers = {PromptAnswer::Ok};
  rig.prompt.onAsk = [&](const QString& title) {
    if (title != "Wipe Operation" || !notices.open) return;
    QDialog question;
    question.setModal(true);
    question.show();
    // A report window opened now would be caught here.
    const QPointer<QTimer> watch = OnNextDialog([&reports](QDialog* dialog) {
      ++reports;
      dialog->reject();
    });
    notices.open();
    delete watch.get();
    EXPECT_TRUE(question.isVisible());
  };
  rig.prompt.answers.push_back(PromptAnswer::No);
  rig.window->OnToolClick("WipeNow");
  EXPECT_EQ(reports, 0);
}

}  // namespace
}  // namespace corvane::testing
