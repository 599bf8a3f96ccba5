// Renders the program's icon corvane.svg (argument 1) into a PNG file of
// `size` pixels (argument 3) named by argument 2, for the icon theme's
// fixed-size folders.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QSvgRenderer drawing(QString::fromLocal8Bit(argv[1]));
  const int size = QString::fromLocal8Bit(argv[3]).toInt();
  if (!drawing.isValid() || size <= 0) return 1;
  QImage icon(size, size, QImage::Format_ARGB32);
  icon.fill(Qt::transparent);
  QPainter painter(&icon);
  painter.setRenderHint(QPainter::Antialiasing);
  drawing.render(&painter, QRectF(0, 0, size, size));
  painter.end();
  return icon.save(QString::fromLocal8Bit(argv[2]), "PNG") ? 0 : 1;
}
