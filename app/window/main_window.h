// frmMain: the main window. Its menus, tool bar and status bar are built from
// the tool table (CommandBars); one dispatcher runs each click's command. Its
// parts (the job list, the runs) live in it and carry out their own commands;
// it holds the shredder control PGW1, loads the settings at start and saves
// them at the end.
#pragma once

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>

#include "app_state.h"
#include "autostart.h"
#include "command_bars.h"
#include "help_requests.h"
#include "manager_link.h"
#include "preferences_dialog.h"
#include "prompt.h"
#include "tools.h"
#include "window_finder.h"
#include "window_part.h"

namespace purgewell {
class CPurgewellCtrl;
}

namespace corvane {

class QtHostExecutor;

// What the main window takes from the world it runs in.
struct MainWindowEnvironment {
  QString programFolder;  // the folder of the program file
  QString dataHome;       // where data go when the program folder cannot be written
  RunEntry runEntry;      // the Explorer Manager's autostart entry
  std::function<bool()> anotherCopyRuns = [] { return false; };
  std::function<void(const QUrl&)> openUrl;  // default: the desktop's browser
  // Top-level windows by title (default: the X display's), and how a program
  // starts without waiting for it (default: QProcess::startDetached).
  std::shared_ptr<WindowFinder> windows;
  std::function<bool(const QString& program)> startDetached;
};

class MainWindow final : public QMainWindow, public PreferencesActions {
  Q_OBJECT

 public:
  MainWindow(AppState& state, Prompt& prompt, MainWindowEnvironment environment);
  ~MainWindow() override;

  // Takes `part` into the window: its commands are dispatched from now on.
  template <typename Part>
  Part* AddPart(std::unique_ptr<Part> part) {
    Part* raw = part.get();
    AddPartOwned(std::move(part));
    return raw;
  }

  // The load steps: settings, window rectangle, layout, then each part's start
  // (the job state and the command line).
  // Returns false when another copy runs (the window then closes, saving nothing).
  bool Load(const QStringList& arguments);

  // The welcome window, at the first activation of a first run.
  void OnActivated();

  // A second copy's command line: the window comes to the front, and its
  // paths are added as a command line at start-up adds them. While a run goes
  // or a modal window is open, the run's window (or the modal one) comes to
  // the front instead and the paths wait until it has ended.
  void TakeForwardedArguments(const QStringList& arguments);
  // How many handed-over command lines wait.
  int waitingArguments() const { return static_cast<int>(waiting_.size()); }

  void OnToolClick(const QString& name);
  void OnMenuPopup(const QString& name);
  void OnClientAreaChanged(const QRect& twips);
  void RestoreWindowRect();
  void LoadLayout();
  void SaveLayout();
  void OpenWebPage();

  // The Explorer Manager (ManagerLink does the work).
  uint32_t FindTopWindow(const QString& text, int16_t mode);
  void LaunchManager();
  // The manager program, beside Corvane's own program.
  QString ManagerProgram() const;

  // The steps of closing the window; false when the close was refused.
  bool Shutdown();

  // Where Preferences' Help button goes (null: nowhere); must outlive the window.
  void SetHelp(HelpRequests* help) { help_ = help; }

  CommandBars& bars() { return *bars_; }
  Prompt& prompt() { return prompt_; }
  AppState& state() { return state_; }
  purgewell::CPurgewellCtrl& control() { return *pgw1_; }
  bool showWelcome() const { return show_welcome_; }

  // PreferencesActions.
  void ApplyGridLines(bool on) override;
  void ApplyMenuVisualStyles(bool on) override;
  void AddManagerToStartup() override;
  void RemoveManagerFromStartup() override;
  void OfferManagerLaunch() override;
  void CloseManager() override;
  void ShowHelpTopic(int topic) override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void AddPartOwned(std::unique_ptr<MainWindowPart> part);
  void AddCommand(Command command, std::function<void()> run);
  void ShowPreferences();
  // Takes the waiting command lines, unless a run or a modal window is on: a
  // run's end, or the modal window's closing, calls this again. Never brings
  // a window forward: only a hand-over does, once.
  void DeliverWaiting();
  void DeliverWhenClosed(QWidget* modal);

  AppState& state_;
  Prompt& prompt_;
  MainWindowEnvironment environment_;
  CommandBars* bars_;
  std::vector<std::unique_ptr<MainWindowPart>> parts_;
  std::shared_ptr<QtHostExecutor> executor_;
  std::unique_ptr<purgewell::CPurgewellCtrl> pgw1_;
  std::map<Command, std::function<void()>> commands_;
  std::unique_ptr<ManagerLink> manager_;
  HelpRequests* help_ = nullptr;
  QList<QStringList> waiting_;       // handed over while a run or a modal window was on
  QPointer<QWidget> watched_modal_;  // the modal window whose closing delivers them
  bool show_welcome_ = false;
  bool shut_down_ = false;
};

// The product's web page.
inline const char* kWebPage = "https://corvane.app/";

}  // namespace corvane
