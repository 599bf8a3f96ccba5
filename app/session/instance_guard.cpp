/*
 * Finds the per-user runtime folder for the lock and the socket and refuses it unless it passes
 * the ownership and mode checks. It builds file names inside that folder and takes the single-copy
 * lock without waiting. RuntimeFile repeats the folder check on every call.
 */
#include "instance_guard.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <cerrno>
#include <cstring>

#include "native_path.h"
#include "translation.h"

namespace corvane {
namespace {

// Why `folder` is not private to this user; empty when it is.
QString NotPrivate(const QString& folder) {
  // lstat, not stat, so that a link is judged as itself rather than followed.
  struct stat info {};
  if (::lstat(PathBytes(folder).constData(), &info) != 0) {
    return Tr("It cannot be read: %1.").arg(QString::fromLocal8Bit(std::strerror(errno)));
  }
  if (S_ISLNK(info.st_mode)) return Tr("It is a symbolic link.");
  if (!S_ISDIR(info.st_mode)) return Tr("It is not a folder.");
  if (info.st_uid != ::geteuid()) return Tr("It belongs to another user.");
  // Any group or other permission bit fails: mode 0750 is refused and 0700 passes.
  if ((info.st_mode & 077) != 0) return Tr("Other users can use it.");
  return {};
}

}  // namespace

std::optional<QString> PrivateRuntimeFolder(QString* refusal) {
  QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (folder.isEmpty() || !folder.startsWith('/')) {
    // Made here, never taken over: another user may have made this name first.
    folder = QDir::tempPath() + "/corvane-" + QString::number(::geteuid());
    (void)::mkdir(PathBytes(folder).constData(), 0700);
  }
  const QString why = NotPrivate(folder);
  if (why.isEmpty()) return folder;
  // The refusal reads "<folder> - <reason>".
  if (refusal != nullptr) *refusal = folder + " - " + why;
  return std::nullopt;
}

QString RuntimeRefusalMessage(const QString& refusal) {
  return Tr("The folder where Corvane keeps its lock and its socket is not private to you:\n\n%1"
            "\n\nCorvane runs on its own this time: files chosen while it runs start another "
            "copy instead of reaching this one, and no file name is handed to anyone.")
      .arg(DisplayPath(refusal));
}

std::optional<QString> RuntimeFile(const QString& extension) {
  const std::optional<QString> folder = PrivateRuntimeFolder();
  if (!folder) return std::nullopt;
  // For example, uid 1000 and "lock" give "<folder>/corvane-1000.lock".
  return *folder + "/corvane-" + QString::number(::geteuid()) + "." + extension;
}

InstanceGuard::InstanceGuard(const QString& lockPath)
    : lock_(std::make_unique<QLockFile>(lockPath)) {
  // A timeout of 0 returns at once; `held_` is false when another process holds the lock or
  // locking failed.
  held_ = lock_->tryLock(0);
}

}  // namespace corvane
