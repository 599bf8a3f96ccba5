// The QuickWipe Bin as a user meets it: opened from the main window's menu,
// real drops on its drop area, files really shredded in a temporary folder.
#include "quick_bin.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include "app_test_support.h"
#include "control_events.h"
#include "progress_bar.h"
#include "window_finder.h"

namespace corvane::testing {
namespace {

using purgewell::testing::Exists;
using purgewell::testing::WriteFile;

// Fixture with a main window rig in a temporary folder: the bin is opened through its toolbar
// action, so every test starts with the bin shown and the main window parked.
class QuickBinTest : public ::testing::Test {
 protected:
  // Marks the first run done and loads before the bin opens, and sets three passes before any
  // drop, so every shred in these tests uses that level.
  QuickBinTest() {
    rig.MarkFirstRunDone();
    EXPECT_TRUE(rig.window->Load({}));
    rig.state.prefs.Settings.WipePasses = 3;
    rig.window->show();
    // Triggering the toolbar action, as a click would, is what creates the window that bin()
    // returns.
    rig.window->bars().Tool("mnuFileQuickWipeBin")->trigger();
  }
  // Reads the window back from the rig on each call rather than keeping it, because the pointer
  // can go null once the bin closes.
  QuickWipeBin* bin() const { return rig.bin->window(); }
  // A real drop of `data` on the drop area; true when the drop was taken.
  bool Drop(QMimeData* data) {
    // Events go to the drop area child, not to the bin window, because the drop area is the widget
    // that takes drags.
    QWidget* target = bin()->findChild<QWidget*>("imgDrop");
    // A drag enter is sent before the drop, as in a real drag, so whatever the bin sets on
    // entering, such as the highlight, is in place when the drop arrives.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    // Whether the bin took the drop; DropsWithoutFilesChangeNothing relies on this being false for
    // text and for non-local URLs.
    return drop.isAccepted();
  }
  // Each path becomes a local-file URL, the form a file manager's drag carries.
  bool DropFiles(const std::vector<std::string>& paths) {
    QMimeData data;
    QList<QUrl> urls;
    for (const std::string& path : paths) urls << QUrl::fromLocalFile(Q(path));
    data.setUrls(urls);
    // The QMimeData lives on this stack frame, so the drop is sent and handled before the function
    // returns; the wait afterwards covers the shred the drop started.
    const bool taken = Drop(&data);
    WaitIdle();
    return taken;
  }
  // The run lock is held while a shred runs, so waiting for it to be free waits for the shred to
  // end; processEvents then delivers the status updates posted after the run.
  void WaitIdle() {
    Eventually([&] { return !rig.state.runLock.held(); });
    QCoreApplication::processEvents();
  }
  // Tests compare this against kLastErrors and kLastSuccess to tell how the last drop ended.
  QString Status() const { return bin()->statusText(); }

