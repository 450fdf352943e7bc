/*
 * Implements persistent drawing styles: bevel, gradient, transparency, 3D and rotated caption
 * effects, captions, and shape fills. Setters store a changed value and usually call Change. For
 * bevel and gradient, Change first recomputes cached data (the border extent, the colour table and
 * the palette) and then notifies through TFlxObject::Change. Assign copies from a source of the
 * same type, otherwise it defers to the base class. Composite objects bracket their copying with
 * BeginUpdate/EndUpdate. Owned sub-objects have OnChange handlers wired in the constructors and
 * cleared in the destructors. The paint methods read the fields and draw through the canvas and
 * helper routines.
 */
#include "components/fills/flxgraph.h"

#include "components/fills/flxprocsGradient.h"
#include "components/fills/flxprocsPaint.h"
#include "components/fills/flxprocsText.h"

namespace {

template <class T>
const T* Same(const TPersistent* source) {
  // ClassCast gives null when the source is not a T, which sends each Assign to its base-class
  // fallback. The const_cast is needed only because ClassCast takes a non-const pointer.
  return ClassCast<T>(const_cast<TPersistent*>(source));
}

}  // namespace

// ---- TFlxBevel ------------------------------------------------------------------------------------------

template <class T>
void TFlxBevel::Set(T& field, T value) {
  // An unchanged value causes no notification.
  if (field != value) {
    field = value;
    Change();
  }
}

void TFlxBevel::Publish(Publisher<TFlxBevel>& p) {
  p.Property("BorderColor", &TFlxBevel::BorderColor, &TFlxBevel::SetBorderColor, TypeColor())
      .Default(clBtnFace);
  p.Property("BorderInnerWidth", &TFlxBevel::BorderInnerWidth, &TFlxBevel::SetBorderInnerWidth).Default(0);
  p.Property("BorderSides", &TFlxBevel::BorderSides, &TFlxBevel::SetBorderSides)
      .Default(TFlxFrameSides{flx::fsBottom, flx::fsLeft, flx::fsRight, flx::fsTop});
  p.Property("BorderWidth", &TFlxBevel::BorderWidth, &TFlxBevel::SetBorderWidth).Default(0);
  p.Property("EdgeStyle", &TFlxBevel::EdgeStyle, &TFlxBevel::SetEdgeStyle).Default(flx::etEtched);
  p.Property("LightColor", &TFlxBevel::LightColor, &TFlxBevel::SetLightColor, TypeColor())
      .Default(clBtnHighlight);
  // Mode and StandardStyle are published without a default, unlike the other properties.
  p.Property("Mode", &TFlxBevel::Mode, &TFlxBevel::SetMode);
  p.Property("ShadowColor", &TFlxBevel::ShadowColor, &TFlxBevel::SetShadowColor, TypeColor())
      .Default(clBtnShadow);
  p.Property("StandardStyle", &TFlxBevel::StandardStyle, &TFlxBevel::SetStandardStyle);
  p.Property("StyleInner", &TFlxBevel::StyleInner, &TFlxBevel::SetStyleInner).Default(flx::bvNone);
  p.Property("StyleOuter", &TFlxBevel::StyleOuter, &TFlxBevel::SetStyleOuter).Default(flx::bvNone);
  p.Property("WidthInner", &TFlxBevel::WidthInner, &TFlxBevel::SetWidthInner).Default(1);
  p.Property("WidthOuter", &TFlxBevel::WidthOuter, &TFlxBevel::SetWidthOuter).Default(1);
}

void TFlxBevel::Change() {
  // The extent is cached before listeners are notified, so a listener that reads it sees the new
  // value.
  fExtent = ComputeExtent();
  TFlxObject::Change();
}

int TFlxBevel::ComputeExtent() const {
  switch (fMode) {
    case flx::bmStandard:
      return StandardBorderExtent(fStandardStyle) + fBorderInnerWidth;
    case flx::bmEdge:
      // Edge mode takes 2 pixels when any side is drawn, matching the 2-pixel inset in PaintBevel.
      return (fBorderSides.Mask() != 0 ? 2 : 0) + fBorderInnerWidth;
    case flx::bmCustom:
      break;
  }
  if (fStyleInner == flx::bvShadow) {
    // For example, outer width 3, inner width 2 and inner border 1 give 3 / 2 + 2 + 1 + 1 = 5.
    return fWidthOuter / 2 + fWidthInner + fBorderInnerWidth + 1;
  }
  int extent = fBorderWidth + fBorderInnerWidth;
  // Each visible style adds its width, and frame styles add one more pixel. For example, border 2
  // with inner frameLowered of width 2 and outer none gives 2 + 2 + 1 = 5.
  for (auto [style, width] : {std::pair{fStyleOuter, fWidthOuter}, std::pair{fStyleInner, fWidthInner}}) {
    if (style != flx::bvNone) {
      extent += width + (style == flx::bvFrameLowered || style == flx::bvFrameRaised ? 1 : 0);
    }
  }
  return extent;
}

