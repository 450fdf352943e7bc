// The test binary's environment: fonts only from the set-up's packages (through the configuration made
// for the build), and fontconfig's own process-lifetime allocations left out of leak reports.
#include <cstdlib>

#include "tests/support/LeakSuppressions.h"

namespace {

struct FontEnvironment {
  FontEnvironment() { setenv("FONTCONFIG_FILE", CONTROLS_TEST_FONTS_CONF, 1); }
};

const FontEnvironment kFontEnvironment;

}  // namespace
