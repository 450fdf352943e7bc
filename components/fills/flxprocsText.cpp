/*
 * Draws and measures captions in 3D styles. DrawText3D first works out the style's mode, then the
 * face colour and the effective style from the enabled flag and the disabled style. It builds a
 * font, turned when the mode is rotated, and draws each copy from CopiesOf in list order, so the
 * face is drawn last; TextScope restores the canvas on every exit. MeasureText3D measures on a 1×1
 * scratch canvas and writes a position back into a TFlxFxCaption: a positioned caption is reset to
 * (0, 0), and a rotated one gets the point that centres it in its turned box.
 */
#include "components/fills/flxprocsText.h"

#include <cmath>
#include <numbers>

#include "components/fills/flxprocsPaint.h"
#include "components/fills/flxprocsUtil.h"
#include "framework/rtl/System.h"
#include "platform/gfx/Font.h"

namespace {

// A text longer than this is cut before drawing; measuring cuts it too, except for a rotated
// style.
constexpr std::size_t kMaxText = 255;

// Plain applies no offset or angle; Positioned shifts the start by PosX/PosY; Rotated also turns
// the font and draws from a single point, with no format.
enum class Mode { Plain, Positioned, Rotated };

// Only a TFlxFxCaption gives a position or an angle; any other style is Plain.
Mode ModeOf(TFlx3DCaption* style) {
  auto* fx = ClassCast<TFlxFxCaption>(style);
  if (fx == nullptr) {
    return Mode::Plain;
  }
  return fx->Angle() != 0 ? Mode::Rotated : Mode::Positioned;
}

// Example: a 300-character text gives its first 255 characters; a text of 255 or fewer comes back
// whole.
std::string Cut(const std::string& text) {
  return text.size() > kMaxText ? text.substr(0, kMaxText) : text;
}

// One copy of the text: its colour and its offset from the start rectangle.
struct TextCopy {
  TColor color;
  int offset;
};

// The face is the last entry in every case, so it is drawn over the light and shadow copies; each
// offset moves a copy right and down by the same amount. Example: tdRaised with LightDepth 2 draws
// the light copy at 0 and the face at (2, 2), and tdSunken swaps the offsets. A style not listed
// gives the face alone.
std::vector<TextCopy> CopiesOf(TFlxThreeDStyle style, const TFlx3DCaption& s, TColor face) {
  int ld = s.LightDepth();
  int sd = s.ShadowDepth();
  switch (style) {
    case flx::tdSunken:
      return {{s.LightColor(), ld}, {face, 0}};
    case flx::tdRaised:
      return {{s.LightColor(), 0}, {face, ld}};
    case flx::tdSunkenShadow:
    case flx::tdPColorSunken:
      return {{s.ShadowColor(), 0}, {s.LightColor(), ld + sd}, {face, sd}};
    case flx::tdRaisedShadow:
    case flx::tdPColorRaised:
      return {{s.ShadowColor(), ld + sd}, {s.LightColor(), 0}, {face, ld}};
    case flx::tdShadow:
      return {{s.ShadowColor(), sd}, {face, 0}};
    default:
      return {{face, 0}};
  }
}

// The canvas's state and extra spacing kept and given back, also when drawing fails.
class TextScope {
 public:
  explicit TextScope(plat::Canvas& dc) : fDc(dc), fSaved(dc), fExtra(dc.GetTextCharacterExtra()) {}
  ~TextScope() { fDc.SetTextCharacterExtra(fExtra); }  // then fSaved gives the state back
  // Not copyable, so the state and spacing are given back exactly once.
  TextScope(const TextScope&) = delete;
  TextScope& operator=(const TextScope&) = delete;

 private:
  plat::Canvas& fDc;
  plat::CanvasStateSaver fSaved;
  int fExtra;
};

}  // namespace

