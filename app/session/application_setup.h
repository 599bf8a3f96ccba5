// What Corvane's programs set on their QApplication before any window: the
// name, the icon, the desktop entry that names the program to the desktop
// (a Wayland compositor matches windows to their entry by it), the icon theme
// to fall back to, and the translation of the user's language.
#pragma once

#include <QString>

namespace corvane {

// The desktop entry's name without ".desktop", as installed.
inline constexpr char kDesktopId[] = "app.corvane.Corvane";

void SetUpApplication(const QString& name);

}  // namespace corvane
