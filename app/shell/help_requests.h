// Where windows send their requests for help: the main window's Help >
// Contents and the Help buttons of the dialogs, each with its topic number.
// The help feature implements it; windows take it in their constructors.
#pragma once

class QWidget;

namespace corvane {

class HelpRequests {
 public:
  virtual ~HelpRequests() = default;
  // The help file's table of contents.
  virtual void ShowHelpContents(QWidget* caller) = 0;
  // The topic with the help context `topic` (5 Add Folder, 6 Open Job, 10 Wipe
  // Free Space, 11 Preferences).
  virtual void ShowHelpTopic(QWidget* caller, int topic) = 0;
};

}  // namespace corvane

#include <QPushButton>

namespace corvane {

// A dialog's Help button: opens `topic` through `help`; without help to ask
// (null), the button is disabled.
inline void ConnectHelpButton(QPushButton* button, QWidget* dialog, HelpRequests* help, int topic) {
  button->setEnabled(help != nullptr);
  if (help != nullptr) {
    QObject::connect(button, &QPushButton::clicked, dialog,
                     [help, dialog, topic] { help->ShowHelpTopic(dialog, topic); });
  }
}

}  // namespace corvane
