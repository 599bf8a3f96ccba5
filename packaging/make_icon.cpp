// Draws the program's 48 x 48 icon (the drawing of corvane.svg) into the PNG
// file named by its argument, for the icon theme's fixed-size folder.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QImage icon(48, 48, QImage::Format_ARGB32);
  icon.fill(Qt::transparent);
  QPainter painter(&icon);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QColor(0x78, 0x78, 0x78));
  painter.setBrush(QColor(0xeb, 0xeb, 0xeb));
  painter.drawRect(QRectF(13, 4, 22, 16));
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x28, 0x46, 0x78));
  painter.drawRoundedRect(QRectF(4, 20, 40, 10), 3, 3);
  painter.setPen(QColor(0x78, 0x78, 0x78));
  painter.setBrush(QColor(0xc8, 0xc8, 0xc8));
  for (int strip = 0; strip < 4; ++strip) painter.drawRect(QRectF(14 + strip * 6, 31, 3, 13));
  painter.end();
  return icon.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
