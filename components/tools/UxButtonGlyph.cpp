// The glyph painter of the speed button, its glyph lists and their cache.
#include "components/tools/UxButtonGlyph.h"

#include <algorithm>

#include "components/tools/UxUtils.h"
#include "framework/rtl/SysUtils.h"

namespace {

// Created on first need by NeedCache; deleted again either by the last TUxButtonGlyph destructor
// that finds it empty or by FreeCacheAtExit, so it can come and go several times during a run.
TGlyphCache* gCache = nullptr;
// Keeps the exit handler to one registration even when the cache is deleted and created again.
bool gCacheExitHandler = false;

void FreeCacheAtExit() {
  delete gCache;
  gCache = nullptr;
}

// Every path that needs a glyph list goes through here, so the cache is recreated after an earlier
// destructor freed it.
TGlyphCache* NeedCache() {
  if (gCache == nullptr) {
    gCache = new TGlyphCache();
    if (!gCacheExitHandler) {
      gCacheExitHandler = true;
      std::atexit(FreeCacheAtExit);
    }
  }
  return gCache;
}

// Captions are cut to this length before fitting and again after the line breaks are rebuilt.
constexpr std::size_t kMaxCaption = 255;

// Copies the area of source at (sx, 0) of the work bitmap's size into the work bitmap.
void CopyImage(TBitmap& work, const TBitmap& source, int sx) {
  // The source must reach at least sx plus the work width; callers pass sx as a multiple of the
  // face width.
  plat::Bitmap& to = work.Image();
  for (int y = 0; y < to.Height(); ++y) {
    for (int x = 0; x < to.Width(); ++x) {
      to.SetPixel(x, y, source.Image().GetPixel(sx + x, y));
    }
  }
  work.Modified();
}

}  // namespace

// Does not create the cache, so the result can be null.
TGlyphCache* GlyphCache() {
  return gCache;
}

// ---- TGlyphList -----------------------------------------------------------------------------------------

TGlyphList::TGlyphList(int width, int height) : TCustomImageList(width, height, nullptr) {}

// Reuses the first cleared bit of fUsed; only when none is free does the image list grow by one
// blank image. For example, bits 1,1,0 give index 2 with no growth, while bits 1,1,1 give index 3
// and a list of 4.
int TGlyphList::Allocate() {
  const int index = fUsed.OpenBit();
  if (index >= fUsed.Size()) {
    TCustomImageList::Add(nullptr, nullptr);  // one blank image
    fUsed.SetSize(Count());
  }
  fUsed.SetBits(index, true);
  return index;
}

// fUsedCount counts live slots; ReturnList deletes the list only when it reaches zero.
int TGlyphList::Add(const TBitmap* image, const TBitmap* mask) {
  const int index = Allocate();
  Replace(index, image, mask);
  ++fUsedCount;
  return index;
}

int TGlyphList::AddMasked(const TBitmap* image, TColor transparentColor) {
  const int index = Allocate();
  ReplaceMasked(index, image, transparentColor);
  ++fUsedCount;
  return index;
}

// Only the bit is cleared, and the image stays for Allocate to reuse; a repeated delete of the
// same index is ignored by the Used check.
void TGlyphList::Delete(int index) {
  if (Used(index)) {
    --fUsedCount;
    fUsed.SetBits(index, false);
  }
}

// ---- TGlyphCache ----------------------------------------------------------------------------------------

TGlyphCache::~TGlyphCache() {
  for (TGlyphList* list : fLists) {
    delete list;
  }
}

// Lists are shared by every glyph with the same face size; a new one is added only when no list of
// that width and height exists.
TGlyphList* TGlyphCache::GetList(int width, int height) {
  for (auto it = fLists.rbegin(); it != fLists.rend(); ++it) {
    if ((*it)->Width() == width && (*it)->Height() == height) {
      return *it;
    }
  }
  fLists.push_back(new TGlyphList(width, height));
  return fLists.back();
}

// A null list or one that still has used slots stays in the cache.
void TGlyphCache::ReturnList(TGlyphList* list) {
  if (list != nullptr && list->UsedCount() == 0) {
    std::erase(fLists, list);
    delete list;
  }
}

// ---- TUxButtonGlyph: images -----------------------------------------------------------------------------

TUxButtonGlyph::TUxButtonGlyph() : fOriginal(std::make_unique<TBitmap>()) {
  // The constructor makes the cache exist, so the destructor's Empty check always has one to test
  // unless it was freed at exit.
  NeedCache();
  // The sender check limits SourceChanged to changes of this glyph's own bitmap.
  fOriginal->OnChange = [this](TObject* sender) {
    if (sender == fOriginal.get()) {
      SourceChanged();
    }
  };
}

