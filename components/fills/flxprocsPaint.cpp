/*
 * Paints bevels, system-edge borders and bitmaps onto a canvas. Each frame routine shrinks the
 * caller's rectangle to what is left inside. BlitCanvasEx is the hub of the bitmap part.
 * BlitPlacements turns the options into target rectangles, and each one gets a brush copy, a mask
 * pair (AND, then OR under MaskColors), a key-colour pair built once by MakeTransparentPair, or a
 * plain stretching copy. DrawBitmapEx, DrawBitmapAt and DrawTextFilled feed it bitmaps, and
 * DrawCanvasClipped wraps it in an FlxClipScope.
 */
#include "components/fills/flxprocsPaint.h"

#include <algorithm>
#include <memory>

#include "components/fills/flxprocsUtil.h"
#include "framework/rtl/System.h"

namespace {

COLORREF Rgb(TColor color) {
  return ColorToRGB(color);
}

// Dereferences the canvas without a check, so callers must pass a non-null one.
plat::Canvas& Dc(TCanvas* canvas) {
  return *canvas->Handle();
}

// The brush style is set solid every time so that a clear brush left by earlier drawing cannot
// suppress the fill.
void FillSolid(TCanvas* canvas, const RECT& rect, TColor color) {
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(color);
  canvas->FillRect(rect);
}

void FrameSolid(TCanvas* canvas, const RECT& rect, TColor color) {
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(color);
  canvas->FrameRect(rect);
}

// Background white and text black while masks are combined, restored afterwards.
class MaskColors {
 public:
  // When a monochrome mask is blitted onto a colour target, its white bits take the background
  // colour and its black bits the text colour. White and black here keep the mask's values through
  // SRCAND.
  explicit MaskColors(plat::Canvas& dc)
      : fDc(dc), fBk(dc.SetBkColor(RGB(255, 255, 255))), fText(dc.SetTextColor(RGB(0, 0, 0))) {}
  ~MaskColors() {
    fDc.SetBkColor(fBk);
    fDc.SetTextColor(fText);
  }
  MaskColors(const MaskColors&) = delete;
  MaskColors& operator=(const MaskColors&) = delete;

 private:
  plat::Canvas& fDc;
  COLORREF fBk;
  COLORREF fText;
};

// StretchBlt with the sizes of both rectangles. Equal sizes give a plain copy; a 50x50 source into
// a 100x50 target is doubled in width.
void Copy(plat::Canvas& dest, const RECT& to, plat::Canvas& source, const RECT& from, DWORD rop) {
  dest.StretchBlt(to.left, to.top, to.right - to.left, to.bottom - to.top, &source, from.left, from.top,
                  from.right - from.left, from.bottom - from.top, rop);
}

}  // namespace

// ---- Bevels and borders ---------------------------------------------------------------------------------

