// The control's About box, shown modally on the host's thread. Each platform's
// module provides it; where it cannot be shown, nothing happens.
#pragma once

namespace purgewell {

void ShowAboutBox();

}  // namespace purgewell
