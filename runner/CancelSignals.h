// SIGINT and SIGTERM as the Cancel button: the signals are blocked and read from a signalfd watched by the
// event loop, so the handler runs on the loop's thread between other events and no work happens in a
// signal handler. Create it before any other thread starts, so that every thread inherits the mask.
#pragma once

#include <functional>

#include "platform/core/EventLoop.h"

class CancelSignals {
 public:
  explicit CancelSignals(plat::EventLoop& loop);
  ~CancelSignals();
  CancelSignals(const CancelSignals&) = delete;
  CancelSignals& operator=(const CancelSignals&) = delete;

  // Called on the loop's thread with the signal number.
  std::function<void(int signal)> OnSignal;

 private:
  void ReadSignals();

  plat::EventLoop& fLoop;
  int fFd = -1;
};
