#include "platform/core/Clock.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/core/Check.h"

namespace plat {

Waker::Waker() : fFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  OSTWICK_CHECK(fFd >= 0, "the loop needs an eventfd for wake-ups");
}

Waker::~Waker() {
  close(fFd);
}

void Waker::Wake() {
  // Only the first wake after a Clear writes: the descriptor stays readable until the loop clears it.
  if (fSignalled.exchange(true, std::memory_order_acq_rel)) {
    return;
  }
  std::uint64_t one = 1;
  ssize_t n;
  do {
    n = write(fFd, &one, sizeof one);
  } while (n < 0 && errno == EINTR);
}

void Waker::Clear() {
  // Read first, then clear: a wake between the two finds the flag still set and writes nothing, but the
  // loop looks at its state after clearing, so nothing it announced is missed. The exchange (not a plain
  // store) makes whatever the waker published before its own exchange visible to the loop.
  std::uint64_t count;
  ssize_t n;
  do {
    n = read(fFd, &count, sizeof count);
  } while (n < 0 && errno == EINTR);
  fSignalled.exchange(false, std::memory_order_acq_rel);
}

TimePoint SystemClock::Now() const {
  return std::chrono::time_point_cast<Duration>(std::chrono::steady_clock::now());
}

SystemClock& SystemClock::Instance() {
  static SystemClock clock;
  return clock;
}

TimePoint ManualClock::Now() const {
  return TimePoint(Duration(fNow.load(std::memory_order_acquire)));
}

void ManualClock::AttachWaker(const std::shared_ptr<Waker>& waker) {
  std::lock_guard lock(fMutex);
  fWakers.push_back(waker);
}

void ManualClock::Advance(Duration by) {
  fNow.fetch_add(by.count(), std::memory_order_acq_rel);
  WakeAll();
}

void ManualClock::Set(TimePoint to) {
  fNow.store(to.time_since_epoch().count(), std::memory_order_release);
  WakeAll();
}

void ManualClock::WakeAll() {
  std::lock_guard lock(fMutex);
  std::erase_if(fWakers, [](const std::weak_ptr<Waker>& w) { return w.expired(); });
  for (auto& weak : fWakers) {
    if (auto waker = weak.lock()) {
      waker->Wake();
    }
  }
}

}  // namespace plat
