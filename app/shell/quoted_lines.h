// Quoted-line text files (job files, the report data file): each value is a
// double quote, the text unchanged, a double quote and CR LF. A value is read
// back as the text between its quotes; an unquoted line up to its first comma.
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

}  // namespace corvane
