// The QuickWipe Bin in the main window: mnuFileQuickWipeBin opens the bin
// (the main window minimized, the tool checked) and closes it again; however
// the bin closes, the main window gets back the state it had when the bin
// opened. A bin that is shredding is not closed.
#pragma once

#include <QPointer>
#include <memory>

#include "app_state.h"
#include "command_bars.h"
#include "prompt.h"
#include "quick_bin.h"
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
};

}  // namespace corvane
