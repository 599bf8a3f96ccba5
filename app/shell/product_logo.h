// The product's picture: a sheet going through a shredder, and the name.
// Drawn, not stored, so it is the same wherever it is shown (the report, the
// About box).
#pragma once

#include <QImage>

namespace corvane {

// 240 x 56 pixels, transparent around the drawing.
QImage ProductLogo();

}  // namespace corvane
