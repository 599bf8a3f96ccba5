#include "runs_part.h"

namespace corvane {

RunsPart::RunsPart(QWidget* mainWindow, Prompt& prompt, purgewell::CPurgewellCtrl& control,
                   AppState& state, JobRowsView& rows)
    : main_window_(mainWindow),
      prompt_(prompt),
      control_(control),
      state_(state),
      rows_(rows),
      handlers_(state.run) {}

std::vector<std::pair<Command, std::function<void()>>> RunsPart::Commands() {
  return {
      {Command::WipeNow,
       [this] {
         WipeNowRun run(main_window_, prompt_, control_, state_.app, state_.prefs, state_.job,
                        state_.run, rows_, handlers_, seams);
         run.Run();
       }},
      {Command::ViewReport, [this] { ShowLastReport(main_window_, state_.app, prompt_); }},
  };
}

}  // namespace corvane