bool DrawBevelFrame(TCanvas* canvas, RECT& rect, TFlxBevelStyle style, TColor light, TColor shadow,
                    int width) {
  // bvShadow is drawn by DrawShadowFrame instead. On a false return the rectangle is left
  // unchanged.
  if (width <= 0 || style == flx::bvNone || style == flx::bvShadow) {
    return false;
  }
  // Any style other than the four named below keeps both sides black.
  TColor topLeft = clBlack;
  TColor bottomRight = clBlack;
  if (style == flx::bvLowered || style == flx::bvFrameLowered) {
    topLeft = shadow;
    bottomRight = light;
  } else if (style == flx::bvRaised || style == flx::bvFrameRaised) {
    topLeft = light;
    bottomRight = shadow;
  }
  // A copy, because the reference is overwritten before returning.
  const RECT r = rect;
  if (style == flx::bvFrameLowered || style == flx::bvFrameRaised) {
    // Each step draws a one-pixel bottom-right frame moved in by i+1 at top and left, then a
    // top-left frame cut by i+1 at right and bottom, which overlays the shared corners. Width 2 on
    // (0,0,10,10) gives frames (1,1,10,10), (0,0,9,9), (2,2,10,10) and (0,0,8,8), and the
    // rectangle becomes (3,3,7,7).
    for (int i = 0; i < width; ++i) {
      FrameSolid(canvas, RECT{r.left + i + 1, r.top + i + 1, r.right, r.bottom}, bottomRight);
      FrameSolid(canvas, RECT{r.left, r.top, r.right - i - 1, r.bottom - i - 1}, topLeft);
    }
    rect = RECT{r.left + width + 1, r.top + width + 1, r.right - width - 1, r.bottom - width - 1};
    return true;
  }
  TPen* pen = canvas->Pen();
  if (width == 1) {
    pen->SetStyle(psSolid);
    pen->SetWidth(1);
    pen->SetColor(topLeft);
    // Polyline leaves out its last point, so the two L-shapes meet without painting the corners
    // twice.
    canvas->Polyline({POINT{r.left, r.bottom - 1}, POINT{r.left, r.top}, POINT{r.right - 1, r.top}});
    pen->SetColor(bottomRight);
    canvas->Polyline(
        {POINT{r.right - 1, r.top}, POINT{r.right - 1, r.bottom - 1}, POINT{r.left, r.bottom - 1}});
    rect = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    return true;
  }
  // Inner corners of the two wedge polygons used for bevels wider than one pixel.
  const RECT in{r.left + width, r.top + width, r.right - width, r.bottom - 1 - width};
  // A clear pen fills the polygons with the brush alone. The top-left polygon is drawn second, so
  // it wins where the two overlap.
  pen->SetStyle(psClear);
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(bottomRight);
  canvas->Polygon({POINT{r.left, r.bottom}, POINT{in.left, in.bottom}, POINT{in.right, in.bottom},
                   POINT{in.right, in.top}, POINT{r.right, r.top}, POINT{r.right, r.bottom}});
  canvas->Brush()->SetColor(topLeft);
  canvas->Polygon({POINT{r.left, r.bottom - 1}, POINT{in.left, in.bottom}, POINT{in.left, in.top},
                   POINT{in.right - 1, in.top}, POINT{r.right - 1, r.top}, POINT{r.left, r.top}});
  // A polygon leaves out the pixels on its right-hand edges, so its two slanted ends are pixels neither
  // polygon paints: one a row along the top-right join and along the bottom-left one. They belong to the
  // top-left part, which runs up to them.
  for (int i = 0; i < width; ++i) {
    // For width 3 on (0,0,20,20), in is (3,3,17,16). The top-right pixels are (18,0), (17,1) and
    // (16,2); the bottom-left ones are (2,16), (1,17) and (0,18). The bounds test keeps every
    // pixel inside r. The brush still holds topLeft.
    const POINT joins[] = {{r.right - 2 - i, r.top + i}, {in.left - 1 - i, in.bottom + i}};
    for (const POINT& p : joins) {
      if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) {
        canvas->FillRect(RECT{p.x, p.y, p.x + 1, p.y + 1});
      }
    }
  }
  // The pen goes back to solid so later drawing on the canvas gets an outline again.
  pen->SetStyle(psSolid);
  rect = RECT{r.left + width, r.top + width, r.right - width, r.bottom - width};
  return true;
}

void DrawShadowFrame(TCanvas* canvas, RECT& rect, TColor penColor, TColor shadowColor, TColor faceColor,
                     int shadowOffset, int penWidth, bool transparent) {
  const RECT r = rect;
  canvas->Pen()->SetStyle(psSolid);
  if (!transparent) {
    FillSolid(canvas, r, faceColor);
  }
  // The shadow covers everything from the offset on. The filled rectangle drawn next hides all of
  // it but the right and bottom strips.
  FillSolid(canvas, RECT{r.left + shadowOffset, r.top + shadowOffset, r.right, r.bottom}, shadowColor);
  canvas->Brush()->SetColor(faceColor);
  canvas->Pen()->SetColor(penColor);
  canvas->Pen()->SetWidth(penWidth);
  // Half the pen width keeps a wide pen inside the area. With pen 3, offset 4 and r (0,0,50,30),
  // the frame is (1,1,45,25) and the rectangle returned is (3,3,43,23).
  int h = penWidth / 2;
  RECT frame{r.left + h, r.top + h, r.right - shadowOffset - h, r.bottom - shadowOffset - h};
  canvas->Rectangle(frame);
  rect = RECT{frame.left + h + 1, frame.top + h + 1, frame.right - h - 1, frame.bottom - h - 1};
  canvas->Pen()->SetWidth(1);
}

