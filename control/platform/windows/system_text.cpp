// The system's message texts for Windows error codes.
#include "platform/windows/win32.h"
// win32.h first.
#include "platform/errors.h"

namespace purgewell {

// As the system formats it, trailing line break included; empty when the
// system has no message for the code.
std::string SystemErrorText(int code) {
  char* text = nullptr;
  const DWORD n = ::FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(code), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
      reinterpret_cast<char*>(&text), 0, nullptr);
  if (n == 0 || text == nullptr) return {};
  std::string message(text, n);
  ::LocalFree(text);
  return message;
}

}  // namespace purgewell
