// The frame of the dialogs the product gives a fixed border: a title and a
// close box, no minimize or maximize buttons, no context help.
#pragma once

#include <QPushButton>
#include <QWidget>

namespace corvane {

// A push button named `name` with `caption`, whose accessible name is the
// caption without its mnemonic.
inline QPushButton* NamedButton(QWidget* owner, const char* name, const char* caption) {
  auto* button = new QPushButton(caption, owner);
  button->setObjectName(name);
  button->setAccessibleName(QString(caption).remove('&'));
  return button;
}

inline void SetFixedBorder(QWidget* dialog, bool onTop = false) {
  Qt::WindowFlags flags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
  if (onTop) flags |= Qt::WindowStaysOnTopHint;
  dialog->setWindowFlags(flags);
}

}  // namespace corvane
