/*
 * Sends desktop notifications over D-Bus without waiting for a reply, and tells whether the user
 * has left the application's windows.
 */
#include "desktop_notifier.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

namespace corvane {

QDBusConnection NamedOrSessionBus(const QString& name) {
  return name.isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection(name);
}

SessionBusNotifier::SessionBusNotifier(QString connectionName)
    : connection_name_(std::move(connectionName)) {}

// A replaces_id of 0 asks for a new notification, and an expire_timeout of -1 leaves the duration
// to the notification server.
QDBusMessage NoticeMessage(const QString& body) {
  QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.Notifications",
                                                     "/org/freedesktop/Notifications",
                                                     "org.freedesktop.Notifications", "Notify");
  // app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout
  call << QString("Corvane") << 0u << QString("corvane") << QString("Corvane")
       << body.toHtmlEscaped() << QStringList() << QVariantMap() << -1;
  return call;
}

void SessionBusNotifier::Notify(const QString& body) {
  const QDBusConnection bus = NamedOrSessionBus(connection_name_);
  // Without a bus connection the notice is dropped silently.
  if (!bus.isConnected()) return;
  // Sent without waiting: where no service answers, the bus's error is dropped.
  (void)bus.send(NoticeMessage(body));
}

bool UserIsElsewhere() {
  // activeWindow is null when the focus is in no window of this application.
  return QApplication::activeWindow() == nullptr;
}

}  // namespace corvane