void TFlxBevel::SetStyleInner(TFlxBevelStyle style) {
  if (style == fStyleInner) {
    return;
  }
  // bvShadow is always held by both styles together. Leaving it on one side resets the other side
  // to bvNone.
  if (style == flx::bvShadow) {
    fStyleOuter = flx::bvShadow;
  } else if (fStyleInner == flx::bvShadow) {
    fStyleOuter = flx::bvNone;
  }
  fStyleInner = style;
  Change();
}

void TFlxBevel::SetStyleOuter(TFlxBevelStyle style) {
  if (style == fStyleOuter) {
    return;
  }
  if (style == flx::bvShadow) {
    fStyleInner = flx::bvShadow;
  } else if (fStyleOuter == flx::bvShadow) {
    fStyleInner = flx::bvNone;
  }
  fStyleOuter = style;
  Change();
}

void TFlxBevel::SetWidthInner(TFlxBevelWidth width) {
  Set(fWidthInner, width);
}
void TFlxBevel::SetWidthOuter(TFlxBevelWidth width) {
  Set(fWidthOuter, width);
}
void TFlxBevel::SetBorderColor(TColor color) {
  Set(fBorderColor, color);
}
void TFlxBevel::SetBorderSides(TFlxFrameSides sides) {
  Set(fBorderSides, sides);
}
void TFlxBevel::SetBorderWidth(TFlxBorderWidth width) {
  Set(fBorderWidth, width);
}
void TFlxBevel::SetBorderInnerWidth(TFlxBorderWidth width) {
  Set(fBorderInnerWidth, width);
}
void TFlxBevel::SetEdgeStyle(TFlxEdgeStyle style) {
  Set(fEdgeStyle, style);
}
void TFlxBevel::SetLightColor(TColor color) {
  Set(fLightColor, color);
}
void TFlxBevel::SetMode(TFlxBevelMode mode) {
  Set(fMode, mode);
}
void TFlxBevel::SetShadowColor(TColor color) {
  Set(fShadowColor, color);
}

void TFlxBevel::SetStandardStyle(TFlxBorderStyle style) {
  if (style == fStandardStyle) {
    return;
  }
  fStandardStyle = style;
  // The standard style only matters in bmStandard mode, so in other modes the extent is refreshed
  // without notifying.
  if (fMode == flx::bmStandard) {
    Change();
  } else {
    fExtent = ComputeExtent();
  }
}

void TFlxBevel::Assign(const TPersistent* source) {
  if (source == this) {
    return;
  }
  const auto* b = Same<TFlxBevel>(source);
  if (b == nullptr) {
    TFlxObject::Assign(source);
    return;
  }
  fStyleInner = b->fStyleInner;
  fStyleOuter = b->fStyleOuter;
  fWidthInner = b->fWidthInner;
  fWidthOuter = b->fWidthOuter;
  fBorderColor = b->fBorderColor;
  fBorderSides = b->fBorderSides;
  fBorderWidth = b->fBorderWidth;
  fBorderInnerWidth = b->fBorderInnerWidth;
  fEdgeStyle = b->fEdgeStyle;
  fLightColor = b->fLightColor;
  fMode = b->fMode;
  fShadowColor = b->fShadowColor;
  fStandardStyle = b->fStandardStyle;
  // All fields are copied directly, followed by one Change that also recomputes the extent.
  Change();
}

void TFlxBevel::Band(TCanvas* canvas, RECT& rect, int width, bool transparent) const {
  // Each pass paints a one-pixel frame in the border colour and insets the rectangle by 1. When
  // transparent, the rectangle is inset by the same width without painting. Either way, the
  // rectangle ends inset by width.
  for (int i = 0; i < width && !transparent; ++i) {
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(fBorderColor);
    canvas->FrameRect(rect);
    InflateRect(rect, -1, -1);
  }
  if (transparent) {
    InflateRect(rect, -width, -width);
  }
}

