// The Explorer Manager's own work: the Trash wiped entry by entry with its
// records, and the file-manager entries it keeps; and the real program writing
// them into a temporary data folder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <csignal>

#include "app_test_support.h"
#include "data_files.h"
#include "disk_image.h"
#include "file_manager_entries.h"
#include "manager_bus.h"
#include "manager_link.h"
#include "manager_panel.h"
#include "mountinfo.h"
#include "native_path.h"
#include "purgewell/purgewell_ctrl.h"
#include "trash_wiper.h"

namespace corvane::testing {
namespace {

using purgewell::testing::Exists;
using purgewell::testing::ReadFile;
using purgewell::testing::WriteFile;

// A fresh temporary folder holds a Trash laid out as files and info subfolders, and a control is
// built over a PlainExecutor; each test adds entries and records, then wipes through TrashWiper.
class TrashTest : public ::testing::Test {
 protected:
  // Both subfolders exist before any test body runs, so tests only add entries; mkpath also makes
  // the Trash folder itself.
  TrashTest() {
    QDir().mkpath(Q(dir / "Trash/files"));
    QDir().mkpath(Q(dir / "Trash/info"));
  }
  // An entry of the Trash and its record.
  void Trashed(const std::string& name) {
    // Only the record is written, under info as the name plus .trashinfo, with a Path line naming
    // a made-up original place. The entry under files is the caller's to make, so a record can
    // exist with no entry, as stale does below.
    WriteFile(dir / ("Trash/info/" + name + ".trashinfo"),
              "[Trash Info]\nPath=/home/x/" + name + "\n");
  }
  // Wipes this fixture's one Trash folder with the shared control. A caller's progress callback
  // gets done, total and a text; returning false stops the wipe, as the cancel test shows.
  TrashResult Wipe(const std::function<bool(int, int, const QString&)>& progress = {}) {
    TrashWiper wiper(control, {Q(dir / "Trash")}, 1);
    return wiper.WipeAll(progress);
  }
  TempDir dir;
  purgewell::CPurgewellCtrl control{std::make_shared<purgewell::PlainExecutor>()};
};

// Four records but three entries: a file, a folder with nested contents and a symlink pointing out
// of the Trash. All three must go, while outside.txt and the stale record stay.
TEST_F(TrashTest, EveryEntryGoesWithItsRecordAndNothingOutsideIsTouched) {
  WriteFile(dir / "outside.txt", "keep me");
  WriteFile(dir / "Trash/files/report.doc", "secret");
  Trashed("report.doc");
  ASSERT_TRUE(QDir().mkpath(Q(dir / "Trash/files/folder/inner")));
  WriteFile(dir / "Trash/files/folder/inner/a.txt", "a");
  Trashed("folder");
  // The link points outside the Trash; only the link may be removed, since outside.txt must still
  // read "keep me" afterwards.
  ASSERT_EQ(::symlink((dir / "outside.txt").c_str(), (dir / "Trash/files/link").c_str()), 0);
  Trashed("link");
  // A record without an entry is neither counted as wiped nor removed.
  Trashed("stale");  // a record whose entry is already gone

  const TrashResult result = Wipe();
  EXPECT_EQ(result.wiped, 3);
  EXPECT_TRUE(result.failures.isEmpty()) << result.failures.join("\n").toStdString();
  EXPECT_FALSE(result.cancelled);
  // With these filters isEmpty also counts hidden and system entries, so no leftover of any kind
  // passes.
  EXPECT_TRUE(QDir(Q(dir / "Trash/files"))
                  .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
  EXPECT_EQ(ReadFile(dir / "outside.txt"), "keep me");
  EXPECT_THAT(QDir(Q(dir / "Trash/info")).entryList(QDir::Files),
              ::testing::ElementsAre("stale.trashinfo"));  // not ours to judge
}

// Names that are not UTF-8 are listed, wiped and counted like any other; the
// result counts exactly what is gone and what is not.
TEST_F(TrashTest, NamesThatAreNotUtf8AreWipedAndCounted) {
  // The \xff and \xfe bytes make these names invalid UTF-8; both must still be listed as entries.
  WriteFile(dir / "Trash/files/bad\xffname.txt", "old data");
  Trashed("bad\xffname.txt");
  WriteFile(dir / "Trash/files/linked\xfe", "two names");
  // A second hard link outside the Trash gives the file two names; the control keeps such a file,
  // so this is the entry expected to remain, with its record, and be reported.
  ASSERT_EQ(::link((dir / "Trash/files/linked\xfe").c_str(), (dir / "elsewhere").c_str()), 0);
  Trashed("linked\xfe");
  TrashWiper wiper(control, {Q(dir / "Trash")}, 1);
  ASSERT_EQ(wiper.Entries().size(), 2);
  const TrashResult result = wiper.WipeAll();
  EXPECT_FALSE(Exists(dir / "Trash/files/bad\xffname.txt"));
  EXPECT_FALSE(Exists(dir / "Trash/info/bad\xffname.txt.trashinfo"));
  EXPECT_TRUE(Exists(dir / "Trash/info/linked\xfe.trashinfo"));
  EXPECT_EQ(result.wiped, 1);
  EXPECT_EQ(result.remaining, 1);
  ASSERT_EQ(result.failures.size(), 1);
  // A failure text starts with the entry's full path and " - "; comparing raw bytes keeps the
  // invalid byte exact.
  EXPECT_TRUE(PathBytes(result.failures[0])
                  .startsWith(QByteArray::fromStdString(dir / "Trash/files/linked\xfe - ")));
}

TEST_F(TrashTest, AnEntryTheControlKeepsKeepsItsRecordAndIsReported) {
  WriteFile(dir / "Trash/files/linked.txt", "two names");
  ASSERT_EQ(::link((dir / "Trash/files/linked.txt").c_str(), (dir / "elsewhere.txt").c_str()), 0);
  Trashed("linked.txt");
  WriteFile(dir / "Trash/files/plain.txt", "one name");
  Trashed("plain.txt");
  const TrashResult result = Wipe();
  EXPECT_EQ(result.wiped, 1);
  ASSERT_EQ(result.failures.size(), 1);
  EXPECT_THAT(result.failures[0].toStdString(),
              ::testing::StartsWith(dir / "Trash/files/linked.txt" + " - "));
  EXPECT_TRUE(Exists(dir / "Trash/files/linked.txt"));
  EXPECT_TRUE(Exists(dir / "Trash/info/linked.txt.trashinfo"));
  EXPECT_FALSE(Exists(dir / "Trash/info/plain.txt.trashinfo"));
}

// A mountinfo line for the mount point `point`.
QString MountLine(const std::string& point) {
  // The fields follow the mountinfo layout: ids, device, root, mount point, options, an optional
  // tag, the "-" separator, file system type, source and super options. Only the mount point
  // varies.
  return "36 25 8:1 / " + Q(point) + " rw,relatime shared:1 - ext4 /dev/sda1 rw\n";
}

// Which folders of a mounted file system count as the user's Trash: the
// checks of the freedesktop.org Trash rules, and each folder only once.
TEST(TrashFoldersTest, EveryMountsTrashOfTheUserAndNoneThatCouldBeAnotherUsers) {
  TempDir dir;
  const uid_t uid = ::geteuid();
  const std::string id = std::to_string(uid);
  struct Case {
    const char* name;
    const char* shared;   // how $topdir/.Trash is: "sticky", "plain", "link", or none
    const char* own;      // how $topdir/.Trash/$uid is: "dir", "link", "other user", none
    const char* perUser;  // how $topdir/.Trash-$uid is: "dir", "link", "other user", none
    QStringList found;    // below $topdir
  };
  const Case cases[] = {
      {"both kinds", "sticky", "dir", "dir", {"/.Trash/" + Q(id), "/.Trash-" + Q(id)}},
      {".Trash not sticky", "plain", "dir", nullptr, {}},
      {".Trash a link", "link", "dir", nullptr, {}},
      {"the user's folder a link", "sticky", "link", "link", {}},
      {"another user's folders", "sticky", "other user", "other user", {}},
      {"no Trash at all", nullptr, nullptr, nullptr, {}},
  };
  QString mounts;
  int n = 0;
  std::vector<std::pair<std::string, QStringList>> expected;
  for (const Case& c : cases) {
    // Handing a folder to uid 65534 needs chown, which only root may do, so such cases are
    // skipped; n is not advanced for them, so mount0 is always the first case.
    if ((std::string(c.own ? c.own : "") == "other user") && uid != 0) {
      std::printf("skipped \"%s\": needs root to make another user's folder\n", c.name);
      continue;
    }
    const std::string top = dir / ("mount" + std::to_string(n++));
    ASSERT_EQ(::mkdir(top.c_str(), 0755), 0);
    // A sticky, world-writable sibling folder outside the top is the target of every "link" kind,
    // so each link resolves to a real folder.
    ASSERT_EQ(::mkdir((top + ".elsewhere").c_str(), 01777), 0);
    // make does nothing for a null kind, makes a symlink for "link", and otherwise a folder; chmod
    // repeats the mode because mkdir's mode is reduced by the umask.
    auto make = [&](const std::string& path, const char* how, mode_t mode) {
      if (how == nullptr) return;
      const std::string kind = how;
      if (kind == "link") {
        ASSERT_EQ(::symlink((top + ".elsewhere").c_str(), path.c_str()), 0);
        return;
      }
      ASSERT_EQ(::mkdir(path.c_str(), mode), 0);
      ASSERT_EQ(::chmod(path.c_str(), mode), 0);
      if (kind == "other user") {
        ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
      }
    };
    // Only "sticky" gets 01777; "plain" gets 0777, without the sticky bit.
    make(top + "/.Trash", c.shared,
         std::string(c.shared ? c.shared : "") == "sticky" ? 01777 : 0777);
    // The per-user folder inside .Trash is made only when .Trash is a real folder; through a link
    // it would land in the .elsewhere folder.
    if (c.shared != nullptr && std::string(c.shared) != "link") {
      make(top + "/.Trash/" + id, c.own, 0700);
    }
    make(top + "/.Trash-" + id, c.perUser, 0700);
    mounts += MountLine(top);
    QStringList found;
    for (const QString& below : c.found) found << Q(top) + below;
    expected.emplace_back(c.name, found);
  }
  // The home Trash comes first in the expected result whatever the mounts hold.
  ASSERT_EQ(::mkdir((dir / "home-trash").c_str(), 0700), 0);
  // A mount seen twice (a bind mount of the same folder) gives its Trash once.
  mounts += MountLine(dir / "mount0");
  const QStringList folders = TrashFolders(Q(dir / "home-trash"), mounts, uid);
  QStringList all = {Q(dir / "home-trash")};
  for (const auto& [name, found] : expected) all += found;
  EXPECT_EQ(folders, all);
}

// A file trashed from a second file system is wiped with the rest, and its
// data leaves that disk; the result counts it.
TEST(TrashFoldersTest, ATrashOnAnotherFileSystemIsWipedToo) {
  TempDir dir;
  // LoopImage gives a mounted ext4 image; when it cannot be made ready, the test is skipped with
  // the helper's reason.
  purgewell::testing::LoopImage image(dir, "ext4", 16);
  if (!image.ready()) GTEST_SKIP() << image.skipReason();
  const std::string id = std::to_string(::geteuid());
  // The per-user .Trash-uid form at the image's top, mode 0700, as in the accepted "both kinds"
  // case.
  const std::string trash = image.mountPoint() + "/.Trash-" + id;
  ASSERT_TRUE(QDir().mkpath(Q(trash + "/files")));
  ASSERT_TRUE(QDir().mkpath(Q(trash + "/info")));
  ASSERT_EQ(::chmod(trash.c_str(), 0700), 0);
  // The marker follows 8192 bytes of filler; the raw image is searched for it later, to show the
  // data was overwritten on that disk, not only unlinked.
  const std::string marker = purgewell::testing::UniqueMarker();
  WriteFile(trash + "/files/plans.odt", std::string(8192, 'p') + marker);
  WriteFile(trash + "/info/plans.odt.trashinfo", "[Trash Info]\nPath=/media/x/plans.odt\n");
  ASSERT_TRUE(QDir().mkpath(Q(dir / "home/Trash/files")));
  WriteFile(dir / "home/Trash/files/home.txt", "h");

  purgewell::CPurgewellCtrl control{std::make_shared<purgewell::PlainExecutor>()};
  // This process's real mountinfo is read, so the loop mount's Trash is found beside the home
  // Trash.
  TrashWiper wiper(control, TrashFolders(Q(dir / "home/Trash"), ReadMountInfo(), ::geteuid()), 1);
  // Two entries: plans.odt on the image and home.txt at home, which has no record.
  EXPECT_EQ(wiper.Entries().size(), 2);
  const TrashResult result = wiper.WipeAll();
  EXPECT_EQ(result.wiped, 2);
  EXPECT_EQ(result.remaining, 0);
  EXPECT_TRUE(result.failures.isEmpty()) << result.failures.join("\n").toStdString();
  EXPECT_FALSE(Exists(trash + "/files/plans.odt"));
  EXPECT_FALSE(Exists(trash + "/info/plans.odt.trashinfo"));
  // Unmounting first puts the file system's writes into the image before it is searched.
  ASSERT_TRUE(image.Unmount());
  EXPECT_FALSE(image.ImageContains(marker));
}

TEST_F(TrashTest, ATrashThatIsALinkIsLeftAloneAndCancelStops) {
  TempDir other;
  ASSERT_EQ(::mkdir((other / "files").c_str(), 0700), 0);
  WriteFile(other / "files/precious.txt", "not in any trash");
  // The wiper is built before its folder exists; Trash/files is then a link to a folder outside
  // any Trash. No entries may be listed and nothing wiped, so the link is not followed.
  TrashWiper linked(control, {Q(other.path()) + "/Trash"}, 1);
  ASSERT_EQ(::mkdir((other / "Trash").c_str(), 0700), 0);
  ASSERT_EQ(::symlink((other / "files").c_str(), (other / "Trash/files").c_str()), 0);
  EXPECT_TRUE(linked.Entries().isEmpty());
  EXPECT_EQ(linked.WipeAll().wiped, 0);
  EXPECT_EQ(ReadFile(other / "files/precious.txt"), "not in any trash");

  for (const char* name : {"a", "b", "c"}) {
    WriteFile(dir / (std::string("Trash/files/") + name), name);
    Trashed(name);
  }
  // Total is 3 on every call; done < 1 lets the first entry go and is false from done 1 on, so the
  // wipe stops after one entry and b keeps its record.
  const TrashResult result = Wipe([](int done, int total, const QString&) {
    EXPECT_EQ(total, 3);
    return done < 1;  // Cancel after the first
  });
  EXPECT_TRUE(result.cancelled);
  EXPECT_EQ(result.wiped, 1);
  EXPECT_TRUE(Exists(dir / "Trash/files/b"));
  EXPECT_TRUE(Exists(dir / "Trash/info/b.trashinfo"));
}

TEST(FileManagerEntriesTest, WrittenForTheProgramAndRemoved) {
  TempDir dir;
  // The program path mixes a space, double quotes, a $ and an apostrophe, to test the quoting of
  // both written entries.
  const QString corvane = "/opt/My \"Corvane\" $HOME/it's/corvane";
  ASSERT_TRUE(WriteFileManagerEntries(Q(dir.path()), corvane));
  const QStringList paths = FileManagerEntryPaths(Q(dir.path()));
  ASSERT_EQ(paths.size(), 2);
  for (const QString& path : paths) {
    EXPECT_TRUE(QFileInfo(path).isExecutable()) << path.toStdString();
  }
  // paths[0] is the desktop entry: in its Exec value each quote and $ carries two backslashes, one
  // level for Exec's quoting rules and one for the desktop file's string escapes, and %F passes
  // the chosen files.
  const QString service = QString::fromUtf8(*ReadWholeFile(paths[0]));
  EXPECT_THAT(service.toStdString(), ::testing::HasSubstr("Name=Wipe with Corvane\n"));
  EXPECT_THAT(
      service.toStdString(),
      ::testing::HasSubstr("Exec=\"/opt/My \\\\\"Corvane\\\\\" \\\\$HOME/it's/corvane\" %F\n"));
  // The script, run by a shell, reaches the program with the names as given.
  const QString script = QString::fromUtf8(*ReadWholeFile(paths[1]));
  // The script single-quotes the program: the apostrophe becomes '\'' (close, escaped quote,
  // reopen), while " and $ need nothing inside single quotes; "$@" passes each argument unchanged.
  EXPECT_THAT(script.toStdString(),
              ::testing::HasSubstr("exec '/opt/My \"Corvane\" $HOME/it'\\''s/corvane' \"$@\""));
  RemoveFileManagerEntries(Q(dir.path()));
  for (const QString& path : paths) EXPECT_FALSE(QFileInfo::exists(path));
}

TEST(FileManagerEntriesTest, TheManagerOptionTurnedOffRemovesThem) {
  TempDir dir;
  MainWindowRig rig{dir};
  // The window is loaded first; RemoveManagerFromStartup must then delete the entries written into
  // the rig's data home.
  ASSERT_TRUE(rig.window->Load({}));
  ASSERT_TRUE(WriteFileManagerEntries(rig.environment.dataHome, "/opt/corvane"));
  rig.window->RemoveManagerFromStartup();
  for (const QString& path : FileManagerEntryPaths(rig.environment.dataHome)) {
    EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
  }
}

TEST(ManagerProgramTest, KeepsTheFileManagerEntriesWhileItRuns) {
  TempDir dir;
  const QString data = Q(dir / "data");
  QProcess manager;
  QProcessEnvironment environment = ProgramEnvironment();
  environment.insert("XDG_DATA_HOME", data);
  environment.remove("DISPLAY");
  manager.setProcessEnvironment(environment);
  // CVExMan sits beside the main program; XDG_DATA_HOME points into the temp folder and DISPLAY is
  // removed.
  manager.start(QFileInfo(CORVANE_PROGRAM).absolutePath() + "/CVExMan", {});
  ASSERT_TRUE(manager.waitForStarted());
  const QStringList paths = FileManagerEntryPaths(data);
  Eventually([&] { return QFileInfo::exists(paths[0]) && QFileInfo::exists(paths[1]); });
  // kill sends SIGKILL, which gives the manager no chance to clean up, so the entries must still
  // exist and name the main program's absolute path.
  manager.kill();
  manager.waitForFinished();
  for (const QString& path : paths) {
    ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    EXPECT_THAT(ReadWholeFile(path)->toStdString(),
                ::testing::HasSubstr(QFileInfo(CORVANE_PROGRAM).absoluteFilePath().toStdString()));
  }
}

// One manager per session: a second start ends at once and the first keeps
// running; the session's SIGTERM (and SIGINT, SIGHUP) ends it as Exit does,
// taking its file-manager entries with it.
TEST(ManagerProgramTest, RunsOnceAndASignalTakesItsEntriesAway) {
  TempDir dir;
  const QString data = Q(dir / "data");
  const QString runtime = Q(dir / "runtime");
  ASSERT_TRUE(QDir().mkpath(runtime));
  // XDG_RUNTIME_DIR must be owned by the user with mode 0700, so the folder is made with those
  // rights.
  ASSERT_EQ(::chmod(PathBytes(runtime).constData(), 0700), 0);
  QProcessEnvironment environment = ProgramEnvironment();
  environment.insert("XDG_DATA_HOME", data);
  environment.insert("XDG_RUNTIME_DIR", runtime);
  environment.remove("DISPLAY");
  const QString program = QFileInfo(CORVANE_PROGRAM).absolutePath() + "/CVExMan";
  const QStringList paths = FileManagerEntryPaths(data);
  // Each signal gets a fresh pair of processes; the first must have written its entry before the
  // second starts.
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    QProcess first;
    first.setProcessEnvironment(environment);
    first.start(program, {});
    ASSERT_TRUE(first.waitForStarted());
    Eventually([&] { return QFileInfo::exists(paths[0]); });
    ASSERT_TRUE(QFileInfo::exists(paths[0]));

    QProcess second;
    second.setProcessEnvironment(environment);
    second.start(program, {});
    // The second start must end by itself with code 0 while the first keeps running.
    ASSERT_TRUE(Ends(second)) << "a second manager kept running";
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);

    ASSERT_EQ(::kill(static_cast<pid_t>(first.processId()), signal), 0);
    ASSERT_TRUE(Ends(first));
    // NormalExit means the manager caught the signal and exited itself; a process ended by the
    // signal would be reported as a crash.
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    for (const QString& path : paths) EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
  }
}

// Without an X display the manager is found, and asked to end, on the session
// bus: Launch stays disabled while it runs, Close ends it (and its entries).
TEST(ManagerBusTest, FoundAndClosedOnTheBusWithoutADisplay) {
  PrivateBus bus;
  // The test runs on its own bus and is skipped where dbus-daemon is missing.
  if (!bus.ready()) GTEST_SKIP() << "dbus-daemon is not installed (scripts/setup.sh installs it)";
  ASSERT_TRUE(bus.Connect("corvane-manager-test").isConnected());
  TempDir dir;
  const QString runtime = Q(dir / "runtime");
  ASSERT_TRUE(QDir().mkpath(runtime));
  ASSERT_EQ(::chmod(PathBytes(runtime).constData(), 0700), 0);
  QProcessEnvironment environment = ProgramEnvironment();
  environment.insert("XDG_DATA_HOME", Q(dir / "data"));
  environment.insert("XDG_RUNTIME_DIR", runtime);
  environment.insert("DBUS_SESSION_BUS_ADDRESS", bus.address());
  environment.remove("DISPLAY");
  // With both display variables removed, the manager can be reached only over the bus.
  environment.remove("WAYLAND_DISPLAY");

  // The X11 finder is pointed at display :4097, so the manager found later is expected to come
  // from the bus finder, as kManagerOnBus shows.
  std::shared_ptr<WindowFinder> finder = MakeSessionWindowFinder(
      MakeX11WindowFinder(":4097"), MakeManagerBusFinder("corvane-manager-test"));
  EXPECT_EQ(finder->FindExact(kManagerTitle), 0u) << "no manager runs yet";
  QProcess manager;
  manager.setProcessEnvironment(environment);
  manager.start(QFileInfo(CORVANE_PROGRAM).absolutePath() + "/CVExMan", {});
  ASSERT_TRUE(manager.waitForStarted());
  Eventually([&] { return finder->FindExact(kManagerTitle) != 0; });
  EXPECT_EQ(finder->FindExact(kManagerTitle), kManagerOnBus);
  // The finder's title rules hold for the bus as for windows.
  EXPECT_NE(finder->Find("cv explorer", 0), 0u);
  EXPECT_NE(finder->Find("Explorer Man", 1), 0u);
  EXPECT_EQ(finder->Find("Explorer", 0), 0u);
  EXPECT_EQ(finder->Find("", 1), 0u);

  ApplicationState app;
  ScriptedPrompt prompt;
  // No parent, the program's folder, the finder and a callback that always returns false; closing
  // through the bus must ask the prompt nothing.
  ManagerLink link(nullptr, app, prompt, QFileInfo(CORVANE_PROGRAM).absolutePath(), finder,
                   [](const QString&) { return false; });
  link.FindTopWindow(kManagerTitle, 0);
  EXPECT_TRUE(app.ManagerWindowFound);
  link.CloseManager();
  EXPECT_TRUE(prompt.asked.empty());
  ASSERT_TRUE(Ends(manager)) << "the manager did not end on Quit";
  EXPECT_EQ(manager.exitStatus(), QProcess::NormalExit);
  for (const QString& path : FileManagerEntryPaths(Q(dir / "data"))) {
    EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
  }
  // The finder is polled until it reports 0, and only then is FindTopWindow checked again.
  Eventually([&] { return finder->FindExact(kManagerTitle) == 0; });
  link.FindTopWindow(kManagerTitle, 0);
  EXPECT_FALSE(app.ManagerWindowFound);
}

// Without a tray the menu is a window: a button per entry, each doing what the
// entry does, and closing the window ends the manager as Exit does.
TEST(ManagerPanelTest, TheMenuAsButtonsWhereNoTrayIs) {
  // Two actions, a separator and Exit: the panel must make exactly three buttons, with no button
  // for the separator.
  QMenu menu;
  QStringList done;
  for (const char* text : {"Open Corvane", "Wipe Trash..."}) {
    QObject::connect(menu.addAction(text), &QAction::triggered, [&done, text] { done << text; });
  }
  menu.addSeparator();
  QAction* exit = menu.addAction("Exit");
  QObject::connect(exit, &QAction::triggered, [&done] { done << "Exit"; });
  ManagerPanel panel(menu, exit);
  panel.show();
  const QList<QPushButton*> buttons = panel.findChildren<QPushButton*>();
  ASSERT_EQ(buttons.size(), 3);
  for (QPushButton* button : buttons) {
    EXPECT_FALSE(button->accessibleName().isEmpty());
    // Clicking the buttons in findChildren order must trigger the actions in menu order, and each
    // button needs an accessible name.
    button->click();
  }
  EXPECT_EQ(done, (QStringList{"Open Corvane", "Wipe Trash...", "Exit"}));
  done.clear();
  // Closing the panel triggers Exit once more, as choosing the Exit entry would.
  panel.close();
  EXPECT_EQ(done, QStringList{"Exit"});
}

}  // namespace
}  // namespace corvane::testing
