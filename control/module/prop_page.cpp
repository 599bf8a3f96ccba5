/*
 * Property page that formats its version text and counts itself among the module's live objects.
 */
#include "purgewell/prop_page.h"

#include <cstdio>

#include "module/module_count.h"
#include "purgewell/version.h"

namespace purgewell {

CPurgewellPropPage::CPurgewellPropPage() {
  char text[32];
  std::snprintf(text, sizeof text, "Version: %i.%i.%i.", PURGEWELL_VERSION_MAJOR,
                PURGEWELL_VERSION_MINOR, PURGEWELL_VERSION_PATCH);
  version_ = text;
  CountModuleObject(+1);
}

CPurgewellPropPage::~CPurgewellPropPage() {
  // Balances the constructor's +1 when the page is destroyed.
  CountModuleObject(-1);
}

}  // namespace purgewell