int StandardBorderExtent(TFlxBorderStyle style) {
  switch (style) {
    case flx::lsNone:
      return 0;
    case flx::lsSingle:
    case flx::lsSingleRaised:
    case flx::lsSingleLowered:
      return 1;
    default:
      return 2;
  }
}

// rect is captured by reference, so each call with BF_ADJUST changes the rectangle the next edge
// call and the caller see. Calls made with usual false get neither the caller's flags nor
// BF_ADJUST unless they name it.
void DrawStandardBorder(TCanvas* canvas, RECT& rect, TFlxBorderStyle style, UINT extraFlags) {
  plat::Canvas& dc = Dc(canvas);
  // One edge call; `usual` adds the adjusting flag and the caller's flags.
  auto edge = [&](UINT kind, UINT flags, bool usual = true) {
    dc.DrawEdge(rect, kind, flags | (usual ? BF_ADJUST | extraFlags : 0));
  };
  switch (style) {
    case flx::lsNone:
      break;
    case flx::lsSingle:
      edge(BDR_SUNKENOUTER, BF_LEFT | BF_TOP | BF_SOFT);
      edge(BDR_RAISEDOUTER, BF_RIGHT | BF_BOTTOM, false);
      break;
    case flx::lsLowered:
      edge(BDR_SUNKEN, BF_RECT | BF_SOFT);
      break;
    case flx::lsRaised:
      edge(BDR_RAISED, BF_RECT | BF_SOFT);
      break;
    case flx::lsRaisedspb:
      edge(BDR_RAISEDOUTER, BF_RECT | BF_SOFT);
      edge(BDR_RAISEDINNER, BF_RIGHT | BF_BOTTOM | BF_ADJUST, false);
      break;
    case flx::lsLoweredspb:
      edge(BDR_SUNKENOUTER, BF_RECT);
      edge(BDR_SUNKENINNER, BF_LEFT | BF_TOP);
      break;
    case flx::lsRaisedExt:
      edge(BDR_RAISEDOUTER, BF_RECT | BF_SOFT);
      edge(BDR_RAISEDINNER, BF_RIGHT | BF_BOTTOM | BF_ADJUST, false);
      // The Ext styles move one more pair of sides in by hand: left and top here, right and bottom
      // for lsLoweredExt.
      rect.left += 1;
      rect.top += 1;
      break;
    case flx::lsLoweredExt:
      edge(BDR_SUNKENOUTER, BF_RECT);
      edge(BDR_SUNKENINNER, BF_LEFT | BF_TOP | BF_ADJUST, false);
      rect.right -= 1;
      rect.bottom -= 1;
      break;
    case flx::lsFrameInset:
      edge(EDGE_ETCHED, BF_RECT);
      break;
    case flx::lsFrameOffset:
      edge(BDR_RAISEDINNER, BF_RECT);
      edge(BDR_SUNKENOUTER, BF_RECT);
      break;
    case flx::lsWindowBorder:
      edge(BDR_RAISEDOUTER, BF_RIGHT | BF_BOTTOM);
      // The window border moves left and top in by one between its outer right/bottom edge and its
      // inner full edge.
      rect.left += 1;
      rect.top += 1;
      edge(BDR_RAISEDINNER, BF_RECT);
      break;
    case flx::lsSingleRaised:
      edge(BDR_RAISEDINNER, BF_RECT);
      break;
    case flx::lsSingleLowered:
      edge(BDR_SUNKENOUTER, BF_RECT);
      break;
    case flx::lsDoubleRaised:
      edge(BDR_RAISEDINNER, BF_RECT);
      edge(BDR_RAISEDINNER, BF_RECT);
      break;
    case flx::lsDoubleLowered:
      edge(BDR_SUNKENOUTER, BF_RECT);
      edge(BDR_SUNKENOUTER, BF_RECT);
      break;
  }
}

