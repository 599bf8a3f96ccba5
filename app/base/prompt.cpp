/*
 * Implements the prompt interface with Qt's standard dialogs. Ask builds a modal message box from
 * the abstract icon, buttons and default answer, then maps the button that closed it back to an
 * answer. The file, folder, printer and save prompts hand straight over to QFileDialog and
 * QPrintDialog.
 */
#include "prompt.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include "dialog_frame.h"
#include "translation.h"

namespace corvane {
namespace {

QMessageBox::StandardButton ButtonOf(PromptAnswer answer) {
  switch (answer) {
    case PromptAnswer::Ok:
      return QMessageBox::Ok;
    case PromptAnswer::Cancel:
      return QMessageBox::Cancel;
    case PromptAnswer::Yes:
      return QMessageBox::Yes;
    case PromptAnswer::No:
      return QMessageBox::No;
  }
  // Reached only by a value outside the four enumerators.
  return QMessageBox::NoButton;
}

}  // namespace

PromptAnswer MessageBoxPrompt::Ask(QWidget* owner, const QString& title, const QString& text,
                                   PromptIcon icon, PromptButtons buttons,
                                   PromptAnswer defaultAnswer) {
  QMessageBox box(owner);
  // Also installs the filter that fixes the box at the size it first shows with.
  SetFixedBorder(&box);
  box.setWindowTitle(title);
  // Paragraphs are separated by CR LF CR LF in the texts; the box wants LF.
  // The texts carry names (files, drives, jobs), which are text, never markup.
  box.setTextFormat(Qt::PlainText);
  box.setText(QString(text).replace("\r\n", "\n"));
  switch (icon) {
    case PromptIcon::None:
      break;
    case PromptIcon::Information:
      box.setIcon(QMessageBox::Information);
      break;
    case PromptIcon::Question:
      box.setIcon(QMessageBox::Question);
      break;
    case PromptIcon::Exclamation:
      box.setIcon(QMessageBox::Warning);
      break;
    case PromptIcon::Critical:
      box.setIcon(QMessageBox::Critical);
      break;
  }
  switch (buttons) {
    case PromptButtons::Ok:
      box.setStandardButtons(QMessageBox::Ok);
      break;
    case PromptButtons::OkCancel:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      break;
    case PromptButtons::YesNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      break;
    case PromptButtons::YesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      break;
  }
  // When the default answer is not among the shown buttons, button() finds none and nothing is
  // focused.
  box.setDefaultButton(ButtonOf(defaultAnswer));
  if (QAbstractButton* button = box.button(ButtonOf(defaultAnswer))) button->setFocus();
  // Screen readers get each button's visible text as its name.
  for (QAbstractButton* button : box.buttons()) button->setAccessibleName(button->text());
  switch (box.exec()) {
    case QMessageBox::Ok:
      return PromptAnswer::Ok;
    case QMessageBox::Yes:
      return PromptAnswer::Yes;
    case QMessageBox::No:
      return PromptAnswer::No;
    // The Cancel button, Escape and the close box all land here. Such a close counts as No in a
    // Yes/No box, Ok in an Ok box, and otherwise Cancel, so a YesNoCancel box closed by Escape
    // answers Cancel.
    default:
      return buttons == PromptButtons::YesNo ? PromptAnswer::No
             : buttons == PromptButtons::Ok  ? PromptAnswer::Ok
                                             : PromptAnswer::Cancel;
  }
}

QStringList MessageBoxPrompt::OpenFiles(QWidget* owner, const QString& title, const QString& folder,
                                        const QString& filter) {
  // The names are decoded by Qt, so a name that is not UTF-8 arrives with U+FFFD in it; the list
  // is empty when cancelled.
  return QFileDialog::getOpenFileNames(owner, title, folder, filter);
}

QString MessageBoxPrompt::ChooseFolder(QWidget* owner, const QString& title,
                                       const QString& folder) {
  // An empty string when the user cancels.
  return QFileDialog::getExistingDirectory(owner, title, folder);
}

bool MessageBoxPrompt::ChoosePrinter(QWidget* owner, QPrinter& printer) {
  QPrintDialog dialog(&printer, owner);
  // Only acceptance counts as a choice; the dialog works on `printer` itself.
  return dialog.exec() == QDialog::Accepted;
}

QString MessageBoxPrompt::SavePdfPath(QWidget* owner, const QString& title,
                                      const QString& suggested) {
  // An empty string when cancelled.
  return QFileDialog::getSaveFileName(owner, title, suggested, Tr("PDF (*.pdf)"));
}

QString MessageBoxPrompt::SaveTextPath(QWidget* owner, const QString& title,
                                       const QString& suggested) {
  return QFileDialog::getSaveFileName(owner, title, suggested,
                                      Tr("Text files (*.txt);;All files (*)"));
}

}  // namespace corvane
