/*
 * Renders one SVG resource into icons, pixmaps and images at any size and device scale. Each
 * picture starts from a transparent canvas whose buffer is the logical size times the scale. The
 * drawing is then painted into a rectangle given in logical pixels.
 */
#include "product_logo.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QSvgRenderer>

#include "translation.h"

namespace corvane {
namespace {

QSvgRenderer& Drawing() {
  // Loaded once on first use, then shared by every rendering.
  static QSvgRenderer renderer(QStringLiteral(":/corvane/corvane.svg"));
  return renderer;
}

// The drawing into `target` of `painter`.
void Draw(QPainter& painter, const QRectF& target) {
  painter.setRenderHint(QPainter::Antialiasing);
  Drawing().render(&painter, target);
}

// A canvas of `width` x `height` logical pixels at `scale`.
QImage Canvas(int width, int height, qreal scale) {
  // The buffer holds device pixels, while the ratio lets painting use logical ones: size 32 at
  // scale 2 gives a 64 x 64 image painted as 32 x 32.
  QImage image(QSize(width, height) * scale, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(scale);
  image.fill(Qt::transparent);
  return image;
}

}  // namespace

QIcon ProductIcon() {
  QIcon icon;
  for (int size : {16, 22, 24, 32, 48, 64, 96, 128, 256}) icon.addPixmap(ProductPixmap(size));
  return icon;
}

QPixmap ProductPixmap(int size, qreal scale) {
  QImage image = Canvas(size, size, scale);
  QPainter painter(&image);
  Draw(painter, QRectF(0, 0, size, size));
  painter.end();
  return QPixmap::fromImage(image);
}

QImage ProductLogo(qreal scale, QColor nameColor) {
  QImage logo = Canvas(240, 56, scale);
  QPainter painter(&logo);
  // A 2-pixel margin around a 52-pixel picture fills the 56-pixel height. The name starts 8 pixels
  // past the picture and has the remaining 178 pixels.
  Draw(painter, QRectF(2, 2, 52, 52));
  painter.setPen(nameColor);
  QFont font("Verdana");
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(30);
  font.setBold(true);
  painter.setFont(font);
  painter.drawText(QRectF(62, 0, 178, 56), Qt::AlignVCenter | Qt::AlignLeft, "Corvane");
  return logo;
}

QPixmap ProductBanner(int width, int height, qreal scale) {
  QImage banner = Canvas(width, height, scale);
  QPainter painter(&banner);
  QLinearGradient gradient(0, 0, width, height);
  gradient.setColorAt(0, QColor(20, 36, 68));
  gradient.setColorAt(1, QColor(36, 100, 150));
  painter.fillRect(QRect(0, 0, width, height), gradient);
  // The picture takes four fifths of the height, with a tenth as margin: height 100 gives an
  // 80-pixel square at (10, 10).
  const int picture = height * 4 / 5;
  Draw(painter, QRectF(height / 10.0, height / 10.0, picture, picture));
  // Names are drawn in pixels, so the banner looks the same at every scale.
  painter.setPen(Qt::white);
  QFont title = painter.font();
  title.setPixelSize(std::max(14, height * 2 / 7));
  title.setBold(true);
  painter.setFont(title);
  // Text sits right of a square as wide as the banner is tall. The name goes in the upper two
  // thirds and the tagline in the lower half, with font sizes floored at 14 and 10 pixels.
  const QRect text(height, 0, width - height, height);
  painter.drawText(text.adjusted(0, 0, 0, -height / 3), Qt::AlignCenter, "Corvane");
  QFont small = painter.font();
  small.setPixelSize(std::max(10, height / 8));
  small.setBold(false);
  painter.setFont(small);
  painter.drawText(text.adjusted(0, height / 2, 0, -height / 12), Qt::AlignCenter,
                   Tr("Secure file shredding"));
  painter.end();
  return QPixmap::fromImage(banner);
}

}  // namespace corvane