// ---- Bitmaps --------------------------------------------------------------------------------------------

void PrepareBitmap(TBitmap* bitmap, const RECT& rect, TColor color) {
  if (bitmap == nullptr || IsRectEmpty(rect)) {
    return;
  }
  bitmap->SetSize(rect.right - rect.left, rect.bottom - rect.top);
  bitmap->Image().Fill(Rgb(color));
  bitmap->Modified();
}

void MakeTransparentPair(TCanvas* source, const RECT& sourceRect, TBitmap* mask, TColor key, TBitmap* image) {
  if (mask == nullptr || image == nullptr || source == nullptr) {
    return;
  }
  int w = sourceRect.right - sourceRect.left;
  int h = sourceRect.bottom - sourceRect.top;
  // The source rectangle is copied into a fresh bitmap, so its pixels can be changed without
  // touching the source canvas.
  plat::Bitmap copy(w, h);
  plat::Canvas(copy).BitBlt(0, 0, w, h, source->Handle(), sourceRect.left, sourceRect.top, SRCCOPY);
  plat::Pixel keyPixel = plat::ResolvePixel(Rgb(key));
  plat::Bitmap maskImage(w, h, true);
  for (int y = 0; y < h; ++y) {
    plat::Pixel* row = copy.ScanLine(y);
    plat::Pixel* m = maskImage.ScanLine(y);
    for (int x = 0; x < w; ++x) {
      // Only the bits under kPixelMask are compared, so other bits of a pixel do not decide a
      // match.
      bool clear = (row[x] & plat::kPixelMask) == (keyPixel & plat::kPixelMask);
      // At key pixels the mask is white and the image black. AND with the mask keeps the target
      // there and OR adds nothing. Elsewhere the black mask clears the target and OR puts in the
      // image.
      m[x] = clear ? plat::kWhitePixel : 0;
      if (clear) {
        row[x] = 0;
      }
    }
  }
  image->SetImage(std::move(copy));
  mask->SetImage(std::move(maskImage));
}

void MakeBitmapTransparentPair(TBitmap* bitmap, TBitmap* mask, TBitmap* image, TColor key) {
  if (bitmap == nullptr) {
    return;
  }
  MakeTransparentPair(bitmap->Canvas(), bitmap->Image().Bounds(), mask, key, image);
}

std::vector<RECT> BlitPlacements(const RECT& dest, int sourceWidth, int sourceHeight, unsigned options) {
  // Checked in this order: centre, stretch, tile, else the top-left corner. A centred source wider
  // than the target gets a negative offset and overhangs both sides.
  const int dW = dest.right - dest.left;
  const int dH = dest.bottom - dest.top;
  std::vector<RECT> placements;
  if ((options & kFlxBlitCenter) != 0) {
    int x = dest.left + (dW - sourceWidth) / 2;
    int y = dest.top + (dH - sourceHeight) / 2;
    placements.push_back(RECT{x, y, x + sourceWidth, y + sourceHeight});
  } else if ((options & kFlxBlitStretch) != 0) {
    RECT r = dest;
    // kFlxBlitFit holds both keep bits, so the masked value is 0, keep-height, keep-width or fit.
    // For keep-width with a 200x100 target and a 50x40 source, the bottom becomes top plus
    // round(200/50*40), which is 160.
    unsigned aspect = options & kFlxBlitFit;
    if (aspect == kFlxBlitFit) {
      r = FitRectKeepAspect(RECT{0, 0, sourceWidth, sourceHeight}, dest);
    } else if (aspect == kFlxBlitKeepWidth && sourceWidth > 0) {
      r.bottom = r.top + static_cast<int>(Round(static_cast<double>(dW) / sourceWidth * sourceHeight));
    } else if (aspect == kFlxBlitKeepHeight && sourceHeight > 0) {
      r.right = r.left + static_cast<int>(Round(static_cast<double>(dH) / sourceHeight * sourceWidth));
    }
    placements.push_back(r);
  } else if ((options & kFlxBlitTile) != 0 && sourceWidth > 0 && sourceHeight > 0) {
    // The loops run to size/source+1, so one tile or more past each edge is always placed; none
    // are clipped here. For dH 100 and sH 40 that is rows 0 to 3. A zero source size skips tiling
    // and falls through to the corner placement.
    for (int row = 0; row <= dH / sourceHeight + 1; ++row) {
      for (int col = 0; col <= dW / sourceWidth + 1; ++col) {
        int x = dest.left + col * sourceWidth;
        int y = dest.top + row * sourceHeight;
        placements.push_back(RECT{x, y, x + sourceWidth, y + sourceHeight});
      }
    }
  } else {
    placements.push_back(RECT{dest.left, dest.top, dest.left + sourceWidth, dest.top + sourceHeight});
  }
  return placements;
}

