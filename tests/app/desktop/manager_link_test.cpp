// The Explorer Manager link against a real X display (run under Xvfb; skipped
// without one): the window finder over real windows, and the real CVExMan
// closed by Corvane's close request; the messages through the scripted prompt.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <cstdlib>
#include <cstring>

#include "app_test_support.h"
#include "window_finder.h"

namespace corvane::testing {
namespace {

bool HaveDisplay() {
  const char* display = std::getenv("DISPLAY");
  return display != nullptr && display[0] != '\0';
}

// Windows made directly on the display, with the titles and links a test needs.
class TestWindows {
 public:
  TestWindows() {
    connection_ = xcb_connect(nullptr, nullptr);
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
  }
  ~TestWindows() {
    for (xcb_window_t window : made_) xcb_destroy_window(connection_, window);
    xcb_flush(connection_);
    xcb_disconnect(connection_);
  }
  // A top-level window titled `title` (as _NET_WM_NAME, or as WM_NAME when
  // `legacy`), transient for `owner` when it is given.
  xcb_window_t Make(const std::string& title, bool legacy = false, xcb_window_t owner = 0) {
    const xcb_window_t window = xcb_generate_id(connection_);
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, root_, 0, 0, 50, 50, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t name = legacy ? xcb_atom_t{XCB_ATOM_WM_NAME} : Atom("_NET_WM_NAME");
    const xcb_atom_t type = legacy ? xcb_atom_t{XCB_ATOM_STRING} : Atom("UTF8_STRING");
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, name, type, 8,
                        static_cast<uint32_t>(title.size()), title.data());
    if (owner != 0) {
      xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_TRANSIENT_FOR,
                          XCB_ATOM_WINDOW, 32, 1, &owner);
    }
    xcb_map_window(connection_, window);
    xcb_flush(connection_);
    made_.push_back(window);
    return window;
  }
  void Destroy(xcb_window_t window) {
    xcb_destroy_window(connection_, window);
    xcb_flush(connection_);
    std::erase(made_, window);
  }

 private:
  xcb_atom_t Atom(const char* name) {
    auto* reply = xcb_intern_atom_reply(
        connection_,
        xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
  }
  xcb_connection_t* connection_;
  xcb_window_t root_;
  std::vector<xcb_window_t> made_;
};

TEST(WindowFinderTest, TitlesAsTheFinderReadsThem) {
  EXPECT_EQ(MakeX11WindowFinder(":4097")->Find("anything", 1), 0u);  // no such display
  if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (the suite runs it under Xvfb)";
  TestWindows windows;
  auto finder = MakeX11WindowFinder();
  struct Case {
    const char* what;
    std::string title;
    bool legacy;
    bool transient;
    uint32_t prefix, contains, exact;  // 1: the window is found
  };
  const Case cases[] = {
      {"the exact title", "CV Explorer Manager", false, false, 1, 1, 1},
      {"more text after it", "CV Explorer Manager - 2 items", false, false, 1, 1, 0},
      {"in lower case", "cv explorer manager", false, false, 1, 1, 0},
      {"a WM_NAME title", "CV Explorer Manager", true, false, 1, 1, 1},
      {"text before it", "The CV Explorer Manager", false, false, 0, 1, 0},
      {"a transient window with the title", "CV Explorer Manager", false, true, 0, 0, 0},
  };
  const xcb_window_t owner = windows.Make("Owner of transients");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const xcb_window_t window = windows.Make(c.title, c.legacy, c.transient ? owner : 0);
    // A window manager takes the new window into its frame meanwhile: the
    // finder must see it there too, once the manager is done.
    if (c.exact) Eventually([&] { return finder->FindExact(c.title.c_str()) != 0; });
    QTest::qWait(50);
    EXPECT_EQ(finder->Find("CV EXPLORER manager", 0), c.prefix ? window : 0u);
    EXPECT_EQ(finder->Find("explorer", 1), c.contains ? window : 0u);
    EXPECT_EQ(finder->FindExact("CV Explorer Manager"), c.exact ? window : 0u);
    EXPECT_EQ(finder->Find("CV Explorer Manager", 2), 0u);  // no such mode
    windows.Destroy(window);
  }
  // Titles count to 255 characters.
  const xcb_window_t long_title = windows.Make(std::string(255, 'a') + "TAIL");
  EXPECT_EQ(finder->Find(QString(255, 'a'), 0), long_title);
  EXPECT_EQ(finder->Find("TAIL", 1), 0u);
}

