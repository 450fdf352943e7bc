// A device context on a memory bitmap with the Windows graphics interface's operations and pixel rules:
// rectangles exclude their right and bottom edges, writes outside the bitmap or the clip region are
// dropped, shapes, lines, raster operations, colour/monochrome conversions, stretching, edges, focus
// rectangles and text behave as the classic interface draws them.
//
// Coordinates: logical (x, y) maps to the device as (x - window origin + viewport origin); the device's
// (0, 0) sits at the device origin inside the bitmap (the window layer places a window's client area
// there). Clip regions selected with SelectClipRgn are in device coordinates.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/GdiTypes.h"
#include "platform/gfx/Region.h"

namespace plat {

struct Brush {
  UINT style = BS_SOLID;
  COLORREF color = RGB(255, 255, 255);
  int hatch = HS_HORIZONTAL;
  // Pattern brushes tile this bitmap from device (0, 0); a monochrome pattern takes the text colour
  // for 0 and the background colour for 1.
  std::shared_ptr<const Bitmap> pattern;
};

struct Pen {
  int style = PS_SOLID;
  int width = 1;
  COLORREF color = RGB(0, 0, 0);
};

inline Brush CreateSolidBrush(COLORREF color) {
  return Brush{BS_SOLID, color, HS_HORIZONTAL, nullptr};
}
inline Brush CreateHatchBrush(int hatch, COLORREF color) {
  return Brush{BS_HATCHED, color, hatch, nullptr};
}
inline Brush CreatePatternBrush(std::shared_ptr<const Bitmap> bitmap) {
  return Brush{BS_PATTERN, 0, HS_HORIZONTAL, std::move(bitmap)};
}
inline Brush NullBrush() {
  return Brush{BS_NULL, 0, HS_HORIZONTAL, nullptr};
}
inline Pen CreatePen(int style, int width, COLORREF color) {
  return Pen{style, width, color};
}
inline Pen NullPen() {
  return Pen{PS_NULL, 1, 0};
}

// Palettes are plain colour tables here; the surfaces are direct colour.
using Palette = std::vector<COLORREF>;

class Canvas {
 public:
  explicit Canvas(Bitmap& target);
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  Bitmap& Target() { return *fTarget; }
  const Bitmap& Target() const { return *fTarget; }

  // --- Set by the window layer (not part of the saved state) ---
  void SetDeviceOrigin(int x, int y);
  POINT DeviceOrigin() const { return fDeviceOrigin; }
  // Limits all drawing to a region in bitmap coordinates (a window's visible area); none = no limit.
  void SetSystemClip(const Region* region);

  // --- State ---
  int SaveDC();
  // Restores a state saved by SaveDC: a positive level, or a negative count back from the latest.
  bool RestoreDC(int savedDC);

  Brush SelectBrush(const Brush& brush);
  const Brush& GetBrush() const { return fState.brush; }
  Pen SelectPen(const Pen& pen);
  const Pen& GetPen() const { return fState.pen; }
  HFONT SelectFont(HFONT font);
  // The selected font (the default font when none was selected).
  HFONT GetFont() const;
  Palette SelectPalette(const Palette& palette);
  UINT RealizePalette() { return 0; }

  COLORREF SetTextColor(COLORREF color);
  COLORREF GetTextColor() const { return fState.textColor; }
  COLORREF SetBkColor(COLORREF color);
  COLORREF GetBkColor() const { return fState.bkColor; }
  int SetBkMode(int mode);
  int GetBkMode() const { return fState.bkMode; }
  int SetStretchBltMode(int mode);
  int GetStretchBltMode() const { return fState.stretchMode; }
  UINT SetTextAlign(UINT align);
  UINT GetTextAlign() const { return fState.textAlign; }
  int SetTextCharacterExtra(int extra);
  int GetTextCharacterExtra() const { return fState.charExtra; }
  int SetROP2(int rop2);
  int GetROP2() const { return fState.rop2; }
  int SetPolyFillMode(int mode);

