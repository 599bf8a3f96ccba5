// Whether writing through a file reaches the blocks that hold its data now.
//
// The decision fails closed: only file systems known to overwrite in place
// count, and on those only files whose extents no other file shares. ext2/3/4
// do unless they journal file data (data=journal, or the file's own
// journal-data flag: the journal then keeps copies); XFS does for extents that
// are not shared (reflinks); btrfs only for no-copy-on-write files whose extents
// are not shared (snapshots); vfat, exfat and tmpfs do. Copy-on-write file
// systems (btrfs, bcachefs, f2fs, ZFS) write new blocks and free the old ones
// with their data still in them; network, FUSE and overlay file systems do not
// say how they store data; every other file system is unknown.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "purgewell/purgewell_export.h"

namespace purgewell {

inline constexpr uint64_t kExt4Magic = 0xEF53;  // ext2, ext3 and ext4
inline constexpr uint64_t kXfsMagic = 0x58465342;
inline constexpr uint64_t kBtrfsMagic = 0x9123683E;
inline constexpr uint64_t kBcachefsMagic = 0xCA451A4E;
inline constexpr uint64_t kF2fsMagic = 0xF2F52010;
inline constexpr uint64_t kZfsMagic = 0x2FC12FC1;
inline constexpr uint64_t kVfatMagic = 0x4D44;
inline constexpr uint64_t kExfatMagic = 0x2011BAB0;
inline constexpr uint64_t kTmpfsMagic = 0x01021994;
inline constexpr uint64_t kOverlayMagic = 0x794C7630;
inline constexpr uint64_t kNfsMagic = 0x6969;
inline constexpr uint64_t kSmbMagic = 0xFE534D42;  // SMB2 and later
inline constexpr uint64_t kCifsMagic = 0xFF534D42;
inline constexpr uint64_t kFuseMagic = 0x65735546;
// File systems as Windows names them (GetVolumeInformation), beyond every
// statfs magic number. NTFS and FAT overwrite a file's clusters in place; a
// sparse, compressed or encrypted NTFS file keeps data in clusters a write
// through the file does not reach. ReFS writes integrity-checked data anew.
inline constexpr uint64_t kWinNtfsMagic = 0x1'4E544653;
inline constexpr uint64_t kWinFatMagic = 0x1'00464154;
inline constexpr uint64_t kWinRefsMagic = 0x1'52654653;
// FILE_ATTRIBUTE_SPARSE_FILE, _COMPRESSED and _ENCRYPTED, as the flags of a Windows file.
inline constexpr uint32_t kWinClusterMappedAttributes = 0x200 | 0x800 | 0x4000;
inline constexpr uint32_t kNoCopyOnWriteFlag = 0x00800000;  // FS_NOCOW_FL
inline constexpr uint32_t kJournalDataFlag = 0x00004000;    // FS_JOURNAL_DATA_FL
inline constexpr uint32_t kInlineDataFlag = 0x10000000;     // FS_INLINE_DATA_FL

enum class InPlace {
  Yes,
  CopyOnWrite,    // new blocks for every write
  SharedExtents,  // reflinked or snapshotted data: other files keep the blocks
  DataJournal,    // the journal holds copies of the data (also data kept in the inode)
  Undisclosed,    // network, FUSE or overlay: the storage is not ours to see
  Unknown,        // a file system we know nothing of, or one we could not ask
  ClusterMapped,  // sparse, compressed or encrypted on NTFS: other clusters hold the data
};

// The decision for a file whose storage is `storage`.
InPlace JudgeInPlace(const StorageInfo& storage);

// The description of the report made when a shredded file's earlier blocks
// could not be reached, for each answer but Yes.
const char* NotInPlaceText(InPlace verdict);

// The copy-on-write text (kept by name for hosts that compare it).
inline constexpr const char* kCopyOnWriteText =
    "The earlier blocks of this file could not be overwritten on this copy-on-write file "
    "system; wiping the drive's free space overwrites them.";

}  // namespace purgewell
