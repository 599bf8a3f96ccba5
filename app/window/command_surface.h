// Where procedures switch commands and write status texts: the main window's
// command bars (tools and panes by name) and its title.
#pragma once

#include <QString>

namespace corvane {

class CommandSurface {
 public:
  virtual ~CommandSurface() = default;
  virtual void SetToolEnabled(const QString& name, bool enabled) = 0;
  virtual void SetPaneText(const QString& name, const QString& text) = 0;
  virtual void SetTitle(const QString& title) = 0;
};

}  // namespace corvane
