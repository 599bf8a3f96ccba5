/*
 * Builds the list of drives a free-space wipe can offer and the folder it hands over for each one.
 * ListDrives reads mountinfo text line by line and drops read-only, RAM, image, optical and
 * diskless mounts. It sorts each remaining mount as remote by its type, or by the sysfs facts of
 * its block device, and folds repeated devices into one entry. ProbeDrives must run after
 * ListDrives: it fills in each entry's name, size, free space and usability through a DriveProbe,
 * and then moves the preselection onto a usable drive. SystemDrives runs both with the real probe,
 * whose usability check relies on FreeSpaceFolderFor.
 */
#include "drives.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <map>

#include "mountinfo.h"
#include "native_path.h"
#include "translation.h"

namespace corvane {
namespace {

// The type must match exactly; FUSE types are listed with their "fuse." prefix, so a FUSE type not
// listed here is not remote and falls through to the /dev/ check in ListDrives.
bool IsRemote(const QString& type) {
  static const QSet<QString> kRemote = {
      "nfs",         "nfs4",  "cifs",        "smb3",          "smbfs",         "ncpfs",
      "afs",         "9p",    "ceph",        "glusterfs",     "fuse.sshfs",    "fuse.glusterfs",
      "fuse.davfs2", "davfs", "fuse.rclone", "fuse.smbnetfs", "fuse.curlftpfs"};
  return kRemote.contains(type);
}

// Images and RAM: nothing of a disk's free space lives there.
bool IsNeverOffered(const QString& type) {
  static const QSet<QString> kNever = {"tmpfs",    "ramfs",   "devtmpfs", "iso9660",
                                       "squashfs", "overlay", "zram"};
  return kNever.contains(type);
}

// Returns an empty string when the file cannot be opened, so a missing sysfs attribute never
// equals "1".
QString ReadLine(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readLine()).trimmed();
}

// The label and icon of the block device `device` ("major:minor").
Drive KindOfBlockDevice(const QString& source, const QString& device, const QString& sysfs) {
  Drive drive;
  drive.device = device;
  // sysfs/dev/block/MAJOR:MINOR is a symlink into the device tree. Its canonical path is empty
  // when the link is absent, and then the kernel name comes from the last part of the mount source
  // instead.
  const QString link = sysfs + "/dev/block/" + device;
  QString node = QFileInfo(link).canonicalFilePath();
  const QString name = node.isEmpty() ? source.section('/', -1) : node.section('/', -1);
  if (name.startsWith("fd") || source.startsWith("/dev/fd")) {
    drive.label = Tr("Floppy Drive");
    drive.icon = DriveIcon::Floppy;
    return drive;
  }
  // A partition's facts are its disk's.
  if (!node.isEmpty() && QFileInfo::exists(node + "/partition")) node = node.section('/', 0, -2);
  // A device path through a USB or MMC bus counts as removable even when its removable attribute
  // reads "0" or cannot be read.
  const bool removable = (!node.isEmpty() && ReadLine(node + "/removable") == "1") ||
                         node.contains("/usb") || node.contains("/mmc");
  if (removable) {
    drive.label = Tr("Removable Drive");
    drive.icon = DriveIcon::Removable;
  } else {
    drive.label = Tr("Hard Drive");
    drive.icon = DriveIcon::HardDrive;
  }
  return drive;
}

// udf counts as optical only when mounted from /dev/cdrom; other udf mounts may still be offered.
bool IsOptical(const QString& type, const QString& source) {
  return type == "iso9660" || source.startsWith("/dev/sr") || source.startsWith("/dev/scd") ||
         (type == "udf" && source.startsWith("/dev/cdrom"));
}

}  // namespace

