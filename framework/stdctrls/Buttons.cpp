/*
 * Turns TButton into an owner-drawn button. CreateParams swaps the button type for BS_OWNERDRAW.
 * WndProc unpacks the reflected CN_DRAWITEM and hands it to DrawItem, which paints the face, the
 * frames, and the glyph and caption centred together. DrawGlyph copies the chosen strip of the
 * glyph pixel by pixel and skips the transparent colour. Changes to the glyph or to NumGlyphs
 * repaint through Invalidate.
 */
#include "framework/stdctrls/Buttons.h"

#include <algorithm>

#include "platform/controls/StdControls.h"
#include "platform/window/ControlTypes.h"

namespace {

constexpr int kSpacing = 4;

}  // namespace

TBitBtn::TBitBtn(TComponent* owner) : TButton(owner), fGlyph(std::make_unique<TBitmap>()) {
  // Any change to the glyph bitmap repaints the button.
  fGlyph->OnChange = [this](TObject*) { Invalidate(); };
}

TBitBtn::~TBitBtn() = default;

void TBitBtn::Publish(Publisher<TBitBtn>& p) {
  p.Property("Glyph", &TBitBtn::Glyph, &TBitBtn::SetGlyph);
  p.Property("NumGlyphs", &TBitBtn::NumGlyphs, &TBitBtn::SetNumGlyphs).Default(1);
}

void TBitBtn::SetNumGlyphs(int count) {
  // The count is kept within 1..4, and the button repaints only when the value actually changes.
  count = std::clamp(count, 1, 4);
  if (fNumGlyphs != count) {
    fNumGlyphs = count;
    Invalidate();
  }
}

void TBitBtn::CreateParams(TCreateParams& params) {
  TButton::CreateParams(params);
  // The type bits are cleared first so the inherited button type is not combined with
  // BS_OWNERDRAW.
  params.Style = (params.Style & ~plat::BS_TYPEMASK) | plat::BS_OWNERDRAW;
}

// Image 0 for the enabled button, image 1 (when the glyph has it) for the disabled one; without a
// disabled image the normal one is drawn in grey.
void TBitBtn::DrawGlyph(plat::Canvas& dc, int x, int y) const {
  // Each image is an equal strip: a 64-pixel-wide bitmap with 2 glyphs gives 32, and image 1 reads
  // columns 32 to 63.
  const int width = fGlyph->Width() / fNumGlyphs;
  const int height = fGlyph->Height();
  const bool disabled = !Enabled();
  const int image = disabled && fNumGlyphs > 1 ? 1 : 0;
  const COLORREF transparent = ColorToRGB(fGlyph->TransparentColor());
  const plat::Bitmap& source = fGlyph->Image();
  for (int row = 0; row < height; ++row) {
    for (int col = 0; col < width; ++col) {
      const COLORREF pixel = source.GetPixel(image * width + col, row);
      if (pixel == transparent) {
        continue;
      }
      COLORREF shown = pixel;
      // When there is no disabled image, each opaque pixel is drawn in the shadow colour, which
      // gives a flat silhouette.
      if (disabled && image == 0) {
        shown = ColorToRGB(clBtnShadow);
      }
      dc.SetPixel(x + col, y + row, shown);
    }
  }
}

void TBitBtn::DrawItem(plat::Canvas& dc, const RECT& rect, bool pressed, bool focused) {
  RECT r = rect;
  dc.FillRect(r, plat::CreateSolidBrush(ColorToRGB(Color())));
  // A default button also gets the outer frame, unless FocusIsOnAButton reports true.
  if (focused || (Default() && !FocusIsOnAButton())) {
    dc.FrameRect(r, plat::CreateSolidBrush(ColorToRGB(clWindowFrame)));
    InflateRect(r, -1, -1);
  }
  if (pressed) {
    dc.FrameRect(r, plat::CreateSolidBrush(ColorToRGB(clBtnShadow)));
  } else {
    RECT edge = r;
    dc.DrawEdge(edge, EDGE_RAISED, BF_RECT | BF_SOFT);
  }
  const int shift = pressed ? 1 : 0;
  const std::string caption = Caption();
  dc.SelectFont(Font()->Handle());
  RECT textSize{0, 0, 0, 0};
  if (!caption.empty()) {
    // DT_CALCRECT only measures; afterwards textSize.right holds the caption's width.
    dc.DrawText(caption, textSize, DT_CALCRECT | DT_SINGLELINE);
  }
  const bool hasGlyph = !fGlyph->Empty();
  const int glyphWidth = hasGlyph ? fGlyph->Width() / fNumGlyphs : 0;
  const int glyphHeight = hasGlyph ? fGlyph->Height() : 0;
  const int gap = hasGlyph && !caption.empty() ? kSpacing : 0;
  const int total = glyphWidth + gap + textSize.right;
  // Glyph, gap and text are centred as one block. Width 100, glyph 16, gap 4 and text 40 give a
  // total of 60, so x = left + 20, plus 1 when pressed.
  int x = r.left + (r.right - r.left - total) / 2 + shift;
  if (hasGlyph) {
    DrawGlyph(dc, x, r.top + (r.bottom - r.top - glyphHeight) / 2 + shift);
    x += glyphWidth + gap;
  }
  if (!caption.empty()) {
    // The text rectangle spans the full height so that DT_VCENTER centres the caption in it.
    RECT text{x, r.top + shift, x + textSize.right, r.bottom + shift};
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(ColorToRGB(Enabled() ? Font()->Color() : clGrayText));
    dc.DrawText(caption, text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  }
  if (focused) {
    RECT focus = r;
    InflateRect(focus, -3, -3);
    dc.DrawFocusRect(focus);
  }
}

void TBitBtn::WndProc(TMessage& m) {
  if (m.msg == CN_DRAWITEM) {
    const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(m.lParam);
    DrawItem(*item.hDC, item.rcItem, (item.itemState & ODS_SELECTED) != 0, (item.itemState & ODS_FOCUS) != 0);
    // Marks the draw as handled, so TButton::WndProc is skipped.
    m.result = 1;
    return;
  }
  TButton::WndProc(m);
}
