// The free-space wipe as administrator: the program purgewell-free-space run
// as root through pkexec (the package's polkit action
// app.corvane.wipe-free-space), its trace lines read as the control's events.
// The program takes the passes and one mount point and nothing else. Root may fill the space a
// file system keeps for the administrator, which an ordinary user's wipe
// cannot reach. The program cannot be signalled across users, so it runs
// with --cancel-on-eof and a cancel closes its standard input; if Corvane
// ends, its end closes that input as well.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QProcess;

namespace corvane {

// The two programs, by absolute path.
struct AdministratorCommand {
  QString pkexec;
  QString program;  // purgewell-free-space
};

// Where Corvane in `programFolder` has purgewell-free-space.
QString AdministratorProgram(const QString& programFolder);

// pkexec on the search path and purgewell-free-space, for a user who is not
// root already; nothing otherwise (the option is then not offered).
std::optional<AdministratorCommand> FindAdministratorCommand(const QString& programFolder);

// The arguments pkexec gets: the program, the passes and the mount point,
// which is the whole of the program's grammar.
QStringList AdministratorArguments(const AdministratorCommand& command, const QString& mountPoint,
                                   int32_t passes);

// One trace line as the run reads it.
struct TraceLine {
  enum class Kind { Other, Progress, Error, Ended };
  Kind kind = Kind::Other;
  int percentage = 0;  // Progress
  qint64 kbCleared = 0;
  qint64 totalKB = 0;
  int code = 0;  // Error
  QString text;
  bool ok = false;  // Ended: the folder's result and what was held back
  quint64 heldBack = 0;
};
TraceLine ReadTraceLine(const QByteArray& line);

// How the program ended.
struct AdministratorOutcome {
  enum class End { Done, Failed, Cancelled };
  End end = End::Failed;
  QString error;  // Failed: why, when no error event said it
  quint64 heldBack = 0;
};
// The outcome from the exit status and what was read. pkexec's own statuses
// (126: the user dismissed the password dialog; 127: not authorized or not
// started) are told apart from the program's.
AdministratorOutcome OutcomeOf(int exitStatus, bool crashed, bool cancelRequested,
                               const std::optional<TraceLine>& ended, const QString& errorOutput);

class AdministratorWipe final : public QObject {
  Q_OBJECT

 public:
  explicit AdministratorWipe(AdministratorCommand command);
  ~AdministratorWipe() override;

  // Wipes the free space of the file system holding `folder`, and returns
  // when the program has ended; meanwhile the event loop runs and each trace
  // line goes to `onLine`.
  AdministratorOutcome Run(const QString& folder, int32_t passes,
                           const std::function<void(const TraceLine&)>& onLine);
  // Asks the program to stop (it ends as on SIGINT). While the password is
  // still being asked for, pkexec itself is ended.
  void Cancel();

 private:
  AdministratorCommand command_;
  QProcess* process_ = nullptr;
  bool cancelled_ = false;
  bool answered_ = false;  // the program (root's by now) has said something
};

// The texts of its messages.
inline const char* kAdministratorNoAgent = QT_TRANSLATE_NOOP(
    "Corvane",
    "Nothing is running that could ask for the administrator's password (a polkit "
    "authentication agent). Desktops start one with the session, such as polkit-gnome, "
    "polkit-kde-agent or lxpolkit; start one and try again.");
inline const char* kAdministratorRefusedName = QT_TRANSLATE_NOOP(
    "Corvane",
    "The drive's name cannot be handed to another program exactly, so it was not wiped as "
    "administrator.");

}  // namespace corvane
