// Events carry the low 32 bits of the engine's 64-bit figures.
#pragma once

#include <cstdint>

namespace purgewell {

inline int32_t Low32(uint64_t value) {
  return static_cast<int32_t>(static_cast<uint32_t>(value));
}

}  // namespace purgewell
