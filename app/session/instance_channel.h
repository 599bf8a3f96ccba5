// One running copy that takes paths: a second copy of Corvane hands its command
// line to the first over a local socket beside the instance lock, in the
// user's private runtime folder, and ends. Both ends check the other's
// credentials: the first copy accepts its own user only and drops anything that
// is not a well-formed command line of absolute paths; the second copy sends
// nothing to a socket some other user listens on.
#pragma once

#include <QByteArray>
#include <QLocalServer>
#include <QObject>
#include <QStringList>
#include <optional>

namespace corvane {

// The message: "CORVANE-ARGS 1\n", each argument as "<length>:<bytes>\n" (the
// file name's bytes), then "END\n".
QByteArray EncodeArguments(const QStringList& arguments);
// The arguments of a well-formed message; nothing for anything else.
std::optional<QStringList> DecodeArguments(const QByteArray& message);

// Whether the process at the other end of the connected local socket `fd`
// runs as this process's user.
bool PeerIsSameUser(int fd);

class InstanceServer final : public QObject {
  Q_OBJECT

 public:
  // Listens at `path`. Only the copy holding the instance lock makes one, so a
  // socket left there by a copy that died is taken over.
  explicit InstanceServer(const QString& path, QObject* parent = nullptr);
  bool listening() const { return server_.isListening(); }

 signals:
  // A second copy's command line (empty: it only asked to be brought forward).
  void argumentsReceived(const QStringList& arguments);

 private:
  void Accept();

  QLocalServer server_;
};

// Hands `arguments` to the copy listening at `path`; false when none answered
// or the one that answered runs as another user (it is sent nothing).
bool SendToRunningCopy(const QStringList& arguments, const QString& path);

}  // namespace corvane
