/*
 * Builds per-user runtime file names from the real user id and tries the single-instance lock
 * once, without waiting, when a guard is made.
 */
#include "instance_guard.h"

#include <unistd.h>

#include <QDir>
#include <QStandardPaths>

namespace corvane {

QString InstanceGuard::RuntimeFile(const QString& extension) {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  // Without a runtime folder the temporary folder serves; the uid in the name still keeps users
  // apart.
  if (folder.isEmpty()) folder = QDir::tempPath();
  return folder + "/corvane-" + QString::number(::getuid()) + "." + extension;
}

QString InstanceGuard::DefaultLockPath() {
  return RuntimeFile("lock");
}

InstanceGuard::InstanceGuard(const QString& lockPath)
    : lock_(std::make_unique<QLockFile>(lockPath)) {
  held_ = lock_->tryLock(0);
}

}  // namespace corvane
