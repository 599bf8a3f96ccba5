// corvane: the desktop application. The splash comes first; a second copy of
// the program ends at once; after two seconds the main window loads and shows.
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <optional>

#include "app_state.h"
#include "application_setup.h"
#include "assembly.h"
#include "command_line.h"
#include "data_files.h"
#include "help_access.h"
#include "instance_channel.h"
#include "instance_guard.h"
#include "main_window.h"
#include "native_path.h"
#include "prompt.h"
#include "purgewell/purgewell_ctrl.h"
#include "shredder_control.h"
#include "startup_windows.h"

int main(int argc, char** argv) {
  const corvane::CommandLine line = corvane::ParseCommandLine(argc, argv, corvane::CurrentFolder());
  switch (line.action) {
    case corvane::CommandLine::Action::Help:
      std::fputs(corvane::kUsage, stdout);
      return 0;
    case corvane::CommandLine::Action::Refused:
      std::fprintf(stderr, "corvane: unknown option: %s\n%s",
                   corvane::PathBytes(line.refused).constData(), corvane::kUsage);
      return 2;
    case corvane::CommandLine::Action::Version: {
      int core_argc = 1;
      QCoreApplication core(core_argc, argv);  // no display needed
      QString from;
      QString refused;
      const auto control =
          corvane::CreateShredderControl(std::make_shared<purgewell::PlainExecutor>(),
                                         QCoreApplication::applicationDirPath(), &from, &refused);
      std::printf("Corvane 1.0, Purgewell %s from %s\n", control->Version().c_str(),
                  corvane::PathBytes(from).constData());
      if (!refused.isEmpty()) {
        std::printf("Registration not used: %s\n", corvane::PathBytes(refused).constData());
      }
      const QString program_folder = QCoreApplication::applicationDirPath();
      const QString help = corvane::FindHelpFile(
          corvane::ComputeAppFolder(program_folder, corvane::DataHome()), program_folder);
      std::printf("Help file: %s\n",
                  QFileInfo(help).isFile() ? corvane::PathBytes(help).constData() : "none");
      return 0;
    }
    case corvane::CommandLine::Action::Run:
      break;
  }

  // Qt takes only the program's name: the paths are files, never its options.
  int qt_argc = 1;
  QApplication app(qt_argc, argv);
  corvane::SetUpApplication("Corvane");
  // The main window ends the process itself; the splash closing must not.
  QApplication::setQuitOnLastWindowClosed(false);

  // Every argument is one path, exact and absolute.
  const QStringList& arguments = line.paths;

  // One copy per user, through a lock and a socket in a folder no other user
  // can reach; without such a folder this copy runs alone and takes nothing.
  QString runtime_refusal;
  std::optional<corvane::InstanceGuard> guard;
  std::unique_ptr<corvane::InstanceServer> channel;
  if (corvane::PrivateRuntimeFolder(&runtime_refusal)) {
    const std::optional<QString> lock = corvane::RuntimeFile("lock");
    if (lock) guard.emplace(*lock);
    if (guard && guard->AnotherCopyRuns()) {
      // No window and nothing written: the running copy takes the paths.
      const std::optional<QString> socket = corvane::RuntimeFile("socket");
      if (socket && corvane::SendToRunningCopy(arguments, *socket)) return 0;
      std::fputs("corvane: Corvane is running already, but it did not take the paths.\n", stderr);
      return 1;
    }
    if (const std::optional<QString> socket = corvane::RuntimeFile("socket")) {
      channel = std::make_unique<corvane::InstanceServer>(*socket);
    }
  } else {
    std::fprintf(stderr, "corvane: the runtime folder is not private: %s\n",
                 corvane::PathBytes(runtime_refusal).constData());
  }

  corvane::SplashWindow splash;
  splash.show();

  corvane::AppState state;
  corvane::MessageBoxPrompt prompt;
  corvane::MainWindowEnvironment environment;
  environment.programFolder = QCoreApplication::applicationDirPath();
  environment.dataHome = corvane::DataHome();
  environment.runEntry.configHome = corvane::ConfigHome();
  environment.anotherCopyRuns = [&guard] { return guard && guard->AnotherCopyRuns(); };

  std::unique_ptr<corvane::MainWindow> window;
  bool loaded = false;         // the main window is there to take them
  QList<QStringList> waiting;  // handed over before the main window loaded
  if (channel) {
    QObject::connect(channel.get(), &corvane::InstanceServer::argumentsReceived,
                     [&](const QStringList& handed) {
                       if (loaded) {
                         window->TakeForwardedArguments(handed);
                       } else {
                         waiting << handed;
                       }
                     });
  }
  QObject::connect(splash.timer(), &QTimer::timeout, [&] {
    window = corvane::AssembleMainWindow(state, prompt, environment).window;
    const bool ready = window->Load(arguments);
    splash.close();
    if (!ready) {
      QCoreApplication::quit();
      return;
    }
    window->show();
    if (!runtime_refusal.isEmpty()) {
      prompt.Ask(window.get(), "Corvane", corvane::RuntimeRefusalMessage(runtime_refusal),
                 corvane::PromptIcon::Exclamation, corvane::PromptButtons::Ok);
    }
    loaded = true;
    for (const QStringList& handed : waiting) window->TakeForwardedArguments(handed);
    waiting.clear();
  });
  splash.timer()->start();
  return QApplication::exec();
}
