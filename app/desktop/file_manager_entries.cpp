#include "file_manager_entries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "data_files.h"
#include "desktop_entry.h"
#include "native_path.h"

namespace corvane {
namespace {

QString ServiceMenuPath(const QString& dataHome) {
  return dataHome + "/kio/servicemenus/corvane-wipe.desktop";
}

QString NautilusScriptPath(const QString& dataHome) {
  return dataHome + "/nautilus/scripts/Wipe with Corvane";
}

// A shell word: in single quotes, each ' as '\''.
QString ShellQuoted(const QString& path) {
  QString quoted = path;
  quoted.replace("'", "'\\''");
  return "'" + quoted + "'";
}

bool WriteExecutable(const QString& path, const QByteArray& content) {
  if (!MakePrivateFolder(QFileInfo(path).absolutePath())) return false;
  if (ReplaceFile(path, content, path + ".tmp") != 0) return false;
  // Dolphin runs service menus of the user's folder only when executable; the
  // user alone needs to.
  return QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

}  // namespace

QStringList FileManagerEntryPaths(const QString& dataHome) {
  return {ServiceMenuPath(dataHome), NautilusScriptPath(dataHome)};
}

bool WriteFileManagerEntries(const QString& dataHome, const QString& corvane) {
  const QString service =
      "[Desktop Entry]\n"
      "Type=Service\n"
      "MimeType=all/all;\n"
      "Actions=wipeWithCorvane;\n"
      "X-KDE-Priority=TopLevel\n"
      "\n"
      "[Desktop Action wipeWithCorvane]\n"
      "Name=Wipe with Corvane\n"
      "Icon=edit-delete\n"
      "Exec=" +
      DesktopExecArgument(corvane) + " %F\n";
  // Nautilus runs the script in the folder shown, with the selected names as
  // its arguments; corvane makes them absolute.
  const QString script =
      "#!/bin/sh\n"
      "# Wipe with Corvane: hands the selected files and folders to Corvane.\n"
      "exec " +
      ShellQuoted(corvane) + " \"$@\"\n";
  const bool dolphin = WriteExecutable(ServiceMenuPath(dataHome), service.toUtf8());
  const bool nautilus = WriteExecutable(NautilusScriptPath(dataHome), PathBytes(script));
  return dolphin && nautilus;
}

void RemoveFileManagerEntries(const QString& dataHome) {
  for (const QString& path : FileManagerEntryPaths(dataHome)) QFile::remove(path);
}

}  // namespace corvane
