// The control's six events as Qt signals: a run advises a ControlEvents on the
// control for its own length (the destructor unadvises), and its windows listen
// with ordinary connections. Everything happens on the user-interface thread,
// where the control raises its events. Progress carries the full 64-bit figures.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>

#include "purgewell/events.h"

namespace purgewell {
class CPurgewellCtrl;
}

namespace corvane {

class ControlEvents final : public QObject, private purgewell::PurgewellEventHandler {
  Q_OBJECT

 public:
  // `control` must outlive this object.
  explicit ControlEvents(purgewell::CPurgewellCtrl& control, QObject* parent = nullptr);
  ~ControlEvents() override;

 signals:
  void fileDeleteProgress(qint64 bytesProcessed, qint64 totalFileSize, int pass,
                          const QString& fileName);
  void error(int code, const QString& description);
  void fileDeleted(const QString& fileName);
  void directoryDeleted(const QString& directoryName);
  void freeSpaceWipeProgress(const QString& drive, int percentage, qint64 kbCleared,
                             qint64 totalFreeSpaceKB);
  void cleanFreeSpace(const QString& drive);
  // What became of a file: `fate` is a purgewell::FileOutcome::Fate, `reason`
  // the description of the first error it met.
  void fileOutcome(const QString& fileName, int fate, int error, const QString& reason);

 private:
  void OnFileDeleteProgressFull(uint64_t bytesProcessed, uint64_t totalFileSize, int32_t pass,
                                const std::string& fileName) override;
  void OnError(int32_t code, const std::string& description) override;
  void OnFileDeleted(const std::string& fileName) override;
  void OnDirectoryDeleted(const std::string& directoryName) override;
  void OnFreeSpaceWipeProgressFull(const std::string& drive, int32_t percentage, uint64_t kbCleared,
                                   uint64_t totalFreeSpaceKB) override;
  void OnCleanFreeSpace(const std::string& drive) override;
  void OnFileOutcome(const purgewell::FileOutcome& outcome) override;

  purgewell::CPurgewellCtrl& control_;
  uint32_t cookie_;
};

}  // namespace corvane
