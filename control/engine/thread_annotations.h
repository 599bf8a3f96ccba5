// Which lock guards which data, said in the code so that clang checks it
// (-Wthread-safety; the suite has a build for it). Other compilers read the
// annotations as nothing.
#pragma once

#include <mutex>

#if defined(__clang__)
#define PW_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define PW_THREAD_ANNOTATION(x)
#endif

#define PW_CAPABILITY(name) PW_THREAD_ANNOTATION(capability(name))
#define PW_SCOPED_CAPABILITY PW_THREAD_ANNOTATION(scoped_lockable)
#define PW_GUARDED_BY(lock) PW_THREAD_ANNOTATION(guarded_by(lock))
#define PW_REQUIRES(...) PW_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
#define PW_ACQUIRE(...) PW_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define PW_RELEASE(...) PW_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
#define PW_EXCLUDES(...) PW_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))

namespace purgewell {

// std::mutex, as a capability the analysis knows.
class PW_CAPABILITY("mutex") Mutex {
 public:
  void lock() PW_ACQUIRE() { mutex_.lock(); }
  void unlock() PW_RELEASE() { mutex_.unlock(); }

 private:
  std::mutex mutex_;
};

// Holds a Mutex for its scope. Waits on a std::condition_variable_any take it
// as their lock; such a wait is written as a loop over its condition, so the
// analysis sees the condition read under the lock.
class PW_SCOPED_CAPABILITY MutexLock {
 public:
  explicit MutexLock(Mutex& mutex) PW_ACQUIRE(mutex) : mutex_(mutex) { mutex_.lock(); }
  ~MutexLock() PW_RELEASE() {
    if (held_) mutex_.unlock();
  }
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;

  void lock() PW_ACQUIRE() {
    mutex_.lock();
    held_ = true;
  }
  void unlock() PW_RELEASE() {
    held_ = false;
    mutex_.unlock();
  }

 private:
  Mutex& mutex_;
  bool held_ = true;
};

}  // namespace purgewell
