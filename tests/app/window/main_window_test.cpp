// The main window: start-up and shutdown, the command line, the tools and the
// dispatcher, the window rectangle and the bar layout.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <QToolBar>
#include <QTreeView>

#include "about_dialog.h"
#include "app_test_support.h"
#include "data_files.h"
#include "drive_wipe_dialog.h"
#include "folder_dialogs.h"
#include "help_access.h"
#include "job_dialogs.h"
#include "job_file.h"
#include "job_rows.h"
#include "native_path.h"
#include "preview_window.h"
#include "progress_text.h"
#include "purgewell/events.h"
#include "purgewell/purgewell_ctrl.h"
#include "quick_bin.h"
#include "report_window.h"
#include "run_handlers.h"
#include "settings_store.h"
#include "space_status_window.h"
#include "startup_windows.h"
#include "status_window.h"
#include "themed_icon.h"
#include "tools.h"
#include "translation.h"

namespace corvane::testing {
namespace {

using ::testing::ElementsAre;

// Each test gets a fresh temporary folder and a window rig built on it; dir is declared before rig
// because members are built in declaration order and rig is built from dir.
class MainWindowTest : public ::testing::Test {
 protected:
  QString App(const QString& name) const { return rig.appFolder() + name; }
  // Settings files as an earlier run left them, with this window rectangle.
  void StoreEarlierRun(std::array<int16_t, 4> values, SettingsRecord record = {}) {
    // The app folder may not exist yet in a fresh temporary folder, so it is created before the
    // two settings files are saved.
    QDir().mkpath(rig.appFolder());
    WindowRect rect;
    // The first of the four values is the stored width (a negative one means maximized, as a later
    // test shows); the record defaults unless a test passes its own.
    rect.values = values;
    ASSERT_TRUE(SaveSettingsRecord(rig.appFolder(), record));
    ASSERT_TRUE(SaveWindowRect(rig.appFolder(), rect));
  }
  TempDir dir;
  MainWindowRig rig{dir};
};

TEST_F(MainWindowTest, FirstRunShowsTheWelcomeOnceAndRemembersIt) {
  // With no record of an earlier run, Load marks the welcome as due; it is shown only when the
  // window is activated.
  ASSERT_TRUE(rig.window->Load({}));
  EXPECT_TRUE(rig.window->showWelcome());
  QStringList seen;
  OnNextDialog([&](QDialog* dialog) {
    seen << dialog->objectName() << dialog->windowTitle();
    // The handler collects the dialog's name, its title and the texts of Label1 to Label5, so at
    // least seven entries (2 + 5) means all five labels were found.
    for (int i = 1; i <= 5; ++i) {
      if (auto* label = dialog->findChild<QLabel*>(QString("Label%1").arg(i)))
        seen << label->text();
    }
    dialog->accept();
  });
  rig.window->OnActivated();
  ASSERT_GE(seen.size(), 7);
  EXPECT_EQ(seen[0], "frmWelcome");
  EXPECT_EQ(seen[1], "Welcome to Corvane");
  EXPECT_EQ(seen[2], "Important Information about Corvane from Brannoch Inc.");
  EXPECT_TRUE(seen[3].contains(QString::fromUtf8("\u201cwiped\u201d files are not recoverable")));
  // Accepting the welcome writes sfrun.dat, and that file is what keeps later loads from showing
  // it again.
  EXPECT_TRUE(QFile::exists(App("sfrun.dat")));
  EXPECT_FALSE(rig.window->showWelcome());
  // If a dialog opened here, no handler would answer it and the test would not return.
  rig.window->OnActivated();  // later activations show nothing (no dialog to answer)

  // A second rig on the same folder reads the file written above and so has no welcome due.
  MainWindowRig second(dir);
  ASSERT_TRUE(second.window->Load({}));
  EXPECT_FALSE(second.window->showWelcome());
}

TEST_F(MainWindowTest, SecondCopyEndsAndWritesNothing) {
  // A rig told another copy runs: Load returns false and marks the duplicate, and closing
  // afterwards leaves the app folder without a single entry.
  MainWindowRig duplicate(dir, /*anotherCopy=*/true);
  EXPECT_FALSE(duplicate.window->Load({}));
  EXPECT_TRUE(duplicate.state.app.DuplicateInstance);
  duplicate.window->close();
  EXPECT_TRUE(
      QDir(duplicate.appFolder()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

TEST_F(MainWindowTest, FreshStartWritesTheDefaultsAndOpensMaximized) {
  ASSERT_TRUE(rig.window->Load({}));
  // The default settings record is written whole at load, while the rectangle file holds only zero
  // bytes, the stored form of a maximized window.
  EXPECT_EQ(ReadWholeFile(App("Settings.dat"))->size(), 322);
  EXPECT_EQ(ReadWholeFile(App("Settings2.dat")), QByteArray(8, '\0'));
  EXPECT_TRUE(rig.window->windowState() & Qt::WindowMaximized);
  // Load also creates the Jobs and Report folders.
  EXPECT_TRUE(QDir(App("Jobs")).exists());
  EXPECT_TRUE(QDir(App("Report")).exists());
  EXPECT_EQ(rig.state.job.JobLastRun, "N/A");
  EXPECT_TRUE(rig.state.job.JobSaved);
  EXPECT_EQ(rig.window->bars().PaneText("Static1"), "Press F1 for Help");
  EXPECT_EQ(rig.window->bars().PaneText("Static3"), "0 Items");
  EXPECT_FALSE(rig.window->bars().Tool("WipeNow")->isEnabled());
  EXPECT_TRUE(rig.window->bars().Tool("NewJob")->isEnabled());
}

TEST_F(MainWindowTest, ClosingWhileMaximizedStoresFourZeros) {
  // A stored normal rectangle opens the window unmaximized; closing while maximized then stores
  // eight zero bytes, four zero 16-bit values, instead of a size, and Shutdown writes the layout
  // file.
  StoreEarlierRun({9000, 6000, 150, 300});
  ASSERT_TRUE(rig.window->Load({}));
  EXPECT_FALSE(rig.window->windowState() & Qt::WindowMaximized);
  rig.window->setWindowState(Qt::WindowMaximized);
  ASSERT_TRUE(rig.window->Shutdown());
  EXPECT_EQ(ReadWholeFile(App("Settings2.dat")), QByteArray(8, '\0'));
  EXPECT_TRUE(QFile::exists(App("Corvane.dsl")));
}

TEST_F(MainWindowTest, NormalWindowStoresItsRectangleInTwips) {
  StoreEarlierRun({9000, 6000, 150, 300});
  ASSERT_TRUE(rig.window->Load({}));
  // The stored width is in twips and the window's pixel width is derived from it at the window's
  // logical DPI; after a resize to 700 by 500 the stored size is those pixels converted back to
  // twips.
  const int dpi = rig.window->logicalDpiX();
  EXPECT_EQ(rig.window->width(), TwipsToPixels(9000, dpi));
  rig.window->resize(700, 500);
  ASSERT_TRUE(rig.window->Shutdown());
  const WindowRect stored = WindowRect::Parse(*ReadWholeFile(App("Settings2.dat")));
  EXPECT_EQ(stored.width(), PixelsToTwips(700, dpi));
  EXPECT_EQ(stored.height(), PixelsToTwips(500, dpi));
}

// Under a window manager that draws a frame, the window opens where and as
// large as it was closed, start after start (it once crept down by its title
// bar at every start).
TEST_F(MainWindowTest, TheWindowRectangleRoundTripsOverThreeStarts) {
  // Frame geometry only differs from client geometry under an X window manager, so other platforms
  // skip.
  if (QGuiApplication::platformName() != "xcb") {
    GTEST_SKIP() << "needs an X display with a window manager (scripts/test.sh runs one)";
  }
  StoreEarlierRun({9000, 6000, 1500, 1200});
  rig.MarkFirstRunDone();
  QRect first_frame, first_client;
  // Each start after the first rebuilds the window on the same folder, so it reads the rectangle
  // the previous Shutdown stored.
  for (int start = 0; start < 3; ++start) {
    SCOPED_TRACE(start);
    if (start > 0) rig.Rebuild();
    ASSERT_TRUE(rig.window->Load({}));
    rig.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(rig.window.get()));
    // The window manager reparents and places the frame after the map.
    if (start == 0) {
      // Waits up to ten seconds for the window manager to add a frame; if frame and client
      // geometry never differ, nothing can be compared and the test skips.
      const bool framed = QTest::qWaitFor(
          [&] { return rig.window->frameGeometry() != rig.window->geometry(); }, 10000);
      if (!framed) GTEST_SKIP() << "no window manager draws a frame on this display";
      first_frame = rig.window->frameGeometry();
      first_client = rig.window->geometry();
    } else {
      // The result is ignored: this only waits for the window manager to settle, and the checks
      // that follow report any difference.
      Eventually([&] {
        return rig.window->frameGeometry() == first_frame && rig.window->geometry() == first_client;
      });
      EXPECT_EQ(rig.window->frameGeometry(), first_frame);
      EXPECT_EQ(rig.window->geometry(), first_client);
    }
    ASSERT_TRUE(rig.window->Shutdown());
    // Hiding unmaps the window before the next rebuild maps a new one.
    rig.window->hide();
  }
}

// A second start's hand-over brings a maximized window back maximized, even
// from minimized, and never shrinks it to a normal size it never had.
TEST_F(MainWindowTest, BroughtForwardAMaximizedWindowStaysMaximized) {
  rig.MarkFirstRunDone();
  ASSERT_TRUE(rig.window->Load({}));
  rig.window->setWindowState(Qt::WindowMaximized);
  rig.window->show();
  const QSize maximized = rig.window->size();
  // Minimized is added to the maximized flag rather than replacing it, so the state still says
  // maximized underneath.
  rig.window->setWindowState(rig.window->windowState() | Qt::WindowMinimized);
  ASSERT_TRUE(rig.window->isMinimized());
  const QString file = Q(dir / "handed.txt");
  purgewell::testing::WriteFile(dir / "handed.txt", "x");
  // A hand-over must both restore the window to its maximized size and add the handed file as a
  // row.
  rig.window->TakeForwardedArguments({file});
  EXPECT_FALSE(rig.window->isMinimized());
  EXPECT_TRUE(rig.window->isMaximized());
  EXPECT_EQ(rig.window->size(), maximized);
  EXPECT_EQ(rig.jobs->model().rowCount(), 1);
}

// Names handed over while a modal window is open wait for it to close and are
// taken then, once; a start without names queues nothing (it only brings the
// window forward), so nothing is left to bring windows forward again.
TEST_F(MainWindowTest, AHandOverWaitsForTheModalWindowToClose) {
  rig.MarkFirstRunDone();
  ASSERT_TRUE(rig.window->Load({}));
  rig.window->show();
  QDialog dialog(rig.window.get());
  dialog.setModal(true);
  // show() on a modal dialog makes it the active modal widget without blocking, so the test can go
  // on while it is open.
  dialog.show();  // as a dialog's exec() shows it
  ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
  purgewell::testing::WriteFile(dir / "handed.txt", "x");
  rig.window->TakeForwardedArguments({Q(dir / "handed.txt")});
  // A hand-over with no names only brings the window forward and is not queued, so exactly one
  // waits.
  rig.window->TakeForwardedArguments({});
  EXPECT_EQ(rig.window->waitingArguments(), 1);
  // Processing events while the dialog is open must not take the waiting names.
  QApplication::processEvents();
  EXPECT_EQ(rig.jobs->model().rowCount(), 0);  // not while the dialog is open
  dialog.reject();
  // Closing the dialog lets the queued names be taken, once, after which nothing is left waiting.
  EXPECT_TRUE(Eventually([&] { return rig.jobs->model().rowCount() == 1; }));
  EXPECT_EQ(rig.window->waitingArguments(), 0);
}

TEST_F(MainWindowTest, NegativeStoredWidthOpensMaximized) {
  // A negative stored width is taken as a maximized window.
  StoreEarlierRun({-1, 6000, 150, 300});
  ASSERT_TRUE(rig.window->Load({}));
  EXPECT_TRUE(rig.window->windowState() & Qt::WindowMaximized);
}

TEST_F(MainWindowTest, CancelInTheSaveOfferKeepsTheWindowOpenAndWritesNothing) {
  ASSERT_TRUE(rig.window->Load({}));
  rig.window->show();
  // A dropped path gives the job an unsaved row, so closing asks the save question, answered
  // Cancel here.
  rig.jobs->session().AddDroppedPaths({"/tmp/some file.txt"});
  const QByteArray settings = *ReadWholeFile(App("Settings.dat"));
  rig.prompt.answers = {PromptAnswer::Cancel};
  // Cancel makes close() return false: the window stays, no layout file is written, the settings
  // file keeps its bytes and the row stays.
  EXPECT_FALSE(rig.window->close());
  EXPECT_TRUE(rig.window->isVisible());
  EXPECT_FALSE(QFile::exists(App("Corvane.dsl")));
  EXPECT_EQ(*ReadWholeFile(App("Settings.dat")), settings);
  EXPECT_EQ(rig.jobs->model().size(), 1);
}

TEST_F(MainWindowTest, BusyQuickWipeBinRefusesTheCloseSilently) {
  ASSERT_TRUE(rig.window->Load({}));
  // While the Quick Wipe Bin holds the run lock for a drop, Shutdown refuses without asking
  // anything; once the hold is released it succeeds.
  RunLock::Hold drop = rig.state.runLock.Take(RunKind::BinDrop);
  EXPECT_FALSE(rig.window->Shutdown());
  EXPECT_TRUE(rig.prompt.asked.empty());
  drop.Release();
  EXPECT_TRUE(rig.window->Shutdown());
}

TEST_F(MainWindowTest, CommandLineOpensAJobFileOfTheJobsFolder) {
  QDir().mkpath(App("Jobs"));
  // A job file inside the app's Jobs folder on the command line opens as that job: its name is the
  // file name without .cvj, shown in the Static2 pane, with the file's rows.
  ASSERT_TRUE(WriteWholeFile(App("Jobs/Weekly.cvj"),
                             SerializeJob("N/A", {JobItem{"/data/w.txt", "", "", ""}})));
  ASSERT_TRUE(rig.window->Load({App("Jobs/Weekly.cvj")}));
  EXPECT_TRUE(rig.jobs->jobFromCommandLine());
  EXPECT_EQ(rig.state.job.CurrentJobName, "Weekly");
  EXPECT_EQ(rig.window->bars().PaneText("Static2"), "Job: Weekly");
  ASSERT_EQ(rig.jobs->model().size(), 1);
  EXPECT_EQ(rig.jobs->model().row(0).Path, "/data/w.txt");
}

TEST_F(MainWindowTest, OtherCommandLinesAreAddedAsPathsOnceEach) {
  // A .cvj outside the Jobs folder is not opened as a job but listed as a plain path.
  purgewell::testing::WriteFile(dir / "elsewhere.cvj",
                                "\"N/A\"\r\n\"[FOLDERS]\"\r\n\"[FILES]\"\r\n");
  purgewell::testing::WriteFile(dir / "a.txt", "a");
  QDir().mkpath(Q(dir / "a folder"));
  QString offered;  // a folder opens the Add Folder dialog; it is cancelled here
  OnNextDialog([&](QDialog* dialog) {
    offered = dialog->objectName();
    dialog->reject();
  });
  // The folder opens the Add Folder dialog, cancelled, so it adds no row; the empty string adds
  // nothing and the repeated a.txt is listed once, leaving two rows, the job unsaved, row 0
  // selected and Wipe Now enabled.
  ASSERT_TRUE(rig.window->Load(
      {Q(dir / "elsewhere.cvj"), Q(dir / "a folder"), Q(dir / "a.txt"), "", Q(dir / "a.txt")}));
  EXPECT_FALSE(rig.jobs->jobFromCommandLine());
  EXPECT_EQ(offered, "frmFolder");
  std::vector<QString> paths;
  for (const JobItem& row : rig.jobs->model().rows()) paths.push_back(row.Path);
  EXPECT_THAT(paths, ElementsAre(Q(dir / "elsewhere.cvj"), Q(dir / "a.txt")));
  EXPECT_FALSE(rig.state.job.JobSaved);
  EXPECT_EQ(rig.jobs->SelectedRow(), 0);
  EXPECT_EQ(rig.window->bars().PaneText("Static3"), "2 Items");
  EXPECT_TRUE(rig.window->bars().Tool("WipeNow")->isEnabled());
}

TEST_F(MainWindowTest, ToolsCarryTheirCaptionsInOrder) {
  // Lists each non-separator action as objectName=text in menu order; the & marks the letter Qt
  // underlines as the mnemonic.
  auto captions = [&](QWidget* owner) {
    QStringList out;
    for (QAction* action : owner->actions()) {
      if (!action->isSeparator()) out << action->objectName() + "=" + action->text();
    }
    return out;
  };
  EXPECT_EQ(
      captions(rig.window->bars().Menu("mnuFile")),
      (QStringList{"mnuFileNew=&New Wiping Job", "mnuFileOpen=&Open Wiping Job...",
                   "mnuFileSave=&Save Wiping Job", "mnuFileClose=&Close Wiping Job",
                   "mnuFileDelete=&Delete Open Job", "mnuFileView=&View Last Report...",
                   "mnuFilePreferences=&Preferences...", "mnuFileLaunch=&Launch Explorer Manager",
                   "mnuFileQuickWipeBin=&QuickWipe Bin", "mnuFileExit=E&xit Corvane"}));
  EXPECT_EQ(
      captions(rig.window->bars().Menu("mnuActions")),
      (QStringList{"mnuActionsAddFiles=Add F&iles...", "mnuActionsAddFolder=Add F&older...",
                   "mnuActionsRemove=&Remove Selected Item", "mnuActionsEdit=&Edit Folder Item...",
                   "mnuActionsWipeFreeSpace=Wipe &Free Space...", "mnuActionsWipeNow=&Wipe Now",
                   "mnuActionsPreview=Pre&view..."}));
  EXPECT_EQ(captions(rig.window->bars().Menu("mnuHelp")),
            (QStringList{"mnuHelpContents=&Contents", "mnuHelpWebPage=Corvane &Web Page",
                         "mnuHelpAbout=&About Corvane"}));
  EXPECT_EQ(captions(rig.window->findChild<QToolBar*>("ToolBar1")),
            (QStringList{"NewJob=New Job", "OpenJob=Open Job", "SaveJob=Save Job",
                         "AddFiles=Add Files", "AddFolder=Add Folder", "WipeNow=Wipe Now",
                         "Preview=Preview", "WipeFreeSpace=Wipe Free Space"}));
  EXPECT_EQ(rig.window->bars().Tool("mnuHelpContents")->shortcut(), QKeySequence(Qt::Key_F1));
  EXPECT_EQ(rig.window->windowTitle(), "Corvane");
}

// Every tool bar button has one height (and so its caption one line), with
// either menu style, and each icon has the pixels of the tool bar's size at
// the screen's scale.
TEST_F(MainWindowTest, ToolBarButtonsShareOneHeight) {
  rig.MarkFirstRunDone();
  ASSERT_TRUE(rig.window->Load({}));
  rig.window->show();
  auto* bar = rig.window->findChild<QToolBar*>("ToolBar1");
  // The style is switched on, off and on again, so switching back must keep the heights equal too.
  for (const bool visualStyles : {true, false, true}) {
    SCOPED_TRACE(visualStyles);
    rig.window->bars().SetVisualStyles(visualStyles);
    QApplication::processEvents();
    QSet<int> heights;
    for (QAction* action : bar->actions()) {
      QWidget* button = bar->widgetForAction(action);
      // Actions with no button of their own, such as separators, are skipped.
      if (button == nullptr) continue;
      heights << button->height();
      // The icon must render at the bar's icon size times the device pixel ratio, so a 24-pixel
      // size at scale 2 must give 48 by 48 pixels.
      const qreal scale = bar->devicePixelRatioF();
      EXPECT_EQ(action->icon().pixmap(bar->iconSize(), scale).size(), bar->iconSize() * scale)
          << action->objectName().toStdString();
    }
    // One entry in the set means every button has the same height.
    EXPECT_EQ(heights.size(), 1);
  }
}

// The welcome window fits the screen's free area whatever the scale, and its
// texts are all there to read: in full, or in a scroll area that reaches them.
// Each of the three destructive commands has a picture of its own, and none
// is the theme's red "delete" cross that reads as an error.
TEST_F(MainWindowTest, WipeNowFreeSpaceAndTheBinLookDifferent) {
  // Each tool's icon is rendered at 32 by 32 at scale 1 so the three images can be compared pixel
  // for pixel.
  const auto picture = [this](const char* tool) {
    return rig.window->bars().Tool(tool)->icon().pixmap(QSize(32, 32), 1.0).toImage();
  };
  const QImage wipe_now = picture("mnuActionsWipeNow");
  const QImage free_space = picture("mnuActionsWipeFreeSpace");
  const QImage bin = picture("mnuFileQuickWipeBin");
  EXPECT_FALSE(wipe_now.isNull());
  EXPECT_NE(wipe_now, free_space);
  EXPECT_NE(wipe_now, bin);
  EXPECT_NE(free_space, bin);
  // A theme may not offer edit-delete; the comparison is made only when it does.
  const QIcon cross = QIcon::fromTheme("edit-delete");
  if (!cross.isNull()) {
    EXPECT_NE(wipe_now, SizedIcon(cross, {32}).pixmap(QSize(32, 32), 1.0).toImage());
  }
}

TEST_F(MainWindowTest, TheWelcomeFitsTheScreenAndKeepsAllItsText) {
  WelcomeWindow welcome(nullptr, rig.appFolder());
  welcome.show();
  QApplication::processEvents();
  // The dialog must fit the screen's available area, which leaves out panels and docks.
  const QRect room = welcome.screen()->availableGeometry();
  EXPECT_LE(welcome.width(), room.width());
  EXPECT_LE(welcome.height(), room.height());
  auto* area = welcome.findChild<QScrollArea*>("TextArea");
  ASSERT_NE(area, nullptr);
  QWidget* texts = area->widget();
  // When the text area can scroll, every label is reachable by scrolling; only when it cannot must
  // each label be tall enough for its wrapped text at its width and end inside the viewport.
  const bool scrolls = area->verticalScrollBar()->maximum() > 0;
  if (!scrolls) {
    for (auto* label : texts->findChildren<QLabel*>()) {
      EXPECT_GE(label->height(), label->heightForWidth(label->width()))
          << label->objectName().toStdString();
      EXPECT_LE(label->geometry().bottom(), area->viewport()->height())
          << label->objectName().toStdString();
    }
  }
  welcome.accept();
}

TEST_F(MainWindowTest, DispatcherIgnoresUnknownAndDifferentlyCasedNames) {
  ASSERT_TRUE(rig.window->Load({}));
  rig.jobs->session().AddDroppedPaths({"/tmp/x"});
  // With PromptToSave off, the close that does match removes the row without a question.
  rig.state.prefs.Settings.PromptToSave = 0;
  const int reports = UnknownToolReports();
  // Names are matched exactly: the menu's own name is ignored quietly, while the two other
  // spellings of mnuFileClose, an unknown name and the empty name are each reported, 4 in all, and
  // none of them touches the row.
  for (const char* name : {"mnuFile", "mnufileclose", "MNUFILECLOSE", "Nothing", ""}) {
    rig.window->OnToolClick(name);
    EXPECT_EQ(rig.jobs->model().size(), 1) << name;
  }
  EXPECT_EQ(UnknownToolReports() - reports, 4);  // all but the menu's own name
  rig.window->OnToolClick("mnuFileClose");
  EXPECT_EQ(rig.jobs->model().size(), 0);
  // The web page command opens kWebPage through the rig, which records the address instead.
  rig.window->OnToolClick("mnuHelpWebPage");
  EXPECT_EQ(rig.opened, QStringList{kWebPage});
}

TEST_F(MainWindowTest, EditIsEnabledWhenTheActionsMenuOpensOverAFolderRow) {
  ASSERT_TRUE(rig.window->Load({}));
  AddFolderRow(rig.jobs->model(), "/data", "*.*", "Yes");
  AddFileRow(rig.jobs->model(), "/data/file.txt");
  rig.jobs->SelectRow(1);
  // Edit is enabled when the Actions menu is about to show, from the selected row: off for the
  // file row, on for the folder row.
  rig.window->OnMenuPopup("mnuActions");
  EXPECT_FALSE(rig.window->bars().Tool("mnuActionsEdit")->isEnabled());
  rig.jobs->SelectRow(0);
  rig.window->OnMenuPopup("mnuActions");
  EXPECT_TRUE(rig.window->bars().Tool("mnuActionsEdit")->isEnabled());
}

TEST_F(MainWindowTest, ListFillsTheClientAreaWithItsColumnShares) {
  const int dpi = rig.window->logicalDpiX();
  // The client area is given in twips; the list fills its 1000 pixels and its columns take their
  // twips shares from JobColumnWidths, each converted to pixels.
  rig.window->OnClientAreaChanged(QRect(0, 0, PixelsToTwips(1000, dpi), PixelsToTwips(300, dpi)));
  QTableView* list = rig.jobs->list();
  EXPECT_EQ(list->width(), 1000);
  const ColumnWidths twips = JobColumnWidths(PixelsToTwips(1000, dpi));
  EXPECT_EQ(list->columnWidth(0), TwipsToPixels(twips.name, dpi));
  EXPECT_EQ(list->columnWidth(1), TwipsToPixels(twips.size, dpi));
  EXPECT_EQ(list->columnWidth(3), TwipsToPixels(twips.subFolders, dpi));
}

TEST_F(MainWindowTest, QuickWipeBinToggleRestoresTheWindowState) {
  ASSERT_TRUE(rig.window->Load({}));
  rig.window->setWindowState(Qt::WindowMaximized);
  // Opening the bin records the main window's state (2 for this maximized window) and parks the
  // window: hidden on Wayland, minimized elsewhere.
  rig.window->OnToolClick("mnuFileQuickWipeBin");
  EXPECT_TRUE(rig.state.bin.QuickBinOpen);
  EXPECT_EQ(rig.state.bin.MainStateBeforeBin, 2);
  // Parked: minimized, or hidden where a minimized window could not come back.
  EXPECT_TRUE(IsWaylandSession() ? rig.window->isHidden()
                                 : bool(rig.window->windowState() & Qt::WindowMinimized));
  EXPECT_TRUE(rig.window->bars().Tool("mnuFileQuickWipeBin")->isChecked());

  // With a drop holding the run lock, the second click asks a question titled Operation and leaves
  // the bin open.
  RunLock::Hold drop = rig.state.runLock.Take(RunKind::BinDrop);
  rig.window->OnToolClick("mnuFileQuickWipeBin");
  ASSERT_EQ(rig.prompt.asked.size(), 1u);
  EXPECT_EQ(rig.prompt.asked[0].title, "Operation");
  EXPECT_TRUE(rig.state.bin.QuickBinOpen);

  drop.Release();
  // After the release the click closes the bin, restores the recorded maximized state and unchecks
  // the tool.
  rig.window->OnToolClick("mnuFileQuickWipeBin");
  EXPECT_FALSE(rig.state.bin.QuickBinOpen);
  EXPECT_TRUE(rig.window->windowState() & Qt::WindowMaximized);
  EXPECT_FALSE(rig.window->bars().Tool("mnuFileQuickWipeBin")->isChecked());
}

// Where minimized windows cannot be brought back (Wayland), the bin hides the
// main window instead, and its close shows it again in the state it had.
TEST_F(MainWindowTest, QuickWipeBinHidesTheWindowWhereItCouldNotComeBack) {
  rig.MarkFirstRunDone();
  ASSERT_TRUE(rig.window->Load({}));
  // Forcing parkByHiding takes the hiding path on any platform, so the hide and show back can be
  // checked without Wayland.
  rig.bin->parkByHiding = [] { return true; };
  rig.window->setWindowState(Qt::WindowMaximized);
  rig.window->show();
  rig.window->OnToolClick("mnuFileQuickWipeBin");
  ASSERT_TRUE(rig.state.bin.QuickBinOpen);
  EXPECT_TRUE(rig.window->isHidden());
  EXPECT_FALSE(rig.window->isMinimized());
  rig.window->OnToolClick("mnuFileQuickWipeBin");
  EXPECT_FALSE(rig.state.bin.QuickBinOpen);
  EXPECT_TRUE(rig.window->isVisible());
  EXPECT_TRUE(rig.window->isMaximized());
}

TEST_F(MainWindowTest, LayoutFileRoundTripsAndADamagedOneIsIgnored) {
  ASSERT_TRUE(rig.window->Load({}));
  auto* bar = rig.window->findChild<QToolBar*>("ToolBar1");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(rig.window->toolBarArea(bar), Qt::TopToolBarArea);
  // Moving the tool bar to the left stands for a user's move; SaveLayout writes it to Corvane.dsl.
  rig.window->addToolBar(Qt::LeftToolBarArea, bar);  // the user moved it
  rig.window->SaveLayout();
  ASSERT_TRUE(ReadWholeFile(App("Corvane.dsl")));

  MainWindowRig next(dir);  // the next start finds the bar where it was left
  ASSERT_TRUE(next.window->Load({}));
  auto* restored = next.window->findChild<QToolBar*>("ToolBar1");
  EXPECT_EQ(next.window->toolBarArea(restored), Qt::LeftToolBarArea);

  // A damaged layout file is ignored without a message and the bar stays at the top.
  ASSERT_TRUE(WriteWholeFile(App("Corvane.dsl"), "not a layout"));
  MainWindowRig damaged(dir);  // no message, the built-in layout stays
  ASSERT_TRUE(damaged.window->Load({}));
  EXPECT_EQ(damaged.window->toolBarArea(damaged.window->findChild<QToolBar*>("ToolBar1")),
            Qt::TopToolBarArea);
  EXPECT_TRUE(damaged.prompt.asked.empty());
}

TEST_F(MainWindowTest, MenuStylePreferenceIsAppliedAtLoad) {
  QDir().mkpath(rig.appFolder());
  SettingsRecord record;
  // Both settings take effect at Load, and the menu style can be switched afterwards with
  // ApplyMenuVisualStyles.
  record.MenuVisualStyles = 0;
  record.ShowGridLines = 1;
  ASSERT_TRUE(SaveSettingsRecord(rig.appFolder(), record));
  ASSERT_TRUE(rig.window->Load({}));
  EXPECT_FALSE(rig.window->bars().visualStyles());
  EXPECT_TRUE(rig.jobs->list()->showGrid());
  rig.window->ApplyMenuVisualStyles(true);
  EXPECT_TRUE(rig.window->bars().visualStyles());
}

TEST_F(MainWindowTest, ShredderEventsArriveOnTheWindowsThread) {
  ASSERT_TRUE(rig.window->Load({}));
  struct Log : purgewell::PurgewellEventHandler {
    QStringList names;
    std::vector<QThread*> threads;
    void OnFileDeleted(const std::string& file) override {
      names << QString::fromStdString(file);
      threads.push_back(QThread::currentThread());
    }
  } log;
  // The handler is called from within DeleteFile: exactly one event, for the victim's path, on the
  // test's own thread, and the file is gone.
  rig.window->control().Advise(&log);
  purgewell::testing::WriteFile(dir / "victim.txt", std::string(100000, 'v'));
  EXPECT_TRUE(rig.window->control().DeleteFile(dir / "victim.txt", 1));
  EXPECT_EQ(log.names, QStringList{Q(dir / "victim.txt")});
  ASSERT_EQ(log.threads.size(), 1u);
  EXPECT_EQ(log.threads[0], QThread::currentThread());
  EXPECT_FALSE(QFile::exists(Q(dir / "victim.txt")));
}

TEST_F(MainWindowTest, AsynchronousEventsArriveThroughTheEventLoop) {
  ASSERT_TRUE(rig.window->Load({}));
  struct Log : purgewell::PurgewellEventHandler {
    int deleted = 0;
    QThread* thread = nullptr;
    void OnFileDeleted(const std::string&) override {
      ++deleted;
      thread = QThread::currentThread();
    }
  } log;
  purgewell::CPurgewellCtrl& control = rig.window->control();
  control.Advise(&log);
  // After SetAsynchronous(-1), DeleteFile returns false at once and the work goes on while
  // Eventually runs the event loop.
  control.SetAsynchronous(-1);
  purgewell::testing::WriteFile(dir / "later.txt", "x");
  EXPECT_FALSE(control.DeleteFile(dir / "later.txt", 1));  // returns at once
  // The event loop runs meanwhile.
  ASSERT_TRUE(Eventually([&] { return !control.IsBusy() && log.deleted > 0; }));
  EXPECT_EQ(log.deleted, 1);
  EXPECT_EQ(log.thread, QThread::currentThread());
  EXPECT_FALSE(QFile::exists(Q(dir / "later.txt")));
  EXPECT_EQ(control.LastErrorNumber(), 0);
}

TEST_F(MainWindowTest, Screenshot) {
  StoreEarlierRun({14400, 7200, 0, 0});
  // An empty sfrun.dat is enough to mark the welcome as seen, so none opens over the window.
  QFile(App("sfrun.dat")).open(QIODevice::WriteOnly);
  ASSERT_TRUE(rig.window->Load({}));
  AddFolderRow(rig.jobs->model(), "/home/user/Documents", "*.doc", "Yes");
  AddFileRow(rig.jobs->model(), "/home/user/secret.txt");
  // A name from an old disk that is not UTF-8, and a file a cancelled run left.
  AddFileRow(rig.jobs->model(), PathFromBytes(QByteArray("/home/user/r\xe9sum\xe9.doc")));
  AddFileRow(rig.jobs->model(), "/home/user/backup.iso");
  // Row 3, backup.iso, is marked partly overwritten, as a cancelled run leaves a file.
  rig.jobs->model().SetPartlyOverwritten(3);
  rig.jobs->session().UpdateJobCommands();
  rig.window->show();
  // Two rows chosen for Remove.
  rig.jobs->list()->selectionModel()->select(
      rig.jobs->model().index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  rig.jobs->list()->selectionModel()->select(
      rig.jobs->model().index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  QApplication::processEvents();
  // No control in the window may be cut off before the picture is taken.
  EXPECT_EQ(ClippedControls(rig.window.get()), std::vector<std::string>());
  const QImage shot = rig.window->grab().toImage();
  ASSERT_FALSE(shot.isNull());
  EXPECT_TRUE(shot.save(ArtifactPath("main-window")));
  EXPECT_GT(shot.width(), 400);

  // The dialogs of this window, for a look at their layout.
  WelcomeWindow welcome(rig.window.get(), rig.appFolder());
  welcome.show();
  QApplication::processEvents();
  ExpectWholeAndSave(&welcome, "welcome");
  welcome.close();
  PreferencesDialog preferences(rig.window.get(), rig.state.prefs.Settings, rig.state.app.AppFolder,
                                rig.prompt, *rig.window);
  preferences.show();
  preferences.ShowTab(1);
  QApplication::processEvents();
  ExpectWholeAndSave(&preferences, "preferences");
  preferences.reject();

  AddFolderDialog add_folder(rig.window.get(), rig.prompt, Q(dir.path()), true);
  add_folder.show();
  QApplication::processEvents();
  ExpectWholeAndSave(&add_folder, "add-folder");
  add_folder.reject();
  // Two job files give the Open Job dialog names to list.
  for (const char* name : {"Weekly", "Old photos"}) {
    ASSERT_TRUE(WriteWholeFile(rig.state.app.JobPath(name), "\"N/A\"\r\n\"[FOLDERS]\"\r\n"));
  }
  OpenJobDialog open_job(rig.window.get(), rig.state.app.JobsFolder(), {});
  open_job.show();
  QApplication::processEvents();
  ExpectWholeAndSave(&open_job, "open-job");
  open_job.reject();
}

// The windows of the runs and the bin, for a look at their layout.
TEST_F(MainWindowTest, ScreenshotsOfTheFreeSpaceWipeAndTheBin) {
  rig.MarkFirstRunDone();
  ASSERT_TRUE(rig.window->Load({}));
  DriveList drives;
  // Four drives of different kinds; the last is marked unusable and the first is preselected.
  drives.drives = {MakeDrive("/", "Hard Drive", DriveIcon::HardDrive, "8:1"),
                   MakeDrive("/media/stick", "Removable Drive", DriveIcon::Removable, "8:17"),
                   MakeDrive("/net/share", "Remote Drive", DriveIcon::Remote, "0:50"),
                   MakeDrive("/srv/backup", "Hard Drive", DriveIcon::HardDrive, "8:3")};
  drives.drives[0].source = "/dev/nvme0n1p2";
  drives.drives[0].type = "ext4";
  drives.drives[0].totalBytes = 500107862016;
  drives.drives[0].availableBytes = 131072000000;
  drives.drives[1].source = "/dev/sdb1";
  drives.drives[1].type = "vfat";
  drives.drives[1].name = "STICK";
  drives.drives[1].totalBytes = 16008609792;
  drives.drives[1].availableBytes = 9000000000;
  drives.drives[3].source = "/dev/sda1";
  drives.drives[3].type = "xfs";
  drives.drives[3].usable = false;
  drives.preselected = 0;
  DriveWipeDialog drive_wipe(rig.window.get(), drives, 5, nullptr, true);
  drive_wipe.show();
  QApplication::processEvents();
  ExpectWholeAndSave(&drive_wipe, "drive-wipe");
  drive_wipe.reject();

  rig.state.run.WipeDrive = "/media/stick";
  RunHandlers handlers(rig.state.run);
  auto* status = new SpaceStatusWindow(
      rig.window.get(), rig.prompt, [] {}, false);
  status->show();
  status->ShowProgress(handlers.FreeSpaceProgress(37, 1517568, 4101632));
  QApplication::processEvents();
  ExpectWholeAndSave(status, "space-status");
  status->CloseByRun();

  auto* wipe = new StatusWindow(
      rig.window.get(), rig.prompt, [] {}, false);
  wipe->show();
  ProgressView view = ComputeProgress(
      1048576, 4194304,
      "/home/ann/Documents/Correspondence/2026/Quarterly letters to the board/draft-3.odt", 11,
      340);
  // The path is long on purpose, to show how the status window lays out text wider than itself.
  view.time = TimeLine(42000, 0.375, 12, 340);
  wipe->ShowProgress(view);
  QApplication::processEvents();
  ExpectWholeAndSave(wipe, "wipe-status");
  wipe->CloseByRun();

  JobPreview preview;
  // The totals match the entries: 2 files destroyed with 24576 + 310 = 24886 bytes, 1 link entry
  // removed, 1 folder removed and 1 file kept.
  preview.entries = {{PreviewFate::Destroy, "/home/ann/old/letter.odt", 24576, {}},
                     {PreviewFate::Destroy, "/home/ann/old/.hidden-notes", 310, {}},
                     {PreviewFate::RemoveEntry, "/home/ann/old/link-to-music", 0, {}},
                     {PreviewFate::Keep, "/home/ann/old/shared.pdf", 90112,
                      "other names (hard links) point to its data"},
                     {PreviewFate::RemoveFolder, "/home/ann/old", 0, {}}};
  preview.files = 2;
  preview.bytes = 24886;
  preview.others = 1;
  preview.folders = 1;
  preview.kept = 1;
  PreviewWindow preview_window(rig.window.get(), rig.prompt, preview);
  preview_window.show();
  QApplication::processEvents();
  ExpectWholeAndSave(&preview_window, "preview");
  preview_window.reject();

  purgewell::testing::WriteFile(dir / "dropped.txt", "gone");
  rig.window->show();
  // Triggering the tool opens the bin; the drop runs, and the run lock being free again marks its
  // end before the status text is checked.
  rig.window->bars().Tool("mnuFileQuickWipeBin")->trigger();
  QuickWipeBin* bin = rig.bin->window();
  ASSERT_NE(bin, nullptr);
  bin->TakeDrop({Q(dir / "dropped.txt")});
  ASSERT_TRUE(Eventually([&] { return !rig.state.runLock.held(); }));
  ASSERT_EQ(bin->statusText(), Tr(kLastSuccess));
  ExpectWholeAndSave(bin, "quickwipe-bin");
  bin->close();

  ReportData report{"Weekly",
                    "12/12/26 1:00:00 PM",
                    {"/home/user/Documents"},
                    {"/home/user/secret.txt", "/home/user/notes.odt"},
                    {"/home/user/locked.db - Operation not permitted"}};
  ReportWindow report_window(rig.window.get(), rig.prompt,
                             BuildReportDocument(report, 10, ReportLogo()), rig.appFolder());
  report_window.show();
  QApplication::processEvents();
  ExpectWholeAndSave(&report_window, "report-window");
  report_window.close();

  // The built help file is copied into the app folder so the help viewer has contents to load.
  ASSERT_TRUE(QFile::copy(CORVANE_BUILT_HELP_FILE, rig.appFolder() + kHelpFileName));
  rig.help->ShowHelpTopic(rig.window.get(), 10);
  ASSERT_NE(rig.help->helpObject(), nullptr);
  HelpViewer* viewer = rig.help->helpObject()->viewer();
  ASSERT_NE(viewer, nullptr);
  // The contents are read in the background; the picture wants them.
  auto* contents = viewer->findChild<QTreeView*>("tvContents");
  // The contents tree is filled in the background, so this waits for rows, then 50 ms for
  // painting.
  ASSERT_TRUE(Eventually([&] { return contents->model()->rowCount() > 0; }));
  QTest::qWait(50);  // painted
  ExpectWholeAndSave(viewer, "help-viewer");
  AboutDialog about(rig.window.get());
  about.show();
  QApplication::processEvents();
  ExpectWholeAndSave(&about, "about");
  about.close();
}

TEST_F(MainWindowTest, RightButtonOverTheListOpensTheActionsMenu) {
  ASSERT_TRUE(rig.window->Load({}));
  rig.window->show();
  QMenu* actions = rig.window->bars().Menu("mnuActions");
  // A right-button press on the list viewport opens the Actions menu.
  QTest::mousePress(rig.jobs->list()->viewport(), Qt::RightButton, {}, QPoint(20, 20));
  EXPECT_TRUE(actions->isVisible());
  actions->close();
}

// The right button selects the row under the pointer before the menu is
// built: Remove then asks about that row, not the one selected before.
TEST_F(MainWindowTest, RightButtonSelectsTheRowUnderThePointer) {
  ASSERT_TRUE(rig.window->Load({}));
  rig.window->show();
  AddFolderRow(rig.jobs->model(), "/data/folder", "*.*", "Yes");
  AddFileRow(rig.jobs->model(), "/data/file.txt");
  rig.jobs->SelectRow(0);
  QTableView* list = rig.jobs->list();
  // The centre of the second row's rectangle is where the right button is pressed.
  const QPoint second = list->visualRect(rig.jobs->model().index(1, 0)).center();
  QMenu* actions = rig.window->bars().Menu("mnuActions");
  QTest::mousePress(list->viewport(), Qt::RightButton, {}, second);
  EXPECT_EQ(rig.jobs->SelectedRow(), 1);
  EXPECT_TRUE(actions->isVisible());
  // The right button selected the file row before the menu was built, so Edit is off.
  EXPECT_FALSE(rig.window->bars().Tool("mnuActionsEdit")->isEnabled());  // a file row
  actions->close();
  // Below the last row: the selection stays as it was.
  QTest::mousePress(list->viewport(), Qt::RightButton, {},
                    QPoint(5, list->viewport()->height() - 2));
  EXPECT_EQ(rig.jobs->SelectedRow(), 1);
  actions->close();
}

// The keys a desktop user expects, as key events: the standard shortcuts in
// the menus, Delete and Enter on the list, Shift+F10 and the Menu key for its
// menu, Tab out of the list.
TEST_F(MainWindowTest, KeyboardReachesTheCommands) {
  // Activating the main window would otherwise show the welcome, and the keyboard checks activate
  // it.
  rig.MarkFirstRunDone();  // no welcome window when the main window is activated
  ASSERT_TRUE(rig.window->Load({}));
  struct Shortcut {
    const char* tool;
    QKeySequence::StandardKey key;
  };
  // Each command's shortcut is the platform's standard key for it, so it follows the desktop's own
  // bindings.
  for (const Shortcut& s :
       {Shortcut{"mnuFileNew", QKeySequence::New}, Shortcut{"mnuFileOpen", QKeySequence::Open},
        Shortcut{"mnuFileSave", QKeySequence::Save}, Shortcut{"mnuFileExit", QKeySequence::Quit},
        Shortcut{"mnuActionsRemove", QKeySequence::Delete}}) {
    SCOPED_TRACE(s.tool);
    EXPECT_EQ(rig.window->bars().Tool(s.tool)->shortcut(), QKeySequence(s.key));
  }

  AddFolderRow(rig.jobs->model(), "/data/folder", "*.*", "Yes");
  AddFileRow(rig.jobs->model(), "/data/file.txt");
  rig.jobs->session().UpdateJobCommands();
  QTableView* list = rig.jobs->list();

  // Enter on a folder row opens its Edit Folder Item window.
  rig.jobs->SelectRow(0);
  QString opened;
  OnNextDialog([&opened](QDialog* dialog) {
    opened = dialog->objectName();
    dialog->reject();
  });
  // Enter on a folder row opens frmEdit, the Edit Folder Item window; the handler rejects it.
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_EQ(opened, "frmEdit");

  // Shift+F10 and the Menu key open the Actions menu.
  rig.window->show();
  QMenu* actions = rig.window->bars().Menu("mnuActions");
  QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
  EXPECT_TRUE(actions->isVisible());
  actions->close();
  // A context menu event with the keyboard reason is what the Menu key sends, and it must open the
  // same menu.
  QContextMenuEvent menu_key(QContextMenuEvent::Keyboard, QPoint(1, 1),
                             list->mapToGlobal(QPoint(1, 1)));
  QApplication::sendEvent(list, &menu_key);
  EXPECT_TRUE(actions->isVisible());
  actions->close();

  // Delete removes the selected row, after its question (answered Yes): a
  // shortcut of the active window.
  rig.window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(rig.window.get()));
  // Shortcuts reach only the active window; where the platform refuses activation, the remaining
  // key checks cannot run.
  if (!rig.window->isActiveWindow()) {
    GTEST_SKIP() << "this platform does not let a program activate its window (headless weston)";
  }
  list->setFocus();
  rig.jobs->SelectRow(1);
  rig.prompt.answers = {PromptAnswer::Yes};
  // Qt does not fire the shortcut of a disabled action, so Remove is enabled directly before
  // Delete is pressed.
  rig.window->bars().Tool("mnuActionsRemove")->setEnabled(true);
  QTest::keyClick(list, Qt::Key_Delete);
  ASSERT_EQ(rig.jobs->model().size(), 1);
  EXPECT_EQ(rig.jobs->model().row(0).Path, "/data/folder");
  // With tab key navigation off, Tab moves focus out of the list instead of between its cells.
  EXPECT_FALSE(list->tabKeyNavigation());  // Tab leaves the list

  // Ctrl+, opens Preferences and Ctrl+W closes the job, as in other programs.
  QString preferences;
  OnNextDialog([&preferences](QDialog* dialog) {
    preferences = dialog->objectName();
    dialog->reject();
  });
  QTest::keyClick(list, Qt::Key_Comma, Qt::ControlModifier);
  EXPECT_EQ(preferences, "frmPreferences");
  // With PromptToSave off, Ctrl+W closes the job without a question; activation is requested again
  // because shortcuts go to the active window.
  rig.state.prefs.Settings.PromptToSave = 0;
  rig.window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(rig.window.get()));
  QTest::keyClick(list, Qt::Key_W, Qt::ControlModifier);
  EXPECT_EQ(rig.jobs->model().size(), 0);
}

TEST_F(MainWindowTest, AFolderNobodyCanWriteDoesNotStopTheProgram) {
  purgewell::testing::WriteFile(dir / "file", "x");
  MainWindowRig stuck(dir);
  // Both folders lie under a regular file, so neither can be created; Load still succeeds with the
  // default three passes, Shutdown succeeds and no message is shown.
  stuck.environment.programFolder = Q(dir / "file/bin");
  stuck.environment.dataHome = Q(dir / "file/data");
  stuck.Rebuild();
  ASSERT_TRUE(stuck.window->Load({}));
  EXPECT_EQ(stuck.state.prefs.Settings.WipePasses, 3);
  EXPECT_TRUE(stuck.window->Shutdown());
  EXPECT_TRUE(stuck.prompt.asked.empty());
}

}  // namespace
}  // namespace corvane::testing
