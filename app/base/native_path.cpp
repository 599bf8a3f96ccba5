/*
 * Converts between file names as raw bytes and QStrings without loss. Strict UTF-8 decodes to its
 * characters. Any other byte becomes the single code unit 0xDC00 plus that byte, which PathBytes
 * turns back into the same byte. DisplayPath swaps such units for U+FFFD for showing, AbsolutePath
 * normalises purely as text, and RecoverLossyPath reads folders to undo Qt's lossy decoding.
 */
#include "native_path.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QStringList>
#include <memory>

namespace corvane {
namespace {

// Only 0xDC80 to 0xDCFF are ever produced, since a byte below 0x80 always decodes as ASCII.
constexpr char16_t kEscapeBase = 0xDC00;
constexpr char16_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

// The length of the strict UTF-8 sequence at `p` (at most `left` bytes) and
// its code point; 0 when the bytes there are not one (overlong forms,
// surrogates and values past U+10FFFF included).
int DecodeOne(const unsigned char* p, qsizetype left, char32_t& cp) {
  const unsigned char c = p[0];
  if (c < 0x80) {
    cp = c;
    return 1;
  }
  int length;
  char32_t min;
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2, cp = c & 0x1F, min = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3, cp = c & 0x0F, min = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4, cp = c & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the buffer is invalid, so its lead byte is escaped alone.
  if (left < length) return 0;
  for (int i = 1; i < length; ++i) {
    if (!IsContinuation(p[i])) return 0;
    cp = (cp << 6) | (p[i] & 0x3F);
  }
  // Rejects overlong forms, surrogate code points and values past U+10FFFF. E0 80 80 gives 0,
  // below 0x800, and F4 90 80 80 gives 0x110000.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return length;
}

void AppendUtf8(QByteArray& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool IsEscapedByte(char16_t u) {
  return u >= kEscapeBase + 0x80 && u <= kEscapeBase + 0xFF;
}

}  // namespace

QString PathFromBytes(const char* data, qsizetype size) {
  QString out;
  out.reserve(size);
  const auto* p = reinterpret_cast<const unsigned char*>(data);
  for (qsizetype i = 0; i < size;) {
    char32_t cp = 0;
    const int length = DecodeOne(p + i, size - i, cp);
    if (length == 0) {
      // Only the first byte of a failed sequence is escaped, and decoding restarts at the next
      // byte; a byte 0xFF becomes U+DCFF.
      out += QChar(static_cast<char16_t>(kEscapeBase + p[i]));
      ++i;
      continue;
    }
    // A code point past U+FFFF goes out as a surrogate pair. U+1F600 gives v = 0xF600, so the pair
    // is 0xD83D, 0xDE00.
    if (cp >= 0x10000) {
      const char32_t v = cp - 0x10000;
      out += QChar(static_cast<char16_t>(0xD800 + (v >> 10)));
      out += QChar(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    } else {
      out += QChar(static_cast<char16_t>(cp));
    }
    i += length;
  }
  return out;
}

QString PathFromBytes(const QByteArray& bytes) {
  return PathFromBytes(bytes.constData(), bytes.size());
}

QString PathFromBytes(const std::string& bytes) {
  return PathFromBytes(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QByteArray PathBytes(const QString& path) {
  QByteArray out;
  out.reserve(path.size());
  const qsizetype n = path.size();
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t u = path[i].unicode();
    // A valid pair is one character past U+FFFF and is written as four UTF-8 bytes. A low
    // surrogate is read here only as the pair's second half.
    if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(path[i + 1].unicode())) {
      AppendUtf8(out, QChar::surrogateToUcs4(u, path[i + 1].unicode()));
      ++i;
    } else if (IsEscapedByte(u)) {
      // An escape unit gives back its exact byte: U+DCFF becomes 0xFF.
      out += static_cast<char>(u - kEscapeBase);
    } else if (QChar::isSurrogate(u)) {
      // Becomes EF BF BD, the UTF-8 form of U+FFFD.
      AppendUtf8(out, kReplacement);  // no name decodes to this
    } else {
      AppendUtf8(out, u);
    }
  }
  return out;
}

std::string PathStdString(const QString& path) {
  const QByteArray bytes = PathBytes(path);
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

QString DisplayPath(const QString& path) {
  QString out = path;
  const qsizetype n = out.size();
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t u = out[i].unicode();
    if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(out[i + 1].unicode())) {
      ++i;
    } else if (QChar::isSurrogate(u)) {
      // Escape units and any other unpaired surrogate show as U+FFFD, while valid pairs are
      // stepped over intact.
      out[i] = QChar(kReplacement);
    }
  }
  return out;
}

QString AbsolutePath(const QString& path, const QString& base) {
  if (path.isEmpty()) return {};
  // Purely textual, without consulting links. "../../b" against "/x" gives "/b": the first ".."
  // removes x, and the second, with nothing left to remove, is dropped.
  const QString joined = path.startsWith('/') ? path : base + '/' + path;
  QStringList parts;
  for (const QString& part : joined.split('/')) {
    if (part.isEmpty() || part == ".") continue;
    if (part == "..") {
      if (!parts.isEmpty()) parts.removeLast();
      continue;
    }
    parts << part;
  }
  return '/' + parts.join('/');
}

QString CurrentFolder() {
  // getcwd with a null buffer and size 0 allocates the buffer itself, which the unique_ptr frees.
  std::unique_ptr<char, decltype(&::free)> folder(::getcwd(nullptr, 0), &::free);
  if (!folder) return {};
  return PathFromBytes(QByteArray(folder.get()));
}

QString RecoverLossyPath(const QString& path) {
  // Only absolute paths holding U+FFFD are searched. A path that already names an entry, checked
  // without following links, is returned as is.
  if (!path.startsWith('/') || !path.contains(QChar(kReplacement))) return path;
  struct stat st {};
  if (::lstat(PathBytes(path).constData(), &st) == 0) return path;
  QString recovered;
  for (const QString& part : path.split('/', Qt::SkipEmptyParts)) {
    QString found = part;
    if (part.contains(QChar(kReplacement))) {
      // Each lossy part is looked up in the folder recovered so far, so earlier parts are already
      // byte-exact when a later folder is opened.
      const QByteArray folder = PathBytes(recovered.isEmpty() ? "/" : recovered);
      const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
      if (dir == nullptr) {
        if (fd >= 0) ::close(fd);
        return path;
      }
      int matches = 0;
      // Every entry is read, even after a match, so that two names decoding to the same text are
      // counted.
      while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        // Qt shows a name decoded as UTF-8 with U+FFFD for what is not.
        if (QString::fromUtf8(name) == part) {
          found = PathFromBytes(name);
          ++matches;
        }
      }
      ::closedir(dir);
      // No match or several matches leave the whole path as it was given.
      if (matches != 1) return path;
    }
    recovered += '/' + found;
  }
  return recovered;
}

}  // namespace corvane
