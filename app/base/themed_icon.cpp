/*
 * Builds icons whose pictures match the requested sizes exactly. SizedIcon draws each size at
 * scales 1 and 2 from the smallest large-enough source picture. ThemedIcon picks the theme icon or
 * the fallback before sizing, and ThemedPixmap takes one picture of that icon at a widget's scale.
 */
#include "themed_icon.h"

#include <QPixmap>
#include <QWidget>

namespace corvane {

QIcon SizedIcon(const QIcon& icon, std::initializer_list<int> sizes) {
  if (icon.isNull()) return icon;
  const QList<QSize> available = icon.availableSizes();
  QIcon sized;
  for (const int size : sizes) {
    for (const qreal scale : {1.0, 2.0}) {
      const int pixels = static_cast<int>(size * scale);
      // The smallest picture at least this large; a drawing without fixed
      // sizes (a vector icon) is asked for the size itself.
      QSize source(pixels, pixels);
      QSize largest;
      // With no fixed sizes, the first choice already counts as found, so the icon is asked for
      // the pixel size itself.
      bool found = available.isEmpty();
      for (const QSize& candidate : available) {
        if (candidate.width() > largest.width()) largest = candidate;
        // With pictures of 24 and 48 and 32 asked, 24 is too small and 48 is taken, then scaled
        // down to 32; at scale 2 (64) none is large enough, so 48, the largest, is scaled up.
        if (candidate.width() >= pixels && (!found || candidate.width() < source.width())) {
          source = candidate;
          found = true;
        }
      }
      if (!found) source = largest;
      QPixmap pixmap = icon.pixmap(source, 1.0);
      if (pixmap.isNull()) continue;
      if (pixmap.size() != QSize(pixels, pixels)) {
        pixmap = pixmap.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
      }
      pixmap.setDevicePixelRatio(scale);
      sized.addPixmap(pixmap);
    }
  }
  return sized;
}

QIcon ThemedIcon(const QString& name, const QIcon& fallback, std::initializer_list<int> sizes) {
  QIcon icon = QIcon::fromTheme(name);
  if (icon.isNull()) icon = QIcon::fromTheme(name + "-symbolic");
  if (icon.isNull()) icon = fallback;
  return SizedIcon(icon, sizes);
}

QPixmap ThemedPixmap(const QString& name, int size, const QWidget* widget) {
  return ThemedIcon(name, QIcon(), {size}).pixmap(QSize(size, size), widget->devicePixelRatioF());
}

}  // namespace corvane
