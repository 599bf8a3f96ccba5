// The product's picture: a sheet going through a shredder. One drawing, the
// vector file corvane.svg (also the installed icon), rendered at each size and
// screen scale it is asked for, so it is the same and sharp everywhere: the
// window and tray icon, the About box, the report, the welcome banner.
#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace corvane {

// The icon, with pictures from 16 to 256 pixels.
QIcon ProductIcon();

// The picture `size` logical pixels square at `scale` device pixels per pixel.
QPixmap ProductPixmap(int size, qreal scale = 1.0);

// The picture and the name, 240 x 56 logical pixels at `scale`, transparent
// around the drawing; the name in `nameColor` (the report's paper is white;
// a window passes its palette's text colour).
QImage ProductLogo(qreal scale = 1.0, QColor nameColor = QColor(31, 59, 110));

// The welcome and splash banner: the picture and the name over the product's
// blue, `width` x `height` logical pixels at `scale`.
QPixmap ProductBanner(int width, int height, qreal scale = 1.0);

}  // namespace corvane
