// Corvane's own command line: paths to add (or a job file of the Jobs folder),
// and three words of its own. `--help` prints the usage, `--version` the
// version, `--` ends the options so that a path may look like one. Any other
// argument that starts with '-' and names nothing is refused. Qt never sees
// the arguments: a file named like one of its options stays a file.
#pragma once

#include <QString>
#include <QStringList>

namespace corvane {

struct CommandLine {
  enum class Action { Run, Help, Version, Refused };
  Action action = Action::Run;
  QStringList paths;  // byte-exact and absolute, in the given order
  QString refused;    // the argument that was refused
};

// `argv`: the program's arguments as bytes, its name first. Relative paths are
// made absolute against `folder` (this process's current folder, where an
// argument that starts with '-' is looked for) without resolving links.
CommandLine ParseCommandLine(int argc, const char* const* argv, const QString& folder);

inline const char* kUsage =
    "Usage: corvane [--] [PATH]...\n"
    "       corvane --help | --version\n"
    "Starts Corvane. A job file of Corvane's Jobs folder opens that job; any other\n"
    "files and folders are added to the wiping job (a folder through Add Folder).\n"
    "When Corvane is running already, the paths are handed to it.\n"
    "  --         every argument after it is a path, even one starting with '-'\n"
    "  --help     show this help and end\n"
    "  --version  show the version and where the shredder control came from\n";

}  // namespace corvane
