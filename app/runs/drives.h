// The drives a free-space wipe offers: the mounted file systems, one entry per
// file system, with the kind of drive each is on. Read from mountinfo and the
// sysfs block-device tree, both of which tests replace with fixtures.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace corvane {

enum class DriveIcon { HardDrive = 1, Floppy = 2, Remote = 3, Removable = 4 };

struct Drive {
  QString mountPoint;
  QString label;  // "Hard Drive", "Floppy Drive", "Remote Drive", "Removable Drive"
  DriveIcon icon = DriveIcon::HardDrive;
  QString device;  // "major:minor" of the file system
  QString text() const { return mountPoint + " - " + label; }
};

struct DriveList {
  std::vector<Drive> drives;
  int preselected = -1;  // the file system of "/"; -1 when it is not offered
};

// The offered drives of `mountinfo` (the text of /proc/self/mountinfo), in
// mount order, each file system once under its shortest mount point. Not
// offered: optical media, RAM file systems, read-only mounts, squashfs and
// overlay images and every pseudo file system. `sysfs` is the root of the
// sysfs tree ("/sys"), where the removable and bus facts of a device are read.
DriveList ListDrives(const QString& mountinfo, const QString& sysfs = "/sys");

// This machine's drives.
DriveList SystemDrives();

// The folder handed to the control for the drive mounted at `mountPoint`: the
// mount point when the user may create files there; otherwise the first of
// `candidates` on that same file system where the user may; otherwise the
// mount point (the control then says why it cannot).
// `mayCreate` says whether the user may create files in a folder (default:
// access(2) with write and search permission).
QString FreeSpaceFolderFor(const QString& mountPoint, const QStringList& candidates,
                           const std::function<bool(const QString&)>& mayCreate = {});

// The candidates of FreeSpaceFolderFor: home, $TMPDIR, /var/tmp and /tmp.
QStringList FreeSpaceFolderCandidates();

}  // namespace corvane
