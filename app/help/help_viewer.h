// The help viewer: a window of its own over the help file (Corvane.qch), with
// the table of contents (a click opens a topic) and a search field beside the
// pages, and Back and Forward above them. One per process, owned by nobody's
// window, so it stays open when the window that asked for it closes.
#pragma once

#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>
#include <memory>

class QHelpEngine;
class QListWidget;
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
  // Lists the pages whose text holds `words` (every one, in any case) in the
  // results below the search field; returns how many.
  int Search(const QString& words);

 private:
  void Open(const QUrl& url);

  QString help_file_;
  QTemporaryDir collection_folder_;
  std::unique_ptr<QHelpEngine> engine_;
  QTextBrowser* browser_ = nullptr;
  QListWidget* results_ = nullptr;
  QString searched_;
  bool ready_ = false;
};

}  // namespace corvane
