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

#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QWindow>
#include <functional>

namespace corvane {

// A dialog that offers help. The help viewer is a window of its own, so the
// dialog is made window-modal: it blocks the window it belongs to, not the
// viewer, which takes clicks and keys while the dialog stays open. F1 asks for
// the same topic as the Help button. A dialog kept on top of other windows
// stops being so first, or it would cover the viewer. Call before it is shown.
inline void OfferHelp(QWidget* dialog, QPushButton* button, std::function<void()> ask) {
  dialog->setWindowModality(Qt::WindowModal);
  QObject::connect(button, &QPushButton::clicked, dialog, [dialog, ask] {
    if (dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
      // Told to the window system directly: QWidget::setWindowFlags would hide
      // the dialog, and a hidden dialog ends its modal loop.
      const Qt::WindowFlags flags = dialog->windowFlags() & ~Qt::WindowStaysOnTopHint;
      dialog->overrideWindowFlags(flags);
      if (QWindow* window = dialog->windowHandle()) window->setFlags(flags);
    }
    ask();
  });
  auto* f1 = new QShortcut(QKeySequence::HelpContents, dialog);
  f1->setContext(Qt::WindowShortcut);
  QObject::connect(f1, &QShortcut::activated, button, [button] {
    if (button->isEnabled()) button->click();
  });
}

// A dialog's Help button: opens `topic` through `help`; without help to ask
// (null), the button is disabled.
inline void ConnectHelpButton(QPushButton* button, QWidget* dialog, HelpRequests* help, int topic) {
  button->setEnabled(help != nullptr);
  if (help != nullptr) {
    OfferHelp(dialog, button, [help, dialog, topic] { help->ShowHelpTopic(dialog, topic); });
  }
}

}  // namespace corvane
