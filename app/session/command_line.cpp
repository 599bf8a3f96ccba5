#include "command_line.h"

#include <sys/stat.h>

#include <cstring>

#include "native_path.h"

namespace corvane {

CommandLine ParseCommandLine(int argc, const char* const* argv, const QString& folder) {
  CommandLine line;
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (options && argument[0] == '-') {
      if (std::strcmp(argument, "--") == 0) {
        options = false;
        continue;
      }
      if (std::strcmp(argument, "--help") == 0) {
        line.action = CommandLine::Action::Help;
        return line;
      }
      if (std::strcmp(argument, "--version") == 0) {
        line.action = CommandLine::Action::Version;
        return line;
      }
      // A file that happens to start with '-' is still a path; anything else
      // is a mistyped option, never a row.
      struct stat st {};
      if (::lstat(argument, &st) != 0) {
        line.action = CommandLine::Action::Refused;
        line.paths.clear();
        line.refused = PathFromBytes(QByteArray(argument));
        return line;
      }
    }
    if (argument[0] == '\0') continue;
    line.paths << AbsolutePath(PathFromBytes(QByteArray(argument)), folder);
  }
  return line;
}

}  // namespace corvane
