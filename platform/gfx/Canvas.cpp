// Device-context state, coordinates, clipping and the fill machinery every primitive goes through.
#include "platform/gfx/Canvas.h"

#include <algorithm>
#include <utility>

#include "platform/gfx/Raster.h"

namespace plat {

namespace {

// Hatch patterns, one byte per row, bit 7 = leftmost pixel; set bits take the brush colour.
constexpr std::uint8_t kHatches[6][8] = {
    {0xFF, 0, 0, 0, 0, 0, 0, 0},                       // HS_HORIZONTAL: row 0
    {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80},  // HS_VERTICAL: column 0
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // HS_FDIAGONAL: x == y
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // HS_BDIAGONAL: x + y == 7
    {0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80},  // HS_CROSS
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // HS_DIAGCROSS
};

}  // namespace

// Stores the target's address; the bitmap must outlive the canvas.
Canvas::Canvas(Bitmap& target) : fTarget(&target) {}

// The device origin places the canvas inside the bitmap, and ClipRects shifts the selected clip by
// it, so the cached rectangles are dropped.
void Canvas::SetDeviceOrigin(int x, int y) {
  fDeviceOrigin = POINT{x, y};
  InvalidateClip();
}

// The system clip is copied and kept in bitmap coordinates; passing null removes it.
void Canvas::SetSystemClip(const Region* region) {
  fHasSystemClip = region != nullptr;
  fSystemClip = region ? *region : Region();
  InvalidateClip();
}

// --- State ---

int Canvas::SaveDC() {
  // Returns the new depth, counting from 1; RestoreDC accepts it as a level.
  fSaved.push_back(fState);
  return static_cast<int>(fSaved.size());
}

bool Canvas::RestoreDC(int savedDC) {
  const int count = static_cast<int>(fSaved.size());
  // Negative values count back from the newest save. For example, with 3 saves -1 gives level 3,
  // which restores entry 2 and drops that save and any later ones.
  const int level = savedDC < 0 ? count + 1 + savedDC : savedDC;
  if (level < 1 || level > count) {
    return false;
  }
  fState = fSaved[static_cast<std::size_t>(level - 1)];
  fSaved.resize(static_cast<std::size_t>(level - 1));
  InvalidateClip();
  return true;
}

Brush Canvas::SelectBrush(const Brush& brush) {
  return std::exchange(fState.brush, brush);
}
Pen Canvas::SelectPen(const Pen& pen) {
  return std::exchange(fState.pen, pen);
}
HFONT Canvas::SelectFont(HFONT font) {
  // Returns the previously selected font, which may be null; GetFont then substitutes the default.
  return std::exchange(fState.font, std::move(font));
}
HFONT Canvas::GetFont() const {
  return fState.font ? fState.font : GetDefaultFont();
}
Palette Canvas::SelectPalette(const Palette& palette) {
  return std::exchange(fState.palette, palette);
}
COLORREF Canvas::SetTextColor(COLORREF color) {
  return std::exchange(fState.textColor, ColorToRGB(color));
}
COLORREF Canvas::SetBkColor(COLORREF color) {
  return std::exchange(fState.bkColor, ColorToRGB(color));
}
int Canvas::SetBkMode(int mode) {
  // An unknown mode returns 0 and leaves the state unchanged, as do the range checks in the
  // setters below.
  return mode == TRANSPARENT || mode == OPAQUE ? std::exchange(fState.bkMode, mode) : 0;
}
int Canvas::SetStretchBltMode(int mode) {
  return mode >= BLACKONWHITE && mode <= HALFTONE ? std::exchange(fState.stretchMode, mode) : 0;
}
UINT Canvas::SetTextAlign(UINT align) {
  return std::exchange(fState.textAlign, align);
}
int Canvas::SetTextCharacterExtra(int extra) {
  return std::exchange(fState.charExtra, extra);
}
int Canvas::SetROP2(int rop2) {
  return rop2 >= R2_BLACK && rop2 <= R2_WHITE ? std::exchange(fState.rop2, rop2) : 0;
}
int Canvas::SetPolyFillMode(int mode) {
  return mode == ALTERNATE || mode == WINDING ? std::exchange(fState.polyFillMode, mode) : 0;
}

POINT Canvas::SetWindowOrgEx(int x, int y) {
  return std::exchange(fState.windowOrg, POINT{x, y});
}
POINT Canvas::SetViewportOrgEx(int x, int y) {
  return std::exchange(fState.viewportOrg, POINT{x, y});
}
POINT Canvas::OffsetWindowOrgEx(int dx, int dy) {
  return SetWindowOrgEx(fState.windowOrg.x + dx, fState.windowOrg.y + dy);
}
POINT Canvas::OffsetViewportOrgEx(int dx, int dy) {
  return SetViewportOrgEx(fState.viewportOrg.x + dx, fState.viewportOrg.y + dy);
}
POINT Canvas::LPtoDP(POINT p) const {
  // Only translation: window and viewport origins shift points, and the device origin is not
  // included.
  return POINT{p.x + fState.viewportOrg.x - fState.windowOrg.x,
               p.y + fState.viewportOrg.y - fState.windowOrg.y};
}
POINT Canvas::DPtoLP(POINT p) const {
  return POINT{p.x - fState.viewportOrg.x + fState.windowOrg.x,
               p.y - fState.viewportOrg.y + fState.windowOrg.y};
}

int Canvas::GetDeviceCaps(int index) const {
  switch (index) {
    case HORZRES:
      return fTarget->Width();
    case VERTRES:
      return fTarget->Height();
    case BITSPIXEL:
      // A monochrome target reports 1 bit per pixel whatever screen depth kScreenBitsPerPixel
      // gives.
      return fTarget->Monochrome() ? 1 : kScreenBitsPerPixel;
    case PLANES:
      return 1;
    case NUMCOLORS:
      return -1;
    case LOGPIXELSX:
    case LOGPIXELSY:
      return kScreenDpi;
    default:
      return 0;
  }
}

// --- Clipping ---

int Canvas::OffsetX() const {
  // Logical-to-bitmap offset, summed in 64 bits and clamped so large origins cannot overflow int.
  // For example, device origin 10, viewport 5 and window 20 give -5.
  return ClampCoord(std::int64_t{fDeviceOrigin.x} + fState.viewportOrg.x - fState.windowOrg.x);
}

int Canvas::OffsetY() const {
  return ClampCoord(std::int64_t{fDeviceOrigin.y} + fState.viewportOrg.y - fState.windowOrg.y);
}

POINT Canvas::ToBitmap(POINT p) const {
  return POINT{ClampCoord(std::int64_t{p.x} + OffsetX()), ClampCoord(std::int64_t{p.y} + OffsetY())};
}

RECT Canvas::ToBitmap(const RECT& r) const {
  const POINT a = ToBitmap(POINT{r.left, r.top});
  const POINT b = ToBitmap(POINT{r.right, r.bottom});
  // Normalises the corners, so a rectangle given right-to-left or bottom-to-top still maps to a
  // non-inverted one.
  return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

const std::vector<RECT>& Canvas::ClipRects() const {
  // The cache is also keyed on the bitmap's size, because the bitmap can be resized without the
  // canvas being told.
  if (fClipValid && fClipBitmapW == fTarget->Width() && fClipBitmapH == fTarget->Height()) {
    return fClipRects;
  }
  Region visible(fTarget->Bounds());
  if (fHasSystemClip) {
    visible.Intersect(fSystemClip);
  }
  if (fState.hasClip) {
    // The selected clip is kept relative to the device origin, so it is shifted into bitmap
    // coordinates here.
    Region clip = fState.clip;
    clip.Offset(fDeviceOrigin.x, fDeviceOrigin.y);
    visible.Intersect(clip);
  }
  // The returned reference is replaced on the next recompute; callers should not hold it across a
  // change of clip or origin.
  fClipRects = visible.Rects();
  fClipValid = true;
  fClipBitmapW = fTarget->Width();
  fClipBitmapH = fTarget->Height();
  return fClipRects;
}

RECT Canvas::ClipBounds() const {
  // Starts from an empty box and unions each clip rectangle into it.
  RECT box{};
  for (const RECT& r : ClipRects()) {
    UnionRect(box, box, r);
  }
  return box;
}

bool Canvas::InClip(int x, int y) const {
  for (const RECT& r : ClipRects()) {
    // Rectangles are half-open: right and bottom are outside.
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
      return true;
    }
  }
  return false;
}

int Canvas::SelectClipRgn(const Region* region) {
  return ExtSelectClipRgn(region, RGN_COPY);
}

int Canvas::ExtSelectClipRgn(const Region* region, int mode) {
  // Null only clears the clip under RGN_COPY; any other mode with null fails and changes nothing.
  if (region == nullptr) {
    if (mode != RGN_COPY) {
      return ERROR;
    }
    fState.hasClip = false;
    fState.clip = Region();
  } else {
    // With no clip selected, a very large rectangle stands in for everything, so RGN_AND yields
    // the new region and RGN_DIFF yields everything outside it.
    Region current = fState.hasClip ? fState.clip : Region(RECT{-(1 << 29), -(1 << 29), 1 << 29, 1 << 29});
    if (mode == RGN_COPY) {
      current = *region;
    } else if (Region::Combine(current, current, *region, mode) == ERROR) {
      return ERROR;
    }
    fState.clip = std::move(current);
    fState.hasClip = true;
  }
  InvalidateClip();
  // After clearing, SIMPLEREGION is reported, since drawing is then bounded only by the bitmap and
  // system clip.
  return fState.hasClip ? fState.clip.Kind() : SIMPLEREGION;
}

int Canvas::IntersectClipRect(int left, int top, int right, int bottom) {
  RECT r{left, top, right, bottom};
  // Logical coordinates become clip coordinates by adding viewport minus window origin. For
  // example, window origin (10, 0) moves left 10 to 0.
  OffsetRect(r, OffsetX() - fDeviceOrigin.x, OffsetY() - fDeviceOrigin.y);
  Region rect(r);
  return ExtSelectClipRgn(&rect, RGN_AND);
}

int Canvas::ExcludeClipRect(int left, int top, int right, int bottom) {
  RECT r{left, top, right, bottom};
  OffsetRect(r, OffsetX() - fDeviceOrigin.x, OffsetY() - fDeviceOrigin.y);
  Region rect(r);
  return ExtSelectClipRgn(&rect, RGN_DIFF);
}

int Canvas::OffsetClipRgn(int dx, int dy) {
  if (fState.hasClip) {
    // The offset is in clip coordinates, with no window or viewport mapping; with no clip nothing
    // moves.
    fState.clip.Offset(dx, dy);
    InvalidateClip();
    return fState.clip.Kind();
  }
  return SIMPLEREGION;
}

bool Canvas::GetClipRgn(Region& region) const {
  if (!fState.hasClip) {
    return false;
  }
  // A copy in clip coordinates, relative to the device origin.
  region = fState.clip;
  return true;
}

int Canvas::GetClipBox(RECT& box) const {
  box = ClipBounds();
  if (IsRectEmpty(box)) {
    box = RECT{};
    return NULLREGION;
  }
  // Shifted back from bitmap coordinates into logical coordinates.
  OffsetRect(box, -OffsetX(), -OffsetY());
  return ClipRects().size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

bool Canvas::RectVisible(const RECT& rect) const {
  const RECT r = ToBitmap(rect);
  RECT common;
  for (const RECT& c : ClipRects()) {
    // True on any overlap with a clip rectangle, not only when the rectangle is fully visible.
    if (IntersectRect(common, c, r)) {
      return true;
    }
  }
  return false;
}

bool Canvas::PtVisible(int x, int y) const {
  const POINT p = ToBitmap(POINT{x, y});
  return InClip(p.x, p.y);
}

// --- Paints ---

Pixel Canvas::SurfacePixel(COLORREF color) const {
  const Pixel p = ResolvePixel(color);
  // Every painted colour passes through here, so a monochrome target only ever receives pure black
  // or white.
  return fTarget->Monochrome() ? MonoPixel(p) : p;
}

Canvas::Paint Canvas::SolidPaint(COLORREF color, int rop2) const {
  Paint paint;
  paint.color = SurfacePixel(color);
  paint.rop2 = rop2;
  return paint;
}

Canvas::Paint Canvas::BrushPaint(const Brush& brush, int rop2, bool honourBkMode) const {
  Paint paint;
  paint.rop2 = rop2;
  // A null brush, or a pattern brush without a usable bitmap, paints nothing, and every fill
  // function returns early for it.
  if (brush.style == BS_NULL || (brush.style == BS_PATTERN && (!brush.pattern || brush.pattern->Empty()))) {
    paint.empty = true;
    return paint;
  }
  if (brush.style == BS_HATCHED && brush.hatch >= HS_HORIZONTAL && brush.hatch <= HS_DIAGCROSS) {
    paint.solid = false;
    paint.tileW = paint.tileH = 8;
    paint.tile.resize(64);
    const Pixel fore = SurfacePixel(brush.color);
    const Pixel back = SurfacePixel(fState.bkColor);
    // Transparent hatches leave unset pixels untouched through the mask; callers that pass false
    // always paint the background colour.
    const bool transparent = honourBkMode && fState.bkMode == TRANSPARENT;
    if (transparent) {
      paint.tileMask.resize(64);
    }
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        const bool set = (kHatches[brush.hatch][y] >> (7 - x)) & 1;
        paint.tile[static_cast<std::size_t>(y * 8 + x)] = set ? fore : back;
        if (transparent) {
          paint.tileMask[static_cast<std::size_t>(y * 8 + x)] = set ? 1 : 0;
        }
      }
    }
    return paint;
  }
  // A hatched brush with an out-of-range hatch style falls through to the solid case below and
  // paints brush.color.
  if (brush.style == BS_PATTERN) {
    const Bitmap& pattern = *brush.pattern;
    paint.solid = false;
    paint.tileW = pattern.Width();
    paint.tileH = pattern.Height();
    paint.tile.resize(static_cast<std::size_t>(paint.tileW) * static_cast<std::size_t>(paint.tileH));
    const Pixel zero = SurfacePixel(fState.textColor);
    const Pixel one = SurfacePixel(fState.bkColor);
    for (int y = 0; y < paint.tileH; ++y) {
      const Pixel* src = pattern.ScanLine(y);
      Pixel* dst = paint.tile.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(paint.tileW);
      for (int x = 0; x < paint.tileW; ++x) {
        Pixel p = src[x] & kPixelMask;
        if (pattern.Monochrome()) {
          // Monochrome patterns are recoloured: black pixels take the text colour and white pixels
          // the background colour.
          p = p == kBlackPixel ? zero : one;
        } else if (fTarget->Monochrome()) {
          p = MonoPixel(p);
        }
        dst[x] = p;
      }
    }
    return paint;
  }
  paint.color = SurfacePixel(brush.color);
  return paint;
}

