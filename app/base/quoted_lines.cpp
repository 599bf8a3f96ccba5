/*
 * Writes and reads the quoted-line format byte by byte. WriteQuotedValue turns a name into its
 * path bytes and writes the bytes Escaped picks as \ooo. QuotedValueReader::Next splits the buffer
 * at line feeds and undoes exactly those escapes before turning the bytes back into a name.
 * VisibleText escapes by character, not by byte, and only for display.
 */
#include "quoted_lines.h"

#include <QList>

#include "native_path.h"

namespace corvane {
namespace {

// The bytes a value never holds as they are.
bool Escaped(unsigned char c) {
  return c < 0x20 || c == 0x7F || c == '"' || c == '\\';
}

// Three octal digits, high bits first: the double quote, 34, is 0*64 + 4*8 + 2 and becomes \042.
void AppendOctal(QByteArray& out, unsigned char c) {
  out += '\\';
  out += static_cast<char>('0' + (c >> 6));
  out += static_cast<char>('0' + ((c >> 3) & 7));
  out += static_cast<char>('0' + (c & 7));
}

// The value's bytes with each \ooo this writer makes turned back into its
// byte; any other backslash (a file of an earlier version) stays as it is.
QByteArray Unescaped(const QByteArray& text) {
  QByteArray out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 3 < text.size()) {
      const auto digit = [&](qsizetype k) { return text[i + k] >= '0' && text[i + k] <= '7'; };
      if (digit(1) && digit(2) && digit(3)) {
        const int value = (text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 + (text[i + 3] - '0');
        // Only bytes the writer escapes are decoded, so an older file's \101 stays four characters
        // rather than becoming A, and \777 (over 255) stays as written.
        if (value < 256 && Escaped(static_cast<unsigned char>(value))) {
          out += static_cast<char>(value);
          i += 3;
          continue;
        }
      }
    }
    out += text[i];
  }
  return out;
}

bool Breaks(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
         (c >= 0x2028 && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

void WriteQuotedValue(QByteArray& out, const QString& value) {
  out += '"';
  for (const char c : PathBytes(value)) {
    if (Escaped(static_cast<unsigned char>(c))) {
      AppendOctal(out, static_cast<unsigned char>(c));
    } else {
      out += c;
    }
  }
  out += "\"\r\n";
}

std::optional<QString> QuotedValueReader::Next() {
  if (AtEnd()) return std::nullopt;
  qsizetype end = bytes_.indexOf('\n', pos_);
  if (end < 0) end = bytes_.size();
  QByteArray line = bytes_.mid(pos_, end - pos_);
  pos_ = end + 1;
  // Every written line ends in CR LF; a line ending in a bare LF reads the same.
  if (line.endsWith('\r')) line.chop(1);
  if (line.startsWith('"')) {
    const qsizetype close = line.indexOf('"', 1);
    // Without a closing quote, the value runs to the end of the line.
    return PathFromBytes(Unescaped(close < 0 ? line.mid(1) : line.mid(1, close - 1)));
  }
  const qsizetype comma = line.indexOf(',');
  return PathFromBytes(Unescaped(comma < 0 ? line : line.left(comma)));
}

QString VisibleText(const QString& text) {
  QString out;
  for (const char32_t c : text.toUcs4()) {
    if (!Breaks(c)) {
      out += QString::fromUcs4(&c, 1);
      continue;
    }
    QByteArray escaped;
    // Escaped by UTF-8 byte: U+200E (E2 80 8E) shows as \342\200\216.
    for (const char b : QString::fromUcs4(&c, 1).toUtf8()) {
      AppendOctal(escaped, static_cast<unsigned char>(b));
    }
    out += QString::fromLatin1(escaped);
  }
  return out;
}

}  // namespace corvane