// The handler is detached first so that nothing done to fOriginal from here on calls back into a
// glyph that is being destroyed.
TUxButtonGlyph::~TUxButtonGlyph() {
  fOriginal->OnChange = nullptr;
  ReleaseImages();
  if (gCache != nullptr && gCache->Empty()) {
    delete gCache;
    gCache = nullptr;
  }
}

// Assign fires OnChange, so SourceChanged runs again and derives the glyph count from the new
// bitmap.
void TUxButtonGlyph::AssignGlyph(TBitmap* bitmap) {
  ReleaseImages();
  fOriginal->Assign(bitmap);
}

// A count of 0 or the current count is ignored; a new count changes the face width, so every
// cached face is dropped.
void TUxButtonGlyph::SetGlyphCount(int count) {
  if (count != fNumGlyphs && count != 0) {
    ReleaseImages();
    fNumGlyphs = count;
  }
}

// Frees this glyph's slots in the shared list, resets each face index to -1 so CreateFaceImage
// rebuilds it, and hands the list back, which deletes it if no other glyph uses a slot.
void TUxButtonGlyph::ReleaseImages() {
  for (int& index : fIndexes) {
    if (index != -1 && fGlyphList != nullptr) {
      fGlyphList->Delete(index);
    }
    index = -1;
  }
  for (auto& [key, slot] : fGreyImages) {
    (void)key;
    if (fGlyphList != nullptr) {
      fGlyphList->Delete(slot);
    }
  }
  fGreyImages.clear();
  if (gCache != nullptr) {
    gCache->ReturnList(fGlyphList);
  }
  fGlyphList = nullptr;
}

void TUxButtonGlyph::SourceChanged() {
  ReleaseImages();
  // The glyph count is taken from the shape: a width that is a multiple of the height gives
  // width/height faces, so 64x16 gives 4 and 96x16 gives 6, which is treated as 1. Any other width
  // leaves the count unchanged.
  if (fOriginal->Height() > 0) {
    fTransparentColor =
        static_cast<TColor>(static_cast<COLORREF>(fOriginal->TransparentColor()) & ~0x02000000u);
    const int w = fOriginal->Width();
    const int h = fOriginal->Height();
    if (w % h == 0) {
      const int count = w / h;
      SetGlyphCount(count > 5 ? 1 : count);
    }
  }
  if (OnChange) {
    OnChange();
  }
}

// The transparent colour and the button face are kept so that they still mask and blend; every
// other colour becomes a grey of its weighted brightness.
TColor TUxButtonGlyph::GreyMapped(TColor color) const {
  const COLORREF c = ColorToRGB(color);
  if (c == ColorToRGB(fTransparentColor) || c == ColorToRGB(clBtnFace)) {
    return color;
  }
  // The weights add up to 256, so the shift divides by 256; pure red (255,0,0) gives 77*255 >> 8 =
  // 76.
  const int g = (77 * GetRValue(c) + 150 * GetGValue(c) + 29 * GetBValue(c)) >> 8;
  return static_cast<TColor>(RGB(g, g, g));
}

