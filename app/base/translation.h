// Every text the user reads goes through Tr: its translation into the user's
// language where Corvane has one (loaded at start), else the text as written.
// The whole program is one context, "Corvane". Texts kept in constants are
// marked with QT_TRANSLATE_NOOP("Corvane", ...) and pass through Tr where
// they are shown; texts with parts filled in carry %1, %2... filled by one
// arg() call, so a name holding "%2" is never filled in itself.
#pragma once

#include <QCoreApplication>
#include <QLocale>
#include <QString>
#include <memory>

class QTranslator;

namespace corvane {

inline constexpr char kTextContext[] = "Corvane";

inline QString Tr(const char* text) {
  return QCoreApplication::translate(kTextContext, text);
}

// Installs the translations for `locale` (Corvane's own, and Qt's for its
// standard dialogs where installed); nothing where there are none. The
// returned translators stay installed while they live.
struct Translations {
  std::unique_ptr<QTranslator> own;
  std::unique_ptr<QTranslator> qt;
  Translations();
  Translations(Translations&&) noexcept;
  Translations& operator=(Translations&&) noexcept;
  ~Translations();
};
Translations InstallTranslations(const QLocale& locale);

}  // namespace corvane
