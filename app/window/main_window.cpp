#include "main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QUrl>
#include <limits>

#include "data_files.h"
#include "file_manager_entries.h"
#include "manager_bus.h"
#include "product_logo.h"
#include "purgewell/purgewell_ctrl.h"
#include "qt_host_executor.h"
#include "settings_store.h"
#include "shredder_control.h"
#include "startup_windows.h"
#include "themed_icon.h"
#include "window_focus.h"

namespace corvane {
namespace {

// The images the tools name, from the desktop's icon theme, with a drawn
// fallback of our own where the theme has none.
QIcon ToolImage(const QString& image) {
  // One meaning per picture: Wipe Now is the shredder (the product's own
  // drawing), free space a drive, and nothing borrows the red "delete" cross
  // that reads as an error; the QuickWipe Bin is a bin. (A theme lookup of "edit-delete-shred"
  // falls back to "edit-delete", that very cross, where the theme lacks the name.)
  static const std::map<QString, QString> kTheme = {
      {"newsmall", "document-new"},
      {"newlarge", "document-new"},
      {"opensmall", "document-open"},
      {"openlarge", "document-open"},
      {"savesmall", "document-save"},
      {"savelarge", "document-save"},
      {"report", "x-office-document"},
      {"addfilessmall", "list-add"},
      {"addfileslarge", "list-add"},
      {"addfoldersmall", "folder-new"},
      {"addfolderlarge", "folder-new"},
      {"delete", "list-remove"},
      {"binsmall", "user-trash"},
      {"wipspacesmall", "drive-harddisk"},
      {"wipespacelarge", "drive-harddisk"},
      {"helpcontents", "help-contents"},
      {"previewsmall", "document-print-preview"},
      {"previewlarge", "document-print-preview"},
  };
  if (image == "MainSmall" || image == "MainLarge") return ProductIcon();
  const auto it = kTheme.find(image);
  // A stand-in where the theme has nothing: the name's first letter on a
  // tile in the palette's highlight, drawn for each size and scale.
  QIcon drawn;
  for (const int size : {16, 24, 32, 48}) {
    for (const qreal scale : {1.0, 2.0}) {
      QPixmap tile(QSize(size, size) * scale);
      tile.setDevicePixelRatio(scale);
      tile.fill(Qt::transparent);
      QPainter painter(&tile);
      painter.setRenderHint(QPainter::Antialiasing);
      const QPalette palette = QApplication::palette();
      painter.setBrush(palette.color(QPalette::Highlight));
      painter.setPen(Qt::NoPen);
      painter.drawRoundedRect(QRectF(1, 1, size - 2, size - 2), size / 6.0, size / 6.0);
      painter.setPen(palette.color(QPalette::HighlightedText));
      QFont font = painter.font();
      font.setPixelSize(size * 3 / 5);
      font.setBold(true);
      painter.setFont(font);
      painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, image.left(1).toUpper());
      painter.end();
      drawn.addPixmap(tile);
    }
  }
  if (it == kTheme.end()) return drawn;
  return ThemedIcon(it->second, drawn);
}

int16_t ToTwips16(int pixels, int dpi, bool& fits) {
  const long twips = static_cast<long>(PixelsToTwips(pixels, dpi));
  if (twips < std::numeric_limits<int16_t>::min() || twips > std::numeric_limits<int16_t>::max()) {
    fits = false;
  }
  return static_cast<int16_t>(twips);
}

}  // namespace

MainWindow::MainWindow(AppState& state, Prompt& prompt, MainWindowEnvironment environment)
    : state_(state), prompt_(prompt), environment_(std::move(environment)) {
  setObjectName("frmMain");
  setWindowTitle("Corvane");
  bars_ = new CommandBars(this);
  bars_->Build(Tools(), ToolImage);
  executor_ = std::make_shared<QtHostExecutor>();
  pgw1_ = CreateShredderControl(executor_, environment_.programFolder);
  // Large requests: the same patterns in the same order, at the device's speed.
  pgw1_->SetWritePlan(purgewell::WritePlan::Fast);

  // Paths handed over during a run are taken once it is over.
  QPointer<MainWindow> self(this);
  state_.runLock.OnReleased([self] {
    if (self) QMetaObject::invokeMethod(self, &MainWindow::DeliverWaiting, Qt::QueuedConnection);
  });

  connect(bars_, &CommandBars::toolClick, this, &MainWindow::OnToolClick);
  connect(bars_, &CommandBars::menuPopup, this, &MainWindow::OnMenuPopup);
  connect(bars_, &CommandBars::clientAreaChanged, this, &MainWindow::OnClientAreaChanged);

  // A tool whose command nobody carries out (yet) stays disabled.
  for (const ToolSpec& tool : Tools()) {
    if (tool.command != Command::None) bars_->SetAvailable(tool.name, false);
  }
  AddCommand(Command::Preferences, [this] { ShowPreferences(); });
  AddCommand(Command::Exit, [this] { close(); });
  AddCommand(Command::HelpWebPage, [this] { OpenWebPage(); });
  AddCommand(Command::LaunchManager, [this] { LaunchManager(); });
  if (!environment_.windows) {
    environment_.windows = MakeSessionWindowFinder(MakeX11WindowFinder(), MakeManagerBusFinder());
  }
  if (!environment_.startDetached) {
    environment_.startDetached = [](const QString& program) {
      return QProcess::startDetached(program, {});
    };
  }
  manager_ = std::make_unique<ManagerLink>(this, state_.app, prompt_, environment_.programFolder,
                                           environment_.windows, environment_.startDetached);
}

