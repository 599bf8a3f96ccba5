// The preview over a given platform: the same walk the public Preview takes
// through the system's file system, here also through a test's platform.
#pragma once

#include <functional>
#include <string>

#include "platform/platform.h"
#include "purgewell/preview.h"

namespace purgewell {

// Visits every entry the operation on `path` (absolute) would meet, in the
// control's order, through `platform`. Returns false when `path` itself could not be reached.
bool Preview(Platform& platform, const std::string& path, const PreviewOptions& options,
             const std::function<void(const Planned&)>& visit);

}  // namespace purgewell
