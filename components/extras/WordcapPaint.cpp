// The painting of the caption bar: an off-screen picture of the bar (new window style) or of its text
// area (old style) with the background, the gradient bands, the icon and buttons, the OnDrawCaption
// handler and the caption parts, copied to the window in one piece.
#include <cmath>
#include <vector>

#include "components/extras/ScreenDepth.h"
#include "components/extras/Wordcap.h"
#include "components/extras/WordcapGeometry.h"
#include "framework/rtl/System.h"

using namespace wordcap;

namespace {

int Channel(COLORREF c, int shift) {
  // Shifts 0, 8 and 16 give the red, green and blue bytes of a COLORREF.
  return static_cast<int>((c >> shift) & 0xFF);
}

// The area filled from the left colour to the right one in `bands` vertical bands.
void FillBands(plat::Canvas& dc, const RECT& area, COLORREF left, COLORREF right, int bands) {
  const int width = area.right - area.left;
  // Band i spans from i*width/bands to (i+1)*width/bands, so the bands cover the area without gaps
  // even when the width does not divide evenly. Its colour runs from left at i = 0 to right at i =
  // bands-1. With 64 bands and red going from 0 to 255, band 21 gets 21*255/63 = 85.
  for (int i = 0; i < bands; ++i) {
    RECT band{area.left + MulDiv(i, width, bands), area.top, area.left + MulDiv(i + 1, width, bands),
              area.bottom};
    int rgb[3];
    for (int k = 0; k < 3; ++k) {
      const int from = Channel(left, 8 * k);
      const int to = Channel(right, 8 * k);
      // A single band takes the left colour, which also keeps bands - 1 from being a divisor of
      // zero.
      rgb[k] = bands == 1 ? from : from + MulDiv(i, to - from, bands - 1);
    }
    dc.FillRect(band, plat::CreateSolidBrush(RGB(rgb[0], rgb[1], rgb[2])));
  }
}

// The system's default application icon at a small size: a white window with a caption strip.
void DrawDefaultIcon(plat::Canvas& dc, int x, int y, int size) {
  RECT body{x + 1, y + 2, x + size - 1, y + size - 2};
  dc.FillRect(body, plat::CreateSolidBrush(RGB(255, 255, 255)));
  dc.FrameRect(body, plat::CreateSolidBrush(RGB(0, 0, 0)));
  RECT title{body.left + 1, body.top + 1, body.right - 1, body.top + 4};
  dc.FillRect(title, plat::CreateSolidBrush(plat::GetSysColor(COLOR_ACTIVECAPTION)));
}

void DrawCaptionButtons(plat::Canvas& dc, const FrameFacts& f, const RECT& bar) {
  const TCaptionButtons buttons = CaptionButtons(f);
  // Each button is 2 pixels narrower than the size metric and 4 pixels shorter than the bar.
  // Buttons are placed from the right edge leftward, and the close button is followed by an extra
  // 2-pixel gap.
  const int size = plat::GetSystemMetrics(IsToolWindow(f) && !f.designing ? SM_CXSMSIZE : SM_CXSIZE) - 2;
  const int top = bar.top + 2;
  const int height = bar.bottom - bar.top + 1 - 4;
  int right = bar.right - 2;
  auto draw = [&](UINT kind, bool enabled, int step) {
    dc.DrawFrameControl(RECT{right - size, top, right, top + height}, DFC_CAPTION,
                        kind | (enabled ? 0u : DFCS_INACTIVE));
    right -= step;
  };
  if (buttons.Contains(cbClose)) {
    draw(DFCS_CAPTIONCLOSE, true, size + 2);
  }
  if (buttons.Contains(cbMaximize)) {
    // Maximize shows restore on a zoomed window and minimize shows restore on an iconic one. A
    // button present only because its partner is enabled is drawn inactive.
    draw(f.zoomed ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMAX, f.icons.Contains(biMaximize), size);
  }
  if (buttons.Contains(cbMinimize)) {
    draw(f.iconic ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMIN, f.icons.Contains(biMinimize), size);
  }
  if (buttons.Contains(cbHelp)) {
    draw(DFCS_CAPTIONHELP, true, size);
  }
}

// The three parts with the widths they take and whether each is drawn.
struct PartLayout {
  TCompanyText* part;
  // The measured text width plus the 3-pixel gap that is drawn before the part.
  int width;
  // Cleared when the part is dropped for lack of room.
  bool kept;
};

int TextWidthIn(plat::Canvas& dc, const TFont* font, const std::string& text) {
  plat::CanvasStateSaver saved(dc);
  dc.SelectFont(font->Handle());
  return dc.TextWidth(text);
}

}  // namespace

