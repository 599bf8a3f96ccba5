/*
 * The public handle forwards each call to a shared core. The calls that may wait for an operation
 * or raise events copy the shared pointer first, so a handler that destroys the control during
 * such a call leaves the core alive until the call returns. The destructor shuts the core down
 * before dropping its own reference, and the core ends when the last copy goes. Each handle counts
 * as one module object for its lifetime.
 */
#include "purgewell/purgewell_ctrl.h"

#include "contract/control_core.h"
#include "module/module_count.h"
#include "platform/platform.h"

namespace purgewell {

// Uses the platform from MakeSystemPlatform; the two-argument form takes one from the caller.
CPurgewellCtrl::CPurgewellCtrl(std::shared_ptr<HostExecutor> host)
    : CPurgewellCtrl(std::move(host), MakeSystemPlatform()) {}

CPurgewellCtrl::CPurgewellCtrl(std::shared_ptr<HostExecutor> host,
                               std::shared_ptr<Platform> platform)
    : core_(std::make_shared<ControlCore>(std::move(host), std::move(platform))) {
  // Undone by the -1 in the destructor.
  CountModuleObject(+1);
}

CPurgewellCtrl::~CPurgewellCtrl() {
  CountModuleObject(-1);
  // Runs before the reset because other holders may keep the core alive; events must stop and a
  // running operation be cancelled now, not when the last holder lets go.
  core_->Shutdown();
  // A waiting method or an event on its way may still hold the core; the last
  // holder ends it.
  core_.reset();
}

// Every call that may wait or raise events holds the core for its length.
HRESULT CPurgewellCtrl::Invoke(int32_t dispid, InvokeKind kind, const std::vector<Variant>& args,
                               Variant* result) {
  // A local copy, not core_ itself: if a handler run during the call destroys the control, core_
  // is reset, and only this copy keeps the core alive.
  const auto core = core_;
  return core->Invoke(dispid, kind, args, result);
}
// Advise, Unadvise and the property accessors use core_ directly, since they neither wait nor
// raise events.
uint32_t CPurgewellCtrl::Advise(PurgewellEvents* sink) {
  return core_->Advise(sink);
}
void CPurgewellCtrl::Unadvise(uint32_t cookie) {
  core_->Unadvise(cookie);
}
std::string CPurgewellCtrl::Version() const {
  return core_->Version();
}
std::string CPurgewellCtrl::LastErrorDescription() const {
  return core_->LastErrorDescription();
}
int32_t CPurgewellCtrl::LastErrorNumber() const {
  return core_->LastErrorNumber();
}
std::pair<int32_t, std::string> CPurgewellCtrl::LastError() const {
  return core_->LastError();
}
bool CPurgewellCtrl::Asynchronous() const {
  return core_->Asynchronous();
}
void CPurgewellCtrl::SetAsynchronous(int16_t value) {
  core_->SetAsynchronous(value);
}
bool CPurgewellCtrl::DeleteFile(const std::string& sFileName, int32_t lNumberOfPasses) {
  const auto core = core_;
  return core->DeleteFile(sFileName, lNumberOfPasses);
}
bool CPurgewellCtrl::ClearFreeSpace(const std::string& sDriveLetter, int32_t lNumberOfPasses) {
  const auto core = core_;
  return core->ClearFreeSpace(sDriveLetter, lNumberOfPasses);
}
bool CPurgewellCtrl::DeleteDirectory(const std::string& sDirectory, int32_t lNumberOfPasses) {
  const auto core = core_;
  return core->DeleteDirectory(sDirectory, lNumberOfPasses);
}
bool CPurgewellCtrl::DeleteFiles(const std::string& sDirectory, const std::string& sSearchPattern,
                                 int16_t bIncludeSubdirectories, int32_t lPasses) {
  const auto core = core_;
  return core->DeleteFiles(sDirectory, sSearchPattern, bIncludeSubdirectories, lPasses);
}
void CPurgewellCtrl::CancelCurrentOperation() {
  core_->CancelCurrentOperation();
}
void CPurgewellCtrl::AboutBox() {
  core_->AboutBox();
}
bool CPurgewellCtrl::IsBusy() const {
  return core_->IsBusy();
}
bool CPurgewellCtrl::IsModified() const {
  return core_->IsModified();
}
void CPurgewellCtrl::CloseEvents() {
  // Closes only the running operation's sink; with no operation there is none, and nothing
  // happens. A worker waiting on a sent notification then goes on.
  if (auto sink = core_->CurrentSink()) sink->Close();
}
// The core stores a count of 0 as 1.
void CPurgewellCtrl::SetFilesInFlight(uint32_t count) {
  core_->SetFilesInFlight(count);
}

uint32_t CPurgewellCtrl::FilesInFlight() const {
  return core_->FilesInFlight();
}

void CPurgewellCtrl::SetWritePlan(WritePlan plan) {
  core_->SetWritePlan(plan);
}

WritePlan CPurgewellCtrl::GetWritePlan() const {
  return core_->GetWritePlan();
}

void CPurgewellCtrl::SetFinalZeroPass(bool on) {
  core_->SetFinalZeroPass(on);
}

bool CPurgewellCtrl::FinalZeroPass() const {
  return core_->FinalZeroPass();
}

void CPurgewellCtrl::SetMakeWritable(bool on) {
  core_->SetMakeWritable(on);
}

bool CPurgewellCtrl::MakeWritable() const {
  return core_->MakeWritable();
}

// Taken from the last free-space wipe; 0 before any.
uint64_t CPurgewellCtrl::HeldBackBytes() const {
  return core_->HeldBackBytes();
}

}  // namespace purgewell
