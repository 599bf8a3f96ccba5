/*
 * Counts the files a folder shred will take by walking descriptors the way the control does,
 * granting owner write along the way. CountFolderFiles opens the folder, reads its mount and hands
 * both to CountIn, which recurses folder by folder on opened descriptors. ClearAttributes goes
 * through AnchorOf to act on one entry relative to its parent. One Ticker, shared by the whole
 * walk, reports progress.
 */
#include "folder_count.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "native_path.h"
#include "owner_write.h"
#include "platform.h"
#include "wildcard.h"

namespace corvane {
namespace {

using purgewell::Descriptor;
using purgewell::EntryInfo;
using purgewell::EntryType;
using purgewell::Platform;

// Calls `tick` after every 256 entries looked at.
struct Ticker {
  // Held by reference, so the function must outlive the walk; CountFolderFiles keeps it alive for
  // the whole call.
  const std::function<void()>& tick;
  int seen = 0;
  void Entry() {
    // With an empty tick, && stops before the increment, so nothing is counted.
    if (tick && ++seen % 256 == 0) tick();
  }
};

// The walk of the control: links never followed, other mounts never entered,
// and a file is only made writable where the control would shred it.
int64_t CountIn(Platform& platform, int fd, const std::string& mask, bool recurse, uint64_t mount,
                Ticker& ticker) {
  const auto names = platform.ReadFolder(fd);
  // An unreadable folder adds nothing, and the walk goes on with its siblings.
  if (!names.ok()) return 0;
  // Only the exact mask "*.*" means the whole tree; other masks leave folders as they are.
  const bool whole_tree = mask == "*.*";
  int64_t count = 0;
  for (const std::string& name : names.value) {
    ticker.Entry();
    const auto found = platform.Lookup(fd, name);
    if (!found.ok()) continue;
    if (found.value.type == EntryType::Regular && purgewell::MatchesPattern(name, mask)) {
      (void)purgewell::GrantOwnerWrite(platform, fd, mount, name, false);
      ++count;
    } else if (found.value.type == EntryType::Directory && recurse &&
               purgewell::ForeignEntry(found.value, mount) == 0) {
      const auto sub = platform.OpenFolder(fd, name);
      if (!sub.ok()) continue;
      Descriptor folder(platform, sub.value);
      const auto self = platform.Describe(folder.get());
      // The opened folder is described again and must be the looked-up entry on the same mount. A
      // folder swapped between the lookup and the open, or a mount reached through it, is skipped.
      if (!self.ok() || !self.value.SameEntry(found.value) || self.value.mount != mount) continue;
      // The whole tree goes, folders too: each must let its entries be removed.
      if (whole_tree) (void)purgewell::GrantOwnerWrite(platform, fd, mount, name, true);
      count += CountIn(platform, folder.get(), mask, recurse, mount, ticker);
    }
  }
  return count;
}

// The folder above `path` opened as an anchor, its mount, and the last name.
struct Anchored {
  std::optional<Descriptor> folder;
  uint64_t mount = 0;
  std::string name;
};

Anchored AnchorOf(Platform& platform, const QString& path) {
  Anchored anchored;
  const std::string native = PathStdString(path);
  const size_t slash = native.rfind('/');
  // For example, "/data/docs/a.txt" anchors at "/data/docs" with the name "a.txt", and "/a.txt"
  // anchors at "/". A path without a slash, or ending in one, yields no folder.
  if (slash == std::string::npos || slash + 1 == native.size()) return anchored;
  const auto opened = platform.OpenAnchor(slash == 0 ? "/" : native.substr(0, slash));
  if (!opened.ok()) return anchored;
  Descriptor folder(platform, opened.value);
  const auto here = platform.Describe(folder.get());
  if (!here.ok()) return anchored;
  anchored.folder.emplace(std::move(folder));
  anchored.mount = here.value.mount;
  anchored.name = native.substr(slash + 1);
  return anchored;
}

}  // namespace

int64_t CountFolderFiles(const QString& folder, const QString& mask, bool recurse,
                         const std::function<void()>& tick) {
  const std::shared_ptr<Platform> platform = purgewell::MakePosixPlatform();
  const auto opened = platform->OpenAnchor(PathStdString(folder));
  if (!opened.ok()) return 0;
  Descriptor fd(*platform, opened.value);
  // Opening "." from the anchor gives the descriptor that is listed, and whose mount bounds the
  // walk.
  const auto listed = platform->OpenFolder(fd.get(), ".");
  if (!listed.ok()) return 0;
  Descriptor top(*platform, listed.value);
  const auto self = platform->Describe(top.get());
  if (!self.ok()) return 0;
  const std::string pattern = PathStdString(mask);
  // With "*.*", the folder itself is made writable first, before its entries.
  if (pattern == "*.*") ClearAttributes(folder, true);
  Ticker ticker{tick};
  return CountIn(*platform, top.get(), pattern, recurse, self.value.mount, ticker);
}

void ClearAttributes(const QString& path, bool folder) {
  const std::shared_ptr<Platform> platform = purgewell::MakePosixPlatform();
  Anchored anchored = AnchorOf(*platform, path);
  // A path that cannot be anchored is left untouched without any report.
  if (!anchored.folder) return;
  (void)purgewell::GrantOwnerWrite(*platform, anchored.folder->get(), anchored.mount, anchored.name,
                                   folder);
}

}  // namespace corvane
