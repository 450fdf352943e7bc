// The clock the event loop measures timers and deadlines with. The system clock is monotonic; a manual
// clock lets tests run timers without sleeping: advancing it makes due timers fire on the next pump.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

namespace plat {

using Duration = std::chrono::nanoseconds;
using TimePoint = std::chrono::time_point<std::chrono::steady_clock, Duration>;

// Wakes a waiting event loop from any thread (or a signal handler). Shared so that a worker thread may
// keep one after its loop is gone; waking then does nothing harmful.
class Waker {
 public:
  Waker();
  ~Waker();
  Waker(const Waker&) = delete;
  Waker& operator=(const Waker&) = delete;

  // Makes the loop's next (or current) wait return. Async-signal-safe.
  void Wake();
  // For the loop: the descriptor to poll, and clearing after it became readable.
  int Fd() const { return fFd; }
  bool Pending() const { return fSignalled.load(std::memory_order_acquire); }
  void Clear();

 private:
  int fFd = -1;
  std::atomic<bool> fSignalled{false};
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual TimePoint Now() const = 0;
  // False for clocks that only move when told to: waits on them never end by the passing of time.
  virtual bool Advances() const { return true; }
  // Loops using this clock register their waker, so that moving a manual clock wakes them.
  virtual void AttachWaker(const std::shared_ptr<Waker>& /*waker*/) {}
};

// The monotonic system clock (one shared instance).
class SystemClock : public Clock {
 public:
  TimePoint Now() const override;
  static SystemClock& Instance();
};

// A clock that stands still until moved; starts at an arbitrary fixed point.
class ManualClock : public Clock {
 public:
  TimePoint Now() const override;
  bool Advances() const override { return false; }
  void AttachWaker(const std::shared_ptr<Waker>& waker) override;

  void Advance(Duration by);
  void Set(TimePoint to);

 private:
  void WakeAll();

  std::atomic<Duration::rep> fNow{Duration(std::chrono::hours(1)).count()};
  std::mutex fMutex;
  std::vector<std::weak_ptr<Waker>> fWakers;
};

}  // namespace plat
