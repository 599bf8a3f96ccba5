// One running copy per user: a lock file in a folder private to the user.
#pragma once

#include <QLockFile>
#include <QString>
#include <memory>
#include <optional>

namespace corvane {

// The folder of this user's lock and socket, checked before every use: it must
// be a folder (not a link), owned by the effective user and closed to everyone
// else (mode 0700 or stricter). $XDG_RUNTIME_DIR when it is set; otherwise
// "corvane-<uid>" in the temporary folder, made here with mode 0700. Nothing,
// with the reason in `refusal`, when the folder is not private: then no lock
// is taken and no socket used, so no other user can receive this user's paths.
std::optional<QString> PrivateRuntimeFolder(QString* refusal = nullptr);

// What the user is told when the runtime folder was refused (`refusal` as
// PrivateRuntimeFolder gave it).
QString RuntimeRefusalMessage(const QString& refusal);

// This user's file "corvane-<uid>.<extension>" in the private runtime folder
// (the lock, and the socket beside it); nothing when there is no such folder.
std::optional<QString> RuntimeFile(const QString& extension);

class InstanceGuard {
 public:
  // Takes the lock at `lockPath`.
  explicit InstanceGuard(const QString& lockPath);
  // Whether another copy holds the lock.
  bool AnotherCopyRuns() const { return !held_; }

 private:
  std::unique_ptr<QLockFile> lock_;
  bool held_ = false;
};

}  // namespace corvane
