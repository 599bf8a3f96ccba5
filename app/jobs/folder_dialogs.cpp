/*
 * Builds the Add Folder and Edit Folder Settings dialogs, and the mask and drive-root checks that
 * both of them use. In Add Folder, a folders-only QFileSystemModel feeds the tree. Each change of
 * the tree's current row goes through SelectFolder, which keeps selected_ and turns OK on or off.
 * Confirm then checks the mask and the drive root before accepting. A preselected folder is
 * scrolled to the middle on show and after each folder read or re-sort, until the user picks or
 * scrolls elsewhere; Edit Folder shows a fixed folder and lets only the mask and sub-folder option
 * change.
 */
#include "folder_dialogs.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextStream>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include "dialog_frame.h"
#include "mountinfo.h"
#include "themed_icon.h"
#include "translation.h"

namespace corvane {
namespace {

// Marked for translation only; Tr translates them where the labels are built, so both dialogs show
// the same text.
const char* kMaskHint = QT_TRANSLATE_NOOP("Corvane", "*.* means all files found in the folder");
const char* kSubCaption =
    QT_TRANSLATE_NOOP("Corvane", "Process any found sub folders beneath chosen folder");

// Returns true when the mask fails the rule, after showing the warning and selecting the box's
// text for retyping; false lets Confirm go on. The raw text is passed, and MaskIsProper trims it
// only to measure it.
bool ShowImproper(QWidget* owner, Prompt& prompt, const QString& mask, QLineEdit* box) {
  if (MaskIsProper(mask)) return false;
  prompt.Ask(owner, Tr("Improper Format"), Tr(kImproperMask), PromptIcon::Exclamation,
             PromptButtons::Ok);
  box->setFocus();
  box->selectAll();
  return true;
}

}  // namespace

// The '*' and '.' may sit anywhere and in any order, and only the length is taken after trimming:
// "*.a" and "a.b*" pass, while " *. " trims to 2 characters and fails.
bool MaskIsProper(const QString& mask) {
  const qsizetype length = mask.trimmed().size();
  return mask.contains('*') && mask.contains('.') && length >= 3;
}

// Cleaning first lets "/mnt/data/" match the mount point "/mnt/data"; "/" is answered without
// reading the mount table.
bool IsDriveRoot(const QString& folder) {
  QString path = QDir::cleanPath(folder);
  if (path == "/") return true;
  return MountPoints(ReadMountInfo()).contains(path);
}

AddFolderDialog::AddFolderDialog(QWidget* owner, Prompt& prompt, const QString& preselect,
                                 bool subFolders, DriveRootTest isDriveRoot, HelpRequests* help)
    : QDialog(owner), prompt_(prompt), is_drive_root_(std::move(isDriveRoot)) {
  setObjectName("frmFolder");
  setWindowTitle(Tr("Add Folder"));
  SetFixedBorder(this, /*onTop=*/true);  // kept above other windows while open
  auto* image = new QLabel(this);
  image->setObjectName("Image1");
  image->setPixmap(ThemedPixmap("folder", 32, this));
  auto* label1 = new QLabel(
      Tr("This option allows you to add a folder to be wiped.  Caution should be used when "
         "defining an entire folder to be wiped.  Select the Help button for full information on "
         "adding a folder."),
      this);
  label1->setObjectName("Label1");
  label1->setWordWrap(true);

  // Folders only, hidden ones included, without the . and .. entries; the root path makes the
  // model start reading from "/".
  folders_ = new QFileSystemModel(this);
  folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::Drives);
  folders_->setRootPath("/");
  tree_ = new QTreeView(this);
  tree_->setObjectName("FT1");
  tree_->setAccessibleName(Tr("Folders"));
  tree_->setModel(folders_);
  // Leaves only the name column; the model's size, type and date columns are hidden, and so is the
  // header.
  for (int column = 1; column < folders_->columnCount(); ++column) tree_->hideColumn(column);
  tree_->header()->hide();
  tree_->setSortingEnabled(true);
  tree_->sortByColumn(0, Qt::AscendingOrder);
  tree_->setMinimumSize(360, 260);