DriveList ListDrives(const QString& mountinfo, const QString& sysfs) {
  DriveList list;
  std::map<QString, size_t> by_device;
  // Fields of a mountinfo line: 0 mount id, 1 parent id, 2 major:minor, 3 root, 4 mount point, 5
  // mount options, then optional fields closed by "-", then type, source and super options.
  for (const QString& line : mountinfo.split('\n', Qt::SkipEmptyParts)) {
    const QStringList fields = line.split(' ');
    // The search starts at field 6, where the optional fields begin; lines with fewer than ten
    // fields or no "-" are skipped.
    const qsizetype dash = fields.indexOf("-", 6);
    if (fields.size() < 10 || dash < 0 || dash + 3 > fields.size()) continue;
    const QString device = fields[2];
    // mountinfo writes spaces and similar bytes of these two fields in escaped form, so they are
    // unescaped before use.
    const QString mount_point = UnescapeMountField(fields[4]);
    const QStringList options = fields[5].split(',');
    const QString type = fields[dash + 1];
    const QString source = UnescapeMountField(fields[dash + 2]);
    const QStringList super_options = fields[dash + 3].split(',');
    // A read-only flag in either the per-mount options or the super-block options excludes the
    // mount.
    if (options.contains("ro") || super_options.contains("ro")) continue;
    if (IsNeverOffered(type) || IsOptical(type, source)) continue;
    Drive drive;
    if (IsRemote(type)) {
      drive.label = Tr("Remote Drive");
      drive.icon = DriveIcon::Remote;
      drive.device = device;
    } else if (source.startsWith("/dev/")) {
      drive = KindOfBlockDevice(source, device, sysfs);
    } else {
      continue;  // proc, sysfs, cgroup and every other file system without a disk
    }
    drive.mountPoint = mount_point;
    drive.source = source;
    drive.type = type;
    // by_device maps major:minor to the entry's index, so the first mount keeps its place in the
    // list. For example, "/srv/data" first and then "/data" of the same device leaves one entry
    // named "/data"; on equal length the first name stays.
    const auto seen = by_device.find(device);
    if (seen != by_device.end()) {
      // The same file system again (a bind mount, a second mount): the shortest name.
      Drive& first = list.drives[seen->second];
      if (mount_point.size() < first.mountPoint.size()) first.mountPoint = mount_point;
      continue;
    }
    by_device[device] = list.drives.size();
    list.drives.push_back(drive);
  }
  // The loop does not stop at the first match, so the last entry mounted at "/" wins; with no "/"
  // offered, preselected stays -1.
  for (size_t i = 0; i < list.drives.size(); ++i) {
    if (list.drives[i].mountPoint == "/") list.preselected = static_cast<int>(i);
  }
  return list;
}

// Each fact is added only when it is non-empty, and the free space is shown only when the total
// size is known as well.
QString Drive::entryText(const QLocale& locale) const {
  QStringList facts;
  if (!name.isEmpty()) facts << name;
  if (!source.isEmpty()) facts << DisplayPath(source);
  if (!type.isEmpty()) facts << type;
  QString entry = text();
  if (!facts.isEmpty()) entry += " (" + facts.join(", ") + ")";
  if (totalBytes >= 0) {
    entry += " - " + locale.formattedDataSize(totalBytes, 1, QLocale::DataSizeTraditionalFormat);
    if (availableBytes >= 0) {
      entry +=
          Tr(", %1 free")
              .arg(locale.formattedDataSize(availableBytes, 1, QLocale::DataSizeTraditionalFormat));
    }
  }
  if (!usable) entry += " - " + Tr(kDriveNotUsable);
  return entry;
}

void ProbeDrives(DriveList& list, const DriveProbe& probe) {
  for (Drive& drive : list.drives) {
    if (drive.icon == DriveIcon::Remote) continue;
    // Labels are looked up only for /dev/ sources; a failed space probe leaves both byte counts at
    // -1.
    if (probe.name && drive.source.startsWith("/dev/")) drive.name = probe.name(drive.source);
    if (probe.space) {
      if (const std::optional<DriveSpace> space = probe.space(drive.mountPoint)) {
        drive.totalBytes = space->totalBytes;
        drive.availableBytes = space->availableBytes;
      }
    }
    if (probe.usable) drive.usable = probe.usable(drive.mountPoint);
  }
  // The preselection must be a drive the user can choose.
  if (list.preselected >= 0 && !list.drives[static_cast<size_t>(list.preselected)].usable) {
    list.preselected = -1;
  }
  if (list.preselected < 0) {
    for (size_t i = 0; i < list.drives.size(); ++i) {
      if (list.drives[i].usable) {
        list.preselected = static_cast<int>(i);
        break;
      }
    }
  }
}