int TUxButtonGlyph::CreateFaceImage(TUxButtonFace state) {
  // Without a third face, the down state reuses the up face and its cached index.
  if (state == rbfDown && fNumGlyphs < 3) {
    state = rbfUp;
  }
  if (fIndexes[state] != -1) {
    return fIndexes[state];
  }
  if (fOriginal->Width() == 0 || fOriginal->Height() == 0 || fOriginal->Empty()) {
    return -1;
  }
  // fNumGlyphs is at least 1 here: SetGlyphCount never stores 0.
  const int w = fOriginal->Width() / fNumGlyphs;
  const int h = fOriginal->Height();
  if (w <= 0) {
    return -1;
  }
  // The list is fetched at the face size the first time a face is built, and then kept until
  // ReleaseImages.
  if (fGlyphList == nullptr) {
    fGlyphList = NeedCache()->GetList(w, h);
  }
  TBitmap work;
  work.SetSize(w, h);
  // The button face fills the work bitmap first, so transparent pixels blend with the button.
  work.Image().Fill(ColorToRGB(clBtnFace));
  // The state's position picks its own face when the bitmap has that many faces; otherwise the
  // first face is used.
  const int source = (state < fNumGlyphs ? state : 0) * w;
  int index = -1;
  switch (state) {
    case rbfUp:
    case rbfDown:
    case rbfLatched:
      CopyImage(work, *fOriginal, source);
      index = fGlyphList->AddMasked(&work, fTransparentColor);
      break;
    case rbfDisabled:
      if (fNumGlyphs > 1) {
        CopyImage(work, *fOriginal, source);
        index = fGlyphList->AddMasked(&work, fTransparentColor);
      } else {
        // A single-face bitmap gets a generated embossed image, which is masked on clBtnFace
        // instead of the transparent colour.
        std::unique_ptr<TBitmap> disabled(uxutils::MakeDisabledBitmap(fOriginal.get(), clBlack, clBtnFace,
                                                                      clBtnHighlight, clBtnShadow, true));
        index = fGlyphList->AddMasked(disabled.get(), clBtnFace);
      }
      break;
    case rbfInactive:
      // Only a five-face bitmap has its own inactive face; otherwise the first face, read from x
      // 0, is turned grey pixel by pixel.
      if (fNumGlyphs == 5) {
        CopyImage(work, *fOriginal, source);
      } else {
        for (int y = 0; y < h; ++y) {
          for (int x = 0; x < w; ++x) {
            const TColor c = static_cast<TColor>(fOriginal->Image().GetPixel(x, y));
            work.Image().SetPixel(x, y, ColorToRGB(GreyMapped(c)));
          }
        }
      }
      index = fGlyphList->AddMasked(&work, fTransparentColor);
      break;
  }
  // The index is stored even as -1, and a -1 is built again on the next call.
  fIndexes[state] = index;
  return index;
}

// ---- TUxButtonGlyph: layout and painting ----------------------------------------------------------------

std::string TUxButtonGlyph::FitCaption(TCanvas* canvas, const std::string& caption, int width) const {
  std::string text = caption.substr(0, kMaxCaption);
  // With word wrap, DrawText breaks the lines itself, so only the length cut applies.
  if (fWordWrap) {
    return text;
  }
  std::string fitted;
  std::size_t start = 0;
  // Using <= lets a break at the very end still produce a final empty line.
  while (start <= text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (canvas->TextWidth(line) > width) {
      line = uxutils::ShortenWithEllipsis(line, canvas, width);
    }
    fitted += (start == 0 ? "" : "\r\n") + line;
    if (end == std::string::npos) {
      break;
    }
    // CR LF counts as one break; a lone CR or LF is skipped as one character.
    start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
  }
  // TrimRight removes trailing breaks and blanks left by empty last lines.
  return TrimRight(fitted).substr(0, kMaxCaption);
}