RECT TFlxBevel::PaintBevel(TCanvas* canvas, const RECT& rect, bool transparent) const {
  RECT r = rect;
  // A zero extent means nothing is drawn and the rectangle is returned unchanged.
  if (fExtent == 0) {
    return r;
  }
  switch (fMode) {
    case flx::bmCustom:
      // An outer shadow implies an inner shadow, because the style setters keep the two paired.
      if (fStyleOuter == flx::bvShadow) {
        DrawShadowFrame(canvas, r, fLightColor, fShadowColor, fBorderColor, fWidthOuter, fWidthInner,
                        transparent);
      } else {
        DrawBevelFrame(canvas, r, fStyleOuter, fLightColor, fShadowColor, fWidthOuter);
        Band(canvas, r, fBorderWidth, transparent);
        DrawBevelFrame(canvas, r, fStyleInner, fLightColor, fShadowColor, fWidthInner);
      }
      break;
    case flx::bmStandard:
      DrawStandardBorder(canvas, r, fStandardStyle, 0);
      break;
    case flx::bmEdge:
      if (fBorderSides.Mask() != 0) {
        static constexpr UINT kEdges[] = {BDR_RAISEDINNER, BDR_RAISEDOUTER, BDR_SUNKENINNER, BDR_SUNKENOUTER,
                                          EDGE_BUMP,       EDGE_ETCHED,     EDGE_RAISED,     EDGE_SUNKEN};
        UINT sides = (fBorderSides.Contains(flx::fsBottom) ? BF_BOTTOM : 0) |
                     (fBorderSides.Contains(flx::fsLeft) ? BF_LEFT : 0) |
                     (fBorderSides.Contains(flx::fsRight) ? BF_RIGHT : 0) |
                     (fBorderSides.Contains(flx::fsTop) ? BF_TOP : 0);
        RECT edge = r;
        // kEdges is indexed by fEdgeStyle, so its order must follow that enumeration. DrawEdge
        // works on a copy, and r is inset separately by 2 to match ComputeExtent.
        canvas->Handle()->DrawEdge(edge, kEdges[fEdgeStyle], sides);
        InflateRect(r, -2, -2);
      }
      break;
  }
  // The inner band is drawn after every mode, matching the fBorderInnerWidth that each
  // ComputeExtent case adds.
  Band(canvas, r, fBorderInnerWidth, transparent);
  return r;
}

// ---- TFlxGradient ---------------------------------------------------------------------------------------

TFlxGradient::TFlxGradient(FlxOwner owner) : fOwner(owner.object) {
  // Colours are built on construction, so Colors and Palette are usable before the first change.
  Rebuild();
}

template <class T>
void TFlxGradient::Set(T& field, T value) {
  if (field != value) {
    field = value;
    Change();
  }
}

void TFlxGradient::Publish(Publisher<TFlxGradient>& p) {
  p.Property("Color", &TFlxGradient::Color, &TFlxGradient::SetColor, TypeColor()).Default(clBlue);
  p.Property("ColorCount", &TFlxGradient::ColorCount, &TFlxGradient::SetColorCount).Default(16);
  p.Property("EndColor", &TFlxGradient::EndColor, &TFlxGradient::SetEndColor, TypeColor()).Default(clBlack);
  p.Property("PaletteRealize", &TFlxGradient::PaletteRealize, &TFlxGradient::SetPaletteRealize)
      .Default(false);
  p.Property("Style", &TFlxGradient::Style, &TFlxGradient::SetStyle).Default(flx::gstVertical);
}

void TFlxGradient::Rebuild() {
  BuildGradientColors(fColor, fEndColor, fColorCount, &fColors);
  // A palette is built only when PaletteRealize is set; otherwise it is empty.
  fPalette = fPaletteRealize ? CreateGradientPalette(&fColors) : std::vector<COLORREF>{};
}

void TFlxGradient::Change() {
  Rebuild();
  TFlxObject::Change();
}

void TFlxGradient::SetColor(TColor color) {
  if (color != fColor) {
    fColor = color;
    Rebuild();
    Change();
  }
}
void TFlxGradient::SetColorCount(TFlxColorCount count) {
  Set(fColorCount, count);
}
void TFlxGradient::SetStyle(TFlxGradientStyle style) {
  Set(fStyle, style);
}
void TFlxGradient::SetEndColor(TColor color) {
  Set(fEndColor, color);
}
void TFlxGradient::SetPaletteRealize(bool realize) {
  Set(fPaletteRealize, realize);
}

