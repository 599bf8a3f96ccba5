#include "desktop_entry.h"

namespace corvane {
namespace {

bool Plain(const QString& text) {
  static const QString kPlain =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._-+,:@";
  if (text.isEmpty()) return false;
  for (const QChar c : text) {
    if (!kPlain.contains(c)) return false;
  }
  return true;
}

}  // namespace

QString DesktopExecArgument(const QString& argument) {
  // The quoting rules first: what the command line sees.
  QString quoted;
  if (Plain(argument)) {
    quoted = argument;
  } else {
    quoted = "\"";
    for (const QChar c : argument) {
      if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
      quoted += c;
    }
    quoted += '"';
  }
  quoted.replace("%", "%%");
  // Then the escapes of a string value, which the reader undoes first.
  return DesktopStringValue(quoted);
}

QString DesktopStringValue(const QString& text) {
  QString value;
  for (const QChar c : text) {
    if (c == '\\') {
      value += "\\\\";
    } else if (c == '\n') {
      value += "\\n";
    } else if (c == '\t') {
      value += "\\t";
    } else if (c == '\r') {
      value += "\\r";
    } else {
      value += c;
    }
  }
  return value;
}

QString FirstDesktopExecArgument(const QString& value) {
  // The string escapes.
  QString text;
  for (qsizetype i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) {
      const QChar next = value[++i];
      text += next == 'n'   ? QChar('\n')
              : next == 't' ? QChar('\t')
              : next == 'r' ? QChar('\r')
              : next == 's' ? QChar(' ')
                            : next;
    } else {
      text += value[i];
    }
  }
  // The quoting, up to the end of the first argument, and the doubled percent signs.
  QString argument;
  bool quoted = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (quoted) {
      if (c == '\\' && i + 1 < text.size()) {
        argument += text[++i];
      } else if (c == '"') {
        quoted = false;
      } else {
        argument += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ' ') {
      if (!argument.isEmpty()) break;
    } else {
      argument += c;
    }
  }
  argument.replace("%%", "%");
  return argument;
}

}  // namespace corvane
