/*
 * Builds the New Job notice and the Open Job list. The notice only reports its check box. Open Job
 * reads the jobs folder once, in the constructor, and lists each job file by name with the
 * last-run text taken from its first value. Confirm, reached through OK or a double-click, stores
 * the chosen name and whether it differs from the open job, then accepts.
 */
#include "job_dialogs.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "dialog_frame.h"
#include "job_file.h"
#include "themed_icon.h"
#include "translation.h"

namespace corvane {
namespace {

// A word-wrapped label carrying the given object name.
QLabel* Text(QWidget* owner, const char* name, const QString& text) {
  auto* label = new QLabel(text, owner);
  label->setObjectName(name);
  label->setWordWrap(true);
  return label;
}

}  // namespace

NewJobDialog::NewJobDialog(QWidget* owner) : QDialog(owner) {
  setObjectName("frmNew");
  setWindowTitle(Tr("New Job"));
  SetFixedBorder(this);
  auto* image = new QLabel(this);
  image->setObjectName("Image1");
  image->setPixmap(ThemedPixmap("document-new", 32, this));
  auto* heading = Text(this, "Label2", Tr("New Job Started"));
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  auto* label1 = Text(this, "Label1",
                      Tr("A new Corvane Job has been started for you.  Use the Add Files button to "
                         "add individual files to be wiped.  Use the Add Folder button to add an "
                         "entire folder of files or to add only defined file types from a selected "
                         "folder."));
  auto* label3 = Text(this, "Label3",
                      Tr("After you have added items to be wiped, you can save this Job for later "
                         "use if you wish, by using the Save Job option."));
  // Checked means the notice should stay hidden from now on; the caller stores that choice.
  show_ = new QCheckBox(Tr("Do Not Show Again"), this);
  show_->setObjectName("chkShow");
  auto* ok = NamedButton(this, "cmdOK", Tr("&OK"));
  ok->setDefault(true);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(image, 0, Qt::AlignTop);
  top->addWidget(heading, 1);
  layout->addLayout(top);
  layout->addWidget(label1);
  layout->addWidget(label3);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(show_);
  bottom->addStretch();
  bottom->addWidget(ok);
  layout->addLayout(bottom);
  setMinimumWidth(420);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

bool NewJobDialog::doNotShowAgain() const {
  return show_->isChecked();
}

OpenJobDialog::OpenJobDialog(QWidget* owner, const QString& jobsFolder, const QString& currentJob,
                             HelpRequests* help)
    : QDialog(owner), current_(currentJob) {
  setObjectName("frmOpenJob");
  setWindowTitle(Tr("Open Job"));
  SetFixedBorder(this);
  auto* image = new QLabel(this);
  image->setObjectName("Image1");
  image->setPixmap(ThemedPixmap("document-open", 32, this));
  auto* label1 = Text(this, "Label1",
                      Tr("This option allows you to open any previously saved Wiping Jobs.  Select "
                         "the Job you wish to open and click OK, or simply double click a listed "
                         "Job to open it."));
  list_ = new QTreeWidget(this);
  list_->setObjectName("ListView1");
  list_->setAccessibleName(Tr("Saved jobs"));
  list_->setHeaderLabels({Tr("Job Name"), Tr("Last Wiping")});
  list_->setRootIsDecorated(false);
  list_->setMinimumSize(420, 200);
  ok_ = NamedButton(this, "cmdOK", Tr("&OK"));
  ok_->setDefault(true);
  auto* close = NamedButton(this, "cmdCancel", Tr("&Close"));
  QPushButton* help_button = NamedButton(this, "cmdHelp", Tr("&Help"));
  ConnectHelpButton(help_button, this, help, 6);

  // Every job file, even one that cannot be read (it is listed without a
  // last-run text): a damaged file must not stop the program.
  const QStringList files =
      QDir(jobsFolder).entryList({"*.cvj", "*.CVJ", "*.Cvj"}, QDir::Files, QDir::Name);
  for (const QString& file : files) {
    // The list comes sorted by name. A file with no stem, such as ".cvj", would give an empty job
    // name and is skipped; "Weekly.cvj" is listed as "Weekly".
    if (!file.endsWith(".cvj", Qt::CaseInsensitive) || file.size() <= 4) continue;
    QString last_run;
    QFile job(QDir(jobsFolder).filePath(file));
    // Only the first 4096 bytes are read, which is enough for the first value. A file that will
    // not open or parse still gets its row, with an empty last-run text.
    if (job.open(QIODevice::ReadOnly)) last_run = ReadLastRunValue(job.read(4096)).value_or("");
    auto* row = new QTreeWidgetItem(list_, {file.left(file.size() - 4), last_run});
    // Uses the theme's job icon, or the open-document icon when the theme lacks it.
    row->setIcon(0, QIcon::fromTheme("folder-documents", QIcon::fromTheme("document-open")));
  }
  // The first row starts selected so OK works without a click; with no job files, OK stays off.
  if (list_->topLevelItemCount() > 0) list_->setCurrentItem(list_->topLevelItem(0));
  ok_->setEnabled(list_->topLevelItemCount() > 0);

  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(image, 0, Qt::AlignTop);
  top->addWidget(label1, 1);
  layout->addLayout(top);
  layout->addWidget(list_, 1);
  QHBoxLayout* buttons = ButtonRow({ok_, close, help_button});
  layout->addLayout(buttons);

  connect(ok_, &QPushButton::clicked, this, &OpenJobDialog::Confirm);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { Confirm(); });
}

// With no current row the dialog stays open. Choosing the open job again still accepts, but with
// chosen_ false, so the caller opens nothing; the comparison is case-sensitive.
void OpenJobDialog::Confirm() {
  QTreeWidgetItem* row = list_->currentItem();
  if (row == nullptr) return;
  choice_ = row->text(0);
  chosen_ = choice_ != current_;  // the open job chosen again: nothing to open
  accept();
}

}  // namespace corvane
