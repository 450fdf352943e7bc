// A timer on the event loop with the shape of the framework's timer component (Enabled, Interval,
// OnTimer): the runner window's four timers use it until the window becomes a form of the component
// framework. Each timer owns a message-only window that receives its WM_TIMER.
#pragma once

#include <functional>

#include "platform/core/EventLoop.h"

class LoopTimer {
 public:
  LoopTimer(plat::EventLoop& loop, UINT interval);
  ~LoopTimer();
  LoopTimer(const LoopTimer&) = delete;
  LoopTimer& operator=(const LoopTimer&) = delete;

  bool Enabled() const { return fEnabled; }
  void SetEnabled(bool enabled);
  UINT Interval() const { return fInterval; }
  // Restarts a running timer with the new interval.
  void SetInterval(UINT interval);

  std::function<void(void* sender)> OnTimer;

 private:
  void Update();

  plat::EventLoop& fLoop;
  HWND fWindow = nullptr;
  UINT fInterval;
  bool fEnabled = false;
};
