// The report of a Wipe Now run as one description of blocks (the logo, text
// runs with bold on or off, coloured heading bars, line breaks), built once from
// Report.dat and written by two renderers: one lays it out in pages for the
// preview, the printer and PDF, one writes it as rich text (Report.rtf). Both
// read the same blocks, so what is previewed, printed and exported cannot
// disagree.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QLocale>
#include <QPageSize>
#include <QString>
#include <vector>

#include "report_data.h"

class QPagedPaintDevice;
class QPainter;

namespace corvane {

struct ReportBlock {
  enum class Kind { Logo, Text, Heading };
  Kind kind = Kind::Text;
  // Text: the text to append at the current position; CR LF or LF breaks the
  // line. Heading: the heading bar's text.
  QString text;
  bool bold = false;
  QRgb fill = 0;  // Heading: the bar's colour (its text is white and bold)
};

struct ReportDocument {
  QString title;  // "Corvane Report - " + job name: the left of every page header
  int fontSize = 8;
  QPageSize paper = QPageSize(QPageSize::A4);  // the PDF's, the printout's and Report.rtf's
  QImage logo;
  std::vector<ReportBlock> blocks;
};

inline constexpr QRgb kHeadingBlue = qRgb(0, 0, 255);
inline constexpr QRgb kHeadingRed = qRgb(255, 0, 0);
inline constexpr double kHeadingWidthInches = 6.5;

// The document of `report` in the order of the report window's load steps.
ReportDocument BuildReportDocument(const ReportData& report, int fontSize, const QImage& logo);

// The paper a report is laid out for: the default printer's, else Letter where
// the locale measures in US units and A4 elsewhere.
QPageSize ReportPaperSize(const QLocale& locale = QLocale::system());

// The product's logo for the top of the report.
QImage ReportLogo();

// One line or bar of a laid-out page, in the device's pixels.
struct PlacedItem {
  enum class Kind { Logo, Line, Bar, Header };
  Kind kind = Kind::Line;
  QRectF rect;
  QString text;  // Header: the title; `number` is the page number
  bool bold = false;
  QRgb fill = 0;
  int number = 0;
};
using ReportPage = std::vector<PlacedItem>;

// Lays the document out on pages of `device` (a printer or a PDF writer),
// long lines wrapped; every page starts with its header.
std::vector<ReportPage> LayoutReport(const ReportDocument& document, QPagedPaintDevice& device);

// Paints every page of the document on `device`, a new page for each.
// Returns false when the device could not be painted on.
bool PaintReport(const ReportDocument& document, QPagedPaintDevice& device);

// The document as rich text: a font and a colour table, a page header with the
// title and the page number field, the logo as PNG, bold runs, each heading a
// one-row one-cell table 6.5 in wide.
QByteArray ReportRtf(const ReportDocument& document);

}  // namespace corvane
