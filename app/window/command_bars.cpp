/*
 * Builds the main window's menus, tool bar and status panes from the tool table, giving each
 * QAction, QMenu and QLabel its tool's name as object name so that later calls find it by that
 * name. Clicks and menu openings go out as signals carrying that name; resizes of the central area
 * go out in twips. Enabling passes through a set of unavailable tools that holds a tool disabled
 * whatever is asked later. The bar layout is saved behind a magic line and restored only when that
 * line matches, and visual styles switch between the desktop's style and a plain one.
 */
#include "command_bars.h"

#include <QAction>
#include <QCursor>
#include <QEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QStyleFactory>
#include <QToolBar>
#include <QToolButton>

#include "data_files.h"
#include "translation.h"

namespace corvane {
namespace {

// The desktop's own keys for the commands that have them (Ctrl+N, Ctrl+O,
// Ctrl+S, Ctrl+W, Ctrl+Q, Delete) and Ctrl+, for Preferences, as most
// desktop programs have it; shown in the menus.
QKeySequence StandardKeys(Command command) {
  switch (command) {
    case Command::CloseJob:
      return QKeySequence(Qt::CTRL | Qt::Key_W);
    case Command::Preferences:
      return QKeySequence(Qt::CTRL | Qt::Key_Comma);
    case Command::NewJob:
      return QKeySequence(QKeySequence::New);
    case Command::OpenJob:
      return QKeySequence(QKeySequence::Open);
    case Command::SaveJob:
      return QKeySequence(QKeySequence::Save);
    case Command::Exit:
      return QKeySequence(QKeySequence::Quit);
    case Command::RemoveItem:
      return QKeySequence(QKeySequence::Delete);
    // Commands missing here get an empty sequence, which Build treats as having no key.
    default:
      return {};
  }
}

// LoadLayout rejects any file that does not begin with this line; the version goes to saveState
// and restoreState, and Qt refuses a restore whose version differs.
const QByteArray kLayoutMagic = "CORVANE-LAYOUT 1\n";
constexpr int kLayoutVersion = 1;

}  // namespace

int PixelsToTwips(int pixels, int dpi) {
  // At 96 dpi, 100 pixels give 100 * 1440 / 96 = 1500 twips; with no usable dpi, 15 twips per
  // pixel (the 96-dpi ratio) is used. Integer division truncates: at 100 dpi, 1 pixel gives 14
  // twips, which convert back to 0 pixels.
  return dpi > 0 ? pixels * 1440 / dpi : pixels * 15;
}
int TwipsToPixels(int twips, int dpi) {
  return dpi > 0 ? twips * dpi / 1440 : twips / 15;
}

// Parented to the window, so it is deleted with it; the client area becomes the central widget,
// and its events pass through this object's filter.
CommandBars::CommandBars(QMainWindow* window) : QObject(window), window_(window) {
  window_->menuBar()->setObjectName("MenuBar1");
  tool_bar_ = window_->addToolBar(Tr("Tool Bar"));
  tool_bar_->setObjectName("ToolBar1");
  tool_bar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  tool_bar_->setIconSize(QSize(32, 32));
  window_->statusBar()->setObjectName("StatusBar1");
  client_ = new QWidget(window_);
  client_->setObjectName("ClientArea");
  client_->installEventFilter(this);
  window_->setCentralWidget(client_);
}

CommandBars::~CommandBars() = default;

void CommandBars::Build(std::span<const ToolSpec> tools,
                        const std::function<QIcon(const QString&)>& image) {
  for (const ToolSpec& tool : tools) {
    const QString name = tool.name;
    // An empty caption or image name skips the translation and the image lookup.
    const QString caption = *tool.caption ? Tr(tool.caption) : QString();
    const QIcon icon = *tool.image ? image(tool.image) : QIcon();
    switch (tool.kind) {
      case ToolKind::Menu:
        AddMenu(name, caption);
        break;
      case ToolKind::MenuItem: {
        // The menu is looked up among menus already built, so an entry listed before its menu is
        // reported and skipped.
        QMenu* menu = Menu(tool.menu);
        if (menu == nullptr) {
          ReportUnknownTool(tool.menu, "a menu item's menu");
          break;
        }
        if (tool.separatorBefore) menu->addSeparator();
        QAction* action = AddMenuTool(menu, name, caption, icon);
        action->setCheckable(tool.checkable);
        if (tool.f1) action->setShortcut(QKeySequence(Qt::Key_F1));
        // A standard key, when there is one, replaces the F1 set just above, since an action keeps
        // only its last shortcut.
        if (const QKeySequence keys = StandardKeys(tool.command); !keys.isEmpty()) {
          action->setShortcut(keys);
        }
        break;
      }
      case ToolKind::BarButton:
        AddBarTool(name, caption, icon);
        break;
      case ToolKind::Pane:
        AddPane(name, caption);
        break;
    }
  }
  // Runs once all bar buttons exist.
  UniformBarButtons();
}

void CommandBars::UniformBarButtons() {
  // One height for every button, the largest any of them asks for: a theme's
  // icon of another size would otherwise make one button taller and set its
  // caption lower than the others'. The widths follow the captions: buttons
  // as wide as the widest would push commands off the bar in longer languages.
  QList<QToolButton*> buttons;
  // widgetForAction gives the button the tool bar made for each action; other widgets are skipped.
  for (QAction* action : tool_bar_->actions()) {
    if (auto* button = qobject_cast<QToolButton*>(tool_bar_->widgetForAction(action))) {
      buttons << button;
    }
  }
  QSize size;
  for (QToolButton* button : buttons) {
    // Clears the limits left by an earlier call before measuring.
    button->setMinimumSize(0, 0);
    button->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    size = size.expandedTo(button->sizeHint());
  }
  for (QToolButton* button : buttons) button->setFixedHeight(size.height());
}

void CommandBars::SetAvailable(const QString& name, bool available) {
  // A tool that becomes available starts enabled; the rules that govern it set
  // its state from then on.
  if (available) {
    unavailable_.remove(name);
  } else {
    unavailable_.insert(name);
  }
  // A name with no action is still recorded. For example, after SetAvailable("X", false),
  // SetToolEnabled("X", true) keeps X disabled.
  if (QAction* tool = Tool(name)) tool->setEnabled(available);
}

QMenu* CommandBars::AddMenu(const QString& name, const QString& caption) {
  QMenu* menu = window_->menuBar()->addMenu(caption);
  menu->setObjectName(name);
  // The menu's title action gets the same name, which is how Tool finds menu titles.
  menu->menuAction()->setObjectName(name);
  // The name is captured by value, so the signal carries the tool's name rather than its
  // translated caption.
  connect(menu, &QMenu::aboutToShow, this, [this, name] { emit menuPopup(name); });
  return menu;
}

QAction* CommandBars::AddMenuTool(QMenu* menu, const QString& name, const QString& caption,
                                  const QIcon& icon) {
  QAction* action = menu->addAction(icon, caption);
  action->setObjectName(name);
  connect(action, &QAction::triggered, this, [this, name] { emit toolClick(name); });
  return action;
}

QAction* CommandBars::AddBarTool(const QString& name, const QString& caption, const QIcon& icon) {
  QAction* action = tool_bar_->addAction(icon, caption);
  action->setObjectName(name);
  connect(action, &QAction::triggered, this, [this, name] { emit toolClick(name); });
  return action;
}

QLabel* CommandBars::AddPane(const QString& name, const QString& text) {
  // Made with no parent; the status bar takes it over in addWidget.
  auto* pane = new QLabel(text);
  pane->setTextFormat(Qt::PlainText);  // a job's name is text, never markup
  pane->setObjectName(name);
  pane->setMinimumWidth(120);
  // Only Static2 gets stretch factor 1 and takes the spare width; the others keep their natural
  // width, at least 120 pixels.
  window_->statusBar()->addWidget(pane, name == "Static2" ? 1 : 0);
  return pane;
}

QAction* CommandBars::Tool(const QString& name) const {
  // Object names are compared exactly; menu titles are tools too.
  for (QAction* action : window_->findChildren<QAction*>()) {
    if (action->objectName() == name) return action;
  }
  return nullptr;
}

QMenu* CommandBars::Menu(const QString& name) const {
  for (QMenu* menu : window_->findChildren<QMenu*>()) {
    if (menu->objectName() == name) return menu;
  }
  return nullptr;
}

void CommandBars::SetToolEnabled(const QString& name, bool enabled) {
  QAction* tool = Tool(name);
  // The name must be both built and in the table: an action added directly under a name the table
  // lacks is reported and left as it is.
  if (tool == nullptr || FindTool(name) == nullptr) {
    ReportUnknownTool(name, "SetToolEnabled");
    return;
  }
  // Enabled only when asked for and not held in the unavailable set.
  tool->setEnabled(enabled && !unavailable_.contains(name));
}

void CommandBars::SetToolChecked(const QString& name, bool checked) {
  if (QAction* tool = Tool(name)) {
    // A tool not declared checkable becomes checkable here, so it can still show a check.
    tool->setCheckable(true);
    tool->setChecked(checked);
  }
}

void CommandBars::SetPaneText(const QString& name, const QString& text) {
  auto* pane = window_->findChild<QLabel*>(name);
  if (pane == nullptr) {
    ReportUnknownTool(name, "SetPaneText");
    return;
  }
  pane->setText(text);
}

void CommandBars::SetTitle(const QString& title) {
  window_->setWindowTitle(title);
}

QString CommandBars::PaneText(const QString& name) const {
  auto* pane = window_->findChild<QLabel*>(name);
  // An unknown pane gives an empty string and, unlike SetPaneText, no report.
  return pane ? pane->text() : QString();
}

void CommandBars::PopupMenu(const QString& name) {
  // QCursor::pos is in global screen coordinates, which popup expects.
  PopupMenuAt(name, QCursor::pos());
}

void CommandBars::PopupMenuAt(const QString& name, const QPoint& where) {
  // popup returns at once; an unknown name does nothing and is not reported.
  if (QMenu* menu = Menu(name)) menu->popup(where);
}

bool CommandBars::SaveLayout(const QString& path) const {
  return WriteWholeFile(path, kLayoutMagic + window_->saveState(kLayoutVersion));
}

bool CommandBars::LoadLayout(const QString& path) {
  const auto bytes = ReadWholeFile(path);
  // A missing file, or one without the magic line, returns false before restoreState, so the
  // current arrangement stays.
  if (!bytes || !bytes->startsWith(kLayoutMagic)) return false;
  // Only the bytes after the magic line reach restoreState, which can still return false for a
  // version mismatch or bad data.
  return window_->restoreState(bytes->mid(kLayoutMagic.size()), kLayoutVersion);
}

void CommandBars::SetVisualStyles(bool on) {
  visual_styles_ = on;
  // The plain style is made on first need and owned here, because setStyle does not take
  // ownership; if the factory knows no such style, the pointer stays null and is asked for again
  // on the next call.
  if (!on && !plain_style_) plain_style_.reset(QStyleFactory::create("Windows"));
  // A null style returns each bar to the application's style.
  QStyle* style = on ? nullptr : plain_style_.get();
  QList<QWidget*> bars = {window_->menuBar(), tool_bar_, window_->statusBar()};
  // Menus are added because their popups are widgets styled on their own.
  for (QMenu* menu : window_->findChildren<QMenu*>()) bars << menu;
  for (QWidget* bar : bars) {
    bar->setStyle(style);
    bar->update();
  }
  // Heights are evened again because the new style can change the buttons' size hints.
  UniformBarButtons();
}

bool CommandBars::eventFilter(QObject* watched, QEvent* event) {
  // Only resize, move and show of the client area are reported; the rectangle always starts at 0,0
  // with the widget's size, so a move sends the same values again. An 800 by 600 area at 96 dpi
  // goes out as (0, 0, 12000, 9000).
  if (watched == client_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move ||
                             event->type() == QEvent::Show)) {
    // The horizontal dpi converts both axes.
    const int dpi = client_->logicalDpiX();
    const QRect r(0, 0, client_->width(), client_->height());
    emit clientAreaChanged(QRect(PixelsToTwips(r.x(), dpi), PixelsToTwips(r.y(), dpi),
                                 PixelsToTwips(r.width(), dpi), PixelsToTwips(r.height(), dpi)));
  }
  // The base result is returned, so every event is still delivered as usual.
  return QObject::eventFilter(watched, event);
}

}  // namespace corvane
