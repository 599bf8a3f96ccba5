// The per-user class registry: where a host finds the library of a class by its
// identifier or ProgID. A small text file of our own, in the user's
// configuration folder ($XDG_CONFIG_HOME/purgewell/classes, normally
// ~/.config/purgewell/classes); its format is set out at the reader.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace purgewell {

// One section: "[KIND ID]" and its "name=value" lines, in order.
struct RegistrySection {
  std::string key;  // "TypeLib {…} 2.0", "CLSID {…}", "ProgID NAME"
  std::vector<std::pair<std::string, std::string>> values;
  std::optional<std::string> Value(const std::string& name) const;
};

class ClassRegistry {
 public:
  // The registry file: $XDG_CONFIG_HOME/purgewell/classes, else
  // ~/.config/purgewell/classes, of the effective user (EffectiveUserFolder).
  static std::string DefaultPath();

  // Reads `path`; a missing file is an empty registry. Returns 0 or an errno value.
  int Load(const std::string& path);
  // Writes the registry to the path it was loaded from, through a temporary
  // file that is flushed and renamed over it. Returns 0 or an errno value.
  int Save() const;

  // Puts `section` in place of one with the same key, or at the end.
  void Put(RegistrySection section);
  // Removes the section `key`; returns whether there was one.
  bool Remove(const std::string& key);
  const RegistrySection* Find(const std::string& key) const;
  const std::vector<RegistrySection>& sections() const { return sections_; }

  // The library registered for the class `clsidOrProgId` (a CLSID in braces,
  // or a ProgID), or nothing.
  std::optional<std::string> ServerOf(const std::string& clsidOrProgId) const;

 private:
  std::string path_;
  std::vector<RegistrySection> sections_;
};

}  // namespace purgewell
