// A one-line label that shows as much of its text as fits, cutting the middle
// of its path with an ellipsis ("Processed 1,024 bytes of 4,096 of
// /home/ann/…/letter.odt..."), so the figures and the file's name stay
// readable; a text without a path is cut in its middle. text() and the
// accessible name keep the whole text; the tooltip shows it when it was cut.
#pragma once

#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QTextDocument>

namespace corvane {

class ElidedLabel final : public QLabel {
 public:
  using QLabel::QLabel;

  // Shows `text`, of which `path` (when not empty) is the part to cut.
  void SetText(const QString& text, const QString& path = {}) {
    path_ = path;
    setText(text);
  }

  // What the label shows at its present width.
  QString shownText() const {
    const QFontMetrics metrics = fontMetrics();
    const int width = contentsRect().width();
    const QString whole = text();
    if (metrics.horizontalAdvance(whole) <= width) return whole;
    const qsizetype at = path_.isEmpty() ? -1 : whole.lastIndexOf(path_);
    if (at >= 0) {
      const QString before = whole.left(at);
      const QString after = whole.mid(at + path_.size());
      const int room = width - metrics.horizontalAdvance(before + after);
      // At least an ellipsis and a character or two of the path; else the end goes.
      if (room > 3 * metrics.horizontalAdvance(QChar(0x2026))) {
        return before + metrics.elidedText(path_, Qt::ElideMiddle, room) + after;
      }
      return metrics.elidedText(whole, Qt::ElideRight, width);
    }
    return metrics.elidedText(whole, Qt::ElideMiddle, width);
  }
  QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QString shown = shownText();
    style()->drawItemText(&painter, contentsRect(), int(alignment()), palette(), isEnabled(), shown,
                          foregroundRole());
    // A tooltip would take a name holding tags as markup: it gets the text escaped.
    const QString tip = shown == text() ? QString() : Qt::convertFromPlainText(text());
    if (toolTip() != tip) setToolTip(tip);
  }

 private:
  QString path_;
};

}  // namespace corvane
