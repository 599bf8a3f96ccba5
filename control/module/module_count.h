// The module's count of live objects: the control and its property page count
// themselves here, for DllCanUnloadNow. Internal to the library.
#pragma once

namespace purgewell {

void CountModuleObject(int delta);

}  // namespace purgewell
