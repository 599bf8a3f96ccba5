/*
 * Turns a command line into a length-prefixed byte message and back, and carries it between two
 * copies of the program over a local socket. On the receiving side, InstanceServer accepts only
 * peers running as the same user, gathers each connection's bytes until "END\n" arrives or the
 * size cap is passed, and on disconnect decodes them, emitting the list only when every path is
 * absolute. SendToRunningCopy connects, checks the peer in the same way, writes the message and
 * waits for the close, allowing up to two seconds for each step.
 */
#include "instance_channel.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QFile>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>
#include <algorithm>

#include "native_path.h"

namespace corvane {
namespace {

constexpr char kMagic[] = "CORVANE-ARGS 1\n";
constexpr char kEnd[] = "END\n";
// 16 << 20 is 16,777,216 bytes; decoding refuses anything longer, and the reader disconnects once
// its buffer passes this size.
constexpr qsizetype kMaxMessage = 16 << 20;  // a command line far larger than any real one
constexpr int kReadTimeoutMs = 5000;

}  // namespace

QByteArray EncodeArguments(const QStringList& arguments) {
  QByteArray message = kMagic;
  for (const QString& argument : arguments) {
    const QByteArray bytes = PathBytes(argument);
    // The length bounds the bytes, not a separator, so a path holding ':' or '\n' travels intact.
    // For example, "/tmp/a b" (8 bytes) becomes "8:/tmp/a b\n".
    message += QByteArray::number(bytes.size()) + ':' + bytes + '\n';
  }
  message += kEnd;
  return message;
}

std::optional<QStringList> DecodeArguments(const QByteArray& message) {
  if (!message.startsWith(kMagic) || message.size() > kMaxMessage) return std::nullopt;
  QStringList arguments;
  qsizetype at = qstrlen(kMagic);
  for (;;) {
    // The message ends only when the rest is exactly "END\n"; any other remainder has to parse as
    // another argument or the whole message fails.
    if (message.mid(at) == kEnd) return arguments;
    const qsizetype colon = message.indexOf(':', at);
    // There must be one to ten characters before the colon; a missing colon means the message is
    // truncated.
    if (colon < 0 || colon == at || colon - at > 10) return std::nullopt;
    bool ok = false;
    const qsizetype length = message.mid(at, colon - at).toLongLong(&ok);
    // Only plain digits are allowed, whatever signs or spaces the number conversion would accept.
    for (qsizetype i = at; i < colon; ++i) {
      if (message[i] < '0' || message[i] > '9') return std::nullopt;
    }
    // The argument's bytes and their closing '\n' must lie inside the message. For example, with
    // at = 15 and "3:abc\n", the colon is at 16 and the check needs 16 + 1 + 3 + 1 = 21 bytes.
    if (!ok || length < 0 || colon + 1 + length + 1 > message.size()) return std::nullopt;
    if (message[colon + 1 + length] != '\n') return std::nullopt;
    arguments << PathFromBytes(message.mid(colon + 1, length));
    at = colon + 1 + length + 1;
  }
}

bool PeerIsSameUser(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  // SO_PEERCRED reports the peer's credentials; an error or a short answer counts as another user.
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || size != sizeof peer) {
    return false;
  }
  return peer.uid == ::geteuid();
}

InstanceServer::InstanceServer(const QString& path, QObject* parent) : QObject(parent) {
  // A stale socket file at `path` is removed first, otherwise listen would fail. When listen fails
  // anyway, no connection is ever accepted.
  QLocalServer::removeServer(path);
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  if (server_.listen(path)) {
    connect(&server_, &QLocalServer::newConnection, this, &InstanceServer::Accept);
  }
}

void InstanceServer::Accept() {
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    if (!PeerIsSameUser(static_cast<int>(socket->socketDescriptor()))) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    // The buffer is shared by both lambdas, and only `finish` deletes it.
    auto* buffer = new QByteArray;
    auto finish = [this, socket, buffer] {
      *buffer += socket->readAll();
      // A second copy sends absolute paths only; a relative one would be
      // resolved in our folder, not the sender's: the message is dropped.
      const std::optional<QStringList> arguments = DecodeArguments(*buffer);
      if (arguments && std::all_of(arguments->begin(), arguments->end(),
                                   [](const QString& path) { return path.startsWith('/'); })) {
        emit argumentsReceived(*arguments);
      }
      delete buffer;
      socket->deleteLater();
    };
    // Closing the connection once END or the cap is reached is what leads to `disconnected` and so
    // to `finish`.
    connect(socket, &QLocalSocket::readyRead, this, [socket, buffer] {
      *buffer += socket->readAll();
      if (buffer->size() > kMaxMessage || buffer->endsWith(kEnd)) socket->disconnectFromServer();
    });
    // The single-shot connection makes `finish` run at most once, so the buffer is freed once.
    connect(socket, &QLocalSocket::disconnected, this, finish, Qt::SingleShotConnection);
    // A peer that says nothing in time is dropped.
    QTimer::singleShot(kReadTimeoutMs, socket, [socket] { socket->abort(); });
  }
}

bool SendToRunningCopy(const QStringList& arguments, const QString& path) {
  QLocalSocket socket;
  socket.connectToServer(path);
  if (!socket.waitForConnected(2000)) return false;
  if (!PeerIsSameUser(static_cast<int>(socket.socketDescriptor()))) {
    socket.abort();
    return false;
  }
  socket.write(EncodeArguments(arguments));
  if (!socket.waitForBytesWritten(2000)) return false;
  socket.disconnectFromServer();
  // True is returned even if this last wait times out, because the message was already written.
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(2000);
  return true;
}

}  // namespace corvane
