// Points fontconfig at the test configuration before any test makes a font.
#include <cstdlib>

namespace {

struct FontEnvironment {
  FontEnvironment() { setenv("FONTCONFIG_FILE", GFX_TEST_FONTS_CONF, 1); }
};

const FontEnvironment kFontEnvironment;

}  // namespace
