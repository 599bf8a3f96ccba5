#include "runs_part.h"

#include <QWidget>

#include "drive_wipe_dialog.h"

namespace corvane {

RunsPart::RunsPart(QWidget* mainWindow, Prompt& prompt, purgewell::CPurgewellCtrl& control,
                   AppState& state, JobRowsView& rows, HelpRequests* help)
    : main_window_(mainWindow),
      prompt_(prompt),
      control_(control),
      state_(state),
      rows_(rows),
      help_(help),
      handlers_(state.run) {}

std::vector<std::pair<Command, std::function<void()>>> RunsPart::Commands() {
  return {
      {Command::WipeNow,
       [this] {
         WipeNowRun run(main_window_, prompt_, control_, state_.app, state_.prefs, state_.job,
                        state_.run, state_.runLock, rows_, handlers_, report_, seams);
         run.Run();
       }},
      {Command::WipeFreeSpace, [this] { WipeFreeSpace(); }},
      {Command::ViewReport,
       [this] {
         ShowLastReport(main_window_, state_.app, prompt_, state_.prefs.Settings.ReportFontSize,
                        report_);
       }},
  };
}

}  // namespace corvane

namespace corvane {

void RunsPart::WipeFreeSpace() {
  QString drive;
  int32_t passes = 0;
  {
    DriveWipeDialog dialog(main_window_, drives(), state_.prefs.Settings.WipePasses, help_);
    dialog.exec();
    drive = dialog.drive();
    passes = dialog.passes();
  }
  state_.run.WipeDrive = drive;
  if (drive.isEmpty()) return;
  state_.run.WipeDrivePasses = passes;
  FreeSpaceRun run(main_window_, prompt_, control_, state_.prefs, state_.run, state_.runLock,
                   handlers_, freeSpaceSeams);
  run.Run();
}

}  // namespace corvane
