/*
 * Opens and closes the QuickWipe Bin window from its one command, and parks the main window while
 * the bin is up. Toggle refuses while a bin drop run holds the lock; otherwise it closes an open
 * bin or calls Open. Open records the main window's state in bin_, hides or minimizes the main
 * window, and creates the bin with Closed as its close callback. Closed puts the recorded state
 * back and unchecks the tool.
 */
#include "quick_bin_part.h"

#include <QWidget>

#include "purgewell/purgewell_ctrl.h"
#include "qt_host_executor.h"
#include "shredder_control.h"
#include "translation.h"

namespace corvane {

QuickBinPart::QuickBinPart(QWidget* mainWindow, CommandBars& bars, Prompt& prompt, BinState& bin,
                           RunLock& runLock, const SettingsState& prefs, QString programFolder)
    : main_window_(mainWindow),
      bars_(bars),
      prompt_(prompt),
      bin_(bin),
      run_lock_(runLock),
      prefs_(prefs),
      program_folder_(std::move(programFolder)),
      executor_(std::make_shared<QtHostExecutor>()) {}

// window_ is a QPointer, so it is null once the bin has been destroyed, and the delete then does
// nothing.
QuickBinPart::~QuickBinPart() {
  // The program ends: the bin goes with the main window, without its close steps.
  delete window_.data();
}

std::vector<std::pair<Command, std::function<void()>>> QuickBinPart::Commands() {
  return {{Command::QuickWipeBin, [this] { Toggle(); }}};
}

void QuickBinPart::Toggle() {
  if (run_lock_.held(RunKind::BinDrop)) {
    prompt_.Ask(
        main_window_, Tr("Operation"),
        Tr("An operation is currently being performed.  The QuickWipe Bin cannot be closed."),
        PromptIcon::Exclamation, PromptButtons::Ok);
    return;
  }
  // When the flag says open but the window is already gone, Open runs again instead.
  if (bin_.QuickBinOpen && window_) {
    window_->close();  // its close steps give the main window its state back
  } else {
    Open();
  }
}

void QuickBinPart::Open() {
  bars_.SetToolChecked("mnuFileQuickWipeBin", true);
  // The state is encoded as 1 minimized, 2 maximized and 0 otherwise. Closed decodes the same
  // numbers, so the two must change together.
  bin_.MainStateBeforeBin = main_window_->isMinimized() ? 1 : main_window_->isMaximized() ? 2 : 0;
  // An empty parkByHiding counts as false, so the main window is minimized.
  hidden_main_ = parkByHiding && parkByHiding();
  if (hidden_main_) {
    main_window_->hide();
  } else {
    main_window_->setWindowState(main_window_->windowState() | Qt::WindowMinimized);
  }
  window_ =
      new QuickWipeBin(bin_, run_lock_, prefs_, CreateShredderControl(executor_, program_folder_),
                       [this] { Closed(); });
  window_->show();
}

void QuickBinPart::Closed() {
  main_window_->setWindowState(bin_.MainStateBeforeBin == 2   ? Qt::WindowMaximized
                               : bin_.MainStateBeforeBin == 1 ? Qt::WindowMinimized
                                                              : Qt::WindowNoState);
  // Shown only after its state is set, so a hidden window comes back already maximized or normal.
  if (hidden_main_) {
    hidden_main_ = false;
    main_window_->show();
  }
  bin_.QuickBinOpen = false;
  bars_.SetToolChecked("mnuFileQuickWipeBin", false);
}

}  // namespace corvane
