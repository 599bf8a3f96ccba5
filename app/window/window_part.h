// A part of the main window: a feature that lives in the window (the job list,
// later the runs) and that the window calls at its own steps. The window owns
// its parts; each part takes what it needs in its constructor.
#pragma once

#include <QRect>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

#include "tools.h"

namespace corvane {

class MainWindowPart {
 public:
  virtual ~MainWindowPart() = default;

  // The commands this part carries out.
  virtual std::vector<std::pair<Command, std::function<void()>>> Commands() = 0;
  // The last step of loading, settings read and data folders made: the
  // program's arguments (empty when there are none).
  virtual void Start(const QStringList& /*arguments*/) {}
  // The command line a second copy of the program handed over (paths to add).
  virtual void TakeArguments(const QStringList& /*arguments*/) {}
  // The menu `name` is about to open.
  virtual void MenuOpening(const QString& /*name*/) {}
  // The area the bars leave free, in twips.
  virtual void ClientAreaChanged(const QRect& /*twips*/) {}
  // The first step of closing the window; false keeps it open.
  virtual bool MayClose() { return true; }
  // The grid-lines preference.
  virtual void ApplyGridLines(bool /*on*/) {}
};

}  // namespace corvane
