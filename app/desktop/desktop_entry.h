// The Exec key of the desktop entries Corvane writes (the autostart entry, the
// file managers' "Wipe with Corvane"): a program's path as one argument, as
// a desktop (and desktop-file-validate) reads it back, whatever its folder holds.
#pragma once

#include <QString>

namespace corvane {

// `argument` as one argument of an Exec value: in double quotes unless it is
// all plain characters, with ", `, $ and \ escaped by a backslash inside the
// quotes, every % doubled (a literal percent sign, not a field code), and the
// whole then escaped as a string value (each backslash doubled; line breaks,
// tabs and carriage returns as \n, \t, \r).
QString DesktopExecArgument(const QString& argument);

// `text` as a desktop entry's string value (TryExec, Name): each backslash
// doubled; line breaks, tabs and carriage returns as \n, \t, \r.
QString DesktopStringValue(const QString& text);

// The first argument of the Exec value `value`, read as a desktop reads it:
// the reverse of DesktopExecArgument.
QString FirstDesktopExecArgument(const QString& value);

}  // namespace corvane
