/*
 * Builds the main window and adds its parts in a fixed order, returning the window as owner
 * together with plain pointers to each part. Help is made first because the window and the later
 * parts are given it, and the runs part takes the jobs part's model.
 */
#include "assembly.h"

namespace corvane {

AssembledWindow AssembleMainWindow(AppState& state, Prompt& prompt,
                                   MainWindowEnvironment environment) {
  AssembledWindow assembled;
  // Copied before `environment` is moved into the window, since the help and bin parts still need
  // it.
  const QString program_folder = environment.programFolder;
  assembled.window = std::make_unique<MainWindow>(state, prompt, std::move(environment));
  MainWindow& window = *assembled.window;
  assembled.help =
      window.AddPart(std::make_unique<HelpPart>(&window, state.app, prompt, program_folder));
  window.SetHelp(assembled.help);
  assembled.jobs =
      window.AddPart(std::make_unique<JobListPart>(state.app, state.prefs, state.job, state.runLock,
                                                   prompt, window.bars(), &window, assembled.help));
  assembled.runs = window.AddPart(std::make_unique<RunsPart>(
      &window, prompt, window.control(), state, assembled.jobs->model(), assembled.help));
  assembled.bin = window.AddPart(std::make_unique<QuickBinPart>(
      &window, window.bars(), prompt, state.bin, state.runLock, state.prefs, program_folder));
  return assembled;
}

}  // namespace corvane
