// frmPreview: what a Wipe Now run of the open job would destroy, one entry per
// line (its fate, size and path, and why an entry is kept), the totals above,
// Save List to keep it as a text file, and Wipe Now to go on with the run it
// lists. It destroys and changes nothing itself.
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
  // cmdWipeNow closes the window; the caller then starts the run.
  bool wipeNowChosen() const { return wipe_now_chosen_; }
  QTableView* list() const { return list_; }
  QLabel* totals() const { return totals_; }

 private:
  Prompt& prompt_;
  JobPreview preview_;
  QLabel* totals_;
  QTableView* list_;
  bool wipe_now_chosen_ = false;
};

// The fate as the list shows it ("Destroyed", "Removed", "Folder removed", "Kept").
QString PreviewFateText(PreviewFate fate);

}  // namespace corvane
