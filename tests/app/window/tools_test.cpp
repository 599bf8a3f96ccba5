// The tool table and the real window: every tool of the table is on the
// window, everything on the window is in the table, and real actions reach
// their commands.
#include "tools.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QStatusBar>
#include <QToolBar>
#include <set>

#include "app_test_support.h"
#include "job_rows.h"

namespace corvane::testing {
namespace {

class ToolTableTest : public ::testing::Test {
 protected:
  TempDir dir;
  MainWindowRig rig{dir};
};

TEST_F(ToolTableTest, EveryToolOfTheWindowIsInTheTableAndTheOtherWayRound) {
  std::set<QString> on_window;
  for (QAction* action : rig.window->findChildren<QAction*>()) {
    if (action->isSeparator() || action->objectName().isEmpty()) continue;
    // Qt's own actions (the tool bar's toggle) carry no tool name.
    if (action->objectName().startsWith("qt_")) continue;
    on_window.insert(action->objectName());
  }
  for (QLabel* pane : rig.window->statusBar()->findChildren<QLabel*>()) {
    on_window.insert(pane->objectName());
  }
  std::set<QString> in_table;
  for (const ToolSpec& tool : Tools()) in_table.insert(tool.name);
  EXPECT_EQ(on_window, in_table);
  for (const QString& name : on_window) {
    const ToolSpec* tool = FindTool(name);
    ASSERT_NE(tool, nullptr) << name.toStdString();
    if (tool->kind == ToolKind::MenuItem) {
      QMenu* menu = rig.window->bars().Menu(tool->menu);
      ASSERT_NE(menu, nullptr) << tool->menu;
      EXPECT_TRUE(menu->actions().contains(rig.window->bars().Tool(name))) << tool->name;
    }
    if (tool->kind != ToolKind::Pane) {
      EXPECT_EQ(rig.window->bars().Tool(name)->text(), tool->caption) << tool->name;
    }
  }
}

TEST_F(ToolTableTest, UnknownNamesAreReportedAsProgrammingErrors) {
  const int before = UnknownToolReports();
  rig.window->bars().SetToolEnabled("WipeNoww", true);
  rig.window->OnToolClick("wipenow");
  rig.window->bars().SetPaneText("Static9", "x");
  EXPECT_EQ(UnknownToolReports() - before, 3);
}

// Every command has its feature now: nothing stays disabled for want of one.
TEST_F(ToolTableTest, CommandsOfEveryFeatureAreAvailable) {
  ASSERT_TRUE(rig.window->Load({}));
  AddFileRow(rig.jobs->model(), "/data/a.txt");
  rig.jobs->session().UpdateJobCommands();
  for (const char* name : {"mnuFileClose", "WipeFreeSpace", "mnuActionsWipeFreeSpace",
                           "mnuHelpContents", "mnuHelpAbout", "mnuFileLaunch"}) {
    EXPECT_TRUE(rig.window->bars().Tool(name)->isEnabled()) << name;
  }
}

// One real action of each kind: a menu entry, a tool bar button, a checkable entry.
TEST_F(ToolTableTest, RealActionsReachTheirCommands) {
  ASSERT_TRUE(rig.window->Load({}));
  QSignalSpy clicks(&rig.window->bars(), &CommandBars::toolClick);

  rig.window->bars().Tool("mnuHelpWebPage")->trigger();  // menu entry
  EXPECT_EQ(rig.opened, QStringList{kWebPage});

  rig.jobs->session().AddDroppedPaths({"/tmp/x"});
  rig.state.prefs.Settings.PromptToSave = 0;
  QAction* save = rig.window->bars().Tool("SaveJob");
  ASSERT_TRUE(rig.window->findChild<QToolBar*>("ToolBar1")->actions().contains(save));
  OnNextDialog([](QDialog* dialog) { dialog->reject(); });  // frmSave: Cancel
  save->trigger();                                          // tool bar button
  EXPECT_TRUE(rig.state.job.CurrentJobName.isEmpty());

  rig.window->bars().Tool("mnuFileClose")->trigger();
  EXPECT_EQ(rig.jobs->model().size(), 0);

  rig.window->bars().Tool("mnuFileQuickWipeBin")->trigger();  // checkable entry
  EXPECT_TRUE(rig.state.bin.QuickBinOpen);

  EXPECT_EQ(clicks.size(), 4);
  EXPECT_EQ(clicks[1][0].toString(), "SaveJob");
}

}  // namespace
}  // namespace corvane::testing
