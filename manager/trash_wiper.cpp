#include "trash_wiper.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <optional>

#include "purgewell_ctrl.h"

namespace corvane {
namespace {

// The entry itself (a link is not followed); nothing when it is not there.
std::optional<struct stat> Describe(const QString& path) {
  struct stat info {};
  if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return std::nullopt;
  return info;
}

}  // namespace

TrashWiper::TrashWiper(purgewell::CPurgewellCtrl& control, QString trash, int32_t passes)
    : control_(control), trash_(std::move(trash)), passes_(passes) {}

QStringList TrashWiper::Entries() const {
  const auto files = Describe(trash_ + "/files");
  if (!files || !S_ISDIR(files->st_mode)) return {};  // no Trash, or a link where it should be
  return QDir(trash_ + "/files")
      .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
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
    const std::string native = QFile::encodeName(path).toStdString();
    const bool folder = S_ISDIR(entry->st_mode);
    const bool ok =
        folder ? control_.DeleteDirectory(native, passes_) : control_.DeleteFile(native, passes_);
    if (Describe(path)) {
      result.failures << path + " - " +
                             (ok ? QString("It is still in the Trash.")
                                 : QString::fromLocal8Bit(control_.LastErrorDescription()));
      if (control_.LastErrorNumber() == ECANCELED) {
        result.cancelled = true;
        break;
      }
      continue;
    }
    // The entry is gone: its record goes too.
    QFile::remove(trash_ + "/info/" + names[i] + ".trashinfo");
    ++result.wiped;
    if (!ok)
      result.failures << path + " - " + QString::fromLocal8Bit(control_.LastErrorDescription());
  }
  return result;
}

}  // namespace corvane
