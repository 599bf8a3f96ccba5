/*
 * Test fixtures for the control and its engine. RecordingPlatform wraps the system platform: each
 * override logs the call under `mutex_`, may fail or pretend by the test's settings, then
 * forwards. Writes also pass through BeforeWrite, which numbers them from 1, runs the hooks,
 * applies injected failures and a pretend capacity, and stores a WriteCall that
 * CheckPatternInvariant can replay. EventLog and RecordingTarget turn events or notifications into
 * Event records and short summaries. EngineRig and Host wire these pieces to an engine or a
 * control.
 */
#include "test_support.h"

#ifdef _WIN32
#include "platform/windows/win32.h"
#else
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "private_home.h"
#endif

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "engine/pattern_buffers.h"
#include "platform/error_codes.h"
#include "platform/paths.h"
#include "purgewell/typelib.h"

namespace purgewell::testing {

#ifdef _WIN32
TempDir::TempDir() {
  char base[MAX_PATH + 1];
  // `sizeof base` is MAX_PATH + 1, so a return above MAX_PATH is the size the call would need, not
  // a path length.
  const DWORD n = ::GetTempPathA(sizeof base, base);
  if (n == 0 || n > MAX_PATH) throw std::runtime_error("no temporary folder");
  // CreateDirectoryA fails on a name that already exists, so each attempt adds its own counter to
  // the process id and a tick value, trying up to 1000 names.
  for (unsigned attempt = 0; attempt < 1000; ++attempt) {
    const std::string path =
        std::string(base, n) + "purgewell-test-" + std::to_string(::GetCurrentProcessId()) + "-" +
        std::to_string(::GetTickCount64() % 100000) + "-" + std::to_string(attempt);
    if (::CreateDirectoryA(path.c_str(), nullptr)) {
      path_ = path;
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary folder");
}

// Errors only land in `ec`, so the destructor never throws even if the folder is already gone.
TempDir::~TempDir() {
  std::error_code ec;
  // Read-only entries would stay: make everything writable first.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    ::SetFileAttributesA(it->path().string().c_str(), FILE_ATTRIBUTE_NORMAL);
  }
  std::filesystem::remove_all(path_, ec);
}
#else
TempDir::TempDir() : path_(MakeTempFolder("purgewell-test")) {}

TempDir::~TempDir() {
  RemoveTree(path_);
}
#endif

void WriteFile(const std::string& path, const std::string& content) {
  // `trunc` replaces any old content; the stream state is checked after the write, so a failed
  // open or a failed write both throw.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  // A file that cannot be opened gives an empty string rather than an error.
  buffer << in.rdbuf();
  return buffer.str();
}

bool Exists(const std::string& path) {
#ifdef _WIN32
  return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
#else
  struct stat st {};
  // lstat does not follow links, so a dangling symbolic link still counts as existing.
  return ::lstat(path.c_str(), &st) == 0;
#endif
}

std::vector<std::string> ListNames(const std::string& folder) {
  std::vector<std::string> names;
  // Throws if the folder cannot be read; the entries "." and ".." are never listed.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // Sorted so comparisons do not depend on the file system's listing order.
  std::sort(names.begin(), names.end());
  return names;
}

std::string PathOf(int folder, const std::string& name) {
  if (folder == kCurrentFolder) return name;
#ifdef _WIN32
  char target[MAX_PATH + 8];
  // On Windows the int is a HANDLE value; VOLUME_NAME_DOS yields a path with a leading "\\?\",
  // which is stripped below.
  const DWORD n =
      ::GetFinalPathNameByHandleA(reinterpret_cast<HANDLE>(static_cast<intptr_t>(folder)), target,
                                  sizeof target, VOLUME_NAME_DOS);
  // When the path cannot be resolved the call is still recorded, under a "<fd N>" placeholder.
  if (n == 0 || n >= sizeof target) return "<fd " + std::to_string(folder) + ">\\" + name;
  std::string path(target, n);
  if (path.rfind("\\\\?\\", 0) == 0) path = path.substr(4);
  return name.empty() ? path : JoinPath(path, name);
#else
  char target[4096];
  const std::string link = "/proc/self/fd/" + std::to_string(folder);
  // readlink does not NUL-terminate, so only the returned `n` bytes are used.
  const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
  if (n <= 0) return "<fd " + std::to_string(folder) + ">/" + name;
  std::string path(target, static_cast<size_t>(n));
  // Examples: "/" with "a" gives "/a"; "/tmp/x" with "a" gives "/tmp/x/a"; an empty name gives the
  // folder's own path, as ReadFolder's "list" entry uses.
  return name.empty() ? path : (path == "/" ? path : path + "/") + name;
#endif
}

void RecordingPlatform::Record(const std::string& call) {
  {
    std::lock_guard lock(mutex_);
    calls_.push_back(call);
  }
  // `beforeCall` runs outside the lock, so it may call calls() or Called(), which take the same
  // non-recursive mutex, without deadlocking.
  if (beforeCall) beforeCall(call);
}

Result<EntryInfo> RecordingPlatform::Lookup(int folder, const std::string& name) {
  // Recorded before the injected throw, so a thrown lookup still shows in calls().
  Record("lookup " + PathOf(folder, name));
  if (throwOnLookup) throw std::runtime_error("injected");
  return PlatformWrapper::Lookup(folder, name);
}

Result<int> RecordingPlatform::OpenAnchor(const std::string& path) {
  Record("anchor " + path);
  return PlatformWrapper::OpenAnchor(path);
}

Result<OpenFile> RecordingPlatform::OpenForOverwrite(int folder, const std::string& name) {
  Record("open " + PathOf(folder, name));
  // With `forwardOpen` off the open is recorded but fails with EPERM and never reaches the system.
  if (!forwardOpen) return Result<OpenFile>::Fail(EPERM);
  return PlatformWrapper::OpenForOverwrite(folder, name);
}

// Which pattern buffer `data` points into, or -1.
int PatternOf(const void* data) {
  if (const PatternBuffers* p = PatternBuffers::Get()) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    // Only the start of `data` is checked, against each buffer's range [buffer, buffer + kSize).
    for (int i = 0; i < 3; ++i) {
      if (bytes >= p->buffer(i) && bytes < p->buffer(i) + PatternBuffers::kSize) return i;
    }
  }
  return -1;
}

// Replays `writes` over a file of `size` bytes; returns what is wrong, or "".
std::string CheckPatternInvariant(const std::vector<WriteCall>& writes, uint64_t size,
                                  uint32_t passes) {
  // A byte with step s must next get pattern s % 3. Example: with passes = 2 a byte needs six
  // writes, patterns 0,1,2,0,1,2; at step 4 only pattern 1 is accepted.
  std::vector<uint16_t> step(size, 0);  // patterns each byte has had
  for (size_t i = 0; i < writes.size(); ++i) {
    const WriteCall& w = writes[i];
    if (w.pattern < 0) return "write " + std::to_string(i) + " mixes patterns";
    if (w.offset + w.length > size) return "write " + std::to_string(i) + " past the end";
    for (uint64_t b = w.offset; b < w.offset + w.length; ++b) {
      if (step[b] >= 3 * passes) return "byte " + std::to_string(b) + " written too often";
      if (step[b] % 3 != static_cast<uint32_t>(w.pattern)) {
        return "byte " + std::to_string(b) + " got pattern " + std::to_string(w.pattern) +
               " out of order";
      }
      ++step[b];
    }
  }
  // Each byte must end at exactly 3 * passes; an empty string means the replay found nothing
  // wrong.
  for (uint64_t b = 0; b < size; ++b) {
    if (step[b] != 3 * passes) return "byte " + std::to_string(b) + " missed a pattern";
  }
  return {};
}

int RecordingPlatform::BeforeWrite(int fd, uint64_t offset, size_t length, int pattern, int views) {
  int number;
  {
    std::lock_guard lock(mutex_);
    // Numbers start at 1, so the 0 default of failWriteNumber and hookWriteNumber never matches
    // and leaves both off.
    number = ++write_count_;
  }
  // The hooks run without the lock, so they may call back into the platform; a write failed here
  // is counted but never stored in `writes_`.
  if (number == hookWriteNumber && hook) hook();
  if (beforeEachWrite) beforeEachWrite(length);
  if (number == failWriteNumber) return failWriteError;
  std::lock_guard lock(mutex_);
  const bool direct = unbuffered_.count(fd) > 0;
  if (direct && rejectUnbufferedWrites) return err::kInvalid;
  // Only descriptors made by CreateFillFile are tracked, and only while `capacity` is set.
  // Example: capacity 100, fill file A at 60, file B at 30 writes 20 bytes at offset 30: end 50,
  // total 110, so ENOSPC and B stays at 30.
  if (auto it = fill_sizes_.find(fd); it != fill_sizes_.end() && capacity) {
    const uint64_t end = std::max(it->second, offset + length);
    uint64_t total = 0;
    for (const auto& [other, size] : fill_sizes_) total += other == fd ? end : size;
    if (total > *capacity) return err::kNoSpace;
    it->second = end;
  }
  // Stored before the real write, so a write the system then fails is still listed.
  writes_.push_back({offset, length, pattern, views, direct});
  return 0;
}

Result<size_t> RecordingPlatform::WriteAt(int fd, const void* data, size_t length,
                                          uint64_t offset) {
  if (int error = BeforeWrite(fd, offset, length, PatternOf(data), 1)) {
    return Result<size_t>::Fail(error);
  }
  return PlatformWrapper::WriteAt(fd, data, length, offset);
}

Result<size_t> RecordingPlatform::WriteGatherAt(int fd, const WriteSlice* slices, size_t count,
                                                uint64_t offset) {
  size_t length = 0;
  // One pattern only if every slice starts in the same buffer; a mix gives -1, and zero slices
  // give length 0 and pattern -1.
  int pattern = count > 0 ? PatternOf(slices[0].data) : -1;
  for (size_t i = 0; i < count; ++i) {
    length += slices[i].length;
    if (PatternOf(slices[i].data) != pattern) pattern = -1;
  }
  if (int error = BeforeWrite(fd, offset, length, pattern, static_cast<int>(count))) {
    return Result<size_t>::Fail(error);
  }
  return PlatformWrapper::WriteGatherAt(fd, slices, count, offset);
}

int RecordingPlatform::Close(int fd) {
  {
    std::lock_guard lock(mutex_);
    calls_.push_back("close");
    // Forgetting the descriptor first keeps a reused descriptor number from inheriting fill size
    // or unbuffered state.
    fill_sizes_.erase(fd);
    unbuffered_.erase(fd);
  }
  const int result = PlatformWrapper::Close(fd);
  // The real close always happens; an injected error only replaces its result.
  return failCloseError ? failCloseError.load() : result;
}

int RecordingPlatform::SetUnbuffered(int fd, bool on) {
  Record(on ? "unbuffered" : "buffered");
  // Only turning the mode on can be refused; the descriptor is marked unbuffered only after the
  // system call succeeds.
  if (on && failUnbufferedError) return failUnbufferedError;
  if (int error = PlatformWrapper::SetUnbuffered(fd, on)) return error;
  std::lock_guard lock(mutex_);
  if (on) {
    unbuffered_.insert(fd);
  } else {
    unbuffered_.erase(fd);
  }
  return 0;
}

int RecordingPlatform::RenameNoReplace(int folder, const std::string& from, const std::string& to) {
  const std::string from_path = PathOf(folder, from);
  const std::string to_path = PathOf(folder, to);
  // Bypasses Record so the entry can be written after the result and carry " failed"; `beforeCall`
  // still runs first, once.
  if (beforeCall) beforeCall("rename " + from_path + " -> " + to_path);
  const int result =
      failRenameError ? failRenameError.load() : PlatformWrapper::RenameNoReplace(folder, from, to);
  std::lock_guard lock(mutex_);
  calls_.push_back("rename " + from_path + " -> " + to_path + (result ? " failed" : ""));
  if (result == 0) renames_.push_back(to_path);
  return result;
}

int RecordingPlatform::Unlink(int folder, const std::string& name) {
  Record("unlink " + PathOf(folder, name));
  // Recorded but not forwarded, so the file stays in place.
  if (failUnlinkError) return failUnlinkError;
  return PlatformWrapper::Unlink(folder, name);
}

std::thread RecordingPlatform::StartThread(std::function<void()> body) {
  int left = refuseThreads.load();
  // The compare-exchange loop takes one refusal at a time, so concurrent callers never use the
  // same one; on failure it reloads `left`. Example: refuseThreads 2 refuses two calls, and the
  // third starts a thread.
  while (left > 0 && !refuseThreads.compare_exchange_weak(left, left - 1)) {
  }
  if (left > 0) {
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  }
  return PlatformWrapper::StartThread(std::move(body));
}

uint64_t RecordingPlatform::TickMs() {
  // fetch_add returns the value before the step: with step 0 every call gives 1000000; with step 5
  // calls give 1000000, 1000005, and so on.
  return clock.fetch_add(clockStep);
}

Result<std::vector<std::string>> RecordingPlatform::ReadFolder(int fd) {
  Record("list " + PathOf(fd, ""));
  return PlatformWrapper::ReadFolder(fd);
}

int RecordingPlatform::RemoveFolder(int folder, const std::string& name) {
  Record("rmdir " + PathOf(folder, name));
  return PlatformWrapper::RemoveFolder(folder, name);
}

Result<FreeSpaceInfo> RecordingPlatform::FreeSpace(const std::string& path) {
  const Result<FreeSpaceInfo> real = PlatformWrapper::FreeSpace(path);
  if (!real.ok() || !freeSpace) return real;  // the folder must still exist
  return {*freeSpace, 0};
}

Result<int> RecordingPlatform::CreateFillFile(const std::string& folder, const std::string& name,
                                              bool unbuffered) {
  Record("create " + JoinPath(folder, name));
  // The pretend disk has no alignment rules: keep the file buffered.
  const Result<int> made = PlatformWrapper::CreateFillFile(folder, name, unbuffered && !capacity);
  if (made.ok()) {
    std::lock_guard lock(mutex_);
    // Starting each new fill file at length 0 is what makes BeforeWrite count it against
    // `capacity`.
    fill_sizes_[made.value] = 0;
  }
  return made;
}

// Not recorded: it only supplies a pretend file system's answer when `storage` is set.
Result<StorageInfo> RecordingPlatform::Storage(int fd) {
  if (storage) return {*storage, 0};
  return PlatformWrapper::Storage(fd);
}

Result<ClusterMap> RecordingPlatform::MapClusters(int folder, const std::string& name) {
  Record("map " + PathOf(folder, name));
  if (clusterMap) return clusterMap(folder, name);
  return PlatformWrapper::MapClusters(folder, name);
}

uint64_t RecordingPlatform::FillBytes() const {
  std::lock_guard lock(mutex_);
  uint64_t total = 0;
  // Closed fill files were dropped by Close, so only open ones count.
  for (const auto& [fd, size] : fill_sizes_) total += size;
  return total;
}

bool RecordingPlatform::Called(const std::string& prefix) const {
  std::lock_guard lock(mutex_);
  // `rfind(prefix, 0) == 0` is a starts-with test.
  return std::any_of(calls_.begin(), calls_.end(),
                     [&](const std::string& call) { return call.rfind(prefix, 0) == 0; });
}

bool UnderWine() {
#ifdef _WIN32
  HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
  return false;
#endif
}

// setgid comes before setuid because once the uid is dropped the gid can no longer change. _exit
// skips the atexit handlers and test-framework teardown copied into the child; exit 100 means the
// drop failed, 101 that the child did not exit normally, and body's result is reduced to 0–255.
int AsUnprivilegedUser(const std::function<int()>& body) {
#ifdef _WIN32
  return body();  // the test process runs as an ordinary user there
#else
  if (::geteuid() != 0) return body();
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(100);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 101;
#endif
}

std::vector<WriteCall> RecordingPlatform::writes() const {
  std::lock_guard lock(mutex_);
  // Returns a copy under the lock, so a test can inspect it while a worker keeps writing.
  return writes_;
}

std::vector<std::string> RecordingPlatform::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

std::vector<std::string> RecordingPlatform::renames() const {
  std::lock_guard lock(mutex_);
  return renames_;
}

void EventLog::Invoke(int32_t eventId, const std::vector<Variant>& args) {
  const EventInfo* info = FindEvent(eventId);
  // An unknown event id is logged as "?". The reference handed to `onEvent` is valid only during
  // the call, since a later push_back may move the vector.
  events.push_back({info ? std::string(info->name) : "?", args, std::this_thread::get_id()});
  if (onEvent) onEvent(events.back());
}

std::vector<std::string> EventLog::Names() const {
  std::vector<std::string> names;
  for (const auto& e : events) names.push_back(e.name);
  return names;
}

std::string Describe(const std::string& name, const std::vector<Variant>& a) {
  // A name with an unexpected argument count falls back to the bare name. Example: arguments 1, 0,
  // 3 give "Progress 1/0 p3"; the fourth, text argument is ignored.
  if (name == "OnFileDeleteProgress" && a.size() == 4) {
    return "Progress " + std::to_string(a[0].number) + "/" + std::to_string(a[1].number) + " p" +
           std::to_string(a[2].number);
  }
  if (name == "OnError" && a.size() == 2) return "Error " + std::to_string(a[0].number);
  if (name == "OnFileDeleted" && a.size() == 1) return "FileDeleted " + a[0].text;
  if (name == "OnDirectoryDeleted" && a.size() == 1) return "DirectoryDeleted " + a[0].text;
  if (name == "OnFreeSpaceWipeProgress" && a.size() == 4) {
    return "FreeSpace " + std::to_string(a[1].number) + "% " + std::to_string(a[2].number) + "/" +
           std::to_string(a[3].number);
  }
  return name;
}

Event ToEvent(const Notification& n) {
  const auto thread = std::this_thread::get_id();
  switch (n.kind) {
    case Notification::Kind::Progress:
      return {
          "OnFileDeleteProgress",
          {Variant::Long(n.n1), Variant::Long(n.n2), Variant::Long(n.n3), Variant::Text(n.text)},
          thread};
    case Notification::Kind::Error:
      return {"OnError", {Variant::Long(n.n1), Variant::Text(n.text)}, thread};
    case Notification::Kind::FileDeleted:
      return {"OnFileDeleted", {Variant::Text(n.text)}, thread};
    case Notification::Kind::DirectoryDeleted:
      return {"OnDirectoryDeleted", {Variant::Text(n.text)}, thread};
    case Notification::Kind::FreeSpace:
      return {
          "OnFreeSpaceWipeProgress",
          {Variant::Text(n.text), Variant::Long(n.n4), Variant::Long(n.n1), Variant::Long(n.n2)},
          thread};
  }
  // Reached only for a kind outside the listed ones; the event then has an empty name.
  return {};
}

std::vector<std::string> EventLog::Summary() const {
  std::vector<std::string> out;
  for (const auto& e : events) out.push_back(Describe(e.name, e.args));
  return out;
}

void RecordingTarget::Raise(Notification n) {
  events.push_back(ToEvent(n));
  raw.push_back(n);
  if (onRaise) onRaise(events.back());
}

std::vector<std::string> RecordingTarget::Summary() const {
  std::vector<std::string> out;
  for (const auto& e : events) out.push_back(Describe(e.name, e.args));
  return out;
}

size_t EventLog::Count(const std::string& name) const {
  return std::count_if(events.begin(), events.end(),
                       [&](const Event& e) { return e.name == name; });
}

// `platform` is declared before `engine`, so the engine is built with a constructed platform; the
// target is attached once construction is done.
EngineRig::EngineRig()
    : platform(std::make_shared<RecordingPlatform>()),
      target(std::make_shared<RecordingTarget>()),
      engine(platform) {
  engine.State().SetTarget(target);
}

std::vector<std::string> EngineRig::Outcomes() const {
  std::vector<std::string> out;
  for (const std::string& e : Events()) {
    // Only entries starting "Progress" are dropped; "FreeSpace" entries stay.
    if (e.rfind("Progress", 0) != 0) out.push_back(e);
  }
  return out;
}

Host::Host(std::shared_ptr<Platform> platform)
    : control(std::make_unique<CPurgewellCtrl>(executor, std::move(platform))) {
  control->Advise(&log);
}

Host::~Host() {
  // Members are destroyed in reverse order, which would destroy `log` before `control`; resetting
  // here first drops the control while the log it was advised of still exists.
  control.reset();
}

void Host::RunUntilIdle() {
  while (control->IsBusy()) executor->WaitAndPump(std::chrono::milliseconds(10));
  // The final Pump delivers whatever the last step posted after the control stopped being busy.
  executor->Pump();
}

}  // namespace purgewell::testing
