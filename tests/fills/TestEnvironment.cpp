// The test binary's environment: fonts only from the set-up's packages (through the configuration made
// for the build), and the process-lifetime allocations of fontconfig and of the desktop bus that SDL
// opens left out of leak reports.
#include <cstdlib>

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\nleak:libdbus-1\n";
}

namespace {

struct FontEnvironment {
  FontEnvironment() { setenv("FONTCONFIG_FILE", FILLS_TEST_FONTS_CONF, 1); }
};

const FontEnvironment kFontEnvironment;

}  // namespace