// Without a style the text is drawn plainly with the canvas font and the format: the flags and
// clip are ignored and no state is saved.
void DrawText3D(TCanvas* canvas, const std::string& text, TFlx3DCaption* style, const RECT& textRect,
                UINT format, unsigned flags, const RECT* clip) {
  // Nothing is drawn for a null canvas, an empty text or an empty rectangle.
  if (canvas == nullptr || text.empty() || IsRectEmpty(textRect)) {
    return;
  }
  const std::string shown = Cut(text);
  if (style == nullptr) {
    RECT r = textRect;
    canvas->Handle()->SelectFont(canvas->Font()->Handle());
    canvas->Handle()->DrawText(shown, r, format);
    return;
  }
  const Mode mode = ModeOf(style);
  plat::Canvas& dc = *canvas->Handle();
  // Created before the clip is narrowed and the spacing is changed, so both are undone on return
  // or when a draw call throws.
  TextScope scope(dc);
  if ((flags & kFlxTextClip) != 0) {
    // A null clip with kFlxTextClip clips to the text rectangle itself.
    const RECT& c = clip != nullptr ? *clip : textRect;
    dc.IntersectClipRect(c.left, c.top, c.right, c.bottom);
  }
  TFlxThreeDStyle effective = style->Style();
  TColor face = canvas->Font()->Color();
  // Enabled text, or a style without a disabled look, uses the font colour, but the PColor styles
  // take the brush colour. Disabled text is clGrayText, and it is drawn sunken when the disabled
  // style is ds3d, or dsAuto together with kFlxTextSunkenWhenDisabled.
  if ((flags & kFlxTextEnabled) != 0 || style->DisabledStyle() == flx::dsNone) {
    if (effective == flx::tdPColorSunken || effective == flx::tdPColorRaised) {
      face = canvas->Brush()->Color();
    }
  } else {
    face = clGrayText;
    if (style->DisabledStyle() == flx::ds3d ||
        (style->DisabledStyle() == flx::dsAuto && (flags & kFlxTextSunkenWhenDisabled) != 0)) {
      effective = flx::tdSunken;
    }
  }
  TFont font;
  font.Assign(canvas->Font());
  LOGFONT logFont = font.LogFont();
  auto* fx = ClassCast<TFlxFxCaption>(style);
  if (mode == Mode::Rotated) {
    // The LOGFONT fields take tenths of a degree, so an angle of 45 gives 450; the orientation is
    // set equal so the characters turn with the baseline.
    logFont.lfEscapement = fx->Angle() * 10;
    logFont.lfOrientation = logFont.lfEscapement;
  }
  plat::HFONT handle = plat::CreateFontIndirect(logFont);
  RECT start = textRect;
  // fx is not null here, because ModeOf returns Plain whenever the cast fails.
  if (mode != Mode::Plain) {
    start.left += fx->PosX();
    start.top += fx->PosY();
  }
  if (style->Tracing() != 0) {
    dc.SetTextCharacterExtra(style->Tracing());
  }
  dc.SetBkMode(TRANSPARENT);
  dc.SelectFont(handle);
  // MeasureText3D adds the same depth to the width, so this gives back the width the text itself
  // was measured in.
  start.right -= style->Depth(effective);
  for (const TextCopy& c : CopiesOf(effective, *style, face)) {
    dc.SetTextColor(ColorToRGB(c.color));
    RECT moved = start;
    OffsetRect(moved, c.offset, c.offset);
    // A rotated copy starts at the moved top-left corner; the format and the rectangle's size play
    // no part, and the turned font gives the angle.
    if (mode == Mode::Rotated) {
      dc.ExtTextOut(moved.left, moved.top, 0, nullptr, shown);
    } else {
      dc.DrawText(shown, moved, format);
    }
  }
}

