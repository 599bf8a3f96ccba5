// Quoted-line text files (job files, the report data file): each value is a
// double quote, the text, a double quote and CR LF. Bytes that would end or
// split the line (control characters, DEL, the double quote) and the
// backslash are written as \ooo, so every name reads back exactly; other bytes
// stay as they are. A value is read back as the text between its quotes; an
// unquoted line up to its first comma.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace corvane {

void WriteQuotedValue(QByteArray& out, const QString& value);

class QuotedValueReader {
 public:
  explicit QuotedValueReader(const QByteArray& bytes) : bytes_(bytes) {}
  bool AtEnd() const { return pos_ >= bytes_.size(); }
  // The next value, or nothing at the end.
  std::optional<QString> Next();

 private:
  const QByteArray& bytes_;
  qsizetype pos_ = 0;
};

// `text` as one line shows it: the characters that would break, end or reorder
// the line (C0 and C1 controls, DEL, bidirectional controls, line and
// paragraph separators) written as \ooo escapes of their UTF-8 bytes.
QString VisibleText(const QString& text);

}  // namespace corvane
