// The Preferences dialog: what it shows, what OK stores and applies, and the
// Explorer Manager option with its confirmation.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>

#include "app_test_support.h"
#include "data_files.h"
#include "preferences_dialog.h"
#include "quick_bin.h"
#include "save_dialog.h"
#include "settings_store.h"

namespace corvane::testing {
namespace {

// Stands in for the main window's side of the dialog: each call is kept as a short string in the
// order made, such as "grid 0", "add" or "help 11", so a test can check which actions ran and in
// what order.
class RecordedActions final : public PreferencesActions {
 public:
  void ApplyGridLines(bool on) override { calls << QString("grid %1").arg(on); }
  void ApplyMenuVisualStyles(bool on) override { calls << QString("styles %1").arg(on); }
  void AddManagerToStartup() override { calls << "add"; }
  void RemoveManagerFromStartup() override { calls << "remove"; }
  void OfferManagerLaunch() override { calls << "offer"; }
  void CloseManager() override { calls << "close"; }
  void ShowHelpTopic(int topic) override { calls << QString("help %1").arg(topic); }
  QStringList calls;
};

class PreferencesTest : public ::testing::Test {
 protected:
  // The folder ends in a slash because file paths are formed by appending names straight to it, as
  // in AppFolder + "Settings.dat".
  PreferencesTest() { state.app.AppFolder = Q(dir.path()) + "/"; }

