// CVExMan, the Corvane Explorer Manager: runs in the background with an icon in
// the desktop's tray and a top-level window titled "CV Explorer Manager" that
// is never shown. Corvane finds it by that title and asks it to close with the
// window's close request. While it runs, the file managers offer "Wipe with
// Corvane"; its tray menu starts Corvane, wipes the Trash, or ends it.
#include <fcntl.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QProgressDialog>
#include <QSocketNotifier>
#include <QSystemTrayIcon>
#include <QWidget>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <optional>

#include "application_setup.h"
#include "data_files.h"
#include "file_manager_entries.h"
#include "instance_guard.h"
#include "manager_bus.h"
#include "manager_panel.h"
#include "mountinfo.h"
#include "native_path.h"
#include "product_logo.h"
#include "purgewell/purgewell_ctrl.h"
#include "qt_host_executor.h"
#include "settings.h"
#include "shredder_control.h"
#include "translation.h"
#include "trash_wiper.h"

using corvane::Tr;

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

// The passes of Corvane's preferences (3 when they cannot be read).
int32_t PreferredPasses() {
  const QString folder =
      corvane::ComputeAppFolder(QCoreApplication::applicationDirPath(), corvane::DataHome());
  const auto bytes = corvane::ReadWholeFile(folder + "Settings.dat");
  const auto record = bytes ? corvane::SettingsRecord::Parse(*bytes) : std::nullopt;
  return record ? record->WipePasses : 3;
}

// "Wipe Trash...": the question, a window with the progress and Cancel, the result.
void WipeTrash() {
  auto executor = std::make_shared<corvane::QtHostExecutor>();
  auto control = corvane::CreateShredderControl(executor, QCoreApplication::applicationDirPath());
  control->SetWritePlan(purgewell::WritePlan::Fast);
  corvane::TrashWiper wiper(
      *control,
      corvane::TrashFolders(corvane::DataHome() + "/Trash", corvane::ReadMountInfo(), ::geteuid()),
      PreferredPasses());
  const int total = static_cast<int>(wiper.Entries().size());
  if (total == 0) {
    QMessageBox::information(nullptr, Tr("Wipe Trash"), Tr("The Trash is empty."));
    return;
  }
  const auto answer = QMessageBox::question(
      nullptr, Tr("Wipe Trash"),
      QString(Tr("This will securely wipe the %1 item(s) in the Trash.  Once wiped, they cannot be "
                 "recovered.\n\nAre you sure you wish to continue?"))
          .arg(total),
      QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
  if (answer != QMessageBox::Yes) return;
  QProgressDialog window(Tr("Wiping the Trash..."), Tr("Cancel"), 0, total);
  window.setWindowTitle(Tr("Wipe Trash"));
  window.setMinimumDuration(0);
  QObject::connect(&window, &QProgressDialog::canceled,
                   [&control] { control->CancelCurrentOperation(); });
  const corvane::TrashResult result = wiper.WipeAll([&window](int done, int, const QString& name) {
    window.setValue(done);
    window.setLabelText(Tr("Wiping %1...").arg(corvane::DisplayPath(name)));
    QCoreApplication::processEvents();
    return !window.wasCanceled();
  });
  window.setValue(total);
  QString text = QString(Tr("%1 item(s) of the Trash were wiped.")).arg(result.wiped);
  if (result.remaining > 0) {
    text += QString(Tr("\n\n%1 item(s) are still in the Trash.")).arg(result.remaining);
  }
  if (result.cancelled) text += Tr("\n\nThe wipe was cancelled.");
  if (!result.failures.isEmpty()) {
    text += "\n\nErrors:\n" + corvane::DisplayPath(result.failures.join("\n"));
  }
  if (result.failures.isEmpty() && result.remaining == 0) {
    QMessageBox::information(nullptr, Tr("Wipe Trash"), text);
  } else {
    QMessageBox::warning(nullptr, Tr("Wipe Trash"), text);
  }
}

// SIGTERM (the session ending), SIGINT and SIGHUP end the manager as Exit
// does: the handler only writes to a pipe, the event loop reads it and quits.
int g_signal_pipe[2] = {-1, -1};

void OnEndingSignal(int) {
  const char byte = 1;
  (void)!::write(g_signal_pipe[1], &byte, 1);
}

bool EndOnSignals() {
  if (::pipe2(g_signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  auto* notifier = new QSocketNotifier(g_signal_pipe[0], QSocketNotifier::Read, qApp);
  QObject::connect(notifier, &QSocketNotifier::activated, [] { QCoreApplication::quit(); });
  struct sigaction action {};
  action.sa_handler = OnEndingSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signal, &action, nullptr);
  return true;
}

}  // namespace

int main(int, char** argv) {
  // On an X display (also XWayland) the window must be an X window, or
  // Corvane's finder would not see it.
  const char* display = std::getenv("DISPLAY");
  if (display != nullptr && display[0] != '\0' && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "xcb");
  }
  // Qt takes only the program's name: nothing given to the manager becomes a Qt option.
  int qt_argc = 1;
  QApplication app(qt_argc, argv);
  corvane::SetUpApplication("CVExMan");
  QApplication::setQuitOnLastWindowClosed(false);

  // One manager per user and session: a second start ends at once.
  std::optional<corvane::InstanceGuard> guard;
  if (const std::optional<QString> lock = corvane::RuntimeFile("manager.lock")) {
    guard.emplace(*lock);
    if (guard->AnotherCopyRuns()) return 0;
  }
  (void)EndOnSignals();

  ManagerWindow window;
  // Where no X display is, Corvane finds the manager, and asks it to end, on the bus.
  (void)corvane::OfferManagerOnBus([] { QCoreApplication::quit(); });
  // Offered while the manager runs, and only then: however it ends (Exit,
  // Corvane's close request, the session's SIGTERM) they are removed.
  corvane::WriteFileManagerEntries(corvane::DataHome(),
                                   QCoreApplication::applicationDirPath() + "/corvane");

  QMenu menu;
  QAction* open = menu.addAction(Tr("Open Corvane"));
  QObject::connect(open, &QAction::triggered, [] {
    QProcess::startDetached(QCoreApplication::applicationDirPath() + "/corvane", {});
  });
  QAction* trash = menu.addAction(Tr("Wipe Trash..."));
  QObject::connect(trash, &QAction::triggered, [] { WipeTrash(); });
  menu.addSeparator();
  QAction* exit = menu.addAction(Tr("Exit"));
  QObject::connect(exit, &QAction::triggered, &app, &QCoreApplication::quit);
  QSystemTrayIcon tray(corvane::ProductIcon());
  tray.setToolTip(Tr("Corvane Explorer Manager"));
  tray.setContextMenu(&menu);
  // No tray on this desktop: the menu as a small window, never an unseen program.
  std::unique_ptr<corvane::ManagerPanel> panel;
  if (QSystemTrayIcon::isSystemTrayAvailable()) {
    tray.show();
  } else {
    panel = std::make_unique<corvane::ManagerPanel>(menu, exit);
    panel->show();
  }

  const int status = QApplication::exec();
  corvane::RemoveFileManagerEntries(corvane::DataHome());
  return status;
}
