// The control's windows, offscreen: the About box (through the control's own
// AboutBox, which loads the companion module), the property page, the
// design-time widget (its fixed size and its drawing) and the Designer plugin.
// Links the shared library and the module, as a host does.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPluginLoader>
#include <QPushButton>
#include <QTimer>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

#include "private_home.h"
#include "purgewell/host_executor.h"
#include "purgewell/purgewell_ctrl.h"
#include "purgewell_ui.h"

namespace purgewell {
namespace {

// Collects the non-empty text of every QLabel below the widget, in findChildren order, so
// picture-only labels drop out and the tests can compare whole lists of texts.
QStringList Texts(QWidget* widget) {
  QStringList texts;
  for (QLabel* label : widget->findChildren<QLabel*>()) {
    if (!label->text().isEmpty()) texts << label->text();
  }
  return texts;
}

TEST(ControlUiTest, AboutBoxComesFromTheModuleThroughTheControl) {
  QStringList seen;
  // Invoke below blocks in the About box's modal loop until the box closes, so this zero-delay
  // single shot runs inside that loop, reads the active modal dialog and clicks its OK button to
  // let the call return; without it the test would hang.
  QTimer::singleShot(0, [&seen] {
    auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    seen << box->windowTitle() << Texts(box);
    EXPECT_EQ(box->parentWidget(), nullptr);  // no owner
    box->findChild<QPushButton*>("cmdOK")->click();
  });
  CPurgewellCtrl control(std::make_shared<PlainExecutor>());
  Variant result;
  // By the time Invoke returns the box has been closed, so an empty seen means the timer found no
  // modal dialog at all.
  EXPECT_EQ(control.Invoke(-552, InvokeKind::Method, {}, &result), S_OK);
  ASSERT_FALSE(seen.isEmpty()) << "no About box was shown";
  // The first entry is the window title, expected to be two spaces.
  EXPECT_EQ(seen[0], "  ");
  EXPECT_TRUE(seen.contains(ui::kAboutTitle));  // "Version 2.0" here, 2.0.3 elsewhere
  EXPECT_TRUE(seen.contains(ui::kAboutNotice));
  EXPECT_EQ(control.Version(), "Version: 2.0.3");
}

TEST(ControlUiTest, PropertyPageShowsTheVersionWithItsPeriod) {
  QWidget* page = PurgewellCreatePropertyPage(nullptr);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->windowTitle(), "Version");
  EXPECT_EQ(Texts(page), (QStringList{"Purgewell", "Quintelle, Inc.", "Version: 2.0.3.",
                                      "https://corvane.app/purgewell"}));
  // Picture201 carries only a pixmap, so Texts skips it and its size is checked here instead.
  EXPECT_EQ(page->findChild<QLabel*>("Picture201")->pixmap().size(), QSize(40, 40));
  delete page;
}

TEST(ControlUiTest, DesignWidgetStaysFortyByFortyAndDrawsItsPicture) {
  EXPECT_EQ(ui::ToolboxPicture().size(), QSize(17, 16));
  EXPECT_EQ(ui::DesignPicture().size(), QSize(40, 40));
  ui::DesignWidget widget;
  // A request of 120 by 30 is expected to leave the widget at its fixed 40 by 40.
  widget.resize(120, 30);
  EXPECT_EQ(widget.size(), QSize(40, 40));
  const QImage drawn = widget.grab().toImage();
  ASSERT_EQ(drawn.size(), QSize(40, 40));
  const QImage picture = ui::DesignPicture();
  // Comparing corners and centre with the picture shows a shifted or scaled drawing, since at
  // least one of these points would differ.
  for (const QPoint at :
       {QPoint(0, 0), QPoint(39, 0), QPoint(0, 39), QPoint(39, 39), QPoint(20, 20)}) {
    EXPECT_EQ(drawn.pixelColor(at), picture.pixelColor(at)) << at.x() << "," << at.y();
  }
  EXPECT_EQ(drawn.pixelColor(0, 0), QColor(192, 192, 192));  // the picture's ground
  EXPECT_EQ(drawn.pixelColor(20, 20), QColor(40, 70, 120));  // the shredder's slot
}

TEST(ControlUiTest, DesignerPluginOffersTheWidget) {
#ifndef PURGEWELL_DESIGNER_PLUGIN_PATH
  // Without the plugin path from the build the test is skipped rather than failed.
  GTEST_SKIP() << "the Designer plugin is not built here (no Qt Designer development files)";
#else
  QPluginLoader loader(PURGEWELL_DESIGNER_PLUGIN_PATH);
  auto* plugin = qobject_cast<QDesignerCustomWidgetInterface*>(loader.instance());
  ASSERT_NE(plugin, nullptr) << loader.errorString().toStdString();
  EXPECT_EQ(plugin->name(), "PurgewellControl");
  EXPECT_EQ(plugin->group(), "Purgewell");
  EXPECT_EQ(plugin->icon().availableSizes().value(0), QSize(17, 16));
  QWidget* widget = plugin->createWidget(nullptr);
  ASSERT_NE(widget, nullptr);
  // The widget made by the plugin must also keep its fixed size against a resize.
  widget->resize(10, 80);
  EXPECT_EQ(widget->size(), QSize(40, 40));
  delete widget;
#endif
}

}  // namespace
}  // namespace purgewell

int main(int argc, char** argv) {
  // Created first, so it outlives QApplication and every test.
  const purgewell::testing::PrivateHome home;
  // The platform is chosen when QApplication is constructed, so this must come before it;
  // offscreen lets windows be shown and grabbed without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
