/*
 * Builds the report's block list from ReportData and renders it two ways: as pages of placed items
 * painted on a paged device, and as RTF bytes. WalkLines is the reader both renderers go through.
 * It cuts Text blocks into Line records and hands Logo and Heading blocks to callbacks, so
 * LayoutReport and ReportRtf split the text at the same places. PaintReport lays the pages out
 * first and then draws each item. ReportRtf appends the output of each callback to one byte
 * string.
 */
#include "report_document.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinterInfo>
#include <QTextLayout>

#include "product_logo.h"
#include "quoted_lines.h"
#include "translation.h"

namespace corvane {
namespace {

// The report's face; the nearest installed one stands in where it is missing.
QFont ReportFont(int size, bool bold) {
  QFont font("Verdana");
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(size);
  font.setBold(bold);
  // No ligatures: a path copied from the report must be the path, not one in
  // which "fi" became the single character U+FB01.
  font.setStyleStrategy(QFont::PreferNoShaping);
  return font;
}

// One output line; its bold comes from the block of its last character.
struct Line {
  QString text;
  bool bold = false;
};

// Cuts the text blocks into lines the way appending text to the document at
// the current position does: a CR LF or an LF ends the current line (an empty
// one too), and a heading starts on a line of its own.
template <typename OnLine, typename OnHeading, typename OnLogo>
void WalkLines(const ReportDocument& document, OnLine onLine, OnHeading onHeading, OnLogo onLogo) {
  Line current;
  // This flag tells an empty pending line apart from none. "a\nb" gives "a" and "b", a trailing LF
  // adds no extra line, and "\r\n\r\n\r\n" with nothing pending gives three empty lines.
  bool open = false;  // text waits on the current line
  for (const ReportBlock& block : document.blocks) {
    switch (block.kind) {
      case ReportBlock::Kind::Logo:
        // A logo does not end the pending line, so text waiting before it continues on the same
        // line after it.
        onLogo();
        break;
      case ReportBlock::Kind::Heading:
        // Pending text is ended first, so a heading bar starts below any text.
        if (open) onLine(current);
        current = {};
        open = false;
        onHeading(block);
        break;
      case ReportBlock::Kind::Text:
        for (qsizetype i = 0; i < block.text.size(); ++i) {
          const QChar c = block.text[i];
          // The CR of a CR LF is skipped so that only its LF ends the line; a lone CR ends a line
          // by itself.
          if (c == '\r' && i + 1 < block.text.size() && block.text[i + 1] == '\n') continue;
          if (c == '\n' || c == '\r') {
            onLine(current);
            current = {};
            open = false;
            continue;
          }
          current.text += c;
          // A line that mixes plain and bold text takes the bold of its last character's block.
          current.bold = block.bold;
          open = true;
        }
        break;
    }
  }
  if (open) onLine(current);
}

}  // namespace

ReportDocument BuildReportDocument(const ReportData& report, int fontSize, const QImage& logo) {
  // Names are shown as text on one line each: a control character in a name
  // is written out, never obeyed.
  const bool untitled = report.jobName.isEmpty() || report.jobName == kUntitledJob;
  // The translated "Untitled Job" is shown for an empty name and for the stored untranslated text
  // alike.
  const QString job = untitled ? Tr(kUntitledJob) : VisibleText(report.jobName);
  ReportDocument document;
  document.title = Tr("Corvane Report - %1").arg(job);
  document.fontSize = fontSize;
  document.logo = logo;
  auto text = [&document](const QString& t, bool bold = false) {
    document.blocks.push_back({ReportBlock::Kind::Text, t, bold, 0});
  };
  document.blocks.push_back({ReportBlock::Kind::Logo, {}, false, 0});
  // These give three empty lines between the logo and the bold title line.
  text("\r\n\r\n\r\n");
  text(Tr("Corvane Report - %1 - %2").arg(job, VisibleText(report.runTime)) + "\r\n", true);
  struct Section {
    QString heading;
    QRgb fill;
    const QStringList& entries;
    QString empty;
  };
  const Section sections[] = {
      {Tr("Folders Included In Operation:"), kHeadingBlue, report.folders,
       Tr("No folders were included in current operation.")},
      {Tr("Individual Files Included In Operation:"), kHeadingBlue, report.files,
       Tr("No individual files were included in current operation.")},
      {Tr("Errors During Operation:"), kHeadingRed, report.errors,
       Tr("No errors were encountered in current operation.")},
  };
  for (const Section& section : sections) {
    document.blocks.push_back({ReportBlock::Kind::Heading, section.heading, true, section.fill});
    if (!section.entries.isEmpty()) {
      // With entries: the LF makes a blank line under the bar, then each entry gets a line, then
      // the CR LF adds a blank line. For two folders this gives blank, folder, folder, blank.
      text("\n");
      for (const QString& entry : section.entries) text(VisibleText(entry) + "\n");
      text("\r\n");
    } else {
      // Without entries: a blank line, then the message on its own line.
      text(QString("\r\n") + section.empty + "\r\n");
    }
  }
  return document;
}

QImage ReportLogo() {
  return ProductLogo();
}

std::vector<ReportPage> LayoutReport(const ReportDocument& document, QPagedPaintDevice& device) {
  // All positions are in device pixels, with one inch equal to the vertical logical DPI. At 1200
  // dpi the left margin is 1200 and the bottom margin 900. On Letter paper the text is 6.5 in
  // wide, the width of the heading bars.
  const double dpi = device.logicalDpiY();
  const double inch = dpi;
  const double page_width = device.width();
  const double page_height = device.height();
  const double left = inch;
  // At least two inches, so wrapping still has a positive width on narrow paper.
  const double text_width = std::max(page_width - 2 * inch, 2 * inch);
  const double top = inch;
  const double bottom = page_height - 0.75 * inch;
  const QFont plain = ReportFont(document.fontSize, false);
  const QFontMetricsF metrics(plain, &device);
  const double line_height = metrics.lineSpacing();
  const double header_height = line_height;

  std::vector<ReportPage> pages;
  double y = top;
  auto new_page = [&] {
    ReportPage page;
    PlacedItem header;
    header.kind = PlacedItem::Kind::Header;
    // The header sits half an inch from the page top, inside the one-inch top margin.
    header.rect = QRectF(left, 0.5 * inch, text_width, header_height);
    header.text = document.title;
    // Read before the page is added, so the first page is numbered 1.
    header.number = static_cast<int>(pages.size()) + 1;
    page.push_back(header);
    pages.push_back(std::move(page));
    y = top;
  };
  auto room_for = [&](double height) {
    // The empty check lets the first call open page 1; later, an item that would cross the bottom
    // margin starts a new page.
    if (pages.empty() || y + height > bottom) new_page();
  };
  new_page();

  const auto on_logo = [&] {
    if (document.logo.isNull()) return;
    // At its own size (its pixels at 96 per inch), 0.3 in below the top of the text area.
    const QSizeF size(document.logo.width() / 96.0 * inch, document.logo.height() / 96.0 * inch);
    room_for(0.3 * inch + size.height());
    PlacedItem item;
    item.kind = PlacedItem::Kind::Logo;
    item.rect = QRectF(QPointF(left, y + 0.3 * inch), size);
    pages.back().push_back(item);
    // Text goes on from the logo's bottom edge, so the 0.3 in gap is above the logo only.
    y = item.rect.bottom();
  };
  const auto on_line = [&](const Line& line) {
    const QFont font = ReportFont(document.fontSize, line.bold);
    QStringList pieces;
    // An empty line still takes one line height, so the document's blank lines keep their space.
    if (line.text.isEmpty()) {
      pieces << QString();
    } else {
      QTextLayout layout(line.text, font, &device);
      QTextOption option;
      // Breaks at spaces where it can, and inside a word, such as a long path, where it must.
      option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
      layout.setTextOption(option);
      layout.beginLayout();
      for (QTextLine wrapped = layout.createLine(); wrapped.isValid();
           wrapped = layout.createLine()) {
        wrapped.setLineWidth(text_width);
        // Each wrapped piece is cut from the source text by its start and length, then placed as a
        // line of its own.
        pieces << line.text.mid(wrapped.textStart(), wrapped.textLength());
      }
      layout.endLayout();
    }
    for (const QString& piece : pieces) {
      // Each piece is checked for room separately, so a long entry can carry on at the top of the
      // next page.
      room_for(line_height);
      PlacedItem item;
      item.kind = PlacedItem::Kind::Line;
      item.rect = QRectF(left, y, text_width, line_height);
      item.text = piece;
      item.bold = line.bold;
      pages.back().push_back(item);
      y += line_height;
    }
  };
  const auto on_heading = [&](const ReportBlock& block) {
    // A bar is one and a half lines tall and as wide as 6.5 in or the text width, whichever is
    // smaller.
    const double height = line_height * 1.5;
    room_for(height);
    PlacedItem item;
    item.kind = PlacedItem::Kind::Bar;
    item.rect = QRectF(left, y, std::min(kHeadingWidthInches * inch, text_width), height);
    item.text = block.text;
    item.bold = true;
    item.fill = block.fill;
    pages.back().push_back(item);
    y += height;
  };
  WalkLines(document, on_line, on_heading, on_logo);
  return pages;
}

bool PaintReport(const ReportDocument& document, QPagedPaintDevice& device) {
  // LayoutReport measures from the paper's edge and keeps its own inch margins, so the device adds
  // none.
  device.setPageMargins(QMarginsF(0, 0, 0, 0));
  const std::vector<ReportPage> pages = LayoutReport(document, device);
  QPainter painter;
  if (!painter.begin(&device)) return false;
  const QFont plain = ReportFont(document.fontSize, false);
  const QFont bold = ReportFont(document.fontSize, true);
  for (size_t p = 0; p < pages.size(); ++p) {
    // begin already opened the first page; only the pages after it need newPage.
    if (p > 0 && !device.newPage()) return false;
    for (const PlacedItem& item : pages[p]) {
      switch (item.kind) {
        case PlacedItem::Kind::Header:
          painter.setFont(plain);
          painter.setPen(Qt::black);
          painter.drawText(item.rect, Qt::AlignLeft | Qt::AlignVCenter, item.text);
          painter.drawText(item.rect, Qt::AlignRight | Qt::AlignVCenter,
                           QString::number(item.number));
          break;
        case PlacedItem::Kind::Logo:
          painter.drawImage(item.rect, document.logo);
          break;
        case PlacedItem::Kind::Line:
          painter.setFont(item.bold ? bold : plain);
          painter.setPen(Qt::black);
          painter.drawText(item.rect, Qt::AlignLeft | Qt::AlignVCenter, item.text);
          break;
        case PlacedItem::Kind::Bar: {
          painter.fillRect(item.rect, QColor(item.fill));
          painter.setFont(bold);
          painter.setPen(Qt::white);
          // The text is inset from both ends of the bar by a quarter of the bar's height.
          const double pad = item.rect.height() * 0.25;
          painter.drawText(item.rect.adjusted(pad, 0, -pad, 0), Qt::AlignLeft | Qt::AlignVCenter,
                           item.text);
          break;
        }
      }
    }
  }
  // The result of end is returned, so a device that fails while finishing its output yields false.
  return painter.end();
}

namespace {

// Text for RTF: the specials escaped, everything outside ASCII as \uN with
// the fallback \'3f (UTF-16 units, signed, surrogates one by one).
QByteArray RtfText(const QString& text) {
  QByteArray out;
  for (const QChar c : text) {
    const char16_t unit = c.unicode();
    if (unit == '\\' || unit == '{' || unit == '}') {
      out += '\\';
      out += static_cast<char>(unit);
    } else if (unit == '\t') {
      out += "\\tab ";
    } else if (unit >= 0x20 && unit < 0x80) {
      out += static_cast<char>(unit);
    } else if (unit >= 0x80) {
      // The fallback for readers without Unicode: "?", as a hex escape.
      out += "\\u" + QByteArray::number(static_cast<int16_t>(unit)) + "\\'3f";
    }
  }
  return out;
}

}  // namespace

QPageSize ReportPaperSize(const QLocale& locale) {
  const QPageSize printers = QPrinterInfo::defaultPrinter().defaultPageSize();
  // The locale decides only when the default printer's page size is not valid.
  if (printers.isValid()) return printers;
  return QPageSize(locale.measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter
                                                                           : QPageSize::A4);
}

QByteArray ReportRtf(const ReportDocument& document) {
  // RTF sizes fonts in half-points: 8 pt is written as \fs16.
  const QByteArray size = QByteArray::number(document.fontSize * 2);
  // The paper in twips; the text between margins of an inch, the bars as
  // wide as on paper (6.5 inches, or the text's width where that is less).
  const int paper_w = qRound(document.paper.size(QPageSize::Millimeter).width() / 25.4 * 1440);
  // A4's 210 mm works out as 210 / 25.4 × 1440 = 11905.5, which rounds to 11906 twips.
  const int paper_h = qRound(document.paper.size(QPageSize::Millimeter).height() / 25.4 * 1440);
  const QByteArray text_w =
      QByteArray::number(std::min(qRound(kHeadingWidthInches * 1440), paper_w - 2880));
  const QByteArray plain = "\\pard\\plain\\f0\\fs" + size + " ";
  QByteArray out;
  out += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\r\n";
  out += "{\\fonttbl{\\f0\\fswiss Verdana;}}\r\n";
  // 1 blue, 2 red, 3 white: the heading bars and their text.
  out +=
      "{\\colortbl;\\red0\\green0\\blue255;\\red255\\green0\\blue0;\\red255\\green255\\blue255;}"
      "\r\n";
  // The same distances as the page layout: one inch at left, right and top, 0.75 in at the bottom,
  // and the header 0.5 in from the top.
  out += "\\paperw" + QByteArray::number(paper_w) + "\\paperh" + QByteArray::number(paper_h) +
         "\\margl1440\\margr1440\\margt1440\\margb1080\\headery720\r\n";
  // The right tab puts the PAGE field at the text's right edge; 1 is the result shown until the
  // reader updates the field.
  out += "{\\header " + plain + "\\tqr\\tx" + text_w + " " + RtfText(document.title) +
         "\\tab {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\par}\r\n";
  // The body opens with a plain paragraph in font 0 at the report size.
  out += plain + "\r\n";
  const auto on_logo = [&] {
    if (document.logo.isNull()) return;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    document.logo.save(&buffer, "PNG");
    const int w = document.logo.width();
    const int h = document.logo.height();
    // Its own size: pixels at 96 per inch, in twips (15 a pixel).
    out += "{\\pict\\pngblip\\picw" + QByteArray::number(w) + "\\pich" + QByteArray::number(h) +
           "\\picwgoal" + QByteArray::number(w * 15) + "\\pichgoal" + QByteArray::number(h * 15) +
           "\r\n";
    const QByteArray hex = png.toHex();
    // The PNG is written as hex in lines of 128 characters.
    for (qsizetype i = 0; i < hex.size(); i += 128) out += hex.mid(i, 128) + "\r\n";
    out += "}\\par\r\n";
  };
  const auto on_line = [&](const Line& line) {
    if (line.bold) {
      out += "{\\b " + RtfText(line.text) + "}\\par\r\n";
    } else {
      out += RtfText(line.text) + "\\par\r\n";
    }
  };
  const auto on_heading = [&](const ReportBlock& block) {
    // Colour index 2 for a red bar, and 1 for any other fill.
    const QByteArray shade = block.fill == kHeadingRed ? "2" : "1";
    // Each heading becomes a one-cell table row shaded with that colour. Its text is bold in
    // colour 3 and highlighted with the same index, and a plain paragraph after the row restores
    // the body format.
    out += "\\trowd\\trgaph108\\trleft0\\clcbpat" + shade + "\\cellx" + text_w +
           "\r\n\\pard\\intbl\\plain\\f0\\fs" + size + "{\\b\\cf3\\highlight" + shade + " " +
           RtfText(block.text) + "}\\cell\\row\r\n" + plain + "\r\n";
  };
  WalkLines(document, on_line, on_heading, on_logo);
  // Closes the group that {\rtf1 opened.
  out += "}\r\n";
  return out;
}

}  // namespace corvane