namespace wordcap {

// Places and draws the parts in the text area.
void DrawCaptionParts(plat::Canvas& dc, std::vector<PartLayout> parts, RECT area, bool active,
                      TJustification justification, bool newStyle) {
  const int areaWidth = area.right - area.left;
  auto sum = [&](std::size_t from) {
    int total = 0;
    for (std::size_t i = from; i < parts.size(); ++i) {
      total += parts[i].part->Visible() ? parts[i].width : 0;
    }
    return total;
  };
  // When the visible parts together are at least as wide as the area, the company part is dropped,
  // then the application-name part if the rest still does not fit. The caption part is always kept
  // and is cut with an ellipsis instead. With an area of 200 and widths 80, 70 and 90, the sum of
  // 240 drops the company part, and 160 fits.
  if (sum(0) >= areaWidth) {
    parts[0].kept = false;
    if (sum(1) >= areaWidth) {
      parts[1].kept = false;
    }
  }
  int block = 0;
  for (const PartLayout& p : parts) {
    block += p.kept && p.part->Visible() ? p.width : 0;
  }
  // jAuto centres only in the old window style. Centring and right alignment apply only while the
  // kept block is narrower than the area; with an area of 200 and a block of 160, centring moves
  // the start 20 pixels right.
  const bool centre = justification == jCenter || (justification == jAuto && !newStyle);
  if (centre && block < areaWidth) {
    area.left += (areaWidth - block) / 2;
  } else if (justification == jRight && block < areaWidth) {
    area.left = area.right - block;
  }
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const TCompanyText* part = parts[i].part;
    const std::string caption = part->StoredCaption();
    const bool isCaption = i + 1 == parts.size();
    // Empty company or application-name parts are skipped, but the caption part is drawn even when
    // empty.
    if (!parts[i].kept || !part->Visible() || (!isCaption && caption.empty())) {
      continue;
    }
    area.left += 3;
    plat::CanvasStateSaver saved(dc);
    dc.SelectFont(part->Font()->Handle());
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(ColorToRGB(active ? part->ColorActive() : part->ColorInactive()));
    RECT r = area;
    dc.DrawText(caption, r, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS | DT_NOPREFIX);
    // The advance uses the full text width even when DrawText cut the text with an ellipsis.
    area.left += dc.TextWidth(caption);
  }
}

}  // namespace wordcap

RECT TBandCaption::PaintCaptionBar(bool active) {
  // Without a window, or for a borderless form outside design, nothing is painted, and the empty
  // rectangle tells the caller so.
  if (fForm == nullptr || !fForm->HandleAllocated()) {
    return RECT{};
  }
  const FrameFacts f = FactsOf(*fForm);
  if (f.border == bsNone && !f.designing) {
    return RECT{};
  }
  const RECT bar = CaptionBarRect(f);
  RECT text = TextArea(f);
  // The new style repaints the whole bar, including the icon and buttons; the old style repaints
  // only the text area between them.
  const RECT painted = f.newStyle ? bar : text;
  const int width = painted.right - painted.left;
  const int height = painted.bottom - painted.top;
  HWND hwnd = fForm->WindowHandle();
  // A zero-sized area skips the window DC, and every return after this point releases the DC it
  // got.
  plat::HDC dc = width > 0 && height > 0 ? plat::GetWindowDC(hwnd) : nullptr;
  if (dc == nullptr) {
    return RECT{};
  }
  TBitmap picture;
  picture.SetSize(width, height);
  if (picture.Empty()) {
    plat::ReleaseDC(hwnd, dc);
    return RECT{};
  }
  TCanvas* canvas = picture.Canvas();
  plat::Canvas& mem = *canvas->Handle();
  // Moving the bitmap's origin to the painted rectangle's corner lets all the drawing below use
  // window coordinates.
  mem.SetWindowOrgEx(painted.left, painted.top);

  const int depth = ScreenColorDepth();
  // geSmart needs at least 8 bits per pixel when active and more than 8 when inactive, so on an
  // 8-bit display only the active bar gets the gradient.
  const bool gradient = fEnabled == geAlways || (fEnabled == geWhenActive && active) ||
                        (fEnabled == geSmart && (active ? depth >= 8 : depth > 8));
  const COLORREF left = ColorToRGB(active ? fColorLeftActive : fColorLeftInactive);
  const COLORREF right = ColorToRGB(active ? fColorRightActive : fColorRightInactive);
  const COLORREF system = ColorToRGB(active ? clActiveCaption : clInactiveCaption);
  if (f.newStyle) {
    // The whole bar is filled first, so the area around the gradient and behind the buttons
    // matches the gradient's right colour.
    mem.FillRect(bar, plat::CreateSolidBrush(gradient ? right : system));
  }
  if (gradient) {
    FillBands(mem, text, left, right, fNumColors);
  } else {
    mem.FillRect(text, plat::CreateSolidBrush(system));
  }
  if (f.newStyle) {
    if (ShowsIcon(f)) {
      int icon = plat::GetSystemMetrics(SM_CXSMICON);
      // A zero small-icon metric falls back to the button width.
      if (icon <= 0) {
        icon = plat::GetSystemMetrics(SM_CXSIZE);
      }
      DrawDefaultIcon(mem, text.left + 2, text.top + 1, icon);
      text.left += icon + 2;
    }
    DrawCaptionButtons(mem, f, bar);
  }
  if (OnDrawCaption) {
    canvas->Font()->Assign(fSystemFont.get());
    // The handler runs after the background, icon and buttons but before the parts, with the
    // system caption font set. It gets the text rectangle by reference, so a change it makes also
    // moves where the parts are drawn.
    OnDrawCaption(this, canvas, text);
  }
  // The caption part's text is recomputed from the form's text before it is measured.
  fCaption->SetStoredCaption(fCaption->GetCaption());
  std::vector<PartLayout> parts;
  for (TCompanyText* part :
       {static_cast<TCompanyText*>(fCompany.get()), static_cast<TCompanyText*>(fAppName.get()),
        static_cast<TCompanyText*>(fCaption.get())}) {
    parts.push_back(PartLayout{part, TextWidthIn(mem, part->Font(), part->StoredCaption()) + 3, true});
  }
  DrawCaptionParts(mem, parts, text, active, fJustification, f.newStyle);

  // The finished picture reaches the window in one copy, at the same window coordinates it was
  // drawn at, so the window never shows the drawing stages.
  dc->BitBlt(painted.left, painted.top, width, height, &mem, painted.left, painted.top, SRCCOPY);
  plat::ReleaseDC(hwnd, dc);
  return painted;
}
