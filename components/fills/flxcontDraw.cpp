// The image lists' queries and drawing, and the drawing of image strips.
#include <algorithm>

#include "components/fills/flxcontImage.h"
#include "components/fills/flxprocsPaint.h"

namespace {

// Returned in place of a colour when the index has no bitmap or item, or when the pixel read
// fails.
constexpr TColor kNoPixel = 0xFFFFFF;
// Key that TFlxImageList::DrawInRect hands to BlitCanvasEx when subIndex is not below the item's
// image count.
constexpr TColor kNoKey = 0x2000000;

// Reads one pixel through the bitmap's platform image; a CLR_INVALID result becomes kNoPixel, so
// callers get a single value for every failed read.
TColor PixelOf(TBitmap& bitmap, int x, int y) {
  COLORREF c = bitmap.Image().GetPixel(x, y);
  return c == CLR_INVALID ? kNoPixel : static_cast<TColor>(c);
}

}  // namespace

// ---- TFlxBitmapList -------------------------------------------------------------------------------------

TCanvas* TFlxBitmapList::GetCanvas(int index) {
  // Every query of the bitmap list resolves the index through BitmapOf and treats a null result as
  // an absent entry, answering with an empty value.
  TBitmap* b = BitmapOf(index);
  return b != nullptr ? b->Canvas() : nullptr;
}

void TFlxBitmapList::GetImageRect(int index, int /*subIndex*/, RECT& rect) {
  TBitmap* b = BitmapOf(index);
  // An entry holds one whole bitmap, so subIndex is ignored and the rectangle spans the bitmap
  // from its origin; a missing index gives an empty RECT.
  rect = b != nullptr ? RECT{0, 0, b->Width(), b->Height()} : RECT{};
}

int TFlxBitmapList::GetDimension(int index, int kind) {
  TBitmap* b = BitmapOf(index);
  if (b == nullptr) {
    return 0;
  }
  // kind 0 asks for the width and 1 for the height; any other kind, like a missing bitmap, gives
  // 0.
  return kind == 0 ? b->Width() : kind == 1 ? b->Height() : 0;
}

int TFlxBitmapList::GetImageCount(int index) {
  TBitmap* b = BitmapOf(index);
  // At most one image per index: 1 for a present, non-empty bitmap, otherwise 0 (the image list
  // answers -1 for a missing item).
  return b != nullptr && !b->Empty() ? 1 : 0;
}

bool TFlxBitmapList::IsValidImage(int index, int /*subIndex*/) {
  TBitmap* b = BitmapOf(index);
  return b != nullptr && !b->Empty();
}

void TFlxBitmapList::GetImage(int index, int /*subIndex*/, TBitmap* bitmap) {
  TBitmap* b = BitmapOf(index);
  if (b != nullptr && bitmap != nullptr) {
    bitmap->Assign(b);
  }
}

std::vector<COLORREF> TFlxBitmapList::GetPalette(int index) {
  TBitmap* b = BitmapOf(index);
  return b != nullptr ? b->Palette() : std::vector<COLORREF>{};
}

TColor TFlxBitmapList::GetTransparentColor(int index, int /*subIndex*/) {
  TBitmap* b = BitmapOf(index);
  return b != nullptr ? b->TransparentColor() : kNoPixel;
}

TColor TFlxBitmapList::GetPixel(POINT point, int index, int /*subIndex*/) {
  TBitmap* b = BitmapOf(index);
  return b != nullptr ? PixelOf(*b, point.x, point.y) : kNoPixel;
}

void TFlxBitmapList::Draw(TCanvas* canvas, int x, int y, int index, int /*subIndex*/) {
  TBitmap* b = BitmapOf(index);
  if (b != nullptr) {
    // Draws at the bitmap's own size with transparent colour 0 and no flags, unlike DrawInRect,
    // which passes the bitmap's transparent colour.
    DrawBitmapEx(canvas, RECT{x, y, x + b->Width(), y + b->Height()}, b, 0, 0);
  }
}

void TFlxBitmapList::DrawInRect(TCanvas* canvas, const RECT& rect, unsigned flags, int index,
                                int /*subIndex*/) {
  TBitmap* b = BitmapOf(index);
  if (b != nullptr) {
    // Only the low 16 bits of flags reach the drawing call; higher bits are dropped.
    DrawBitmapEx(canvas, rect, b, b->TransparentColor(), flags & 0xFFFF);
  }
}

void TFlxBitmapList::DrawInRectExt(TCanvas* canvas, const RECT& rect, unsigned flags, TColor a, POINT b,
                                   int index, int /*subIndex*/) {
  TBitmap* bitmap = BitmapOf(index);
  if (bitmap != nullptr) {
    DrawBitmapAt(canvas, rect, bitmap, a, b, flags & 0xFFFF);
  }
}

// ---- TFlxImageList --------------------------------------------------------------------------------------