  // OK, and the new record taken as the main window takes it.
  void Confirm(PreferencesDialog& dialog) {
    // Only an accepted dialog hands its record back into state; after Escape or the dialog's
    // Cancel the stored settings stay as they were.
    dialog.Confirm();
    if (dialog.result() == QDialog::Accepted) state.prefs.Settings = dialog.record();
  }
  // Each dialog starts from the current state.prefs.Settings, while prompt and actions are shared
  // members, so scripted answers and recorded calls carry over from one dialog to the next within
  // a test.
  std::unique_ptr<PreferencesDialog> Open() {
    return std::make_unique<PreferencesDialog>(nullptr, state.prefs.Settings, state.app.AppFolder,
                                               prompt, actions);
  }
  // Looks the widget up by object name among all descendants; a missing one fails the test with
  // that name in the message and yields null.
  template <typename T>
  static T* Find(QWidget* dialog, const char* name) {
    T* widget = dialog->findChild<T*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  // Grid and style calls come even from an OK without changes, so they are dropped here, leaving
  // the manager calls and help requests that depend on what the user did.
  QStringList ManagerCalls() const {
    QStringList out;
    for (const QString& call : actions.calls) {
      if (!call.startsWith("grid") && !call.startsWith("styles")) out << call;
    }
    return out;
  }

  TempDir dir;
  AppState state;
  ScriptedPrompt prompt;
  RecordedActions actions;
};

TEST_F(PreferencesTest, OddStoredValuesShowAsTheNearestChoiceAndOkStoresIt) {
  // Neither 9 nor 4 is among the dialog's choices: they show as type size 12 and the seven-pass
  // option, and OK stores those in state and in Settings.dat alike.
  state.prefs.Settings.ReportFontSize = 9;
  state.prefs.Settings.WipePasses = 4;
  auto dialog = Open();
  EXPECT_EQ(Find<QComboBox>(dialog.get(), "cboSize")->currentText(), "12");
  EXPECT_TRUE(Find<QRadioButton>(dialog.get(), "opt7")->isChecked());
  Confirm(*dialog);
  EXPECT_EQ(state.prefs.Settings.ReportFontSize, 12);
  EXPECT_EQ(state.prefs.Settings.WipePasses, 7);
  const auto stored =
      SettingsRecord::Parse(ReadWholeFile(state.app.AppFolder + "Settings.dat").value());
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->WipePasses, 7);
}

TEST_F(PreferencesTest, OkWithoutChangesRewritesOnlyTheRecordAndTouchesNoManager) {
  // A sentinel in Settings2.dat shows that OK leaves the window file alone.
  ASSERT_TRUE(WriteWholeFile(state.app.AppFolder + "Settings2.dat", "sentinel"));
  state.prefs.Settings.LoadManagerAtStartup = 1;
  auto dialog = Open();
  Confirm(*dialog);
  // 322 bytes is the whole record: four leading bytes, two 150-byte text fields and nine 2-byte
  // values.
  EXPECT_EQ(ReadWholeFile(state.app.AppFolder + "Settings.dat")->size(), 322);
  EXPECT_EQ(ReadWholeFile(state.app.AppFolder + "Settings2.dat"), QByteArray("sentinel"));
  EXPECT_TRUE(ManagerCalls().isEmpty());
  // The defaults give grid lines off and menu styles on, and OK applies both even when nothing
  // changed.
  EXPECT_THAT(actions.calls, ::testing::Contains("grid 0"));
  EXPECT_THAT(actions.calls, ::testing::Contains("styles 1"));
  EXPECT_TRUE(prompt.asked.empty());
}

TEST_F(PreferencesTest, ClearingTheManagerAsksAndCancelChecksItAgain) {
  state.prefs.Settings.LoadManagerAtStartup = 1;
  auto dialog = Open();
  auto* manager = Find<QCheckBox>(dialog.get(), "chkManager");
  // Cancel to the confirmation puts the tick back, so the box never stays cleared without the user
  // agreeing.
  prompt.answers = {PromptAnswer::Cancel};
  manager->click();
  ASSERT_EQ(prompt.asked.size(), 1u);
  EXPECT_EQ(prompt.asked[0].title, "Explorer Manager");
  EXPECT_EQ(prompt.asked[0].text, kRemoveManagerQuestion);
  EXPECT_EQ(prompt.asked[0].buttons, PromptButtons::OkCancel);
  EXPECT_EQ(prompt.asked[0].icon, PromptIcon::Question);
  EXPECT_TRUE(manager->isChecked());
}

TEST_F(PreferencesTest, ConfirmedRemovalHappensOnlyAtOk) {
  state.prefs.Settings.LoadManagerAtStartup = 1;
  {
    auto dialog = Open();
    prompt.answers = {PromptAnswer::Ok};
    Find<QCheckBox>(dialog.get(), "chkManager")->click();
    // Agreeing to the removal only marks the change: cancelling the dialog afterwards makes no
    // manager call and keeps the stored 1.
    Find<QPushButton>(dialog.get(), "cmdCancel")->click();  // the dialog's Cancel
  }
  EXPECT_TRUE(ManagerCalls().isEmpty());
  EXPECT_EQ(state.prefs.Settings.LoadManagerAtStartup, 1);

  auto dialog = Open();
  prompt.answers = {PromptAnswer::Ok};
  Find<QCheckBox>(dialog.get(), "chkManager")->click();
  Confirm(*dialog);
  // Removal from startup comes first and closing the running manager second; the flag drops to 0
  // only through the accepted record.
  EXPECT_EQ(ManagerCalls(), (QStringList{"remove", "close"}));
  EXPECT_EQ(state.prefs.Settings.LoadManagerAtStartup, 0);
}

TEST_F(PreferencesTest, CheckingTheManagerRegistersItAndOffersALaunch) {
  auto dialog = Open();
  // Turning the manager on asks nothing; OK then adds it to startup before offering to launch it.
  Find<QCheckBox>(dialog.get(), "chkManager")->click();
  EXPECT_TRUE(prompt.asked.empty());
  Confirm(*dialog);
  EXPECT_EQ(ManagerCalls(), (QStringList{"add", "offer"}));
}

TEST_F(PreferencesTest, TabsShowTheirPanelAndHelpOpensTopicEleven) {
  auto dialog = Open();
  dialog->show();
  auto* security = Find<QWidget>(dialog.get(), "picSecurity");
  auto* settings = Find<QWidget>(dialog.get(), "picSettings");
  auto* explorer = Find<QWidget>(dialog.get(), "picExplorer");
  EXPECT_TRUE(security->isVisible());
  EXPECT_FALSE(settings->isVisible());
  // Laid out once: the size does not change with the page, and the user
  // cannot change it, like the other dialogs'.
  const QSize size = dialog->size();
  EXPECT_EQ(dialog->minimumSize(), size);
  EXPECT_EQ(dialog->maximumSize(), size);
  // Index 2 is the page holding picExplorer; processEvents lets the switch take effect before the
  // checks.
  Find<QTabBar>(dialog.get(), "TabStrip1")->setCurrentIndex(2);
  QApplication::processEvents();
  EXPECT_FALSE(security->isVisible());
  EXPECT_TRUE(explorer->isVisible());
  EXPECT_EQ(dialog->size(), size);
  // The fixed size must still leave room for this page: the explorer panel gets at least its
  // preferred height.
  EXPECT_GE(explorer->height(), explorer->sizeHint().height());
  // Help asks for topic 11 and leaves the dialog open.
  Find<QPushButton>(dialog.get(), "cmdHelp")->click();
  EXPECT_THAT(actions.calls, ::testing::Contains("help 11"));
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->windowTitle(), "Preferences");
  EXPECT_EQ(Find<QRadioButton>(dialog.get(), "opt3")->text(),
            "Level 3 Wiping (equal to 9 data writes per byte) - Strong Security");
}

// The dialog by keyboard alone: page to page round the three with Ctrl+Tab and
// its companions, F1 for its topic, Space on a focused option, Esc to leave.
TEST_F(PreferencesTest, KeyboardAloneMovesThroughThePagesAndAsksForHelp) {
  auto dialog = Open();
  dialog->show();
  dialog->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
  EXPECT_EQ(dialog->windowModality(), Qt::WindowModal) << "the help viewer must stay usable";
  auto* tabs = Find<QTabBar>(dialog.get(), "TabStrip1");
  struct Step {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* shown;
  };
  const Step steps[] = {
      {Qt::Key_Tab, Qt::ControlModifier, "picSettings"},
      {Qt::Key_Tab, Qt::ControlModifier, "picExplorer"},
      {Qt::Key_Tab, Qt::ControlModifier, "picSecurity"},  // round to the first
      {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, "picExplorer"},
      {Qt::Key_PageUp, Qt::ControlModifier, "picSettings"},
      {Qt::Key_PageDown, Qt::ControlModifier, "picExplorer"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.shown);
    // Sent to whatever holds focus, as a real keyboard would, rather than to the tab bar, so each
    // shortcut has to work from anywhere in the dialog.
    QTest::keyClick(QApplication::focusWidget(), step.key, step.modifiers);
    EXPECT_TRUE(Find<QWidget>(dialog.get(), step.shown)->isVisible());
    // Pages map to tab indexes 0, 1 and 2 in the order security, settings, explorer; Ctrl+Tab from
    // the last wraps round to 0.
    EXPECT_EQ(tabs->currentIndex(), step.shown == std::string("picSecurity")   ? 0
                                    : step.shown == std::string("picSettings") ? 1
                                                                               : 2);
  }
  // Space on a focused check box changes it, as a click would.
  auto* manager = Find<QCheckBox>(dialog.get(), "chkManager");
  const bool was = manager->isChecked();
  manager->setFocus();
  QTest::keyClick(manager, Qt::Key_Space);
  EXPECT_NE(manager->isChecked(), was);
  // F1 with focus on a control inside a page still asks for the dialog's topic 11.
  QTest::keyClick(manager, Qt::Key_F1);
  EXPECT_THAT(actions.calls, ::testing::Contains("help 11"));
  EXPECT_TRUE(dialog->isVisible());
  QTest::keyClick(manager, Qt::Key_Escape);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

// Texts name the desktop's own parts, never the components of another system.
TEST_F(PreferencesTest, TextsNameThisDesktopsParts) {
  auto dialog = Open();
  // The three shared message constants are checked along with every label and button text the
  // dialog holds.
  QStringList texts = {kRemoveManagerQuestion, kIllegalJobName, kBinWarning};
  for (QLabel* label : dialog->findChildren<QLabel*>()) texts << label->text();
  for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) texts << button->text();
  // At least one text must point to the file manager's right-click menu, so the checks below
  // cannot pass on texts that say nothing.
  EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const QString& text) {
    return text.contains("your file manager right click");
  }));
  for (const QString& text : texts) {
    for (const char* foreign : {"Windows", "Recycle Bin", "XP or higher", "Explorer right"}) {
      EXPECT_FALSE(text.contains(foreign)) << text.toStdString();
    }
  }
}

}  // namespace
}  // namespace corvane::testing
