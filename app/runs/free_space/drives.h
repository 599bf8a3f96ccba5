// The drives a free-space wipe offers: the mounted file systems, one entry per
// file system, with the kind of drive each is on. Read from mountinfo and the
// sysfs block-device tree, both of which tests replace with fixtures.
#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace corvane {

enum class DriveIcon { HardDrive = 1, Floppy = 2, Remote = 3, Removable = 4 };

struct Drive {
  QString mountPoint;
  QString label;  // "Hard Drive", "Floppy Drive", "Remote Drive", "Removable Drive"
  DriveIcon icon = DriveIcon::HardDrive;
  QString device;  // "major:minor" of the file system
  QString source;  // what is mounted: "/dev/sda2", "server:/export"
  QString type;    // the file system: "ext4", "nfs4"
  // Filled by ProbeDrives:
  QString name;                 // the file system's own label, if it has one
  int64_t totalBytes = -1;      // its size; -1: not known
  int64_t availableBytes = -1;  // what the user may still fill; -1: not known
  bool usable = true;           // the user may create files on it
  QString text() const { return mountPoint + " - " + label; }
  // The list's entry: "/home - Hard Drive (DATA, /dev/sda2, ext4) - 931.5 GB,
  // 120.3 GB free", and why it cannot be chosen when it cannot.
  QString entryText(const QLocale& locale = QLocale()) const;
};

struct DriveList {
  std::vector<Drive> drives;
  int preselected = -1;  // the file system of "/" (else the first usable); -1: none
};

// What ProbeDrives asks of the system for each drive (tests give fixtures).
struct DriveSpace {
  int64_t totalBytes = 0;
  int64_t availableBytes = 0;
};
struct DriveProbe {
  std::function<std::optional<DriveSpace>(const QString& mountPoint)> space;  // statvfs
  std::function<QString(const QString& source)> name;  // the label of a device
  // Whether the user may create files in a folder of that file system.
  std::function<bool(const QString& mountPoint)> usable;
};

// This system's probe: statvfs, /dev/disk/by-label, and FreeSpaceFolderFor.
DriveProbe SystemDriveProbe();

// Fills in each drive's label, size, available space and whether the user may
// use it. Remote drives are not asked (a server that does not answer would
// hold the window): they stay usable with nothing more said.
void ProbeDrives(DriveList& list, const DriveProbe& probe);

inline const char* kDriveNotUsable = QT_TRANSLATE_NOOP("Corvane", "you cannot create files here");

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
