/*
 * Builds the free-space wipe dialog: a drive list, three security levels and an optional
 * administrator check box. The constructor fills the combo box from drives_ in the same order, so
 * combo indices match drives_.drives indices; both the preselection and Confirm rely on this.
 * Confirm reads the chosen drive, level and administrator choice into members and accepts. Cancel
 * clears the drive and rejects.
 */
#include "drive_wipe_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "dialog_frame.h"
#include "translation.h"

namespace corvane {
namespace {

QRadioButton* Option(QWidget* owner, const char* name, const QString& caption) {
  auto* option = new QRadioButton(caption, owner);
  option->setObjectName(name);
  // The caption doubles as the accessible name, so screen readers say the words shown.
  option->setAccessibleName(caption);
  return option;
}

// A drive drawn in the theme's absence: a box with a light, a colour per kind.
QIcon DrawnDrive(QColor color) {
  // The icon is 16 by 16 and transparent, with a rounded box and a small green light near the
  // bottom right. The border is the kind's colour, darkened.
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setPen(color.darker(160));
  painter.setBrush(color);
  painter.drawRoundedRect(1, 4, 14, 9, 2, 2);
  painter.setBrush(QColor(60, 200, 60));
  painter.drawRect(11, 9, 2, 2);
  return QIcon(pixmap);
}

}  // namespace

QIcon DriveWipeDialog::IconFor(DriveIcon icon) {
  const auto themed = [](const char* name, QColor color) {
    // Falls back from the theme name to its "-symbolic" variant and then to the drawn box. For
    // example, a theme with neither media-floppy nor media-floppy-symbolic gives the blue-grey
    // box.
    return QIcon::fromTheme(name, QIcon::fromTheme(QString(name) + "-symbolic", DrawnDrive(color)));
  };
  switch (icon) {
    case DriveIcon::Floppy:
      return themed("media-floppy", QColor(90, 90, 160));
    case DriveIcon::Remote:
      return themed("folder-remote", QColor(70, 140, 200));
    case DriveIcon::Removable:
      return themed("drive-removable-media", QColor(200, 150, 60));
    case DriveIcon::HardDrive:
      // HardDrive breaks out to the common return, which also serves any other value.
      break;
  }
  return themed("drive-harddisk", QColor(150, 150, 150));
}

DriveWipeDialog::DriveWipeDialog(QWidget* owner, DriveList drives, int32_t wipePasses,
                                 HelpRequests* help, bool offerAdministrator)
    : QDialog(owner), drives_(std::move(drives)) {
  setObjectName("frmDriveWipe");
  setWindowTitle(Tr("Wipe Drive Free Space"));
  SetFixedBorder(this);

  auto* image = new QLabel(this);
  image->setObjectName("Image1");
  image->setPixmap(IconFor(DriveIcon::HardDrive).pixmap(48, 48));
  auto* label1 = new QLabel(
      Tr("Choose the options for wiping the free space on a selected hard drive.  Note that large "
         "drives and a high wipe security level can take some time."),
      this);
  label1->setObjectName("Label1");
  label1->setWordWrap(true);
  auto* label2 = new QLabel(Tr("Drive:"), this);
  label2->setObjectName("Label2");
  list_ = new QComboBox(this);
  list_->setObjectName("ICDrives");
  list_->setAccessibleName(Tr("Drive"));
  list_->setMinimumWidth(300);
  label2->setBuddy(list_);
  for (const Drive& drive : drives_.drives) {
    // One item per drive, in order, so the combo index is the index into drives_.drives.
    list_->addItem(IconFor(drive.icon), drive.entryText());
    if (!drive.usable) {
      // Shown, so the user sees why it is missing, but not chosen.
      auto* model = static_cast<QStandardItemModel*>(list_->model());
      QStandardItem* item = model->item(list_->count() - 1);
      item->setEnabled(false);
      item->setToolTip(
          Tr("Wiping free space needs a folder on this drive where you may create files."));
    }
  }

  auto* frame = new QGroupBox(Tr("Options"), this);
  frame->setObjectName("Frame1");
  auto* label3 = new QLabel(Tr("Security Level:"), frame);
  label3->setObjectName("Label3");
  opt3_ = Option(frame, "opt3", Tr("Level 3 Wiping (9 data writes per byte) - Strong Security"));
  opt5_ = Option(frame, "opt5", Tr("Level 5 Wiping (15 data writes per byte)- Stronger Security"));
  opt7_ =
      Option(frame, "opt7", Tr("Level 7 Wiping (21 data writes per byte) - Strongest Security"));
  auto* label4 = new QLabel(
      Tr("It is strongly suggested that you do not perform other actions on the selected drive "
         "while a wipe procedure is in progress."),
      this);
  label4->setObjectName("Label4");
  label4->setWordWrap(true);
  administrator_ = new QCheckBox(Tr("&Run as administrator"), this);
  administrator_->setObjectName("chkAdministrator");
  administrator_->setAccessibleName(Tr("Run as administrator"));
  administrator_->setToolTip(
      Tr("Asks for the administrator's password, and also overwrites the space the file system "
         "keeps for the administrator, which your own wipe cannot reach."));
  // Hidden when not offered. Confirm checks this, so a hidden box never requests administrator.
  administrator_->setVisible(offerAdministrator);

  ok_ = NamedButton(this, "cmdOK", Tr("&OK"));
  auto* cancel = NamedButton(this, "cmdCancel", Tr("&Cancel"));
  QPushButton* help_button = NamedButton(this, "cmdHelp", Tr("&Help"));
  ConnectHelpButton(help_button, this, help, 10);
  ok_->setDefault(true);

  // Load: the preferred level, the file system of "/" (else the first drive).
  (wipePasses == 3 ? opt3_ : wipePasses == 5 ? opt5_ : opt7_)->setChecked(true);
  if (drives_.preselected >= 0) list_->setCurrentIndex(drives_.preselected);
  // With no preselected drive, OK starts disabled.
  ok_->setEnabled(drives_.preselected >= 0);

  auto* options = new QVBoxLayout(frame);
  options->addWidget(label3);
  options->addWidget(opt3_);
  options->addWidget(opt5_);
  options->addWidget(opt7_);
  auto* drive_row = new QHBoxLayout;
  drive_row->addWidget(label2);
  drive_row->addWidget(list_, 1);
  auto* right = new QVBoxLayout;
  right->addWidget(label1);
  right->addLayout(drive_row);
  right->addWidget(frame);
  right->addWidget(label4);
  right->addWidget(administrator_);
  auto* top = new QHBoxLayout;
  top->addWidget(image, 0, Qt::AlignTop);
  top->addLayout(right, 1);
  QHBoxLayout* buttons = ButtonRow({ok_, cancel, help_button});
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(buttons);

  connect(ok_, &QPushButton::clicked, this, &DriveWipeDialog::Confirm);
  connect(cancel, &QPushButton::clicked, this, [this] {
    // The caller sees an empty drive after Cancel.
    drive_.clear();
    reject();
  });
}

void DriveWipeDialog::Confirm() {
  const int index = list_->currentIndex();
  // Guards against an empty list, where currentIndex is -1.
  if (index < 0 || index >= static_cast<int>(drives_.drives.size())) return;
  // A disabled drive leaves the dialog open and nothing recorded.
  if (!drives_.drives[static_cast<size_t>(index)].usable) return;
  // The same mapping as the load step, read back: 3, 5, else 7.
  passes_ = opt3_->isChecked() ? 3 : opt5_->isChecked() ? 5 : 7;
  drive_ = drives_.drives[static_cast<size_t>(index)].mountPoint;
  // isHidden is true after setVisible(false), so the box counts only when it is offered and
  // checked.
  as_administrator_ = !administrator_->isHidden() && administrator_->isChecked();
  accept();
}

}  // namespace corvane
