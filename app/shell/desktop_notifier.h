// Desktop notifications: how a long run ended, for a user who went to another
// window meanwhile. Through org.freedesktop.Notifications on the session bus;
// where no bus or no notification service is, nothing is said and nothing waits.
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>

namespace corvane {

// The connection named `name` (one a test made), or the session bus when empty.
QDBusConnection NamedOrSessionBus(const QString& name);

// The Notify call for `body`, with the program's name as its summary. The body
// is escaped: a notification service may read it as markup, and it can hold
// names.
QDBusMessage NoticeMessage(const QString& body);

class DesktopNotifier {
 public:
  virtual ~DesktopNotifier() = default;
  // A notification with the program's name as its summary and `body`.
  virtual void Notify(const QString& body) = 0;
};

class SessionBusNotifier final : public DesktopNotifier {
 public:
  // `connectionName`: a connected QDBusConnection's name; empty: the session bus.
  explicit SessionBusNotifier(QString connectionName = {});
  void Notify(const QString& body) override;

 private:
  QString connection_name_;
};

// Whether none of the application's windows is the active one: the user is
// elsewhere. Asked before a run closes its progress window.
bool UserIsElsewhere();

}  // namespace corvane
