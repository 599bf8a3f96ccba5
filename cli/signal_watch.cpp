#include "signal_watch.h"

#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace purgewell::cli {
namespace {

// Whether `fd` has reached its end (or failed); what arrives is read and
// dropped. Never blocks.
bool InputEnded(int fd) {
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, 0) <= 0) return false;
  char buffer[256];
  const ssize_t n = ::read(fd, buffer, sizeof buffer);
  return n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN);
}

}  // namespace

SignalWatch::SignalWatch() {
  sigemptyset(&set_);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set_, s);
  pthread_sigmask(SIG_BLOCK, &set_, nullptr);
}

SignalWatch::~SignalWatch() {
  Stop();
}

void SignalWatch::Watch(CPurgewellCtrl& control, int input) {
  thread_ = std::thread([this, &control, input] {
    const timespec slice{0, 100 * 1000 * 1000};
    bool input_open = input >= 0;
    while (!stop_.load()) {
      int s = sigtimedwait(&set_, nullptr, &slice);
      if (s <= 0 && input_open && InputEnded(input)) {
        input_open = false;
        s = SIGINT;
      }
      if (s > 0) caught_.store(s);
      // Again at every slice: an operation the program started just as the
      // signal came is cancelled too (a start clears earlier requests).
      if (caught_.load() != 0) control.CancelCurrentOperation();
    }
  });
}

void SignalWatch::Stop() {
  stop_.store(true);
  if (thread_.joinable()) thread_.join();
}

}  // namespace purgewell::cli
