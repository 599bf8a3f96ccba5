// One running copy that takes paths: a second copy of Corvane hands its command
// line to the first over a local socket beside the instance lock, in the
// user's runtime folder, and ends. The first copy accepts connections from
// its own user only (the peer's credentials are checked) and drops anything
// that is not a well-formed command line of absolute paths.
#pragma once

#include <QByteArray>
#include <QLocalServer>
#include <QObject>
#include <QStringList>
#include <optional>

namespace corvane {

// The socket's path: the runtime folder, "corvane-<uid>.socket".
QString DefaultChannelPath();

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
  explicit InstanceServer(const QString& path = DefaultChannelPath(), QObject* parent = nullptr);
  bool listening() const { return server_.isListening(); }

 signals:
  // A second copy's command line (empty: it only asked to be brought forward).
  void argumentsReceived(const QStringList& arguments);

 private:
  void Accept();

  QLocalServer server_;
};

// Hands `arguments` to the running copy; false when none answered.
bool SendToRunningCopy(const QStringList& arguments, const QString& path = DefaultChannelPath());

}  // namespace corvane