  // Declared before the rig, so the temporary folder is built first and removed last, after the
  // rig that uses it.
  TempDir dir;
  MainWindowRig rig{dir};
};

// Checks what opening did: on top, titled, marked open in the app state, the toolbar action
// checked, the progress bar hidden, and each focusable control, plus the drop area, given an
// accessible name.
TEST_F(QuickBinTest, OpensOnTopAndTheMainWindowMinimizes) {
  ASSERT_NE(bin(), nullptr);
  EXPECT_TRUE(bin()->isVisible());
  EXPECT_TRUE(bin()->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(bin()->windowTitle(), "QuickWipe Bin");
  EXPECT_TRUE(rig.state.bin.QuickBinOpen);
  // Parked: minimized, or hidden where a minimized window could not come back.
  EXPECT_TRUE(IsWaylandSession() ? rig.window->isHidden()
                                 : bool(rig.window->windowState() & Qt::WindowMinimized));
  EXPECT_TRUE(rig.window->bars().Tool("mnuFileQuickWipeBin")->isChecked());
  EXPECT_FALSE(bin()->findChild<ProgressBarEx*>("pb1")->isVisible());
  // The drop area takes no focus, so it is named here explicitly to be checked along with the
  // focusable controls.
  for (QWidget* child : bin()->findChildren<QWidget*>()) {
    if (child->focusPolicy() != Qt::NoFocus || child->objectName() == "imgDrop") {
      EXPECT_FALSE(child->accessibleName().isEmpty()) << child->objectName().toStdString();
    }
  }
}

// Two files and a folder dropped together: the files go, the folder and its contents stay, and the
// status shows errors instead of success.
TEST_F(QuickBinTest, FilesAreShreddedFoldersLeftAlone) {
  WriteFile(dir / "a.txt", "alpha");
  WriteFile(dir / "b.txt", "beta");
  ASSERT_EQ(::mkdir((dir / "folder").c_str(), 0755), 0);
  WriteFile(dir / "folder/inside.txt", "kept");
  // Mode 0444 leaves b.txt read-only; that it is gone afterwards shows the bin made it writable
  // before shredding.
  ASSERT_EQ(::chmod((dir / "b.txt").c_str(), 0444), 0);  // read-only: made writable first
  ASSERT_TRUE(DropFiles({dir / "a.txt", dir / "folder", dir / "b.txt"}));
  EXPECT_FALSE(Exists(dir / "a.txt"));
  EXPECT_FALSE(Exists(dir / "b.txt"));
  EXPECT_TRUE(Exists(dir / "folder/inside.txt"));
  // The folder was left alone, and the bin says so instead of a success.
  EXPECT_EQ(Status(), kLastErrors);
  // The handler is registered before the click, because the error window opens during click() and
  // the test has no other way to reach it.
  QStringList lines;
  OnNextDialog([&lines](QDialog* dialog) {
    auto* list = dialog->findChild<QListWidget*>("List1");
    for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
    EXPECT_TRUE(list->wordWrap());
    dialog->accept();
  });
  // Panel1 holds the status text; a click on it while errors are shown opens the error list.
  bin()->findChild<QPushButton*>("Panel1")->click();
  // The one line is the folder's path followed by kFolderLeftAlone; the two shredded files add
  // nothing.
  EXPECT_EQ(lines, QStringList{Q(dir / "folder") + kFolderLeftAlone});
  EXPECT_FALSE(bin()->findChild<ProgressBarEx*>("pb1")->isVisible());
  EXPECT_TRUE(bin()->findChild<QPushButton*>("cmdCancel")->isEnabled());

  // A click on the success text shows nothing.
  WriteFile(dir / "c.txt", "gamma");
  ASSERT_TRUE(DropFiles({dir / "c.txt"}));
  ASSERT_EQ(Status(), kLastSuccess);
  bool shown = false;
  // Keeps the timer OnNextDialog returns, so the watch can be deleted after the wait and cannot
  // catch a dialog opened later.
  QTimer* watch = OnNextDialog([&shown](QDialog* dialog) {
    shown = true;
    dialog->accept();
  });
  bin()->findChild<QPushButton*>("Panel1")->click();
  // A short wait gives any dialog the click would open time to appear before the watch is removed.
  QTest::qWait(30);
  delete watch;
  EXPECT_FALSE(shown);
}

// A file with two hard-linked names is refused by the control, while the other file in the same
// drop is still shredded.
TEST_F(QuickBinTest, AFileTheControlRefusesIsListedInTheErrorWindow) {
  WriteFile(dir / "linked.txt", "two names");
  // link() gives the file's data a second directory entry, other-name.txt.
  ASSERT_EQ(::link((dir / "linked.txt").c_str(), (dir / "other-name.txt").c_str()), 0);
  WriteFile(dir / "fine.txt", "fine");
  ASSERT_TRUE(DropFiles({dir / "linked.txt", dir / "fine.txt"}));
  EXPECT_EQ(Status(), kLastErrors);
  EXPECT_TRUE(Exists(dir / "linked.txt"));  // its other name keeps the data: left whole
  EXPECT_FALSE(Exists(dir / "fine.txt"));
  // One line per refused item, made of the path, " - ", then the reason.
  ASSERT_EQ(bin()->quickErrors().size(), 1);
  EXPECT_THAT(bin()->quickErrors()[0].toStdString(),
              ::testing::StartsWith(dir / "linked.txt" + " - "));

  // Two clicks show that the window can be opened again with the same lines, each time closed
  // through its own OK button.
  for (int click = 0; click < 2; ++click) {  // a fresh window each time
    QStringList lines;
    OnNextDialog([&lines](QDialog* dialog) {
      EXPECT_EQ(dialog->objectName(), "frmQuickErrors");
      EXPECT_EQ(dialog->windowTitle(), "QuickWipe Errors");
      auto* list = dialog->findChild<QListWidget*>("List1");
      for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
      dialog->findChild<QPushButton*>("cmdOK")->click();
    });
    bin()->findChild<QPushButton*>("Panel1")->click();
    EXPECT_EQ(lines, bin()->quickErrors());
  }
}

// A first drop sets the status to success; the two later drops carry no local file and must be
// refused without starting a run or changing that status.
TEST_F(QuickBinTest, DropsWithoutFilesChangeNothing) {
  WriteFile(dir / "a.txt", "alpha");
  ASSERT_TRUE(DropFiles({dir / "a.txt"}));
  ASSERT_EQ(Status(), kLastSuccess);
  QMimeData text;
  // Plain text naming a path is not a file URL, so it is refused even though it reads like a path.
  text.setText(Q(dir / "x.txt"));
  EXPECT_FALSE(Drop(&text));
  QMimeData remote;
  remote.setUrls({QUrl("https://example.invalid/file.txt")});
  EXPECT_FALSE(Drop(&remote));
  // The lock still free shows that neither refused drop started a shred.
  EXPECT_FALSE(rig.state.runLock.held());
  EXPECT_EQ(Status(), kLastSuccess);
}

// A drag the bin would take lights the drop area up in the palette's
// highlight; whatever the file manager proposed, the bin takes a copy, so the
// source never deletes its side.
TEST_F(QuickBinTest, ADragLightsTheAreaAndIsTakenAsACopy) {
  WriteFile(dir / "d.txt", "delta");
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(Q(dir / "d.txt"))});
  QWidget* target = bin()->findChild<QWidget*>("imgDrop");
  // The file manager proposes a move, as it does within one file system.
  const auto enter = [&] {
    QDragEnterEvent event(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                          Qt::NoModifier);
    // A move is proposed; the checks below expect the bin to answer Copy instead.
    event.setDropAction(Qt::MoveAction);
    QCoreApplication::sendEvent(target, &event);
    EXPECT_TRUE(event.isAccepted());
    EXPECT_EQ(event.dropAction(), Qt::CopyAction);
  };
  enter();
  // The highlight is set by an enter, cleared by a leave, set again by the next enter and cleared
  // once the drop is done.
  EXPECT_TRUE(bin()->dropHighlighted());
  QDragLeaveEvent leave;
  QCoreApplication::sendEvent(target, &leave);
  EXPECT_FALSE(bin()->dropHighlighted());
  // Back over the area, and dropped there.
  enter();
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                  Qt::NoModifier);
  drop.setDropAction(Qt::MoveAction);
  QCoreApplication::sendEvent(target, &drop);
  EXPECT_TRUE(drop.isAccepted());
  EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
  // The drop only starts the shred; waiting for the run lock lets the file's removal be checked.
  WaitIdle();
  EXPECT_FALSE(Exists(dir / "d.txt"));
  EXPECT_FALSE(bin()->dropHighlighted());
}

