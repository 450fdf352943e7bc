// A bitmap font of one character ("A", family "TinyBitmap") in BDF, written into a folder by the tests that
// need a font that is not scalable.
#pragma once

#include <string>

#include "tests/support/TempDir.h"

namespace gfxtest {

inline constexpr const char* kTinyBitmapFamily = "TinyBitmap";

// Writes the font into dir as tiny.bdf and returns its path.
inline std::string WriteTinyBitmapFont(const testsupport::TempDir& dir) {
  return dir.Write("tiny.bdf",
                   "STARTFONT 2.1\n"
                   "FONT -test-TinyBitmap-Medium-R-Normal--8-80-75-75-C-60-ISO10646-1\n"
                   "SIZE 8 75 75\n"
                   "FONTBOUNDINGBOX 6 8 0 -1\n"
                   "STARTPROPERTIES 14\n"
                   "FOUNDRY \"test\"\n"
                   "FAMILY_NAME \"TinyBitmap\"\n"
                   "WEIGHT_NAME \"Medium\"\n"
                   "SLANT \"R\"\n"
                   "SETWIDTH_NAME \"Normal\"\n"
                   "ADD_STYLE_NAME \"\"\n"
                   "PIXEL_SIZE 8\n"
                   "POINT_SIZE 80\n"
                   "RESOLUTION_X 75\n"
                   "RESOLUTION_Y 75\n"
                   "SPACING \"C\"\n"
                   "AVERAGE_WIDTH 60\n"
                   "CHARSET_REGISTRY \"ISO10646\"\n"
                   "CHARSET_ENCODING \"1\"\n"
                   "ENDPROPERTIES\n"
                   "CHARS 1\n"
                   "STARTCHAR A\n"
                   "ENCODING 65\n"
                   "SWIDTH 750 0\n"
                   "DWIDTH 6 0\n"
                   "BBX 6 8 0 -1\n"
                   "BITMAP\n"
                   "30\n48\n84\n84\nFC\n84\n84\n00\n"
                   "ENDCHAR\n"
                   "ENDFONT\n");
}

}  // namespace gfxtest
