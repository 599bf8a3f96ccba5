/*
 * Keeps the manager's session autostart entry. Writing builds the whole desktop entry through the
 * desktop-entry escapes, reading takes the first argument of the first Exec line, and removal
 * deletes the file.
 */
#include "autostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "data_files.h"
#include "desktop_entry.h"

namespace corvane {

QString ReadRegistryString(const RunEntry& entry) {
  const auto bytes = ReadWholeFile(entry.path());
  if (!bytes) return {};
  for (const QByteArray& line : bytes->split('\n')) {
    const QByteArray trimmed = line.trimmed();
    if (trimmed.startsWith("Exec=")) {
      // TryExec= lines never match, since only lines starting with Exec= count; the first such
      // line wins.
      return FirstDesktopExecArgument(QString::fromUtf8(trimmed.mid(5)));
    }
  }
  return {};
}

void WriteRegistryString(const RunEntry& entry, const QString& text) {
  MakePrivateFolder(QFileInfo(entry.path()).path());
  // TryExec: a program removed since (a package taken away) is never started.
  const QString content = "[Desktop Entry]\nType=Application\nName=" + entry.name +
                          "\nTryExec=" + DesktopStringValue(text) +
                          "\nExec=" + DesktopExecArgument(text) + "\nTerminal=false\n";
  WriteWholeFile(entry.path(), content.toUtf8());
}

bool ManagerRegistered(const QString& value) {
  return value.contains("CVEXMAN", Qt::CaseInsensitive);
}

void AddManagerToStartup(const RunEntry& entry, const QString& appFolder) {
  // appFolder is joined without a separator, so it must end in one.
  WriteRegistryString(entry, appFolder + "CVExMan");
}

void RemoveManagerFromStartup(const RunEntry& entry) {
  QFile::remove(entry.path());
}

}  // namespace corvane
