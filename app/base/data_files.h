// Small file operations of the application: whole files read and rewritten
// through a temporary file and a move, so a failure never leaves half a file.
#pragma once

#include <sys/types.h>

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <optional>

namespace corvane {

// The whole content of `path`, or nothing when it cannot be read.
std::optional<QByteArray> ReadWholeFile(const QString& path);

// Replaces `path` with `bytes` (temporary file in the same folder, then a move).
// The new file is readable and writable by its owner only (0600). Returns
// false, leaving the old file as it was, when anything fails.
bool WriteWholeFile(const QString& path, const QByteArray& bytes);

// The system calls with which ReplaceFile writes, each failing as the system's
// do (-1 and errno); a test overrides one to fail it.
class ReplaceSteps {
 public:
  virtual ~ReplaceSteps() = default;
  static ReplaceSteps& System();

  // A new private file (0600), not through a symbolic link.
  virtual int Open(const char* path);
  virtual ssize_t Write(int fd, const void* data, size_t length);
  virtual int Flush(int fd);
  virtual int Rename(const char* from, const char* to);
};

// Replaces `path` with `bytes` through `temporary` (a file of the same folder):
// written (mode 0600), flushed to the disk, then renamed over `path` in one step. Returns 0,
// or the errno value of the step that failed; `path` is then as it was and
// `temporary` is gone.
int ReplaceFile(const QString& path, const QByteArray& bytes, const QString& temporary,
                ReplaceSteps& steps = ReplaceSteps::System());

// The folder the program file is in, with a trailing '/', when it can be
// written, belongs to the effective user and is not an installed copy's
// (share/corvane beside it); otherwise the per-user data folder
// ($XDG_DATA_HOME/Corvane/ or ~/.local/share/Corvane/), made private when missing.
QString ComputeAppFolder(const QString& programFolder, const QString& dataHome);

enum class ItemKind { File = 1, Folder = 2 };
// kind File: an entry that is not a folder exists at `path`; kind Folder: any
// entry exists there. Links are not followed.
bool ItemExists(ItemKind kind, const QString& path);

// PathKind: whether the entry at `path` itself is a folder. A link, even one
// to a folder, is not: it goes to the control, which removes the link and
// never its target.
bool PathIsFolder(const QString& path);

// Makes `path` and the folders above it where missing, each with mode 0700;
// with `closeExisting` (a folder that is Corvane's alone) also closes an
// existing `path` of the effective user to others. Returns whether `path` is a
// folder now.
bool MakePrivateFolder(const QString& path, bool closeExisting = false);

// Makes the Jobs and Report folders of `appFolder` private (MakePrivateFolder);
// errors ignored.
void EnsureDataFolders(const QString& appFolder);

// $XDG_DATA_HOME, or ~/.local/share, of the effective user: under sudo with
// another user's HOME, root's own (EffectiveUserFolder), so no file of
// another user is ever made or changed.
QString DataHome();
// $XDG_CONFIG_HOME, or ~/.config, of the effective user, in the same way.
QString ConfigHome();

}  // namespace corvane
