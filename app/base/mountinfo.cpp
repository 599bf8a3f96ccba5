/*
 * Turns mountinfo text into mount-point paths. The fifth blank-separated field of each line is
 * unescaped from its octal form into the name's raw bytes, then made a byte-exact path.
 */
#include "mountinfo.h"

#include <QFile>

#include "native_path.h"
namespace corvane {

QString UnescapeMountField(const QString& field) {
  const QByteArray bytes = PathBytes(field);
  QByteArray out;
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    // A backslash followed by three bytes that read as octal below 256 becomes that one byte, so
    // "\040" gives 32, a blank. Any other backslash is copied unchanged.
    if (bytes[i] == '\\' && i + 3 < bytes.size()) {
      bool ok = false;
      const int code = bytes.mid(i + 1, 3).toInt(&ok, 8);
      if (ok && code < 256) {
        out += static_cast<char>(code);
        i += 3;
        continue;
      }
    }
    out += bytes[i];
  }
  return PathFromBytes(out);
}

QStringList MountPoints(const QString& mountInfo) {
  QStringList points;
  for (const QString& line : mountInfo.split('\n', Qt::SkipEmptyParts)) {
    const QStringList fields = line.split(' ');
    if (fields.size() > 4) points << UnescapeMountField(fields[4]);
  }
  return points;
}

QString ReadMountInfo() {
  QFile file("/proc/self/mountinfo");
  if (!file.open(QIODevice::ReadOnly)) return {};
  return PathFromBytes(file.readAll());
}

}  // namespace corvane
