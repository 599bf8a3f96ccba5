// Help access: the presence check and its message, the help object's own
// checks, one viewer going from topic to contents to topic, the Help buttons
// of the four dialogs, and the About box.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QHelpContentModel>
#include <QHelpContentWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "about_dialog.h"
#include "app_test_support.h"
#include "drive_wipe_dialog.h"
#include "folder_dialogs.h"
#include "help_access.h"
#include "job_dialogs.h"

namespace corvane::testing {
namespace {

class HelpTest : public ::testing::Test {
 protected:
  HelpTest() {
    app.AppFolder = Q(dir.path()) + "/";
    EXPECT_TRUE(QFile::exists(CORVANE_BUILT_HELP_FILE)) << CORVANE_BUILT_HELP_FILE;
  }
  void InstallHelpFile(const QString& name = kHelpFileName) {
    ASSERT_TRUE(QFile::copy(CORVANE_BUILT_HELP_FILE, app.AppFolder + name));
  }
  QString Page() const {
    HelpViewer* viewer = part.helpObject() ? part.helpObject()->viewer() : nullptr;
    return viewer ? viewer->currentPage().fileName() : QString();
  }

  TempDir dir;
  ApplicationState app;
  ScriptedPrompt prompt;
  QWidget main;
  HelpPart part{&main, app, prompt};
};

// Wherever a copy of the program keeps the help file, it is found: in the
// data folder, beside the program when the data is kept elsewhere (a copy
// the user does not own), or in an installed copy's share folder.
TEST(FindHelpFileTest, EachPlaceACopyKeepsItsHelp) {
  const struct {
    const char* what;
    const char* holds;  // the folder, below the test's, holding Corvane.qch ("": none)
    const char* found;  // what is found, below the test's folder
  } cases[] = {
      {"the data folder", "data", "data/Corvane.qch"},
      {"beside a copy the user does not own", "copy/bin", "copy/bin/Corvane.qch"},
      {"an installed copy", "copy/share/corvane", "copy/share/corvane/Corvane.qch"},
      {"nowhere: the data folder's name", "", "data/Corvane.qch"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const QString root = Q(dir.path()) + "/";
    for (const char* folder : {"data", "copy/bin"}) ASSERT_TRUE(QDir().mkpath(root + folder));
    if (*c.holds != 0) {
      ASSERT_TRUE(QDir().mkpath(root + c.holds));
      ASSERT_TRUE(QFile::copy(CORVANE_BUILT_HELP_FILE, root + c.holds + "/" + kHelpFileName));
    }
    EXPECT_EQ(FindHelpFile(root + "data/", root + "copy/bin"), root + c.found);
  }
}

TEST_F(HelpTest, MissingFileIsSaidEachTimeAndOpensNothing) {
  for (int i = 0; i < 2; ++i) {
    part.ShowHelpTopic(nullptr, 11);
    part.ShowHelpContents(nullptr);
  }
  ASSERT_EQ(prompt.asked.size(), 4u);
  for (const auto& asked : prompt.asked) {
    EXPECT_EQ(asked.title, "Corvane Help");
    EXPECT_EQ(asked.text, kHelpMissing);
    EXPECT_EQ(asked.icon, PromptIcon::Exclamation);
  }
  EXPECT_EQ(part.helpObject(), nullptr);
}

TEST_F(HelpTest, OneViewerGoesFromTopicToContentsAndBack) {
  InstallHelpFile();
  part.ShowHelpTopic(nullptr, 11);
  ASSERT_NE(part.helpObject(), nullptr);
  QPointer<HelpViewer> viewer = part.helpObject()->viewer();
  ASSERT_TRUE(viewer);
  EXPECT_TRUE(viewer->isVisible());
  EXPECT_EQ(viewer->parentWidget(), nullptr);  // nobody's window: it stays open
  EXPECT_EQ(Page(), "preferences.html");
  part.ShowHelpContents(nullptr);
  EXPECT_EQ(Page(), "index.html");
  struct Topic {
    int number;
    const char* page;
  };
  for (const Topic& topic : {Topic{5, "add-folder.html"}, Topic{6, "open-job.html"},
                             Topic{10, "free-space.html"}, Topic{11, "preferences.html"}}) {
    part.ShowHelpTopic(nullptr, topic.number);
    EXPECT_EQ(Page(), topic.page) << topic.number;
  }
  EXPECT_EQ(part.helpObject()->viewer(), viewer.data());
  EXPECT_TRUE(prompt.asked.empty());
}

// One click on a topic opens it; Back and Forward walk the pages seen; the
// search field lists the pages holding every word, and a click opens one.
TEST_F(HelpTest, AClickOpensATopicAndBackForwardAndSearchWork) {
  InstallHelpFile();
  part.ShowHelpContents(nullptr);
  QPointer<HelpViewer> viewer = part.helpObject()->viewer();
  ASSERT_TRUE(viewer);
  auto* contents = viewer->findChild<QHelpContentWidget*>("tvContents");
  ASSERT_NE(contents, nullptr);
  ASSERT_TRUE(Eventually([&] { return contents->model()->rowCount() > 0; }));
  contents->expandAll();
  QModelIndex free_space;
  const QModelIndex top = contents->model()->index(0, 0);
  for (int row = 0; row < contents->model()->rowCount(top); ++row) {
    const QModelIndex child = contents->model()->index(row, 0, top);
    if (child.data().toString() == "Wiping free space") free_space = child;
  }
  ASSERT_TRUE(free_space.isValid());
  contents->scrollTo(free_space);
  QTest::mouseClick(contents->viewport(), Qt::LeftButton, {},
                    contents->visualRect(free_space).center());
  EXPECT_EQ(Page(), "free-space.html");

  auto* back = viewer->findChild<QAction*>("cmdBack");
  auto* forward = viewer->findChild<QAction*>("cmdForward");
  ASSERT_TRUE(back && forward);
  EXPECT_TRUE(back->isEnabled());
  EXPECT_FALSE(forward->isEnabled());
  back->trigger();
  EXPECT_EQ(Page(), "index.html");
  EXPECT_TRUE(forward->isEnabled());
  forward->trigger();
  EXPECT_EQ(Page(), "free-space.html");

  auto* search = viewer->findChild<QLineEdit*>("txtSearch");
  auto* results = viewer->findChild<QListWidget*>("lstResults");
  ASSERT_TRUE(search && results);
  QTest::keyClicks(search, "QUICKWIPE drop");
  QTest::keyClick(search, Qt::Key_Return);
  EXPECT_TRUE(results->isVisible());
  EXPECT_FALSE(contents->isVisible());
  ASSERT_GE(results->count(), 1);
  QStringList titles;
  for (int i = 0; i < results->count(); ++i) titles << results->item(i)->text();
  EXPECT_TRUE(titles.contains("The QuickWipe Bin")) << titles.join(", ").toStdString();
  const int at = static_cast<int>(titles.indexOf("The QuickWipe Bin"));
  QTest::mouseClick(results->viewport(), Qt::LeftButton, {},
                    results->visualItemRect(results->item(at)).center());
  EXPECT_EQ(Page(), "quickwipe.html");
  EXPECT_EQ(viewer->Search("no-such-word-anywhere"), 0);
  search->clear();
  EXPECT_TRUE(contents->isVisible());
}

// Esc and Ctrl+W close the viewer like any help window.
TEST_F(HelpTest, EscapeAndCtrlWCloseTheViewer) {
  InstallHelpFile();
  for (const QKeyCombination keys :
       {QKeyCombination(Qt::Key_Escape), QKeyCombination(Qt::ControlModifier, Qt::Key_W)}) {
    part.ShowHelpContents(nullptr);
    QPointer<HelpViewer> viewer = part.helpObject()->viewer();
    ASSERT_TRUE(viewer);
    viewer->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(viewer.data()));
    QTest::keyClick(viewer.data(), keys.key(), keys.keyboardModifiers());
    QTest::qWait(10);
    EXPECT_TRUE(viewer.isNull() || !viewer->isVisible());
  }
}

TEST_F(HelpTest, TheHelpObjectsOwnChecks) {
  InstallHelpFile("CORVANE.QCH");
  InstallHelpFile("Corvane.chm");
  HelpObject help(prompt);
  help.HHWindow = "main";
  help.HHTopicID = 10;
  help.HelpFile = app.AppFolder + "CORVANE.QCH";  // the extension in any case
  EXPECT_TRUE(help.HHDisplayTopicID(nullptr));
  EXPECT_TRUE(prompt.asked.empty());

  help.HelpFile = app.AppFolder + "Corvane.chm";
  EXPECT_FALSE(help.HHDisplayContents(nullptr));
  ASSERT_EQ(prompt.asked.size(), 1u);
  EXPECT_EQ(prompt.asked[0].text, help.HelpFile + " is not a valid HTML Help file.");
  EXPECT_EQ(prompt.asked[0].icon, PromptIcon::Critical);

  help.HelpFile = app.AppFolder + "gone.qch";  // removed after the presence check
  EXPECT_FALSE(help.HHDisplayTopicID(nullptr));
  ASSERT_EQ(prompt.asked.size(), 2u);
  EXPECT_THAT(
      prompt.asked[1].text.toStdString(),
      ::testing::StartsWith(("The file " + help.HelpFile + " does not exist.\n").toStdString()));
  delete help.viewer();
}

// Records what the Help buttons ask for.
class RecordingHelp final : public HelpRequests {
 public:
  void ShowHelpContents(QWidget*) override { asked << 0; }
  void ShowHelpTopic(QWidget*, int topic) override { asked << topic; }
  QList<int> asked;
};

TEST(HelpButtonTest, EachDialogAsksForItsTopic) {
  TempDir dir;
  ScriptedPrompt prompt;
  RecordingHelp help;
  struct Case {
    const char* dialog;
    std::function<std::unique_ptr<QDialog>(HelpRequests*)> make;
    int topic;
  };
  const Case cases[] = {
      {"frmFolder",
       [&](HelpRequests* h) {
         return std::make_unique<AddFolderDialog>(nullptr, prompt, QString(), true, IsDriveRoot, h);
       },
       5},
      {"frmOpenJob",
       [&](HelpRequests* h) {
         return std::make_unique<OpenJobDialog>(nullptr, Q(dir.path()), QString(), h);
       },
       6},
      {"frmDriveWipe",
       [](HelpRequests* h) {
         return std::make_unique<DriveWipeDialog>(nullptr, DriveList{}, 3, h);
       },
       10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialog);
    help.asked.clear();
    std::unique_ptr<QDialog> without = c.make(nullptr);
    EXPECT_FALSE(without->findChild<QPushButton*>("cmdHelp")->isEnabled());
    std::unique_ptr<QDialog> with = c.make(&help);
    EXPECT_EQ(with->objectName(), c.dialog);
    with->findChild<QPushButton*>("cmdHelp")->click();
    EXPECT_EQ(help.asked, QList<int>{c.topic});
  }
}

TEST(HelpWindowTest, MenuCommandsAndPreferencesReachTheHelp) {
  TempDir dir;
  MainWindowRig rig{dir};
  rig.MarkFirstRunDone();
  ASSERT_TRUE(rig.window->Load({}));
  ASSERT_TRUE(QFile::copy(CORVANE_BUILT_HELP_FILE, rig.appFolder() + kHelpFileName));
  rig.window->bars().Tool("mnuHelpContents")->trigger();
  ASSERT_NE(rig.help->helpObject(), nullptr);
  HelpViewer* viewer = rig.help->helpObject()->viewer();
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(viewer->currentPage().fileName(), "index.html");

  OnNextDialog([](QDialog* dialog) {
    dialog->findChild<QPushButton*>("cmdHelp")->click();
    dialog->reject();
  });
  rig.window->bars().Tool("mnuFilePreferences")->trigger();
  EXPECT_EQ(viewer->currentPage().fileName(), "preferences.html");

  QStringList texts;
  OnNextDialog([&texts](QDialog* dialog) {
    texts << dialog->objectName() << dialog->windowTitle();
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
      if (!label->text().isEmpty()) texts << label->text();
    }
    dialog->findChild<QPushButton*>("cmdOK")->click();
  });
  rig.window->bars().Tool("mnuHelpAbout")->trigger();
  ASSERT_GE(texts.size(), 4);
  EXPECT_EQ(texts[0], "frmAbout");
  EXPECT_EQ(texts[1], "About Corvane");
  EXPECT_TRUE(texts.contains("Corvane"));
  EXPECT_TRUE(texts.contains(kAboutVersion));
  EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const QString& t) {
    return t.contains("Unauthorized reproduction");
  }));
}

