/*
 * Opens help through a chain. HelpPart::Prepare checks that the help file can be found and makes
 * one HelpObject, HelpObject::Viewer checks the file's name and existence and keeps the one
 * HelpViewer, and the viewer shows the contents page or a topic. FindHelpFile chooses the path on
 * each request, so a file that appears later is found at the next one. HelpPart also supplies the
 * Help > Contents and Help > About commands and deletes the viewer when it goes.
 */
#include "help_access.h"

#include <QDir>
#include <QFileInfo>

#include "about_dialog.h"
#include "translation.h"

namespace corvane {

HelpViewer* HelpObject::Viewer(QWidget* caller) {
  // Only the last three characters are compared, without regard to case, so "Corvane.QCH" passes.
  if (HelpFile.right(3).compare("qch", Qt::CaseInsensitive) != 0) {
    prompt_.Ask(caller, Tr("Help"), Tr("%1 is not a valid HTML Help file.").arg(HelpFile),
                PromptIcon::Critical, PromptButtons::Ok);
    return nullptr;
  }
  if (!QFileInfo(HelpFile).isFile()) {
    prompt_.Ask(caller, Tr("Help"),
                Tr("The file %1 does not exist.\nPlease install the Corvane help files again.")
                    .arg(HelpFile),
                PromptIcon::Critical, PromptButtons::Ok);
    return nullptr;
  }
  // One viewer for the process, on the file last asked for.
  if (viewer_ && viewer_->helpFile() != HelpFile) delete viewer_.data();
  if (!viewer_) viewer_ = new HelpViewer(HelpFile);
  viewer_->show();
  viewer_->raise();
  viewer_->activateWindow();
  return viewer_;
}

bool HelpObject::HHDisplayContents(QWidget* caller) {
  HelpViewer* viewer = Viewer(caller);
  return viewer != nullptr && viewer->ShowContents();
}

bool HelpObject::HHDisplayTopicID(QWidget* caller) {
  HelpViewer* viewer = Viewer(caller);
  return viewer != nullptr && viewer->ShowTopic(HHTopicID);
}

QString FindHelpFile(const QString& appFolder, const QString& programFolder) {
  const QString own = appFolder + kHelpFileName;
  // The data folder's copy wins when present; with no program folder that path is returned
  // unchecked.
  if (QFileInfo(own).isFile() || programFolder.isEmpty()) return own;
  // A copy whose data lives elsewhere (another user's folder) still has its
  // help beside it; an installed copy has it in its share folder.
  for (const QString& folder : {programFolder + "/", programFolder + "/../share/corvane/"}) {
    const QString candidate = QDir::cleanPath(folder + kHelpFileName);
    if (QFileInfo(candidate).isFile()) return candidate;
  }
  return own;
}

HelpPart::HelpPart(QWidget* mainWindow, const ApplicationState& app, Prompt& prompt,
                   QString programFolder)
    : main_window_(mainWindow),
      app_(app),
      prompt_(prompt),
      program_folder_(std::move(programFolder)) {}

HelpPart::~HelpPart() {
  // The viewer outlives the windows, not the program.
  if (object_) delete object_->viewer();
}

std::vector<std::pair<Command, std::function<void()>>> HelpPart::Commands() {
  return {
      {Command::HelpContents, [this] { ShowHelpContents(main_window_); }},
      {Command::HelpAbout, [this] { ShowAbout(); }},
  };
}

bool HelpPart::HelpFilePresent() const {
  return QFileInfo(FindHelpFile(app_.AppFolder, program_folder_)).isFile();
}

HelpObject* HelpPart::Prepare(QWidget* caller) {
  // The path is looked up here and again for HelpFile, so each request uses the current location.
  if (!HelpFilePresent()) {
    prompt_.Ask(caller, "Corvane Help", Tr(kHelpMissing), PromptIcon::Exclamation,
                PromptButtons::Ok);
    return nullptr;
  }
  // Made once and reused, so the viewer it holds carries over between requests.
  if (!object_) object_ = std::make_unique<HelpObject>(prompt_);
  object_->HelpFile = FindHelpFile(app_.AppFolder, program_folder_);
  return object_.get();
}

void HelpPart::ShowHelpContents(QWidget* caller) {
  if (HelpObject* help = Prepare(caller)) {
    help->HHWindow = "main";
    // The object's own messages are shown with no parent window; the caller parented only the
    // missing-file message.
    help->HHDisplayContents(nullptr);
  }
}

void HelpPart::ShowHelpTopic(QWidget* caller, int topic) {
  if (HelpObject* help = Prepare(caller)) {
    help->HHTopicID = topic;
    help->HHWindow = "main";
    help->HHDisplayTopicID(nullptr);
  }
}

void HelpPart::ShowAbout() {
  // Modal: exec() returns when OK closes the dialog, and the dialog is destroyed on return.
  AboutDialog about(main_window_);
  about.exec();
}

}  // namespace corvane