  POINT SetWindowOrgEx(int x, int y);
  POINT SetViewportOrgEx(int x, int y);
  POINT OffsetWindowOrgEx(int dx, int dy);
  POINT OffsetViewportOrgEx(int dx, int dy);
  POINT GetWindowOrgEx() const { return fState.windowOrg; }
  POINT GetViewportOrgEx() const { return fState.viewportOrg; }
  POINT LPtoDP(POINT p) const;
  POINT DPtoLP(POINT p) const;

  // --- Clipping ---
  // Selects a copy of the region (device coordinates) as the clip region; null removes it.
  int SelectClipRgn(const Region* region);
  int ExtSelectClipRgn(const Region* region, int mode);
  int IntersectClipRect(int left, int top, int right, int bottom);
  int ExcludeClipRect(int left, int top, int right, int bottom);
  int OffsetClipRgn(int dx, int dy);
  // The clip region in device coordinates; false when none is selected.
  bool GetClipRgn(Region& region) const;
  // The bounding box of the visible area in logical coordinates.
  int GetClipBox(RECT& box) const;
  bool RectVisible(const RECT& rect) const;
  bool PtVisible(int x, int y) const;

  int GetDeviceCaps(int index) const;

  // --- Primitives (logical coordinates) ---
  int FillRect(const RECT& rect, const Brush& brush);
  int FrameRect(const RECT& rect, const Brush& brush);
  bool InvertRect(const RECT& rect);
  bool PatBlt(int x, int y, int width, int height, DWORD rop);
  bool Rectangle(int left, int top, int right, int bottom);
  bool Ellipse(int left, int top, int right, int bottom);
  bool Polygon(const POINT* points, int count);
  bool Polyline(const POINT* points, int count);
  bool MoveToEx(int x, int y, POINT* previous = nullptr);
  bool LineTo(int x, int y);
  POINT GetCurrentPositionEx() const { return fState.current; }
  COLORREF SetPixel(int x, int y, COLORREF color);
  COLORREF GetPixel(int x, int y) const;
  // Inverts every other pixel of the rectangle's outline (device checkerboard); drawn twice, it leaves
  // every pixel as it was.
  bool DrawFocusRect(const RECT& rect);
  bool DrawEdge(RECT& rect, UINT edge, UINT flags);
  bool DrawFrameControl(const RECT& rect, UINT type, UINT state);
  bool FillRgn(const Region& region, const Brush& brush);
  // Fills with the brush the pixels 4-connected to (x, y) that have `color` (FLOODFILLSURFACE) or that do
  // not have it (FLOODFILLBORDER), within the clip; false when the start pixel is outside the clip or
  // does not qualify.
  bool ExtFloodFill(int x, int y, COLORREF color, UINT type);

  // --- Block transfers ---
  bool BitBlt(int x, int y, int width, int height, const Canvas* source, int xSrc, int ySrc, DWORD rop);
  bool StretchBlt(int x, int y, int width, int height, const Canvas* source, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, DWORD rop);
  // Copies (stretching) a bitmap area, replacing pixels of `color` with the selected brush.
  bool BrushCopy(const RECT& dest, const Bitmap& source, const RECT& sourceRect, COLORREF color);

  // --- Text ---
  bool GetTextMetrics(TEXTMETRIC& metrics) const;
  // Width (with the extra character spacing) and height of a single line of text.
  SIZE GetTextExtentPoint32(std::string_view text) const;
  int TextWidth(std::string_view text) const { return GetTextExtentPoint32(text).cx; }
  int TextHeight(std::string_view text) const { return GetTextExtentPoint32(text).cy; }
  bool TextOut(int x, int y, std::string_view text);
  bool ExtTextOut(int x, int y, UINT options, const RECT* rect, std::string_view text);
  // Formats text in a rectangle; returns the text height (0 on failure). With DT_CALCRECT only the
  // rectangle's right and bottom change.
  int DrawText(std::string_view text, RECT& rect, UINT format);

 private:
  struct State {
    Brush brush;
    Pen pen;
    HFONT font;
    Palette palette;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    int stretchMode = BLACKONWHITE;
    UINT textAlign = TA_LEFT | TA_TOP;
    int charExtra = 0;
    int rop2 = R2_COPYPEN;
    int polyFillMode = ALTERNATE;
    POINT windowOrg;
    POINT viewportOrg;
    POINT current;
    bool hasClip = false;
    Region clip;
  };

