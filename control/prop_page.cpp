/*
 * Builds the page's version text and counts each page object in the module's live-object count for
 * as long as it exists.
 */
#include "prop_page.h"

#include <cstdio>

#include "module_count.h"

namespace purgewell {

CPurgewellPropPage::CPurgewellPropPage() {
  char text[32];
  std::snprintf(text, sizeof text, "Version: %i.%i.%i.", 2, 0, 3);
  version_ = text;
  CountModuleObject(+1);
}

CPurgewellPropPage::~CPurgewellPropPage() {
  CountModuleObject(-1);
}

}  // namespace purgewell