void MeasureText3D(const std::string& text, TFlx3DCaption* style, RECT& rect, TFont* font, bool wordWrap,
                   bool accelerator, int margin) {
  // The 1×1 bitmap only gives a canvas to measure with; nothing is shown.
  plat::Bitmap scratch(1, 1);
  plat::Canvas dc(scratch);
  // font must not be null.
  dc.SelectFont(font->Handle());
  const Mode mode = ModeOf(style);
  auto* fx = ClassCast<TFlxFxCaption>(style);
  const int depth = style != nullptr ? style->Depth(style->Style()) : 0;
  if (style != nullptr && style->Tracing() != 0) {
    dc.SetTextCharacterExtra(style->Tracing());
  }
  if (mode != Mode::Rotated) {
    if (mode == Mode::Positioned) {
      // Measuring clears a positioned caption's offset, also when it is called from painting
      // through AlignedTextRect.
      fx->SetPosition(0, 0);
    }
    // An empty text, or a lone "&" when accelerators are processed, is measured as one blank so
    // the result keeps a line's height.
    const bool blank = text.empty() || (accelerator && text == "&");
    const std::string measured = blank ? std::string(" ") : Cut(text);
    // With DT_CALCRECT, DrawText only measures: it sets rect's right and bottom to fit the text,
    // keeping left and top, and with DT_WORDBREAK the lines are broken at rect's width.
    UINT format =
        DT_CALCRECT | DT_EXPANDTABS | (wordWrap ? DT_WORDBREAK : 0) | (accelerator ? 0 : DT_NOPREFIX);
    dc.DrawText(measured, rect, format);
    rect.right += depth;
    rect.bottom += depth;
  } else {
    // A rotated text is measured uncut and on one line.
    SIZE size = dc.GetTextExtentPoint32(text.empty() ? std::string(" ") : text);
    int w = size.cx;
    int h = size.cy;
    // The text box plus depth, turned into its bounding box at (0, 0).
    rect = RECT{0, 0, w + depth, h + depth};
    RotatedRectSize(rect, fx->Angle());
    // The start point is the box centre minus the turned half-size of the text. Example: a 100×20
    // text at 90° gives a 20×100 box with centre (10, 50), so PosX = 10 − 10 = 0 and PosY = 50 +
    // 50 = 100: the text starts at the bottom-left corner and runs upward.
    const int cx = rect.left + (rect.right - rect.left) / 2;
    const int cy = rect.top + (rect.bottom - rect.top) / 2;
    const int hw = w / 2;
    const int hh = h / 2;
    const double theta = fx->Angle() * std::numbers::pi / 180.0;
    // d is about half the copies' largest offset, minus 1 and not below 0; pulling the start back
    // by it keeps the offset copies nearer the centre. Example: tdRaised with LightDepth 4 gives d
    // = 1.
    int d = 0;
    switch (fx->Style()) {
      case flx::tdSunken:
      case flx::tdRaised:
        d = fx->LightDepth() / 2 - 1;
        break;
      case flx::tdSunkenShadow:
      case flx::tdRaisedShadow:
      case flx::tdPColorSunken:
      case flx::tdPColorRaised:
        d = (fx->LightDepth() + fx->ShadowDepth()) / 2 - 1;
        break;
      case flx::tdShadow:
        d = fx->ShadowDepth() / 2 - 1;
        break;
      default:
        break;
    }
    d = std::max(d, 0);
    fx->SetPosX(static_cast<std::uint16_t>(Round(cx - std::cos(theta) * hw - std::sin(theta) * hh) - d));
    fx->SetPosY(static_cast<std::uint16_t>(Round(cy + std::sin(theta) * hw - std::cos(theta) * hh) - d));
  }
  // Example: margin 3 adds 8 to both the width and the height.
  rect.right += 2 * (margin + 1);
  rect.bottom += 2 * (margin + 1);
}

RECT AlignedTextRect(TFlxAlignment alignment, const std::string& text, TFlx3DCaption* style, const RECT& rect,
                     TFont* font, bool wordWrap, bool accelerator) {
  // MeasureText3D keeps the left and top, so measured becomes the text's size at the rectangle's
  // corner, and AlignRectIn then places it. It also sets the caption style's position as
  // MeasureText3D does.
  RECT measured = rect;
  measured.right -= 1;
  MeasureText3D(text, style, measured, font, wordWrap, accelerator, 0);
  return AlignRectIn(alignment, measured, rect);
}

bool IsTrueTypeFont(TFont* font) {
  if (font == nullptr) {
    return false;
  }
  plat::Bitmap scratch(1, 1);
  plat::Canvas dc(scratch);
  dc.SelectFont(font->Handle());
  TEXTMETRIC metrics;
  // False also when the text metrics cannot be read.
  return dc.GetTextMetrics(metrics) && (metrics.tmPitchAndFamily & TMPF_TRUETYPE) != 0;
}

bool IsCanvasFontTrueType(TCanvas* canvas) {
  return canvas != nullptr && IsTrueTypeFont(canvas->Font());
}
