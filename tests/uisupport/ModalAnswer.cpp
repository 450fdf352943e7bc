/*
 * Runs scripted input inside a nested modal loop. The builder methods only queue steps, and Arm
 * starts a timer on a private window. Each WM_TIMER calls Tick, which checks readiness, stops the
 * timer and then runs the queued steps once in order. Before the steps run, Tick records the
 * active window and its caption so the test can read them afterwards.
 */
#include "tests/uisupport/ModalAnswer.h"

#include "platform/core/EventLoop.h"
#include "platform/window/Window.h"

namespace testsupport {

namespace {
// The one timer id used on the private window, so Arm and Tick address the same timer.
constexpr std::uintptr_t kTimer = 1;
}  // namespace

ModalAnswer::ModalAnswer(plat::HeadlessDisplay& display) : fDisplay(display) {
  // The procedure captures this, so the window must go before the object does; the destructor
  // deallocates it.
  fTimerWindow = plat::AllocateHWnd([this](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
    if (msg == WM_TIMER) {
      Tick();
    }
    return 0;
  });
}

ModalAnswer::~ModalAnswer() {
  plat::DeallocateHWnd(fTimerWindow);
}

ModalAnswer& ModalAnswer::Keys(const std::vector<UINT>& keys) {
  for (UINT key : keys) {
    fSteps.push_back([this, key] { fDisplay.KeyPress(key); });
  }
  return *this;
}

ModalAnswer& ModalAnswer::Text(const std::string& text) {
  fSteps.push_back([this, text] { fDisplay.TypeText(text); });
  return *this;
}

ModalAnswer& ModalAnswer::Chord(const std::vector<UINT>& modifiers, UINT key) {
  fSteps.push_back([this, modifiers, key] { fDisplay.KeyChord(modifiers, key); });
  return *this;
}

ModalAnswer& ModalAnswer::Click(POINT screen, int button) {
  fSteps.push_back([this, screen, button] { fDisplay.Click(screen, button); });
  return *this;
}

ModalAnswer& ModalAnswer::MouseMove(POINT screen) {
  fSteps.push_back([this, screen] { fDisplay.MouseMove(screen); });
  return *this;
}

ModalAnswer& ModalAnswer::Do(std::function<void()> step) {
  fSteps.push_back(std::move(step));
  return *this;
}

ModalAnswer& ModalAnswer::When(std::function<bool()> ready) {
  fReady = std::move(ready);
  return *this;
}

void ModalAnswer::Arm() {
  fRan = false;
  fArmedActive = plat::GetActiveWindow();
  plat::SetTimer(fTimerWindow, kTimer, plat::kMinTimerInterval);
}

void ModalAnswer::Tick() {
  // Steps deliver input that can pump messages, so a timer message may arrive while they run; this
  // guard keeps those steps from starting a second time.
  if (fRunning) {
    return;
  }
  // Without When, the loop counts as up once a menu is active or the active window differs from
  // the one recorded by Arm.
  bool ready = fReady ? fReady() : (plat::MenuActive() || plat::GetActiveWindow() != fArmedActive);
  if (!ready) {
    return;
  }
  plat::KillTimer(fTimerWindow, kTimer);
  fRunning = true;
  fRan = true;
  fActive = plat::GetActiveWindow();
  fCaption = plat::GetWindowText(fActive);
  // Moving the steps out and clearing the member lets the loop run over a stable list. Steps
  // queued while they run wait for the next Arm.
  std::vector<std::function<void()>> steps = std::move(fSteps);
  fSteps.clear();
  for (auto& step : steps) {
    step();
  }
  fRunning = false;
}

}  // namespace testsupport
