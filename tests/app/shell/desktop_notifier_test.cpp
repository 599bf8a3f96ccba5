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
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <mutex>

#include "app_test_support.h"
#include "job_rows.h"
#include "wipe_now_run.h"

namespace corvane::testing {
namespace {

// org.freedesktop.Notifications as a desktop offers it: records each Notify.
class FakeNotifications final : public QDBusVirtualObject {
 public:
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.member() != "Notify") return false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      calls_ << message.arguments();
    }
    connection.send(message.createReply(QVariant::fromValue(1u)));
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
};

TEST(DesktopNotifierTest, TheServiceReceivesTheNoticeAndNoServiceMeansSilence) {
  PrivateBus bus;
  if (!bus.ready()) GTEST_SKIP() << "dbus-daemon is not installed (scripts/setup.sh installs it)";
  QDBusConnection client = bus.Connect("corvane-notice-client");
  ASSERT_TRUE(client.isConnected());

  // No notification service on the bus: the notice goes nowhere and nothing waits.
  SessionBusNotifier notifier("corvane-notice-client");
  notifier.Notify("unheard");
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
  notifier.Notify("The wipe operation is now complete.");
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

class RecordingNotifier final : public DesktopNotifier {
 public:
  void Notify(const QString& body) override { said << body; }
  QStringList said;
};

// A Wipe Now that ends while the user is elsewhere is told; one they watched is not.
TEST(DesktopNotifierTest, AWipeNowEndingIsToldOnlyToAUserWhoIsElsewhere) {
  for (const bool elsewhere : {true, false}) {
    SCOPED_TRACE(elsewhere);
    TempDir dir;
    MainWindowRig rig{dir};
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
    EXPECT_EQ(notices.said, elsewhere ? QStringList{kWipeCompleteNotice} : QStringList{});
  }
}

}  // namespace
}  // namespace corvane::testing
