// The QuickWipe Bin in the main window: mnuFileQuickWipeBin opens the bin
// (the main window minimized, the tool checked) and closes it again; however
// the bin closes, the main window gets back the state it had when the bin
// opened. A bin that is shredding is not closed.
#pragma once

#include <QPointer>
#include <functional>
#include <memory>

#include "app_state.h"
#include "command_bars.h"
#include "prompt.h"
#include "quick_bin.h"
#include "window_finder.h"
#include "window_part.h"

class QWidget;

namespace purgewell {
class HostExecutor;
}

namespace corvane {

class QuickBinPart final : public MainWindowPart {
 public:
  // Everything passed in must outlive the part.
  // `programFolder`: where the bin's own control is looked for.
  QuickBinPart(QWidget* mainWindow, CommandBars& bars, Prompt& prompt, BinState& bin,
               RunLock& runLock, const SettingsState& prefs, QString programFolder);
  ~QuickBinPart() override;

  std::vector<std::pair<Command, std::function<void()>>> Commands() override;

  void Toggle();
  QuickWipeBin* window() const { return window_; }
  // Whether the main window is hidden rather than minimized while the bin is
  // open: on Wayland a program cannot bring a minimized window back.
  std::function<bool()> parkByHiding = IsWaylandSession;

 private:
  void Open();
  void Closed();

  QWidget* main_window_;
  CommandBars& bars_;
  Prompt& prompt_;
  BinState& bin_;
  RunLock& run_lock_;
  const SettingsState& prefs_;
  QString program_folder_;
  std::shared_ptr<purgewell::HostExecutor> executor_;
  QPointer<QuickWipeBin> window_;
  bool hidden_main_ = false;  // the main window was hidden, not minimized
};

}  // namespace corvane