TUxButtonGlyph::Layout TUxButtonGlyph::CalcLayout(TCanvas* canvas, const RECT& client, std::string& caption,
                                                  TButtonLayout layout, int margin, int spacing,
                                                  bool drawMark, SIZE glyphSize, UINT alignFlags) {
  const int clientW = client.right - client.left;
  const int clientH = client.bottom - client.top;
  const bool horizontal = layout == blGlyphLeft || layout == blGlyphRight;
  int roomW, roomH;
  // A margin or spacing of -1 means it is computed below, so it takes no room here.
  const int extra = (margin != -1 ? margin : 0) + (spacing != -1 ? spacing : 0);
  if (horizontal) {
    // 2 pixels are kept for the border, and 9 more for the drop-down mark beside the text.
    roomW = clientW - glyphSize.cx - 2 - extra - (drawMark ? 9 : 0);
    roomH = clientH - 2;
  } else {
    roomW = clientW - 2;
    roomH = clientH - glyphSize.cy - 2 - extra;
  }
  roomW = std::max(roomW, 0);
  roomH = std::max(roomH, 0);
  caption = FitCaption(canvas, caption, roomW);

  RECT text{0, 0, 0, 0};
  if (!caption.empty()) {
    text = RECT{0, 0, roomW, 0};
    plat::Canvas& dc = *canvas->Handle();
    dc.SelectFont(canvas->Font()->Handle());
    // DT_CALCRECT only measures at width roomW; the result is then clamped to the room so a long
    // caption cannot push the glyph out.
    dc.DrawText(caption, text, DT_CALCRECT | DT_CENTER | (fWordWrap ? DT_WORDBREAK : 0u) | alignFlags);
    text.bottom = text.top + std::max<LONG>(0, std::min<LONG>(roomH, text.bottom - text.top));
    text.right = text.left + std::max<LONG>(0, std::min<LONG>(roomW, text.right - text.left));
  }
  SIZE textSize{text.right - text.left, text.bottom - text.top};
  SIZE glyph = glyphSize;
  if (drawMark) {
    // With no glyph, or with the glyph on the left, the mark follows the text; otherwise it widens
    // the glyph by 6.
    if (glyph.cx == 0 || glyph.cy == 0 || layout == blGlyphLeft) {
      textSize.cx += 9;
    } else if (glyph.cx > 0) {
      glyph.cx += 6;
    }
  }
  POINT glyphPos{0, 0};
  POINT textPos{0, 0};
  if (horizontal) {
    glyphPos.y = clientH / 2 - glyph.cy / 2;
    textPos.y = clientH / 2 - textSize.cy / 2;
  } else {
    glyphPos.x = clientW / 2 - glyph.cx / 2;
    textPos.x = clientW / 2 - textSize.cx / 2;
  }
  // The gap between glyph and text disappears when either one is missing.
  if (textSize.cx == 0 || glyph.cx == 0) {
    spacing = 0;
  }
  const int extent = horizontal ? clientW : clientH;
  const int glyphExtent = horizontal ? glyph.cx : glyph.cy;
  const int textExtent = horizontal ? textSize.cx : textSize.cy;
  // Both automatic: three equal gaps, so with extent 100, glyph 16 and text 40, (100-56)/3 gives
  // margin and spacing of 14. Only margin automatic: the whole group is centred. Only spacing
  // automatic: the text is centred in the space after the glyph, so margin 4 gives (100-20)/2 - 20
  // = 20.
  if (margin == -1) {
    if (spacing == -1) {
      margin = (extent - (glyphExtent + textExtent)) / 3;
      spacing = margin;
    } else {
      margin = extent / 2 - (glyphExtent + spacing + textExtent) / 2;
    }
  } else if (spacing == -1) {
    spacing = (extent - (margin + glyphExtent)) / 2 - textExtent / 2;
  }
  switch (layout) {
    case blGlyphLeft:
      glyphPos.x = margin;
      textPos.x = glyphPos.x + glyph.cx + spacing;
      break;
    case blGlyphRight:
      glyphPos.x = clientW - margin - glyph.cx;
      textPos.x = glyphPos.x - spacing - textSize.cx;
      break;
    case blGlyphTop:
      glyphPos.y = margin;
      textPos.y = glyphPos.y + glyph.cy + spacing;
      break;
    case blGlyphBottom:
      glyphPos.y = clientH - margin - glyph.cy;
      textPos.y = glyphPos.y - spacing - textSize.cy;
      break;
  }
  Layout result;
  // Positions so far are relative to the client origin; both are moved into client coordinates
  // here.
  result.glyph = POINT{glyphPos.x + client.left, glyphPos.y + client.top};
  OffsetRect(text, textPos.x + client.left - text.left, textPos.y + client.top - text.top);
  result.text = text;
  return result;
}

// Grey images are cached per list and index in fGreyImages, found by a linear search.
int TUxButtonGlyph::InactiveImage(TCustomImageList* images, int imageIndex) {
  for (const auto& [key, slot] : fGreyImages) {
    if (key.first == images && key.second == imageIndex) {
      return slot;
    }
  }
  if (fGlyphList == nullptr) {
    fGlyphList = NeedCache()->GetList(images->Width(), images->Height());
  }
  // If this glyph already holds a list of another size, such as one from its own bitmap, no grey
  // image is made and -1 is returned.
  if (fGlyphList->Width() != images->Width() || fGlyphList->Height() != images->Height()) {
    return -1;
  }
  // The colours of the image, and its opaque pixels as black on white.
  TBitmap work;
  images->GetBitmap(imageIndex, &work);
  TBitmap mask;
  mask.SetSize(images->Width(), images->Height());
  mask.Image().Fill(RGB(255, 255, 255));
  // DrawMask paints opaque pixels black onto the white bitmap, which gives the mask passed to Add.
  images->DrawMask(mask.Canvas(), 0, 0, imageIndex, clBlack);
  for (int y = 0; y < work.Height(); ++y) {
    for (int x = 0; x < work.Width(); ++x) {
      const TColor c = static_cast<TColor>(work.Image().GetPixel(x, y));
      work.Image().SetPixel(x, y, ColorToRGB(GreyMapped(c)));
    }
  }
  const int slot = fGlyphList->Add(&work, &mask);
  fGreyImages.push_back({{images, imageIndex}, slot});
  return slot;
}

