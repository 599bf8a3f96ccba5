#include "trash_wiper.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

#include "native_path.h"
#include "purgewell_ctrl.h"

namespace corvane {
namespace {

// The entry itself (a link is not followed); nothing when it is not there.
std::optional<struct stat> Describe(const QString& path) {
  struct stat info {};
  if (::lstat(PathBytes(path).constData(), &info) != 0) return std::nullopt;
  return info;
}

}  // namespace

TrashWiper::TrashWiper(purgewell::CPurgewellCtrl& control, QString trash, int32_t passes)
    : control_(control), trash_(std::move(trash)), passes_(passes) {}

QStringList TrashWiper::Entries() const {
  const auto files = Describe(trash_ + "/files");
  if (!files || !S_ISDIR(files->st_mode)) return {};  // no Trash, or a link where it should be
  // Every name as its bytes: a listing through Qt would drop or garble a name
  // that is not UTF-8, and it would stay in the Trash unmentioned.
  const int fd = ::open(PathBytes(trash_ + "/files").constData(),
                        O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return {};
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    ::close(fd);
    return {};
  }
  std::vector<QByteArray> names;
  while (const dirent* entry = ::readdir(dir)) {
    const QByteArray name(entry->d_name);
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  QStringList entries;
  for (const QByteArray& name : names) entries << PathFromBytes(name);
  return entries;
}

TrashResult TrashWiper::WipeAll(const std::function<bool(int, int, const QString&)>& progress) {
  TrashResult result;
  const QStringList names = Entries();
  for (int i = 0; i < names.size(); ++i) {
    if (progress && !progress(i, static_cast<int>(names.size()), names[i])) {
      result.cancelled = true;
      break;
    }
    const QString path = trash_ + "/files/" + names[i];
    const auto entry = Describe(path);
    if (!entry) continue;  // gone meanwhile
    const std::string native = PathStdString(path);
    const bool folder = S_ISDIR(entry->st_mode);
    const bool ok =
        folder ? control_.DeleteDirectory(native, passes_) : control_.DeleteFile(native, passes_);
    if (Describe(path)) {
      result.failures << path + " - " +
                             (ok ? QString("It is still in the Trash.")
                                 : PathFromBytes(control_.LastErrorDescription()));
      if (control_.LastErrorNumber() == ECANCELED) {
        result.cancelled = true;
        break;
      }
      continue;
    }
    // The entry is gone: its record goes too.
    (void)::unlink(PathBytes(trash_ + "/info/" + names[i] + ".trashinfo").constData());
    ++result.wiped;
    if (!ok) result.failures << path + " - " + PathFromBytes(control_.LastErrorDescription());
  }
  result.remaining = static_cast<int>(Entries().size());
  return result;
}

}  // namespace corvane
