// RunFreeSpaceWipe: one free-space wipe of the drive chosen in frmDriveWipe.
// Asks once, hands the drive to the control PGW1 while frmSpaceStatus shows
// the percentage, and ends with a message that says how it went. Everything
// runs on the user-interface thread; the control is called synchronously and
// its events arrive inside the call.
#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "administrator_wipe.h"
#include "app_state.h"
#include "desktop_notifier.h"
#include "prompt.h"
#include "run_handlers.h"
#include "space_status_window.h"

class QWidget;

namespace purgewell {
class CPurgewellCtrl;
}

namespace corvane {

class FreeSpaceRun;

// The run's ways to the world, replaceable in tests.
struct FreeSpaceSeams {
  std::function<QString()> now;                   // the start and end time texts
  std::function<QString(const QString&)> folder;  // the folder handed for a mount point
  // The control call; the default is PGW1's ClearFreeSpace. A replacement
  // raises its events through the run's handlers.
  std::function<bool(FreeSpaceRun&, const std::string& folder, int32_t passes)> clear;
  std::function<void(SpaceStatusWindow&)> shown;  // the progress window is on screen
  // Bytes the file system held back from the fill (default: PGW1's figure).
  std::function<uint64_t()> heldBack;
  // Whether the run has root's rights (default: the effective user is root).
  std::function<bool()> privileged;
  // How to run the wipe as administrator (default: pkexec and the command line
  // beside the program, for a user who is not root); nothing: not offered.
  std::function<std::optional<AdministratorCommand>()> administrator;
  // Says how the run ended when the user went elsewhere meanwhile (null: nothing).
  DesktopNotifier* notifier = nullptr;
  std::function<bool()> elsewhere = UserIsElsewhere;
};

class FreeSpaceRun {
 public:
  // Everything passed in must outlive the run.
  FreeSpaceRun(QWidget* mainWindow, Prompt& prompt, purgewell::CPurgewellCtrl& control,
               const SettingsState& prefs, RunState& run, RunLock& runLock, RunHandlers& handlers,
               FreeSpaceSeams seams = {});

  // Runs the wipe of run.WipeDrive with run.WipeDrivePasses, as administrator
  // when asked and offered.
  void Run(bool asAdministrator = false);
  // Whether the wipe can run as administrator here.
  bool AdministratorOffered() const { return administrator_.has_value(); }

  // The handlers of the control's events during the run.
  void OnFreeSpaceProgress(int percentage, int64_t kbCleared, int64_t totalFreeSpaceKB);
  void OnError(int code, const QString& description);
  void OnFileDeleteProgress(int64_t bytesProcessed, int64_t totalFileSize, const QString& file);

  SpaceStatusWindow* window() const { return status_; }

 private:
  void Yield();
  // One wipe; `ask`: the Wipe Operation question first.
  void RunOnce(bool asAdministrator, bool ask);
  void ShowProgressWindow(RunLock::Hold& hold);
  // The free space cleared, here or by the administrator's program: returns
  // the bytes the file system held back (0 after a failure or a cancel,
  // which RunState says).
  uint64_t Clear(bool asAdministrator);
  // The last message: cancelled, failed, wiped, or wiped but for what was held back.
  void TellTheEnd(const QString& drive, const QString& started, const QString& ended,
                  uint64_t heldBack, bool privileged);
  // The wipe through the administrator's program; whether it ended well.
  bool ClearAsAdministrator(const std::string& folder, uint64_t& heldBack);

  QWidget* main_window_;
  Prompt& prompt_;
  purgewell::CPurgewellCtrl& control_;
  const SettingsState& prefs_;
  RunState& run_;
  RunLock& run_lock_;
  RunHandlers& handlers_;
  FreeSpaceSeams seams_;
  QPointer<SpaceStatusWindow> status_;
  std::optional<AdministratorCommand> administrator_;
  AdministratorWipe* administrator_wipe_ = nullptr;  // while one runs
};

// The texts of the run's messages.
QString FreeSpaceQuestion(const QString& drive);
inline const char* kFreeSpaceCancelled =
    QT_TRANSLATE_NOOP("Corvane", "The drive wipe operation was cancelled.");
// The message of a wipe the file system kept from part of the free space;
// `offerAdministrator`: it ends in the question whether to wipe again as
// administrator.
QString HeldBackMessage(const QString& drive, const QString& details, uint64_t heldBackBytes,
                        bool privileged, bool offerAdministrator = false);

}  // namespace corvane
