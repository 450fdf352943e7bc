#include "tests/extras/clock/ManualClock.h"

#include "platform/core/EventLoop.h"

namespace extrastest {

plat::ManualClock& TestClock() {
  static plat::ManualClock clock;
  return clock;
}

namespace {
// Chosen before any test makes the main loop.
const bool kClockChosen = plat::SetMainLoopClock(&TestClock());
}  // namespace

}  // namespace extrastest
