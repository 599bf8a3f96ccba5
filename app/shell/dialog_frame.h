// The frame of the dialogs the product gives a fixed border: a title and a
// close box, no minimize or maximize buttons, no context help.
#pragma once

#include <QWidget>

namespace corvane {

inline void SetFixedBorder(QWidget* dialog, bool onTop = false) {
  Qt::WindowFlags flags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
  if (onTop) flags |= Qt::WindowStaysOnTopHint;
  dialog->setWindowFlags(flags);
}

}  // namespace corvane
