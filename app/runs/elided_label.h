// A one-line label that shows as much of its text as fits, cutting the middle
// with an ellipsis ("Processed 1,024 bytes of 4,096 of /home/ann/…/letter.odt..."),
// so the start and the file's name stay readable. text() and the accessible
// name keep the whole text; the tooltip shows it when it was cut.
#pragma once

#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QTextDocument>

namespace corvane {

class ElidedLabel final : public QLabel {
 public:
  using QLabel::QLabel;

  // What the label shows at its present width.
  QString shownText() const {
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width());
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
};

}  // namespace corvane
