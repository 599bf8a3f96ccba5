// frmNew (the New Job notice) and frmOpenJob (the saved jobs to choose from).
// Each takes its data in the constructor and gives its result through getters.
#pragma once

#include <QDialog>

#include "help_requests.h"

class QCheckBox;
class QPushButton;
class QTreeWidget;

namespace corvane {

class NewJobDialog final : public QDialog {
  Q_OBJECT

 public:
  explicit NewJobDialog(QWidget* owner);
  // "Do Not Show Again" when OK closed the window.
  bool doNotShowAgain() const;

 private:
  QCheckBox* show_;
};

class OpenJobDialog final : public QDialog {
  Q_OBJECT

 public:
  // Lists the job files of `jobsFolder` (ending with '/') with their last-run
  // texts; `currentJob` is the open job's name.
  OpenJobDialog(QWidget* owner, const QString& jobsFolder, const QString& currentJob,
                HelpRequests* help = nullptr);

  void Confirm();  // cmdOK, or a double-click on a row
  // Whether OK chose a job other than the open one, and its name.
  bool chosen() const { return chosen_; }
  const QString& choice() const { return choice_; }

 private:
  QString current_;
  QTreeWidget* list_;
  QPushButton* ok_;
  bool chosen_ = false;
  QString choice_;
};

}  // namespace corvane
