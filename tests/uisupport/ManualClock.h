// The clock of a test binary whose windows run on timers: timers fire only when a test moves it, so
// flashing, animation and repeating presses behave the same on every run. A binary that compiles
// ManualClock.cpp in puts its main loop on this clock before any test makes the loop.
#pragma once

#include <chrono>

#include "platform/core/Clock.h"

namespace testsupport {

plat::ManualClock& TestClock();

// Moves the clock and runs what became due.
void Advance(std::chrono::milliseconds by);

}  // namespace testsupport
