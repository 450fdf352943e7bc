// The clock of this test binary: timers fire only when a test moves it, so the windows flash and play the
// same frames on every run.
#pragma once

#include <chrono>

#include "platform/core/Clock.h"

namespace windowstest {

plat::ManualClock& TestClock();

// Moves the clock and runs what became due.
void Advance(std::chrono::milliseconds by);

}  // namespace windowstest
