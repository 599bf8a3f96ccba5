/*
 * Loads and saves the two settings files, choosing between a fresh start, the stored files and a
 * full reset. LoadSettings writes the defaults when Settings.dat is missing and reads both files
 * otherwise. It hands any read, parse or write failure to Recover, which rewrites both files with
 * the defaults. In every path the startup-entry verdict replaces the stored Manager flag.
 */
#include "settings_store.h"

#include <QFileInfo>

#include "data_files.h"

namespace corvane {
namespace {

QString SettingsPath(const QString& appFolder) {
  return appFolder + "Settings.dat";
}
QString RectPath(const QString& appFolder) {
  return appFolder + "Settings2.dat";
}

LoadedSettings Recover(const QString& appFolder, bool managerRegistered) {
  LoadedSettings loaded;
  loaded.record = DefaultSettings(managerRegistered);
  // Nothing more can be done when these fail: the run keeps the defaults in memory.
  SaveSettingsRecord(appFolder, loaded.record);
  // Writes an all-zero rectangle, so the window opens maximized; showWelcome stays false.
  SaveWindowRect(appFolder, loaded.rect);
  return loaded;
}

}  // namespace

SettingsRecord DefaultSettings(bool managerRegistered) {
  SettingsRecord record;
  record.LoadManagerAtStartup = managerRegistered ? 1 : 0;
  return record;
}

bool SaveSettingsRecord(const QString& appFolder, const SettingsRecord& record) {
  return WriteWholeFile(SettingsPath(appFolder), record.Serialize());
}

bool SaveWindowRect(const QString& appFolder, const WindowRect& rect) {
  return WriteWholeFile(RectPath(appFolder), rect.Serialize());
}

LoadedSettings LoadSettings(const QString& appFolder, bool managerRegistered) {
  LoadedSettings loaded;
  if (!QFileInfo::exists(SettingsPath(appFolder))) {
    loaded.record = DefaultSettings(managerRegistered);
    // Both files are written; if either fails, Recover tries both once more and then keeps the
    // defaults whatever happens.
    if (!SaveSettingsRecord(appFolder, loaded.record) || !SaveWindowRect(appFolder, loaded.rect)) {
      return Recover(appFolder, managerRegistered);
    }
  } else {
    const auto bytes = ReadWholeFile(SettingsPath(appFolder));
    const auto record = bytes ? SettingsRecord::Parse(*bytes) : std::nullopt;
    if (!record) return Recover(appFolder, managerRegistered);
    loaded.record = *record;
    loaded.record.LoadManagerAtStartup = managerRegistered ? 1 : 0;

    if (!QFileInfo::exists(RectPath(appFolder))) {
      // Created empty; it reads as zeros, so the window opens maximized.
      if (!WriteWholeFile(RectPath(appFolder), {})) return Recover(appFolder, managerRegistered);
    } else {
      const auto rect = ReadWholeFile(RectPath(appFolder));
      if (!rect) return Recover(appFolder, managerRegistered);
      loaded.rect = WindowRect::Parse(*rect);
    }
  }
  // Reached only without a reset: the welcome shows while sfrun.dat is absent.
  loaded.showWelcome = !QFileInfo::exists(appFolder + "sfrun.dat");
  return loaded;
}

}  // namespace corvane
