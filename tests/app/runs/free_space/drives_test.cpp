// The drives a free-space wipe offers, from sample mountinfo texts and a sysfs
// tree made in a temporary folder (never this machine's), and the folder the
// control gets for a drive.
#include "drives.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QStandardItemModel>

#include "app_test_support.h"
#include "drive_wipe_dialog.h"

namespace corvane::testing {
namespace {

using purgewell::testing::WriteFile;

// A block device of the sysfs tree: /sys/dev/block/MAJ:MIN links to its folder
// under devices/, and the disk holds `removable`.
void AddBlockDevice(const QString& sysfs, const QString& device, const QString& diskPath,
                    const QString& partition, const char* removable) {
  // The disk folder lies under devices/ and holds removable; a partition gets a folder inside it
  // with a partition file, and dev/block/MAJ:MIN links to the partition, or to the disk when no
  // partition is given.
  const QString disk = sysfs + "/devices/" + diskPath;
  QString node = disk;
  ASSERT_TRUE(QDir().mkpath(disk));
  WriteFile((disk + "/removable").toStdString(), removable);
  // An empty partition makes the whole disk the node, as for the floppy and the optical drive
  // below.
  if (!partition.isEmpty()) {
    node = disk + "/" + partition;
    ASSERT_TRUE(QDir().mkpath(node));
    WriteFile((node + "/partition").toStdString(), "1");
  }
  ASSERT_TRUE(QDir().mkpath(sysfs + "/dev/block"));
  // QFile::link makes a symbolic link, the form dev/block entries take in sysfs.
  ASSERT_TRUE(QFile::link(node, sysfs + "/dev/block/" + device));
}

// One mountinfo text mixing kernel file systems, a read-only mount, USB, card, removable, floppy,
// optical, network, FUSE, memory, squashfs, overlay and loop mounts; only the writable disk file
// systems are expected back, in mountinfo order.
TEST(DriveListTest, OneEntryPerWritableDiskFileSystem) {
  TempDir dir;
  const QString sysfs = Q(dir.path()) + "/sys";
  // Three partitions of one SATA disk with removable 0: sda1 is root, sda2 is mounted twice, sda3
  // is mounted read-only and is left out.
  AddBlockDevice(sysfs, "8:1", "pci0000:00/0000:00:17.0/ata1/host0/block/sda", "sda1", "0");
  AddBlockDevice(sysfs, "8:2", "pci0000:00/0000:00:17.0/ata1/host0/block/sda", "sda2", "0");
  AddBlockDevice(sysfs, "8:3", "pci0000:00/0000:00:17.0/ata1/host0/block/sda", "sda3", "0");
  // A stick whose sysfs says it is not removable: the USB bus tells.
  AddBlockDevice(sysfs, "8:17", "pci0000:00/0000:00:14.0/usb1/1-1/1-1:1.0/host6/block/sdb", "sdb1",
                 "0");
  // A card reader partition with removable 0, still expected as Removable Drive.
  AddBlockDevice(sysfs, "179:1", "platform/mmc0/mmc_host/mmc0/mmc0:0001/block/mmcblk0", "mmcblk0p1",
                 "0");
  // sdc says removable 1 in its own sysfs folder.
  AddBlockDevice(sysfs, "8:33", "pci0000:00/ata3/host2/block/sdc", "sdc1", "1");
  // A whole-disk floppy with removable 1, expected as Floppy Drive.
  AddBlockDevice(sysfs, "2:0", "platform/floppy.0/block/fd0", "", "1");
  // The optical drive is mounted read-only as iso9660 and is not in the expected list.
  AddBlockDevice(sysfs, "11:0", "pci0000:00/ata2/host1/block/sr0", "", "1");
  // Each line carries mount ID, parent ID, MAJ:MIN, root within the file system, mount point,
  // options, optional fields, "-", type, source and super options; a space in a path is written
  // \040.
  const QString mountinfo =
      "22 28 0:21 / /proc rw,relatime - proc proc rw\n"
      "33 32 0:30 / /sys/fs/cgroup/cpu rw,relatime - cgroup cgroup rw,cpu\n"
      "42 32 0:39 / /sys/fs/cgroup/unified rw,relatime - cgroup2 cgroup2 rw\n"
      "28 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
      // /home bound elsewhere first, then mounted on its own: shown once, as /home.
      "50 28 8:2 /user /srv/home\\040data rw,relatime - ext4 /dev/sda2 rw\n"
      "51 28 8:2 / /home rw,relatime shared:2 - ext4 /dev/sda2 rw\n"
      "52 28 8:3 / /mnt/archive ro,relatime - ext4 /dev/sda3 rw\n"
      "53 28 8:17 / /media/stick rw,nosuid - vfat /dev/sdb1 rw\n"
      "54 28 179:1 / /media/card rw,nosuid - exfat /dev/mmcblk0p1 rw\n"
      "55 28 8:33 / /media/disk rw,nosuid - ext4 /dev/sdc1 rw\n"
      "56 28 2:0 / /mnt/floppy rw - vfat /dev/fd0 rw\n"
      "57 28 11:0 / /media/cdrom ro - iso9660 /dev/sr0 ro\n"
      "58 28 0:50 / /net/share rw,relatime - nfs4 server:/export rw,vers=4.2\n"
      "59 28 0:51 / /mnt/sshfs rw - fuse.sshfs user@host:/ rw\n"
      "60 28 0:26 / /tmp rw - tmpfs tmpfs rw\n"
      "61 28 0:27 / /run/ram rw - ramfs ramfs rw\n"
      "62 28 7:0 / /snap/core rw - squashfs /dev/loop0 ro\n"
      "63 28 0:52 / /var/lib/overlay rw - overlay overlay rw,lowerdir=/a\n"
      "64 28 7:1 / /mnt/image rw - ext4 /dev/loop1 rw\n";
  // The mountinfo text and the sysfs root are both arguments, so nothing of this machine's own
  // mounts or devices is read.
  const DriveList list = ListDrives(mountinfo, sysfs);
  struct Row {
    QString text;
    DriveIcon icon;
  };
  const std::vector<Row> expected = {
      {"/ - Hard Drive", DriveIcon::HardDrive},
      {"/home - Hard Drive", DriveIcon::HardDrive},
      {"/media/stick - Removable Drive", DriveIcon::Removable},
      {"/media/card - Removable Drive", DriveIcon::Removable},
      {"/media/disk - Removable Drive", DriveIcon::Removable},
      {"/mnt/floppy - Floppy Drive", DriveIcon::Floppy},
      {"/net/share - Remote Drive", DriveIcon::Remote},
      {"/mnt/sshfs - Remote Drive", DriveIcon::Remote},
      {"/mnt/image - Hard Drive", DriveIcon::HardDrive},  // a loop image is a disk
  };
  ASSERT_EQ(list.drives.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].text.toStdString());
    EXPECT_EQ(list.drives[i].text(), expected[i].text);
    EXPECT_EQ(list.drives[i].icon, expected[i].icon);
  }
  // Root is first in the list and so preselected at index 0.
  EXPECT_EQ(list.preselected, 0);
}

