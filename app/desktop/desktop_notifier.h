// Desktop notifications: how a long run ended, for a user who went to another
// window meanwhile. Through org.freedesktop.Notifications on the session bus;
// where no bus or no notification service is, nothing is said and nothing waits.
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <functional>
#include <map>

namespace corvane {

// The connection named `name` (one a test made), or the session bus when empty.
QDBusConnection NamedOrSessionBus(const QString& name);

// The Notify call for `body`, with the program's name as its summary and
// `actions` (key, caption, ...). The body is escaped: a notification service
// may read it as markup, and it can hold names.
QDBusMessage NoticeMessage(const QString& body, const QStringList& actions = {});

// The key of the "Open report" action.
inline constexpr char kOpenReportAction[] = "open-report";

class DesktopNotifier {
 public:
  virtual ~DesktopNotifier() = default;
  // A notification with the program's name as its summary and `body`. With
  // `openReport`, the notice offers "Open report" where the service shows
  // actions, and `openReport` runs when the user chooses it.
  virtual void Notify(const QString& body, std::function<void()> openReport) = 0;
};

class SessionBusNotifier final : public QObject, public DesktopNotifier {
  Q_OBJECT

 public:
  // `connectionName`: a connected QDBusConnection's name; empty: the session bus.
  explicit SessionBusNotifier(QString connectionName = {});
  void Notify(const QString& body, std::function<void()> openReport) override;

 private slots:
  void OnActionInvoked(uint id, const QString& key);
  void OnClosed(uint id, uint reason);

 private:
  void SendWithActions(const QDBusConnection& bus, const QString& body, bool actions,
                       std::function<void()> openReport);

  QString connection_name_;
  bool listening_ = false;
  // The notice on screen with an action, by the id the service gave it. Only
  // the latest: an older notice's report is no longer the last one.
  std::map<uint, std::function<void()>> offered_;
};

// Whether none of the application's windows is the active one: the user is
// elsewhere. Asked before a run closes its progress window.
bool UserIsElsewhere();

}  // namespace corvane
