// frmDriveWipe (Wipe Drive Free Space): the drive and the security level of a
// free-space wipe. It takes the drives and the preferred passes in its
// constructor and gives the choice through getters; the preference itself is
// never changed by it.
#pragma once

#include <QDialog>

#include "drives.h"
#include "help_requests.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;

namespace corvane {

class DriveWipeDialog final : public QDialog {
  Q_OBJECT

 public:
  // `offerAdministrator`: chkAdministrator is shown (the wipe can run as
  // administrator here).
  DriveWipeDialog(QWidget* owner, DriveList drives, int32_t wipePasses,
                  HelpRequests* help = nullptr, bool offerAdministrator = false);

  void Confirm();  // cmdOK

  // What OK took; empty when the dialog was cancelled or closed.
  const QString& drive() const { return drive_; }
  int32_t passes() const { return passes_; }
  bool asAdministrator() const { return as_administrator_; }

  static QIcon IconFor(DriveIcon icon);

 private:
  DriveList drives_;
  QComboBox* list_;
  QRadioButton* opt3_;
  QRadioButton* opt5_;
  QRadioButton* opt7_;
  QCheckBox* administrator_;
  QPushButton* ok_;
  QString drive_;
  int32_t passes_ = 0;
  bool as_administrator_ = false;
};

}  // namespace corvane
