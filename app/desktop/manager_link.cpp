/*
 * Links the main window to the Explorer Manager program. Every search goes through FindTopWindow,
 * which records in ApplicationState::ManagerWindowFound whether a window was found. Starts go
 * through the startDetached callback with the path from ManagerProgram, and failures are reported
 * with a prompt rather than returned.
 */
#include "manager_link.h"

#include "translation.h"

namespace corvane {

ManagerLink::ManagerLink(QWidget* owner, ApplicationState& app, Prompt& prompt,
                         QString programFolder, std::shared_ptr<WindowFinder> windows,
                         std::function<bool(const QString& program)> startDetached)
    : owner_(owner),
      app_(app),
      prompt_(prompt),
      program_folder_(std::move(programFolder)),
      windows_(std::move(windows)),
      start_detached_(std::move(startDetached)) {}

QString ManagerLink::ManagerProgram() const {
  // The name is joined with a slash, so the folder is given without a trailing one: "/opt/corvane"
  // gives "/opt/corvane/CVExMan".
  return program_folder_ + "/CVExMan";
}

uint32_t ManagerLink::FindTopWindow(const QString& text, int16_t mode) {
  const uint32_t window = windows_->Find(text, mode);
  // Set on every search, found or not, so the flag tells the outcome of the last search.
  app_.ManagerWindowFound = window != 0;
  return window;
}

void ManagerLink::LaunchManager() {
  // Unlike OfferManagerLaunch, this starts the program without looking for a running manager
  // first.
  if (!start_detached_(ManagerProgram())) {
    prompt_.Ask(owner_, Tr("Error Loading"),
                Tr("An error was encountered trying to lauch the Corvane Explorer Manager."),
                PromptIcon::Exclamation, PromptButtons::Ok);
  }
}

void ManagerLink::OfferManagerLaunch() {
  // Mode 0: any window whose title begins with the manager's title counts as running, and then no
  // question is asked.
  if (FindTopWindow(kManagerTitle, 0) != 0) return;
  if (prompt_.Ask(owner_, Tr("Explorer Manager"),
                  Tr("Do you wish to launch the Corvane Explorer Manager now?"),
                  PromptIcon::Question, PromptButtons::YesNo) == PromptAnswer::No) {
    return;
  }
  if (!start_detached_(ManagerProgram())) {
    prompt_.Ask(owner_, Tr("Error Loading"),
                Tr("An error was encountered trying to load the Corvane Explorer Manager.  The "
                   "Manager should be loaded the next time you restart your system."),
                PromptIcon::Exclamation, PromptButtons::Ok);
  }
}

void ManagerLink::CloseManager() {
  // The prefix search comes first, so ManagerWindowFound is refreshed even when no exact match
  // follows.
  if (FindTopWindow(kManagerTitle, 0) == 0) return;
  // Only a window with exactly the manager's title is asked to close.
  const uint32_t window = windows_->FindExact(kManagerTitle);
  if (window == 0) return;
  // Success only means the request was sent, not that the manager ended.
  if (!windows_->RequestClose(window)) {
    prompt_.Ask(
        owner_, Tr("Error"),
        Tr("Corvane was unable to shut down the Explorer Manager automatically for this "
           "session of your desktop.  To shut down the Manager from your System Tray, you can "
           "right click the Manager icon and choose the Exit option."),
        PromptIcon::Exclamation, PromptButtons::Ok);
  }
}
}  // namespace corvane
