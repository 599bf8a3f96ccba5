/*
 * Shows a JobPreview in a dialog: the totals, a table of entries, and the Save List, Wipe Now and
 * Close buttons. The window owns its JobPreview, and a private table model reads that list by
 * reference, so the model must not outlive the window; it is parented to the table for that. Wipe
 * Now only sets a flag and accepts, leaving the run to the caller. Save List writes PreviewListing
 * to the path the prompt returns and tells the user when writing fails.
 */
#include "preview_window.h"

#include <QAbstractTableModel>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "data_files.h"
#include "dialog_frame.h"
#include "native_path.h"
#include "translation.h"

namespace corvane {
namespace {

// The entries as three columns; a model over the preview's own list, so a
// tree of many thousand files opens at once.
class PreviewModel final : public QAbstractTableModel {
 public:
  PreviewModel(const JobPreview& preview, QObject* parent)
      : QAbstractTableModel(parent), preview_(preview) {}
  // A flat table: any valid parent has no children.
  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(preview_.entries.size());
  }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 4; }
  QVariant data(const QModelIndex& index, int role) const override {
    // index.row() is in range because views ask only for rows below rowCount.
    const PreviewEntry& entry = preview_.entries.at(index.row());
    if (role == Qt::DisplayRole) {
      switch (index.column()) {
        case 0:
          return PreviewFateText(entry.fate);
        case 1:
          // Only destroyed files show a size; removals and kept entries leave the cell empty.
          return entry.fate == PreviewFate::Destroy
                     ? locale_.formattedDataSize(entry.size, 2, QLocale::DataSizeTraditionalFormat)
                     : QString();
        case 2:
          return DisplayPath(entry.path);
        default:
          return entry.why;
      }
    }
    // Sizes are right-aligned, so their digits line up.
    if (role == Qt::TextAlignmentRole && index.column() == 1) {
      return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    }
    return {};
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const kTitles[] = {
        QT_TRANSLATE_NOOP("Corvane", "Action"), QT_TRANSLATE_NOOP("Corvane", "Size"),
        QT_TRANSLATE_NOOP("Corvane", "Path"), QT_TRANSLATE_NOOP("Corvane", "Why kept")};
    return Tr(kTitles[section]);
  }

 private:
  const JobPreview& preview_;
  // Default-constructed, so sizes follow the application's default locale as it was when the model
  // was built.
  QLocale locale_;
};

}  // namespace

QString PreviewFateText(PreviewFate fate) {
  switch (fate) {
    case PreviewFate::Destroy:
      return Tr("Destroyed");
    case PreviewFate::RemoveEntry:
      return Tr("Removed");
    case PreviewFate::RemoveFolder:
      return Tr("Folder removed");
    case PreviewFate::Keep:
      // Keep breaks out to the return after the switch, which also covers any value outside the
      // enum.
      break;
  }
  return Tr("Kept");
}

PreviewWindow::PreviewWindow(QWidget* owner, Prompt& prompt, JobPreview preview)
    : QDialog(owner), prompt_(prompt), preview_(std::move(preview)) {
  setObjectName("frmPreview");
  setWindowTitle(Tr("Preview"));
  auto* intro = new QLabel(
      Tr("A Wipe Now run of this job would destroy the following.  Nothing has been changed."),
      this);
  intro->setObjectName("lblIntro");
  intro->setWordWrap(true);
  // Computed once; the window never changes preview_ after construction.
  totals_ = new QLabel(PreviewTotals(preview_), this);
  totals_->setObjectName("lblTotals");
  totals_->setWordWrap(true);
  totals_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  list_ = new QTableView(this);
  list_->setObjectName("lvEntries");
  list_->setAccessibleName(Tr("Entries the run would destroy"));
  // The model reads preview_, the window's own member, not the moved-from argument.
  list_->setModel(new PreviewModel(preview_, list_));
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setTabKeyNavigation(false);
  list_->setWordWrap(false);
  list_->verticalHeader()->hide();
  // Rows are one text line plus 6 pixels high, with no row numbers.
  list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 6);
  QHeaderView* header = list_->horizontalHeader();
  header->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  header->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  // Path takes the leftover width while the other columns fit their contents; long paths are
  // elided in the middle, so both ends stay visible.
  header->setSectionResizeMode(2, QHeaderView::Stretch);
  header->setSectionResizeMode(3, QHeaderView::ResizeToContents);
  list_->setTextElideMode(Qt::ElideMiddle);
  QPushButton* save = NamedButton(this, "cmdSave", Tr("&Save List..."));
  QPushButton* wipe = NamedButton(this, "cmdWipeNow", Tr("&Wipe Now"));
  // Wipe Now is offered only when something would be removed; a preview holding only kept items,
  // or nothing, leaves it disabled.
  wipe->setEnabled(preview_.files + preview_.others + preview_.folders > 0);
  QPushButton* close = NamedButton(this, "cmdClose", Tr("&Close"));
  // Close is the default, so Enter closes without wiping.
  close->setDefault(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(intro);
  layout->addWidget(totals_);
  layout->addWidget(list_, 1);
  layout->addLayout(ButtonRow({save, wipe, close}));
  resize(720, 480);
  connect(save, &QPushButton::clicked, this, &PreviewWindow::SaveList);
  // The flag is set before accept(), so wipeNowChosen() is already true when exec() returns.
  connect(wipe, &QPushButton::clicked, this, [this] {
    wipe_now_chosen_ = true;
    accept();
  });
  // Close accepts too; the caller tells the two apart by the flag alone.
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

PreviewWindow::~PreviewWindow() = default;

void PreviewWindow::SaveList() {
  // The suggested file sits in the home folder; an empty path writes nothing.
  const QString path =
      prompt_.SaveTextPath(this, Tr("Save List"), QDir::homePath() + "/Corvane preview.txt");
  if (path.isEmpty()) return;
  // The listing is rebuilt at save time with the default locale; a failed write names the path in
  // its display form.
  if (!WriteWholeFile(path, PreviewListing(preview_))) {
    prompt_.Ask(this, Tr("Save List"),
                Tr("The list could not be saved to %1.").arg(DisplayPath(path)),
                PromptIcon::Exclamation, PromptButtons::Ok);
  }
}

}  // namespace corvane
