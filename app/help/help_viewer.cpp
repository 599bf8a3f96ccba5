#include "help_viewer.h"

#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpLink>
#include <QKeySequence>
#include <QShortcut>
#include <QSplitter>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "translation.h"

namespace corvane {
namespace {

// Pages come out of the help file, not from the disk or the network.
class HelpBrowser final : public QTextBrowser {
 public:
  HelpBrowser(QHelpEngine& engine, QWidget* parent) : QTextBrowser(parent), engine_(engine) {
    setOpenExternalLinks(false);
  }
  QVariant loadResource(int type, const QUrl& name) override {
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
  setAttribute(Qt::WA_DeleteOnClose);
  engine_ = std::make_unique<QHelpEngine>(collection_folder_.filePath("Corvane.qhc"));
  engine_->setReadOnly(false);
  ready_ = collection_folder_.isValid() && engine_->setupData() &&
           engine_->registerDocumentation(helpFile);
  // The registration is read back on the next setup.
  ready_ = ready_ && engine_->setupData();

  auto* splitter = new QSplitter(this);
  QHelpContentWidget* contents = engine_->contentWidget();
  contents->setObjectName("tvContents");
  contents->setAccessibleName(Tr("Contents"));
  splitter->addWidget(contents);
  browser_ = new HelpBrowser(*engine_, splitter);
  browser_->setObjectName("txtPage");
  browser_->setAccessibleName(Tr("Help page"));
  splitter->addWidget(browser_);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({220, 560});
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(splitter);
  resize(800, 560);
  connect(contents, &QHelpContentWidget::linkActivated, this, &HelpViewer::Open);
  // Esc and the desktop's Close key (Ctrl+W) close the viewer, as any help window.
  // (Each key once: two shortcuts on one key would both stay silent.)
  QList<QKeySequence> closing = QKeySequence::keyBindings(QKeySequence::Close);
  for (const QKeySequence& keys :
       {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
    if (!closing.contains(keys)) closing << keys;
  }
  for (const QKeySequence& keys : closing) {
    auto* close = new QShortcut(keys, this, this, &QWidget::close);
    close->setContext(Qt::WindowShortcut);
  }
  connect(engine_->contentModel(), &QHelpContentModel::contentsCreated, contents,
          &QTreeView::expandAll);
}

HelpViewer::~HelpViewer() = default;

void HelpViewer::Open(const QUrl& url) {
  browser_->setSource(url);
}

bool HelpViewer::ShowContents() {
  if (!ready_) return false;
  const QString name = QHelpEngineCore::namespaceName(help_file_);
  if (name.isEmpty()) return false;
  Open(QUrl("qthelp://" + name + "/doc/pages/index.html"));
  engine_->contentWidget()->setFocus();
  return true;
}

bool HelpViewer::ShowTopic(int topic) {
  if (!ready_) return false;
  const QList<QHelpLink> links = engine_->documentsForIdentifier("topic-" + QString::number(topic));
  if (links.isEmpty()) return false;
  Open(links.front().url);
  return true;
}

QUrl HelpViewer::currentPage() const {
  return browser_->source();
}

}  // namespace corvane
