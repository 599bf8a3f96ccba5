// frmFolder (Add Folder) and frmEdit (Edit Folder Settings): the folder and its
// file mask and sub-folder option for a folder item. Both refuse a mask that is
// not proper and a mask of all files on a whole drive; Add Folder also warns
// before a drive root is added. They take their data in the constructor and
// give the result through getters; the caller changes the job.
#pragma once

#include <QDialog>
#include <functional>

#include "help_requests.h"
#include "prompt.h"

class QCheckBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;

namespace corvane {

// The mask rule: a "*" and a "." in it, at least 3 characters once trimmed.
// No upper limit: masks of today's files (*.docx, *.jpeg, report*.pdf) are
// as proper as *.doc.
bool MaskIsProper(const QString& mask);

// A drive root: "/" or the mount point of a mounted file system (bind mounts
// included), from /proc/self/mountinfo.
bool IsDriveRoot(const QString& folder);

using DriveRootTest = std::function<bool(const QString&)>;

class AddFolderDialog final : public QDialog {
  Q_OBJECT

 public:
  // `preselect`: the folder the tree shows selected (empty: none); `subFolders`:
  // the check box's first state (LastSubFolders).
  AddFolderDialog(QWidget* owner, Prompt& prompt, const QString& preselect, bool subFolders,
                  DriveRootTest isDriveRoot = IsDriveRoot, HelpRequests* help = nullptr);

  // The tree's selection: a real folder (an absolute path) enables OK.
  void SelectFolder(const QString& path);
  void Confirm();  // cmdOK

  // What OK accepted.
  const QString& folder() const { return selected_; }
  QString mask() const;
  bool subFolders() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void MaskChanged();
  // Brings the preselected folder into view: once the window has its size and
  // again as each folder on the way is read (reading sorts and moves the rows),
  // until the user picks another folder.
  void ShowPreselected();

  Prompt& prompt_;
  DriveRootTest is_drive_root_;
  QString selected_;
  QString preselected_;  // cleared when the user moves the selection
  QFileSystemModel* folders_;
  QTreeView* tree_;
  QLineEdit* mask_;
  QCheckBox* sub_;
  QPushButton* ok_;
};

class EditFolderDialog final : public QDialog {
  Q_OBJECT

 public:
  EditFolderDialog(QWidget* owner, Prompt& prompt, const QString& folder, const QString& mask,
                   bool subFolders, DriveRootTest isDriveRoot = IsDriveRoot);

  void Confirm();  // cmdOK

  QString mask() const;
  bool subFolders() const;

 private:
  Prompt& prompt_;
  DriveRootTest is_drive_root_;
  QString folder_;
  QLineEdit* mask_;
  QCheckBox* sub_;
  QPushButton* ok_;
};

inline const char* kImproperMask = QT_TRANSLATE_NOOP(
    "Corvane",
    "It does not appear that the formatting of your file mask is correct.  File masks need to be "
    "defined properly to ensure only the files you want wiped will indeed be wiped.\r\n\r\nAn "
    "example of a proper file mask would be *.doc (this would include all .doc files contained "
    "within the chosen folder).");
inline const char* kRootAllFilesAdd = QT_TRANSLATE_NOOP(
    "Corvane",
    "You have selected a main root drive and defined the file mask to include ALL files.  This "
    "action cannot be performed by Corvane.  The program cannot wipe an entire drives contents.");
inline const char* kRootAllFilesEdit = QT_TRANSLATE_NOOP(
    "Corvane",
    "Your folder is a main root drive and you have defined the file mask to include ALL files.  "
    "This action cannot be performed by Corvane.  The program cannot wipe an entire drives "
    "contents.");
inline const char* kRootWarning = QT_TRANSLATE_NOOP(
    "Corvane",
    "You have selected a main root drive.  It is highly suggested that you do not define a main "
    "root drive as a selected folder.\r\n\r\nWiping files over a main root drive is an action "
    "that can cause serious problems with your computer if you are not fully aware of the file "
    "types your are wiping.  Continue with this selection?");

}  // namespace corvane
