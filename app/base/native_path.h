// A file name on Linux is a string of bytes, not text. Inside the application a
// path travels as a QString in which every byte that is not part of valid UTF-8
// stands as the code unit U+DC80 to U+DCFF (0xDC00 plus the byte), so every name
// converts back to exactly the bytes it came from. These functions are the only
// crossing between the two: Qt's own conversions (QFile::encodeName, toUtf8,
// QFileInfo, QDir) lose such bytes and must not touch a path.
#pragma once

#include <QByteArray>
#include <QString>
#include <string>

namespace corvane {

QString PathFromBytes(const char* data, qsizetype size);
QString PathFromBytes(const QByteArray& bytes);
QString PathFromBytes(const std::string& bytes);

// The exact bytes of a path made by PathFromBytes (valid text as UTF-8).
QByteArray PathBytes(const QString& path);
std::string PathStdString(const QString& path);

// What a screen or a printed report shows: each byte that is not UTF-8 as
// U+FFFD. Never use the result as a path.
QString DisplayPath(const QString& path);

// `path` made absolute against the absolute folder `base` without resolving
// links: empty and "." parts dropped, ".." removes the part before it. An empty
// `path` stays empty.
QString AbsolutePath(const QString& path, const QString& base);
// This process's current folder, byte-exact (empty when it cannot be told).
QString CurrentFolder();

// A path that came through Qt's lossy decoding (the file and folder dialogs
// show names decoded by Qt): when it names nothing and holds U+FFFD, each such
// part is replaced by the one entry of its folder that decodes to it. The path
// as it was when there is no such entry, or more than one.
QString RecoverLossyPath(const QString& path);

}  // namespace corvane
