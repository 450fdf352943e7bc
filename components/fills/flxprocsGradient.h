// Gradient fills: the colours of a gradient, its palette, and the fill of a rectangle in eight styles.
//
// Colour 0 lies at the left (horizontal), the top (vertical), the centre (square, elliptic) or the named
// corner; the last colour at the far side. Shapes are drawn from the outermost (the last colour) inward,
// as the canvas draws rectangles and ellipses with a clear pen (the right-most column and the bottom row of
// each box are left out); an elliptic fill starts with the whole area in the last colour so that no corner
// is left unpainted.
//
// Through an off-screen bitmap (option 0x0004) every pixel of the area is computed once, with the same
// pixels the shapes give (the bands of the horizontal and vertical styles, which never overlap nor leave
// the area, go straight to the canvas); drawn straight on the canvas the shapes are drawn one by one and,
// unless clipped (option 0x0001), may reach beyond the area.
#pragma once

#include <vector>

#include "components/fills/flxgraphTypes.h"
#include "framework/controls/Graphics.h"

inline constexpr unsigned kFlxGradientClip = 0x0001;
inline constexpr unsigned kFlxGradientBitmap = 0x0004;
inline constexpr unsigned kFlxGradientPalette = 0x1000;

// count colours from start to end: channel = start + MulDiv(i, end - start, count - 1); a single colour is
// the start colour. Nothing for no list or a count of 0.
void BuildGradientColors(TColor start, TColor end, int count, std::vector<COLORREF>* colors);
// The palette of the colours; empty for none.
std::vector<COLORREF> CreateGradientPalette(const std::vector<COLORREF>* colors);
void FillGradient(TCanvas* canvas, const RECT& rect, TFlxGradientStyle style, POINT offset, unsigned options,
                  const std::vector<COLORREF>* palette, const std::vector<COLORREF>* colors);
// The gradient of the rectangle's size computed pixel by pixel (the off-screen route's picture).
plat::Bitmap GradientPicture(int width, int height, TFlxGradientStyle style,
                             const std::vector<COLORREF>& colors);
