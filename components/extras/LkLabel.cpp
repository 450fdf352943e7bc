/*
 * Paints a label's caption in one of three ways and keeps its font, angle and fly-by colour
 * consistent. Paint fills the background unless the label is transparent. It then sends roCurve to
 * DrawCurvedText and everything else to DrawFlatText, which picks DrawUnrotated for roNone and
 * DrawRotated otherwise. Every path draws the StyledCopies first and the main text last, so the
 * main text lies on top. The angle and rotation setters swap a non-TrueType font for Arial outside
 * loading, and Loaded does the same once streaming ends. fSavedColor and fFlyByShown are shared by
 * MouseEntered, MouseLeft and SetFlyByEnabled.
 */
#include "components/extras/LkLabel.h"

#include <cmath>
#include <numbers>

namespace {

// The pitch values CreateRotatedFont writes into lfPitchAndFamily; the family bits stay zero.
constexpr BYTE kDefaultPitch = 0;
constexpr BYTE kFixedPitch = 1;
constexpr BYTE kVariablePitch = 2;

// Rounds to the nearest integer, halves to the even neighbour.
int RoundEven(double value) {
  // std::nearbyint follows the current floating-point rounding mode, so the half-to-even result
  // assumes the default mode: 2.5 gives 2 and 3.5 gives 4.
  return static_cast<int>(std::nearbyint(value));
}

// Selects a font into a canvas for the lifetime of the object, then puts the previous one back.
class SelectedFont {
 public:
  // SelectFont returns the font that was selected before; it is kept so the destructor can put it
  // back.
  SelectedFont(plat::Canvas& dc, plat::HFONT font) : fDc(dc), fOld(dc.SelectFont(std::move(font))) {}
  ~SelectedFont() { fDc.SelectFont(fOld); }
  // Copying is deleted so the previous font is put back exactly once.
  SelectedFont(const SelectedFont&) = delete;
  SelectedFont& operator=(const SelectedFont&) = delete;

 private:
  plat::Canvas& fDc;
  plat::HFONT fOld;
};

}  // namespace

TLkLabel::TLkLabel(TComponent* owner) : TCustomLabel(owner) {}

void TLkLabel::Publish(Publisher<TLkLabel>& p) {
  p.Property("Alignment", &TLkLabel::Alignment, &TLkLabel::SetAlignment).Default(taLeftJustify);
  p.Property("AutoSize", &TLkLabel::AutoSize, &TLkLabel::SetAutoSize).Default(true);
  p.Property("FocusControl", &TLkLabel::FocusControl, &TLkLabel::SetFocusControl);
  p.Property("ShowAccelChar", &TLkLabel::ShowAccelChar, &TLkLabel::SetShowAccelChar).Default(true);
  p.Property("Transparent", &TLkLabel::Transparent, &TLkLabel::SetTransparent).Default(false);
  p.Property("WordWrap", &TLkLabel::WordWrap, &TLkLabel::SetWordWrap).Default(false);
  p.Property("Angle", &TLkLabel::Angle, &TLkLabel::SetAngle).Default(0);
  p.Property("CenterPoint", &TLkLabel::CenterPoint, &TLkLabel::SetCenterPoint).Default(cpCenter);
  p.Property("FlyByColor", &TLkLabel::FlyByColor, &TLkLabel::SetFlyByColor, TypeColor()).Default(clHighlight);
  p.Property("FlyByEnabled", &TLkLabel::FlyByEnabled, &TLkLabel::SetFlyByEnabled).Default(false);
  p.Property("LightTextStyle", &TLkLabel::LightTextStyle, &TLkLabel::SetLightTextStyle).Default(false);
  p.Property("Rotation", &TLkLabel::Rotation, &TLkLabel::SetRotation).Default(roNone);
  p.Property("HighlightColor", &TLkLabel::HighlightColor, &TLkLabel::SetHighlightColor, TypeColor())
      .Default(clBtnHighlight);
  p.Property("ShadowColor", &TLkLabel::ShadowColor, &TLkLabel::SetShadowColor, TypeColor())
      .Default(clBtnShadow);
  p.Property("ShadowDepth", &TLkLabel::ShadowDepth, &TLkLabel::SetShadowDepth).Default(2);
  p.Property("TextStyle", &TLkLabel::TextStyle, &TLkLabel::SetTextStyle).Default(tsRecessed);
  p.Event("OnMouseEnter", &TLkLabel::OnMouseEnter);
  p.Event("OnMouseLeave", &TLkLabel::OnMouseLeave);
}

