// Signals read on the event loop's thread: they are blocked and read from a signalfd that the loop
// watches, so the handler runs between other events and no work happens in a signal handler. Create the
// watch before any other thread starts, so that every thread inherits the mask.
#pragma once

#include <functional>
#include <initializer_list>

#include <signal.h>

#include "platform/core/EventLoop.h"

namespace plat {

class SignalWatch {
 public:
  SignalWatch(EventLoop& loop, std::initializer_list<int> signals);
  ~SignalWatch();
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  // Called on the loop's thread with the signal number.
  std::function<void(int signal)> OnSignal;

 private:
  void ReadSignals();

  EventLoop& fLoop;
  sigset_t fSet;
  int fFd = -1;
};

}  // namespace plat
