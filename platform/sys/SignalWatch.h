// Signals read on the event loop's thread: they are blocked and read from a signalfd that the loop
// watches, so the handler runs between other events and no work happens in a signal handler. Create the
// watch before any other thread starts, so that every thread inherits the mask.
//
// A loop that does not turn (a call that waits for ever, a handler that does not return) would never see
// a blocked signal, and nothing could end the program politely: a thread of the watch ends the process at
// once, with status 128 + the signal, when a signal has waited kTakeWithin without the loop taking it.
#pragma once

#include <chrono>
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

 private:
  void ReadSignals();
  // The thread: waits for a signal, gives the loop kTakeWithin to take it, and ends the process if it did
  // not; until the watch goes.
  void EndSignalsNotTaken();

  EventLoop& fLoop;
  sigset_t fSet;
  int fFd = -1;
  int fStop = -1;  // an eventfd that ends the thread
  std::thread fThread;
};

}  // namespace plat