void BlitCanvasEx(TCanvas* dest, const RECT& destRect, TCanvas* source, const FlxBlitExtra& extra,
                  TColor color, unsigned options, const RECT& sourceRect) {
  // A null target or an empty target rectangle draws nothing.
  if (IsRectEmpty(destRect) || dest == nullptr) {
    return;
  }
  const int sW = sourceRect.right - sourceRect.left;
  const int sH = sourceRect.bottom - sourceRect.top;
  plat::Canvas& dc = Dc(dest);
  // The old stretch mode is put back by the local guard's destructor on every way out.
  int oldStretch = dc.SetStretchBltMode(COLORONCOLOR);
  struct RestoreStretch {
    plat::Canvas& dc;
    int mode;
    ~RestoreStretch() { dc.SetStretchBltMode(mode); }
  } restore{dc, oldStretch};
  // The key-colour pair is made once for all placements.
  std::unique_ptr<TBitmap> keyMask;
  std::unique_ptr<TBitmap> keyImage;
  // The key pair is built only when neither brush copy nor mask is asked for, because those
  // branches come first.
  if ((options & (kFlxBlitBrushCopy | kFlxBlitMask)) == 0 && (options & kFlxBlitKeyColor) != 0 &&
      source != nullptr) {
    keyMask = std::make_unique<TBitmap>();
    keyImage = std::make_unique<TBitmap>();
    MakeTransparentPair(source, sourceRect, keyMask.get(), color, keyImage.get());
  }
  for (const RECT& at : BlitPlacements(destRect, sW, sH, options)) {
    // A branch whose extra or source is missing falls through to the next one, down to the plain
    // copy.
    if ((options & kFlxBlitBrushCopy) != 0 && extra.bitmap != nullptr) {
      dest->Brush()->SetStyle(bsSolid);
      dest->Brush()->SetColor(color);
      dest->BrushCopy(at, extra.bitmap, sourceRect, extra.bitmap->TransparentColor());
    } else if ((options & kFlxBlitMask) != 0 && extra.mask != nullptr && source != nullptr) {
      // The mask and source follow the MakeTransparentPair convention: the mask is white where the
      // target should show through, and the source is black there.
      MaskColors colors(dc);
      Copy(dc, at, *extra.mask->Handle(), sourceRect, SRCAND);
      Copy(dc, at, *source->Handle(), sourceRect, SRCPAINT);
    } else if (keyMask) {
      MaskColors colors(dc);
      // The key pair was cut from sourceRect, so its own coordinates start at 0,0.
      RECT whole{0, 0, sW, sH};
      Copy(dc, at, *keyMask->Canvas()->Handle(), whole, SRCAND);
      Copy(dc, at, *keyImage->Canvas()->Handle(), whole, SRCPAINT);
    } else if (source != nullptr) {
      Copy(dc, at, *source->Handle(), sourceRect, SRCCOPY);
    }
  }
}

// ---- Clipping -------------------------------------------------------------------------------------------

FlxClipScope::FlxClipScope(TCanvas* canvas, const RECT& rect) : fSaved(*canvas->Handle()) {
  // The saver member is built before the clip is narrowed, so the state it holds is the one from
  // before this scope. The defaulted destructor leaves the restoring to that member.
  canvas->Handle()->IntersectClipRect(rect.left, rect.top, rect.right, rect.bottom);
}

