// CVExMan, the Corvane Explorer Manager: runs in the background with an icon in
// the desktop's tray and a top-level window titled "CV Explorer Manager" that
// is never shown. Corvane finds it by that title and asks it to close with the
// window's close request; its tray menu starts Corvane or ends it.
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QMenu>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QWidget>
#include <cstdlib>

namespace {

// The window the finder looks for; a close request ends the program.
class ManagerWindow final : public QWidget {
 public:
  ManagerWindow() {
    setObjectName("frmManager");
    setWindowTitle("CV Explorer Manager");
    (void)winId();  // a native window, with its title, that is never mapped
  }

 protected:
  void closeEvent(QCloseEvent* event) override {
    event->accept();
    QCoreApplication::quit();
  }
};

}  // namespace

int main(int argc, char** argv) {
  // On an X display (also XWayland) the window must be an X window, or
  // Corvane's finder would not see it.
  const char* display = std::getenv("DISPLAY");
  if (display != nullptr && display[0] != '\0' && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "xcb");
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName("CVExMan");
  QApplication::setQuitOnLastWindowClosed(false);
  if (QIcon::themeName().isEmpty() || QIcon::themeName() == "hicolor") {
    QIcon::setFallbackThemeName("Adwaita");
  }

  ManagerWindow window;

  QMenu menu;
  QAction* open = menu.addAction("Open Corvane");
  QObject::connect(open, &QAction::triggered, [] {
    QProcess::startDetached(QCoreApplication::applicationDirPath() + "/corvane", {});
  });
  menu.addSeparator();
  QAction* exit = menu.addAction("Exit");
  QObject::connect(exit, &QAction::triggered, &app, &QCoreApplication::quit);
  QSystemTrayIcon tray(QIcon::fromTheme("edit-delete", QIcon::fromTheme("edit-delete-symbolic")));
  tray.setToolTip("Corvane Explorer Manager");
  tray.setContextMenu(&menu);
  if (QSystemTrayIcon::isSystemTrayAvailable()) tray.show();

  return QApplication::exec();
}
