/*
 * Builds a three-page preferences dialog over a copy of the settings record, with one check box,
 * radio button or list per field. The tab bar and four keyboard shortcuts both go through ShowTab,
 * which keeps the tab bar and the stacked pages on the same index. Clearing the Explorer Manager
 * box asks first. Confirm copies every control back into the copy, applies two settings through
 * the actions and writes Settings.dat. It adds or removes the startup entry only when the Manager
 * box differs from its state at opening, then closes accepted.
 */
#include "preferences_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include "dialog_frame.h"
#include "help_requests.h"
#include "settings_store.h"
#include "themed_icon.h"
#include "translation.h"

namespace corvane {
namespace {

// Only a stored 1 checks the box; any other value, such as 2 or -1, shows unchecked and is saved
// back as 0 by Confirm through Flag.
QCheckBox* Check(QWidget* parent, const char* name, const QString& caption, int16_t value) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(name);
  box->setChecked(value == 1);
  return box;
}

int16_t Flag(const QCheckBox* box) {
  return box->isChecked() ? 1 : 0;
}

}  // namespace

PreferencesDialog::PreferencesDialog(QWidget* owner, const SettingsRecord& current,
                                     const QString& appFolder, Prompt& prompt,
                                     PreferencesActions& actions)
    : QDialog(owner), record_(current), app_folder_(appFolder), prompt_(prompt), actions_(actions) {
  setObjectName("frmPreferences");
  setWindowTitle(Tr("Preferences"));
  SetFixedBorder(this);
  setFont(QFont("Tahoma", font().pointSize()));
  const SettingsRecord& s = record_;

  auto* image = new QLabel(this);
  image->setObjectName("Image1");
  image->setPixmap(ThemedPixmap("preferences-system", 32, this));
  auto* intro = new QLabel(
      Tr("This option allows you to define several default settings within Corvane.  Click a bold "
         "header item to change to that portion of preferences.  For help with these settings, "
         "select the Help button below."),
      this);
  intro->setObjectName("Label1");
  intro->setWordWrap(true);

  tabs_ = new QTabBar(this);
  tabs_->setObjectName("TabStrip1");
  tabs_->addTab(Tr("Security Level"));
  tabs_->addTab(Tr("Settings"));
  tabs_->addTab(Tr("Explorer Manager"));

  // Security level.
  panels_[0] = new QWidget(this);
  panels_[0]->setObjectName("picSecurity");
  auto* security = new QGroupBox(Tr("Wipe Security"), panels_[0]);
  opt3_ =
      new QRadioButton(Tr("Level 3 Wiping (equal to 9 data writes per byte) - Strong Security"));
  opt3_->setObjectName("opt3");
  opt5_ =
      new QRadioButton(Tr("Level 5 Wiping (equal to 15 data writes per byte) - Stronger Security"));
  opt5_->setObjectName("opt5");
  opt7_ = new QRadioButton(
      Tr("Level 7 Wiping (equal to 21 data writes per byte) - Strongest Security"));
  opt7_->setObjectName("opt7");
  auto* security_layout = new QVBoxLayout(security);
  // The record's pass count picks the checked button: 3 and 5 have their own, and any other value,
  // such as a stored 4 or 9, shows as Level 7 and is saved as 7 on OK.
  for (QRadioButton* option : {opt3_, opt5_, opt7_}) security_layout->addWidget(option);
  (s.WipePasses == 3 ? opt3_ : s.WipePasses == 5 ? opt5_ : opt7_)->setChecked(true);
  (new QVBoxLayout(panels_[0]))->addWidget(security);

  // Other settings.
  panels_[1] = new QWidget(this);
  panels_[1]->setObjectName("picSettings");
  auto* other = new QGroupBox(Tr("Other Settings && Environment"), panels_[1]);
  progress_bars_ = Check(other, "chkProgressBars", Tr("Use Progress Bar Visual Styles"),
                         s.ProgressBarVisualStyles);
  tool_bars_ = Check(other, "chkToolBars", Tr("Use Menu Visual Styles"), s.MenuVisualStyles);
  grid_lines_ =
      Check(other, "chkGridLines", Tr("Display Gridlines in Corvane Bin"), s.ShowGridLines);
  maximize_ = Check(other, "chkMaximize", Tr("Maximize Window at Startup"), s.MaximizeAtStart);
  prompt_to_save_ = Check(other, "chkPrompt", Tr("Prompt to Save Corvane Jobs"), s.PromptToSave);
  size_ = new QComboBox(other);
  size_->setObjectName("cboSize");
  size_->addItems({"8", "10", "12"});
  // Only 8 and 10 have their own entries; any other size, e.g. 9 or 11 within Parse's clamp to
  // 8–12, selects 12, which Confirm then stores.
  size_->setCurrentIndex(s.ReportFontSize == 8 ? 0 : s.ReportFontSize == 10 ? 1 : 2);
  auto* other_layout = new QVBoxLayout(other);
  for (QCheckBox* box : {progress_bars_, tool_bars_, grid_lines_, maximize_, prompt_to_save_}) {
    other_layout->addWidget(box);
  }
  auto* size_row = new QHBoxLayout;
  size_row->addWidget(new QLabel(Tr("Report Font Size"), other));
  size_row->addWidget(size_);
  size_row->addStretch();
  other_layout->addLayout(size_row);
  (new QVBoxLayout(panels_[1]))->addWidget(other);

  // Explorer Manager.
  panels_[2] = new QWidget(this);
  panels_[2]->setObjectName("picExplorer");
  auto* explorer = new QGroupBox(Tr("Explorer Manager"), panels_[2]);
  manager_ = Check(explorer, "chkManager", Tr("Load Explorer Manager at System Startup"),
                   s.LoadManagerAtStartup);
  auto* about = new QLabel(
      Tr("The Corvane Explorer Manager allows you to integrate Corvane with your desktop.  The "
         "Explorer Manager will add an option on your file manager right click menu to allow "
         "quick wiping, as well as integrating itself with the Trash, allowing you to "
         "wipe the contents of the system Trash."),
      explorer);
  about->setWordWrap(true);
  auto* explorer_layout = new QVBoxLayout(explorer);
  explorer_layout->addWidget(manager_);
  explorer_layout->addWidget(about);
  (new QVBoxLayout(panels_[2]))->addWidget(explorer);
  // The Manager box's state at opening; ManagerClicked and Confirm compare against it, so only a
  // change from it asks, registers or unregisters.
  manager_was_enabled_ = manager_->isChecked();

  auto* ok = new QPushButton(Tr("&OK"), this);
  ok->setObjectName("cmdOK");
  ok->setDefault(true);
  auto* cancel = new QPushButton(Tr("&Cancel"), this);
  cancel->setObjectName("cmdCancel");
  auto* help = new QPushButton(Tr("&Help"), this);
  help->setObjectName("cmdHelp");

  auto* header = new QHBoxLayout;
  header->addWidget(image, 0, Qt::AlignTop);
  header->addWidget(intro, 1);
  QHBoxLayout* buttons = ButtonRow({ok, cancel, help});
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(header);
  layout->addWidget(tabs_);
  // The pages share one place as large as the largest, so the dialog is laid
  // out once and keeps its size whichever page shows.
  pages_ = new QStackedWidget(this);
  pages_->setObjectName("Pages");
  // Adding each panel hands it to the stacked widget as its child; index i of pages_ matches tab i
  // of the tab bar.
  for (QWidget* panel : panels_) pages_->addWidget(panel);
  layout->addWidget(pages_);
  layout->addLayout(buttons);
  // Sets the stack to the security page; the tab bar is already on 0 after its first addTab.
  ShowTab(0);

  connect(tabs_, &QTabBar::currentChanged, this, &PreferencesDialog::ShowTab);
  connect(manager_, &QCheckBox::clicked, this, &PreferencesDialog::ManagerClicked);
  connect(ok, &QPushButton::clicked, this, &PreferencesDialog::Confirm);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  OfferHelp(this, help, [this] { actions_.ShowHelpTopic(11); });
  // Ctrl+Tab and Ctrl+PgDown go to the next page, Ctrl+Shift+Tab and Ctrl+PgUp
  // to the previous one, round the three, as in any tabbed dialog.
  const std::pair<QKeySequence, int> steps[] = {
      {QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
      {QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1},
      {QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1},
  };
  // Each shortcut steps from the tab bar's index, and adding 3 before % 3 keeps the result in 0–2
  // when stepping back: from 0 by -1, (0 - 1 + 3) % 3 = 2; from 2 by 1, (2 + 1 + 3) % 3 = 0.
  for (const auto& [keys, by] : steps) {
    auto* shortcut = new QShortcut(keys, this);
    connect(shortcut, &QShortcut::activated, this,
            [this, by = by] { ShowTab((tabs_->currentIndex() + by + 3) % 3); });
  }
}

// Moves the pages first; when a shortcut called, moving the tab bar then emits currentChanged,
// which calls ShowTab again with the same index and, the two now agreeing, stops there.
void PreferencesDialog::ShowTab(int index) {
  pages_->setCurrentIndex(index);
  if (tabs_->currentIndex() != index) tabs_->setCurrentIndex(index);
}

void PreferencesDialog::ManagerClicked() {
  // Acts only when the box has just been cleared and the Manager was on at opening; turning it on,
  // or off again after turning it on here, asks nothing.
  if (manager_->isChecked() || !manager_was_enabled_) return;
  // Cancel is the default answer; anything but OK, including closing the question, puts the check
  // back, so the Manager stays registered.
  if (prompt_.Ask(this, Tr("Explorer Manager"), Tr(kRemoveManagerQuestion), PromptIcon::Question,
                  PromptButtons::OkCancel, PromptAnswer::Cancel) != PromptAnswer::Ok) {
    manager_->setChecked(true);
  }
}

void PreferencesDialog::Confirm() {
  SettingsRecord& s = record_;
  s.ShowGridLines = Flag(grid_lines_);
  // Grid lines and the menu style take effect at once, before the save, so they stay applied even
  // if writing Settings.dat fails.
  actions_.ApplyGridLines(s.ShowGridLines == 1);
  s.MaximizeAtStart = Flag(maximize_);
  s.PromptToSave = Flag(prompt_to_save_);
  s.LoadManagerAtStartup = Flag(manager_);
  // The list holds only the texts 8, 10 and 12, so toInt gives one of those.
  s.ReportFontSize = static_cast<int16_t>(size_->currentText().toInt());
  s.ProgressBarVisualStyles = Flag(progress_bars_);
  s.MenuVisualStyles = Flag(tool_bars_);
  actions_.ApplyMenuVisualStyles(s.MenuVisualStyles == 1);
  s.WipePasses = opt3_->isChecked() ? 3 : opt5_->isChecked() ? 5 : 7;
  SaveSettingsRecord(app_folder_, s);  // a failure keeps the settings for this run
  // Only a change from the opening state acts: on to off unregisters and closes the running
  // Manager, off to on registers and offers to start it; unchanged does nothing.
  if (!manager_->isChecked() && manager_was_enabled_) {
    actions_.RemoveManagerFromStartup();
    actions_.CloseManager();
  }
  if (manager_->isChecked() && !manager_was_enabled_) {
    actions_.AddManagerToStartup();
    actions_.OfferManagerLaunch();
  }
  // Closes accepted with record_ updated; the caller reads record() to take the new settings.
  accept();
}

}  // namespace corvane