void Canvas::PaintRow(Pixel* row, int y, int x0, int x1, const Paint& paint) const {
  if (paint.solid) {
    if (paint.rop2 == R2_COPYPEN) {
      std::fill(row + x0, row + x1, paint.color);
    } else {
      for (int x = x0; x < x1; ++x) {
        row[x] = Rop2(paint.color, row[x], paint.rop2);
      }
    }
    return;
  }
  // Tiles are anchored to the device origin, not to the rectangle being filled. For example, with
  // tile width 8, origin x 3 and x0 10, tx starts at 7.
  const int ty = PositiveMod(y - fDeviceOrigin.y, paint.tileH);
  const std::size_t rowStart = static_cast<std::size_t>(ty) * static_cast<std::size_t>(paint.tileW);
  const Pixel* tile = paint.tile.data() + rowStart;
  const std::uint8_t* mask = paint.tileMask.empty() ? nullptr : paint.tileMask.data() + rowStart;
  int tx = PositiveMod(x0 - fDeviceOrigin.x, paint.tileW);
  for (int x = x0; x < x1; ++x) {
    if (mask == nullptr || mask[tx]) {
      // R2_COPYPEN stores the tile pixel directly; other modes combine it with the existing pixel.
      row[x] = paint.rop2 == R2_COPYPEN ? tile[tx] : Rop2(tile[tx], row[x], paint.rop2);
    }
    if (++tx == paint.tileW) {
      tx = 0;
    }
  }
}

