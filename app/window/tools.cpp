/*
 * Holds the one constant table of every menu, menu entry, bar button and status pane, and answers
 * lookups into it. Tools() hands out the whole table in display order, FindTool() scans it for an
 * exact name and returns a pointer into the static array or null, and misses go to
 * ReportUnknownTool(), whose atomic count UnknownToolReports() reads back. Captions are only
 * marked with QT_TRANSLATE_NOOP, so the table holds the untranslated text and translation happens
 * where a caption is shown.
 */
#include "tools.h"

#include <QCoreApplication>
#include <QtGlobal>
#include <atomic>

namespace corvane {
namespace {

using K = ToolKind;
using C = Command;

// The trailing flags are positional: separatorBefore, checkable, f1. For example, "false, true" on
// mnuFileQuickWipeBin makes it checkable with no separator, and the third true on mnuHelpContents
// gives it F1. Names must be unique, because FindTool() returns the first match. A MenuItem names
// its menu by that menu's own name string. Menus and panes carry Command::None, so the main window
// never disables them for want of a handler.
constexpr ToolSpec kTools[] = {
    {"mnuFile", QT_TRANSLATE_NOOP("Corvane", "&File"), "", K::Menu, "", C::None},
    {"mnuFileNew", QT_TRANSLATE_NOOP("Corvane", "&New Wiping Job"), "newsmall", K::MenuItem,
     "mnuFile", C::NewJob},
    {"mnuFileOpen", QT_TRANSLATE_NOOP("Corvane", "&Open Wiping Job..."), "opensmall", K::MenuItem,
     "mnuFile", C::OpenJob},
    {"mnuFileSave", QT_TRANSLATE_NOOP("Corvane", "&Save Wiping Job"), "savesmall", K::MenuItem,
     "mnuFile", C::SaveJob},
    {"mnuFileClose", QT_TRANSLATE_NOOP("Corvane", "&Close Wiping Job"), "", K::MenuItem, "mnuFile",
     C::CloseJob},
    {"mnuFileDelete", QT_TRANSLATE_NOOP("Corvane", "&Delete Open Job"), "", K::MenuItem, "mnuFile",
     C::DeleteJob},
    {"mnuFileView", QT_TRANSLATE_NOOP("Corvane", "&View Last Report..."), "report", K::MenuItem,
     "mnuFile", C::ViewReport, true},
    {"mnuFilePreferences", QT_TRANSLATE_NOOP("Corvane", "&Preferences..."), "", K::MenuItem,
     "mnuFile", C::Preferences},
    {"mnuFileLaunch", QT_TRANSLATE_NOOP("Corvane", "&Launch Explorer Manager"), "", K::MenuItem,
     "mnuFile", C::LaunchManager, true},
    {"mnuFileQuickWipeBin", QT_TRANSLATE_NOOP("Corvane", "&QuickWipe Bin"), "binsmall", K::MenuItem,
     "mnuFile", C::QuickWipeBin, false, true},
    {"mnuFileExit", QT_TRANSLATE_NOOP("Corvane", "E&xit Corvane"), "", K::MenuItem, "mnuFile",
     C::Exit, true},

    {"mnuActions", QT_TRANSLATE_NOOP("Corvane", "&Actions"), "", K::Menu, "", C::None},
    {"mnuActionsAddFiles", QT_TRANSLATE_NOOP("Corvane", "Add F&iles..."), "addfilessmall",
     K::MenuItem, "mnuActions", C::AddFiles},
    {"mnuActionsAddFolder", QT_TRANSLATE_NOOP("Corvane", "Add F&older..."), "addfoldersmall",
     K::MenuItem, "mnuActions", C::AddFolder},
    {"mnuActionsRemove", QT_TRANSLATE_NOOP("Corvane", "&Remove Selected Item"), "delete",
     K::MenuItem, "mnuActions", C::RemoveItem},
    {"mnuActionsEdit", QT_TRANSLATE_NOOP("Corvane", "&Edit Folder Item..."), "", K::MenuItem,
     "mnuActions", C::EditFolderItem},
    {"mnuActionsWipeFreeSpace", QT_TRANSLATE_NOOP("Corvane", "Wipe &Free Space..."),
     "wipspacesmall", K::MenuItem, "mnuActions", C::WipeFreeSpace, true},
    {"mnuActionsWipeNow", QT_TRANSLATE_NOOP("Corvane", "&Wipe Now"), "MainSmall", K::MenuItem,
     "mnuActions", C::WipeNow},
    {"mnuActionsPreview", QT_TRANSLATE_NOOP("Corvane", "Pre&view..."), "previewsmall", K::MenuItem,
     "mnuActions", C::Preview},

    {"mnuHelp", QT_TRANSLATE_NOOP("Corvane", "&Help"), "", K::Menu, "", C::None},
    {"mnuHelpContents", QT_TRANSLATE_NOOP("Corvane", "&Contents"), "helpcontents", K::MenuItem,
     "mnuHelp", C::HelpContents, false, false, true},
    {"mnuHelpWebPage", QT_TRANSLATE_NOOP("Corvane", "Corvane &Web Page"), "", K::MenuItem,
     "mnuHelp", C::HelpWebPage},
    {"mnuHelpAbout", QT_TRANSLATE_NOOP("Corvane", "&About Corvane"), "", K::MenuItem, "mnuHelp",
     C::HelpAbout},

    {"NewJob", QT_TRANSLATE_NOOP("Corvane", "New Job"), "newlarge", K::BarButton, "", C::NewJob},
    {"OpenJob", QT_TRANSLATE_NOOP("Corvane", "Open Job"), "openlarge", K::BarButton, "",
     C::OpenJob},
    {"SaveJob", QT_TRANSLATE_NOOP("Corvane", "Save Job"), "savelarge", K::BarButton, "",
     C::SaveJob},
    {"AddFiles", QT_TRANSLATE_NOOP("Corvane", "Add Files"), "addfileslarge", K::BarButton, "",
     C::AddFiles},
    {"AddFolder", QT_TRANSLATE_NOOP("Corvane", "Add Folder"), "addfolderlarge", K::BarButton, "",
     C::AddFolder},
    {"WipeNow", QT_TRANSLATE_NOOP("Corvane", "Wipe Now"), "MainLarge", K::BarButton, "",
     C::WipeNow},
    {"Preview", QT_TRANSLATE_NOOP("Corvane", "Preview"), "previewlarge", K::BarButton, "",
     C::Preview},
    {"WipeFreeSpace", QT_TRANSLATE_NOOP("Corvane", "Wipe Free Space"), "wipespacelarge",
     K::BarButton, "", C::WipeFreeSpace},

    {"Static1", QT_TRANSLATE_NOOP("Corvane", "Press F1 for Help"), "", K::Pane, "", C::None},
    {"Static2", "", "", K::Pane, "", C::None},
    {"Static3", QT_TRANSLATE_NOOP("Corvane", "0 Items"), "", K::Pane, "", C::None},
};

// Atomic, so reports from any thread are counted without a data race; it is never reset.
std::atomic<int> g_unknown{0};

}  // namespace

// The array converts to a span over all of its entries; the span points into static storage and
// stays valid for the whole run.
std::span<const ToolSpec> Tools() {
  return kTools;
}

// A linear scan, which is enough for a table of a few dozen entries.
const ToolSpec* FindTool(const QString& name) {
  for (const ToolSpec& tool : kTools) {
    // A case-sensitive, exact comparison against the ASCII name, so "mnufile" finds nothing and an
    // empty name returns null.
    if (name == QLatin1String(tool.name)) return &tool;
  }
  return nullptr;
}

// The count goes up in every build, so tests can check it even where nothing is logged.
void ReportUnknownTool(const QString& name, const char* where) {
  ++g_unknown;
#ifndef NDEBUG
  // Logs the caller's label and the bad name; release builds only silence the unused-parameter
  // warnings.
  qCritical("programming error: %s names no tool: \"%s\"", where, qUtf8Printable(name));
#else
  (void)name;
  (void)where;
#endif
}

// The total number of misses since start, read atomically.
int UnknownToolReports() {
  return g_unknown.load();
}

}  // namespace corvane