// ---- Properties ---------------------------------------------------------------------------------------

bool TLkLabel::IsTrueTypeFont() const {
  // Only the TMPF_TRUETYPE bit of the current font's metrics is tested; bitmap and vector fonts
  // both count as not scalable.
  return (Font()->Handle()->Metrics().tmPitchAndFamily & TMPF_TRUETYPE) != 0;
}

void TLkLabel::MakeFontScalable() {
  // Only the font name changes, and only when the current font is not TrueType.
  if (!IsTrueTypeFont()) {
    Font()->SetName("Arial");
  }
}

void TLkLabel::SetAngle(int angle) {
  if (angle == fAngle) {
    return;
  }
  // While loading, the font may not be streamed in yet, so Loaded makes it scalable afterwards
  // instead.
  const bool loading = ComponentState().Contains(csLoading);
  if (!loading && angle != 0) {
    MakeFontScalable();
  }
  // For example, -90 becomes 270, 450 becomes 90 and 360 becomes 0.
  fAngle = angle < 0 ? 360 + angle : angle % 360;
  if (fAngle != 0) {
    // AutoSize is switched off for any non-zero angle, also while loading.
    SetAutoSize(false);
  }
  // DrawUnrotated never reads fAngle, so with roNone a new angle needs no repaint.
  if (fRotation != roNone) {
    Invalidate();
  }
}

void TLkLabel::SetRotation(TRotation rotation) {
  if (rotation == fRotation) {
    return;
  }
  if (!ComponentState().Contains(csLoading) && rotation != roNone) {
    MakeFontScalable();
  }
  fRotation = rotation;
  // Resetting to cpCenter matches GetCenterPoint, which ignores fCenterPoint for roFlat.
  if (rotation == roFlat) {
    fCenterPoint = cpCenter;
  }
  Invalidate();
}

void TLkLabel::SetCenterPoint(TCenterPoint point) {
  fCenterPoint = point;
  Invalidate();
}

void TLkLabel::SetFlyByColor(TColor color) {
  fFlyByColor = color;
  Invalidate();
}

void TLkLabel::SetFlyByEnabled(bool enabled) {
  fFlyByEnabled = enabled;
  // Only a colour saved on entry and not yet put back is restored: a label the mouse is not over keeps
  // the colour it has.
  if (!enabled && fFlyByShown) {
    fFlyByShown = false;
    Font()->SetColor(fSavedColor);
  }
  Invalidate();
}

void TLkLabel::SetLightTextStyle(bool light) {
  fLightTextStyle = light;
  Invalidate();
}

void TLkLabel::SetHighlightColor(TColor color) {
  fHighlightColor = color;
  Invalidate();
}

void TLkLabel::SetShadowColor(TColor color) {
  fShadowColor = color;
  Invalidate();
}

// The depth is the offset of the tsShadow copy, and also the left shift of right-aligned unrotated
// text.
void TLkLabel::SetShadowDepth(int depth) {
  fShadowDepth = depth;
  Invalidate();
}

void TLkLabel::SetTextStyle(TTextStyle style) {
  fTextStyle = style;
  Invalidate();
}

void TLkLabel::Loaded() {
  TCustomLabel::Loaded();
  // An angle streamed without a rotation is given roFlat so that it takes effect.
  if (fAngle != 0 && fRotation == roNone) {
    SetRotation(roFlat);
  }
  // This covers the scalable-font switch that SetAngle and SetRotation skip while loading.
  if (fRotation != roNone) {
    MakeFontScalable();
  }
}

