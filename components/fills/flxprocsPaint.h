// The painting routines of the library: bevels and borders, bitmaps drawn placed, centred, stretched,
// tiled and transparent (by a key colour, a mask or a brush copy), a fill shown through the letters of a
// text, and one rectangle placed in another.
//
// Rectangles are (L, T, R, B) with R and B exclusive. Clipping asked for by the routines is intersected
// with the canvas's clip and taken back afterwards, also when drawing fails, so nothing is drawn outside the
// control that paints.
#pragma once

#include <vector>

#include "components/fills/flxgraphTypes.h"
#include "framework/controls/Graphics.h"

// Options of the bitmap routines (16 bits, combined).
inline constexpr unsigned kFlxBlitClip = 0x0001;
inline constexpr unsigned kFlxBlitCenter = 0x0008;
inline constexpr unsigned kFlxBlitStretch = 0x0010;
inline constexpr unsigned kFlxBlitTile = 0x0020;
inline constexpr unsigned kFlxBlitKeyColor = 0x0040;
inline constexpr unsigned kFlxBlitBrushCopy = 0x0080;
inline constexpr unsigned kFlxBlitMask = 0x0100;
inline constexpr unsigned kFlxBlitKeepHeight = 0x0200;
inline constexpr unsigned kFlxBlitKeepWidth = 0x0400;
inline constexpr unsigned kFlxBlitFit = 0x0600;
inline constexpr unsigned kFlxBlitPalette = 0x1000;

// Draws a bevel of the style and width and shrinks the rectangle by it; false (nothing drawn) for width 0,
// bvNone and bvShadow.
bool DrawBevelFrame(TCanvas* canvas, RECT& rect, TFlxBevelStyle style, TColor light, TColor shadow,
                    int width);
// The bvShadow frame: a face (unless transparent), a shadow offset down and right, a framed rectangle in
// the pen colour; the rectangle shrinks to the inside of the frame.
void DrawShadowFrame(TCanvas* canvas, RECT& rect, TColor penColor, TColor shadowColor, TColor faceColor,
                     int shadowOffset, int penWidth, bool transparent);
// 0 for lsNone; 1 for lsSingle, lsSingleRaised, lsSingleLowered; 2 for the others.
int StandardBorderExtent(TFlxBorderStyle style);
// The border drawn with the system edges; the rectangle shrinks by it.
void DrawStandardBorder(TCanvas* canvas, RECT& rect, TFlxBorderStyle style, UINT extraFlags);

// Sizes the bitmap to the rectangle and fills it with the colour (nothing for no bitmap or an empty
// rectangle).
void PrepareBitmap(TBitmap* bitmap, const RECT& rect, TColor color);
// The mask (white where the source has the key colour, else black; monochrome) and the image (the source
// with key-colour pixels black) of a colour-keyed copy of the source rectangle.
void MakeTransparentPair(TCanvas* source, const RECT& sourceRect, TBitmap* mask, TColor key, TBitmap* image);
void MakeBitmapTransparentPair(TBitmap* bitmap, TBitmap* mask, TBitmap* image, TColor key);

// What BlitCanvasEx may take besides the source canvas: a mask canvas (option 0x0100) or, for a brush
// copy (0x0080), the source bitmap.
struct FlxBlitExtra {
  TCanvas* mask = nullptr;
  TBitmap* bitmap = nullptr;
};
// The placements of a source of sW x sH in the destination for the options (centre, stretch with its
// aspect variants, tile, else at the corner).
std::vector<RECT> BlitPlacements(const RECT& dest, int sourceWidth, int sourceHeight, unsigned options);
// Draws the source rectangle at every placement, by the first of: brush copy, mask canvas, key colour,
// plain (stretching) copy.
void BlitCanvasEx(TCanvas* dest, const RECT& destRect, TCanvas* source, const FlxBlitExtra& extra,
                  TColor color, unsigned options, const RECT& sourceRect);
// BlitCanvasEx clipped to the destination rectangle when option 0x0001 is set. The offset (the control's
// place on its device) is kept for callers that pass it; the clip is taken in the canvas's own coordinates.
void DrawCanvasClipped(TCanvas* dest, const RECT& destRect, TCanvas* source, const FlxBlitExtra& extra,
                       TColor color, unsigned options, const RECT& sourceRect, POINT offset);
void DrawBitmapEx(TCanvas* canvas, const RECT& rect, TBitmap* bitmap, TColor color, unsigned options);
void DrawBitmapAt(TCanvas* canvas, const RECT& rect, TBitmap* bitmap, TColor color, POINT offset,
                  unsigned options);
// Shows the fill bitmap through the face-coloured pixels of the text bitmap (the other text pixels keep
// theirs) and draws the result onto the canvas with the background colour left out. The text bitmap
// becomes the mask of the face pixels and the fill bitmap keeps the composed picture.
void DrawTextFilled(TCanvas* canvas, const RECT& rect, TBitmap* textBitmap, TColor background, TColor face,
                    TBitmap* fillBitmap);
// The inner rectangle's size placed in the outer one by the alignment.
RECT AlignRectIn(TFlxAlignment alignment, const RECT& inner, const RECT& outer);

// Saves the canvas's state and intersects its clip with a rectangle; restores both when it goes.
class FlxClipScope {
 public:
  FlxClipScope(TCanvas* canvas, const RECT& rect);
  ~FlxClipScope();
  FlxClipScope(const FlxClipScope&) = delete;
  FlxClipScope& operator=(const FlxClipScope&) = delete;

 private:
  plat::CanvasStateSaver fSaved;
};
