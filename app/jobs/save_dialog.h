// frmSave: names an untitled job. On OK with an acceptable name it closes
// accepted and name() gives the name; the caller sets CurrentJobName and writes
// the file.
#pragma once

#include <QDialog>

#include "app_state.h"
#include "prompt.h"

class QLineEdit;
class QPushButton;

namespace corvane {

// Names refused because of their characters (the nine characters no file name
// may hold on the systems jobs are shared with).
bool JobNameHasIllegalCharacters(const QString& name);

class SaveJobDialog final : public QDialog {
  Q_OBJECT

 public:
  // `jobsFolder` is where job files are, ending with '/'.
  SaveJobDialog(QWidget* owner, const QString& jobsFolder, Prompt& prompt);

  // The OK button's steps; public so that tests can press it by name too.
  void Confirm();
  // The name accepted by OK; empty until then.
  const QString& name() const { return accepted_; }

 private:
  QString jobs_folder_;
  QString accepted_;
  Prompt& prompt_;
  QLineEdit* name_;
  QPushButton* ok_;
};

inline const char* kIllegalJobName = QT_TRANSLATE_NOOP(
    "Corvane",
    "One or more of the characters included in the job name are not allowed and are illegal "
    "characters for file names.\r\n\r\nPlease name the job using "
    "only numbers or letters.");
inline const char* kOverwriteJob = QT_TRANSLATE_NOOP(
    "Corvane",
    "A Corvane Job already exists by that name.  Do you wish to overwrite the existing Corvane "
    "Job?");

}  // namespace corvane
