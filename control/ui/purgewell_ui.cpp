/*
 * Draws the control's shredder sign into two fixed images and builds the control's Qt windows from
 * them: the About box, the property page and the 40 x 40 design-time widget. Picture paints the
 * sign through DrawShredder in proportions of the target box, so the 17 x 16 toolbox image and the
 * 40 x 40 design image share one drawing. The property page reads its texts from a short-lived
 * CPurgewellPropPage. The two exported C functions build no window unless a QApplication exists.
 */
#include "purgewell_ui.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "purgewell/prop_page.h"

namespace purgewell::ui {
namespace {

// A QCoreApplication without GUI support fails the cast, so a console host also gets no windows.
bool HaveApplication() {
  return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// A sheet in a shredder's slot, cut into strips below: the product's sign.
void DrawShredder(QPainter& painter, const QRectF& box) {
  // Every coordinate is a fraction of the box. On 40 x 40 the sheet spans x 10 to 30, and the slot
  // spans y 15.2 to 24.8.
  const double w = box.width();
  const double h = box.height();
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(235, 235, 235));
  painter.drawRect(QRectF(box.left() + w * 0.25, box.top() + h * 0.05, w * 0.5, h * 0.35));
  painter.setBrush(QColor(40, 70, 120));
  painter.drawRect(QRectF(box.left() + w * 0.05, box.top() + h * 0.38, w * 0.9, h * 0.24));
  painter.setBrush(QColor(200, 200, 200));
  // The four strips sit 0.13 of the width apart. On 40 pixels they start at x 10.8, 16, 21.2 and
  // 26.4, each 2.8 wide, under the sheet.
  for (int strip = 0; strip < 4; ++strip) {
    painter.drawRect(
        QRectF(box.left() + w * (0.27 + strip * 0.13), box.top() + h * 0.64, w * 0.07, h * 0.32));
  }
}

QImage Picture(int width, int height, QColor background) {
  QImage image(width, height, QImage::Format_RGB888);  // 24-bit, as the toolbox picture is
  image.fill(background);
  QPainter painter(&image);
  // Antialiasing is used only above 20 pixels wide, so the 17-pixel toolbox picture is drawn
  // without it and the 40-pixel design picture with it.
  painter.setRenderHint(QPainter::Antialiasing, width > 20);
  DrawShredder(painter, QRectF(0, 0, width, height));
  return image;
}

// A horizontally centered label carrying an object name for lookup.
QLabel* Text(QWidget* parent, const char* name, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setAlignment(Qt::AlignHCenter);
  return label;
}

}  // namespace

QImage ToolboxPicture() {
  return Picture(17, 16, QColor(255, 255, 255));
}

QImage DesignPicture() {
  return Picture(40, 40, QColor(192, 192, 192));
}

// It has no parent, so it is a top-level window. PurgewellShowAboutBox runs it modally.
AboutBox::AboutBox() : QDialog(nullptr) {
  setObjectName("PurgewellAboutBox");
  setWindowTitle("  ");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  auto* picture = new QLabel(this);
  picture->setObjectName("Picture1");
  picture->setPixmap(QPixmap::fromImage(ToolboxPicture()));
  auto* title = new QLabel(kAboutTitle, this);
  title->setObjectName("lblTitle");
  auto* notice = new QLabel(kAboutNotice, this);
  notice->setObjectName("lblNotice");
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("cmdOK");
  ok->setAccessibleName("OK");
  // As the default button, OK is pressed by Enter, which accepts the dialog.
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* texts = new QVBoxLayout;
  texts->addWidget(title);
  texts->addWidget(notice);
  // The picture is on the left, the two texts take the spare width, and OK is on the right, with
  // both ends aligned to the top.
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(picture, 0, Qt::AlignTop);
  layout->addLayout(texts, 1);
  layout->addWidget(ok, 0, Qt::AlignTop);
}

PropertyPage::PropertyPage(QWidget* parent) : QWidget(parent) {
  // Built only to read its texts. While it lives, it counts as one object in the module's count.
  const CPurgewellPropPage page;
  setObjectName("CPurgewellPropPage");
  setWindowTitle(QString::fromStdString(page.Caption()));
  auto* picture = new QLabel(this);
  picture->setObjectName("Picture201");
  picture->setPixmap(QPixmap::fromImage(DesignPicture()));
  picture->setAlignment(Qt::AlignHCenter);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(picture);
  layout->addWidget(Text(this, "lblProduct", QString::fromStdString(page.ProductText())));
  layout->addWidget(Text(this, "lblMaker", QString::fromStdString(page.MakerText())));
  layout->addWidget(Text(this, "lblVersion", QString::fromStdString(page.VersionText())));
  layout->addSpacing(16);
  layout->addWidget(Text(this, "lblWeb", QString::fromStdString(page.WebAddress())));
}

DesignWidget::DesignWidget(QWidget* parent) : QWidget(parent) {
  setObjectName("Purgewell");
  setAccessibleName("Purgewell");
  // Fixed at 40 x 40 through both size limits. resizeEvent catches any resize that gets past them.
  resize(40, 40);
  setMinimumSize(40, 40);
  setMaximumSize(40, 40);
}

void DesignWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Any other size is set back at once, so the widget never stays at another size.
  if (event->size() != QSize(40, 40)) resize(40, 40);
}

void DesignWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(128, 128, 128));  // the system's gray stock brush
  // The picture is stretched to the widget's size, which the size limits keep at 40 x 40.
  painter.drawImage(QRect(QPoint(0, 0), size()), DesignPicture());
}

}  // namespace purgewell::ui

void PurgewellShowAboutBox() {
  if (!purgewell::ui::HaveApplication()) return;
  // exec blocks until the box is closed, and the box is destroyed on return.
  purgewell::ui::AboutBox about;
  about.exec();
}

QWidget* PurgewellCreatePropertyPage(QWidget* parent) {
  if (!purgewell::ui::HaveApplication()) return nullptr;
  // The page is owned by parent when one is given; otherwise the caller owns it.
  return new purgewell::ui::PropertyPage(parent);
}