TCanvas* TFlxImageList::GetCanvas(int index) {
  TFlxImageListItem* item = ItemOf(index);
  // All images of an item share one strip canvas, so this is the same canvas whatever subIndex a
  // caller means to use.
  return item != nullptr ? item->Strip()->Canvas() : nullptr;
}

void TFlxImageList::GetImageRect(int index, int subIndex, RECT& rect) {
  TFlxImageListItem* item = ItemOf(index);
  rect = item != nullptr ? item->ImageRect(subIndex) : RECT{};
}

int TFlxImageList::GetDimension(int index, int kind) {
  TFlxImageListItem* item = ItemOf(index);
  if (item == nullptr) {
    return 0;
  }
  return kind == 0 ? item->Width() : kind == 1 ? item->Height() : 0;
}

int TFlxImageList::GetImageCount(int index) {
  TFlxImageListItem* item = ItemOf(index);
  // A missing item gives -1 where the bitmap list gives 0, which tells an absent index apart from
  // an empty one.
  return item != nullptr ? item->ImageCount() : -1;
}

bool TFlxImageList::IsValidImage(int index, int subIndex) {
  TFlxImageListItem* item = ItemOf(index);
  // Unlike ImageRect, which extrapolates a rectangle for any subIndex, this accepts only 0 to
  // ImageCount() - 1.
  return item != nullptr && subIndex >= 0 && subIndex < item->ImageCount();
}

void TFlxImageList::GetImage(int index, int subIndex, TBitmap* bitmap) {
  TFlxImageListItem* item = ItemOf(index);
  if (item == nullptr || bitmap == nullptr) {
    return;
  }
  // The target is sized to one image and the cell is copied from the strip at its offset; the mask
  // is not copied, and Modified follows because the pixels changed through a raw platform canvas.
  bitmap->SetSize(item->Width(), item->Height());
  RECT from = item->ImageRect(subIndex);
  plat::Canvas(bitmap->Image())
      .BitBlt(0, 0, item->Width(), item->Height(), item->Strip()->Canvas()->Handle(), from.left, from.top,
              SRCCOPY);
  bitmap->Modified();
}

bool TFlxImageList::IsMasked(int index) {
  TFlxImageListItem* item = ItemOf(index);
  return item != nullptr && item->Masked();
}

std::vector<COLORREF> TFlxImageList::GetPalette(int index) {
  TFlxImageListItem* item = ItemOf(index);
  return item != nullptr ? item->Strip()->Palette() : std::vector<COLORREF>{};
}

TColor TFlxImageList::GetTransparentColor(int index, int subIndex) {
  TFlxImageListItem* item = ItemOf(index);
  if (item == nullptr) {
    return kNoPixel;
  }
  // The transparent colour is the cell's bottom-left pixel: for a 16 x 16 item whose image 2 sits
  // at x 32, the pixel at (32, 15).
  return PixelOf(*item->Strip(), item->ImageRect(subIndex).left, item->Height() - 1);
}

TColor TFlxImageList::GetPixel(POINT point, int index, int subIndex) {
  TFlxImageListItem* item = ItemOf(index);
  if (item == nullptr) {
    return kNoPixel;
  }
  // Row point.y of the image, as the bitmap list reads it.
  return PixelOf(*item->Strip(), item->ImageRect(subIndex).left + point.x, point.y);
}

void TFlxImageList::Draw(TCanvas* canvas, int x, int y, int index, int subIndex) {
  // The item decides between plain, masked and dithered output from Masked, DrawMode and
  // MaskStyle.
  if (TFlxImageListItem* item = ItemOf(index)) {
    item->DrawImage(canvas, x, y, subIndex);
  }
}

void TFlxImageList::DrawInRect(TCanvas* canvas, const RECT& rect, unsigned flags, int index, int subIndex) {
  TFlxImageListItem* item = ItemOf(index);
  if (item == nullptr) {
    return;
  }
  RECT from = item->ImageRect(subIndex);
  FlxBlitExtra extra;
  // A masked item blits through its mask canvas, passed in extra with kFlxBlitMask added and key 0
  // instead of a transparent colour.
  if (item->Masked()) {
    extra.mask = item->MaskStrip()->Canvas();
    BlitCanvasEx(canvas, rect, item->Strip()->Canvas(), extra, 0, (flags | kFlxBlitMask) & 0xFFFF, from);
    return;
  }
  // Unmasked, the cell's bottom-left pixel is the key; with 3 images, a subIndex of 5 gets kNoKey
  // instead.
  TColor key = item->ImageCount() > subIndex ? GetTransparentColor(index, subIndex) : kNoKey;
  BlitCanvasEx(canvas, rect, item->Strip()->Canvas(), extra, key, flags & 0xFFFF, from);
}