FlxClipScope::~FlxClipScope() = default;

void DrawCanvasClipped(TCanvas* dest, const RECT& destRect, TCanvas* source, const FlxBlitExtra& extra,
                       TColor color, unsigned options, const RECT& sourceRect, POINT /*offset*/) {
  if ((options & kFlxBlitClip) == 0) {
    BlitCanvasEx(dest, destRect, source, extra, color, options, sourceRect);
    return;
  }
  // The scope lives until the function returns, so the clip covers the whole blit.
  FlxClipScope clip(dest, destRect);
  BlitCanvasEx(dest, destRect, source, extra, color, options, sourceRect);
}

namespace {

// What the bitmap routines pass on: the bitmap itself for a brush copy, its canvas otherwise.
FlxBlitExtra ExtraOf(TBitmap* bitmap, unsigned options) {
  // The mask field is never set here, so the bitmap routines never take BlitCanvasEx's mask
  // branch.
  FlxBlitExtra extra;
  if ((options & kFlxBlitBrushCopy) != 0) {
    extra.bitmap = bitmap;
  }
  return extra;
}

}  // namespace

void DrawBitmapEx(TCanvas* canvas, const RECT& rect, TBitmap* bitmap, TColor color, unsigned options) {
  if (bitmap == nullptr || bitmap->Empty()) {
    return;
  }
  // Palettes (option 0x1000) need no selecting on a display of more than 8 bits per pixel.
  BlitCanvasEx(canvas, rect, bitmap->Canvas(), ExtraOf(bitmap, options), color, options,
               bitmap->Image().Bounds());
}

void DrawBitmapAt(TCanvas* canvas, const RECT& rect, TBitmap* bitmap, TColor color, POINT offset,
                  unsigned options) {
  if (bitmap == nullptr || bitmap->Empty()) {
    return;
  }
  DrawCanvasClipped(canvas, rect, bitmap->Canvas(), ExtraOf(bitmap, options), color, options,
                    bitmap->Image().Bounds(), offset);
}

void DrawTextFilled(TCanvas* canvas, const RECT& rect, TBitmap* textBitmap, TColor background, TColor face,
                    TBitmap* fillBitmap) {
  if (canvas == nullptr || textBitmap == nullptr || fillBitmap == nullptr) {
    return;
  }
  // rect is read in the coordinates of the text bitmap, the fill bitmap and the canvas alike.
  TBitmap image;
  TBitmap mask;
  MakeBitmapTransparentPair(textBitmap, &mask, &image, face);
  // The text bitmap is given the mask: white at face pixels, black elsewhere.
  textBitmap->SetImage(mask.Image());
  FlxBlitExtra extra;
  extra.mask = textBitmap->Canvas();
  // AND keeps the fill only under face pixels, and OR adds the text's other pixels. The key-colour
  // copy then leaves out every background-coloured pixel.
  BlitCanvasEx(fillBitmap->Canvas(), rect, image.Canvas(), extra, background, kFlxBlitMask, rect);
  fillBitmap->Modified();
  BlitCanvasEx(canvas, rect, fillBitmap->Canvas(), FlxBlitExtra{}, background, kFlxBlitKeyColor, rect);
}

RECT AlignRectIn(TFlxAlignment alignment, const RECT& inner, const RECT& outer) {
  const int w = inner.right - inner.left;
  const int h = inner.bottom - inner.top;
  const int W = outer.right - outer.left;
  const int H = outer.bottom - outer.top;
  // The alignment is read as a row-major 3x3 grid. Ordinal 4 centres: inner 20x10 in (0,0,100,50)
  // gives (40,20,60,30). An inner rectangle larger than the outer one gets negative offsets.
  const int column = static_cast<int>(alignment) % 3;
  const int row = static_cast<int>(alignment) / 3;
  int x = column == 0 ? 0 : column == 1 ? (W - w) / 2 : W - w;
  int y = row == 0 ? 0 : row == 1 ? (H - h) / 2 : H - h;
  return RECT{outer.left + x, outer.top + y, outer.left + x + w, outer.top + y + h};
}