void TFlxGradient::Assign(const TPersistent* source) {
  if (source == this) {
    return;
  }
  const auto* g = Same<TFlxGradient>(source);
  if (g == nullptr) {
    TFlxObject::Assign(source);
    return;
  }
  BeginUpdate();
  fColor = g->fColor;
  fColorCount = g->fColorCount;
  fStyle = g->fStyle;
  fEndColor = g->fEndColor;
  fPaletteRealize = g->fPaletteRealize;
  EndUpdate(true);
  // The rebuild runs after the copy, so the colour table and palette follow the copied colours and
  // count.
  Rebuild();
}

// ---- TFlxTransparent ------------------------------------------------------------------------------------

void TFlxTransparent::Publish(Publisher<TFlxTransparent>& p) {
  p.Property("Color", &TFlxTransparent::Color, &TFlxTransparent::SetColor, TypeColor()).Default(clBtnFace);
  p.Property("Mode", &TFlxTransparent::Mode, &TFlxTransparent::SetMode).Default(flx::tpNone);
}

void TFlxTransparent::SetColor(TColor color) {
  if (color != fColor) {
    fColor = color;
    Change();
  }
}

void TFlxTransparent::SetMode(TFlxTransparentMode mode) {
  if (mode != fMode) {
    fMode = mode;
    Change();
  }
}

void TFlxTransparent::Assign(const TPersistent* source) {
  if (source == this) {
    return;
  }
  const auto* t = Same<TFlxTransparent>(source);
  if (t == nullptr) {
    TFlxObject::Assign(source);
    return;
  }
  fColor = t->fColor;
  fMode = t->fMode;
  Change();
}

// ---- TFlx3DCaption and TFlxFxCaption --------------------------------------------------------------------

template <class T>
void TFlx3DCaption::Set(T& field, T value) {
  if (field != value) {
    field = value;
    Change();
  }
}

void TFlx3DCaption::Publish(Publisher<TFlx3DCaption>& p) {
  p.Property("DisabledStyle", &TFlx3DCaption::DisabledStyle, &TFlx3DCaption::SetDisabledStyle)
      .Default(flx::dsAuto);
  p.Property("LightColor", &TFlx3DCaption::LightColor, &TFlx3DCaption::SetLightColor, TypeColor())
      .Default(clBtnHighlight);
  p.Property("LightDepth", &TFlx3DCaption::LightDepth, &TFlx3DCaption::SetLightDepth).Default(1);
  p.Property("ShadowColor", &TFlx3DCaption::ShadowColor, &TFlx3DCaption::SetShadowColor, TypeColor())
      .Default(clBtnShadow);
  p.Property("ShadowDepth", &TFlx3DCaption::ShadowDepth, &TFlx3DCaption::SetShadowDepth).Default(1);
  p.Property("Style", &TFlx3DCaption::Style, &TFlx3DCaption::SetStyle).Default(flx::tdNone);
  p.Property("Tracing", &TFlx3DCaption::Tracing, &TFlx3DCaption::SetTracing).Default(0);
}

void TFlx3DCaption::SetDisabledStyle(TFlxDisabledStyle style) {
  Set(fDisabledStyle, style);
}
void TFlx3DCaption::SetLightDepth(std::uint8_t depth) {
  Set(fLightDepth, depth);
}
void TFlx3DCaption::SetShadowDepth(std::uint8_t depth) {
  Set(fShadowDepth, depth);
}
void TFlx3DCaption::SetLightColor(TColor color) {
  Set(fLightColor, color);
}
void TFlx3DCaption::SetShadowColor(TColor color) {
  Set(fShadowColor, color);
}
void TFlx3DCaption::SetStyle(TFlxThreeDStyle style) {
  Set(fStyle, style);
}
void TFlx3DCaption::SetTracing(std::int32_t tracing) {
  Set(fTracing, tracing);
}

// Depth gives the extra pixels a style's effect occupies. For example, tdRaisedShadow with light
// depth 1 and shadow depth 2 gives 3. Styles not listed give 0.
int TFlx3DCaption::Depth(TFlxThreeDStyle style) const {
  switch (style) {
    case flx::tdSunken:
    case flx::tdRaised:
      return fLightDepth;
    case flx::tdSunkenShadow:
    case flx::tdRaisedShadow:
    case flx::tdPColorSunken:
    case flx::tdPColorRaised:
      return fLightDepth + fShadowDepth;
    case flx::tdShadow:
      return fShadowDepth;
    default:
      return 0;
  }
}

