// Small file operations of the application: whole files read and rewritten
// through a temporary file and a move, so a failure never leaves half a file.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace corvane {

// The whole content of `path`, or nothing when it cannot be read.
std::optional<QByteArray> ReadWholeFile(const QString& path);

// Replaces `path` with `bytes` (temporary file in the same folder, then a move).
// Returns false, leaving the old file as it was, when anything fails.
bool WriteWholeFile(const QString& path, const QByteArray& bytes);

// Replaces `path` with `bytes` through `temporary` (a file of the same folder):
// written, flushed to the disk, then renamed over `path` in one step. Returns 0,
// or the errno value of the step that failed; `path` is then as it was and
// `temporary` is gone. `failStep` (tests) fails the given step with EIO: 1 the
// open, 2 the write, 3 the flush, 4 the rename.
int ReplaceFile(const QString& path, const QByteArray& bytes, const QString& temporary,
                int failStep = 0);

// The folder the program file is in, with a trailing '/', when it can be
// written and is not an installed copy's (share/corvane beside it); otherwise
// the per-user data folder ($XDG_DATA_HOME/Corvane/ or ~/.local/share/Corvane/),
// made when missing.
QString ComputeAppFolder(const QString& programFolder, const QString& dataHome);

enum class ItemKind { File = 1, Folder = 2 };
// kind File: an entry that is not a folder exists at `path`; kind Folder: any
// entry exists there. Links are not followed.
bool ItemExists(ItemKind kind, const QString& path);

// PathKind: whether the entry at `path` itself is a folder. A link, even one
// to a folder, is not: it goes to the control, which removes the link and
// never its target.
bool PathIsFolder(const QString& path);

// Makes the Jobs and Report folders of `appFolder` where missing; errors ignored.
void EnsureDataFolders(const QString& appFolder);

// $XDG_DATA_HOME, or ~/.local/share.
QString DataHome();
// $XDG_CONFIG_HOME, or ~/.config.
QString ConfigHome();

}  // namespace corvane
