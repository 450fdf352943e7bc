/*
 * Drives one timer of the event loop through a message-only window; SetEnabled and SetInterval
 * re-arm it through Update, and the window calls OnTimer only while enabled.
 */
#include "runner/LoopTimer.h"

namespace {
constexpr std::uintptr_t kTimerId = 1;
}

LoopTimer::LoopTimer(plat::EventLoop& loop, UINT interval) : fLoop(loop), fInterval(interval) {
  fWindow = fLoop.AllocateHWnd([this](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
    if (msg == WM_TIMER && fEnabled && OnTimer) {
      OnTimer(this);
    }
    return 0;
  });
}

LoopTimer::~LoopTimer() {
  fLoop.DeallocateHWnd(fWindow);
}

void LoopTimer::SetEnabled(bool enabled) {
  if (enabled != fEnabled) {
    fEnabled = enabled;
    Update();
  }
}

void LoopTimer::SetInterval(UINT interval) {
  if (interval != fInterval) {
    fInterval = interval;
    Update();
  }
}

void LoopTimer::Update() {
  // Killing first turns every change into a restart; an interval of 0 leaves the timer stopped.
  fLoop.KillTimer(fWindow, kTimerId);
  if (fEnabled && fInterval > 0) {
    fLoop.SetTimer(fWindow, kTimerId, fInterval);
  }
}
