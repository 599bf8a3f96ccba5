#include "administrator_wipe.h"

#include <unistd.h>

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

#include "native_path.h"
#include "shredder_control.h"
#include "translation.h"

namespace corvane {
namespace {

// What the program writes on standard error is kept for the message, within reason.
constexpr qsizetype kErrorOutputLimit = 64 * 1024;

// The last line of the program's errors, without its name in front.
QString LastErrorLine(const QString& errorOutput) {
  const QStringList lines = errorOutput.split('\n', Qt::SkipEmptyParts);
  if (lines.isEmpty()) return {};
  QString line = lines.last().trimmed();
  for (const QString& name : QStringList{"purgewell: ", "purgewell-free-space: "}) {
    if (line.startsWith(name)) line = line.mid(name.size());
  }
  return line;
}

}  // namespace

QString AdministratorProgram(const QString& programFolder) {
  return PrivateFilePath(programFolder, "purgewell-free-space");
}

std::optional<AdministratorCommand> FindAdministratorCommand(const QString& programFolder) {
  if (::geteuid() == 0) return std::nullopt;
  const QString pkexec = QStandardPaths::findExecutable("pkexec");
  const QString program = AdministratorProgram(programFolder);
  if (pkexec.isEmpty() || !QFileInfo(program).isExecutable()) return std::nullopt;
  return AdministratorCommand{pkexec, program};
}

QStringList AdministratorArguments(const AdministratorCommand& command, const QString& mountPoint,
                                   int32_t passes) {
  return {command.program, QString::number(passes), mountPoint};
}

TraceLine ReadTraceLine(const QByteArray& line) {
  TraceLine read;
  const QJsonObject object = QJsonDocument::fromJson(line).object();
  if (object.contains("freeSpace")) {
    read.kind = TraceLine::Kind::Ended;
    read.ok = object.value("ok").toBool(false);
    const double held = object.value("heldBackBytes").toDouble(0);
    read.heldBack = held > 0 ? static_cast<quint64>(held) : 0;
    return read;
  }
  const QString event = object.value("event").toString();
  if (event == "OnFreeSpaceWipeProgress") {
    read.kind = TraceLine::Kind::Progress;
    read.percentage = object.value("lPercentage").toInt();
    read.kbCleared = static_cast<qint64>(object.value("lKBCleared").toDouble());
    read.totalKB = static_cast<qint64>(object.value("lTotalFreeSpaceKB").toDouble());
  } else if (event == "OnError") {
    read.kind = TraceLine::Kind::Error;
    read.code = object.value("lErrorCode").toInt();
    read.text = object.value("sErrorDescription").toString();
  }
  return read;
}

AdministratorOutcome OutcomeOf(int exitStatus, bool crashed, bool cancelRequested,
                               const std::optional<TraceLine>& ended, const QString& errorOutput) {
  using End = AdministratorOutcome::End;
  AdministratorOutcome outcome;
  const QString said = LastErrorLine(errorOutput);
  if (cancelRequested || (!crashed && exitStatus == 126)) {
    outcome.end = End::Cancelled;
  } else if (crashed) {
    outcome.error = Tr("The wipe as administrator stopped unexpectedly.");
  } else if (exitStatus == 127 && errorOutput.contains("No authentication agent found")) {
    // Nobody was asked: no agent, and no terminal to ask on (there is none).
    outcome.error = Tr(kAdministratorNoAgent);
  } else if (exitStatus == 127) {
    outcome.error = Tr("Corvane was not allowed to wipe the free space as administrator.");
    if (!said.isEmpty()) outcome.error += " (" + said + ")";
  } else if (exitStatus == 0 && ended && ended->ok) {
    outcome.end = End::Done;
    outcome.heldBack = ended->heldBack;
  } else if (exitStatus == 0) {
    // Never a success that the program did not state.
    outcome.error = Tr("The wipe as administrator ended without saying how it went.");
  } else {
    outcome.error = !said.isEmpty()
                        ? said
                        : Tr("The wipe as administrator failed (exit status %1).").arg(exitStatus);
  }
  return outcome;
}

AdministratorWipe::AdministratorWipe(AdministratorCommand command) : command_(std::move(command)) {}

AdministratorWipe::~AdministratorWipe() = default;

AdministratorOutcome AdministratorWipe::Run(const QString& folder, int32_t passes,
                                            const std::function<void(const TraceLine&)>& onLine) {
  // QProcess hands arguments over as UTF-8; a name that is not would arrive as
  // another name, so it is refused rather than guessed.
  if (QFile::encodeName(folder) != PathBytes(folder)) {
    AdministratorOutcome refused;
    refused.error = Tr(kAdministratorRefusedName);
    return refused;
  }
  QProcess process;
  process_ = &process;
  answered_ = false;
  // A session of its own, without a terminal: pkexec then asks only through
  // the desktop's agent, never for a password on the terminal Corvane was
  // started from, where nobody looks.
  process.setChildProcessModifier([] { (void)::setsid(); });
  process.setProgram(command_.pkexec);
  process.setArguments(AdministratorArguments(command_, folder, passes));

  QByteArray pending;
  QByteArray errors;
  std::optional<TraceLine> ended;
  const auto take_lines = [&] {
    pending += process.readAllStandardOutput();
    if (!pending.isEmpty()) answered_ = true;
    for (qsizetype end; (end = pending.indexOf('\n')) >= 0;) {
      const TraceLine line = ReadTraceLine(pending.left(end));
      pending.remove(0, end + 1);
      if (line.kind == TraceLine::Kind::Ended) {
        ended = line;
      } else if (line.kind != TraceLine::Kind::Other) {
        onLine(line);
      }
    }
  };
  QEventLoop loop;
  connect(&process, &QProcess::readyReadStandardOutput, &loop, take_lines);
  connect(&process, &QProcess::readyReadStandardError, &loop, [&] {
    errors += process.readAllStandardError();
    if (errors.size() > kErrorOutputLimit) errors.remove(0, errors.size() - kErrorOutputLimit);
  });
  connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
  connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) loop.quit();
  });
  process.start(QIODevice::ReadWrite);
  if (cancelled_) process.closeWriteChannel();
  if (process.state() != QProcess::NotRunning) loop.exec();
  process_ = nullptr;

  if (process.error() == QProcess::FailedToStart) {
    AdministratorOutcome failed;
    failed.error = command_.pkexec + " could not be started.";
    return failed;
  }
  take_lines();
  errors += process.readAllStandardError();
  return OutcomeOf(process.exitCode(), process.exitStatus() == QProcess::CrashExit, cancelled_,
                   ended, QString::fromUtf8(errors));
}

void AdministratorWipe::Cancel() {
  cancelled_ = true;
  if (process_ == nullptr) return;
  // The program (root's) stops at the end of its input; pkexec, still waiting
  // for the password and still ours to signal, is ended. A signal that comes
  // too late to reach pkexec fails and does nothing.
  process_->closeWriteChannel();
  if (!answered_) process_->terminate();
}

}  // namespace corvane
