/*
 * Fires OnTimer through a hidden window that receives WM_TIMER from a platform timer with id 1.
 * UpdateTimer stops that timer and starts it again whenever Enabled, Interval or loading changes
 * it, and starting waits until Loaded while a form is being read. An exception from the handler
 * goes to Application instead of leaving the window procedure.
 */
#include "framework/controls/Timer.h"

#include "framework/controls/Forms.h"

TTimer::TTimer(TComponent* owner) : TComponent(owner) {
  fWindow = plat::AllocateHWnd([this](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
    if (msg == WM_TIMER) {
      try {
        Timer();
      } catch (...) {
        Application->HandleException(this);
      }
    }
    return 0;
  });
}

// Clearing fEnabled makes Timer ignore any tick that still arrives before the window goes away.
TTimer::~TTimer() {
  fEnabled = false;
  plat::DeallocateHWnd(fWindow);
}

void TTimer::Publish(Publisher<TTimer>& p) {
  p.Property("Enabled", &TTimer::Enabled, &TTimer::SetEnabled).Default(true);
  p.Property("Interval", &TTimer::Interval, &TTimer::SetInterval).Default(1000u);
  p.Event("OnTimer", &TTimer::OnTimer);
}

void TTimer::SetEnabled(bool enabled) {
  if (fEnabled != enabled) {
    fEnabled = enabled;
    UpdateTimer();
  }
}

// Always restarts, even for the same value, so setting the interval restarts the count.
void TTimer::SetInterval(unsigned interval) {
  fInterval = interval;
  UpdateTimer();
}

void TTimer::Loaded() {
  TComponent::Loaded();
  UpdateTimer();
}

// Kills the running timer first, so every call starts counting from now. An interval of 0 or a
// disabled timer leaves it stopped. fRunning records whether SetTimer succeeded.
void TTimer::UpdateTimer() {
  if (fRunning) {
    plat::KillTimer(fWindow, 1);
    fRunning = false;
  }
  // The handler is bound after the properties while a form is read, so the timer starts in Loaded.
  if (ComponentState().Contains(csLoading)) {
    return;
  }
  if (fEnabled && fInterval != 0) {
    fRunning = plat::SetTimer(fWindow, 1, fInterval) != 0;
  }
}

void TTimer::Timer() {
  if (fEnabled && OnTimer) {
    OnTimer(this);
  }
}
