/*
 * Runs Preview on a freshly made POSIX platform instead of one the caller supplies.
 */
#include "purgewell/preview.h"

#include "engine/walk_preview.h"
#include "platform/platform.h"

namespace purgewell {

bool Preview(const std::string& path, const PreviewOptions& options,
             const std::function<void(const Planned&)>& visit) {
  // Kept in scope while the overload uses its reference.
  const std::shared_ptr<Platform> platform = MakePosixPlatform();
  return Preview(*platform, path, options, visit);
}

}  // namespace purgewell
