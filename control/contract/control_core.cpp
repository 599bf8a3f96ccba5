/*
 * Carries out the control's methods and properties. Invoke checks a dispatch call against the
 * member table and calls the matching method, and the shredding methods all funnel into Start,
 * which runs one operation at a time on a worker thread. Start prepares the engine and a fresh
 * event sink in PrepareEngine and starts the worker in StartWorker. Unless the call is
 * asynchronous, it then waits in WaitForWorker while pumping the host's messages. The engine
 * reports to the sink, whose deliveries come back as Deliver calls that fire events to every
 * advised sink. running_, wake_ under wait_mutex_, and sink_ under sink_mutex_ are shared between
 * the caller's thread and the worker.
 */
#include "contract/control_core.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <new>
#include <system_error>

#include "contract/about_box.h"
#include "platform/error_codes.h"
#include "purgewell/typelib.h"
#include "purgewell/version.h"

namespace purgewell {
namespace {

// The synchronous wait's slice between two pumps of the host's messages. A
// notification the worker sends ends a slice early either way; Windows hosts
// get the 50 ms their message loops are used to, the Qt host a finer 20 ms,
// which keeps its progress window smooth.
#ifdef _WIN32
constexpr auto kWaitSlice = std::chrono::milliseconds(50);
#else
constexpr auto kWaitSlice = std::chrono::milliseconds(20);
#endif

// Converts one dispatch argument to the member's parameter type.
bool Coerce(const Variant& in, ArgType type, Variant& out) {
  // Text must arrive as text. A Long or Bool parameter accepts either kind and copies it with its
  // kind unchanged. Any other pairing is a type mismatch.
  switch (type) {
    case ArgType::Text:
      if (in.kind != Variant::Kind::Text) return false;
      out = in;
      return true;
    case ArgType::Long:
    case ArgType::Bool:
      if (in.kind != Variant::Kind::Long && in.kind != Variant::Kind::Bool) return false;
      out = in;
      return true;
  }
  return false;
}

}  // namespace

ControlCore::ControlCore(std::shared_ptr<HostExecutor> host, std::shared_ptr<Platform> platform)
    : host_(std::move(host)), platform_(platform), engine_(std::move(platform)) {}

ControlCore::~ControlCore() {
  // Shutdown comes first so that a running worker is asked to stop, and is not left waiting on the
  // host, while the destructor joins it.
  Shutdown();
  if (worker_.joinable()) worker_.join();
}

void ControlCore::Shutdown() {
  destroying_ = true;  // no event from here on
  engine_.State().Cancel();
  if (auto sink = CurrentSink()) sink->Close();  // releases a worker waiting on the host
}

std::string ControlCore::Version() const {
  char text[64];
  // Prints as "Version: major.minor.patch" from the build's version macros.
  std::snprintf(text, sizeof text, "Version: %i.%i.%i", PURGEWELL_VERSION_MAJOR,
                PURGEWELL_VERSION_MINOR, PURGEWELL_VERSION_PATCH);
  return text;
}

std::string ControlCore::LastErrorDescription() const {
  MutexLock lock(last_error_mutex_);
  return last_error_text_;
}

int32_t ControlCore::LastErrorNumber() const {
  MutexLock lock(last_error_mutex_);
  return last_error_number_;
}

std::pair<int32_t, std::string> ControlCore::LastError() const {
  // Number and text are read under one lock, so they always belong to the same error, which two
  // separate calls cannot promise.
  MutexLock lock(last_error_mutex_);
  return {last_error_number_, last_error_text_};
}

void ControlCore::PublishLastError(int32_t number, std::string text) {
  MutexLock lock(last_error_mutex_);
  last_error_number_ = number;
  last_error_text_ = std::move(text);
}

void ControlCore::SetAsynchronous(int16_t value) {
  // Any nonzero value turns asynchronous mode on, and the control is marked as modified.
  asynchronous_ = value != 0;
  modified_ = true;
}

std::shared_ptr<CEventSink> ControlCore::CurrentSink() const {
  // Returns a copy of the pointer, so the sink stays alive for the caller even if the worker swaps
  // it out meanwhile.
  MutexLock lock(sink_mutex_);
  return sink_;
}

bool ControlCore::DeleteFile(const std::string& sFileName, int32_t lNumberOfPasses) {
  return Start(Operation::DeleteFile, sFileName, lNumberOfPasses, {}, false);
}

bool ControlCore::ClearFreeSpace(const std::string& sDriveLetter, int32_t lNumberOfPasses) {
  return Start(Operation::ClearFreeSpace, sDriveLetter, lNumberOfPasses, {}, false);
}

bool ControlCore::DeleteDirectory(const std::string& sDirectory, int32_t lNumberOfPasses) {
  // Only DeleteDirectory always includes subfolders. DeleteFile and ClearFreeSpace pass false, and
  // DeleteFiles passes its own flag.
  return Start(Operation::DeleteDirectory, sDirectory, lNumberOfPasses, {}, true);
}

bool ControlCore::DeleteFiles(const std::string& sDirectory, const std::string& sSearchPattern,
                              int16_t bIncludeSubdirectories, int32_t lPasses) {
  return Start(Operation::DeleteFiles, sDirectory, lPasses, sSearchPattern,
               bIncludeSubdirectories != 0);
}

void ControlCore::CancelCurrentOperation() {
  engine_.State().Cancel();
}

void ControlCore::AboutBox() {
  ShowAboutBox();
}

bool ControlCore::Start(Operation operation, std::string argument, int32_t passes,
                        std::string pattern, bool include) {
  // One operation at a time: a second one is refused without a trace.
  if (running_.load() || destroying_) return false;
  // A cancel asked for before this point belonged to no operation; one asked
  // for from here on ends this one.
  engine_.State().ClearCancel();

  // A negative count would be an endless overwrite as an unsigned number.
  if (passes < 0) {
    // The error is both published for LastError and fired as an event, even though no worker runs.
    std::string text = SystemErrorText(err::kInvalid);
    PublishLastError(err::kInvalid, text);
    Fire(EVENTID_ONERROR, {Variant::Long(err::kInvalid), Variant::Text(std::move(text))});
    return false;
  }

  // An earlier asynchronous worker has ended (running_ is false) but may still be
  // on its way out.
  if (worker_.joinable()) worker_.join();

  // Passes is at least 0 here, so the unsigned cast keeps its value.
  PrepareEngine(static_cast<uint32_t>(passes));
  ShredThreadParams params{operation, std::move(argument), asynchronous_, include,
                           std::move(pattern)};
  // Read here because params is moved into the worker on the next line.
  const bool asynchronous = params.asynchronous;
  if (!StartWorker(std::move(params))) return false;
  // An asynchronous start returns false even when the worker started. Its outcome arrives through
  // events and the last error.
  if (asynchronous) return false;

  // result_ is read only after the join, once the worker has stored it.
  WaitForWorker();
  worker_.join();
  return result_ == VARIANT_TRUE;
}

void ControlCore::PrepareEngine(uint32_t passes) {
  // Settings are copied at each start, so changes to the plan and the other options apply from the
  // next operation on.
  engine_.Settings = ShredSettings{.Passes = passes,
                                   .Plan = plan_,
                                   .FinalZeroPass = final_zero_,
                                   .MakeWritable = make_writable_,
                                   .FilesInFlight = files_in_flight_};
  engine_.State().ClearError();
  // A delivery holds the core, so a handler may destroy the control.
  auto sink = CEventSink::Create(
      host_,
      [weak = weak_from_this()](const Notification& n) {
        // A delivery that arrives after the core is gone is dropped.
        if (auto core = weak.lock()) core->Deliver(n);
      },
      [this] {
        {
          // This second callback wakes WaitForWorker so the caller pumps the host at once instead
          // of waiting out the slice.
          MutexLock lock(wait_mutex_);
          wake_ = true;
        }
        wait_cv_.notify_all();
      });
  // From here the engine reports to the new sink, and sink_ keeps it reachable for Shutdown and
  // for the worker's own close.
  engine_.State().SetTarget(sink);
  {
    MutexLock lock(sink_mutex_);
    sink_ = std::move(sink);
  }
}

bool ControlCore::StartWorker(ShredThreadParams params) {
  {
    MutexLock lock(wait_mutex_);
    // wake_ is cleared before the start so a wake left from an earlier operation does not cut the
    // first wait short.
    wake_ = false;
  }
  // Busy from here; the mark goes again if no worker comes to clear it.
  running_.store(true);
  try {
    worker_ = platform_->StartThread([this, params = std::move(params)] {
      const int16_t result = WorkerMain(params);
      // Only a synchronous start reads result_ afterwards.
      if (!params.asynchronous) result_ = result;
      // running_ drops only after WorkerMain has published the last error, so a caller that sees
      // the operation ended also sees its error.
      running_.store(false);
      {
        MutexLock lock(wait_mutex_);
        wake_ = true;
      }
      wait_cv_.notify_all();
    });
  } catch (const std::system_error& e) {
    // When the thread cannot start, the busy mark, the engine's target and the sink are undone,
    // just as WorkerMain would undo them after a run.
    running_.store(false);
    engine_.State().SetTarget(nullptr);
    std::shared_ptr<CEventSink> unused;
    {
      MutexLock lock(sink_mutex_);
      unused.swap(sink_);
    }
    if (unused) unused->Close();
    // A code of 0 would read as success, so err::kTryAgain is reported instead.
    const int error = e.code().value() ? e.code().value() : err::kTryAgain;
    std::string text = SystemErrorText(error);
    PublishLastError(error, text);
    Fire(EVENTID_ONERROR, {Variant::Long(error), Variant::Text(std::move(text))});
    return false;
  }
  return true;
}

void ControlCore::WaitForWorker() {
  // Slices of at most kWaitSlice; a notification the worker sends cuts a slice short, so
  // the worker does not sit waiting for the next pump.
  while (running_.load()) {
    {
      MutexLock lock(wait_mutex_);
      if (!wake_) wait_cv_.wait_for(lock, kWaitSlice);  // an early wake only shortens the slice
      wake_ = false;
    }
    // There is no pump after the worker has finished: the caller returns as soon as running_
    // drops.
    if (!running_.load()) break;
    host_->Pump();
  }
}

int16_t ControlCore::WorkerMain(const ShredThreadParams& params) {
  // Nothing thrown here may end the process: it ends the operation with an error.
  try {
    RunOperation(params);
  } catch (const std::bad_alloc&) {
    engine_.ReportSystemError(err::kNoMemory);
  } catch (const std::system_error& e) {
    // A system_error without a code is reported as internal, because 0 would mean success.
    engine_.ReportSystemError(e.code().value() ? e.code().value() : err::kInternal);
  } catch (...) {
    engine_.ReportSystemError(err::kInternal);
  }
  // Only a free-space wipe updates held_back_, from what the engine held back in this run.
  if (params.operation == Operation::ClearFreeSpace) held_back_.store(engine_.HeldBack());
  PublishLastError(engine_.State().ErrorNumber(), engine_.State().ErrorText());
  // The engine is detached before the sink is closed, so nothing more is queued into a closed
  // sink.
  engine_.State().SetTarget(nullptr);
  std::shared_ptr<CEventSink> sink;
  {
    MutexLock lock(sink_mutex_);
    sink.swap(sink_);
  }
  if (sink) sink->Close();  // queued progress goes with it
  return engine_.State().ErrorNumber() == 0 ? VARIANT_TRUE : VARIANT_FALSE;
}

void ControlCore::RunOperation(const ShredThreadParams& params) {
  // Set for every operation. DeleteFiles also receives the flag as an argument.
  engine_.Settings.IncludeSubfolders = params.includeSubfolders;
  switch (params.operation) {
    case Operation::DeleteFile:
      engine_.RunDeleteFile(params.argument);
      return;
    case Operation::ClearFreeSpace:
      engine_.ClearDriveFreeSpace(params.argument);
      return;
    case Operation::DeleteDirectory:
      engine_.RunDeleteDirectory(params.argument);
      return;
    case Operation::DeleteFiles:
      engine_.RunDeleteFiles(params.argument, params.pattern, params.includeSubfolders);
      return;
  }
}

void ControlCore::Deliver(const Notification& n) {
  switch (n.kind) {
    case Notification::Kind::Progress:
      // Arguments follow the event's parameter order, and wide1 and wide2 carry the full figures
      // behind the first two 32-bit counts.
      Fire(EVENTID_ONFILEDELETEPROGRESS,
           {Variant::Long(n.n1), Variant::Long(n.n2), Variant::Long(n.n3), Variant::Text(n.text)},
           {n.wide1, n.wide2});
      break;
    case Notification::Kind::Error:
      Fire(EVENTID_ONERROR, {Variant::Long(n.n1), Variant::Text(n.text)});
      break;
    case Notification::Kind::FileDeleted: {
      Fire(EVENTID_ONFILEDELETED, {Variant::Text(n.text)});
      // The event for the file comes first, then its outcome, and both go only to sinks that are
      // still advised.
      const FileOutcome outcome{n.text, static_cast<FileOutcome::Fate>(n.n1), n.n2, n.detail,
                                n.wide1};
      ForEachAdvised([&](PurgewellEvents& sink) { sink.OnFileOutcome(outcome); });
      break;
    }
    case Notification::Kind::DirectoryDeleted: {
      Fire(EVENTID_ONDIRECTORYDELETED, {Variant::Text(n.text)});
      const FolderOutcome outcome{n.text, n.n1 != 0, n.n2};
      ForEachAdvised([&](PurgewellEvents& sink) { sink.OnFolderOutcome(outcome); });
      break;
    }
    case Notification::Kind::FreeSpace:
      // n4 goes second, so the two counts sit at arguments 2 and 3, where the full figures belong.
      Fire(EVENTID_ONFREESPACEWIPEPROGRESS,
           {Variant::Text(n.text), Variant::Long(n.n4), Variant::Long(n.n1), Variant::Long(n.n2)},
           {n.wide1, n.wide2});
      break;
  }
}

void ControlCore::Fire(int32_t eventId, std::vector<Variant> args, FullFigures figures) {
  // Every sink is called through InvokeFull and receives the full figures, whether or not it uses
  // them.
  ForEachAdvised([&](PurgewellEvents& sink) { sink.InvokeFull(eventId, args, figures); });
}

void ControlCore::ForEachAdvised(const std::function<void(PurgewellEvents&)>& call) {
  if (destroying_) return;
  // A handler may unadvise (itself or another sink): call only those still advised.
  const auto snapshot = sinks_;
  for (const auto& [cookie, sink] : snapshot) {
    // destroying_ is checked again before each call because a handler may shut the control down.
    if (destroying_) return;
    const bool advised = std::ranges::any_of(
        sinks_, [cookie = cookie](const auto& entry) { return entry.first == cookie; });
    if (advised) call(*sink);
  }
}

uint32_t ControlCore::Advise(PurgewellEvents* sink) {
  // Cookies come from a counter that only goes up, so a cookie that was unadvised is not handed
  // out again unless the counter wraps.
  const uint32_t cookie = next_cookie_++;
  sinks_.emplace_back(cookie, sink);
  return cookie;
}

void ControlCore::Unadvise(uint32_t cookie) {
  // An unknown cookie removes nothing.
  std::erase_if(sinks_, [cookie](const auto& entry) { return entry.first == cookie; });
}

HRESULT ControlCore::Invoke(int32_t dispid, InvokeKind kind, const std::vector<Variant>& args,
                            Variant* result) {
  const MemberInfo* member = FindMember(dispid);
  if (member == nullptr) return DISP_E_MEMBERNOTFOUND;

  if (member->kind != MemberKind::Method) {
    // A put on any writable property sets Asynchronous. For example, a Long of 65536 casts to 0
    // and turns it off.
    if (kind == InvokeKind::PropertyPut) {
      if (member->kind == MemberKind::ReadOnlyProperty) return CTL_E_SETNOTSUPPORTED;
      if (args.size() != 1) return DISP_E_BADPARAMCOUNT;
      Variant value;
      if (!Coerce(args[0], member->resultType, value)) return DISP_E_TYPEMISMATCH;
      SetAsynchronous(static_cast<int16_t>(value.number));  // the 16-bit value given
      return S_OK;
    }
    // Getters take no arguments. A property id not listed below returns an empty value.
    if (!args.empty()) return DISP_E_BADPARAMCOUNT;
    Variant value;
    switch (dispid) {
      case DISPID_VERSION:
        value = Variant::Text(Version());
        break;
      case DISPID_LASTERRORDESCRIPTION:
        value = Variant::Text(LastErrorDescription());
        break;
      case DISPID_LASTERRORNUMBER:
        value = Variant::Long(LastErrorNumber());
        break;
      case DISPID_ASYNCHRONOUS:
        value = Variant::Bool(Asynchronous());
        break;
    }
    if (result) *result = std::move(value);
    return S_OK;
  }

  // A method can only be called, not read or set as a property.
  if (kind != InvokeKind::Method) return DISP_E_MEMBERNOTFOUND;
  if (args.size() != member->params.size()) return DISP_E_BADPARAMCOUNT;
  std::vector<Variant> a(args.size());
  for (size_t i = 0; i < args.size(); ++i) {
    if (!Coerce(args[i], member->params[i].type, a[i])) return DISP_E_TYPEMISMATCH;
  }

  Variant value;
  switch (dispid) {
    // AboutBox and CancelCurrentOperation leave the result empty, while the shredding methods
    // return their bool.
    case DISPID_ABOUTBOX:
      AboutBox();
      break;
    case DISPID_CANCELCURRENTOPERATION:
      CancelCurrentOperation();
      break;
    case DISPID_DELETEFILE:
      value = Variant::Bool(DeleteFile(a[0].text, a[1].number));
      break;
    case DISPID_CLEARFREESPACE:
      value = Variant::Bool(ClearFreeSpace(a[0].text, a[1].number));
      break;
    case DISPID_DELETEDIRECTORY:
      value = Variant::Bool(DeleteDirectory(a[0].text, a[1].number));
      break;
    case DISPID_DELETEFILES:
      value = Variant::Bool(
          DeleteFiles(a[0].text, a[1].text, static_cast<int16_t>(a[2].number), a[3].number));
      break;
  }
  if (result) *result = std::move(value);
  return S_OK;
}

}  // namespace purgewell
