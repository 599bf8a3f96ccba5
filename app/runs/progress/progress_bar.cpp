#include "progress_bar.h"

namespace corvane {

ProgressBarEx::ProgressBarEx(QWidget* parent) : QProgressBar(parent) {
  setRange(0, 100);
  setValue(0);
  setTextVisible(false);
}

void ProgressBarEx::SetPosition(int percent) {
  const int value = std::max(percent, 0);
  if (value == this->value() && value <= maximum()) return;  // nothing to draw again
  if (percent > maximum()) setMaximum(percent);
  setValue(value);
  repaint();  // drawn at once: callers yield right after
}

void ProgressBarEx::SetPlain(bool plain, QColor color) {
  plain_ = plain;
  // The trough and its border from the palette, so a dark theme keeps a dark
  // trough; only the bar has the fixed colour.
  setStyleSheet(plain ? QString("QProgressBar { border: 1px solid palette(mid); "
                                "background: palette(base); }"
                                " QProgressBar::chunk { background: %1; }")
                            .arg(color.name())
                      : QString());
}

}  // namespace corvane
