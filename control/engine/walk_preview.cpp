#include "engine/walk_preview.h"

#include <utility>
#include <vector>

#include "engine/owner_write.h"
#include "platform/error_codes.h"
#include "platform/paths.h"
#include "purgewell/wildcard.h"

namespace purgewell {
namespace {

class Walk {
 public:
  Walk(Platform& platform, const PreviewOptions& options,
       const std::function<void(const Planned&)>& visit)
      : platform_(platform), options_(options), visit_(visit) {}

  // Whether the entries of the open folder `fd` can be renamed and removed:
  // 0, or why not. A read-only folder of a tree counts as changeable with
  // --force, which makes it writable when the run reaches it (where it is the
  // user's own).
  int Changeable(int fd, bool tree) {
    const Result<EntryInfo> self = platform_.Describe(fd);
    if (!self.ok()) return self.error;
    if (self.value.locked) return err::kNotPermitted;
    const int error = platform_.MayChangeEntries(fd);
    if (error == err::kAccessDenied && tree && options_.force && (self.value.mode & 0200) == 0) {
      return 0;
    }
    return error;
  }

  static std::string UnchangeableFolder(int error) {
    return std::string("its folder's entries cannot be removed (") + SystemErrorPhrase(error) + ")";
  }

  // A regular file, or another entry, found in `folder` (whose entries can be
  // removed when `unchangeable` is 0): whether it would go.
  bool Entry(uint64_t mount, const std::string& path, const EntryInfo& info, int unchangeable) {
    if (const int foreign = ForeignEntry(info, mount)) {
      visit_({Fate::Refuse, path, info.size,
              foreign == err::kOtherDevice
                  ? "on another mounted file system (a mount point or a bind mount)"
                  : "other names (hard links) point to its data"});
      return false;
    }
    if (info.locked) {
      visit_({Fate::Refuse, path, info.size,
              "immutable or append-only (nobody may change or remove it)"});
      return false;
    }
    if (unchangeable != 0) {
      visit_({Fate::Refuse, path, info.size, UnchangeableFolder(unchangeable)});
      return false;
    }
    if (info.type != EntryType::Regular) {
      visit_({Fate::RemoveEntry, path, 0, {}});
      return true;
    }
    if ((info.mode & 0222) == 0) {
      if (!options_.force) {
        visit_({Fate::Refuse, path, info.size, "read-only (-f makes it writable)"});
        return false;
      }
    }
    visit_({Fate::Destroy, path, info.size, {}});
    return true;
  }

  // The entries of the open folder `fd`: files of this level, then each
  // sub-folder. Returns whether every entry would go.
  bool Folder(int fd, const std::string& folder, uint64_t mount) {
    const bool tree = options_.operation == Operation::Tree;
    const bool deeper = tree || options_.subfolders;
    const std::string files = tree || options_.pattern.empty() ? "*.*" : options_.pattern;
    const auto names = platform_.ReadFolder(fd);
    if (!names.ok()) {
      visit_({Fate::Refuse, folder, 0, SystemErrorPhrase(names.error)});
      return false;
    }
    const int here = Changeable(fd, tree);
    bool all_go = true;
    // One look at each entry, as the run takes it: the files of this level
    // first, then the sub-folders.
    std::vector<std::pair<std::string, EntryInfo>> folders;
    for (const std::string& name : names.value) {
      if (Stopped()) return false;
      const std::string path = JoinPath(folder, name);
      const auto info = platform_.Lookup(fd, name);
      if (!info.ok()) continue;
      if (info.value.type == EntryType::Directory) {
        folders.emplace_back(name, info.value);
        continue;
      }
      if (!MatchesPattern(name, files) || (!tree && info.value.type != EntryType::Regular)) {
        visit_({Fate::Leave, path, info.value.size, {}});
        all_go = false;
        continue;
      }
      all_go = Entry(mount, path, info.value, here) && all_go;
    }
    for (const auto& [name, info] : folders) {
      if (Stopped()) return false;
      const std::string path = JoinPath(folder, name);
      if (!deeper) {
        all_go = false;
        continue;
      }
      if (ForeignEntry(info, mount) != 0) {
        visit_({Fate::Refuse, path, 0,
                "on another mounted file system (a mount point or a bind mount)"});
        all_go = false;
        continue;
      }
      const auto sub = platform_.OpenFolder(fd, name);
      if (!sub.ok()) {
        visit_({Fate::Refuse, path, 0, SystemErrorPhrase(sub.error)});
        all_go = false;
        continue;
      }
      Descriptor open_sub(platform_, sub.value);
      const bool emptied = Folder(open_sub.get(), path, mount);
      if (Stopped()) return false;
      if (tree && emptied) {
        all_go = RemovedFolder(path, info, here) && all_go;
      } else {
        if (tree) visit_({Fate::Leave, path, 0, {}});
        all_go = false;
      }
    }
    return all_go;
  }