// Mountinfo cases read with a sysfs path that does not exist; every disk in them is still expected
// as Hard Drive.
TEST(DriveListTest, PreselectionAndEscapedNames) {
  TempDir dir;
  struct Case {
    const char* what;
    QString mountinfo;
    QStringList texts;
    int preselected;
  };
  // The preselection is the index of root, or -1 when root is not offered or nothing is; a line
  // that cannot be read is skipped and shifts no index, and \040 comes back as a space.
  const Case cases[] = {
      {"nothing offered", "22 28 0:21 / /proc rw - proc proc rw\n", {}, -1},
      {"root not offered (an overlay): nothing preselected",
       "1 0 0:40 / / rw - overlay overlay rw\n2 1 8:1 / /data rw - ext4 /dev/sda1 rw\n",
       {"/data - Hard Drive"},
       -1},
      {"root later in the list",
       "2 1 8:1 / /data\\040disk rw - ext4 /dev/sda1 rw\n1 0 8:2 / / rw - xfs /dev/sda2 rw\n",
       {"/data disk - Hard Drive", "/ - Hard Drive"},
       1},
      {"a damaged line is passed over",
       "garbage\n1 0 8:2 / / rw - btrfs /dev/nvme0n1p2 rw\n",
       {"/ - Hard Drive"},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The nosys folder is never created, so there are no device folders to consult.
    const DriveList list = ListDrives(c.mountinfo, Q(dir.path()) + "/nosys");
    QStringList texts;
    for (const Drive& drive : list.drives) texts << drive.text();
    EXPECT_EQ(texts, c.texts);
    EXPECT_EQ(list.preselected, c.preselected);
  }
}

// Each entry with its label, device, file system, size and free space, from a
// fixture mountinfo and fixture statvfs figures; a drive the user cannot write
// to is shown disabled with the reason and never preselected; remote drives
// are not asked at all.
TEST(DriveListTest, EntriesSayWhatEachDriveIsAndWhichCannotBeUsed) {
  // Four drives: root, /home, a labelled stick with an escaped space, and a network share.
  TempDir dir;
  const QString mountinfo =
      "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
      "2 1 8:2 / /home rw - xfs /dev/sda2 rw\n"
      "3 1 8:17 / /media/ann/STICK\\040ONE rw - vfat /dev/sdb1 rw\n"
      "4 1 0:50 / /net/share rw - nfs4 server:/export rw\n";
  DriveList list = ListDrives(mountinfo, Q(dir.path()) + "/nosys");
  QStringList asked;
  DriveProbe probe;
  // Records every mount asked; nullopt, as when statvfs fails, leaves size and free figures off
  // that entry.
  probe.space = [&asked](const QString& mount) -> std::optional<DriveSpace> {
    asked << mount;
    if (mount == "/media/ann/STICK ONE") return std::nullopt;  // statvfs failed
    // 50LL << 30 is shown as "50.0 GB", so a GB here is 2^30 bytes; 1288490189 bytes is 1.2 ×
    // 2^30, shown as "1.2 GB free"; 1000LL << 30 shows as "1,000.0 GB".
    if (mount == "/") return DriveSpace{50LL << 30, 0};
    return DriveSpace{1000LL << 30, 1288490189};
  };
  // A label is given only for /dev/sdb1, and the entry places it before the device.
  probe.name = [](const QString& source) {
    return source == "/dev/sdb1" ? QString("STICK ONE") : QString();
  };
  // Only root is unusable, so its entry ends "you cannot create files here" and preselection moves
  // to /home at index 1.
  probe.usable = [](const QString& mount) { return mount != "/"; };
  ProbeDrives(list, probe);
  // A US locale fixes "," as the thousands separator and "." as the decimal point in the figures.
  const QLocale us(QLocale::English, QLocale::UnitedStates);
  QStringList texts;
  // entryText(locale) gives the long form with details; text(), used in the other tests, gives
  // only "mount - kind".
  for (const Drive& drive : list.drives) texts << drive.entryText(us);
  EXPECT_EQ(texts.join("\n").toStdString(),
            (QStringList{"/ - Hard Drive (/dev/sda1, ext4) - 50.0 GB, 0 bytes free - you cannot "
                         "create files here",
                         "/home - Hard Drive (/dev/sda2, xfs) - 1,000.0 GB, 1.2 GB free",
                         "/media/ann/STICK ONE - Hard Drive (STICK ONE, /dev/sdb1, vfat)",
                         "/net/share - Remote Drive (server:/export, nfs4)"})
                .join("\n")
                .toStdString());
  EXPECT_FALSE(asked.contains("/net/share")) << "a remote drive was asked";
  EXPECT_EQ(list.preselected, 1) << "the first drive the user can use";

  // The dialog shows the unusable drive disabled, with the reason.
  DriveWipeDialog dialog(nullptr, list, 3);
  // The combo keeps all four entries, the unusable one included.
  auto* combo = dialog.findChild<QComboBox*>("ICDrives");
  ASSERT_EQ(combo->count(), 4);
  EXPECT_EQ(combo->currentIndex(), 1);
  auto* model = qobject_cast<QStandardItemModel*>(combo->model());
  // The unusable entry is disabled in the combo's item model and carries a tooltip.
  EXPECT_FALSE(model->item(0)->isEnabled());
  EXPECT_FALSE(model->item(0)->toolTip().isEmpty());
  EXPECT_TRUE(model->item(1)->isEnabled());
  // Confirm leaves the mount point of the chosen entry, not its text.
  dialog.Confirm();
  EXPECT_EQ(dialog.drive(), "/home");

  // Nothing usable: nothing preselected, OK disabled.
  DriveList none = ListDrives("1 0 8:1 / / rw - ext4 /dev/sda1 rw\n", Q(dir.path()) + "/nosys");
  // Reuses the same space and name probes with a usable probe that refuses everything.
  probe.usable = [](const QString&) { return false; };
  ProbeDrives(none, probe);
  // With no usable drive preselection is -1, and the dialog keeps OK disabled.
  EXPECT_EQ(none.preselected, -1);
  DriveWipeDialog nothing(nullptr, none, 3);
  EXPECT_FALSE(nothing.findChild<QPushButton*>("cmdOK")->isEnabled());
}

// The folder handed to the control: the mount point when writable, otherwise the first writable
// candidate on the same file system, otherwise the mount point all the same.
TEST(FreeSpaceFolderTest, MountPointOrAWritableFolderOfTheSameFileSystem) {
  TempDir dir;
  const QString mount = Q(dir.path());
  const QString same = mount + "/home";
  ASSERT_TRUE(QDir().mkpath(same));
  const QString other = "/proc";  // another file system, whatever this machine has
  struct Case {
    const char* what;
    QStringList writable;
    QStringList candidates;
    QString expected;
  };
  // In the second case /proc and the empty candidate come first and are passed over before same is
  // chosen; a writable folder on another file system or a missing one never replaces the mount
  // point.
  const Case cases[] = {
      {"the mount point itself", {mount, same}, {same}, mount},
      {"a folder of the same file system", {same, other}, {other, "", same}, same},
      {"another file system never stands in", {other}, {other}, mount},
      {"a missing candidate is passed over", {mount + "/gone"}, {mount + "/gone"}, mount},
  };
  // The lambda stands in for the writability check, so each case decides which paths count as
  // writable.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FreeSpaceFolderFor(mount, c.candidates,
                                 [&c](const QString& path) { return c.writable.contains(path); }),
              c.expected);
  }
  // Called without a writability check, a missing mount point comes back unchanged.
  EXPECT_EQ(FreeSpaceFolderFor(mount + "/missing", {same}), mount + "/missing");
}

}  // namespace
}  // namespace corvane::testing
