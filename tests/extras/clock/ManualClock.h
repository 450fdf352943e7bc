// The manual clock the main loop of this test binary runs on: timers fire when the test moves it.
#pragma once

#include "platform/core/Clock.h"

namespace extrastest {

plat::ManualClock& TestClock();

}  // namespace extrastest
