// The two write plans on one disk, in one run: DeleteFile with the fast plan
// against `shred` writing the same bytes (-n 3 against shred -n 9), against the
// 64 KiB plan, and against a direct 1 MiB O_DIRECT write of the same size
// (`dd oflag=direct bs=1M`, as many bytes as the shredders write); then, as root, a free-space wipe
// with the fast plan against a direct 1 MiB O_DIRECT fill of the same ext4 image, per byte written.
// Peak memory (max RSS) is printed after each step.
//
//   bench_write_plan [--dir DIR] [--size MIB] [--image MIB]
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "bench_support.h"
#include "purgewell/host_executor.h"
#include "purgewell/purgewell_ctrl.h"

namespace {

constexpr size_t kMiB = 1 << 20;

int Shell(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str());
}

long PeakKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void MakeFile(const std::string& path, uint64_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::string block(kMiB, 'd');
  for (uint64_t done = 0; fd >= 0 && done < size; done += kMiB) {
    if (::write(fd, block.data(), kMiB) != static_cast<ssize_t>(kMiB)) break;
  }
  ::fsync(fd);
  ::close(fd);
}

// `dd oflag=direct bs=1M` over the file `times` times; returns whether it all went.
bool WriteDirect(const std::string& path, uint64_t size, int times) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_DIRECT);
  if (fd < 0) return false;
  void* buffer = std::aligned_alloc(4096, kMiB);
  std::memset(buffer, 0x5A, kMiB);
  bool ok = true;
  for (int time = 0; time < times; ++time) {
    for (uint64_t offset = 0; ok && offset < size; offset += kMiB) {
      ok = ::pwrite(fd, buffer, kMiB, static_cast<off_t>(offset)) == static_cast<ssize_t>(kMiB);
    }
  }
  ok = ok && ::fdatasync(fd) == 0;
  std::free(buffer);
  ::close(fd);
  return ok;
}

// A direct fill of `mount` in 1 MiB O_DIRECT requests until it is full; bytes.
uint64_t FillDirect(const std::string& mount) {
  const std::string path = mount + "/fill";
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_DIRECT, 0600);
  ::unlink(path.c_str());
  if (fd < 0) return 0;
  void* buffer = std::aligned_alloc(4096, kMiB);
  std::memset(buffer, 0x5A, kMiB);
  uint64_t offset = 0;
  for (size_t request = kMiB; request >= 4096;) {
    const ssize_t n = ::pwrite(fd, buffer, request, static_cast<off_t>(offset));
    if (n > 0) {
      offset += static_cast<uint64_t>(n);
    } else {
      request /= 2;
    }
  }
  ::fdatasync(fd);
  std::free(buffer);
  ::close(fd);
  return offset;
}

double Rate(double bytes, double seconds) {
  return bytes / static_cast<double>(kMiB) / seconds;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = "/var/tmp";
  uint64_t mib = 256;
  int image_mib = 384;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--dir") dir = argv[i + 1];
    if (option == "--size") mib = std::strtoull(argv[i + 1], nullptr, 10);
    if (option == "--image") image_mib = std::atoi(argv[i + 1]);
  }
  const uint64_t size = mib * kMiB;
  const double written = static_cast<double>(size) * 9;  // 3 passes of 3 patterns
  const std::string path = dir + "/purgewell-plan-" + std::to_string(::getpid());
  auto host = std::make_shared<purgewell::PlainExecutor>();
  purgewell::CPurgewellCtrl control(host);

  std::printf("file of %llu MiB in %s, %.0f MiB written by each shredder\n",
              static_cast<unsigned long long>(mib), dir.c_str(), written / kMiB);
  const auto shred_with = [&](purgewell::WritePlan plan, const char* name) {
    MakeFile(path, size);
    control.SetWritePlan(plan);
    bool ok = false;
    const bench::Measure m = bench::Time([&] { ok = control.DeleteFile(path, 3); });
    std::printf("%-34s %8.1f MiB/s  %7.2f s  peak %ld KiB%s\n", name, Rate(written, m.seconds),
                m.seconds, PeakKiB(), ok ? "" : "  (failed)");
    ::unlink(path.c_str());
    return Rate(written, m.seconds);
  };
  const double fast = shred_with(purgewell::WritePlan::Fast, "DeleteFile, fast plan, -n 3:");

  MakeFile(path, size);
  const bench::Measure shred = bench::Time([&] { (void)Shell("shred -n 9 -x '" + path + "'"); });
  const double shred_rate = Rate(written, shred.seconds);
  std::printf("%-34s %8.1f MiB/s  %7.2f s\n", "shred -n 9 -x:", shred_rate, shred.seconds);

  const double small_regions =
      shred_with(purgewell::WritePlan::SmallRegions, "DeleteFile, 64 KiB plan, -n 3:");

  MakeFile(path, size);
  bool direct_ok = false;
  const bench::Measure direct = bench::Time([&] { direct_ok = WriteDirect(path, size, 9); });
  const double direct_rate = Rate(written, direct.seconds);
  std::printf("%-34s %8.1f MiB/s  %7.2f s%s\n", "direct 1 MiB O_DIRECT, 9 times:", direct_rate,
              direct.seconds, direct_ok ? "" : "  (failed)");
  ::unlink(path.c_str());
  std::printf("fast / shred: %.2f   fast / 64 KiB: %.2f   fast / direct: %.2f\n", fast / shred_rate,
              fast / small_regions, fast / direct_rate);

  if (::geteuid() != 0) {
    std::printf("free space: skipped (needs root to attach a loop device)\n");
    return 0;
  }
  const std::string image = dir + "/purgewell-plan-" + std::to_string(::getpid()) + ".img";
  const std::string mount = image + ".mnt";
  ::mkdir(mount.c_str(), 0700);
  if (Shell("truncate -s " + std::to_string(image_mib) + "M " + image) ||
      Shell("mkfs.ext4 -q -b 4096 " + image) || Shell("mount -o loop " + image + " " + mount)) {
    std::fprintf(stderr, "could not make and mount an ext4 image\n");
    return 1;
  }
  uint64_t direct_bytes = 0;
  const double fill_s = bench::Time([&] { direct_bytes = FillDirect(mount); }).seconds;
  struct statvfs vfs {};
  statvfs(mount.c_str(), &vfs);
  const double free_bytes = static_cast<double>(vfs.f_bfree) * static_cast<double>(vfs.f_frsize);
  control.SetWritePlan(purgewell::WritePlan::Fast);
  bool ok = false;
  const double wipe_s = bench::Time([&] { ok = control.ClearFreeSpace(mount, 1); }).seconds;
  Shell("umount " + mount);
  ::rmdir(mount.c_str());
  ::unlink(image.c_str());
  const double fill_rate = Rate(static_cast<double>(direct_bytes), fill_s);
  const double wipe_rate = Rate(3 * free_bytes, wipe_s);  // one pass: three patterns
  std::printf("ext4 image of %d MiB, %.0f MiB free\n", image_mib, free_bytes / kMiB);
  std::printf("%-34s %8.1f MiB/s  %7.2f s\n", "direct 1 MiB O_DIRECT fill:", fill_rate, fill_s);
  std::printf("%-34s %8.1f MiB/s  %7.2f s  peak %ld KiB%s\n",
              "ClearFreeSpace, fast plan, 1 pass:", wipe_rate, wipe_s, PeakKiB(),
              ok ? "" : "  (reported an error)");
  std::printf("free space fast / direct fill: %.2f\n", wipe_rate / fill_rate);
  return 0;
}
