/*
 * Shows the tray menu as a window of buttons instead: each non-separator action gets a button that
 * triggers it, and closing the window triggers `onClose`, which main passes as Exit.
 */
#include "manager_panel.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "translation.h"

namespace corvane {

ManagerPanel::ManagerPanel(QMenu& menu, QAction* onClose) : on_close_(onClose) {
  setObjectName("frmManagerPanel");
  setWindowTitle(Tr("Corvane Explorer Manager"));
  auto* layout = new QVBoxLayout(this);
  auto* intro = new QLabel(
      Tr("The Explorer Manager is running.  While it runs, your file manager offers \"Wipe with "
         "Corvane\"."),
      this);
  intro->setWordWrap(true);
  layout->addWidget(intro);
  for (QAction* action : menu.actions()) {
    if (action->isSeparator()) continue;
    auto* button = new QPushButton(action->text(), this);
    // Names are built from the action's text, e.g. "Wipe Trash..." gives "cmdWipeTrash" here and
    // "Wipe Trash" as the accessible name.
    button->setObjectName("cmd" + action->text().remove('&').remove('.').remove(' '));
    button->setAccessibleName(action->text().remove('&').remove("..."));
    connect(button, &QPushButton::clicked, action, &QAction::trigger);
    layout->addWidget(button);
  }
  setMinimumWidth(320);
}

void ManagerPanel::closeEvent(QCloseEvent* event) {
  event->accept();
  // With a null `onClose`, closing only hides the panel.
  if (on_close_ != nullptr) on_close_->trigger();
}

}  // namespace corvane
