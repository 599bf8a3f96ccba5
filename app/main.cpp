// corvane: the desktop application. The splash comes first; a second copy of
// the program ends at once; after two seconds the main window loads and shows.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "app_state.h"
#include "assembly.h"
#include "data_files.h"
#include "help_access.h"
#include "instance_channel.h"
#include "instance_guard.h"
#include "main_window.h"
#include "prompt.h"
#include "purgewell_ctrl.h"
#include "shredder_control.h"
#include "startup_windows.h"

int main(int argc, char** argv) {
  // "--version" alone: the program's version and where its control came from.
  if (argc == 2 && QByteArray(argv[1]) == "--version") {
    QCoreApplication core(argc, argv);  // no display needed
    QString from;
    const auto control =
        corvane::CreateShredderControl(std::make_shared<purgewell::PlainExecutor>(),
                                       QCoreApplication::applicationDirPath(), &from);
    std::printf("Corvane 1.0, Purgewell %s from %s\n", control->Version().c_str(),
                QFile::encodeName(from).constData());
    const QString program_folder = QCoreApplication::applicationDirPath();
    const QString help = corvane::FindHelpFile(
        corvane::ComputeAppFolder(program_folder, corvane::DataHome()), program_folder);
    std::printf("Help file: %s\n",
                QFileInfo(help).isFile() ? QFile::encodeName(help).constData() : "none");
    return 0;
  }

  QApplication app(argc, argv);
  QApplication::setApplicationName("Corvane");
  // The main window ends the process itself; the splash closing must not.
  QApplication::setQuitOnLastWindowClosed(false);
  if (QIcon::themeName().isEmpty() || QIcon::themeName() == "hicolor") {
    QIcon::setFallbackThemeName("Adwaita");
  }

  // Every argument is one path (no quote splitting happens on this platform).
  const QStringList arguments = QCoreApplication::arguments().mid(1);

  corvane::InstanceGuard guard;
  if (guard.AnotherCopyRuns()) {
    // No window, no message, nothing written: the running copy takes the
    // paths, made absolute here (its folder may be another one).
    QStringList absolute;
    for (const QString& path : arguments) {
      absolute << QDir::cleanPath(QDir::current().absoluteFilePath(path));
    }
    (void)corvane::SendToRunningCopy(absolute);
    return 0;
  }
  corvane::InstanceServer channel;

  corvane::SplashWindow splash;
  splash.show();

  corvane::AppState state;
  corvane::MessageBoxPrompt prompt;
  corvane::MainWindowEnvironment environment;
  environment.programFolder = QCoreApplication::applicationDirPath();
  environment.dataHome = corvane::DataHome();
  environment.runEntry.configHome = corvane::ConfigHome();
  environment.anotherCopyRuns = [&guard] { return guard.AnotherCopyRuns(); };

  std::unique_ptr<corvane::MainWindow> window;
  bool loaded = false;         // the main window is there to take them
  QList<QStringList> waiting;  // handed over before the main window loaded
  QObject::connect(&channel, &corvane::InstanceServer::argumentsReceived,
                   [&](const QStringList& handed) {
                     if (loaded) {
                       window->TakeForwardedArguments(handed);
                     } else {
                       waiting << handed;
                     }
                   });
  QObject::connect(splash.timer(), &QTimer::timeout, [&] {
    window = corvane::AssembleMainWindow(state, prompt, environment).window;
    const bool ready = window->Load(arguments);
    splash.close();
    if (!ready) {
      QCoreApplication::quit();
      return;
    }
    window->show();
    loaded = true;
    for (const QStringList& handed : waiting) window->TakeForwardedArguments(handed);
    waiting.clear();
  });
  splash.timer()->start();
  return QApplication::exec();
}
