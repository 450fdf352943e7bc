// 3D and rotated text: a text drawn with light and shadow copies in the styles of TFlx3DCaption, placed at a
// position or turned by an angle (TFlxFxCaption), and the space such a text needs. Texts are cut at 255
// characters for drawing (and for measuring unless rotated).
#pragma once

#include <string>

#include "components/fills/flxgraph.h"

// Flags of DrawText3D.
inline constexpr unsigned kFlxTextEnabled = 2;
inline constexpr unsigned kFlxTextSunkenWhenDisabled = 4;
inline constexpr unsigned kFlxTextClip = 8;
inline constexpr unsigned kFlxTextAccelerator = 16;

// The text measured in the rectangle (right edge one less, margin 0) and placed in it by the alignment.
RECT AlignedTextRect(TFlxAlignment alignment, const std::string& text, TFlx3DCaption* style, const RECT& rect,
                     TFont* font, bool wordWrap, bool accelerator);
// Draws the text with its 3D style: copies in the light and shadow colours and the face on top; a
// rotated style turns the text by its angle around its position. Clipped to clip (or the text rectangle)
// with flag 8; the clip and the extra character spacing are taken back afterwards, also on failure.
void DrawText3D(TCanvas* canvas, const std::string& text, TFlx3DCaption* style, const RECT& textRect,
                UINT format, unsigned flags, const RECT* clip);
// The size the text needs with its style, in rect (which keeps its left and top); a rotated style is also
// given the position that centres the text in its box. margin adds 2 × (margin + 1) to both sides.
void MeasureText3D(const std::string& text, TFlx3DCaption* style, RECT& rect, TFont* font, bool wordWrap,
                   bool accelerator, int margin);
// Whether the font is TrueType (the old raster faces are not).
bool IsTrueTypeFont(TFont* font);
bool IsCanvasFontTrueType(TCanvas* canvas);