// rect is in bitmap coordinates; each clip rectangle is intersected with it and painted row by
// row.
void Canvas::FillBitmapRect(const RECT& rect, const Paint& paint) {
  if (paint.empty || IsRectEmpty(rect)) {
    return;
  }
  for (const RECT& clip : ClipRects()) {
    RECT r;
    if (!IntersectRect(r, clip, rect)) {
      continue;
    }
    for (int y = r.top; y < r.bottom; ++y) {
      PaintRow(fTarget->ScanLine(y), y, r.left, r.right, paint);
    }
  }
}

void Canvas::FillBitmapSpan(int y, int x0, int x1, const Paint& paint) {
  // Fills the half-open span [x0, x1) of row y, cut to each clip rectangle that covers the row.
  if (paint.empty || x1 <= x0) {
    return;
  }
  for (const RECT& clip : ClipRects()) {
    if (y < clip.top || y >= clip.bottom) {
      continue;
    }
    const int a = std::max(x0, static_cast<int>(clip.left));
    const int b = std::min(x1, static_cast<int>(clip.right));
    if (a < b) {
      PaintRow(fTarget->ScanLine(y), y, a, b, paint);
    }
  }
}

void Canvas::PlotBitmap(int x, int y, const Paint& paint) {
  if (!paint.empty && InClip(x, y)) {
    PaintRow(fTarget->ScanLine(y), y, x, x + 1, paint);
  }
}