MainWindow::~MainWindow() = default;

void MainWindow::AddCommand(Command command, std::function<void()> run) {
  commands_[command] = std::move(run);
  for (const ToolSpec& tool : Tools()) {
    if (tool.command == command) bars_->SetAvailable(tool.name, true);
  }
}

void MainWindow::AddPartOwned(std::unique_ptr<MainWindowPart> part) {
  for (auto& [command, run] : part->Commands()) AddCommand(command, std::move(run));
  parts_.push_back(std::move(part));
}

bool MainWindow::Load(const QStringList& arguments) {
  if (environment_.anotherCopyRuns()) {
    state_.app.DuplicateInstance = true;
    close();
    return false;
  }
  state_.app.DuplicateInstance = false;
  state_.app.AppFolder = ComputeAppFolder(environment_.programFolder, environment_.dataHome);
  const LoadedSettings loaded = LoadSettings(
      state_.app.AppFolder, ManagerRegistered(ReadRegistryString(environment_.runEntry)));
  state_.prefs.Settings = loaded.record;
  state_.prefs.Rect = loaded.rect;
  show_welcome_ = loaded.showWelcome;
  RestoreWindowRect();
  LoadLayout();
  if (state_.prefs.Settings.ShowGridLines == 1) ApplyGridLines(true);
  if (state_.prefs.Settings.MaximizeAtStart == 1)
    setWindowState(windowState() | Qt::WindowMaximized);
  if (state_.prefs.Settings.MenuVisualStyles != 1) bars_->SetVisualStyles(false);
  EnsureDataFolders(state_.app.AppFolder);
  for (const auto& part : parts_) part->Start(arguments);
  return true;
}

void MainWindow::OnActivated() {
  if (!show_welcome_) return;
  show_welcome_ = false;
  WelcomeWindow welcome(this, state_.app.AppFolder);
  welcome.exec();
}

void MainWindow::TakeForwardedArguments(const QStringList& arguments) {
  // The window the user deals with now comes forward, once for each start:
  // the run's, a modal one, or this. A start without names asks for no more.
  BringForward(WindowInCharge(this, state_.runLock));
  if (arguments.isEmpty()) return;
  waiting_ << arguments;
  DeliverWaiting();
}

void MainWindow::DeliverWaiting() {
  // A run's end calls again (the lock's release); a modal window's closing too.
  if (waiting_.isEmpty() || state_.runLock.held()) return;
  if (QWidget* modal = QApplication::activeModalWidget()) {
    DeliverWhenClosed(modal);
    return;
  }
  // One command line at a time; a part may ask a question meanwhile.
  while (!waiting_.isEmpty() && !state_.runLock.held() && !QApplication::activeModalWidget()) {
    const QStringList arguments = waiting_.takeFirst();
    for (const auto& part : parts_) part->TakeArguments(arguments);
  }
  if (!waiting_.isEmpty()) DeliverWaiting();  // a run began, or a modal window opened
}

void MainWindow::DeliverWhenClosed(QWidget* modal) {
  if (watched_modal_ == modal) return;
  if (watched_modal_) watched_modal_->removeEventFilter(this);
  watched_modal_ = modal;
  modal->installEventFilter(this);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == watched_modal_ &&
      (event->type() == QEvent::Hide || event->type() == QEvent::Close)) {
    watched_modal_->removeEventFilter(this);
    watched_modal_ = nullptr;
    // After the window has gone: its exec() returns first.
    QMetaObject::invokeMethod(this, &MainWindow::DeliverWaiting, Qt::QueuedConnection);
  }
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    // After the activation has been handled: the welcome is modal.
    QMetaObject::invokeMethod(this, &MainWindow::OnActivated, Qt::QueuedConnection);
  }
}

void MainWindow::OnToolClick(const QString& name) {
  const ToolSpec* tool = FindTool(name);
  if (tool == nullptr) {
    ReportUnknownTool(name, "the dispatcher");
    return;
  }
  // While a run goes, nothing else starts and the job stays as it is; only the
  // bin's own command answers during its drop (it says why it cannot close).
  if (state_.runLock.held() &&
      !(state_.runLock.kind() == RunKind::BinDrop && tool->command == Command::QuickWipeBin)) {
    return;
  }
  if (const auto it = commands_.find(tool->command); it != commands_.end()) it->second();
}