// Help asked from each dialog that offers it opens a viewer that takes a real
// double click (through the window system, where a blocked window drops it)
// while the dialog is still open; Add Folder gives up being topmost first.
TEST(HelpWindowTest, TheViewerTakesClicksWhileTheAskingDialogIsOpen) {
  TempDir dir;
  MainWindowRig rig{dir};
  rig.MarkFirstRunDone();
  ASSERT_TRUE(rig.window->Load({}));
  ASSERT_TRUE(QFile::copy(CORVANE_BUILT_HELP_FILE, rig.appFolder() + kHelpFileName));
  struct Case {
    const char* tool;
    const char* dialog;
    bool byF1;
  };
  for (const Case& c :
       {Case{"mnuActionsAddFolder", "frmFolder", false}, Case{"mnuFileOpen", "frmOpenJob", true},
        Case{"mnuActionsWipeFreeSpace", "frmDriveWipe", false},
        Case{"mnuFilePreferences", "frmPreferences", true}}) {
    SCOPED_TRACE(c.dialog);
    QString seen, before, after;
    bool still_open = false, on_top = true;
    OnNextDialog([&](QDialog* dialog) {
      seen = dialog->objectName();
      if (c.byF1) {
        // F1 is a shortcut of the dialog's window: the window must be the active one.
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
        QTest::keyClick(dialog, Qt::Key_F1);
      } else {
        dialog->findChild<QPushButton*>("cmdHelp")->click();
      }
      on_top = dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint) ||
               dialog->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
      HelpViewer* viewer =
          rig.help->helpObject() != nullptr ? rig.help->helpObject()->viewer() : nullptr;
      if (viewer == nullptr) {
        dialog->reject();
        return;
      }
      before = viewer->currentPage().fileName();
      auto* tree = viewer->findChild<QHelpContentWidget*>("tvContents");
      if (!Eventually([&] { return tree->model()->rowCount() > 0; })) {
        ADD_FAILURE() << "the help contents were never read";
        dialog->reject();
        return;
      }
      // The first page of the contents, unless that is the one shown: the next.
      QModelIndex target = tree->model()->index(0, 0);
      tree->expandAll();
      auto* contents = qobject_cast<QHelpContentModel*>(tree->model());
      if (contents->contentItemAt(target)->url().fileName() == before) {
        target = tree->indexBelow(target);
      }
      const QPoint at = tree->viewport()->mapTo(viewer, tree->visualRect(target).center());
      QTest::mouseDClick(viewer->windowHandle(), Qt::LeftButton, {}, at);
      after = viewer->currentPage().fileName();
      still_open = dialog->isVisible();
      dialog->reject();
    });
    rig.window->bars().Tool(c.tool)->trigger();
    EXPECT_EQ(seen, c.dialog);
    EXPECT_FALSE(before.isEmpty());
    EXPECT_FALSE(after.isEmpty());
    EXPECT_NE(after, before) << "the double click did not reach the viewer";
    EXPECT_TRUE(still_open);
    EXPECT_FALSE(on_top);
    delete rig.help->helpObject()->viewer();
  }
}

}  // namespace
}  // namespace corvane::testing
