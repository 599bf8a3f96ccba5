// The help viewer: a window of its own over the help file (Corvane.qch), with
// the table of contents beside the pages. One per process, owned by nobody's
// window, so it stays open when the window that asked for it closes.
#pragma once

#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>
#include <memory>

class QHelpEngine;
class QTextBrowser;

namespace corvane {

class HelpViewer final : public QWidget {
  Q_OBJECT

 public:
  // `helpFile`: the compiled help file; the collection the engine needs is made
  // in a temporary folder of the viewer's own.
  explicit HelpViewer(const QString& helpFile);
  ~HelpViewer() override;

  // Whether the help file could be opened.
  bool ready() const { return ready_; }
  // Shows the first page of the table of contents; returns whether it could.
  bool ShowContents();
  // Shows the page whose identifier is "topic-<topic>"; returns whether there is one.
  bool ShowTopic(int topic);
  QUrl currentPage() const;
  QString helpFile() const { return help_file_; }

 private:
  void Open(const QUrl& url);

  QString help_file_;
  QTemporaryDir collection_folder_;
  std::unique_ptr<QHelpEngine> engine_;
  QTextBrowser* browser_ = nullptr;
  bool ready_ = false;
};

}  // namespace corvane
