#include "translation.h"

#include <QLibraryInfo>
#include <QTranslator>

namespace corvane {

Translations::Translations() = default;
Translations::Translations(Translations&&) noexcept = default;
Translations& Translations::operator=(Translations&&) noexcept = default;
// A translator removes itself from the application when it is destroyed
// (and does nothing once the application has gone, as at the end of main).
Translations::~Translations() = default;

Translations InstallTranslations(const QLocale& locale) {
  Translations installed;
  // Built into the program from translations/*.ts.
  auto own = std::make_unique<QTranslator>();
  if (own->load(locale, "corvane", "_", ":/corvane/translations") &&
      QCoreApplication::installTranslator(own.get())) {
    installed.own = std::move(own);
  }
  auto qt = std::make_unique<QTranslator>();
  if (qt->load(locale, "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
      QCoreApplication::installTranslator(qt.get())) {
    installed.qt = std::move(qt);
  }
  return installed;
}

}  // namespace corvane
