/*
 * Sends desktop notifications over D-Bus without blocking. A notice without a report is sent and
 * forgotten. A notice with a report first asks the service for its capabilities, then sends, and
 * keeps the report callback under the id the service returns. The ActionInvoked and
 * NotificationClosed signals, connected once, run or drop that callback.
 */
#include "desktop_notifier.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

#include "translation.h"

namespace corvane {

QDBusConnection NamedOrSessionBus(const QString& name) {
  return name.isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection(name);
}

SessionBusNotifier::SessionBusNotifier(QString connectionName)
    : connection_name_(std::move(connectionName)) {}

namespace {

constexpr char kService[] = "org.freedesktop.Notifications";
constexpr char kPath[] = "/org/freedesktop/Notifications";

QDBusMessage NotificationsCall(const QString& method) {
  return QDBusMessage::createMethodCall(kService, kPath, kService, method);
}

}  // namespace

QDBusMessage NoticeMessage(const QString& body, const QStringList& actions) {
  // A replaces_id of 0 asks for a new notice, and an expire_timeout of -1 leaves the display time
  // to the service.
  QDBusMessage call = NotificationsCall("Notify");
  // app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout
  call << QString("Corvane") << 0u << QString("corvane") << QString("Corvane")
       << body.toHtmlEscaped() << actions << QVariantMap() << -1;
  return call;
}

void SessionBusNotifier::Notify(const QString& body, std::function<void()> openReport) {
  QDBusConnection bus = NamedOrSessionBus(connection_name_);
  // With no bus there is no notice, and the callback is dropped unrun.
  if (!bus.isConnected()) return;
  if (!openReport) {
    // Sent without waiting: where no service answers, the bus's error is dropped.
    (void)bus.send(NoticeMessage(body));
    return;
  }
  // When connecting fails, listening_ stays false, actions are not offered, and the next Notify
  // tries again.
  if (!listening_) {
    // Only the service's own signals count, not another program's.
    listening_ = bus.connect(kService, kPath, kService, "ActionInvoked", this,
                             SLOT(OnActionInvoked(uint, QString))) &&
                 bus.connect(kService, kPath, kService, "NotificationClosed", this,
                             SLOT(OnClosed(uint, uint)));
  }
  // The service says whether it shows actions; nothing waits for its answer.
  auto* asked =
      new QDBusPendingCallWatcher(bus.asyncCall(NotificationsCall("GetCapabilities")), this);
  connect(asked, &QDBusPendingCallWatcher::finished, this,
          [this, asked, bus, body, openReport = std::move(openReport)]() mutable {
            asked->deleteLater();
            // The bus is captured by value, so the send uses the same connection once the answer
            // arrives.
            const QDBusPendingReply<QStringList> capabilities = *asked;
            if (capabilities.isError()) return;  // no service: nothing is said
            // Actions are offered only when both signals are connected, since without them a
            // chosen action could never reach openReport.
            SendWithActions(bus, body, listening_ && capabilities.value().contains("actions"),
                            std::move(openReport));
          });
}

void SessionBusNotifier::SendWithActions(const QDBusConnection& bus, const QString& body,
                                         bool actions, std::function<void()> openReport) {
  const QStringList offered =
      actions ? QStringList{kOpenReportAction, Tr("Open report")} : QStringList{};
  auto* sent = new QDBusPendingCallWatcher(bus.asyncCall(NoticeMessage(body, offered)), this);
  connect(sent, &QDBusPendingCallWatcher::finished, this,
          [this, sent, actions, openReport = std::move(openReport)]() mutable {
            sent->deleteLater();
            const QDBusPendingReply<uint> id = *sent;
            if (!actions || id.isError()) return;
            // Clearing first keeps only this notice's callback, so an earlier notice's Open report
            // then does nothing.
            offered_.clear();
            offered_.emplace(id.value(), std::move(openReport));
          });
}

void SessionBusNotifier::OnActionInvoked(uint id, const QString& key) {
  const auto notice = offered_.find(id);
  if (notice == offered_.end() || key != kOpenReportAction) return;
  // The entry is moved out and erased before the callback runs, so nothing the callback does to
  // offered_ touches it.
  const std::function<void()> open = std::move(notice->second);
  offered_.erase(notice);
  open();
}

void SessionBusNotifier::OnClosed(uint id, uint) {
  // Any close reason drops the callback; an unknown id changes nothing.
  offered_.erase(id);
}

bool UserIsElsewhere() {
  // Any active top-level window of the application, a dialog included, means the user is here.
  return QApplication::activeWindow() == nullptr;
}

}  // namespace corvane
