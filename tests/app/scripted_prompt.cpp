/*
 * Stands in for the real dialogs and message boxes. Each call records what was shown in `asked` or
 * `dialogs`, then hands back the next scripted answer from its queue. Once a queue runs out, a
 * fixed default takes its place, so unscripted prompts never block.
 */
#include "scripted_prompt.h"

#include <QPrinter>

namespace corvane {
namespace {

template <typename T>
T TakeFront(std::deque<T>& queue, T otherwise) {
  // An empty queue yields `otherwise`, so unscripted calls still return.
  if (queue.empty()) return otherwise;
  T front = std::move(queue.front());
  queue.pop_front();
  return front;
}

}  // namespace

PromptAnswer ScriptedPrompt::Ask(QWidget*, const QString& title, const QString& text,
                                 PromptIcon icon, PromptButtons buttons,
                                 PromptAnswer defaultAnswer) {
  asked.push_back({title, text, icon, buttons, defaultAnswer});
  // The callback sees the title after the question is recorded and before an answer is taken.
  if (onAsk) onAsk(title);
  // With nothing scripted, Yes/No prompts get Yes and all others get Ok.
  return TakeFront(answers, buttons == PromptButtons::YesNo || buttons == PromptButtons::YesNoCancel
                                ? PromptAnswer::Yes
                                : PromptAnswer::Ok);
}

QStringList ScriptedPrompt::OpenFiles(QWidget*, const QString& title, const QString& folder,
                                      const QString&) {
  dialogs.push_back({"files", title, folder});
  return TakeFront(files, QStringList());
}

QString ScriptedPrompt::ChooseFolder(QWidget*, const QString& title, const QString& folder) {
  dialogs.push_back({"folder", title, folder});
  return TakeFront(folders, QString());
}

bool ScriptedPrompt::ChoosePrinter(QWidget*, QPrinter& printer) {
  dialogs.push_back({"print", {}, {}});
  const bool accepted = TakeFront(prints, false);
  // A scripted print file is consumed on every call, even a refused one. It only sends output to a
  // PDF when the dialog was accepted and the name is not empty.
  if (const QString file = TakeFront(printFiles, QString()); accepted && !file.isEmpty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
  }
  return accepted;
}

QString ScriptedPrompt::SavePdfPath(QWidget*, const QString& title, const QString& suggested) {
  dialogs.push_back({"pdf", title, suggested});
  return TakeFront(pdfPaths, QString());
}

QString ScriptedPrompt::SaveTextPath(QWidget*, const QString& title, const QString& suggested) {
  dialogs.push_back({"text", title, suggested});
  return TakeFront(textPaths, QString());
}

}  // namespace corvane
