// libpurgewell_ui: the control's windows, in a module of their own so the
// control itself stays free of any GUI. The control loads it on demand for its
// About box; Qt Designer's plugin and hosts use its property page and its
// design-time picture of the control. Needs a running QApplication; without
// one it shows nothing.
#pragma once

#include <QDialog>
#include <QImage>
#include <QWidget>

#if defined(PURGEWELL_UI_STATIC)
#define PURGEWELL_UI_API
#else
#define PURGEWELL_UI_API __attribute__((visibility("default")))
#endif

namespace purgewell::ui {

// Bitmap 1: 17 x 16, the toolbox picture (also in the About box).
PURGEWELL_UI_API QImage ToolboxPicture();
// Bitmap 201: 40 x 40, the control at design time (also on the property page).
PURGEWELL_UI_API QImage DesignPicture();

// The About box: the toolbox picture, "Purgewell, Version 2.0", the maker's
// notice and OK; modal, without an owner.
class PURGEWELL_UI_API AboutBox final : public QDialog {
  Q_OBJECT

 public:
  AboutBox();
};

// The property page "Version" (CPurgewellPropPage): the design picture, the
// product, the maker, "Version: 2.0.3." and the maker's web address. It edits
// nothing.
class PURGEWELL_UI_API PropertyPage final : public QWidget {
  Q_OBJECT

 public:
  explicit PropertyPage(QWidget* parent = nullptr);
};

// The control as a form designer shows it: always 40 x 40 pixels (a resize
// snaps back), the system's gray with the design picture stretched over it.
class PURGEWELL_UI_API DesignWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit DesignWidget(QWidget* parent = nullptr);
  QSize sizeHint() const override { return {40, 40}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
};

inline constexpr const char* kAboutTitle = "Purgewell, Version 2.0";
inline constexpr const char* kAboutNotice =
    "Copyright \u00a9 Quintelle, Inc.  All rights reserved.";

}  // namespace purgewell::ui

extern "C" {
// Shows the About box modally; returns at once when there is no QApplication.
PURGEWELL_UI_API void PurgewellShowAboutBox();
// A new property page under `parent`, or null without a QApplication.
PURGEWELL_UI_API QWidget* PurgewellCreatePropertyPage(QWidget* parent);
}

// The class name forms built with the design-time widget use.
using PurgewellControl = purgewell::ui::DesignWidget;
