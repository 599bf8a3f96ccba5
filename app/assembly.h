// The main window with its parts put together: what the program shows and what
// the tests drive.
#pragma once

#include <memory>

#include "app_state.h"
#include "help_access.h"
#include "job_list_part.h"
#include "main_window.h"
#include "prompt.h"
#include "quick_bin_part.h"
#include "runs_part.h"

namespace corvane {

struct AssembledWindow {
  std::unique_ptr<MainWindow> window;
  JobListPart* jobs = nullptr;  // owned by the window
  RunsPart* runs = nullptr;     // owned by the window
  QuickBinPart* bin = nullptr;  // owned by the window
  HelpPart* help = nullptr;     // owned by the window
};

AssembledWindow AssembleMainWindow(AppState& state, Prompt& prompt,
                                   MainWindowEnvironment environment);

}  // namespace corvane