  // An emptied folder of a tree, found as `info` in a folder whose entries can
  // be removed when `unchangeable` is 0: whether it would go.
  bool RemovedFolder(const std::string& path, const EntryInfo& info, int unchangeable) {
    if (info.locked) {
      visit_({Fate::Refuse, path, 0, "immutable or append-only (nobody may change or remove it)"});
      return false;
    }
    if (unchangeable != 0) {
      visit_({Fate::Refuse, path, 0, UnchangeableFolder(unchangeable)});
      return false;
    }
    visit_({Fate::RemoveFolder, path, 0, {}});
    return true;
  }

 private:
  bool Stopped() const { return options_.stopped && options_.stopped(); }

  Platform& platform_;
  const PreviewOptions& options_;
  const std::function<void(const Planned&)>& visit_;
};

}  // namespace

bool Preview(Platform& platform, const std::string& path, const PreviewOptions& options,
             const std::function<void(const Planned&)>& visit) {
  Walk walk(platform, options, visit);
  if (options.operation == Operation::File) {
    const size_t slash = path.rfind('/');
    const auto anchor = platform.OpenAnchor(slash == 0 ? "/" : path.substr(0, slash));
    if (!anchor.ok()) {
      visit({Fate::Refuse, path, 0, SystemErrorPhrase(anchor.error)});
      return false;
    }
    Descriptor folder(platform, anchor.value);
    const auto here = platform.Describe(folder.get());
    const auto info = platform.Lookup(folder.get(), path.substr(slash + 1));
    if (!here.ok() || !info.ok()) {
      visit({Fate::Refuse, path, 0, SystemErrorPhrase(here.ok() ? info.error : here.error)});
      return false;
    }
    walk.Entry(here.value.mount, path, info.value, walk.Changeable(folder.get(), false));
    return true;
  }
  // A folder given is found in its parent, as the control does: a symbolic
  // link named so is removed itself (refused with a trailing slash), never
  // followed.
  const bool slashed = path.size() > 1 && IsSeparator(path.back());
  const std::string folder = TrimSeparators(path);
  const auto [parent, base] = SplitParent(folder);
  const bool whole_path = IsRootPath(folder);
  const auto anchor = platform.OpenAnchor(whole_path ? folder : parent);
  if (!anchor.ok()) {
    visit({Fate::Refuse, folder, 0, SystemErrorPhrase(anchor.error)});
    return false;
  }
  Descriptor above(platform, anchor.value);
  const auto found =
      whole_path ? platform.Describe(above.get()) : platform.Lookup(above.get(), base);
  if (found.ok() && found.value.type == EntryType::Symlink) {
    if (slashed) {
      visit({Fate::Refuse, folder + "/", 0, SystemErrorPhrase(err::kNotFolder)});
      return false;
    }
    const EntryInfo link = found.value;
    walk.Entry(link.mount, folder, link, walk.Changeable(above.get(), false));
    return true;
  }
  const auto opened = !found.ok()  ? Result<int>::Fail(found.error)
                      : whole_path ? platform.OpenFolder(above.get(), ".")
                                   : platform.OpenFolder(above.get(), base);
  if (!opened.ok()) {
    visit({Fate::Refuse, folder, 0, SystemErrorPhrase(opened.error)});
    return false;
  }
  Descriptor fd(platform, opened.value);
  const auto self = platform.Describe(fd.get());
  if (!self.ok() || !self.value.SameEntry(found.value)) {
    visit({Fate::Refuse, folder, 0,
           self.ok() ? "replaced while it was looked at" : SystemErrorPhrase(self.error)});
    return false;
  }
  const bool emptied = walk.Folder(fd.get(), folder, self.value.mount);
  if (options.operation == Operation::Tree && !(options.stopped && options.stopped())) {
    if (!emptied) {
      visit({Fate::Leave, folder, 0, {}});
    } else {
      (void)walk.RemovedFolder(folder, found.value, walk.Changeable(above.get(), false));
    }
  }
  return true;
}

}  // namespace purgewell
