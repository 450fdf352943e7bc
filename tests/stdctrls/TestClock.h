// The clock of the standard-controls test binary: timers fire only when a test moves it, so repeating
// presses and dropped lists behave the same on every run.
#pragma once

#include <chrono>

#include "platform/core/Clock.h"

namespace stdctrlstest {

plat::ManualClock& TestClock();

// Moves the clock and runs what became due.
void Advance(std::chrono::milliseconds by);

}  // namespace stdctrlstest
