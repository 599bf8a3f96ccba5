// Help access: the presence check of the help file and the help object that
// opens the one viewer of the process at the contents or at a topic number.
// Also the main window's Help > Contents and Help > About commands.
#pragma once

#include <QPointer>
#include <QString>

#include "app_state.h"
#include "help_requests.h"
#include "help_viewer.h"
#include "prompt.h"
#include "window_part.h"

namespace corvane {

// The help object: the file and the window type of the next request, and the
// checks it makes before it opens the viewer. Its own error boxes go through
// the prompt with the title "Help".
class HelpObject {
 public:
  explicit HelpObject(Prompt& prompt) : prompt_(prompt) {}

  QString HelpFile;  // full path of the help file
  QString HHWindow;  // the window type; only "main" is used
  int HHTopicID = 0;

  // Each returns whether the viewer shows what was asked.
  bool HHDisplayContents(QWidget* caller);
  bool HHDisplayTopicID(QWidget* caller);

  // The viewer of the process, if one is open.
  HelpViewer* viewer() const { return viewer_; }

 private:
  // The file's checks (its name ends in "qch" in any case, it exists) and the viewer.
  HelpViewer* Viewer(QWidget* caller);

  Prompt& prompt_;
  QPointer<HelpViewer> viewer_;
};

// The help file: in the program's data folder (a portable copy: beside the
// program), else beside the program (a copy whose data is kept elsewhere, as
// for a user who does not own it), else where an installed copy keeps it
// (../share/corvane beside the program's folder); the first of them when none
// holds it.
QString FindHelpFile(const QString& appFolder, const QString& programFolder);

class HelpPart final : public MainWindowPart, public HelpRequests {
 public:
  // Everything passed in must outlive the part.
  HelpPart(QWidget* mainWindow, const ApplicationState& app, Prompt& prompt,
           QString programFolder = {});
  ~HelpPart() override;

  std::vector<std::pair<Command, std::function<void()>>> Commands() override;

  // True when the help file exists in the program's folder.
  bool HelpFilePresent() const;

  void ShowHelpContents(QWidget* caller) override;
  void ShowHelpTopic(QWidget* caller, int topic) override;
  void ShowAbout();

  // The help object, made at the first request that found the file.
  HelpObject* helpObject() const { return object_.get(); }

 private:
  // The presence check and its message; the help object when the file is there.
  HelpObject* Prepare(QWidget* caller);

  QWidget* main_window_;
  const ApplicationState& app_;
  Prompt& prompt_;
  QString program_folder_;
  std::unique_ptr<HelpObject> object_;
};

inline const char* kHelpFileName = "Corvane.qch";
inline const char* kHelpMissing = QT_TRANSLATE_NOOP(
    "Corvane",
    "Unable to find the Corvane Help file.  Please reinstall Corvane to replace the Help system.");

}  // namespace corvane