  auto* label2 = new QLabel(Tr("File Mask:"), this);
  label2->setObjectName("Label2");
  mask_ = new QLineEdit("*.*", this);
  mask_->setObjectName("txtMask");
  mask_->setAccessibleName(Tr("File Mask"));
  label2->setBuddy(mask_);
  auto* label3 = new QLabel(Tr(kMaskHint), this);
  label3->setObjectName("Label3");
  sub_ = new QCheckBox(Tr(kSubCaption), this);
  sub_->setObjectName("chkSub");
  sub_->setChecked(subFolders);
  ok_ = NamedButton(this, "cmdOK", Tr("&OK"));
  ok_->setDefault(true);
  ok_->setEnabled(false);  // until a real folder is selected: never a row without a path
  auto* cancel = NamedButton(this, "cmdCancel", Tr("&Cancel"));
  QPushButton* help_button = NamedButton(this, "cmdHelp", Tr("&Help"));
  ConnectHelpButton(help_button, this, help, 5);

  auto* top = new QHBoxLayout;
  top->addWidget(image, 0, Qt::AlignTop);
  top->addWidget(label1, 1);
  QHBoxLayout* buttons = ButtonRow({ok_, cancel, help_button});
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(tree_, 1);
  layout->addWidget(label2);
  layout->addWidget(mask_);
  layout->addWidget(label3);
  layout->addWidget(sub_);
  layout->addLayout(buttons);

  // Moving away from the preselected folder ends the automatic scrolling; the path then goes
  // through SelectFolder, which enables OK only for an absolute path.
  connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            const QString path = folders_->filePath(current);
            if (path != preselected_) preselected_.clear();
            SelectFolder(path);
          });
  // Reading a folder adds rows, and the model sorts them a moment later.
  connect(folders_, &QFileSystemModel::directoryLoaded, this, &AddFolderDialog::ShowPreselected);
  connect(folders_, &QAbstractItemModel::layoutChanged, this, &AddFolderDialog::ShowPreselected);
  // The user's own scrolling ends the following.
  connect(tree_->verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
          [this] { preselected_.clear(); });
  connect(mask_, &QLineEdit::textChanged, this, &AddFolderDialog::MaskChanged);
  connect(ok_, &QPushButton::clicked, this, &AddFolderDialog::Confirm);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // The model finds the folder only if it can reach it now. When it does, making it current fires
  // the handler above with the same path, so preselected_ survives. SelectFolder is also called
  // directly, so OK is on even before the tree has read that far; a relative preselect disables
  // OK.
  if (!preselect.isEmpty()) {
    const QModelIndex index = folders_->index(preselect);
    if (index.isValid()) {
      preselected_ = folders_->filePath(index);
      tree_->setCurrentIndex(index);
    }
    SelectFolder(QDir::isAbsolutePath(preselect) ? preselect : QString());
  }
}

void AddFolderDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Deferred to the next turn of the event loop, so the view has its final size when it centres
  // the row.
  QTimer::singleShot(0, this, &AddFolderDialog::ShowPreselected);
}

// Scrolls only while the preselected folder is still the current row; once another row is current,
// a late directoryLoaded or layoutChanged leaves the view alone.
void AddFolderDialog::ShowPreselected() {
  if (preselected_.isEmpty()) return;
  const QModelIndex index = folders_->index(preselected_);
  if (index.isValid() && index == tree_->currentIndex()) {
    tree_->scrollTo(index, QAbstractItemView::PositionAtCenter);
  }
}

void AddFolderDialog::SelectFolder(const QString& path) {
  // Only an absolute path is a real folder; anything else keeps the last one.
  if (!path.isEmpty() && QDir::isAbsolutePath(path)) {
    // Cleaned, so "/home/u/docs/" reaches the caller as "/home/u/docs".
    selected_ = QDir::cleanPath(path);
    ok_->setEnabled(true);
  } else {
    ok_->setEnabled(false);
  }
}

// OK needs both a non-blank mask and a folder chosen at some point; typing a mask before any
// folder is chosen leaves OK off.
void AddFolderDialog::MaskChanged() {
  ok_->setEnabled(!mask_->text().trimmed().isEmpty() && !selected_.isEmpty());
}

QString AddFolderDialog::mask() const {
  return mask_->text().trimmed();
}