void TFlx3DCaption::Copy3D(const TFlx3DCaption& source) {
  // Copy3D does not notify; each caller calls Change once afterwards.
  fDisabledStyle = source.fDisabledStyle;
  fLightDepth = source.fLightDepth;
  fShadowDepth = source.fShadowDepth;
  fLightColor = source.fLightColor;
  fShadowColor = source.fShadowColor;
  fStyle = source.fStyle;
  fTracing = source.fTracing;
}

void TFlx3DCaption::Assign(const TPersistent* source) {
  if (source == this) {
    return;
  }
  const auto* c = Same<TFlx3DCaption>(source);
  if (c == nullptr) {
    TFlxObject::Assign(source);
    return;
  }
  Copy3D(*c);
  Change();
}

void TFlxFxCaption::Publish(Publisher<TFlxFxCaption>& p) {
  p.Property("Angle", &TFlxFxCaption::Angle, &TFlxFxCaption::SetAngle).Default(0);
  p.Property("PosX", &TFlxFxCaption::PosX, &TFlxFxCaption::SetPosX).Default(0);
  p.Property("PosY", &TFlxFxCaption::PosY, &TFlxFxCaption::SetPosY).Default(0);
}

void TFlxFxCaption::SetAngle(TFlxAngle angle) {
  // 360 is stored as 0, since both name the same angle.
  TFlxAngle stored = angle == 360 ? 0 : angle;
  if (stored != fAngle) {
    fAngle = stored;
    Change();
  }
}

void TFlxFxCaption::SetPosX(std::uint16_t x) {
  if (x != fPosX) {
    fPosX = x;
    Change();
  }
}

void TFlxFxCaption::SetPosY(std::uint16_t y) {
  if (y != fPosY) {
    fPosY = y;
    Change();
  }
}

void TFlxFxCaption::SetPosition(int x, int y) {
  BeginUpdate();
  // The values are truncated to 16 bits. For example, -1 is stored as 65535.
  fPosX = static_cast<std::uint16_t>(x);
  fPosY = static_cast<std::uint16_t>(y);
  EndUpdate(false);
}

void TFlxFxCaption::Assign(const TPersistent* source) {
  if (source == this) {
    return;
  }
  const auto* fx = Same<TFlxFxCaption>(source);
  if (fx == nullptr) {
    TFlx3DCaption::Assign(source);  // a plain 3D style: its part only
    return;
  }
  Copy3D(*fx);
  fAngle = fx->fAngle;
  fPosX = fx->fPosX;
  fPosY = fx->fPosY;
  Change();
}

// ---- TFlxCaption ----------------------------------------------------------------------------------------

TFlxCaption::TFlxCaption(FlxOwner owner)
    : fOwner(owner.object),
      fFont(std::make_unique<TFont>()),
      fFontFx(std::make_unique<TFlxFxCaption>(FlxOwner{this})) {
  // Rotation needs a TrueType font. A font change cancels a non-zero angle, and a new angle
  // switches a non-TrueType font to Arial.
  fFont->OnChange = [this](TObject*) {
    FontRule(true);
    Change();
  };
  fFontFx->OnChange = [this](TObject*) {
    FontRule(false);
    Change();
  };
}

TFlxCaption::~TFlxCaption() {
  // The handlers capture this, so they are cleared before the owned objects are released.
  fFont->OnChange = nullptr;
  fFontFx->OnChange = nullptr;
}

void TFlxCaption::Publish(Publisher<TFlxCaption>& p) {
  p.Property("Alignment", &TFlxCaption::Alignment, &TFlxCaption::SetAlignment).Default(flx::agCenter);
  p.Property("Caption", &TFlxCaption::Caption, &TFlxCaption::SetCaption);
  p.Property("Font", &TFlxCaption::Font, &TFlxCaption::SetFont);
  p.Property("FontFx", &TFlxCaption::FontFx, &TFlxCaption::SetFontFx);
  p.Property("MultiLine", &TFlxCaption::MultiLine, &TFlxCaption::SetMultiLine).Default(false);
}

void TFlxCaption::FontRule(bool fromFont) {
  // fApplyingRule stops recursion: SetAngle and SetName fire the other object's OnChange, which
  // calls FontRule again.
  if (fApplyingRule || fFontFx->Angle() == 0 || IsTrueTypeFont(fFont.get())) {
    return;
  }
  fApplyingRule = true;
  if (fromFont) {
    fFontFx->SetAngle(0);
  } else {
    fFont->SetName("Arial");
  }
  fApplyingRule = false;
}

void TFlxCaption::SetAlignment(TFlxAlignment alignment) {
  if (alignment != fAlignment) {
    fAlignment = alignment;
    Change();
  }
}

