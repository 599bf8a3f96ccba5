#include "assembly.h"

namespace corvane {

AssembledWindow AssembleMainWindow(AppState& state, Prompt& prompt,
                                   MainWindowEnvironment environment) {
  AssembledWindow assembled;
  assembled.window = std::make_unique<MainWindow>(state, prompt, std::move(environment));
  MainWindow& window = *assembled.window;
  assembled.jobs = window.AddPart(std::make_unique<JobListPart>(state.app, state.prefs, state.job,
                                                                prompt, window.bars(), &window));
  assembled.runs = window.AddPart(std::make_unique<RunsPart>(&window, prompt, window.control(),
                                                             state, assembled.jobs->model()));
  assembled.bin = window.AddPart(
      std::make_unique<QuickBinPart>(&window, window.bars(), prompt, state.bin, state.prefs));
  return assembled;
}

}  // namespace corvane
