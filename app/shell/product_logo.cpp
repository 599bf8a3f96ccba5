/*
 * Paints the picture into a new transparent ARGB image with antialiasing: a rounded body, a sheet
 * above it, five strips below, and the name in bold to the right.
 */
#include "product_logo.h"

#include <QFont>
#include <QPainter>

namespace corvane {

QImage ProductLogo() {
  QImage logo(240, 56, QImage::Format_ARGB32);
  logo.fill(Qt::transparent);
  QPainter painter(&logo);
  painter.setRenderHint(QPainter::Antialiasing);
  // A sheet going through a shredder's slot, cut into strips below it.
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(40, 70, 120));
  painter.drawRoundedRect(QRectF(4, 20, 48, 14), 3, 3);
  painter.setBrush(QColor(235, 235, 235));
  painter.setPen(QPen(QColor(120, 120, 120), 1));
  painter.drawRect(QRectF(12, 4, 32, 16));
  // Strips are 4 wide and start 6.5 apart: x is 12, 18.5, 25, 31.5 and 38, so the last ends at 42,
  // inside the sheet's span from 12 to 44.
  for (int strip = 0; strip < 5; ++strip) painter.drawRect(QRectF(12 + strip * 6.5, 34, 4, 16));
  painter.setPen(QColor(40, 70, 120));
  QFont font("Verdana");
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(30);
  font.setBold(true);
  painter.setFont(font);
  // The text box starts at x 62, past the body's right edge at 52, and its width of 178 reaches
  // the image's edge at 240.
  painter.drawText(QRectF(62, 0, 178, 56), Qt::AlignVCenter | Qt::AlignLeft, "Corvane");
  return logo;
}

}  // namespace corvane