void TFlxCaption::SetCaption(const std::string& caption) {
  if (caption != fCaption) {
    fCaption = caption;
    Change();
  }
}

void TFlxCaption::SetMultiLine(bool multiLine) {
  if (multiLine != fMultiLine) {
    fMultiLine = multiLine;
    Change();
  }
}

void TFlxCaption::Assign(const TPersistent* source) {
  if (source == this) {
    return;
  }
  const auto* c = Same<TFlxCaption>(source);
  if (c == nullptr) {
    TFlxObject::Assign(source);
    return;
  }
  BeginUpdate();
  fAlignment = c->fAlignment;
  fCaption = c->fCaption;
  fFont->Assign(c->fFont.get());
  fFontFx->Assign(c->fFontFx.get());
  fMultiLine = c->fMultiLine;
  EndUpdate(true);
}

namespace {

// The horizontal and vertical placement of an alignment.
UINT PlacementOf(TFlxAlignment alignment) {
  static constexpr UINT kColumns[] = {DT_LEFT, DT_CENTER, DT_RIGHT};
  static constexpr UINT kRows[] = {DT_TOP, DT_VCENTER, DT_BOTTOM};
  // The index is read as row × 3 + column. For example, 5 gives column 2, DT_RIGHT, and row 1,
  // DT_VCENTER. Alignments must stay between 0 and 8.
  return kColumns[alignment % 3] | kRows[alignment / 3];
}

}  // namespace

void TFlxCaption::PaintCaption(TCanvas* canvas, const RECT& rect, unsigned flags, TColor background,
                               POINT /*offset*/) const {
  RECT clip = rect;
  UINT format =
      PlacementOf(fAlignment) | DT_EXPANDTABS | DT_WORDBREAK | ((flags & 16) != 0 ? 0 : DT_NOPREFIX);
  RECT textRect = rect;
  bool accelerator = (flags & 16) != 0;
  if (fFontFx->Angle() != 0) {
    format |= DT_SINGLELINE;
    // Rotated text is always single-line. Only top-left alignment uses the rectangle unchanged;
    // every other alignment gets a computed rectangle.
    if (fAlignment != flx::agTopLeft) {
      textRect = AlignedTextRect(fAlignment, fCaption, fFontFx.get(), rect, fFont.get(), false, accelerator);
    }
  } else if (!fMultiLine) {
    format |= DT_SINGLELINE;
  } else if (fAlignment >= flx::agCenterLeft) {
    textRect = AlignedTextRect(fAlignment, fCaption, fFontFx.get(), rect, fFont.get(), true, accelerator);
  }
  canvas->Brush()->SetStyle(bsClear);
  canvas->Brush()->SetColor(background);
  canvas->Font()->Assign(fFont.get());
  // Flag 8 clips the drawing to the original rectangle.
  DrawText3D(canvas, fCaption, fFontFx.get(), textRect, format, flags, (flags & 8) != 0 ? &clip : nullptr);
}

// ---- TFlxShapeFill and TFlxFillObject -------------------------------------------------------------------

TFlxShapeFill::TFlxShapeFill(FlxOwner owner)
    : fOwner(owner.object),
      fBitmap(std::make_unique<TBitmap>()),
      fListBitmap(std::make_unique<TBitmap>()),
      fGradient(std::make_unique<TFlxGradient>(FlxOwner{this})) {
  // Changes to the bitmap or the gradient reach this fill's listeners through Changed.
  fBitmap->OnChange = [this](TObject* sender) { Changed(sender); };
  fGradient->OnChange = [this](TObject* sender) { Changed(sender); };
}

TFlxShapeFill::~TFlxShapeFill() {
  fBitmap->OnChange = nullptr;
  fGradient->OnChange = nullptr;
}

void TFlxShapeFill::Publish(Publisher<TFlxShapeFill>& p) {
  p.Property("Bitmap", &TFlxShapeFill::Bitmap, &TFlxShapeFill::SetBitmap);
  p.Property("Gradient", &TFlxShapeFill::Gradient, &TFlxShapeFill::SetGradient);
  p.Property("Style", &TFlxShapeFill::Style, &TFlxShapeFill::SetStyle).Default(flx::sfBrush);
  p.Property("TileMode", &TFlxShapeFill::TileMode, &TFlxShapeFill::SetTileMode).Default(flx::tmTile);
}

void TFlxShapeFill::SetListBitmap(TBitmap* bitmap) {
  if (bitmap != nullptr) {
    fListBitmap->Assign(bitmap);
  } else {
    // A null bitmap empties the list bitmap with a blank image.
    fListBitmap->SetImage(plat::Bitmap());
  }
}