DriveProbe SystemDriveProbe() {
  DriveProbe probe;
  probe.space = [](const QString& mountPoint) -> std::optional<DriveSpace> {
    struct statvfs info {};
    if (::statvfs(PathBytes(mountPoint).constData(), &info) != 0) return std::nullopt;
    // f_blocks and f_bfree/f_bavail count in f_frsize units; f_bsize is the fallback when a file
    // system reports zero.
    const auto unit = static_cast<int64_t>(info.f_frsize != 0 ? info.f_frsize : info.f_bsize);
    // What this user may fill: root may also fill the blocks kept for root.
    const auto free_blocks = ::geteuid() == 0 ? info.f_bfree : info.f_bavail;
    return DriveSpace{static_cast<int64_t>(info.f_blocks) * unit,
                      static_cast<int64_t>(free_blocks) * unit};
  };
  probe.name = [](const QString& source) {
    // /dev/disk/by-label/NAME links to the device; NAME escapes bytes as \xHH.
    const QFileInfo device(source);
    // Resolving both sides lets a source such as a /dev/disk/by-uuid link match the by-label link
    // of the same device; a source that does not resolve gets no name.
    const QString target = device.canonicalFilePath();
    if (target.isEmpty()) return QString();
    const QDir labels("/dev/disk/by-label");
    // The entries are links to device nodes, which QDir::Files alone does not list.
    for (const QFileInfo& link : labels.entryInfoList(QDir::System | QDir::Files)) {
      if (link.canonicalFilePath() != target) continue;
      const QByteArray escaped = link.fileName().toUtf8();
      QByteArray name;
      for (qsizetype i = 0; i < escaped.size(); ++i) {
        // Example: "MY\x20DISK" gives "MY DISK". The test i + 3 < size ensures both hex digits
        // exist; when they do not parse, the backslash is kept as is. i += 3 plus the loop's ++i
        // steps past all four characters.
        if (escaped[i] == '\\' && i + 3 < escaped.size() && escaped[i + 1] == 'x') {
          bool ok = false;
          const char byte = static_cast<char>(escaped.mid(i + 2, 2).toInt(&ok, 16));
          if (ok) {
            name += byte;
            i += 3;
            continue;
          }
        }
        name += escaped[i];
      }
      return DisplayPath(PathFromBytes(name));
    }
    return QString();
  };
  // FreeSpaceFolderFor falls back to the mount point, so a drive is usable when its mount point or
  // a candidate folder on the same file system allows writing and searching.
  probe.usable = [](const QString& mountPoint) {
    const QString folder = FreeSpaceFolderFor(mountPoint, FreeSpaceFolderCandidates());
    return ::access(PathBytes(folder).constData(), W_OK | X_OK) == 0;
  };
  return probe;
}

DriveList SystemDrives() {
  DriveList list = ListDrives(ReadMountInfo());
  ProbeDrives(list, SystemDriveProbe());
  return list;
}

QString FreeSpaceFolderFor(const QString& mountPoint, const QStringList& candidates,
                           const std::function<bool(const QString&)>& mayCreate) {
  // A given mayCreate replaces the access(2) check entirely.
  const auto writable = [&mayCreate](const QString& path) {
    if (mayCreate) return mayCreate(path);
    return ::access(PathBytes(path).constData(), W_OK | X_OK) == 0;
  };
  struct stat mounted {};
  // Without the mount point's device number, candidates cannot be compared, so the mount point is
  // returned unchanged.
  if (::stat(PathBytes(mountPoint).constData(), &mounted) != 0) return mountPoint;
  if (writable(mountPoint)) return mountPoint;
  for (const QString& candidate : candidates) {
    // An unset TMPDIR yields an empty candidate, which is skipped.
    if (candidate.isEmpty()) continue;
    const QByteArray path = PathBytes(candidate);
    struct stat info {};
    // Example: for the mount "/" with /home on its own partition, home fails the st_dev test, and
    // /var/tmp is taken if it is writable.
    if (::stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
        info.st_dev == mounted.st_dev && writable(candidate)) {
      return candidate;
    }
  }
  return mountPoint;
}

// Order matters: FreeSpaceFolderFor takes the first matching candidate.
QStringList FreeSpaceFolderCandidates() {
  return {QDir::homePath(), qEnvironmentVariable("TMPDIR"), "/var/tmp", "/tmp"};
}

}  // namespace corvane
