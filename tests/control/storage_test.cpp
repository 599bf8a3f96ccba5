// Which files a write through the file destroys completely: the decision fails
// closed, so only known in-place file systems and unshared extents pass.
#include "platform/storage.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>

namespace purgewell {
namespace {

TEST(JudgeInPlaceTest, FileSystemsAndFlags) {
  struct Case {
    const char* what;
    StorageInfo storage;
    InPlace verdict;
  };
  // The defaults are flags known, no flag bits, no shared extents and no data journaling, so each
  // case spells out only what differs from a plain file.
  auto fs = [](uint64_t magic, bool flagsKnown = true, uint32_t flags = 0, bool shared = false,
               bool journal = false) {
    return StorageInfo{magic, flagsKnown, flags, shared, journal};
  };
  // Shared extents outrank the no-copy-on-write bit, a btrfs flag word other than that bit keeps
  // CopyOnWrite, and a btrfs case with flags unknown still expects CopyOnWrite although it carries
  // the bit: an unread flag word never earns Yes there.
  const Case cases[] = {
      {"ext4", fs(kExt4Magic), InPlace::Yes},
      {"ext4, flags unknown", fs(kExt4Magic, false), InPlace::Yes},
      {"ext4 mounted data=journal", fs(kExt4Magic, true, 0, false, true), InPlace::DataJournal},
      {"ext4 file with the journal-data flag", fs(kExt4Magic, true, kJournalDataFlag),
       InPlace::DataJournal},
      {"ext4 file kept in its inode (inline data)", fs(kExt4Magic, true, kInlineDataFlag),
       InPlace::DataJournal},
      {"xfs", fs(kXfsMagic), InPlace::Yes},
      {"xfs, reflinked extents", fs(kXfsMagic, true, 0, true), InPlace::SharedExtents},
      {"vfat", fs(kVfatMagic, false), InPlace::Yes},
      {"exfat", fs(kExfatMagic, false), InPlace::Yes},
      {"tmpfs", fs(kTmpfsMagic, false), InPlace::Yes},
      {"btrfs", fs(kBtrfsMagic), InPlace::CopyOnWrite},
      {"btrfs, compressed", fs(kBtrfsMagic, true, 0x4), InPlace::CopyOnWrite},
      {"btrfs, no copy-on-write", fs(kBtrfsMagic, true, kNoCopyOnWriteFlag), InPlace::Yes},
      {"btrfs, no copy-on-write but snapshotted", fs(kBtrfsMagic, true, kNoCopyOnWriteFlag, true),
       InPlace::SharedExtents},
      {"btrfs, flags unknown", fs(kBtrfsMagic, false, kNoCopyOnWriteFlag), InPlace::CopyOnWrite},
      {"bcachefs", fs(kBcachefsMagic, true, kNoCopyOnWriteFlag), InPlace::CopyOnWrite},
      {"f2fs", fs(kF2fsMagic), InPlace::CopyOnWrite},
      {"zfs", fs(kZfsMagic, false), InPlace::CopyOnWrite},
      {"overlayfs", fs(kOverlayMagic), InPlace::Undisclosed},
      {"nfs", fs(kNfsMagic, false), InPlace::Undisclosed},
      {"cifs", fs(kCifsMagic, false), InPlace::Undisclosed},
      {"smb2", fs(kSmbMagic, false), InPlace::Undisclosed},
      {"fuse", fs(kFuseMagic, false), InPlace::Undisclosed},
      {"a file system nobody listed", fs(0x12345678), InPlace::Unknown},
      {"no answer at all", fs(0, false), InPlace::Unknown},
  };
  // All cases run in one test, so `c.what` names the failing case; EXPECT_EQ goes on after a
  // mismatch, so every wrong verdict is reported in one run.
  for (const Case& c : cases) EXPECT_EQ(JudgeInPlace(c.storage), c.verdict) << c.what;
}

// Yes is left out because it is the one answer that needs no explanation text.
TEST(JudgeInPlaceTest, EveryAnswerButYesHasItsOwnText) {
  const InPlace answers[] = {InPlace::CopyOnWrite, InPlace::SharedExtents, InPlace::DataJournal,
                             InPlace::Undisclosed, InPlace::Unknown};
  std::set<std::string> texts;
  for (InPlace answer : answers) texts.insert(NotInPlaceText(answer));
  // The set drops duplicates, so an equal size means all five answers map to distinct texts.
  EXPECT_EQ(texts.size(), std::size(answers));
  EXPECT_FALSE(texts.contains(""));
  EXPECT_STREQ(NotInPlaceText(InPlace::CopyOnWrite), kCopyOnWriteText);
}

}  // namespace
}  // namespace purgewell
