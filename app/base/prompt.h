// Every message box and file, folder and print dialog of the application goes
// through a Prompt, so tests can answer them without a screen.
#pragma once

#include <QString>
#include <QStringList>

class QPrinter;
class QWidget;

namespace corvane {

enum class PromptIcon { None, Information, Question, Exclamation, Critical };
enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class PromptAnswer { Ok, Cancel, Yes, No };

class Prompt {
 public:
  virtual ~Prompt() = default;

  // Shows `text` under `title` with `icon` and `buttons`, modal over `owner`,
  // with `defaultAnswer`'s button as the default (what Enter presses), and
  // returns the button chosen (closing the box answers Cancel, or No/Ok where
  // there is no Cancel). A question that leads to destruction or loss passes
  // its safe answer (Cancel or No) as the default.
  virtual PromptAnswer Ask(QWidget* owner, const QString& title, const QString& text,
                           PromptIcon icon, PromptButtons buttons, PromptAnswer defaultAnswer) = 0;
  // The same with the first button (Ok or Yes) as the default.
  PromptAnswer Ask(QWidget* owner, const QString& title, const QString& text, PromptIcon icon,
                   PromptButtons buttons) {
    return Ask(owner, title, text, icon, buttons, FirstAnswer(buttons));
  }

  // Existing files chosen in a file dialog (several may be), starting in
  // `folder`, in the order the dialog returns them; empty when cancelled.
  virtual QStringList OpenFiles(QWidget* owner, const QString& title, const QString& folder,
                                const QString& filter) = 0;
  // A folder chosen in a folder dialog starting at `folder`; empty when cancelled.
  virtual QString ChooseFolder(QWidget* owner, const QString& title, const QString& folder) = 0;
  // The print dialog over `printer`; true when the user chose to print.
  virtual bool ChoosePrinter(QWidget* owner, QPrinter& printer) = 0;
  // Where a PDF goes: a save dialog suggesting `suggested`; empty when cancelled.
  virtual QString SavePdfPath(QWidget* owner, const QString& title, const QString& suggested) = 0;
  // Where a text file goes: a save dialog suggesting `suggested`; empty when cancelled.
  virtual QString SaveTextPath(QWidget* owner, const QString& title, const QString& suggested) = 0;

  static PromptAnswer FirstAnswer(PromptButtons buttons) {
    return buttons == PromptButtons::Ok || buttons == PromptButtons::OkCancel ? PromptAnswer::Ok
                                                                              : PromptAnswer::Yes;
  }
};

// The real thing: QMessageBox, QFileDialog and QPrintDialog.
class MessageBoxPrompt final : public Prompt {
 public:
  using Prompt::Ask;
  PromptAnswer Ask(QWidget* owner, const QString& title, const QString& text, PromptIcon icon,
                   PromptButtons buttons, PromptAnswer defaultAnswer) override;
  QStringList OpenFiles(QWidget* owner, const QString& title, const QString& folder,
                        const QString& filter) override;
  QString ChooseFolder(QWidget* owner, const QString& title, const QString& folder) override;
  bool ChoosePrinter(QWidget* owner, QPrinter& printer) override;
  QString SavePdfPath(QWidget* owner, const QString& title, const QString& suggested) override;
  QString SaveTextPath(QWidget* owner, const QString& title, const QString& suggested) override;
};

}  // namespace corvane
