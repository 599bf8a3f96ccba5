/*
 * Turns mountinfo text into the drive list of a free-space wipe, and picks the folder a wipe is
 * handed. ListDrives splits each line into fields and drops read-only, RAM, image, optical and
 * diskless mounts. It labels remote types directly and block devices through the sysfs tree in
 * KindOfBlockDevice, then merges repeated devices. FreeSpaceFolderFor then tests the mount point
 * and the candidates with stat and access.
 */
#include "drives.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <map>

#include "mountinfo.h"
#include "native_path.h"

namespace corvane {
namespace {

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

// Returns an empty string when the file cannot be opened. Only the first line is read, trimmed,
// since sysfs attribute files hold one value.
QString ReadLine(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readLine()).trimmed();
}

// The label and icon of the block device `device` ("major:minor").
Drive KindOfBlockDevice(const QString& source, const QString& device, const QString& sysfs) {
  Drive drive;
  drive.device = device;
  const QString link = sysfs + "/dev/block/" + device;
  // Resolves the sysfs link of the device number, for example 8:2 to a path ending in
  // block/sda/sda2. It is empty when the link is missing; the name then comes from the source, so
  // /dev/sda2 gives sda2.
  QString node = QFileInfo(link).canonicalFilePath();
  const QString name = node.isEmpty() ? source.section('/', -1) : node.section('/', -1);
  if (name.startsWith("fd") || source.startsWith("/dev/fd")) {
    drive.label = "Floppy Drive";
    drive.icon = DriveIcon::Floppy;
    return drive;
  }
  // A partition's facts are its disk's.
  if (!node.isEmpty() && QFileInfo::exists(node + "/partition")) node = node.section('/', 0, -2);
  const bool removable = (!node.isEmpty() && ReadLine(node + "/removable") == "1") ||
                         node.contains("/usb") || node.contains("/mmc");
  if (removable) {
    drive.label = "Removable Drive";
    drive.icon = DriveIcon::Removable;
  } else {
    drive.label = "Hard Drive";
    drive.icon = DriveIcon::HardDrive;
  }
  return drive;
}

bool IsOptical(const QString& type, const QString& source) {
  // UDF counts as optical only on a /dev/cdrom source, so a UDF-formatted disk stays offered.
  return type == "iso9660" || source.startsWith("/dev/sr") || source.startsWith("/dev/scd") ||
         (type == "udf" && source.startsWith("/dev/cdrom"));
}

}  // namespace

DriveList ListDrives(const QString& mountinfo, const QString& sysfs) {
  DriveList list;
  std::map<QString, size_t> by_device;
  for (const QString& line : mountinfo.split('\n', Qt::SkipEmptyParts)) {
    const QStringList fields = line.split(' ');
    // Optional fields start at index 6, so the separator is searched from there. For example, "29
    // 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw" has it at 7, giving type ext4 and source
    // /dev/sda2.
    const qsizetype dash = fields.indexOf("-", 6);
    // Skips lines with fewer than ten fields or with no separator.
    if (fields.size() < 10 || dash < 0 || dash + 3 > fields.size()) continue;
    const QString device = fields[2];
    const QString mount_point = UnescapeMountField(fields[4]);
    const QStringList options = fields[5].split(',');
    const QString type = fields[dash + 1];
    const QString source = UnescapeMountField(fields[dash + 2]);
    const QStringList super_options = fields[dash + 3].split(',');
    // A read-only flag on either the mount or the superblock drops the file system.
    if (options.contains("ro") || super_options.contains("ro")) continue;
    if (IsNeverOffered(type) || IsOptical(type, source)) continue;
    Drive drive;
    if (IsRemote(type)) {
      drive.label = "Remote Drive";
      drive.icon = DriveIcon::Remote;
      drive.device = device;
    } else if (source.startsWith("/dev/")) {
      drive = KindOfBlockDevice(source, device, sysfs);
    } else {
      continue;  // proc, sysfs, cgroup and every other file system without a disk
    }
    drive.mountPoint = mount_point;
    // Keyed on major:minor, so a bind mount of the same device folds into the entry made first,
    // which keeps its place in mount order.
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
  for (size_t i = 0; i < list.drives.size(); ++i) {
    // The indices follow list.drives after merging. If several entries are "/", the last one wins;
    // if none is, the value stays -1.
    if (list.drives[i].mountPoint == "/") list.preselected = static_cast<int>(i);
  }
  return list;
}

DriveList SystemDrives() {
  return ListDrives(ReadMountInfo());
}

QString FreeSpaceFolderFor(const QString& mountPoint, const QStringList& candidates,
                           const std::function<bool(const QString&)>& mayCreate) {
  const auto writable = [&mayCreate](const QString& path) {
    if (mayCreate) return mayCreate(path);
    return ::access(PathBytes(path).constData(), W_OK | X_OK) == 0;
  };
  struct stat mounted {};
  // A mount point that cannot be stat'ed is returned as it is, since there is no device to compare
  // candidates against.
  if (::stat(PathBytes(mountPoint).constData(), &mounted) != 0) return mountPoint;
  if (writable(mountPoint)) return mountPoint;
  for (const QString& candidate : candidates) {
    // Skips unset entries, such as an empty $TMPDIR.
    if (candidate.isEmpty()) continue;
    const QByteArray path = PathBytes(candidate);
    struct stat info {};
    // Equal st_dev keeps only candidates on the mounted file system. For example, /tmp on a tmpfs
    // is passed over for a wipe of "/".
    if (::stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
        info.st_dev == mounted.st_dev && writable(candidate)) {
      return candidate;
    }
  }
  return mountPoint;
}

QStringList FreeSpaceFolderCandidates() {
  return {QDir::homePath(), qEnvironmentVariable("TMPDIR"), "/var/tmp", "/tmp"};
}

}  // namespace corvane
