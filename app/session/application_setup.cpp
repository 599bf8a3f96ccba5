#include "application_setup.h"

#include <QApplication>
#include <QIcon>

#include "product_logo.h"
#include "translation.h"

namespace corvane {

void SetUpApplication(const QString& name) {
  QApplication::setApplicationName(name);
  QGuiApplication::setDesktopFileName(kDesktopId);
  QApplication::setWindowIcon(ProductIcon());
  // Without a desktop's theme (a bare X server, a minimal session) the
  // icons come from Adwaita where it is installed, not drawn stand-ins.
  if (QIcon::themeName().isEmpty() || QIcon::themeName() == "hicolor") {
    QIcon::setFallbackThemeName("Adwaita");
  }
  // The user's language, for as long as the program runs.
  static Translations translations = InstallTranslations(QLocale::system());
}

}  // namespace corvane