void TUxButtonGlyph::DrawGlyph(TCanvas* canvas, POINT at, TUxButtonFace state, TCustomImageList* images,
                               int imageIndex) {
  // A valid image list entry takes precedence; otherwise the faces cut from the glyph bitmap are
  // drawn.
  if (images != nullptr && imageIndex >= 0 && imageIndex < images->Count() && images->Width() > 0) {
    switch (state) {
      case rbfDisabled:
        uxutils::DrawDisabledImage(images, canvas, at.x, at.y, imageIndex, clBtnHighlight, clBtnShadow, true);
        break;
      case rbfInactive:
        if (int slot = InactiveImage(images, imageIndex); slot >= 0) {
          fGlyphList->Draw(canvas, at.x, at.y, slot);
        }
        break;
      default:
        images->Draw(canvas, at.x, at.y, imageIndex);
        break;
    }
    return;
  }
  const int index = CreateFaceImage(state);
  if (index >= 0) {
    fGlyphList->Draw(canvas, at.x, at.y, index);
  }
}

void TUxButtonGlyph::DrawCaption(TCanvas* canvas, const std::string& caption, RECT bounds,
                                 TUxButtonFace state, UINT alignFlags) {
  if (caption.empty()) {
    return;
  }
  plat::Canvas& dc = *canvas->Handle();
  dc.SelectFont(canvas->Font()->Handle());
  dc.SetBkMode(TRANSPARENT);
  const UINT flags = (fWordWrap ? DT_WORDBREAK : 0u) | DT_VCENTER | alignFlags;
  // Disabled text is drawn white one pixel down and right, then grey on top, for an embossed look.
  if (state == rbfDisabled) {
    RECT shifted = bounds;
    OffsetRect(shifted, 1, 1);
    dc.SetTextColor(RGB(255, 255, 255));
    dc.DrawText(caption, shifted, flags);
    dc.SetTextColor(RGB(128, 128, 128));
  } else {
    dc.SetTextColor(ColorToRGB(canvas->Font()->Color()));
  }
  dc.DrawText(caption, bounds, flags);
}

RECT TUxButtonGlyph::PaintButton(TCanvas* canvas, const RECT& client, const std::string& caption,
                                 TButtonLayout layout, int margin, int spacing, bool drawMark,
                                 TUxButtonFace state, UINT alignFlags, TCustomImageList* images,
                                 int imageIndex) {
  // The glyph size is one face of the bitmap, or the image list's size when an entry of it is
  // drawn.
  SIZE glyphSize{fNumGlyphs > 0 ? fOriginal->Width() / fNumGlyphs : 0, fOriginal->Height()};
  const bool fromList =
      images != nullptr && imageIndex >= 0 && imageIndex < images->Count() && images->Width() > 0;
  if (fromList) {
    glyphSize = SIZE{images->Width(), images->Height()};
  }
  std::string text = caption;
  const Layout at =
      CalcLayout(canvas, client, text, layout, margin, spacing, drawMark, glyphSize, alignFlags);
  DrawGlyph(canvas, at.glyph, state, images, imageIndex);
  DrawCaption(canvas, text, at.text, state, alignFlags);
  if (drawMark) {
    POINT mark;
    if (layout != blGlyphLeft && glyphSize.cx > 0) {
      mark = POINT{at.glyph.x + glyphSize.cx + 1, at.glyph.y + glyphSize.cy / 2};
    } else {
      // With no text, the 7-pixel mark is centred in the client: (left + right - 7) / 2.
      mark.x = !text.empty() ? at.text.right + 3 : (client.left + client.right - 7) / 2;
      mark.y = at.text.top + (at.text.bottom - at.text.top) / 2;
    }
    DrawDropDownMark(canvas, mark.x, mark.y, state == rbfDisabled);
  }
  return at.text;
}

void DrawDropDownMark(TCanvas* canvas, int x, int y, bool disabled) {
  plat::Canvas& dc = *canvas->Handle();
  // Four rows of width 7, 5, 3 and 1, starting one pixel above top, form a downward triangle.
  auto triangle = [&dc](int left, int top, TColor color) {
    const plat::Brush brush = plat::CreateSolidBrush(ColorToRGB(color));
    dc.FillRect(RECT{left, top - 1, left + 7, top}, brush);
    dc.FillRect(RECT{left + 1, top, left + 6, top + 1}, brush);
    dc.FillRect(RECT{left + 2, top + 1, left + 5, top + 2}, brush);
    dc.FillRect(RECT{left + 3, top + 2, left + 4, top + 3}, brush);
  };
  // When disabled, a highlight copy one pixel down and right sits under the shadow triangle.
  if (disabled) {
    triangle(x + 1, y + 1, clBtnHighlight);
    triangle(x, y, clBtnShadow);
  } else {
    triangle(x, y, clBtnText);
  }
}
