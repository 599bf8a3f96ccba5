// The Win32 backend of the platform interface.
//
// Descriptors are the system's handles: 64-bit Windows keeps every handle's
// value within 32 bits (so 32- and 64-bit processes can share them), which
// fits the interface's int. Names inside an open folder are opened through
// NtCreateFile with the folder as root directory, never following a reparse
// point (FILE_OPEN_REPARSE_POINT); renames and deletions are made on a handle
// of the entry itself (SetFileInformationByHandle), a rename never replacing.
// Texts are the ANSI code page's; a name it cannot spell cannot be reached.
#include "platform/windows/win32.h"
// win32.h first: the NT declarations build on it.
#include <winioctl.h>
#include <winternl.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/error_codes.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "platform/storage.h"
#include "platform/windows/cluster_map.h"

namespace purgewell {
namespace {

constexpr NTSTATUS kNoMoreFiles = static_cast<NTSTATUS>(0x80000006L);
constexpr NTSTATUS kBufferOverflow = static_cast<NTSTATUS>(0x80000005L);
constexpr NTSTATUS kPending = static_cast<NTSTATUS>(0x00000103L);
constexpr NTSTATUS kEndOfFile = static_cast<NTSTATUS>(0xC0000011L);
constexpr ULONG kCaseInsensitive = 0x40;  // OBJ_CASE_INSENSITIVE
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The native entries the backend needs, looked up once in ntdll.dll.
struct Native {
  using CreateFn = NTSTATUS(NTAPI*)(PHANDLE, ACCESS_MASK, POBJECT_ATTRIBUTES, PIO_STATUS_BLOCK,
                                    PLARGE_INTEGER, ULONG, ULONG, ULONG, ULONG, PVOID, ULONG);
  using ListFn = NTSTATUS(NTAPI*)(HANDLE, HANDLE, PVOID, PVOID, PIO_STATUS_BLOCK, PVOID, ULONG,
                                  FILE_INFORMATION_CLASS, BOOLEAN, PUNICODE_STRING, BOOLEAN);
  using SetFn = NTSTATUS(NTAPI*)(HANDLE, PIO_STATUS_BLOCK, PVOID, ULONG, FILE_INFORMATION_CLASS);
  using FsControlFn = NTSTATUS(NTAPI*)(HANDLE, HANDLE, PVOID, PVOID, PIO_STATUS_BLOCK, ULONG, PVOID,
                                       ULONG, PVOID, ULONG);
  using ToDosFn = ULONG(NTAPI*)(NTSTATUS);

  CreateFn create = nullptr;
  ListFn list = nullptr;
  SetFn set = nullptr;
  FsControlFn fsControl = nullptr;
  ToDosFn toDos = nullptr;

  static const Native& Get() {
    static const Native native = [] {
      Native n;
      if (HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll")) {
        n.create = reinterpret_cast<CreateFn>(
            reinterpret_cast<void*>(::GetProcAddress(ntdll, "NtCreateFile")));
        n.list = reinterpret_cast<ListFn>(
            reinterpret_cast<void*>(::GetProcAddress(ntdll, "NtQueryDirectoryFile")));
        n.set = reinterpret_cast<SetFn>(
            reinterpret_cast<void*>(::GetProcAddress(ntdll, "NtSetInformationFile")));
        n.fsControl = reinterpret_cast<FsControlFn>(
            reinterpret_cast<void*>(::GetProcAddress(ntdll, "NtFsControlFile")));
        n.toDos = reinterpret_cast<ToDosFn>(
            reinterpret_cast<void*>(::GetProcAddress(ntdll, "RtlNtStatusToDosError")));
      }
      return n;
    }();
    return native;
  }

  int Error(NTSTATUS status) const {
    return toDos != nullptr ? static_cast<int>(toDos(status)) : ERROR_GEN_FAILURE;
  }
};

// One entry of a FileDirectoryInformation listing.
struct DirectoryEntry {
  ULONG NextEntryOffset;
  ULONG FileIndex;
  LARGE_INTEGER CreationTime;
  LARGE_INTEGER LastAccessTime;
  LARGE_INTEGER LastWriteTime;
  LARGE_INTEGER ChangeTime;
  LARGE_INTEGER EndOfFile;
  LARGE_INTEGER AllocationSize;
  ULONG FileAttributes;
  ULONG FileNameLength;
  WCHAR FileName[1];
};

HANDLE ToHandle(int fd) {
  return reinterpret_cast<HANDLE>(static_cast<intptr_t>(fd));
}

int ToDescriptor(HANDLE handle) {
  return static_cast<int>(reinterpret_cast<intptr_t>(handle));
}

// The system's last error, with "exists" spelt one way, and "not found" too:
// a name whose folder is missing matches no entry either, as POSIX says with
// the one ENOENT.
int LastError() {
  const DWORD error = ::GetLastError();
  if (error == ERROR_FILE_EXISTS) return err::kExists;
  if (error == ERROR_PATH_NOT_FOUND) return err::kNotFound;
  return static_cast<int>(error);
}

// ANSI to UTF-16, exactly: false when the text is no valid ANSI text.
bool ToWide(const std::string& text, std::wstring& wide) {
  wide.clear();
  if (text.empty()) return true;
  const int n = ::MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data(),
                                      static_cast<int>(text.size()), nullptr, 0);
  if (n <= 0) return false;
  wide.resize(static_cast<size_t>(n));
  return ::MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data(),
                               static_cast<int>(text.size()), wide.data(), n) == n;
}

