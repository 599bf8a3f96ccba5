/*
 * A help window over a Qt help file. The constructor registers the file in a help collection,
 * builds a contents tree and a search field beside a page browser, and wires Back/Forward, topic
 * clicks and close keys. ready_ tells whether the registration succeeded; until it does,
 * ShowContents, ShowTopic and Search return false or 0. Pages load through HelpBrowser, which
 * reads qthelp: URLs from the engine. Search swaps the contents tree for a list of the pages that
 * hold every word, and clearing the field brings the tree back.
 */
#include "help_viewer.h"

#include <QAction>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpLink>
#include <QKeySequence>
#include <QLineEdit>
#include <QListWidget>
#include <QShortcut>
#include <QSplitter>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

#include "translation.h"

namespace corvane {
namespace {

// Pages come out of the help file, not from the disk or the network.
class HelpBrowser final : public QTextBrowser {
 public:
  HelpBrowser(QHelpEngine& engine, QWidget* parent) : QTextBrowser(parent), engine_(engine) {
    // Links are followed inside the browser and never handed to the desktop.
    setOpenExternalLinks(false);
  }
  QVariant loadResource(int type, const QUrl& name) override {
    // qthelp: URLs come from the help engine; any other scheme goes to the default loader.
    if (name.scheme() == "qthelp") return engine_.fileData(name);
    return QTextBrowser::loadResource(type, name);
  }

