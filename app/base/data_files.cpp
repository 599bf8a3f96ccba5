#include "data_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>

#include "native_path.h"
#include "purgewell/trusted_files.h"

namespace corvane {

std::optional<QByteArray> ReadWholeFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return file.readAll();
}

bool WriteWholeFile(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  // Private, whatever the file it replaces was: it may name what was wiped.
  if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
      file.write(bytes) != bytes.size()) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

ReplaceSteps& ReplaceSteps::System() {
  static ReplaceSteps system;
  return system;
}

int ReplaceSteps::Open(const char* path) {
  return ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
}

ssize_t ReplaceSteps::Write(int fd, const void* data, size_t length) {
  return ::write(fd, data, length);
}

int ReplaceSteps::Flush(int fd) {
  return ::fsync(fd);
}

int ReplaceSteps::Rename(const char* from, const char* to) {
  return ::rename(from, to);
}

int ReplaceFile(const QString& path, const QByteArray& bytes, const QString& temporary,
                ReplaceSteps& steps) {
  const QByteArray tmp = PathBytes(temporary);
  const QByteArray target = PathBytes(path);
  int fd = steps.Open(tmp.constData());
  if (fd < 0) return errno;
  auto fail = [&](int error) {
    if (fd >= 0) ::close(fd);
    ::unlink(tmp.constData());
    return error;
  };
  // A temporary file left by an earlier run keeps its mode through O_CREAT.
  if (::fchmod(fd, 0600) != 0) return fail(errno);
  for (qsizetype done = 0; done < bytes.size();) {
    const ssize_t n = steps.Write(fd, bytes.constData() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail(n < 0 ? errno : EIO);
    done += n;
  }
  if (steps.Flush(fd) != 0) return fail(errno);
  const int closed = ::close(fd);
  fd = -1;
  if (closed != 0) return fail(errno);
  if (steps.Rename(tmp.constData(), target.constData()) != 0) return fail(errno);
  return 0;
}

QString ComputeAppFolder(const QString& programFolder, const QString& dataHome) {
  QString folder = programFolder.trimmed();
  if (!folder.endsWith('/')) folder += '/';
  // An installed copy (its share/corvane beside bin/) keeps its data per user
  // even where its folder could be written (root and /usr/bin).
  // A portable copy keeps its data beside it, but only in a folder of the user
  // it runs as: root running another user's copy writes nothing of root's there.
  const bool installed = QFileInfo(folder + "../share/corvane").isDir();
  struct stat info {};
  if (!installed && ::access(PathBytes(folder).constData(), W_OK) == 0 &&
      ::stat(PathBytes(folder).constData(), &info) == 0 && info.st_uid == ::geteuid()) {
    return folder;
  }
  const QString fallback = dataHome + (dataHome.endsWith('/') ? "" : "/") + "Corvane/";
  MakePrivateFolder(fallback, true);
  return fallback;
}

bool MakePrivateFolder(const QString& path, bool closeExisting) {
  const QByteArray bytes = PathBytes(path);
  for (qsizetype at = 1; at <= bytes.size(); ++at) {
    if (at != bytes.size() && bytes[at] != '/') continue;
    const QByteArray part = bytes.left(at);
    if (::mkdir(part.constData(), 0700) != 0 && errno != EEXIST) return false;
  }
  // Corvane's own folder, made earlier with a wider mode: closed now.
  struct stat info {};
  if (::lstat(bytes.constData(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  if (closeExisting && info.st_uid == ::geteuid() && (info.st_mode & 077) != 0) {
    return ::chmod(bytes.constData(), info.st_mode & 07700) == 0;
  }
  return true;
}

QString DataHome() {
  return PathFromBytes(
      QByteArray::fromStdString(purgewell::EffectiveUserFolder("XDG_DATA_HOME", "/.local/share")));
}
QString ConfigHome() {
  return PathFromBytes(
      QByteArray::fromStdString(purgewell::EffectiveUserFolder("XDG_CONFIG_HOME", "/.config")));
}

bool ItemExists(ItemKind kind, const QString& path) {
  struct stat st {};
  if (path.isEmpty() || ::lstat(PathBytes(path).constData(), &st) != 0) return false;
  return kind == ItemKind::Folder || !S_ISDIR(st.st_mode);
}

bool PathIsFolder(const QString& path) {
  struct stat st {};
  return !path.isEmpty() && ::lstat(PathBytes(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

void EnsureDataFolders(const QString& appFolder) {
  MakePrivateFolder(appFolder + "Jobs", true);
  MakePrivateFolder(appFolder + "Report", true);
}

}  // namespace corvane
