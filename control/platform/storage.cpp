/*
 * Turns what was learned about a file's storage (file system magic number, file flags, shared
 * extents, data journaling) into an InPlace verdict, and turns each verdict into the text of the
 * report made when earlier blocks could not be reached. JudgeInPlace switches on fsMagic, so any
 * magic number not listed falls to Unknown and the decision fails closed. NotInPlaceText gives an
 * empty string for Yes.
 */
#include "platform/storage.h"

namespace purgewell {

InPlace JudgeInPlace(const StorageInfo& storage) {
  switch (storage.fsMagic) {
    // File flags count only when flagsKnown. A file carrying kJournalDataFlag is judged
    // DataJournal even on a mount that does not journal data.
    case kExt4Magic:
      // Data kept in the inode itself is metadata: the journal keeps copies of it.
      if (storage.dataJournal ||
          (storage.flagsKnown && (storage.flags & (kJournalDataFlag | kInlineDataFlag)))) {
        return InPlace::DataJournal;
      }
      return InPlace::Yes;
    case kXfsMagic:
      return storage.sharedExtents ? InPlace::SharedExtents : InPlace::Yes;
    case kBtrfsMagic:
      // Flags that could not be read count as copy-on-write. Only a no-copy-on-write file can be
      // Yes, and then only if none of its extents are shared.
      if (!storage.flagsKnown || !(storage.flags & kNoCopyOnWriteFlag)) return InPlace::CopyOnWrite;
      return storage.sharedExtents ? InPlace::SharedExtents : InPlace::Yes;
    case kWinNtfsMagic:
      // Unread attributes give Unknown rather than Yes. Any one of the sparse, compressed or
      // encrypted bits gives ClusterMapped.
      if (!storage.flagsKnown) return InPlace::Unknown;
      return (storage.flags & kWinClusterMappedAttributes) ? InPlace::ClusterMapped : InPlace::Yes;
    case kWinFatMagic:
    case kVfatMagic:
    case kExfatMagic:
    case kTmpfsMagic:
      return InPlace::Yes;
    case kWinRefsMagic:
    case kBcachefsMagic:
    case kF2fsMagic:
    case kZfsMagic:
      return InPlace::CopyOnWrite;
    case kOverlayMagic:
    case kNfsMagic:
    case kSmbMagic:
    case kCifsMagic:
    case kFuseMagic:
      return InPlace::Undisclosed;
    default:
      return InPlace::Unknown;
  }
}

const char* NotInPlaceText(InPlace verdict) {
  switch (verdict) {
    case InPlace::Yes:
      return "";
    case InPlace::CopyOnWrite:
      return kCopyOnWriteText;
    case InPlace::SharedExtents:
      return "The blocks of this file were shared with other files (reflinks or snapshots), which "
             "still hold its earlier data; it was overwritten and deleted, but its earlier blocks "
             "could not be overwritten.";
    case InPlace::DataJournal:
      return "This file system journals file data, so copies of the file's earlier data may "
             "remain in its journal; it was overwritten and deleted.";
    case InPlace::Undisclosed:
      return "This network, FUSE or overlay file system does not say how it stores data, so the "
             "file's earlier blocks may remain; it was overwritten and deleted.";
    case InPlace::ClusterMapped:
      return "This file is sparse, compressed or encrypted, and its clusters could not be "
             "overwritten on the volume; it was overwritten through the file and deleted, but its "
             "earlier clusters may remain until the drive's free space is wiped.";
    case InPlace::Unknown:
      return "It is not known whether this file system overwrites data in place, so the file's "
             "earlier blocks may remain; it was overwritten and deleted.";
  }
  // Reached only for a value outside the enumerators, which then gets the same empty text as Yes.
  return "";
}

}  // namespace purgewell