// Links to a file and to a folder: only the links are removed, the target stays and the status is
// success.
TEST_F(QuickBinTest, ALinkIsRemovedAndItsTargetKept) {
  WriteFile(dir / "target.txt", "target");
  ASSERT_EQ(::symlink((dir / "target.txt").c_str(), (dir / "link").c_str()), 0);
  // folder-link points at the test's own temporary folder, which holds target.txt; were it
  // followed, that file would be shredded too.
  ASSERT_EQ(::symlink(dir.path().c_str(), (dir / "folder-link").c_str()), 0);
  ASSERT_TRUE(DropFiles({dir / "link", dir / "folder-link"}));
  EXPECT_FALSE(Exists(dir / "link"));
  EXPECT_FALSE(Exists(dir / "folder-link"));
  EXPECT_TRUE(Exists(dir / "target.txt"));
  EXPECT_EQ(Status(), kLastSuccess);
}

// A large file keeps the shred busy while, from inside the first progress event, the test tries to
// close the bin, to turn it off from the main window and to drop again; each must be refused.
TEST_F(QuickBinTest, NoCloseDuringADropAndTheMainWindowGetsItsStateBack) {
  // 24 << 20 bytes is 24 MiB.
  WriteFile(dir / "big.bin", std::string(24 << 20, 'x'));
  bool refused_by_bin = false;
  bool refused_by_main = false;
  bool second_drop_refused = false;
  bool tried = false;
  // Relays the bin control's signals; held in a unique_ptr so it can be dropped once the run is
  // over, before the bin window goes away.
  auto events = std::make_unique<ControlEvents>(bin()->control());
  QObject::connect(events.get(), &ControlEvents::fileDeleteProgress, [&] {
    // Only the first progress event makes the attempts; later events return at once.
    if (tried) return;
    tried = true;
    bin()->close();
    // The close counts as refused when the bin still exists and is still visible.
    refused_by_bin = bin() != nullptr && bin()->isVisible();
    rig.window->OnToolClick("mnuFileQuickWipeBin");
    // The main window's refusal shows as a prompt titled "Operation" while the bin stays marked
    // open.
    refused_by_main = rig.state.bin.QuickBinOpen && !rig.prompt.asked.empty() &&
                      rig.prompt.asked.back().title == "Operation";
    QMimeData more;
    more.setUrls({QUrl::fromLocalFile(Q(dir / "big.bin"))});
    // Drop returns false when the second drop is not taken while the first run is still going.
    second_drop_refused = !Drop(&more);
  });
  ASSERT_TRUE(DropFiles({dir / "big.bin"}));
  EXPECT_TRUE(tried);
  EXPECT_TRUE(refused_by_bin);
  EXPECT_TRUE(refused_by_main);
  EXPECT_TRUE(second_drop_refused);
  EXPECT_FALSE(Exists(dir / "big.bin"));
  events.reset();

  // Closed from its own button: the main window comes back as it was.
  QPointer<QuickWipeBin> window = bin();
  // The QPointer taken above clears itself when the window is deleted, which the last check uses
  // to see the window destroyed, not merely hidden.
  window->findChild<QPushButton*>("cmdCancel")->click();
  QCoreApplication::processEvents();
  EXPECT_FALSE(rig.state.bin.QuickBinOpen);
  EXPECT_FALSE(rig.window->windowState() & Qt::WindowMinimized);
  EXPECT_FALSE(rig.window->bars().Tool("mnuFileQuickWipeBin")->isChecked());
  // A short wait lets the deferred deletion run before the pointer is checked.
  QTest::qWait(10);
  EXPECT_TRUE(window.isNull());
}

}  // namespace
}  // namespace corvane::testing