bool AddFolderDialog::subFolders() const {
  return sub_->isChecked();
}

// The checks run in order: with no folder nothing happens, and an improper mask stops first. A
// drive root with "*.*" is refused outright, and a drive root with any other mask needs an
// explicit OK to the warning, whose default is Cancel.
void AddFolderDialog::Confirm() {
  if (selected_.isEmpty()) return;
  if (ShowImproper(this, prompt_, mask_->text(), mask_)) return;
  const bool root = is_drive_root_(selected_);
  if (root && mask() == "*.*") {
    prompt_.Ask(this, Tr("Allowed Action"), Tr(kRootAllFilesAdd), PromptIcon::Exclamation,
                PromptButtons::Ok);
    return;
  }
  if (root &&
      prompt_.Ask(this, Tr("Main Root Drive Selected"), Tr(kRootWarning), PromptIcon::Question,
                  PromptButtons::OkCancel, PromptAnswer::Cancel) != PromptAnswer::Ok) {
    return;
  }
  accept();
}

// The folder is fixed and only shown; OK starts enabled, whatever mask is passed in, and then
// follows whether the mask is blank.
EditFolderDialog::EditFolderDialog(QWidget* owner, Prompt& prompt, const QString& folder,
                                   const QString& mask, bool subFolders, DriveRootTest isDriveRoot)
    : QDialog(owner), prompt_(prompt), is_drive_root_(std::move(isDriveRoot)), folder_(folder) {
  setObjectName("frmEdit");
  setWindowTitle(Tr("Edit Folder Settings"));
  SetFixedBorder(this);
  auto* image = new QLabel(this);
  image->setObjectName("Image1");
  image->setPixmap(ThemedPixmap("folder", 32, this));
  auto* label1 = new QLabel(Tr("Folder:"), this);
  label1->setObjectName("Label1");
  auto* shown = new QLabel(folder, this);
  // Without plain text, the label could take a folder name holding tags, such as "<b>x", as rich
  // text.
  shown->setTextFormat(Qt::PlainText);
  shown->setObjectName("lblFolder");
  auto* label2 = new QLabel(Tr("File Mask:"), this);
  label2->setObjectName("Label2");
  mask_ = new QLineEdit(mask, this);
  mask_->setObjectName("txtMask");
  mask_->setAccessibleName(Tr("File Mask"));
  label2->setBuddy(mask_);
  auto* label3 = new QLabel(Tr(kMaskHint), this);
  label3->setObjectName("Label3");
  sub_ = new QCheckBox(Tr(kSubCaption), this);
  sub_->setObjectName("chkSub");
  sub_->setChecked(subFolders);
  ok_ = NamedButton(this, "cmdOK", Tr("&OK"));
  ok_->setDefault(true);
  auto* cancel = NamedButton(this, "cmdCancel", Tr("&Cancel"));

  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(image);
  top->addWidget(label1);
  top->addWidget(shown, 1);
  layout->addLayout(top);
  layout->addWidget(label2);
  layout->addWidget(mask_);
  layout->addWidget(label3);
  layout->addWidget(sub_);
  QHBoxLayout* buttons = ButtonRow({ok_, cancel});
  layout->addLayout(buttons);

  connect(mask_, &QLineEdit::textChanged, this,
          [this] { ok_->setEnabled(!mask_->text().trimmed().isEmpty()); });
  connect(ok_, &QPushButton::clicked, this, &EditFolderDialog::Confirm);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString EditFolderDialog::mask() const {
  return mask_->text().trimmed();
}

bool EditFolderDialog::subFolders() const {
  return sub_->isChecked();
}

// Runs the same mask check as Add Folder, then refuses a drive root with "*.*"; a drive root with
// any other mask is accepted without a warning question.
void EditFolderDialog::Confirm() {
  if (ShowImproper(this, prompt_, mask_->text(), mask_)) return;
  if (is_drive_root_(folder_) && mask() == "*.*") {
    prompt_.Ask(this, Tr("Allowed Action"), Tr(kRootAllFilesEdit), PromptIcon::Exclamation,
                PromptButtons::Ok);
    return;
  }
  accept();
}

}  // namespace corvane