void TFlxImageList::DrawInRectExt(TCanvas* canvas, const RECT& rect, unsigned flags, TColor a, POINT b,
                                  int index, int subIndex) {
  TFlxImageListItem* item = ItemOf(index);
  if (item == nullptr) {
    return;
  }
  RECT from = item->ImageRect(subIndex);
  FlxBlitExtra extra;
  // Mirrors DrawInRect; a is passed only for an unmasked item, while b is passed in both cases.
  if (item->Masked()) {
    extra.mask = item->MaskStrip()->Canvas();
    DrawCanvasClipped(canvas, rect, item->Strip()->Canvas(), extra, 0, (flags | kFlxBlitMask) & 0xFFFF, from,
                      b);
    return;
  }
  DrawCanvasClipped(canvas, rect, item->Strip()->Canvas(), extra, a, flags & 0xFFFF, from, b);
}

// ---- Strip drawing --------------------------------------------------------------------------------------

RECT TFlxImageListItem::ImageRect(int subIndex) const {
  // An in-range subIndex uses the offset in the low 16 bits of its entry; any other value
  // extrapolates, so with width 16, subIndex 5 of a 3-image item gives x 80. The rectangle spans
  // the full height.
  int x = subIndex >= 0 && subIndex < ImageCount()
              ? static_cast<int>(ImageEntries()[static_cast<std::size_t>(subIndex)] & 0xFFFF)
              : subIndex * Width();
  return RECT{x, 0, x + Width(), Height()};
}

void TFlxImageListItem::DrawMasked(TCanvas* canvas, int x, int y, int subIndex, TBitmap* bitmap) {
  plat::Canvas& dc = *canvas->Handle();
  // The mask needs white behind and black in front, whatever the canvas's colours are; they come back.
  COLORREF bk = dc.SetBkColor(RGB(255, 255, 255));
  COLORREF text = dc.SetTextColor(RGB(0, 0, 0));
  RECT from = ImageRect(subIndex);
  // The AND must come first: it clears the canvas under the image so that the following OR shows
  // the image's own colours there.
  dc.BitBlt(x, y, Width(), Height(), MaskStrip()->Canvas()->Handle(), from.left, from.top, SRCAND);
  if (bitmap != nullptr) {
    // A given bitmap is read from its origin, not from the cell's strip offset.
    dc.BitBlt(x, y, Width(), Height(), bitmap->Canvas()->Handle(), 0, 0, SRCPAINT);
  } else {
    dc.BitBlt(x, y, Width(), Height(), Strip()->Canvas()->Handle(), from.left, from.top, SRCPAINT);
  }
  dc.SetBkColor(bk);
  dc.SetTextColor(text);
}

void TFlxImageListItem::Dither(TBitmap* bitmap, int style) {
  if (bitmap == nullptr || bitmap->Empty() || DitherColor == clNone) {
    return;
  }
  COLORREF colour = ColorToRGB(DitherColor);
  // Only pixels inside the bitmap.
  for (int y = 0; y < bitmap->Height(); ++y) {
    for (int x = 0; x < bitmap->Width(); ++x) {
      // Style 1 sets pixels where x + y is odd, such as (1, 0) and (0, 1); style 0 sets all but
      // those with both x and y odd, leaving (1, 1) of each 2 x 2 block.
      bool set = style == 1 ? ((x ^ y) & 1) != 0 : ((x & 1) == 0 || (y & 1) == 0);
      if (set) {
        bitmap->Image().SetPixel(x, y, colour);
      }
    }
  }
  bitmap->Modified();
}

void TFlxImageListItem::DrawImage(TCanvas* canvas, int x, int y, int subIndex) {
  RECT from = ImageRect(subIndex);
  plat::Canvas& dc = *canvas->Handle();
  // An unmasked item, or DrawMode 1, is copied straight; with DrawMode 1 and a mask, the mask
  // strip is what is shown.
  if (!Masked() || DrawMode == 1) {
    TBitmap* source = Masked() ? MaskStrip() : Strip();
    dc.BitBlt(x, y, Width(), Height(), source->Canvas()->Handle(), from.left, from.top, SRCCOPY);
    return;
  }
  // Builds the cell off-screen over BackColor, draws the image through its mask, dithers if asked,
  // then copies the result opaquely, so the cell's background becomes BackColor.
  auto composed = [&](bool dither) {
    TBitmap temp;
    PrepareBitmap(&temp, RECT{0, 0, Width(), Height()}, BackColor);
    DrawMasked(temp.Canvas(), 0, 0, subIndex);
    if (dither) {
      Dither(&temp, MaskStyle == 1 ? 1 : 0);
    }
    dc.BitBlt(x, y, Width(), Height(), temp.Canvas()->Handle(), 0, 0, SRCCOPY);
  };
  switch (MaskStyle) {
    case 0:
    case 1:
      composed(true);
      break;
    case 2:
      // Without a BackColor the image is masked straight onto the canvas, leaving the canvas's
      // pixels showing around it.
      if (BackColor == clNone) {
        DrawMasked(canvas, x, y, subIndex);
      } else {
        composed(false);
      }
      break;
    case 3:
      DrawMasked(canvas, x, y, subIndex);
      break;
    // Any other MaskStyle draws nothing.
    default:
      break;
  }
}
