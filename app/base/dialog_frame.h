// The frame of the dialogs the product gives a fixed border: a title and a
// close box, no minimize or maximize buttons, no context help.
#pragma once

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <initializer_list>

namespace corvane {

// A push button named `name` with `caption`, whose accessible name is the
// caption without its mnemonic.
inline QPushButton* NamedButton(QWidget* owner, const char* name, const QString& caption) {
  auto* button = new QPushButton(caption, owner);
  button->setObjectName(name);
  button->setAccessibleName(QString(caption).remove('&'));
  return button;
}

// A row of buttons at the right of a window, in the order given.
inline QHBoxLayout* ButtonRow(std::initializer_list<QWidget*> buttons) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  for (QWidget* button : buttons) row->addWidget(button);
  return row;
}

// Keeps a window at the size it takes when first shown, so window managers
// draw no maximize button and no resize handle for it.
class FixedSizeOnShow final : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      auto* window = static_cast<QWidget*>(watched);
      // Tall enough for the width it has: wrapped texts were measured for
      // another width when the first size was chosen, which left the rest
      // of the window squeezed (at a scale of 2, the options' lines).
      // Never taller than the screen, though: a window that chose to fit it
      // (scrolling its text) keeps its height.
      QSize size = window->size().expandedTo(window->minimumSizeHint());
      if (window->hasHeightForWidth()) {
        int height = std::max(size.height(), window->heightForWidth(size.width()));
        if (const QScreen* screen = window->screen()) {
          height = std::min(height, std::max(size.height(), screen->availableGeometry().height()));
        }
        size.setHeight(height);
      }
      window->setFixedSize(size);
    }
    return false;
  }
};

inline void SetFixedBorder(QWidget* dialog, bool onTop = false) {
  // The hints take effect only with CustomizeWindowHint: without it window
  // managers such as openbox still draw minimize and maximize buttons.
  Qt::WindowFlags flags =
      Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
  if (onTop) flags |= Qt::WindowStaysOnTopHint;
  dialog->setWindowFlags(flags);
  dialog->installEventFilter(new FixedSizeOnShow(dialog));
}

}  // namespace corvane