void MainWindow::OnMenuPopup(const QString& name) {
  if (name == "mnuFile") {
    FindTopWindow(kManagerTitle, 0);
    bars_->SetToolEnabled("mnuFileLaunch", !state_.app.ManagerWindowFound);
  }
  for (const auto& part : parts_) part->MenuOpening(name);
}

void MainWindow::OnClientAreaChanged(const QRect& twips) {
  for (const auto& part : parts_) part->ClientAreaChanged(twips);
}

void MainWindow::RestoreWindowRect() {
  if (state_.prefs.Settings.MaximizeAtStart == 1) return;
  const WindowRect& r = state_.prefs.Rect;
  if (r.allZero() || r.width() < 0) {
    setWindowState(windowState() | Qt::WindowMaximized);
    return;
  }
  const int dpi = logicalDpiX();
  resize(TwipsToPixels(r.width(), dpi), TwipsToPixels(r.height(), dpi));
  move(TwipsToPixels(r.left(), dpi), TwipsToPixels(r.top(), dpi));
}

void MainWindow::LoadLayout() {
  const QString path = state_.app.AppFolder + "Corvane.dsl";
  if (QFileInfo::exists(path)) bars_->LoadLayout(path);
}

void MainWindow::SaveLayout() {
  bars_->SaveLayout(state_.app.AppFolder + "Corvane.dsl");
}

void MainWindow::OpenWebPage() {
  const QUrl url(kWebPage);
  if (environment_.openUrl) {
    environment_.openUrl(url);
  } else {
    QDesktopServices::openUrl(url);
  }
}

bool MainWindow::Shutdown() {
  // Refused before any part is asked: a refused close changes nothing.
  if (state_.runLock.held()) return false;
  for (const auto& part : parts_) {
    if (!part->MayClose()) return false;
  }
  if (state_.prefs.Settings.MaximizeAtStart != 1) {
    if (isMaximized()) {
      state_.prefs.Rect = WindowRect{};
    } else {
      const int dpi = logicalDpiX();
      // The client area's size with the frame's position: what resize() and
      // move() take back at the next start, so the window opens where it was
      // (the client area's position would move it down by the title bar).
      const QRect g = normalGeometry().isValid() ? normalGeometry() : geometry();
      const QPoint frame = g.topLeft() - (geometry().topLeft() - pos());
      bool fits = true;
      WindowRect rect;
      rect.values = {ToTwips16(g.width(), dpi, fits), ToTwips16(g.height(), dpi, fits),
                     ToTwips16(frame.x(), dpi, fits), ToTwips16(frame.y(), dpi, fits)};
      // Beyond what 16 bits of twips hold: store zeros, the next start maximizes.
      state_.prefs.Rect = fits ? rect : WindowRect{};
    }
  }
  if (!state_.app.DuplicateInstance) {
    SaveSettingsRecord(state_.app.AppFolder, state_.prefs.Settings);
    SaveWindowRect(state_.app.AppFolder, state_.prefs.Rect);
    SaveLayout();
  }
  return true;
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (shut_down_ || state_.app.DuplicateInstance) {
    event->accept();
    return;
  }
  if (!Shutdown()) {
    event->ignore();
    return;
  }
  shut_down_ = true;
  event->accept();
  // The whole process ends with the main window, every other window with it.
  QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void MainWindow::ShowPreferences() {
  PreferencesDialog dialog(this, state_.prefs.Settings, state_.app.AppFolder, prompt_, *this);
  if (dialog.exec() == QDialog::Accepted) state_.prefs.Settings = dialog.record();
}

void MainWindow::ApplyGridLines(bool on) {
  for (const auto& part : parts_) part->ApplyGridLines(on);
}
void MainWindow::ApplyMenuVisualStyles(bool on) {
  bars_->SetVisualStyles(on);
}
void MainWindow::AddManagerToStartup() {
  // The program's own folder: an installed copy keeps its data elsewhere.
  corvane::AddManagerToStartup(environment_.runEntry, environment_.programFolder + "/");
}
void MainWindow::RemoveManagerFromStartup() {
  corvane::RemoveManagerFromStartup(environment_.runEntry);
  // The manager's file-manager entries go with it.
  RemoveFileManagerEntries(environment_.dataHome);
}
QString MainWindow::ManagerProgram() const {
  return manager_->ManagerProgram();
}
uint32_t MainWindow::FindTopWindow(const QString& text, int16_t mode) {
  return manager_->FindTopWindow(text, mode);
}
void MainWindow::LaunchManager() {
  manager_->LaunchManager();
}
void MainWindow::OfferManagerLaunch() {
  manager_->OfferManagerLaunch();
}
void MainWindow::CloseManager() {
  manager_->CloseManager();
}
void MainWindow::ShowHelpTopic(int topic) {
  if (!help_) return;
  QWidget* caller = QApplication::activeModalWidget();
  help_->ShowHelpTopic(caller ? caller : this, topic);
}

}  // namespace corvane
