/*
 * Holds the table of every menu, menu entry, tool bar button and status pane in the order they are
 * built, finds an entry by its exact name, and counts reports of names the table lacks. Reports
 * are counted in every build and are logged only in debug builds.
 */
#include "tools.h"

#include <QtGlobal>
#include <atomic>

namespace corvane {
namespace {

using K = ToolKind;
using C = Command;

// A menu's entries must come after the menu, since building looks up each entry's menu by name
// among menus already made. Several commands appear twice, once as a menu entry and once as a bar
// button with another name, so both raise the same Command. Trailing flags are positional fields
// of ToolSpec; omitted ones keep their defaults. The three panes close the table; Static3 starts
// with the item count text.
constexpr ToolSpec kTools[] = {
    {"mnuFile", "&File", "", K::Menu, "", C::None},
    {"mnuFileNew", "&New Wiping Job", "newsmall", K::MenuItem, "mnuFile", C::NewJob},
    {"mnuFileOpen", "&Open Wiping Job...", "opensmall", K::MenuItem, "mnuFile", C::OpenJob},
    {"mnuFileSave", "&Save Wiping Job", "savesmall", K::MenuItem, "mnuFile", C::SaveJob},
    {"mnuFileClose", "&Close Wiping Job", "", K::MenuItem, "mnuFile", C::CloseJob},
    {"mnuFileDelete", "&Delete Open Job", "", K::MenuItem, "mnuFile", C::DeleteJob},
    {"mnuFileView", "&View Last Report...", "report", K::MenuItem, "mnuFile", C::ViewReport, true},
    {"mnuFilePreferences", "&Preferences...", "", K::MenuItem, "mnuFile", C::Preferences},
    {"mnuFileLaunch", "&Launch Explorer Manager", "", K::MenuItem, "mnuFile", C::LaunchManager,
     true},
    {"mnuFileQuickWipeBin", "&QuickWipe Bin", "MainSmall", K::MenuItem, "mnuFile", C::QuickWipeBin,
     false, true},
    {"mnuFileExit", "E&xit Corvane", "", K::MenuItem, "mnuFile", C::Exit, true},

    {"mnuActions", "&Actions", "", K::Menu, "", C::None},
    {"mnuActionsAddFiles", "Add F&iles...", "addfilessmall", K::MenuItem, "mnuActions",
     C::AddFiles},
    {"mnuActionsAddFolder", "Add F&older...", "addfoldersmall", K::MenuItem, "mnuActions",
     C::AddFolder},
    {"mnuActionsRemove", "&Remove Selected Item", "delete", K::MenuItem, "mnuActions",
     C::RemoveItem},
    {"mnuActionsEdit", "&Edit Folder Item...", "", K::MenuItem, "mnuActions", C::EditFolderItem},
    {"mnuActionsWipeFreeSpace", "Wipe &Free Space...", "wipspacesmall", K::MenuItem, "mnuActions",
     C::WipeFreeSpace, true},
    {"mnuActionsWipeNow", "&Wipe Now", "MainSmall", K::MenuItem, "mnuActions", C::WipeNow},
    {"mnuActionsPreview", "Pre&view...", "previewsmall", K::MenuItem, "mnuActions", C::Preview},

    {"mnuHelp", "&Help", "", K::Menu, "", C::None},
    {"mnuHelpContents", "&Contents", "helpcontents", K::MenuItem, "mnuHelp", C::HelpContents, false,
     false, true},
    {"mnuHelpWebPage", "Corvane &Web Page", "", K::MenuItem, "mnuHelp", C::HelpWebPage},
    {"mnuHelpAbout", "&About Corvane", "", K::MenuItem, "mnuHelp", C::HelpAbout},

    {"NewJob", "New Job", "newlarge", K::BarButton, "", C::NewJob},
    {"OpenJob", "Open Job", "openlarge", K::BarButton, "", C::OpenJob},
    {"SaveJob", "Save Job", "savelarge", K::BarButton, "", C::SaveJob},
    {"AddFiles", "Add Files", "addfileslarge", K::BarButton, "", C::AddFiles},
    {"AddFolder", "Add Folder", "addfolderlarge", K::BarButton, "", C::AddFolder},
    {"WipeNow", "Wipe Now", "MainLarge", K::BarButton, "", C::WipeNow},
    {"Preview", "Preview", "previewlarge", K::BarButton, "", C::Preview},
    {"WipeFreeSpace", "Wipe Free Space", "wipespacelarge", K::BarButton, "", C::WipeFreeSpace},

    {"Static1", "Press F1 for Help", "", K::Pane, "", C::None},
    {"Static2", "", "", K::Pane, "", C::None},
    {"Static3", "0 Items", "", K::Pane, "", C::None},
};

// Atomic, so reports from any thread are counted without a data race; the count only grows for the
// life of the process.
std::atomic<int> g_unknown{0};

}  // namespace

// A view of the static table, valid for the whole run.
std::span<const ToolSpec> Tools() {
  return kTools;
}

// A linear scan with an exact, case-sensitive comparison; a name not in the table gives null.
const ToolSpec* FindTool(const QString& name) {
  for (const ToolSpec& tool : kTools) {
    if (name == QLatin1String(tool.name)) return &tool;
  }
  return nullptr;
}

// The counter rises in every build; only debug builds log the caller's description and the name
// through qCritical.
void ReportUnknownTool(const QString& name, const char* where) {
  ++g_unknown;
#ifndef NDEBUG
  qCritical("programming error: %s names no tool: \"%s\"", where, qUtf8Printable(name));
#else
  (void)name;
  (void)where;
#endif
}

// The number of reports made since the program started.
int UnknownToolReports() {
  return g_unknown.load();
}

}  // namespace corvane
