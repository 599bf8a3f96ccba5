// The one table of the main window's tools: every menu, menu entry, tool bar
// button and status pane with its name, caption, image, kind, the menu it
// belongs to and the command it runs. The bars are built from it, clicks are
// dispatched through it, and command states are set by its names; a name that
// is not in it is a programming error (ReportUnknownTool).
#pragma once

#include <QString>
#include <span>

namespace corvane {

enum class ToolKind { Menu, MenuItem, BarButton, Pane };

// What a tool does. Tools sharing a command run the same procedure.
enum class Command {
  None,  // a menu title or a pane: nothing to run
  NewJob,
  OpenJob,
  SaveJob,
  CloseJob,
  DeleteJob,
  ViewReport,
  Preferences,
  LaunchManager,
  QuickWipeBin,
  Exit,
  AddFiles,
  AddFolder,
  RemoveItem,
  EditFolderItem,
  WipeFreeSpace,
  WipeNow,
  Preview,
  HelpContents,
  HelpWebPage,
  HelpAbout,
};

struct ToolSpec {
  const char* name;     // the object name, compared exactly
  const char* caption;  // menu text, button text, or a pane's first text
  const char* image;    // the image's name, or "" for none
  ToolKind kind;
  const char* menu;  // the menu a MenuItem belongs to; "" otherwise
  Command command;
  bool separatorBefore = false;  // MenuItem: a separator above it
  bool checkable = false;
  bool f1 = false;  // MenuItem: F1 is its shortcut
};

// Every tool, in the order the bars show them.
std::span<const ToolSpec> Tools();
// The tool named exactly `name`, or null.
const ToolSpec* FindTool(const QString& name);

// A name that is no tool's: a programming error. Debug builds say so on the
// log; every build counts it, so tests can see it happened.
void ReportUnknownTool(const QString& name, const char* where);
int UnknownToolReports();

}  // namespace corvane
