// CPurgewellPropPage: the control's property page ("Version") as data. It
// edits no property; the companion module (libpurgewell_ui) shows it.
#pragma once

#include <string>

#include "purgewell_export.h"

namespace purgewell {

class PURGEWELL_API CPurgewellPropPage {
 public:
  CPurgewellPropPage();
  ~CPurgewellPropPage();
  CPurgewellPropPage(const CPurgewellPropPage&) = delete;
  CPurgewellPropPage& operator=(const CPurgewellPropPage&) = delete;

  std::string Caption() const { return "Version"; }
  std::string ProductText() const { return "Purgewell"; }
  std::string MakerText() const { return "Quintelle, Inc."; }
  // "Version: 2.0.3." (with its final period, unlike the Version property).
  const std::string& VersionText() const { return version_; }
  std::string WebAddress() const { return "https://corvane.app/purgewell"; }

 private:
  std::string version_;
};

}  // namespace purgewell
