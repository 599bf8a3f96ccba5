// The prompt of the tests: answers from scripts, remembers what was asked.
#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

#include "prompt.h"

namespace corvane {

// Answers from scripts and remembers what was asked. With the answers empty it
// answers Ok, or Yes where there is no Ok; the dialogs with nothing scripted
// answer as cancelled.
class ScriptedPrompt final : public Prompt {
 public:
  struct Asked {
    QString title;
    QString text;
    PromptIcon icon;
    PromptButtons buttons;
    PromptAnswer defaultAnswer;
  };
  struct Dialog {
    QString kind;  // "files", "folder", "print", "pdf", "text"
    QString title;
    QString start;  // the folder or suggested path it opened with
  };

  using Prompt::Ask;
  PromptAnswer Ask(QWidget* owner, const QString& title, const QString& text, PromptIcon icon,
                   PromptButtons buttons, PromptAnswer defaultAnswer) override;
  QStringList OpenFiles(QWidget* owner, const QString& title, const QString& folder,
                        const QString& filter) override;
  QString ChooseFolder(QWidget* owner, const QString& title, const QString& folder) override;
  bool ChoosePrinter(QWidget* owner, QPrinter& printer) override;
  QString SavePdfPath(QWidget* owner, const QString& title, const QString& suggested) override;
  QString SaveTextPath(QWidget* owner, const QString& title, const QString& suggested) override;

  std::deque<PromptAnswer> answers;
  std::vector<Asked> asked;
  // Called with each question's title before it is answered (the user's
  // doings while it is open).
  std::function<void(const QString&)> onAsk;
  std::deque<QStringList> files;
  std::deque<QString> folders;
  std::deque<bool> prints;
  // With an accepted print: the file the user chose to print to, as the
  // dialog's "Print to File" sets it ("": a printer).
  std::deque<QString> printFiles;
  std::deque<QString> pdfPaths;
  std::deque<QString> textPaths;
  std::vector<Dialog> dialogs;
};

}  // namespace corvane