// UTF-16 to ANSI: false when a character has no ANSI form (a lossy name would
// lead to another entry, or to none).
bool ToAnsi(const WCHAR* wide, size_t length, std::string& text) {
  text.clear();
  if (length == 0) return true;
  BOOL lossy = FALSE;
  const int n = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, static_cast<int>(length),
                                      nullptr, 0, nullptr, &lossy);
  if (n <= 0 || lossy) return false;
  text.resize(static_cast<size_t>(n));
  return ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, static_cast<int>(length),
                               text.data(), n, nullptr, &lossy) == n &&
         !lossy;
}

Result<EntryInfo> DescribeHandle(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(handle, &info)) return Result<EntryInfo>::Fail(LastError());
  EntryInfo entry;
  if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    entry.type = EntryType::Symlink;
  } else if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    entry.type = EntryType::Directory;
  } else if (info.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) {
    entry.type = EntryType::Other;
  } else {
    entry.type = EntryType::Regular;
  }
  entry.size = (uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
  entry.device = info.dwVolumeSerialNumber;
  entry.inode = (uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  // A volume mounted into a folder is a reparse point, never entered; the
  // volume's serial number tells the volume.
  entry.mount = info.dwVolumeSerialNumber;
  entry.links = info.nNumberOfLinks;
  entry.mode = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? 0400 : 0600;
  return {entry, 0};
}

// Opens `path` as the system resolves a path (relative ones against the
// current folder), the final component not followed when `noFollow`.
Result<HANDLE> OpenPath(const std::string& path, DWORD access, bool noFollow) {
  const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (noFollow ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
  HANDLE handle =
      ::CreateFileA(path.c_str(), access, kShareAll, nullptr, OPEN_EXISTING, flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return Result<HANDLE>::Fail(LastError());
  return {handle, 0};
}

// Opens the entry `name` inside the open folder `root`, never following a
// reparse point.
Result<HANDLE> OpenInFolder(HANDLE root, const std::string& name, ACCESS_MASK access, ULONG options,
                            ULONG share = kShareAll) {
  if (name.empty() || name == ".." || name.find_first_of("\\/") != std::string::npos) {
    return Result<HANDLE>::Fail(err::kNotFound);
  }
  // "." is the folder itself: an empty name opens the root directory again.
  std::wstring wide;
  if (name != "." && !ToWide(name, wide)) return Result<HANDLE>::Fail(ERROR_INVALID_NAME);
  const Native& native = Native::Get();
  if (native.create == nullptr) return Result<HANDLE>::Fail(ERROR_PROC_NOT_FOUND);
  UNICODE_STRING text;
  text.Buffer = wide.data();
  text.Length = text.MaximumLength = static_cast<USHORT>(wide.size() * sizeof(WCHAR));
  OBJECT_ATTRIBUTES attributes;
  InitializeObjectAttributes(&attributes, &text, kCaseInsensitive, root, nullptr);
  IO_STATUS_BLOCK io{};
  HANDLE handle = nullptr;
  const NTSTATUS status =
      native.create(&handle, access | SYNCHRONIZE, &attributes, &io, nullptr, 0, share, FILE_OPEN,
                    options | FILE_OPEN_REPARSE_POINT | FILE_SYNCHRONOUS_IO_NONALERT, nullptr, 0);
  if (status < 0) {
    const int error = native.Error(status);
    return Result<HANDLE>::Fail(error == ERROR_FILE_EXISTS ? err::kExists : error);
  }
  return {handle, 0};
}

// The same, where `folder` may be kCurrentFolder and `name` then a whole path:
// its folder is opened as the system resolves it, its last name inside that.
Result<HANDLE> Open(int folder, const std::string& name, ACCESS_MASK access, ULONG options,
                    ULONG share = kShareAll) {
  if (folder != kCurrentFolder) return OpenInFolder(ToHandle(folder), name, access, options, share);
  if (name.empty()) return Result<HANDLE>::Fail(err::kNotFound);
  const std::string path = TrimSeparators(name);
  if (IsRootPath(path)) return OpenPath(path, access, true);
  const auto [parent, base] = SplitParent(path);
  const Result<HANDLE> above = OpenPath(parent, FILE_TRAVERSE | FILE_LIST_DIRECTORY, false);
  if (!above.ok()) return above;
  const Result<HANDLE> opened = OpenInFolder(above.value, base, access, options, share);
  ::CloseHandle(above.value);
  return opened;
}

// The system's path for the open entry `handle` (GetFinalPathNameByHandle with
// `flags`), whatever its length; nothing when the system does not say.
std::optional<std::wstring> FinalPath(HANDLE handle, DWORD flags) {
  const DWORD needed = ::GetFinalPathNameByHandleW(handle, nullptr, 0, flags);
  if (needed == 0) return std::nullopt;
  std::wstring path(needed, L'\0');
  const DWORD n = ::GetFinalPathNameByHandleW(handle, path.data(), needed, flags);
  if (n == 0 || n >= needed) return std::nullopt;
  path.resize(n);
  return path;
}

// What the open entry `handle` is, as long as the system's own name for it
// still leads to it; ERROR_FILE_INVALID when not. Renames and deletions by
// handle act on that name: Wine keeps the name an entry had when it was
// opened, so after its folder has been moved a rename by handle would move
// whatever now has the old name.
Result<EntryInfo> NamedEntry(HANDLE handle) {
  const Result<EntryInfo> self = DescribeHandle(handle);
  if (!self.ok()) return self;
  const std::optional<std::wstring> path =
      FinalPath(handle, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (!path) return Result<EntryInfo>::Fail(ERROR_FILE_INVALID);
  HANDLE named =
      ::CreateFileW(path->c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (named == INVALID_HANDLE_VALUE) return Result<EntryInfo>::Fail(ERROR_FILE_INVALID);
  const Result<EntryInfo> found = DescribeHandle(named);
  ::CloseHandle(named);
  if (!found.ok() || !found.value.SameEntry(self.value)) {
    return Result<EntryInfo>::Fail(ERROR_FILE_INVALID);
  }
  return self;
}

// Marks the entry open as `handle` to be deleted when its last handle closes.
int DeleteByHandle(HANDLE handle) {
  // FILE_DISPOSITION_INFO is this one flag (its member's name is a macro of windows.h).
  BOOLEAN disposition = TRUE;
  static_assert(sizeof disposition == sizeof(FILE_DISPOSITION_INFO));
  if (!::SetFileInformationByHandle(handle, FileDispositionInfo, &disposition,
                                    sizeof disposition)) {
    return LastError();
  }
  return 0;
}

uint64_t FileSystemMagic(HANDLE handle) {
  WCHAR name[MAX_PATH + 1] = {};
  if (!::GetVolumeInformationByHandleW(handle, nullptr, 0, nullptr, nullptr, nullptr, name,
                                       MAX_PATH + 1)) {
    return 0;
  }
  if (std::wcscmp(name, L"NTFS") == 0) return kWinNtfsMagic;
  if (std::wcsncmp(name, L"FAT", 3) == 0) return kWinFatMagic;  // FAT, FAT32
  if (std::wcscmp(name, L"exFAT") == 0) return kExfatMagic;
  if (std::wcscmp(name, L"ReFS") == 0) return kWinRefsMagic;
  return 0;
}

// The extents of the open file `file` from its first virtual cluster, through
// FSCTL_GET_RETRIEVAL_POINTERS, asked again from where an answer left off.
// Fails with the system's error, or ERROR_INVALID_DATA for answers that do not
// continue where they were asked to (ClusterRunsOf judges the extents).
Result<std::vector<Extent>> RetrievalPointers(HANDLE file) {
  const Native& native = Native::Get();
  if (native.fsControl == nullptr) return Result<std::vector<Extent>>::Fail(ERROR_PROC_NOT_FOUND);
  constexpr size_t kMaxExtents = 8192;
  struct Answer {
    DWORD count;
    LARGE_INTEGER startingVcn;
    Extent extents[kMaxExtents];
  };
  static_assert(sizeof(Answer) == 131088);
  const auto answer = std::make_unique<Answer>();
  std::vector<Extent> extents;
  int64_t vcn = 0;
  for (;;) {
    LARGE_INTEGER start;
    start.QuadPart = vcn;
    IO_STATUS_BLOCK io{};
    NTSTATUS status =
        native.fsControl(file, nullptr, nullptr, nullptr, &io, FSCTL_GET_RETRIEVAL_POINTERS, &start,
                         sizeof start, answer.get(), sizeof(Answer));
    if (status == kPending) {
      ::WaitForSingleObject(file, INFINITE);
      status = io.Status;
    }
    // Data kept in the file's own record (a small file) has no clusters.
    if (status == kEndOfFile) break;
    if (status != 0 && status != kBufferOverflow) {
      return Result<std::vector<Extent>>::Fail(native.Error(status));
    }
    if (answer->count > kMaxExtents || answer->startingVcn.QuadPart != vcn ||
        (status == kBufferOverflow && answer->count == 0)) {
      return Result<std::vector<Extent>>::Fail(ERROR_INVALID_DATA);
    }
    extents.insert(extents.end(), answer->extents, answer->extents + answer->count);
    if (answer->count > 0) vcn = answer->extents[answer->count - 1].nextVcn;
    if (status == 0) break;
  }
  return {std::move(extents), 0};
}

// The volume device of the open file `file` ("\\?\Volume{...}", else "\\.\C:")
// and its root folder (the same with a backslash, else "C:\").
bool VolumeOf(HANDLE file, std::wstring& device, std::wstring& root) {
  if (const std::optional<std::wstring> path = FinalPath(file, VOLUME_NAME_GUID)) {
    const size_t end = path->find(L'}');
    if (path->starts_with(L"\\\\?\\Volume{") && end != std::wstring::npos) {
      device = path->substr(0, end + 1);
      root = device + L"\\";
      return true;
    }
  }
  const std::optional<std::wstring> path = FinalPath(file, VOLUME_NAME_DOS);
  if (!path || !path->starts_with(L"\\\\?\\") || path->size() < 7 || (*path)[5] != L':') {
    return false;
  }
  device = L"\\\\.\\" + path->substr(4, 2);
  root = path->substr(4, 2) + L"\\";
  return true;
}

// The cluster size and count of the volume whose root folder is `root`;
// false when the system does not say.
bool VolumeGeometry(const std::wstring& root, uint64_t& clusterSize, uint64_t& clusters) {
  DWORD sectors = 0, bytes = 0, freeClusters = 0, totalClusters = 0;
  if (!::GetDiskFreeSpaceW(root.c_str(), &sectors, &bytes, &freeClusters, &totalClusters)) {
    return false;
  }
  clusterSize = uint64_t{sectors} * bytes;
  clusters = totalClusters;
  return clusterSize > 0 && clusters > 0;
}

// Opens `device`, the volume of the open file `file`, for raw writes and
// protects the file's clusters from being moved while the file is open; -1
// and why when it cannot. It must be the file's own volume (its serial number).
int OpenVolumeFor(HANDLE file, const std::wstring& device, int& error) {
  HANDLE volume = ::CreateFileW(device.c_str(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_NO_BUFFERING | FILE_FLAG_WRITE_THROUGH, nullptr);
  if (volume == INVALID_HANDLE_VALUE) {
    error = LastError();
    return -1;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  DWORD serial = 0;
  if (!::GetFileInformationByHandle(file, &info) ||
      !::GetVolumeInformationByHandleW(volume, nullptr, 0, &serial, nullptr, nullptr, nullptr, 0) ||
      serial != info.dwVolumeSerialNumber) {
    ::CloseHandle(volume);
    error = ERROR_NOT_SAME_DEVICE;
    return -1;
  }
  // A defragmenter must not move the clusters between the map and the writes.
  MARK_HANDLE_INFO mark{};
  mark.HandleInfo = MARK_HANDLE_PROTECT_CLUSTERS;
  mark.VolumeHandle = volume;
  DWORD returned = 0;
  if (!::DeviceIoControl(file, FSCTL_MARK_HANDLE, &mark, sizeof mark, nullptr, 0, &returned,
                         nullptr)) {
    error = LastError();
    ::CloseHandle(volume);
    return -1;
  }
  return ToDescriptor(volume);
}

// The descriptor of `opened` when it is a folder; otherwise it is closed and
// `notFolder` given (a reparse point is reported as a link, not a folder).
Result<int> FolderOnly(const Result<HANDLE>& opened, int notFolder) {
  if (!opened.ok()) return Result<int>::Fail(opened.error);
  const Result<EntryInfo> info = DescribeHandle(opened.value);
  if (!info.ok() || info.value.type != EntryType::Directory) {
    ::CloseHandle(opened.value);
    return Result<int>::Fail(info.ok() ? notFolder : info.error);
  }
  return {ToDescriptor(opened.value), 0};
}

class Win32Platform final : public Platform {
 public:
  Result<EntryInfo> Lookup(int folder, const std::string& name) override {
    Result<HANDLE> opened = Result<HANDLE>::Fail(err::kNotFound);
    if (folder == kCurrentFolder) {
      if (name.empty()) return Result<EntryInfo>::Fail(err::kNotFound);
      opened = OpenPath(name, FILE_READ_ATTRIBUTES, true);
    } else {
      opened = OpenInFolder(ToHandle(folder), name, FILE_READ_ATTRIBUTES, 0);
    }
    if (!opened.ok()) return Result<EntryInfo>::Fail(opened.error);
    Result<EntryInfo> info = DescribeHandle(opened.value);
    ::CloseHandle(opened.value);
    return info;
  }

  Result<EntryInfo> Describe(int fd) override { return DescribeHandle(ToHandle(fd)); }

  Result<OpenFile> OpenForOverwrite(int folder, const std::string& name) override {
    const Result<HANDLE> opened = Open(folder, name, FILE_WRITE_DATA | FILE_READ_ATTRIBUTES,
                                       FILE_NON_DIRECTORY_FILE | FILE_WRITE_THROUGH);
    if (!opened.ok()) return Result<OpenFile>::Fail(opened.error);
    const Result<EntryInfo> info = DescribeHandle(opened.value);
    if (!info.ok() || info.value.type != EntryType::Regular) {
      ::CloseHandle(opened.value);
      return Result<OpenFile>::Fail(info.ok() ? err::kInvalid : info.error);
    }
    return {{ToDescriptor(opened.value), info.value.size}, 0};
  }

  Result<size_t> WriteAt(int fd, const void* data, size_t length, uint64_t offset) override {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD written = 0;
    const DWORD request = static_cast<DWORD>(std::min<size_t>(length, 1u << 30));
    if (!::WriteFile(ToHandle(fd), data, request, &written, &at)) {
      return Result<size_t>::Fail(LastError());
    }
    if (written == 0) return Result<size_t>::Fail(err::kNoSpace);
    // Write-through as a promise kept: not every system honours the open
    // flag (Wine does not), and a file deleted with its overwrite still in
    // the cache would keep its old data on the disk.
    if (!::FlushFileBuffers(ToHandle(fd))) return Result<size_t>::Fail(LastError());
    return {written, 0};
  }

  Result<size_t> WriteGatherAt(int fd, const WriteSlice* slices, size_t count,
                               uint64_t offset) override {
    if (count > kMaxWriteSlices) return Result<size_t>::Fail(err::kInvalid);
    // One write per slice, each complete before the next; a short one ends the request.
    size_t total = 0;
    for (size_t i = 0; i < count; ++i) {
      size_t done = 0;
      while (done < slices[i].length) {
        const Result<size_t> wrote = WriteAt(fd, static_cast<const char*>(slices[i].data) + done,
                                             slices[i].length - done, offset + total + done);
        if (!wrote.ok()) {
          if (total + done > 0) return {total + done, 0};
          return wrote;
        }
        done += wrote.value;
      }
      total += done;
    }
    return {total, 0};
  }

  int Close(int fd) override { return ::CloseHandle(ToHandle(fd)) ? 0 : LastError(); }

  // The buffering of a handle is set when it is opened.
  int SetUnbuffered(int, bool) override { return err::kNotSupported; }

  int RenameNoReplace(int folder, const std::string& from, const std::string& to) override {
    if (folder == kCurrentFolder) {
      return ::MoveFileExA(from.c_str(), to.c_str(), 0) ? 0 : LastError();
    }
    std::wstring wide;
    if (to.empty() || to.find_first_of("\\/") != std::string::npos || !ToWide(to, wide)) {
      return ERROR_INVALID_NAME;
    }
    const Native& native = Native::Get();
    if (native.set == nullptr) return ERROR_PROC_NOT_FOUND;
    const Result<HANDLE> opened =
        OpenInFolder(ToHandle(folder), from, DELETE | FILE_READ_ATTRIBUTES, 0);
    if (!opened.ok()) return opened.error;
    if (const Result<EntryInfo> self = NamedEntry(opened.value); !self.ok()) {
      ::CloseHandle(opened.value);
      return self.error;
    }
    // The native call: its new name is relative to RootDirectory (the Win32
    // wrapper would resolve a bare name against the current folder).
    const size_t bytes =
        offsetof(FILE_RENAME_INFORMATION, FileName) + (wide.size() + 1) * sizeof(WCHAR);
    std::vector<LONGLONG> buffer((bytes + sizeof(LONGLONG) - 1) / sizeof(LONGLONG), 0);
    auto* rename = reinterpret_cast<FILE_RENAME_INFORMATION*>(buffer.data());
    rename->ReplaceIfExists = FALSE;
    rename->RootDirectory = ToHandle(folder);
    rename->FileNameLength = static_cast<ULONG>(wide.size() * sizeof(WCHAR));
    std::memcpy(rename->FileName, wide.data(), wide.size() * sizeof(WCHAR));
    IO_STATUS_BLOCK io{};
    const NTSTATUS status =
        native.set(opened.value, &io, rename, static_cast<ULONG>(bytes), FileRenameInformation);
    ::CloseHandle(opened.value);
    if (status < 0) {
      const int error = native.Error(status);
      return error == ERROR_FILE_EXISTS ? err::kExists : error;
    }
    return 0;
  }

  int Unlink(int folder, const std::string& name) override {
    return Remove(folder, name, FILE_NON_DIRECTORY_FILE);
  }

  Result<int> OpenFolder(int folder, const std::string& name) override {
    const Result<HANDLE> opened =
        Open(folder, name, FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES,
             FILE_DIRECTORY_FILE);
    return FolderOnly(opened, err::kLink);
  }

  Result<int> OpenAnchor(const std::string& path) override {
    const Result<HANDLE> opened =
        OpenPath(path, FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES, false);
    return FolderOnly(opened, err::kNotFolder);
  }

  Result<std::vector<std::string>> ReadFolder(int fd) override {
    const Native& native = Native::Get();
    if (native.list == nullptr) return Result<std::vector<std::string>>::Fail(ERROR_PROC_NOT_FOUND);
    std::vector<std::string> names;
    std::vector<LONGLONG> buffer(8192);  // 64 KiB, aligned for the entries
    bool restart = true;
    for (;;) {
      IO_STATUS_BLOCK io{};
      const NTSTATUS status =
          native.list(ToHandle(fd), nullptr, nullptr, nullptr, &io, buffer.data(),
                      static_cast<ULONG>(buffer.size() * sizeof(LONGLONG)),
                      FileDirectoryInformation, FALSE, nullptr, restart ? TRUE : FALSE);
      restart = false;
      if (status == kNoMoreFiles) break;
      if (status < 0 && status != kBufferOverflow) {
        return Result<std::vector<std::string>>::Fail(native.Error(status));
      }
      const char* at = reinterpret_cast<const char*>(buffer.data());
      for (;;) {
        const auto* entry = reinterpret_cast<const DirectoryEntry*>(at);
        std::string name;
        // A name the ANSI code page cannot spell is left out: no lossy
        // spelling of it may lead to another entry.
        if (ToAnsi(entry->FileName, entry->FileNameLength / sizeof(WCHAR), name) && name != "." &&
            name != "..") {
          names.push_back(std::move(name));
        }
        if (entry->NextEntryOffset == 0) break;
        at += entry->NextEntryOffset;
      }
    }
    return {std::move(names), 0};
  }

  int RemoveFolder(int folder, const std::string& name) override {
    return Remove(folder, name, FILE_DIRECTORY_FILE);
  }

  Result<int> OpenEntry(int folder, const std::string& name) override {
    const Result<HANDLE> opened =
        Open(folder, name, FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES, 0);
    if (!opened.ok()) return Result<int>::Fail(opened.error);
    return {ToDescriptor(opened.value), 0};
  }

  // A folder's read-only attribute does not keep its entries; access rights
  // are met by the calls themselves.
  int MayChangeEntries(int) override { return 0; }
  // A file deleted while a handle is open stays, delete-pending, under its name.
  Result<int> WatchEntry(int, const std::string&) override {
    return Result<int>::Fail(err::kNotSupported);
  }

  int AddOwnerWrite(int fd) override {
    FILE_BASIC_INFO basic{};
    if (!::GetFileInformationByHandleEx(ToHandle(fd), FileBasicInfo, &basic, sizeof basic)) {
      return LastError();
    }
    if (!(basic.FileAttributes & FILE_ATTRIBUTE_READONLY)) return 0;
    basic.FileAttributes &= ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
    if (basic.FileAttributes == 0) basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    return ::SetFileInformationByHandle(ToHandle(fd), FileBasicInfo, &basic, sizeof basic)
               ? 0
               : LastError();
  }

  Result<std::string> CurrentDirectory() override {
    char buffer[MAX_PATH + 1];
    const DWORD n = ::GetCurrentDirectoryA(sizeof buffer, buffer);
    if (n == 0 || n > MAX_PATH)
      return Result<std::string>::Fail(n == 0 ? LastError() : ERROR_FILENAME_EXCED_RANGE);
    return {std::string(buffer, n), 0};
  }

  Result<std::string> FolderPath(int fd) override {
    char buffer[MAX_PATH + 8];
    const DWORD n = ::GetFinalPathNameByHandleA(ToHandle(fd), buffer, sizeof buffer,
                                                FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n == 0 || n >= sizeof buffer)
      return Result<std::string>::Fail(n == 0 ? LastError() : ERROR_FILENAME_EXCED_RANGE);
    std::string path(buffer, n);
    if (path.starts_with("\\\\?\\UNC\\")) return {"\\\\" + path.substr(8), 0};
    if (path.starts_with("\\\\?\\")) return {path.substr(4), 0};
    return {path, 0};
  }

  Result<StorageInfo> Storage(int fd) override {
    StorageInfo storage;
    storage.fsMagic = FileSystemMagic(ToHandle(fd));
    FILE_BASIC_INFO basic{};
    if (::GetFileInformationByHandleEx(ToHandle(fd), FileBasicInfo, &basic, sizeof basic)) {
      storage.flagsKnown = true;
      storage.flags = basic.FileAttributes;
    }
    return {storage, 0};
  }

  Result<ClusterMap> MapClusters(int folder, const std::string& name) override {
    // Read access shared with nobody: no other program writes the file, and so
    // moves its clusters, while they are overwritten on the volume.
    const Result<HANDLE> opened =
        Open(folder, name, FILE_READ_DATA | FILE_READ_ATTRIBUTES, FILE_NON_DIRECTORY_FILE, 0);
    if (!opened.ok()) return Result<ClusterMap>::Fail(opened.error);
    ClusterMap map;
    map.file = ToDescriptor(opened.value);
    auto fail = [&](int error) {
      if (map.volume >= 0) ::CloseHandle(ToHandle(map.volume));
      ::CloseHandle(opened.value);
      return Result<ClusterMap>::Fail(error);
    };
    std::wstring device, root;
    uint64_t cluster_size = 0, clusters = 0;
    if (!VolumeOf(opened.value, device, root) || !VolumeGeometry(root, cluster_size, clusters)) {
      return fail(ERROR_INVALID_DRIVE);
    }
    // Opened, and the clusters protected, before they are mapped.
    map.volume = OpenVolumeFor(opened.value, device, map.volumeError);
    const Result<std::vector<Extent>> extents = RetrievalPointers(opened.value);
    if (!extents.ok()) return fail(extents.error);
    if (!ClusterRunsOf(extents.value, cluster_size, clusters, map.runs)) {
      return fail(ERROR_INVALID_DATA);
    }
    return {std::move(map), 0};
  }

  Result<std::string> DriveRoot(const std::string& drive) override {
    if (drive.size() < 2 || drive[1] != ':') return Result<std::string>::Fail(err::kBadDrive);
    return {drive.substr(0, 3), 0};
  }

  Result<FreeSpaceInfo> FreeSpace(const std::string& path) override {
    DWORD sectors = 0, bytes = 0, freeClusters = 0, clusters = 0;
    if (!::GetDiskFreeSpaceA(path.c_str(), &sectors, &bytes, &freeClusters, &clusters)) {
      return Result<FreeSpaceInfo>::Fail(LastError());
    }
    ULARGE_INTEGER available{}, total{}, totalFree{};
    if (!::GetDiskFreeSpaceExA(path.c_str(), &available, &total, &totalFree)) {
      return Result<FreeSpaceInfo>::Fail(LastError());
    }
    FreeSpaceInfo info;
    info.clusterSize = sectors * bytes;
    info.totalFree = totalFree.QuadPart;
    info.quotaRoom = available.QuadPart;
    return {info, 0};
  }

  Result<int> CreateFillFile(const std::string& folder, const std::string& name,
                             bool unbuffered) override {
    const DWORD flags = FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_SEQUENTIAL_SCAN |
                        FILE_FLAG_DELETE_ON_CLOSE |
                        (unbuffered ? FILE_FLAG_NO_BUFFERING : FILE_FLAG_WRITE_THROUGH);
    HANDLE handle = ::CreateFileA(JoinPath(folder, name).c_str(), GENERIC_WRITE, 0, nullptr,
                                  CREATE_NEW, flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      // A leftover fill file: the create-new's own code, not the one of a rename.
      return Result<int>::Fail(::GetLastError() == ERROR_FILE_EXISTS ? err::kCreateExists
                                                                     : LastError());
    }
    return {ToDescriptor(handle), 0};
  }

  Result<uint64_t> FileSize(int fd) override {
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(ToHandle(fd), &size)) return Result<uint64_t>::Fail(LastError());
    return {static_cast<uint64_t>(size.QuadPart), 0};
  }

  Result<uint64_t> AllocatedBytes(int fd) override {
    FILE_STANDARD_INFO standard{};
    if (!::GetFileInformationByHandleEx(ToHandle(fd), FileStandardInfo, &standard,
                                        sizeof standard)) {
      return Result<uint64_t>::Fail(LastError());
    }
    return {static_cast<uint64_t>(standard.AllocationSize.QuadPart), 0};
  }

  std::vector<std::pair<uint64_t, uint64_t>> DataRanges(int fd, uint64_t size) override {
    const std::vector<std::pair<uint64_t, uint64_t>> whole{{0, size}};
    // The query wants read access, which the overwrite handle lacks: a second
    // handle to the same open file, never one found again by its name.
    HANDLE reader = ::ReOpenFile(ToHandle(fd), FILE_READ_DATA, kShareAll, 0);
    if (reader == INVALID_HANDLE_VALUE) return whole;
    std::vector<std::pair<uint64_t, uint64_t>> ranges;
    FILE_ALLOCATED_RANGE_BUFFER ask{};
    ask.FileOffset.QuadPart = 0;
    ask.Length.QuadPart = static_cast<LONGLONG>(size);
    std::vector<FILE_ALLOCATED_RANGE_BUFFER> answer(512);
    bool understood = true;
    for (;;) {
      DWORD returned = 0;
      const BOOL done = ::DeviceIoControl(
          reader, FSCTL_QUERY_ALLOCATED_RANGES, &ask, sizeof ask, answer.data(),
          static_cast<DWORD>(answer.size() * sizeof answer[0]), &returned, nullptr);
      if (!done && ::GetLastError() != ERROR_MORE_DATA) {
        understood = false;
        break;
      }
      const size_t count = returned / sizeof answer[0];
      for (size_t i = 0; i < count; ++i) {
        const uint64_t start = static_cast<uint64_t>(answer[i].FileOffset.QuadPart);
        const uint64_t end = start + static_cast<uint64_t>(answer[i].Length.QuadPart);
        // Ranges in order, inside the file; anything else is not trusted.
        if (answer[i].FileOffset.QuadPart < 0 || answer[i].Length.QuadPart <= 0 || end > size ||
            end <= start || (!ranges.empty() && start < ranges.back().second)) {
          understood = false;
          break;
        }
        ranges.emplace_back(start, end);
      }
      if (!understood || done || count == 0) break;
      ask.FileOffset.QuadPart = static_cast<LONGLONG>(ranges.back().second);
      ask.Length.QuadPart = static_cast<LONGLONG>(size - ranges.back().second);
    }
    ::CloseHandle(reader);
    return understood ? ranges : whole;
  }

  void RestoreLeftReserves() override {}

  uint64_t HeldBackBytes(const std::string& path) override {
    ULARGE_INTEGER available{}, total{}, totalFree{};
    if (!::GetDiskFreeSpaceExA(path.c_str(), &available, &total, &totalFree)) return 0;
    return totalFree.QuadPart;
  }

  uint64_t TickMs() override { return ::GetTickCount64(); }

 private:
  static int Remove(int folder, const std::string& name, ULONG kind) {
    const Result<HANDLE> opened = Open(folder, name, DELETE | FILE_READ_ATTRIBUTES, kind);
    if (!opened.ok()) return opened.error;
    const Result<EntryInfo> self = NamedEntry(opened.value);
    const int error = self.ok() ? DeleteByHandle(opened.value) : self.error;
    ::CloseHandle(opened.value);
    if (error != 0) return error;
    // The entry goes when its last handle closes. A system may accept the
    // request and still keep the entry (Wine does, once the folder has been
    // moved): the entry still there under its name, openable, is not gone.
    const Result<HANDLE> again = Open(folder, name, FILE_READ_ATTRIBUTES, kind);
    if (again.ok()) {
      const Result<EntryInfo> now = DescribeHandle(again.value);
      ::CloseHandle(again.value);
      if (now.ok() && now.value.SameEntry(self.value)) return ERROR_FILE_INVALID;
    }
    return 0;
  }
};

}  // namespace

Platform::~Platform() = default;

std::shared_ptr<Platform> MakeSystemPlatform() {
  return std::make_shared<Win32Platform>();
}

}  // namespace purgewell
