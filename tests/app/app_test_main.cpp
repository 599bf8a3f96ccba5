// Runs the application's tests inside one QApplication: offscreen unless a
// display is there (the screenshot test runs under Xvfb). With
// CORVANE_TEST_PALETTE=dark the windows get a dark palette, as under a dark
// desktop theme, for a look at what they draw themselves; with
// CORVANE_TEST_LANGUAGE=de they speak German. The process has a home and XDG
// folders of its own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QLocale>
#include <QPalette>
#include <QStyleFactory>

#include "private_home.h"
#include "translation.h"

int main(int argc, char** argv) {
  const purgewell::testing::PrivateHome home;
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QLocale::setDefault(QLocale::c());
  QApplication app(argc, argv);
  QIcon::setFallbackThemeName("Adwaita");
  if (qEnvironmentVariable("CORVANE_TEST_PALETTE") == "dark") {
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(45, 45, 48));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(30, 30, 32));
    dark.setColor(QPalette::AlternateBase, QColor(50, 50, 54));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::Button, QColor(55, 55, 60));
    dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    dark.setColor(QPalette::Mid, QColor(90, 90, 96));
    dark.setColor(QPalette::Highlight, QColor(53, 132, 228));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    dark.setColor(QPalette::ToolTipBase, QColor(30, 30, 32));
    dark.setColor(QPalette::ToolTipText, QColor(230, 230, 230));
    QApplication::setPalette(dark);
  }
  corvane::Translations translations;
  if (qEnvironmentVariable("CORVANE_TEST_LANGUAGE") == "de") {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    translations = corvane::InstallTranslations(QLocale());
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