void TFlxShapeFill::SetStyle(TFlxFillStyle style) {
  if (style != fStyle) {
    fStyle = style;
    Change();
  }
}

void TFlxShapeFill::SetTileMode(TFlxTileMode mode) {
  if (mode != fTileMode) {
    fTileMode = mode;
    Change();
  }
}

bool TFlxShapeFill::IsEmpty() const {
  // Brush, brush-bitmap and gradient styles never count as empty.
  return fStyle == flx::sfNone || (fStyle == flx::sfBitmap && fBitmap->Empty()) ||
         (fStyle == flx::sfBitmapList && fListBitmap->Empty());
}

std::vector<COLORREF> TFlxShapeFill::GetPalette() const {
  switch (fStyle) {
    case flx::sfBrushBitmap:
    case flx::sfBitmap:
      return fBitmap->Palette();
    case flx::sfBitmapList:
      return fListBitmap->Palette();
    case flx::sfGradient:
      return fGradient->Palette();
    default:
      return {};
  }
}

void TFlxShapeFill::CopyShape(const TFlxShapeFill& source) {
  // Copying sub-objects fires their OnChange handlers, so callers bracket CopyShape with
  // BeginUpdate/EndUpdate.
  fBitmap->Assign(source.fBitmap.get());
  fListBitmap->Assign(source.fListBitmap.get());
  fGradient->Assign(source.fGradient.get());
  fStyle = source.fStyle;
  fTileMode = source.fTileMode;
}

void TFlxShapeFill::Assign(const TPersistent* source) {
  if (source == this) {
    return;
  }
  const auto* f = Same<TFlxShapeFill>(source);
  if (f == nullptr) {
    TFlxObject::Assign(source);
    return;
  }
  BeginUpdate();
  CopyShape(*f);
  EndUpdate(true);
}

TFlxFillObject::TFlxFillObject(FlxOwner owner) : TFlxShapeFill(owner), fBrush(std::make_unique<TBrush>()) {
  // A fill object starts with no fill, matching its published default sfNone.
  fStyle = flx::sfNone;
  fBrush->OnChange = [this](TObject* sender) { Changed(sender); };
}

TFlxFillObject::~TFlxFillObject() {
  fBrush->OnChange = nullptr;
}

void TFlxFillObject::Publish(Publisher<TFlxFillObject>& p) {
  p.Property("Alignment", &TFlxFillObject::Alignment, &TFlxFillObject::SetAlignment).Default(flx::agTopLeft);
  p.Property("Brush", &TFlxFillObject::Brush, &TFlxFillObject::SetBrush);
  p.Property("OffsetX", &TFlxFillObject::OffsetX, &TFlxFillObject::SetOffsetX).Default(0);
  p.Property("OffsetY", &TFlxFillObject::OffsetY, &TFlxFillObject::SetOffsetY).Default(0);
  p.Property("Options", &TFlxFillObject::Options, &TFlxFillObject::SetOptions)
      .Default(TFlxFillOptions{flx::foFillInner, flx::foGrUseBitmap});
  p.Property("Style", &TFlxFillObject::Style, &TFlxFillObject::SetStyle).Default(flx::sfNone);
}

bool TFlxFillObject::Placed() const {
  // Alignment and offsets are used only when a bitmap is drawn untiled, so their setters notify
  // only in that case.
  return (fStyle == flx::sfBitmap || fStyle == flx::sfBitmapList) && TileMode() == flx::tmNone;
}

void TFlxFillObject::SetAlignment(TFlxAlignment alignment) {
  if (alignment != fAlignment) {
    fAlignment = alignment;
    if (Placed()) {
      Change();
    }
  }
}

void TFlxFillObject::SetOffsetX(std::int32_t x) {
  if (x != fOffsetX) {
    fOffsetX = x;
    if (Placed()) {
      Change();
    }
  }
}

void TFlxFillObject::SetOffsetY(std::int32_t y) {
  if (y != fOffsetY) {
    fOffsetY = y;
    if (Placed()) {
      Change();
    }
  }
}

void TFlxFillObject::SetOptions(TFlxFillOptions options) {
  if (options != fOptions) {
    fOptions = options;
    Change();
  }
}

