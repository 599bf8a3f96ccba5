/*
 * Writes values as quoted native path bytes, and reads them back one line at a time by moving a
 * position through a byte array it does not own.
 */
#include "quoted_lines.h"

#include "native_path.h"
namespace corvane {

void WriteQuotedValue(QByteArray& out, const QString& value) {
  out += '"';
  out += PathBytes(value);
  out += "\"\r\n";
}

std::optional<QString> QuotedValueReader::Next() {
  if (AtEnd()) return std::nullopt;
  qsizetype end = bytes_.indexOf('\n', pos_);
  if (end < 0) end = bytes_.size();
  QByteArray line = bytes_.mid(pos_, end - pos_);
  // After a last line with no newline, pos_ becomes size plus one, which AtEnd still counts as the
  // end.
  pos_ = end + 1;
  if (line.endsWith('\r')) line.chop(1);
  if (line.startsWith('"')) {
    const qsizetype close = line.indexOf('"', 1);
    // A line whose closing quote is missing yields everything after the opening quote.
    return PathFromBytes(close < 0 ? line.mid(1) : line.mid(1, close - 1));
  }
  const qsizetype comma = line.indexOf(',');
  return PathFromBytes(comma < 0 ? line : line.left(comma));
}

}  // namespace corvane
