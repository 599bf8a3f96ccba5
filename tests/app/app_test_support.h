// Fixtures for the application's tests: a temporary application folder, a
// scripted prompt, and a way to answer the next modal dialog.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDBusConnection>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <cerrno>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "assembly.h"
#include "data_files.h"
#include "drives.h"
#include "elided_label.h"
#include "main_window.h"
#include "prompt.h"
#include "scripted_prompt.h"
#include "test_support.h"

namespace corvane::testing {

using purgewell::testing::TempDir;

inline QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

// Runs the event loop until `done` holds or the tests' patience runs out;
// returns `done()`. QTRY_* macros report to QtTest, not to GoogleTest: a test
// here waits through this and asserts on its result.
inline constexpr int kPatienceMs = static_cast<int>(purgewell::testing::kPatience.count());
inline bool Eventually(const std::function<bool()>& done) {
  return QTest::qWaitFor(done, kPatienceMs);
}

// Whether `process` has ended or ends within the tests' patience (an event
// loop that ran meanwhile may have seen it end already).
inline bool Ends(QProcess& process) {
  return process.state() == QProcess::NotRunning || process.waitForFinished(kPatienceMs) ||
         process.state() == QProcess::NotRunning;
}

// Runs `act` on the next modal dialog once it is shown (it must close it).
// Returns the watching timer: a test that expects no dialog deletes it.
inline QTimer* OnNextDialog(std::function<void(QDialog*)> act) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      timer->stop();
      timer->deleteLater();
      act(dialog);
    }
  });
  timer->start();
  return timer;
}

// The environment a program of this build runs in under a test: offscreen,
// with no leak report from the child (Qt keeps allocations past exit).
inline QProcessEnvironment ProgramEnvironment() {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  environment.insert("ASAN_OPTIONS", "detect_leaks=0");
  return environment;
}

// Fails one step of a file replacement with EIO, as a full or failing disk
// would: 1 the open, 2 the write, 3 the flush, 4 the rename.
class FailingReplaceSteps final : public ReplaceSteps {
 public:
  explicit FailingReplaceSteps(int step) : step_(step) {}
  int Open(const char* path) override { return step_ == 1 ? Fail() : ReplaceSteps::Open(path); }
  ssize_t Write(int fd, const void* data, size_t length) override {
    return step_ == 2 ? Fail() : ReplaceSteps::Write(fd, data, length);
  }
  int Flush(int fd) override { return step_ == 3 ? Fail() : ReplaceSteps::Flush(fd); }
  int Rename(const char* from, const char* to) override {
    return step_ == 4 ? Fail() : ReplaceSteps::Rename(from, to);
  }

 private:
  static int Fail() {
    errno = EIO;
    return -1;
  }
  const int step_;
};

struct ProgramRun {
  int status = -1;  // -1: it did not end in time
  QString out;
  QString err;
};

// Runs `program` to its end in `folder` (empty: this process's folder).
inline ProgramRun RunProgram(const QString& program, const QStringList& arguments,
                             const QProcessEnvironment& environment = ProgramEnvironment(),
                             const QString& folder = {}) {
  QProcess process;
  process.setProcessEnvironment(environment);
  if (!folder.isEmpty()) process.setWorkingDirectory(folder);
  process.start(program, arguments);
  if (!process.waitForFinished(120000)) return {};
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          QString::fromUtf8(process.readAllStandardOutput()),
          QString::fromUtf8(process.readAllStandardError())};
}

// The titles of the messages `prompt` was asked, in order.
// Where a picture of a window goes: $CORVANE_ARTIFACTS (else artifacts/ here),
// its name followed by $CORVANE_ARTIFACTS_SUFFIX (the scale-2 and dark runs).
inline QString ArtifactPath(const QString& name) {
  const QString folder =
      qEnvironmentVariable("CORVANE_ARTIFACTS", QDir::currentPath() + "/artifacts");
  QDir().mkpath(folder);
  return folder + "/" + name + qEnvironmentVariable("CORVANE_ARTIFACTS_SUFFIX") + ".png";
}

// The labels and buttons of `window` on screen that are narrower or lower
// than their text needs (a label that wraps or cuts its text on purpose
// excepted), each as "objectName: text (width x height, needs width x height)".
inline std::vector<std::string> ClippedControls(QWidget* window) {
  std::vector<std::string> clipped;
  for (QWidget* widget : window->findChildren<QWidget*>()) {
    if (!widget->isVisibleTo(window)) continue;
    auto* label = qobject_cast<QLabel*>(widget);
    auto* button = qobject_cast<QAbstractButton*>(widget);
    if (label != nullptr && (label->wordWrap() || label->text().isEmpty() ||
                             dynamic_cast<ElidedLabel*>(label) != nullptr)) {
      continue;
    }
    if (label == nullptr && button == nullptr) continue;
    const QSize need = widget->sizeHint();
    if (widget->width() < need.width() || widget->height() < need.height()) {
      clipped.push_back(QString("%1: %2 (%3 x %4, needs %5 x %6)")
                            .arg(widget->objectName(), label ? label->text() : button->text())
                            .arg(widget->width())
                            .arg(widget->height())
                            .arg(need.width())
                            .arg(need.height())
                            .toStdString());
    }
  }
  return clipped;
}

