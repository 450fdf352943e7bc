// The tool library's controls: the speed button with its glyph painter and glyph cache, and the shadowed
// label.
#pragma once

#include "components/tools/UxButtonGlyph.h"
#include "components/tools/UxLabel.h"
#include "components/tools/UxSpeedButton.h"