void TLkLabel::WndProc(TMessage& m) {
  // The base handler runs first, so the new font or text is already in place when it is checked
  // here.
  TCustomLabel::WndProc(m);
  switch (m.msg) {
    case CM_FONTCHANGED:
      if (!ComponentState().Contains(csLoading) && fAngle != 0 && !IsTrueTypeFont()) {
        // The field is written directly rather than through SetAngle, so AutoSize and the rotation
        // are left as they are.
        fAngle = 0;
        Invalidate();
      }
      break;
    case CM_TEXTCHANGED:
      if (Parent() != nullptr && Showing()) {
        Repaint();
      }
      break;
    case CM_MOUSEENTER:
      MouseEntered();
      break;
    case CM_MOUSELEAVE:
      MouseLeft();
      break;
    default:
      break;
  }
}

void TLkLabel::MouseEntered() {
  // The !fFlyByShown test stops a repeated enter from saving the fly-by colour as the colour to
  // restore.
  if (fFlyByEnabled && !fFlyByShown) {
    fSavedColor = Font()->Color();
    fFlyByShown = true;
    Font()->SetColor(fFlyByColor);
  }
  // The events fire whether or not fly-by is enabled.
  if (OnMouseEnter) {
    OnMouseEnter(this);
  }
}

void TLkLabel::MouseLeft() {
  if (fFlyByEnabled && fFlyByShown) {
    fFlyByShown = false;
    Font()->SetColor(fSavedColor);
  }
  if (OnMouseLeave) {
    OnMouseLeave(this);
  }
}

// ---- Geometry -----------------------------------------------------------------------------------------

POINT TLkLabel::GetCenterPoint() const {
  const int w = Width();
  const int h = Height();
  if (fRotation == roFlat) {
    return POINT{w / 2, h / 2};
  }
  // Both tables are indexed by TCenterPoint's declaration order: cpLeftCenter (3) gives (0, h/2)
  // and cpLowerRight (8) gives (w, h); a width of 101 has the half 50.
  static constexpr int kX[] = {0, 1, 2, 0, 1, 2, 0, 1, 2};  // in halves of the width
  static constexpr int kY[] = {0, 0, 0, 1, 1, 1, 2, 2, 2};
  auto part = [](int size, int halves) { return halves == 0 ? 0 : halves == 1 ? size / 2 : size; };
  return POINT{part(w, kX[fCenterPoint]), part(h, kY[fCenterPoint])};
}

// The radii reach from the centre point to the far edge: w/2 and h/2 from the centre, the full
// width or height on a side, and both full values from a corner.
POINT TLkLabel::GetRadius() const {
  const int w = Width();
  const int h = Height();
  switch (fCenterPoint) {
    case cpUpperCenter:
    case cpLowerCenter:
      return POINT{w / 2, h};
    case cpLeftCenter:
    case cpRightCenter:
      return POINT{w, h / 2};
    case cpCenter:
      return POINT{w / 2, h / 2};
    default:
      return POINT{w, h};
  }
}

plat::HFONT TLkLabel::CreateRotatedFont(const TFont& font, int angle) {
  LOGFONT lf;
  lf.lfHeight = font.Height();
  lf.lfWidth = 0;
  // lfEscapement is in tenths of a degree, so 45 degrees becomes 450; lfOrientation stays 0.
  lf.lfEscapement = angle * 10;
  lf.lfOrientation = 0;
  const TFontStyles style = font.Style();
  // Only bold versus normal is carried over; other weights are lost.
  lf.lfWeight = style.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = style.Contains(fsItalic) ? 1 : 0;
  lf.lfUnderline = style.Contains(fsUnderline) ? 1 : 0;
  lf.lfStrikeOut = style.Contains(fsStrikeOut) ? 1 : 0;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfPitchAndFamily = font.Pitch() == fpVariable ? kVariablePitch
                        : font.Pitch() == fpFixed  ? kFixedPitch
                                                   : kDefaultPitch;
  lf.lfFaceName = font.Name();
  return plat::CreateFontIndirect(lf);
}

// ---- Painting -----------------------------------------------------------------------------------------