 private:
  QHelpEngine& engine_;
};

}  // namespace

HelpViewer::HelpViewer(const QString& helpFile)
    : QWidget(nullptr, Qt::Window), help_file_(helpFile) {
  setObjectName("frmHelp");
  setWindowTitle(Tr("Corvane Help"));
  // Deleting itself on close is what turns the owner's QPointer null.
  setAttribute(Qt::WA_DeleteOnClose);
  // The collection file is made inside collection_folder_, and setReadOnly(false) lets the engine
  // write it.
  engine_ = std::make_unique<QHelpEngine>(collection_folder_.filePath("Corvane.qhc"));
  engine_->setReadOnly(false);
  // Each step needs the one before it: a valid folder, a first setup, then the file's
  // registration.
  ready_ = collection_folder_.isValid() && engine_->setupData() &&
           engine_->registerDocumentation(helpFile);
  // The registration is read back on the next setup.
  ready_ = ready_ && engine_->setupData();

  auto* splitter = new QSplitter(this);
  auto* side = new QWidget(splitter);
  auto* search = new QLineEdit(side);
  search->setObjectName("txtSearch");
  search->setPlaceholderText(Tr("Search"));
  search->setAccessibleName(Tr("Search the help"));
  search->setClearButtonEnabled(true);
  // The engine supplies the contents widget; it is reparented into the side panel so the layout
  // holds it.
  QHelpContentWidget* contents = engine_->contentWidget();
  contents->setParent(side);
  contents->setObjectName("tvContents");
  contents->setAccessibleName(Tr("Contents"));
  results_ = new QListWidget(side);
  results_->setObjectName("lstResults");
  results_->setAccessibleName(Tr("Pages found"));
  // The results list stays hidden until a search.
  results_->hide();
  auto* side_layout = new QVBoxLayout(side);
  side_layout->setContentsMargins(0, 0, 0, 0);
  side_layout->addWidget(search);
  side_layout->addWidget(contents, 1);
  side_layout->addWidget(results_, 1);
  splitter->addWidget(side);
  browser_ = new HelpBrowser(*engine_, splitter);
  browser_->setObjectName("txtPage");
  browser_->setAccessibleName(Tr("Help page"));
  splitter->addWidget(browser_);
  splitter->setStretchFactor(1, 1);
  // Initial widths are 220 px for the side and 560 px for the page; only the page grows with the
  // window.
  splitter->setSizes({220, 560});
  auto* bar = new QToolBar(this);
  bar->setObjectName("tbHelp");
  bar->setAccessibleName(Tr("Help tools"));
  bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  QAction* back = bar->addAction(QIcon::fromTheme("go-previous"), Tr("Back"));
  back->setObjectName("cmdBack");
  back->setShortcut(QKeySequence::Back);
  // Back and Forward start disabled and then follow the browser's history signals.
  back->setEnabled(false);
  QAction* forward = bar->addAction(QIcon::fromTheme("go-next"), Tr("Forward"));
  forward->setObjectName("cmdForward");
  forward->setShortcut(QKeySequence::Forward);
  forward->setEnabled(false);
  connect(back, &QAction::triggered, browser_, &QTextBrowser::backward);
  connect(forward, &QAction::triggered, browser_, &QTextBrowser::forward);
  connect(browser_, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(bar);
  layout->addWidget(splitter, 1);
  resize(800, 560);
  // One click opens a topic, as in a help window; Enter too.
  connect(contents, &QHelpContentWidget::linkActivated, this, &HelpViewer::Open);
  // A single click opens the item's page; linkActivated covers Enter.
  connect(contents, &QTreeView::clicked, this, [this](const QModelIndex& index) {
    if (QHelpContentItem* item = engine_->contentModel()->contentItemAt(index)) Open(item->url());
  });
  // Search runs only on Enter, not as the text changes.
  connect(search, &QLineEdit::returnPressed, this, [this, search] { Search(search->text()); });
  connect(search, &QLineEdit::textChanged, this, [this, contents](const QString& text) {
    // Clearing the field, or leaving only spaces, brings the contents tree back; other edits keep
    // the results.
    if (!text.trimmed().isEmpty()) return;
    results_->hide();
    contents->show();
  });
  const auto open_result = [this](QListWidgetItem* item) {
    if (item == nullptr) return;
    Open(item->data(Qt::UserRole).toUrl());
    // After the page opens, the first word of the last search is found and selected in it.
    browser_->find(searched_.split(' ', Qt::SkipEmptyParts).value(0));
  };
  connect(results_, &QListWidget::itemClicked, this, open_result);
  connect(results_, &QListWidget::itemActivated, this, open_result);
  // Esc and the desktop's Close key (Ctrl+W) close the viewer, as any help window.
  // (Each key once: two shortcuts on one key would both stay silent.)
  QList<QKeySequence> closing = QKeySequence::keyBindings(QKeySequence::Close);
  for (const QKeySequence& keys :
       {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
    if (!closing.contains(keys)) closing << keys;
  }
  for (const QKeySequence& keys : closing) {
    auto* close = new QShortcut(keys, this, this, &QWidget::close);
    // WindowShortcut: the keys work anywhere in the viewer window.
    close->setContext(Qt::WindowShortcut);
  }
  // The tree is fully expanded each time the engine builds the contents.
  connect(engine_->contentModel(), &QHelpContentModel::contentsCreated, contents,
          &QTreeView::expandAll);
}

HelpViewer::~HelpViewer() = default;

void HelpViewer::Open(const QUrl& url) {
  if (url != browser_->source()) browser_->setSource(url);  // a double click: one step
}

bool HelpViewer::ShowContents() {
  if (!ready_) return false;
  // The namespace is read from the file itself; an empty name gives false.
  const QString name = QHelpEngineCore::namespaceName(help_file_);
  if (name.isEmpty()) return false;
  Open(QUrl("qthelp://" + name + "/doc/pages/index.html"));
  // Focus goes to the tree so the keyboard can move through it at once.
  engine_->contentWidget()->setFocus();
  return true;
}

bool HelpViewer::ShowTopic(int topic) {
  if (!ready_) return false;
  // Topic 42 is looked up by the identifier "topic-42"; the first linked document is opened.
  const QList<QHelpLink> links = engine_->documentsForIdentifier("topic-" + QString::number(topic));
  if (links.isEmpty()) return false;
  Open(links.front().url);
  return true;
}

int HelpViewer::Search(const QString& words) {
  // simplified() collapses the whitespace so a split on single spaces works: "  wipe   free "
  // gives "wipe" and "free".
  searched_ = words.simplified();
  const QStringList wanted = searched_.split(' ', Qt::SkipEmptyParts);
  results_->clear();
  if (!ready_ || wanted.isEmpty()) return 0;
  const QString name = QHelpEngineCore::namespaceName(help_file_);
  // Each html file in the namespace is rendered to plain text and kept only when it holds all the
  // words, in any case and any order.
  for (const QUrl& page : engine_->files(name, QString(), "html")) {
    QTextDocument document;
    document.setHtml(QString::fromUtf8(engine_->fileData(page)));
    const QString text = document.toPlainText();
    const bool all = std::all_of(wanted.begin(), wanted.end(), [&text](const QString& word) {
      return text.contains(word, Qt::CaseInsensitive);
    });
    if (!all) continue;
    const QString title = document.metaInformation(QTextDocument::DocumentTitle);
    // Listed by the page's HTML title, or its file name when it has none; the URL is kept in
    // UserRole for opening.
    auto* item = new QListWidgetItem(title.isEmpty() ? page.fileName() : title, results_);
    item->setData(Qt::UserRole, page);
  }
  // With no match, a single note with no URL is listed.
  if (results_->count() == 0) new QListWidgetItem(Tr("No page holds these words."), results_);
  engine_->contentWidget()->hide();
  results_->show();
  // The note does not count: a lone item with no URL gives 0, any other list its count.
  return results_->count() == 1 && !results_->item(0)->data(Qt::UserRole).isValid()
             ? 0
             : results_->count();
}

QUrl HelpViewer::currentPage() const {
  return browser_->source();
}

}  // namespace corvane