class ManagerLinkTest : public ::testing::Test {
 protected:
  ManagerLinkTest() {
    rig.MarkFirstRunDone();
    EXPECT_TRUE(rig.window->Load({}));
  }
  QStringList Titles() const { return AskedTitles(rig.prompt); }
  TempDir dir;
  MainWindowRig rig{dir};
};

TEST_F(ManagerLinkTest, MissingProgramSaysSoAndTheMenuFollowsTheWindow) {
  rig.window->bars().Tool("mnuFileLaunch")->trigger();  // no CVExMan in this folder
  ASSERT_EQ(Titles(), QStringList{"Error Loading"});
  EXPECT_EQ(rig.prompt.asked[0].text,
            "An error was encountered trying to lauch the Corvane Explorer Manager.");
  if (!HaveDisplay()) GTEST_SKIP() << "the rest needs an X display (the suite runs it under Xvfb)";
  TestWindows windows;
  rig.window->OnMenuPopup("mnuFile");
  EXPECT_TRUE(rig.window->bars().Tool("mnuFileLaunch")->isEnabled());
  const xcb_window_t manager = windows.Make("CV Explorer Manager - busy");
  rig.window->OnMenuPopup("mnuFile");
  EXPECT_FALSE(rig.window->bars().Tool("mnuFileLaunch")->isEnabled());
  EXPECT_TRUE(rig.state.app.ManagerWindowFound);
  // Only a prefix: the offer asks nothing, the close request goes nowhere, silently.
  rig.prompt.asked.clear();
  rig.window->OfferManagerLaunch();
  rig.window->CloseManager();
  EXPECT_TRUE(rig.prompt.asked.empty());
  windows.Destroy(manager);
}

TEST_F(ManagerLinkTest, CloseManagerEndsTheRunningManager) {
  if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (the suite runs it under Xvfb)";
  const QString program = QFileInfo(CORVANE_PROGRAM).absolutePath() + "/CVExMan";
  QProcess manager;
  QProcessEnvironment environment = ProgramEnvironment();
  environment.remove("QT_QPA_PLATFORM");  // the X display, where the finder looks
  manager.setProcessEnvironment(environment);
  manager.start(program, {});
  ASSERT_TRUE(manager.waitForStarted());
  auto finder = MakeX11WindowFinder();
  Eventually([&] { return finder->FindExact("CV Explorer Manager") != 0; });
  ASSERT_NE(finder->FindExact("CV Explorer Manager"), 0u) << "CVExMan showed no window";

  rig.prompt.asked.clear();
  rig.window->OfferManagerLaunch();  // it runs: nothing is asked
  EXPECT_TRUE(rig.prompt.asked.empty());
  rig.window->CloseManager();
  EXPECT_TRUE(rig.prompt.asked.empty());
  EXPECT_TRUE(Ends(manager)) << "CVExMan did not end";
  EXPECT_EQ(manager.exitCode(), 0);
}

TEST_F(ManagerLinkTest, OfferStartsTheManagerOnYesAndSaysSoWhenItCannot) {
  struct Case {
    PromptAnswer answer;
    bool starts;
    QStringList titles;
  };
  const Case cases[] = {
      {PromptAnswer::No, true, {"Explorer Manager"}},
      {PromptAnswer::Yes, true, {"Explorer Manager"}},
      {PromptAnswer::Yes, false, {"Explorer Manager", "Error Loading"}},
  };
  for (const Case& c : cases) {
    QStringList started;
    rig.environment.startDetached = [&started, &c](const QString& program) {
      started << program;
      return c.starts;
    };
    rig.Rebuild();
    rig.MarkFirstRunDone();
    ASSERT_TRUE(rig.window->Load({}));
    rig.prompt.asked.clear();
    rig.prompt.answers = {c.answer};
    rig.window->OfferManagerLaunch();
    EXPECT_EQ(Titles(), c.titles);
    EXPECT_EQ(started, c.answer == PromptAnswer::Yes
                           ? QStringList{rig.environment.programFolder + "/CVExMan"}
                           : QStringList{});
  }
}

}  // namespace
}  // namespace corvane::testing
