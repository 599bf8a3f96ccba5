// "Wipe with Corvane" in the file managers: a KIO service menu for Dolphin and
// a script for Nautilus, per user under $XDG_DATA_HOME, each running corvane
// with the selected paths. The Explorer Manager keeps them while it runs; the
// Preferences' manager option turned off removes them.
#pragma once

#include <QString>
#include <QStringList>

namespace corvane {

// The files the entries live in, under `dataHome`.
QStringList FileManagerEntryPaths(const QString& dataHome);

// Writes both entries for the program `corvane`; returns whether both were written.
bool WriteFileManagerEntries(const QString& dataHome, const QString& corvane);
// Removes both entries; missing ones are no error.
void RemoveFileManagerEntries(const QString& dataHome);

}  // namespace corvane