void TFlxFillObject::Assign(const TPersistent* source) {
  if (source == this) {
    return;
  }
  const auto* f = Same<TFlxFillObject>(source);
  if (f == nullptr) {
    TFlxShapeFill::Assign(source);  // a plain shape fill: its part only
    return;
  }
  BeginUpdate();
  fBrush->Assign(f->fBrush.get());
  fOptions = f->fOptions;
  CopyShape(*f);
  EndUpdate(true);
}

bool TFlxFillObject::IsTransparent() const {
  bool inner = fOptions.Contains(flx::foFillInner);
  switch (fStyle) {
    case flx::sfNone:
      return true;
    case flx::sfBrush:
      // For example, a hatched brush without foFillInner lets the background show through, while a
      // solid brush never does.
      return fBrush->Style() != bsSolid && !inner;
    case flx::sfBitmap:
    case flx::sfBitmapList:
      // Untiled and centred bitmaps may leave uncovered areas, unless foFillInner fills them.
      return (TileMode() == flx::tmNone || TileMode() == flx::tmCenter) && !inner;
    default:
      return false;
  }
}

void TFlxFillObject::PaintClipped(TCanvas* canvas, const RECT& rect, POINT offset, TColor background) const {
  // A gradient drawn through a bitmap is painted without a clip scope, and offset plays no part in
  // either path.
  if (fStyle == flx::sfGradient && fOptions.Contains(flx::foGrUseBitmap)) {
    PaintUnclipped(canvas, rect, background);
    return;
  }
  (void)offset;
  FlxClipScope clip(canvas, rect);
  PaintUnclipped(canvas, rect, background);
}

void TFlxFillObject::PaintUnclipped(TCanvas* canvas, const RECT& rect, TColor background) const {
  auto fillBackground = [&] {
    if (fOptions.Contains(flx::foFillInner)) {
      canvas->Brush()->SetStyle(bsSolid);
      canvas->Brush()->SetColor(background);
      canvas->FillRect(rect);
    }
  };
  switch (fStyle) {
    case flx::sfBrushBitmap:
      canvas->Brush()->SetBitmap(Bitmap());
      canvas->FillRect(rect);
      // The bitmap brush is cleared right after filling, so the canvas does not keep referring to
      // the bitmap.
      canvas->Brush()->SetBitmap(nullptr);
      break;
    case flx::sfBrush:
      // A hatched brush leaves gaps: with foFillInner they show the background colour.
      if (fBrush->Style() != bsSolid && fBrush->Style() != bsClear) {
        fillBackground();
      }
      canvas->Brush()->Assign(fBrush.get());
      canvas->Pen()->SetColor(background);
      canvas->FillRect(rect);
      break;
    case flx::sfGradient: {
      unsigned options = (fOptions.Contains(flx::foGrUseBitmap) ? kFlxGradientBitmap : 0) |
                         (Gradient()->PaletteRealize() ? kFlxGradientPalette : 0);
      // The gradient is drawn from a zero origin, using the cached palette and colour table.
      FillGradient(canvas, rect, Gradient()->Style(), POINT{}, options, &Gradient()->Palette(),
                   &Gradient()->Colors());
      break;
    }
    case flx::sfBitmap:
    case flx::sfBitmapList: {
      TBitmap* bitmap = fStyle == flx::sfBitmap ? Bitmap() : ListBitmap();
      // An empty bitmap only gets the background fill, and only with foFillInner.
      if (bitmap->Empty()) {
        fillBackground();
        break;
      }
      // foQuickDraw drops the palette flag from every blit below.
      unsigned palette = fOptions.Contains(flx::foQuickDraw) ? 0 : kFlxBlitPalette;
      switch (TileMode()) {
        case flx::tmNone: {
          fillBackground();
          // The bitmap's bounds are aligned inside rect and then shifted by the offsets. The shift
          // may move it partly outside rect.
          RECT placed = AlignRectIn(fAlignment, bitmap->Image().Bounds(), rect);
          OffsetRect(placed, fOffsetX, fOffsetY);
          DrawBitmapEx(canvas, placed, bitmap, clNone, palette);
          break;
        }
        case flx::tmCenter:
          fillBackground();
          DrawBitmapEx(canvas, rect, bitmap, clNone, palette | kFlxBlitCenter);
          break;
        case flx::tmStretch:
          // Stretched and tiled bitmaps cover the whole rectangle, so no background is filled
          // first.
          DrawBitmapEx(canvas, rect, bitmap, clNone, palette | kFlxBlitStretch);
          break;
        case flx::tmTile:
          DrawBitmapEx(canvas, rect, bitmap, clNone, palette | kFlxBlitTile);
          break;
      }
      break;
    }
    case flx::sfNone:
      break;
  }
}
