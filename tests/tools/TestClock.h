// The clock of the tool library's timer tests: timers fire only when a test moves it.
#pragma once

#include <chrono>

#include "platform/core/Clock.h"

namespace toolstest {

plat::ManualClock& TestClock();
// Moves the clock and runs what became due.
void Advance(std::chrono::milliseconds by);

}  // namespace toolstest