// --- Rectangles ---

int Canvas::FillRect(const RECT& rect, const Brush& brush) {
  FillBitmapRect(ToBitmap(rect), BrushPaint(brush, R2_COPYPEN, true));
  return 1;
}

int Canvas::FrameRect(const RECT& rect, const Brush& brush) {
  const RECT r = ToBitmap(rect);
  if (IsRectEmpty(r)) {
    return 1;
  }
  const Paint paint = BrushPaint(brush, R2_COPYPEN, true);
  // The top row always, then the bottom row only when the height exceeds 1. The side columns cover
  // only the rows in between, so no pixel is painted twice.
  FillBitmapRect(RECT{r.left, r.top, r.right, r.top + 1}, paint);
  if (r.bottom - 1 > r.top) {
    FillBitmapRect(RECT{r.left, r.bottom - 1, r.right, r.bottom}, paint);
  }
  FillBitmapRect(RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}, paint);
  if (r.right - 1 > r.left) {
    FillBitmapRect(RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}, paint);
  }
  return 1;
}

bool Canvas::InvertRect(const RECT& rect) {
  Paint paint;
  // R2_NOT inverts the destination pixel, so the paint colour plays no part.
  paint.rop2 = R2_NOT;
  FillBitmapRect(ToBitmap(rect), paint);
  return true;
}