  // How the pixels of a fill are produced: a solid colour or a tile aligned to device (0, 0), an
  // optional tile mask (0 = leave the pixel), and a binary raster operation.
  struct Paint {
    bool solid = true;
    Pixel color = 0;
    std::vector<Pixel> tile;
    std::vector<std::uint8_t> tileMask;
    int tileW = 1;
    int tileH = 1;
    int rop2 = R2_COPYPEN;
    bool empty = false;
  };

  friend class TextPainter;

  // Coordinates.
  int OffsetX() const;
  int OffsetY() const;
  POINT ToBitmap(POINT logical) const;
  RECT ToBitmap(const RECT& logical) const;
  const std::vector<RECT>& ClipRects() const;
  void InvalidateClip() { fClipValid = false; }
  RECT ClipBounds() const;

  // Paints.
  Pixel SurfacePixel(COLORREF color) const;
  Paint BrushPaint(const Brush& brush, int rop2, bool honourBkMode) const;
  Paint SolidPaint(COLORREF color, int rop2) const;
  void PaintRow(Pixel* row, int y, int x0, int x1, const Paint& paint) const;
  // Fills a rectangle in bitmap coordinates through the clip.
  void FillBitmapRect(const RECT& rect, const Paint& paint);
  void FillBitmapSpan(int y, int x0, int x1, const Paint& paint);
  void PlotBitmap(int x, int y, const Paint& paint);
  bool InClip(int x, int y) const;

  // Lines and outlines (bitmap coordinates).
  void DrawLineBitmap(POINT from, POINT to, const Paint& pen, int width, int& styleStep, bool styled,
                      const Paint& gap, bool gapVisible);
  // Whether a line can touch the visible area; very long lines are cut down to the part near it.
  static constexpr int kLongLine = 1 << 15;
  bool ClipToReach(POINT& from, POINT& to, int width, int& styleStep) const;
  void StrokePolyline(const POINT* points, int count, bool closed);
  bool PenVisible() const { return fState.pen.style != PS_NULL && fState.pen.width >= 0; }
  int PenWidth() const {
    return fState.pen.width < 1 ? 1 : (fState.pen.width > 4096 ? 4096 : fState.pen.width);
  }
  void FillPolygonBitmap(const std::vector<POINT>& points, const Paint& paint);
  void FillEllipseSpans(const RECT& outer, const RECT& inner, const Paint* ring, const Paint* interior);

  // Block transfers.
  void PatternRow(const Paint& pattern, int y, int x0, int count, std::vector<Pixel>& out) const;

  // Frame controls, one routine per kind (DrawFrameControl chooses); glyphs are centred in `box`, moved by
  // `shift` pixels when pushed.
  struct GlyphMask;
  void DrawFrameButton(const RECT& rect, UINT state);
  void DrawRadioButton(const RECT& box, UINT state);
  void DrawCheckBox(const RECT& box, UINT state);
  void DrawFrameCaption(RECT rect, UINT state);
  void DrawFrameScroll(RECT rect, UINT state);
  void DrawGlyphMask(const GlyphMask& mask, const RECT& box, int shift, bool inactive);
  void DrawArrow(int direction, const RECT& box, int shift, bool inactive);

  Bitmap* fTarget;
  POINT fDeviceOrigin;
  bool fHasSystemClip = false;
  Region fSystemClip;
  State fState;
  std::vector<State> fSaved;
  mutable bool fClipValid = false;
  mutable std::vector<RECT> fClipRects;
  mutable int fClipBitmapW = -1;
  mutable int fClipBitmapH = -1;
};

// Saves a canvas's state (objects, colours, modes, origins, clip) and restores it when the scope ends,
// however the drawing in between ends.
class CanvasStateSaver {
 public:
  explicit CanvasStateSaver(Canvas& canvas) : fCanvas(canvas), fLevel(canvas.SaveDC()) {}
  ~CanvasStateSaver() { fCanvas.RestoreDC(fLevel); }
  CanvasStateSaver(const CanvasStateSaver&) = delete;
  CanvasStateSaver& operator=(const CanvasStateSaver&) = delete;

 private:
  Canvas& fCanvas;
  int fLevel;
};

}  // namespace plat
