#include "tests/uisupport/ManualClock.h"

#include "platform/core/EventLoop.h"

namespace testsupport {

plat::ManualClock& TestClock() {
  static plat::ManualClock clock;
  static const bool chosen = plat::SetMainLoopClock(&clock);
  (void)chosen;
  return clock;
}

void Advance(std::chrono::milliseconds by) {
  TestClock().Advance(by);
  plat::MainLoop().ProcessMessages();
}

namespace {

// Chosen before any test makes the loop.
const bool kClockChosen = (TestClock(), true);

}  // namespace

}  // namespace testsupport
