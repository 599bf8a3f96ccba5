// The Explorer Manager as the main window sees it: its window found by title
// (which sets ManagerWindowFound), its start from the File menu, and the
// Preferences' offer to start it and request to close it. The manager is a
// program of its own beside Corvane's; it is never waited for.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "app_state.h"
#include "prompt.h"
#include "window_finder.h"

class QWidget;

namespace corvane {

class ManagerLink {
 public:
  // `owner` parents the messages; `windows` finds top-level windows by title;
  // `startDetached` starts a program without waiting. All must outlive this.
  ManagerLink(QWidget* owner, ApplicationState& app, Prompt& prompt, QString programFolder,
              std::shared_ptr<WindowFinder> windows,
              std::function<bool(const QString& program)> startDetached);

  uint32_t FindTopWindow(const QString& text, int16_t mode);
  void LaunchManager();
  void OfferManagerLaunch();
  void CloseManager();
  // The manager program, beside Corvane's own program.
  QString ManagerProgram() const;

 private:
  QWidget* owner_;
  ApplicationState& app_;
  Prompt& prompt_;
  QString program_folder_;
  std::shared_ptr<WindowFinder> windows_;
  std::function<bool(const QString&)> start_detached_;
};

// The Explorer Manager's window title.
inline const char* kManagerTitle = "CV Explorer Manager";

}  // namespace corvane