std::vector<TLkLabel::Copy> TLkLabel::StyledCopies() const {
  // For tsRaised without light style, the shadow is drawn at (+1,+1) and then the highlight at
  // (-1,-1); light style keeps only the highlight. tsNormal yields no copies, only the main text.
  switch (fTextStyle) {
    case tsRaised:
      if (fLightTextStyle) {
        return {{fHighlightColor, -1, -1}};
      }
      return {{fShadowColor, 1, 1}, {fHighlightColor, -1, -1}};
    case tsRecessed:
      if (fLightTextStyle) {
        return {{fHighlightColor, 1, 1}};
      }
      return {{fHighlightColor, 1, 1}, {fShadowColor, -1, -1}};
    case tsShadow:
      return {{fShadowColor, fShadowDepth, fShadowDepth}};
    default:
      return {};
  }
}

TColor TLkLabel::MainTextColor() const {
  // A disabled label paints its main text in clGrayText, while the styled copies keep their own
  // colours.
  return Enabled() ? Font()->Color() : clGrayText;
}

void TLkLabel::Paint() {
  plat::Canvas& dc = *Canvas()->Handle();
  if (!Transparent()) {
    dc.FillRect(ClientRect(), plat::CreateSolidBrush(ColorToRGB(Color())));
  }
  // A transparent background mode keeps each drawing from blotting out the copies drawn before it.
  dc.SetBkMode(TRANSPARENT);
  if (fRotation == roCurve) {
    DrawCurvedText();
  } else {
    DrawFlatText();
  }
}

void TLkLabel::DrawFlatText() {
  plat::Canvas& dc = *Canvas()->Handle();
  // DrawRotated selects its rotated font on top of this one, and each selection is undone in
  // reverse order.
  SelectedFont font(dc, Font()->Handle());
  if (fRotation == roNone) {
    DrawUnrotated(TextFormat());
  } else {
    DrawRotated();
  }
}

void TLkLabel::DrawUnrotated(UINT format) {
  plat::Canvas& dc = *Canvas()->Handle();
  const std::string text = GetLabelText();
  const RECT client = ClientRect();
  const bool right = Alignment() == taRightJustify;
  for (const Copy& copy : StyledCopies()) {
    RECT r = client;
    // A right-aligned shadow moves down only. With depth 2, the copy is drawn at (0,+2) and the
    // main text at (-2,0).
    if (fTextStyle == tsShadow && right) {
      OffsetRect(r, 0, fShadowDepth);
    } else {
      OffsetRect(r, copy.dx, copy.dy);
    }
    dc.SetTextColor(ColorToRGB(copy.color));
    dc.DrawText(text, r, format);
  }
  RECT r = client;
  if (right) {
    OffsetRect(r, -fShadowDepth, 0);
  }
  dc.SetTextColor(ColorToRGB(MainTextColor()));
  dc.DrawText(text, r, format);
}

