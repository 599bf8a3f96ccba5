#include "save_dialog.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialog_frame.h"
#include "themed_icon.h"
#include "translation.h"

namespace corvane {

bool JobNameHasIllegalCharacters(const QString& name) {
  for (QChar c : QStringLiteral("\"?*/\\><:|")) {
    if (name.contains(c)) return true;
  }
  return false;
}

namespace {

// Whether a job file of that name exists, ignoring letter case as the job names
// of different case would be the same job to the user.
// Whether saving under `name` replaces a file: file names are compared exactly,
// as the file system does, so the question comes exactly when the write would
// replace one.
bool JobFileExists(const QString& jobsFolder, const QString& name) {
  return QFileInfo(QDir(jobsFolder).filePath(name + ".cvj")).exists();
}

}  // namespace

SaveJobDialog::SaveJobDialog(QWidget* owner, const QString& jobsFolder, Prompt& prompt)
    : QDialog(owner), jobs_folder_(jobsFolder), prompt_(prompt) {
  setObjectName("frmSave");
  SetFixedBorder(this);
  setWindowTitle(Tr("Save Job"));
  auto* image = new QLabel(this);
  image->setObjectName("Image1");
  image->setPixmap(ThemedPixmap("document-save", 32, this));
  auto* label = new QLabel(Tr("Enter a Name for your Wiping Job:"), this);
  label->setObjectName("Label1");
  name_ = new QLineEdit(this);
  name_->setObjectName("txtName");
  ok_ = new QPushButton(Tr("&OK"), this);
  ok_->setObjectName("cmdOK");
  ok_->setDefault(true);
  ok_->setEnabled(false);
  auto* cancel = new QPushButton(Tr("&Cancel"), this);
  cancel->setObjectName("cmdCancel");

  auto* text = new QVBoxLayout;
  text->addWidget(label);
  text->addWidget(name_);
  auto* top = new QHBoxLayout;
  top->addWidget(image, 0, Qt::AlignTop);
  top->addLayout(text, 1);
  QHBoxLayout* buttons = ButtonRow({ok_, cancel});
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(buttons);

  connect(name_, &QLineEdit::textChanged, this,
          [this](const QString& text) { ok_->setEnabled(!text.trimmed().isEmpty()); });
  connect(ok_, &QPushButton::clicked, this, &SaveJobDialog::Confirm);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  name_->setFocus();
}

void SaveJobDialog::Confirm() {
  const QString typed = name_->text();
  if (JobNameHasIllegalCharacters(typed)) {
    prompt_.Ask(this, Tr("Job Name"), Tr(kIllegalJobName), PromptIcon::Exclamation,
                PromptButtons::Ok);
    name_->setFocus();
    name_->selectAll();
    return;
  }
  const QString name = typed.trimmed();
  if (JobFileExists(jobs_folder_, name) &&
      prompt_.Ask(this, Tr("Overwrite Job"), Tr(kOverwriteJob), PromptIcon::Question,
                  PromptButtons::OkCancel, PromptAnswer::Cancel) != PromptAnswer::Ok) {
    name_->setFocus();
    name_->selectAll();
    return;
  }
  accepted_ = name;
  accept();
}

}  // namespace corvane
