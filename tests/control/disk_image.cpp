/*
 * Sets up and tears down loop-mounted file system images for tests, runs shell commands quietly,
 * and searches a raw image for marker text. The LoopImage constructor checks for root, the mkfs
 * tool and loop devices, in that order, then makes, formats and mounts the image. It stops at the
 * first failure and records why in reason_. mounted_ is set only after the mount succeeds, so
 * Unmount and the destructor do nothing for an image that never mounted.
 */
#include "disk_image.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <vector>

namespace purgewell::testing {

int RunShell(const std::string& command) {
  // Output is thrown away; a shell killed by a signal gives -1 rather than an exit status.
  const int status = std::system((command + " >/dev/null 2>&1").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string UniqueMarker() {
  std::random_device random;
  std::string marker = "PURGEWELL-MARKER-";
  for (int i = 0; i < 4; ++i) marker += std::to_string(random());
  return marker;
}

LoopImage::LoopImage(const TempDir& dir, const std::string& type, int megabytes,
                     const std::string& mountPoint, const std::string& mkfsOptions)
    : image_(dir / (type + "-" + std::to_string(std::hash<std::string>{}(mountPoint)) + ".img")),
      mount_point_(mountPoint.empty() ? dir / "mnt" : mountPoint) {
  if (::geteuid() != 0) {
    reason_ = "needs root to attach a loop device";
    return;
  }
  if (RunShell("command -v mkfs." + type) != 0) {
    reason_ = "mkfs." + type + " is not installed";
    return;
  }
  if (::access("/dev/loop-control", F_OK) != 0) {
    reason_ = "no loop devices (/dev/loop-control is missing)";
    return;
  }
  ::mkdir(mount_point_.c_str(), 0755);
  // truncate makes a sparse file of `megabytes` MiB; mkfs.btrfs also gets -f.
  if (RunShell("truncate -s " + std::to_string(megabytes) + "M " + image_) != 0 ||
      RunShell("mkfs." + type + " -q " + (type == "btrfs" ? "-f " : "") + mkfsOptions + " " +
               image_) != 0) {
    reason_ = "could not make a " + type + " image";
    return;
  }
  if (RunShell("mount -o loop " + image_ + " " + mount_point_) != 0) {
    reason_ = "could not mount a " + type + " image on a loop device";
    return;
  }
  mounted_ = true;
}

LoopImage::~LoopImage() {
  Unmount();
}

std::string LoopImage::ReservedClustersSetting() const {
  struct stat st {};
  if (::stat(mount_point_.c_str(), &st) != 0) return {};
  char target[4096];
  // The sysfs link for the device's major:minor ends in the block device name, so "loop3" gives
  // /sys/fs/ext4/loop3/reserved_clusters.
  const std::string link =
      "/sys/dev/block/" + std::to_string(major(st.st_dev)) + ":" + std::to_string(minor(st.st_dev));
  // readlink adds no terminator, so only the returned length n is used.
  const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
  if (n <= 0) return {};
  const std::string device(target, static_cast<size_t>(n));
  return "/sys/fs/ext4/" + device.substr(device.rfind('/') + 1) + "/reserved_clusters";
}

std::string LoopImage::ReservedClusters() const {
  const std::string setting = ReservedClustersSetting();
  return setting.empty() ? std::string() : ReadFile(setting);
}

bool WriteSmallSetting(const std::string& path, const std::string& value) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::write(fd, value.data(), value.size()) == static_cast<ssize_t>(value.size());
  ::close(fd);
  return ok;
}

bool LoopImage::Unmount() {
  if (!mounted_) return true;
  // On failure mounted_ stays true, so the destructor tries the umount again.
  if (RunShell("umount " + mount_point_) != 0) return false;
  mounted_ = false;
  return true;
}

size_t LoopImage::ImageCount(const std::string& needle) const {
  std::ifstream in(image_, std::ios::binary);
  const size_t chunk = 1 << 20;
  // The buffer has room for one chunk plus the tail carried over from the previous read.
  std::vector<char> buffer(chunk + needle.size());
  size_t carried = 0;
  size_t count = 0;
  while (in) {
    in.read(buffer.data() + carried, static_cast<std::streamsize>(chunk));
    const size_t have = carried + static_cast<size_t>(in.gcount());
    const std::string_view view(buffer.data(), have);
    for (size_t at = view.find(needle); at != std::string_view::npos;
         at = view.find(needle, at + needle.size())) {
      ++count;
    }
    // Keep a tail too short to hold a whole needle, so none is counted twice.
    carried = std::min(have, needle.size() - 1);
    std::copy(buffer.begin() + static_cast<long>(have - carried),
              buffer.begin() + static_cast<long>(have), buffer.begin());
    // The data just read is searched before the loop stops, so the final short read is still
    // counted.
    if (in.gcount() == 0) break;
  }
  return count;
}

}  // namespace purgewell::testing