void TLkLabel::DrawRotated() {
  plat::Canvas& dc = *Canvas()->Handle();
  const std::string text = GetLabelText();
  const RECT client = ClientRect();
  POINT p = GetCenterPoint();
  // r is the angle plus a quarter turn, so cos(r) equals -sin(angle). With a text height of 20, s
  // is 5. At 30 degrees, cos(r) is -0.5 and dx rounds -2.5 to -2, so p.x grows by 2; sin(r)*5 is
  // 4.33, so the default case adds 4 to p.y.
  const double r = fAngle * std::numbers::pi / 180 + std::numbers::pi / 2;
  // The text is measured with the unrotated font selected by DrawFlatText, before the rotated font
  // is selected at 429.
  const int th = dc.TextHeight("Pp");
  const double s = th / 4.0;
  const int w = dc.TextWidth(text);
  const int sd = fTextStyle == tsShadow ? fShadowDepth : 0;
  const TAlignment alignment = Alignment();
  const int dx = RoundEven(std::cos(r) * s);
  UINT align = TA_BASELINE;
  // Exact quarter turns are placed along an edge by Alignment. All other angles are centred on the
  // baseline at the centre point, moved sideways by a quarter of the text height.
  switch (fAngle) {
    case 0:
    case 360:
      align = TA_LEFT | TA_TOP;
      if (alignment == taCenter) {
        align = TA_CENTER | TA_TOP;
      } else if (alignment == taRightJustify) {
        p.x = client.right - w - sd;
      } else {
        p.x = sd;
      }
      // With TA_TOP, raising the origin by half the text height centres the line vertically on the
      // centre point.
      p.y -= th / 2;
      break;
    case 90:
      p.x -= dx;
      // At 90 degrees the text runs upwards from p.y. With bottom 100 and width 60, centring gives
      // y = 80, so the text spans 80 to 20.
      p.y = alignment == taCenter         ? client.bottom - (client.bottom - w) / 2
            : alignment == taRightJustify ? w + client.top + sd
                                          : client.bottom - sd;
      break;
    case 180:
      p.x = alignment == taCenter         ? client.right - (client.right - w) / 2
            : alignment == taRightJustify ? w
                                          : client.right - sd;
      p.y -= th / 4;
      break;
    case 270:
      p.x -= dx;
      p.y = alignment == taCenter         ? (client.bottom - w) / 2
            : alignment == taRightJustify ? client.bottom - w - sd
                                          : sd;
      break;
    default:
      p.x -= dx;
      p.y += RoundEven(std::sin(r) * s);
      align = TA_BASELINE | TA_CENTER;
      break;
  }
  SelectedFont font(dc, CreateRotatedFont(*Font(), fAngle));
  // The previous alignment is kept and restored at 437, after the last ExtTextOut.
  const UINT oldAlign = dc.SetTextAlign(align);
  for (const Copy& copy : StyledCopies()) {
    dc.SetTextColor(ColorToRGB(copy.color));
    dc.ExtTextOut(p.x + copy.dx, p.y + copy.dy, ETO_CLIPPED, &client, text);
  }
  dc.SetTextColor(ColorToRGB(MainTextColor()));
  dc.ExtTextOut(p.x, p.y, ETO_CLIPPED, &client, text);
  dc.SetTextAlign(oldAlign);
}

void TLkLabel::DrawCurvedText() {
  plat::Canvas& dc = *Canvas()->Handle();
  const POINT c = GetCenterPoint();
  const POINT radius = GetRadius();
  // A label without width has no ellipse to follow.
  if (radius.x == 0) {
    return;
  }
  const std::string text = GetLabelText();
  // The font's LOGFONT is copied once; only its escapement changes for each character.
  LOGFONT lf = Font()->LogFont();
  SelectedFont restore(dc, Font()->Handle());
  const UINT oldAlign = dc.SetTextAlign(TA_BASELINE | TA_CENTER);
  const std::vector<Copy> copies = StyledCopies();
  double a = fAngle * std::numbers::pi / 180;
  std::size_t i = 0;
  while (i < text.size()) {
    char32_t ch = 0;
    // DecodeChar gives the byte length of the character at i, so characters of several bytes are
    // drawn as one.
    const std::size_t length = plat::DecodeChar(text, i, ch);
    const std::string_view character(text.data() + i, length);
    i += length;
    const int h = dc.TextHeight("Yy");
    // The radius shrinks by the text height to keep the glyphs inside the ellipse. With
    // c=(100,50), radius=(100,50), h=20 and a=0, the character lands at (100,20), the top.
    const int x = c.x - RoundEven(std::sin(a) * (radius.x - h));
    const int y = c.y - RoundEven(std::cos(a) * (radius.y - h));
    // The angle in radians becomes tenths of a degree: a of π/2 gives 900.
    lf.lfEscapement = RoundEven(a * 1800 / std::numbers::pi);
    // Each character's font replaces the one before it, and `restore` puts the label's own font
    // back on return.
    dc.SelectFont(plat::CreateFontIndirect(lf));
    for (const Copy& copy : copies) {
      dc.SetTextColor(ColorToRGB(copy.color));
      dc.TextOut(x + copy.dx, y + copy.dy, character);
    }
    dc.SetTextColor(ColorToRGB(MainTextColor()));
    dc.TextOut(x, y, character);
    // Every character advances by the width of "w" plus 2, whatever its own width. A falling angle
    // moves the text clockwise: with radius.x 100 and "w" 10 wide, the step is 0.12 rad, about 6.9
    // degrees.
    a -= (dc.TextWidth("w") + 2) / static_cast<double>(radius.x);
  }
  dc.SetTextAlign(oldAlign);
}
