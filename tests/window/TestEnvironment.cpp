// The test binary's environment: fonts only from the set-up's packages (through the configuration made
// for the build), and the process-lifetime allocations of fontconfig, and of the bus connection SDL makes
// while it tries a display, left out of leak reports.
#include <cstdlib>

#include "tests/support/LeakSuppressions.h"

namespace {

struct FontEnvironment {
  FontEnvironment() { setenv("FONTCONFIG_FILE", WINDOW_TEST_FONTS_CONF, 1); }
};

const FontEnvironment kFontEnvironment;

}  // namespace
