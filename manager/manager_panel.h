// Where the desktop has no tray (GNOME without a tray extension), the manager
// shows its menu as a small window of buttons instead of running unseen.
#pragma once

#include <QWidget>

class QMenu;

namespace corvane {

// A window titled "Corvane Explorer Manager" with one button per action of
// `menu` (separators left out), each triggering its action. Closing the
// window triggers `onClose`.
class ManagerPanel final : public QWidget {
 public:
  ManagerPanel(QMenu& menu, QAction* onClose);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QAction* on_close_;
};

}  // namespace corvane
