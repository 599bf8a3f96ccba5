// Error values of the engine: errno numbers, worded by the system.
#pragma once

#include <string>

#include "purgewell/purgewell_export.h"

namespace purgewell {

// The system's message for the errno value `code`, without a trailing line break.
// Codes the system has no message for give the empty text.
std::string SystemErrorText(int code);

// The system's message as part of a sentence of ours: without the line break
// Windows ends its messages with.
inline std::string SystemErrorPhrase(int code) {
  std::string text = SystemErrorText(code);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
    text.pop_back();
  }
  return text;
}

// A value or the errno number that explains why there is none.
template <typename T>
struct [[nodiscard]] Result {
  T value{};
  int error = 0;

  bool ok() const { return error == 0; }
  static Result Fail(int code) { return Result{T{}, code}; }
};

}  // namespace purgewell
