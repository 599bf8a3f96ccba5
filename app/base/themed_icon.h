// Icons from the desktop's theme that fill their place sharply: a theme may
// have a picture of 24 and of 48 pixels but none of 32, and a 24-pixel picture
// in a 32-pixel place is small (and blurred at a scale of 2). The icon made
// here holds a picture of exactly each size asked for, at scales 1 and 2,
// each made from the smallest of the theme's pictures that is large enough.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>
#include <initializer_list>

class QWidget;

namespace corvane {

// The theme's `name`, else its "-symbolic" form (desktops such as GNOME ship
// only those for some names), else `fallback`; with pictures of `sizes`.
QIcon ThemedIcon(const QString& name, const QIcon& fallback,
                 std::initializer_list<int> sizes = {16, 22, 24, 32, 48});

// `icon` with pictures of exactly `sizes` at scales 1 and 2.
QIcon SizedIcon(const QIcon& icon, std::initializer_list<int> sizes = {16, 22, 24, 32, 48});

// The theme's `name` as a picture of `size` for `widget`'s screen scale
// (a null picture where the theme has no such icon).
QPixmap ThemedPixmap(const QString& name, int size, const QWidget* widget);

}  // namespace corvane
