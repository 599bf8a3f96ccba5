// frmAbout (About Corvane): the product picture, its name and version, the
// maker's ownership and trademark lines and the notice against unauthorised
// reproduction; OK closes it.
#pragma once

#include <QDialog>

namespace corvane {

class AboutDialog final : public QDialog {
  Q_OBJECT

 public:
  explicit AboutDialog(QWidget* owner);
};

inline const char* kAboutVersion = QT_TRANSLATE_NOOP("Corvane", "Version 1.0");

}  // namespace corvane
