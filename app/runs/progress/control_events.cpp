/*
 * Relays the purgewell control's event callbacks as Qt signals. Construction advises this object
 * on the control and keeps the cookie. The destructor unadvises with that cookie, so callbacks
 * reach the object only while it lives. Each override converts its byte strings through Text and
 * casts its unsigned 64-bit figures to qint64 before emitting.
 */
#include "control_events.h"

#include "native_path.h"
#include "purgewell/purgewell_ctrl.h"

namespace corvane {
namespace {

// Texts cross as the system's bytes: file names are kept byte for byte.
QString Text(const std::string& bytes) {
  // Descriptions and drive names pass through the same conversion as file paths.
  return PathFromBytes(bytes);
}

}  // namespace

ControlEvents::ControlEvents(purgewell::CPurgewellCtrl& control, QObject* parent)
    : QObject(parent), control_(control), cookie_(control.Advise(this)) {}

ControlEvents::~ControlEvents() {
  // The cookie is the one Advise returned in the constructor, so only this object's registration
  // is removed.
  control_.Unadvise(cookie_);
}

void ControlEvents::OnFileDeleteProgressFull(uint64_t bytesProcessed, uint64_t totalFileSize,
                                             int32_t pass, const std::string& fileName) {
  emit fileDeleteProgress(static_cast<qint64>(bytesProcessed), static_cast<qint64>(totalFileSize),
                          pass, Text(fileName));
}

void ControlEvents::OnError(int32_t code, const std::string& description) {
  emit error(code, Text(description));
}

void ControlEvents::OnFileDeleted(const std::string& fileName) {
  emit fileDeleted(Text(fileName));
}

void ControlEvents::OnDirectoryDeleted(const std::string& directoryName) {
  emit directoryDeleted(Text(directoryName));
}

void ControlEvents::OnFreeSpaceWipeProgressFull(const std::string& drive, int32_t percentage,
                                                uint64_t kbCleared, uint64_t totalFreeSpaceKB) {
  // The percentage is passed on unchanged; values above 100 are handled by
  // RunHandlers::FreeSpaceProgress.
  emit freeSpaceWipeProgress(Text(drive), percentage, static_cast<qint64>(kbCleared),
                             static_cast<qint64>(totalFreeSpaceKB));
}

void ControlEvents::OnCleanFreeSpace(const std::string& drive) {
  emit cleanFreeSpace(Text(drive));
}

void ControlEvents::OnFileOutcome(const purgewell::FileOutcome& outcome) {
  // The fate crosses as its integer value, to be cast back to purgewell::FileOutcome::Fate by
  // listeners.
  emit fileOutcome(Text(outcome.path), static_cast<int>(outcome.fate), outcome.error,
                   Text(outcome.reason));
}

}  // namespace corvane
