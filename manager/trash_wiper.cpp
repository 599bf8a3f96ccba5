#include "trash_wiper.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <algorithm>
#include <cerrno>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "mountinfo.h"
#include "native_path.h"
#include "purgewell/purgewell_ctrl.h"
#include "translation.h"

namespace corvane {
namespace {

// The entry itself (a link is not followed); nothing when it is not there.
std::optional<struct stat> Describe(const QString& path) {
  struct stat info {};
  if (::lstat(PathBytes(path).constData(), &info) != 0) return std::nullopt;
  return info;
}

}  // namespace

QStringList TrashFolders(const QString& homeTrash, const QString& mountInfo, uid_t uid) {
  QStringList folders;
  std::set<std::pair<dev_t, ino_t>> seen;
  auto add = [&](const QString& folder) {
    const auto info = Describe(folder);
    if (info && seen.insert({info->st_dev, info->st_ino}).second) folders << folder;
  };
  // A folder of the user's, itself and not a link to one elsewhere.
  auto users_folder = [uid](const QString& folder) {
    const auto info = Describe(folder);
    return info && S_ISDIR(info->st_mode) && info->st_uid == uid;
  };
  add(homeTrash);
  const QString id = QString::number(uid);
  for (const QString& mount : MountPoints(mountInfo)) {
    const QString top = mount == "/" ? QString() : mount;
    // $topdir/.Trash, shared by all users: used only when sticky (no user can
    // remove another's folder in it) and not a link.
    const auto shared = Describe(top + "/.Trash");
    if (shared && S_ISDIR(shared->st_mode) && (shared->st_mode & S_ISVTX) != 0 &&
        users_folder(top + "/.Trash/" + id)) {
      add(top + "/.Trash/" + id);
    }
    if (users_folder(top + "/.Trash-" + id)) add(top + "/.Trash-" + id);
  }
  return folders;
}

TrashWiper::TrashWiper(purgewell::CPurgewellCtrl& control, QStringList trashes, int32_t passes)
    : control_(control), trashes_(std::move(trashes)), passes_(passes) {}

std::vector<TrashWiper::Entry> TrashWiper::List() const {
  std::vector<Entry> entries;
  for (const QString& trash : trashes_) {
    const auto files = Describe(trash + "/files");
    if (!files || !S_ISDIR(files->st_mode)) continue;  // no Trash, or a link where it should be
    // Every name as its bytes: a listing through Qt would drop or garble a name
    // that is not UTF-8, and it would stay in the Trash unmentioned.
    const int fd = ::open(PathBytes(trash + "/files").constData(),
                          O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
      ::close(fd);
      continue;
    }
    std::vector<QByteArray> names;
    while (const dirent* entry = ::readdir(dir)) {
      const QByteArray name(entry->d_name);
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    for (const QByteArray& name : names) entries.push_back({trash, PathFromBytes(name)});
  }
  return entries;
}

QStringList TrashWiper::Entries() const {
  QStringList paths;
  for (const Entry& entry : List()) paths << entry.trash + "/files/" + entry.name;
  return paths;
}

TrashResult TrashWiper::WipeAll(const std::function<bool(int, int, const QString&)>& progress) {
  TrashResult result;
  const std::vector<Entry> entries = List();
  const int total = static_cast<int>(entries.size());
  for (int i = 0; i < total; ++i) {
    const Entry& entry = entries[static_cast<size_t>(i)];
    if (progress && !progress(i, total, entry.name)) {
      result.cancelled = true;
      break;
    }
    const QString path = entry.trash + "/files/" + entry.name;
    const auto found = Describe(path);
    if (!found) continue;  // gone meanwhile
    const std::string native = PathStdString(path);
    const bool folder = S_ISDIR(found->st_mode);
    const bool ok =
        folder ? control_.DeleteDirectory(native, passes_) : control_.DeleteFile(native, passes_);
    if (Describe(path)) {
      result.failures << path + " - " +
                             (ok ? QString(Tr("It is still in the Trash."))
                                 : PathFromBytes(control_.LastErrorDescription()));
      if (control_.LastErrorNumber() == ECANCELED) {
        result.cancelled = true;
        break;
      }
      continue;
    }
    // The entry is gone: its record goes too.
    (void)::unlink(PathBytes(entry.trash + "/info/" + entry.name + ".trashinfo").constData());
    ++result.wiped;
    if (!ok) result.failures << path + " - " + PathFromBytes(control_.LastErrorDescription());
  }
  result.remaining = static_cast<int>(List().size());
  return result;
}

}  // namespace corvane
