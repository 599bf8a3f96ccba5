// The frame of the dialogs the product gives a fixed border: a title and a
// close box, no minimize or maximize buttons, no context help.
#pragma once

#include <QHBoxLayout>
#include <QPushButton>
#include <QWidget>
#include <initializer_list>

namespace corvane {

// A push button named `name` with `caption`, whose accessible name is the
// caption without its mnemonic.
inline QPushButton* NamedButton(QWidget* owner, const char* name, const char* caption) {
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

inline void SetFixedBorder(QWidget* dialog, bool onTop = false) {
  Qt::WindowFlags flags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
  if (onTop) flags |= Qt::WindowStaysOnTopHint;
  dialog->setWindowFlags(flags);
}

}  // namespace corvane