// Saves a picture of `window` for a look at its layout, and checks that it
// shows every text of its labels and buttons whole.
inline void ExpectWholeAndSave(QWidget* window, const QString& name) {
  // The layouts placed now, whenever the window system shows the window.
  QApplication::processEvents();
  if (window->layout() != nullptr) window->layout()->activate();
  for (QWidget* child : window->findChildren<QWidget*>()) {
    if (child->layout() != nullptr) child->layout()->activate();
  }
  EXPECT_EQ(ClippedControls(window), std::vector<std::string>()) << name.toStdString();
  EXPECT_TRUE(window->grab().save(ArtifactPath(name))) << name.toStdString();
}

inline QStringList AskedTitles(const ScriptedPrompt& prompt) {
  QStringList titles;
  for (const auto& asked : prompt.asked) titles << asked.title;
  return titles;
}

// A main window over a fresh application folder, with a scripted prompt.
// A private bus daemon for the test, ended with it. Its configuration names no
// service folders, so nothing installed on the machine is started on demand:
// a name has an owner only when a test gave it one.
class PrivateBus {
 public:
  PrivateBus() {
    if (QStandardPaths::findExecutable("dbus-daemon").isEmpty() || !folder_.isValid()) return;
    QFile config(folder_.filePath("bus.conf"));
    if (!config.open(QIODevice::WriteOnly)) return;
    config.write(QStringLiteral(R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)")
                     .arg(folder_.path().toHtmlEscaped())
                     .toUtf8());
    config.close();
    daemon_.start("dbus-daemon",
                  {"--config-file=" + config.fileName(), "--nofork", "--print-address=1"});
    if (!daemon_.waitForStarted(5000)) return;
    for (int i = 0; i < 500 && !daemon_.canReadLine(); ++i) daemon_.waitForReadyRead(100);
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
  }
  ~PrivateBus() {
    for (const QString& name : names_) QDBusConnection::disconnectFromBus(name);
    daemon_.kill();
    daemon_.waitForFinished(5000);
  }
  bool ready() const { return !address_.isEmpty(); }
  const QString& address() const { return address_; }
  // A new connection to the bus under `name`.
  QDBusConnection Connect(const QString& name) {
    names_ << name;
    return QDBusConnection::connectToBus(address_, name);
  }

 private:
  QTemporaryDir folder_;
  QProcess daemon_;
  QString address_;
  QStringList names_;
};

// A drive of the free-space list, with nothing probed.
inline Drive MakeDrive(const QString& mountPoint, const QString& label, DriveIcon icon,
                       const QString& device) {
  Drive drive;
  drive.mountPoint = mountPoint;
  drive.label = label;
  drive.icon = icon;
  drive.device = device;
  return drive;
}

struct MainWindowRig {
  explicit MainWindowRig(const TempDir& dir, bool anotherCopy = false) {
    environment.programFolder = Q(dir.path()) + "/app";
    QDir().mkpath(environment.programFolder);
    environment.dataHome = Q(dir.path()) + "/data";
    environment.runEntry.configHome = Q(dir.path()) + "/config";
    environment.anotherCopyRuns = [anotherCopy] { return anotherCopy; };
    environment.openUrl = [this](const QUrl& url) { opened << url.toString(); };
    Rebuild();
  }
  // A new window over the rig's state, prompt and environment.
  void Rebuild() {
    AssembledWindow assembled = AssembleMainWindow(state, prompt, environment);
    window = std::move(assembled.window);
    jobs = assembled.jobs;
    runs = assembled.runs;
    bin = assembled.bin;
    help = assembled.help;
    // Tests never notify the desktop of the machine they run on.
    runs->seams.notifier = nullptr;
    runs->freeSpaceSeams.notifier = nullptr;
    // Nothing here runs as administrator unless a test says how.
    runs->freeSpaceSeams.administrator = []() -> std::optional<AdministratorCommand> {
      return std::nullopt;
    };
  }
  QString appFolder() const { return environment.programFolder + "/"; }
  // An earlier run left its first-run marker: no welcome window at activation.
  void MarkFirstRunDone() const {
    QFile marker(appFolder() + "sfrun.dat");
    (void)marker.open(QIODevice::WriteOnly);
  }

  AppState state;
  ScriptedPrompt prompt;
  MainWindowEnvironment environment;
  QStringList opened;
  std::unique_ptr<MainWindow> window;
  JobListPart* jobs = nullptr;
  RunsPart* runs = nullptr;
  QuickBinPart* bin = nullptr;
  HelpPart* help = nullptr;
};

}  // namespace corvane::testing
