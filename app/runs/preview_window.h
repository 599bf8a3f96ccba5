// frmPreview: what a Wipe Now run of the open job would destroy, one entry per
// line (its fate, size and path, and why an entry is kept), the totals above,
// and Save List to keep it as a text file. It destroys and changes nothing.
#pragma once

#include <QDialog>

#include "job_preview.h"
#include "prompt.h"

class QLabel;
class QTableView;

namespace corvane {

class PreviewWindow final : public QDialog {
  Q_OBJECT

 public:
  PreviewWindow(QWidget* owner, Prompt& prompt, JobPreview preview);
  ~PreviewWindow() override;

  // cmdSave: the listing written where the save dialog says.
  void SaveList();
  QTableView* list() const { return list_; }
  QLabel* totals() const { return totals_; }

 private:
  Prompt& prompt_;
  JobPreview preview_;
  QLabel* totals_;
  QTableView* list_;
};

// The fate as the list shows it ("Destroyed", "Removed", "Folder removed", "Kept").
QString PreviewFateText(PreviewFate fate);

}  // namespace corvane
