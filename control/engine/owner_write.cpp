/*
 * ForeignEntry decides whether an entry found in a folder is that folder's own data.
 * GrantOwnerWrite first checks the entry by name: its kind, whether it is foreign, and whether it
 * already has owner write. It then opens the entry, checks the open descriptor again against the
 * same rules and the same identity, and changes permissions only through that descriptor.
 */
#include "engine/owner_write.h"

#include "platform/error_codes.h"

namespace purgewell {
namespace {

// Whether `entry` is of a kind GrantOwnerWrite changes; otherwise why not.
int KindError(const EntryInfo& entry, bool folders) {
  if (entry.type == EntryType::Regular) return 0;
  if (entry.type == EntryType::Directory) return folders ? 0 : err::kIsFolder;
  // A symbolic link is refused with its own code; any other kind, such as a FIFO or a device, gets
  // kInvalid.
  return entry.type == EntryType::Symlink ? err::kLink : err::kInvalid;
}

}  // namespace

int ForeignEntry(const EntryInfo& entry, uint64_t folderMount) {
  if (entry.mount != folderMount || entry.mountRoot) return err::kOtherDevice;
  if (entry.type == EntryType::Regular && entry.links > 1) return err::kHardLinks;
  return 0;
}

int GrantOwnerWrite(Platform& platform, int folder, uint64_t folderMount, const std::string& name,
                    bool folders) {
  const Result<EntryInfo> found = platform.Lookup(folder, name);
  if (!found.ok()) return found.error;
  if (int error = KindError(found.value, folders)) return error;
  if (int error = ForeignEntry(found.value, folderMount)) return error;
  // 0200 is the owner-write bit; when it is already set, nothing is opened and the call succeeds.
  if ((found.value.mode & 0200) != 0) return 0;
  const Result<int> opened = platform.OpenEntry(folder, name);
  if (!opened.ok()) return opened.error;
  Descriptor fd(platform, opened.value);
  // The rules again, for what was opened: the name may lead elsewhere by now.
  const Result<EntryInfo> self = platform.Describe(fd.get());
  if (!self.ok()) return self.error;
  if (!self.value.SameEntry(found.value) || self.value.type != found.value.type)
    return err::kReplaced;
  if (int error = ForeignEntry(self.value, folderMount)) return error;
  // The change goes through the checked descriptor, so it reaches only the entry that was
  // verified.
  return platform.AddOwnerWrite(fd.get());
}

}  // namespace purgewell
