/*
 * Reads, edits and writes the per-user class registry, a text file of bracketed sections holding
 * name=value lines. Load keeps the sections in file order and remembers the path, which Save
 * writes back to through a temporary file that is flushed and then renamed. Put, Remove and Find
 * work on the first section with a given key. ServerOf resolves a class identifier or a ProgID to
 * the library path of its CLSID section.
 */
#include "module/class_registry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>

#include "purgewell/com_module.h"
#include "purgewell/trusted_files.h"

namespace purgewell {
namespace {

// Creates each ancestor of `folder` and the folder itself, mode 0700, in order from the root. For
// "/a/b" it makes "/a" and then "/a/b". Folders that already exist are accepted as they are; the
// first other failure returns its errno.
int MakeFolders(const std::string& folder) {
  for (size_t at = 1; at <= folder.size(); ++at) {
    if (at != folder.size() && folder[at] != '/') continue;
    const std::string part = folder.substr(0, at);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return errno;
  }
  return 0;
}

int WriteAll(int fd, const std::string& text) {
  for (size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    // An interrupted write is retried; a partial write continues from where it stopped.
    if (n < 0 && errno == EINTR) continue;
    // A write of zero bytes reports EIO instead of looping forever.
    if (n <= 0) return n < 0 ? errno : EIO;
    done += static_cast<size_t>(n);
  }
  return 0;
}

}  // namespace

std::optional<std::string> RegistrySection::Value(const std::string& name) const {
  // The first value of that name wins; later duplicates are never returned.
  for (const auto& [n, v] : values) {
    if (n == name) return v;
  }
  return std::nullopt;
}

std::string ClassRegistry::DefaultPath() {
  // The effective user's own: under sudo with the user's HOME, root never
  // reads or writes the user's registry.
  return EffectiveUserFolder("XDG_CONFIG_HOME", "/.config") + "/purgewell/classes";
}

// The file: lines of text. "# ..." is a comment (not kept); "[KEY]" starts a
// section; "name=value" belongs to the section above it (the first "=" splits;
// values run to the end of the line). Lines outside a section and blank lines
// are ignored. Sections the product does not know are kept as they are.
int ClassRegistry::Load(const std::string& path) {
  // The path is set even when reading fails, so a later Save still writes here.
  path_ = path;
  sections_.clear();
  std::ifstream in(path);
  if (!in) {
    struct stat info {};
    // Only a missing file counts as an empty registry. Any other open failure is reported as
    // EACCES, whatever its cause.
    return ::stat(path.c_str(), &info) != 0 && errno == ENOENT ? 0 : EACCES;
  }
  for (std::string line; std::getline(in, line);) {
    // Drops the carriage return of a CRLF line before the checks below.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    // Sections with the same key are all kept. Find returns the first of them.
    if (line.front() == '[' && line.back() == ']') {
      sections_.push_back({line.substr(1, line.size() - 2), {}});
    } else if (const size_t eq = line.find('='); eq != std::string::npos && !sections_.empty()) {
      sections_.back().values.emplace_back(line.substr(0, eq), line.substr(eq + 1));
    }
  }
  return in.bad() ? EIO : 0;
}

int ClassRegistry::Save() const {
  std::ostringstream out;
  // Only this header is written; comments read by Load were not kept, so they are lost on save.
  out << "# Purgewell class registry: [KIND ID] sections of name=value lines.\n";
  for (const RegistrySection& section : sections_) {
    out << '[' << section.key << "]\n";
    for (const auto& [name, value] : section.values) out << name << '=' << value << '\n';
  }
  const std::string folder = path_.substr(0, path_.rfind('/'));
  if (int error = MakeFolders(folder)) return error;
  const std::string temporary = path_ + ".tmp";
  // The temporary file sits beside the registry, so the rename replaces the registry in one step
  // on the same file system.
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return errno;
  int error = WriteAll(fd, out.str());
  // The contents reach the disk before the rename makes them the registry.
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temporary.c_str(), path_.c_str()) != 0) error = errno;
  // On any failure the old registry is left untouched and the temporary file is removed.
  if (error != 0) ::unlink(temporary.c_str());
  return error;
}

void ClassRegistry::Put(RegistrySection section) {
  for (RegistrySection& existing : sections_) {
    if (existing.key == section.key) {
      // The section keeps its place in the file.
      existing = std::move(section);
      return;
    }
  }
  sections_.push_back(std::move(section));
}

bool ClassRegistry::Remove(const std::string& key) {
  for (auto it = sections_.begin(); it != sections_.end(); ++it) {
    if (it->key == key) {
      sections_.erase(it);
      return true;
    }
  }
  return false;
}

const RegistrySection* ClassRegistry::Find(const std::string& key) const {
  for (const RegistrySection& section : sections_) {
    if (section.key == key) return &section;
  }
  return nullptr;
}

std::optional<std::string> ClassRegistry::ServerOf(const std::string& clsidOrProgId) const {
  std::string clsid = clsidOrProgId;
  if (!clsid.empty() && clsid.front() == '{') {
    const std::optional<Guid> guid = ParseGuid(clsid);  // any case of hex digits
    if (!guid) return std::nullopt;
    // Rewritten in FormatGuid's uppercase form, so "{abc…}" finds a section stored as "CLSID
    // {ABC…}".
    clsid = FormatGuid(*guid);
  } else {
    const RegistrySection* progid = Find("ProgID " + clsidOrProgId);
    if (progid == nullptr) return std::nullopt;
    const std::optional<std::string> id = progid->Value("clsid");
    if (!id) return std::nullopt;
    // A ProgID's clsid value is used exactly as stored.
    clsid = *id;
  }
  const RegistrySection* cls = Find("CLSID " + clsid);
  return cls != nullptr ? cls->Value("server") : std::nullopt;
}

}  // namespace purgewell
