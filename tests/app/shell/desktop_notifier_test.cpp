// Desktop notifications: the Notify call as a notification service on a
// private session bus receives it, silence where no service runs, and which
// run endings are told (only when the user is elsewhere).
#include "desktop_notifier.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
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

  // No notification service on the bus: nothing is said and nothing waits.
  SessionBusNotifier notifier("corvane-notice-client");
  notifier.Notify("unheard");

  QDBusConnection desktop = bus.Connect("corvane-notice-desktop");
  FakeNotifications service;
  ASSERT_TRUE(desktop.registerVirtualObject("/org/freedesktop/Notifications", &service));
  ASSERT_TRUE(desktop.registerService("org.freedesktop.Notifications"));
  notifier.Notify("The wipe operation is now complete.");
  QTRY_COMPARE_WITH_TIMEOUT(service.calls().size(), 1, 5000);
  const QVariantList args = service.calls().front();
  ASSERT_EQ(args.size(), 8);
  EXPECT_EQ(args[0].toString(), "Corvane");                              // app_name
  EXPECT_EQ(args[3].toString(), "Corvane");                              // summary
  EXPECT_EQ(args[4].toString(), "The wipe operation is now complete.");  // body
  EXPECT_EQ(args[7].toInt(), -1);                                        // the server's own timeout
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
