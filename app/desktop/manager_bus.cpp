/*
 * Shows the Explorer Manager as a window on the session bus. ManagerBusFinder reports the window
 * number kManagerOnBus when the manager's well-known name is registered and the asked title fits
 * kManagerTitle. Its close request is a Quit call that is sent without waiting.
 * SessionWindowFinder asks an X finder first and the bus finder only when that finds nothing, and
 * sends each close request to the finder that owns the number. On the manager's side,
 * OfferManagerOnBus registers a ManagerObject at the object path and then claims the name;
 * ManagerObject answers Quit and schedules the quit callback.
 */
#include "manager_bus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <functional>

#include "desktop_notifier.h"
#include "manager_link.h"

namespace corvane {
namespace {

// The title test of WindowFinder::Find, for the one title the bus stands for.
bool TitleMatches(const QString& text, int16_t mode) {
  // The test runs against the constant title, not a window's title, so the asked text must be a
  // prefix (mode 0) or a part (mode 1) of it: "cv exp" matches in mode 0, "Explorer" only in mode
  // 1. Empty text and any other mode match nothing.
  const QString title = kManagerTitle;
  if (text.isEmpty()) return false;
  if (mode == 0) return title.startsWith(text, Qt::CaseInsensitive);
  if (mode == 1) return title.contains(text, Qt::CaseInsensitive);
  return false;
}

class ManagerBusFinder final : public WindowFinder {
 public:
  explicit ManagerBusFinder(QString connection) : connection_(std::move(connection)) {}
  uint32_t Find(const QString& text, int16_t mode) override {
    // The title is checked before the bus is asked, so a text that does not fit costs no bus round
    // trip; Present() is a blocking query to the bus daemon.
    return TitleMatches(text, mode) && Present() ? kManagerOnBus : 0;
  }
  uint32_t FindExact(const QString& title) override {
    // The exact test is case-sensitive, unlike Find.
    return title == kManagerTitle && Present() ? kManagerOnBus : 0;
  }
  bool RequestClose(uint32_t window) override {
    // Numbers from the X display are refused; only kManagerOnBus is closed here.
    if (window != kManagerOnBus) return false;
    const QDBusConnection bus = NamedOrSessionBus(connection_);
    if (!bus.isConnected()) return false;
    // Not waited for, as the window's close request is not.
    return bus.send(QDBusMessage::createMethodCall(kManagerBusName, kManagerBusPath,
                                                   kManagerBusInterface, "Quit"));
  }

 private:
  // The manager counts as present while some connection owns kManagerBusName; an unconnected bus
  // or a failed query reads as absent, since a failed reply's value is false.
  bool Present() const {
    const QDBusConnection bus = NamedOrSessionBus(connection_);
    if (!bus.isConnected() || bus.interface() == nullptr) return false;
    return bus.interface()->isServiceRegistered(kManagerBusName).value();
  }
  QString connection_;
};

class SessionWindowFinder final : public WindowFinder {
 public:
  SessionWindowFinder(std::unique_ptr<WindowFinder> x11, std::unique_ptr<WindowFinder> bus)
      : x11_(std::move(x11)), bus_(std::move(bus)) {}
  uint32_t Find(const QString& text, int16_t mode) override {
    // The X display answers first, so a manager with an X window is reported by its real window
    // number. Either finder may be null and then finds nothing.
    const uint32_t window = x11_ ? x11_->Find(text, mode) : 0;
    return window != 0 ? window : bus_ ? bus_->Find(text, mode) : 0;
  }
  uint32_t FindExact(const QString& title) override {
    const uint32_t window = x11_ ? x11_->FindExact(title) : 0;
    return window != 0 ? window : bus_ ? bus_->FindExact(title) : 0;
  }
  bool RequestClose(uint32_t window) override {
    // kManagerOnBus, with all bits set, goes to the bus finder; any other number is an X window. A
    // missing finder makes the request fail.
    if (window == kManagerOnBus) return bus_ && bus_->RequestClose(window);
    return x11_ && x11_->RequestClose(window);
  }

 private:
  std::unique_ptr<WindowFinder> x11_;
  std::unique_ptr<WindowFinder> bus_;
};

// Quit on the manager's object; anything else is not ours.
class ManagerObject final : public QDBusVirtualObject {
 public:
  explicit ManagerObject(std::function<void()> quit) : quit_(std::move(quit)) {}
  // Any member other than Quit is left unhandled (false), so the bus gives its usual error. For
  // Quit the reply goes out first when the caller wants one; if that send fails, quit is not run,
  // though the message still counts as handled.
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.member() != "Quit") return false;
    if (!message.isReplyRequired() || connection.send(message.createReply())) {
      // Left to the event loop: the reply goes out before the program ends.
      QMetaObject::invokeMethod(QCoreApplication::instance(), quit_, Qt::QueuedConnection);
    }
    return true;
  }
  // Introspection lists only the Quit method under kManagerBusInterface.
  QString introspect(const QString&) const override {
    return "<interface name=\"" + QString(kManagerBusInterface) +
           "\"><method name=\"Quit\"/></interface>";
  }

 private:
  std::function<void()> quit_;
};

}  // namespace

std::unique_ptr<WindowFinder> MakeManagerBusFinder(QString connectionName) {
  return std::make_unique<ManagerBusFinder>(std::move(connectionName));
}

std::unique_ptr<WindowFinder> MakeSessionWindowFinder(std::unique_ptr<WindowFinder> x11,
                                                      std::unique_ptr<WindowFinder> bus) {
  return std::make_unique<SessionWindowFinder>(std::move(x11), std::move(bus));
}

// The object is registered at the path before the name is claimed, so a caller who sees the name
// can already reach Quit. False means the bus is not connected, the path is taken, or another
// connection owns the name.
bool OfferManagerOnBus(std::function<void()> quit, QString connectionName) {
  QDBusConnection bus = NamedOrSessionBus(connectionName);
  if (!bus.isConnected()) return false;
  // Lives as long as the process: the bus keeps a plain pointer to it.
  auto* object = new ManagerObject(std::move(quit));
  // The application object deletes it when the application is torn down.
  object->setParent(QCoreApplication::instance());
  if (!bus.registerVirtualObject(kManagerBusPath, object)) return false;
  return bus.registerService(kManagerBusName);
}

}  // namespace corvane
