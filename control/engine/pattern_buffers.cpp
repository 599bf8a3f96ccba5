/*
 * Builds one process-wide set of three aligned pattern buffers on first use. Get uses a
 * double-checked scheme: a lock-free acquire load first, then a mutex with a recheck. Only then
 * does it call Create with a time-based seed and the platform allocator. The buffers are released
 * with the matching platform free.
 */
#include "engine/pattern_buffers.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

#ifdef _WIN32
#include <malloc.h>
#endif

namespace purgewell {
namespace {

// The system's aligned allocation and the release that matches it.
#ifdef _WIN32
void* AllocateAligned(size_t alignment, size_t size) {
  // The Windows call takes the size first and the alignment second, the reverse of aligned_alloc.
  return _aligned_malloc(size, alignment);
}
void ReleaseAligned(void* block) {
  _aligned_free(block);
}
#else
void* AllocateAligned(size_t alignment, size_t size) {
  // aligned_alloc needs the size to be a multiple of the alignment, and 65536 is 16 × 4096.
  return std::aligned_alloc(alignment, size);
}
void ReleaseAligned(void* block) {
  std::free(block);
}
#endif

}  // namespace

PatternBuffers::~PatternBuffers() {
  for (uint8_t* b : buffers_) ReleaseAligned(b);
}

void PatternBuffers::FillRandom(uint32_t seed, uint8_t* out, size_t length) {
  uint32_t state = seed;
  for (size_t i = 0; i < length; ++i) {
    state = state * 214013u + 2531011u;
    // For example, with seed 0 the first state is 2531011, and 2531011 >> 16 is 38, so the first
    // byte is 38.
    out[i] = static_cast<uint8_t>((state >> 16) & 0x7FFFu);
  }
}

std::unique_ptr<PatternBuffers> PatternBuffers::Create(uint32_t seed, AlignedAlloc alloc) {
  std::unique_ptr<PatternBuffers> set(new PatternBuffers);
  for (uint8_t*& b : set->buffers_) {
    b = static_cast<uint8_t*>(alloc(kAlignment, kSize));
    // Slots that were not yet filled are still null, and releasing a null pointer does nothing.
    if (b == nullptr) return nullptr;  // the destructor frees what was allocated
  }
  std::memset(set->buffers_[0], 0x00, kSize);
  std::memset(set->buffers_[1], 0xFF, kSize);
  FillRandom(seed, set->buffers_[2], kSize);
  return set;
}

const PatternBuffers* PatternBuffers::Get() {
  // Kept until the process ends; never freed, so no overwrite can outlive them.
  static std::atomic<const PatternBuffers*> instance{nullptr};
  static std::mutex creating;

  if (const PatternBuffers* ready = instance.load(std::memory_order_acquire)) return ready;
  std::lock_guard lock(creating);
  if (const PatternBuffers* ready = instance.load(std::memory_order_relaxed)) return ready;
  auto made = Create(static_cast<uint32_t>(std::time(nullptr)), &AllocateAligned);
  // Nothing was stored, so a later call tries again.
  if (!made) return nullptr;
  instance.store(made.release(), std::memory_order_release);
  return instance.load(std::memory_order_relaxed);
}

}  // namespace purgewell
