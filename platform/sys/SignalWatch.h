// Signals read on the event loop's thread: they are blocked and read from a signalfd that the loop
// watches, so the handler runs between other events and no work happens in a signal handler. Create the
// watch before any other thread starts, so that every thread inherits the mask.
//
// A loop that does not turn (a call that waits for ever, a handler that does not return) would never see
// a blocked signal, and nothing could end the program politely: a thread of the watch ends the process at
// once, with status 128 + the signal, when a signal has waited kTakeWithin without the loop taking it. A
// program that has taken a signal and means to end can also have the thread end it should its way out
// stop for ever (EndBy).
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <thread>

#include <signal.h>

#include "platform/core/EventLoop.h"

namespace plat {

class SignalWatch {
 public:
  static constexpr std::chrono::milliseconds kTakeWithin{1000};

  SignalWatch(EventLoop& loop, std::initializer_list<int> signals);
  ~SignalWatch();
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  // Called on the loop's thread with the signal number.
  std::function<void(int signal)> OnSignal;

  // The program is on its way out after `signal`: if it has not ended `within` from now, the thread ends
  // it at once with status 128 + the signal. The first call counts.
  void EndBy(std::chrono::milliseconds within, int signal);

 private:
  void ReadSignals();
  // The thread: gives the loop kTakeWithin to take each signal and the program the time EndBy gave it to
  // end, and ends the process when either passes; until the watch goes.
  void Watch();
  [[noreturn]] static void EndNow(int signal, const char* why);

  EventLoop& fLoop;
  sigset_t fSet;
  int fFd = -1;
  int fWake = -1;  // an eventfd: the thread looks at fStopping and fEndBy again
  std::atomic<bool> fStopping{false};
  std::atomic<std::int64_t> fEndBy{0};  // steady-clock nanoseconds; 0 for none
  std::atomic<int> fEndSignal{0};
  std::thread fThread;
};

}  // namespace plat