bool Canvas::FillRgn(const Region& region, const Brush& brush) {
  const Paint paint = BrushPaint(brush, R2_COPYPEN, true);
  for (RECT r : region.Rects()) {
    // Region rectangles are taken in clip coordinates, shifted by the device origin only, without
    // the window or viewport mapping.
    OffsetRect(r, fDeviceOrigin.x, fDeviceOrigin.y);
    FillBitmapRect(r, paint);
  }
  return true;
}

COLORREF Canvas::SetPixel(int x, int y, COLORREF color) {
  const POINT b = ToBitmap(POINT{x, y});
  const int bx = b.x;
  const int by = b.y;
  if (!InClip(bx, by)) {
    return CLR_INVALID;
  }
  const Pixel p = SurfacePixel(color);
  // Written directly, ignoring ROP2 and brush; the returned colour is the one actually stored, for
  // example black or white on a monochrome target.
  fTarget->ScanLine(by)[bx] = p;
  return ToColorRef(p);
}

COLORREF Canvas::GetPixel(int x, int y) const {
  const POINT b = ToBitmap(POINT{x, y});
  const int bx = b.x;
  const int by = b.y;
  // Reading is clipped too: a pixel outside the clip returns CLR_INVALID even when it lies inside
  // the bitmap.
  if (!InClip(bx, by)) {
    return CLR_INVALID;
  }
  return fTarget->GetPixel(bx, by);
}

bool Canvas::DrawFocusRect(const RECT& rect) {
  const RECT r = ToBitmap(rect);
  if (IsRectEmpty(r)) {
    return true;
  }
  auto flip = [&](int x, int y) {
    // XORs white into pixels on a checkerboard anchored at the device origin. Drawing the same
    // rectangle twice restores it, and the edges are split as in FrameRect so each pixel flips at
    // most once.
    if (((x - fDeviceOrigin.x + y - fDeviceOrigin.y) & 1) == 0 && InClip(x, y)) {
      fTarget->ScanLine(y)[x] ^= kWhitePixel;
    }
  };
  for (int x = r.left; x < r.right; ++x) {
    flip(x, r.top);
    if (r.bottom - 1 > r.top) {
      flip(x, r.bottom - 1);
    }
  }
  for (int y = r.top + 1; y < r.bottom - 1; ++y) {
    flip(r.left, y);
    if (r.right - 1 > r.left) {
      flip(r.right - 1, y);
    }
  }
  return true;
}

}  // namespace plat
