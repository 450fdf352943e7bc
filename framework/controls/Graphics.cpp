// Fonts, pens, brushes, the canvas and the graphics.
#include "framework/controls/Graphics.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <optional>

#include "framework/classes/FormResource.h"
#include "framework/rtl/SysUtils.h"
#include "platform/gfx/Bmp.h"

// Fires OnChange with this object as the sender, only when a handler is set. Every setter below
// calls it only after its fields hold their new values.
void TGraphicsObject::Changed() {
  if (OnChange) {
    OnChange(this);
  }
}

// ---- TFont ----------------------------------------------------------------------------------------------

const TypeInfo& TypeFontCharset() {
  // A function-local static, built on the first call. It pairs each listed charset name with its
  // byte value, and the Charset property is published with it below.
  static const TypeInfo info = TypeInfo::IntegerWithIdents("TFontCharset", {{"ANSI_CHARSET", 0},
                                                                            {"DEFAULT_CHARSET", 1},
                                                                            {"SYMBOL_CHARSET", 2},
                                                                            {"MAC_CHARSET", 77},
                                                                            {"SHIFTJIS_CHARSET", 128},
                                                                            {"HANGEUL_CHARSET", 129},
                                                                            {"JOHAB_CHARSET", 130},
                                                                            {"GB2312_CHARSET", 134},
                                                                            {"CHINESEBIG5_CHARSET", 136},
                                                                            {"GREEK_CHARSET", 161},
                                                                            {"TURKISH_CHARSET", 162},
                                                                            {"VIETNAMESE_CHARSET", 163},
                                                                            {"HEBREW_CHARSET", 177},
                                                                            {"ARABIC_CHARSET", 178},
                                                                            {"BALTIC_CHARSET", 186},
                                                                            {"RUSSIAN_CHARSET", 204},
                                                                            {"THAI_CHARSET", 222},
                                                                            {"EASTEUROPE_CHARSET", 238},
                                                                            {"OEM_CHARSET", 255}});
  return info;
}

// Size is not stored because it is derived from Height and fPixelsPerInch. Height alone holds the
// exact pixel value; a stored Size would be converted again on reading.
void TFont::Publish(Publisher<TFont>& p) {
  p.Property("Charset", &TFont::CharsetValue, &TFont::SetCharsetValue, TypeFontCharset());
  p.Property("Color", &TFont::Color, &TFont::SetColor, TypeColor());
  p.Property("Height", &TFont::Height, &TFont::SetHeight);
  p.Property("Name", &TFont::Name, &TFont::SetName);
  p.Property("Pitch", &TFont::Pitch, &TFont::SetPitch).Default(fpDefault);
  p.Property("Size", &TFont::Size, &TFont::SetSize).Stored(false);
  p.Property("Style", &TFont::Style, &TFont::SetStyle);
}

void TFont::Assign(const TPersistent* source) {
  if (const auto* f = ClassCast<TFont>(const_cast<TPersistent*>(source))) {
    // Only another TFont is copied here; any other source goes to the base Assign. Example: a
    // source at 96 ppi with height -16 has Size (1152 + 48) / 96 = 12. On this font at 300 ppi,
    // that becomes height -(3600 + 36) / 72 = -50.
    fName = f->fName;
    // A font of another resolution keeps its point size (a screen font given to a printer canvas).
    fHeight = f->fPixelsPerInch == fPixelsPerInch ? f->fHeight : HeightForSize(f->Size());
    fStyle = f->fStyle;
    fColor = f->fColor;
    fCharset = f->fCharset;
    fPitch = f->fPitch;
    // Drops the cached platform font so that Handle() rebuilds it from the copied fields. Changed
    // fires once, after every field is set.
    fHandle.reset();
    Changed();
    return;
  }
  TGraphicsObject::Assign(source);
}

// Only height, weight, the three style flags, charset and face name go into the LOGFONT. Colour is
// applied separately, as the text colour in TCanvas::Prepare.
LOGFONT TFont::LogFont() const {
  LOGFONT lf;
  lf.lfHeight = fHeight;
  lf.lfWeight = fStyle.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = fStyle.Contains(fsItalic) ? 1 : 0;
  lf.lfUnderline = fStyle.Contains(fsUnderline) ? 1 : 0;
  lf.lfStrikeOut = fStyle.Contains(fsStrikeOut) ? 1 : 0;
  lf.lfCharSet = fCharset;
  lf.lfFaceName = fName;
  return lf;
}

// Creates the platform font on first use and caches it in fHandle. Every setter that changes a
// LOGFONT field resets the cache, so the next call rebuilds it.
plat::HFONT TFont::Handle() const {
  if (!fHandle) {
    fHandle = plat::CreateFontIndirect(LogFont());
  }
  return fHandle;
}

// An unchanged value returns early, so assigning the same value neither drops the cached handle
// nor fires OnChange. The Setter argument is not used by the expansion.
#define OSTWICK_FONT_SETTER(Setter, field) \
  if (field == value) {                    \
    return;                                \
  }                                        \
  field = value;                           \
  fHandle.reset();                         \
  Changed()

void TFont::SetName(const std::string& value) {
  OSTWICK_FONT_SETTER(SetName, fName);
}
void TFont::SetHeight(int value) {
  OSTWICK_FONT_SETTER(SetHeight, fHeight);
}
void TFont::SetStyle(TFontStyles value) {
  OSTWICK_FONT_SETTER(SetStyle, fStyle);
}
void TFont::SetCharset(std::uint8_t value) {
  OSTWICK_FONT_SETTER(SetCharset, fCharset);
}
void TFont::SetPitch(TFontPitch value) {
  OSTWICK_FONT_SETTER(SetPitch, fPitch);
}
#undef OSTWICK_FONT_SETTER

// Colour is not part of the LOGFONT, so unlike the macro setters this one keeps the cached handle.
void TFont::SetColor(TColor color) {
  if (fColor != color) {
    fColor = color;
    Changed();
  }
}

// Sizes and heights convert through 64 bits and are clamped to int: a height or size read from a form or a
// settings file may be any int, and the product with 72 or the pixels per inch must not overflow.
namespace {
// Clamps a 64-bit result to the int range, so an out-of-range product saturates instead of
// wrapping.
int ClampToInt(std::int64_t value) {
  return static_cast<int>(
      std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
}  // namespace

// A negative height (character height) gives a positive point size, rounded to the nearest point
// by adding half the ppi. A positive height (cell height) gives a negative size. Examples at 96
// ppi: -13 gives (936 + 48) / 96 = 10, and 16 gives -(1152 + 48) / 96 = -12, since division
// truncates toward zero.
int TFont::Size() const {
  const std::int64_t height = fHeight;
  const std::int64_t half = fPixelsPerInch / 2;
  return ClampToInt(height < 0 ? (-height * 72 + half) / fPixelsPerInch
                               : -(height * 72 + half) / fPixelsPerInch);
}

// Converts to a negative (character) height; the + 36 is half of 72 and rounds to the nearest
// pixel. Example: 8 points at 96 ppi gives -(768 + 36) / 72 = -11.
int TFont::HeightForSize(int points) const {
  return ClampToInt(-(std::int64_t{points} * fPixelsPerInch + 36) / 72);
}

void TFont::SetSize(int points) {
  SetHeight(HeightForSize(points));
}

// Values of zero or below are ignored, so the divisor in Size stays positive once it has been set.
void TFont::SetPixelsPerInch(int ppi) {
  if (ppi > 0) {
    fPixelsPerInch = ppi;
  }
}

// ---- TPen and TBrush ------------------------------------------------------------------------------------

void TPen::Publish(Publisher<TPen>& p) {
  p.Property("Color", &TPen::Color, &TPen::SetColor, TypeColor()).Default(clBlack);
  p.Property("Mode", &TPen::Mode, &TPen::SetMode).Default(pmCopy);
  p.Property("Style", &TPen::Style, &TPen::SetStyle).Default(psSolid);
  p.Property("Width", &TPen::Width, &TPen::SetWidth).Default(1);
}

// A pen keeps no cached handle (Handle builds a new one each call), so copying the four fields and
// notifying is all that is needed.
void TPen::Assign(const TPersistent* source) {
  if (const auto* p = ClassCast<TPen>(const_cast<TPersistent*>(source))) {
    fColor = p->fColor;
    fMode = p->fMode;
    fStyle = p->fStyle;
    fWidth = p->fWidth;
    Changed();
    return;
  }
  TGraphicsObject::Assign(source);
}

plat::Pen TPen::Handle() const {
  // Indexed by the TPenStyle value, so the table's order must follow the enum's declaration order.
  static constexpr int kStyles[] = {PS_SOLID,      PS_DASH, PS_DOT,        PS_DASHDOT,
                                    PS_DASHDOTDOT, PS_NULL, PS_INSIDEFRAME};
  return plat::CreatePen(kStyles[fStyle], fWidth, ColorToRGB(fColor));
}

void TPen::SetColor(TColor color) {
  if (fColor != color) {
    fColor = color;
    Changed();
  }
}
void TPen::SetMode(TPenMode mode) {
  if (fMode != mode) {
    fMode = mode;
    Changed();
  }
}
void TPen::SetStyle(TPenStyle style) {
  if (fStyle != style) {
    fStyle = style;
    Changed();
  }
}
void TPen::SetWidth(int width) {
  if (fWidth != width) {
    fWidth = width;
    Changed();
  }
}

TBrush::~TBrush() = default;

void TBrush::Publish(Publisher<TBrush>& p) {
  p.Property("Color", &TBrush::Color, &TBrush::SetColor, TypeColor()).Default(clWhite);
  p.Property("Style", &TBrush::Style, &TBrush::SetStyle).Default(bsSolid);
}

void TBrush::Assign(const TPersistent* source) {
  if (const auto* b = ClassCast<TBrush>(const_cast<TPersistent*>(source))) {
    fColor = b->fColor;
    fStyle = b->fStyle;
    fBitmap = b->fBitmap;
    Changed();
    return;
  }
  TGraphicsObject::Assign(source);
}

// A non-empty bitmap takes precedence over Style and Color and yields a pattern brush from the
// bitmap's image. A new platform brush is built on every call.
plat::Brush TBrush::Handle() const {
  if (fBitmap != nullptr && !fBitmap->Empty()) {
    return plat::CreatePatternBrush(std::make_shared<plat::Bitmap>(fBitmap->Image()));
  }
  // Indexed by the TBrushStyle value. Only styles other than bsClear and bsSolid reach this table,
  // because those two return earlier.
  static constexpr int kHatches[] = {
      0, 0, HS_HORIZONTAL, HS_VERTICAL, HS_FDIAGONAL, HS_BDIAGONAL, HS_CROSS, HS_DIAGCROSS};
  if (fStyle == bsClear) {
    return plat::NullBrush();
  }
  if (fStyle == bsSolid) {
    return plat::CreateSolidBrush(ColorToRGB(fColor));
  }
  return plat::CreateHatchBrush(kHatches[fStyle], ColorToRGB(fColor));
}

void TBrush::SetColor(TColor color) {
  // Setting any colour on a clear brush also makes it solid, even when the colour is unchanged.
  // Example: a bsClear brush given its own current colour becomes bsSolid and fires OnChange.
  if (fColor != color || fStyle == bsClear) {
    fColor = color;
    if (fStyle == bsClear) {
      fStyle = bsSolid;
    }
    Changed();
  }
}
void TBrush::SetStyle(TBrushStyle style) {
  if (fStyle != style) {
    fStyle = style;
    Changed();
  }
}
// Fires OnChange even when the same bitmap is set again. Assign copies this pointer, so two
// brushes can refer to one bitmap.
void TBrush::SetBitmap(TBitmap* bitmap) {
  fBitmap = bitmap;
  Changed();
}

// ---- TCanvas --------------------------------------------------------------------------------------------

TCanvas::TCanvas()
    : fFont(std::make_unique<TFont>()), fPen(std::make_unique<TPen>()), fBrush(std::make_unique<TBrush>()) {}

TCanvas::~TCanvas() = default;

// The handle is created on demand through the virtual CreateHandle; the const_cast allows that
// from const readers such as Pixels. The base CreateHandle throws, so a plain TCanvas can draw
// only after SetHandle.
plat::Canvas* TCanvas::Handle() const {
  if (fHandle == nullptr) {
    const_cast<TCanvas*>(this)->CreateHandle();
  }
  return fHandle;
}

// Setting nullptr makes the next Handle() call go through CreateHandle again.
void TCanvas::SetHandle(plat::Canvas* dc) {
  fHandle = dc;
}

void TCanvas::CreateHandle() {
  throw EInvalidOperation("Canvas does not allow drawing");
}

// Before each drawing call, only the tools that call uses are selected into the device context.
// This way, changes to Pen, Brush or Font take effect without the canvas tracking them. Brush
// preparation also sets the background colour to the brush colour. The background is opaque only
// for bsSolid, so hatch gaps and text cells of other styles let the existing pixels show.
plat::Canvas& TCanvas::Prepare(bool pen, bool brush, bool font) {
  plat::Canvas& dc = *Handle();
  if (pen) {
    // Indexed by the TPenMode value, so the order must follow the enum's declaration order.
    static constexpr int kRop2[] = {R2_BLACK,       R2_WHITE,      R2_NOP,         R2_NOT,
                                    R2_COPYPEN,     R2_NOTCOPYPEN, R2_MERGEPENNOT, R2_MASKPENNOT,
                                    R2_MERGENOTPEN, R2_MASKNOTPEN, R2_MERGEPEN,    R2_NOTMERGEPEN,
                                    R2_MASKPEN,     R2_NOTMASKPEN, R2_XORPEN,      R2_NOTXORPEN};
    dc.SelectPen(fPen->Handle());
    dc.SetROP2(kRop2[fPen->Mode()]);
  }
  if (brush) {
    dc.SelectBrush(fBrush->Handle());
    dc.SetBkColor(ColorToRGB(fBrush->Color()));
    dc.SetBkMode(fBrush->Style() == bsSolid ? OPAQUE : TRANSPARENT);
  }
  if (font) {
    dc.SelectFont(fFont->Handle());
    dc.SetTextColor(ColorToRGB(fFont->Color()));
  }
  return dc;
}

// Each drawing method calls Changing before touching pixels and Changed afterwards. A bitmap's
// canvas forwards Changed to the bitmap.
void TCanvas::Changing() {
  if (OnChanging) {
    OnChanging(this);
  }
}

void TCanvas::Changed() {
  if (OnChange) {
    OnChange(this);
  }
}

POINT TCanvas::PenPos() const {
  return Handle()->GetCurrentPositionEx();
}

TColor TCanvas::Pixels(int x, int y) const {
  return static_cast<TColor>(Handle()->GetPixel(x, y));
}

void TCanvas::SetPixels(int x, int y, TColor color) {
  Changing();
  Handle()->SetPixel(x, y, ColorToRGB(color));
  Changed();
}

// Only moves the current position and draws nothing, so no change events fire.
void TCanvas::MoveTo(int x, int y) {
  Handle()->MoveToEx(x, y);
}

void TCanvas::LineTo(int x, int y) {
  Changing();
  // The brush is prepared as well as the pen, so the background mode and colour of styled pens
  // come from the brush.
  Prepare(true, true, false).LineTo(x, y);
  Changed();
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  Changing();
  Prepare(true, true, false).Rectangle(x1, y1, x2, y2);
  Changed();
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  Changing();
  Prepare(true, true, false).Ellipse(x1, y1, x2, y2);
  Changed();
}

void TCanvas::Polygon(const std::vector<POINT>& points) {
  Changing();
  Prepare(true, true, false).Polygon(points.data(), static_cast<int>(points.size()));
  Changed();
}

void TCanvas::Polyline(const std::vector<POINT>& points) {
  Changing();
  Prepare(true, true, false).Polyline(points.data(), static_cast<int>(points.size()));
  Changed();
}

void TCanvas::FillRect(const RECT& rect) {
  Changing();
  // The pen is not needed; the brush handle is passed explicitly to the fill call.
  Prepare(false, true, false).FillRect(rect, fBrush->Handle());
  Changed();
}

void TCanvas::FrameRect(const RECT& rect) {
  Changing();
  Prepare(false, true, false).FrameRect(rect, fBrush->Handle());
  Changed();
}

// Uses neither pen, brush nor font, so no Prepare step is needed.
void TCanvas::DrawFocusRect(const RECT& rect) {
  Changing();
  Handle()->DrawFocusRect(rect);
  Changed();
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
  Changing();
  plat::Canvas& dc = Prepare(false, true, true);
  // With TA_UPDATECP the text starts at the current position, which is first moved to (x, y), and
  // the position advances past the text. Afterwards PenPos is at the end of the text. The flag is
  // cleared again so that other text calls leave the position alone.
  dc.SetTextAlign(dc.GetTextAlign() | TA_UPDATECP);
  dc.MoveToEx(x, y);
  dc.TextOut(x, y, text);
  dc.SetTextAlign(dc.GetTextAlign() & ~TA_UPDATECP);
  Changed();
}

void TCanvas::TextRect(const RECT& rect, int x, int y, const std::string& text) {
  Changing();
  plat::Canvas& dc = Prepare(false, true, true);
  // ETO_CLIPPED keeps the glyphs inside rect. ETO_OPAQUE, used only with a solid brush, first
  // fills rect with the background colour set by Prepare.
  dc.ExtTextOut(x, y, ETO_CLIPPED | (fBrush->Style() == bsSolid ? ETO_OPAQUE : 0u), &rect, text);
  Changed();
}

// Selects only the font and fires no change events, but it still needs a handle, so on a plain
// canvas without SetHandle it throws.
SIZE TCanvas::TextExtent(const std::string& text) {
  return Prepare(false, false, true).GetTextExtentPoint32(text);
}
TEXTMETRIC TCanvas::TextMetrics() {
  TEXTMETRIC tm;
  Prepare(false, false, true).GetTextMetrics(tm);
  return tm;
}
int TCanvas::TextWidth(const std::string& text) {
  return TextExtent(text).cx;
}
int TCanvas::TextHeight(const std::string& text) {
  return TextExtent(text).cy;
}

// The target rectangle is the graphic's own size at (x, y). A null or empty graphic draws nothing
// and fires no events.
void TCanvas::Draw(int x, int y, const TGraphic* graphic) {
  if (graphic != nullptr && !graphic->Empty()) {
    Changing();
    graphic->Draw(*Handle(), RECT{x, y, x + graphic->Width(), y + graphic->Height()});
    Changed();
  }
}

void TCanvas::StretchDraw(const RECT& rect, const TGraphic* graphic) {
  if (graphic != nullptr && !graphic->Empty()) {
    Changing();
    graphic->Draw(*Handle(), rect);
    Changed();
  }
}

void TCanvas::CopyRect(const RECT& dest, TCanvas* source, const RECT& sourceRect) {
  Changing();
  // Scales the source rectangle onto the destination with fCopyMode. Example: a 50-pixel-wide
  // source drawn into a 100-pixel-wide destination doubles horizontally. The source canvas's
  // Handle() may create its handle.
  Prepare(false, true, false)
      .StretchBlt(dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top, source->Handle(),
                  sourceRect.left, sourceRect.top, sourceRect.right - sourceRect.left,
                  sourceRect.bottom - sourceRect.top, fCopyMode);
  Changed();
}

void TCanvas::BrushCopy(const RECT& dest, TBitmap* bitmap, const RECT& source, TColor color) {
  Changing();
  Prepare(false, true, false).BrushCopy(dest, bitmap->Image(), source, ColorToRGB(color));
  Changed();
}

void TCanvas::FloodFillRect(const RECT& rect, TColor color) {
  Changing();
  // Fills with a solid brush of the given colour made for this call, leaving Brush and its
  // settings untouched.
  Handle()->FillRect(rect, plat::CreateSolidBrush(ColorToRGB(color)));
  Changed();
}

void TCanvas::FloodFill(int x, int y, TColor color, TFillStyle style) {
  Changing();
  // fsSurface fills the area that has the given colour; any other style fills up to a border of
  // that colour.
  Prepare(false, true, false)
      .ExtFloodFill(x, y, ColorToRGB(color), style == fsSurface ? FLOODFILLSURFACE : FLOODFILLBORDER);
  Changed();
}

// ---- TGraphic -------------------------------------------------------------------------------------------

void TGraphic::SetTransparent(bool transparent) {
  if (fTransparent != transparent) {
    fTransparent = transparent;
    Changed();
  }
}

void TGraphic::Changed() {
  if (OnChange) {
    OnChange(this);
  }
}

void TGraphic::LoadFromFile(const std::string& fileName) {
  // The file is opened for reading while other writers are denied, and it closes when the stream
  // leaves scope, even if loading throws.
  TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(stream);
}

void TGraphic::SaveToFile(const std::string& fileName) const {
  TFileStream stream(fileName, fmCreate);
  SaveToStream(stream);
}

void TGraphic::DefineProperties(TFiler& filer) {
  TPersistent::DefineProperties(filer);
  // "Data" is written only for a non-empty graphic. By default both directions go through the
  // stream methods; TBitmap and TPicture replace ReadData and WriteData with their own framing.
  filer.DefineBinaryProperty(
      "Data", [this](TStream& s) { ReadData(s); }, [this](TStream& s) { WriteData(s); }, !Empty());
}

void TGraphic::ReadData(TStream& stream) {
  LoadFromStream(stream);
}

void TGraphic::WriteData(TStream& stream) const {
  SaveToStream(stream);
}

// ---- TBitmap --------------------------------------------------------------------------------------------

// The canvas of a bitmap: draws on the bitmap's own device context.
class TBitmapCanvas : public TCanvas {
  // Draws on the bitmap's lazily built device context; the owner must outlive the canvas.
  OSTWICK_CLASS(TBitmapCanvas, TCanvas)

 public:
  explicit TBitmapCanvas(TBitmap* owner) : fOwner(owner) {}
  // Clears the borrowed context, so the next Handle() asks the bitmap for a fresh one. The bitmap
  // calls this before it destroys its context.
  void Detach() { fHandle = nullptr; }

 protected:
  void CreateHandle() override { fHandle = fOwner->DeviceContext(); }

 private:
  TBitmap* fOwner;
};

TBitmap::TBitmap() = default;
TBitmap::~TBitmap() = default;

// The device context is built over fImage on first use. Every method that replaces, resizes or
// re-formats fImage first calls DropDeviceContext, so the context never outlives the image it was
// made for.
plat::Canvas* TBitmap::DeviceContext() {
  if (!fDc) {
    fDc = std::make_unique<plat::Canvas>(fImage);
  }
  return fDc.get();
}

// The canvas is detached first, so it does not keep a pointer to the context that is about to be
// destroyed.
void TBitmap::DropDeviceContext() {
  if (fCanvas) {
    fCanvas->Detach();
  }
  fDc.reset();
}

TCanvas* TBitmap::Canvas() {
  if (!fCanvas) {
    fCanvas = std::make_unique<TBitmapCanvas>(this);
    // Drawing on the canvas notifies the bitmap, which notifies its own listeners, such as a
    // picture holding it.
    fCanvas->OnChange = [this](TObject*) { Changed(); };
  }
  return fCanvas.get();
}

void TBitmap::Assign(const TPersistent* source) {
  // Assigning null clears the image. A TBitmap source brings its image and transparency settings
  // but not the sizes recorded by SetSize.
  if (source == nullptr) {
    DropDeviceContext();
    fImage = plat::Bitmap();
    Changed();
    return;
  }
  if (const auto* b = ClassCast<TBitmap>(const_cast<TPersistent*>(source))) {
    DropDeviceContext();
    fImage = b->fImage;
    fTransparentMode = b->fTransparentMode;
    fTransparentColor = b->fTransparentColor;
    SetTransparent(b->Transparent());
    Changed();
    return;
  }
  TGraphic::Assign(source);
}

// The requested sizes are recorded even when nothing changes. While the bitmap is empty, SetWidth
// and SetHeight take the other dimension from these recorded values.
void TBitmap::SetSize(int width, int height) {
  fWidthSet = width;
  fHeightSet = height;
  if (width == Width() && height == Height()) {
    return;
  }
  DropDeviceContext();
  fImage.SetSize(width, height);
  Changed();
}

void TBitmap::SetImage(plat::Bitmap image) {
  DropDeviceContext();
  fImage = std::move(image);
  Changed();
}

void TBitmap::SetWidth(int width) {
  // Example: on an empty bitmap, SetWidth(10) records width 10. A later SetHeight(20) then calls
  // SetSize(10, 20), so the order of the two calls does not matter.
  SetSize(width, Empty() ? fHeightSet : Height());
}
void TBitmap::SetHeight(int height) {
  SetSize(Empty() ? fWidthSet : Width(), height);
}

TColor TBitmap::TransparentColor() const {
  // A fixed mode with a real colour wins; otherwise the image itself supplies the colour.
  if (fTransparentMode == tmFixed && fTransparentColor != clDefault) {
    return fTransparentColor;
  }
  return static_cast<TColor>(fImage.TransparentColor());
}

void TBitmap::SetTransparentColor(TColor color) {
  fTransparentColor = color;
  // Setting clDefault switches back to automatic mode.
  fTransparentMode = color == clDefault ? tmAuto : tmFixed;
  Changed();
}

void TBitmap::SetMonochrome(bool monochrome) {
  if (monochrome != fImage.Monochrome()) {
    DropDeviceContext();
    fImage.SetMonochrome(monochrome);
    Changed();
  }
}

// Platform formats without a match here report pf1bit for monochrome images and pfDevice
// otherwise.
TPixelFormat TBitmap::PixelFormat() const {
  switch (fImage.GetPixelFormat()) {
    case plat::PixelFormat::pf1bit:
      return pf1bit;
    case plat::PixelFormat::pf4bit:
      return pf4bit;
    case plat::PixelFormat::pf8bit:
      return pf8bit;
    case plat::PixelFormat::pf24bit:
      return pf24bit;
    case plat::PixelFormat::pf32bit:
      return pf32bit;
    default:
      return fImage.Monochrome() ? pf1bit : pfDevice;
  }
}

void TBitmap::SetPixelFormat(TPixelFormat format) {
  // Indexed by the TPixelFormat value, so the table's order must follow the enum. Several of its
  // values share the 24- or 32-bit platform formats.
  static constexpr plat::PixelFormat kFormats[] = {
      plat::PixelFormat::pfDevice, plat::PixelFormat::pf1bit,  plat::PixelFormat::pf4bit,
      plat::PixelFormat::pf8bit,   plat::PixelFormat::pf24bit, plat::PixelFormat::pf24bit,
      plat::PixelFormat::pf24bit,  plat::PixelFormat::pf32bit, plat::PixelFormat::pf32bit};
  // The monochrome flag is set first, then the depth.
  SetMonochrome(format == pf1bit);
  fImage.SetPixelFormat(kFormats[format]);
}

void TBitmap::Draw(plat::Canvas& dc, const RECT& rect) const {
  const int w = rect.right - rect.left;
  const int h = rect.bottom - rect.top;
  // An empty bitmap or a rectangle with no width or height draws nothing.
  if (w <= 0 || h <= 0 || Empty()) {
    return;
  }
  if (!Transparent()) {
    // The opaque path copies the image so that a source canvas can be built over it from this
    // const method, then stretches it in one call.
    plat::Bitmap copy = fImage;
    plat::Canvas source(copy);
    dc.StretchBlt(rect.left, rect.top, w, h, &source, 0, 0, Width(), Height(), SRCCOPY);
    return;
  }
  // Transparent: every pixel but those of the transparent colour, scaled nearest-neighbour.
  const plat::Pixel clear = plat::ResolvePixel(static_cast<COLORREF>(TransparentColor()));
  // Nearest-neighbour scaling. Example: a 10-pixel-wide image drawn 20 wide reads source column x
  // * 10 / 20, so each pixel is used twice. Pixels are masked with kPixelMask before being
  // compared with the transparent colour.
  for (int y = 0; y < h; ++y) {
    const plat::Pixel* row = fImage.ScanLine(y * Height() / h);
    for (int x = 0; x < w; ++x) {
      plat::Pixel p = row[x * Width() / w] & plat::kPixelMask;
      if (p != clear) {
        dc.SetPixel(rect.left + x, rect.top + y, plat::ToColorRef(p));
      }
    }
  }
}

void TBitmap::LoadFromStream(TStream& stream) {
  // Reads everything from the current position to the end of the stream. A position past the end
  // gives an empty buffer, which the BMP reader then rejects.
  std::int64_t size = stream.Size() - stream.Position();
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::max<std::int64_t>(size, 0)));
  if (!bytes.empty()) {
    stream.ReadBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  }
  plat::Bitmap image;
  std::string error;
  // The data is decoded into a local image first, so an invalid stream throws and leaves the
  // bitmap and its device context as they were.
  if (!plat::ReadBmp(bytes.data(), bytes.size(), image, error)) {
    throw EInvalidGraphic("Bitmap image is not valid");
  }
  DropDeviceContext();
  fImage = std::move(image);
  Changed();
}

std::string ColorToString(TColor color) {
  std::string name;
  // A colour with a registered identifier is written by name; any other colour is written as "$"
  // followed by 8 hex digits.
  if (TypeColor().IntToIdent(color, name)) {
    return name;
  }
  return "$" + IntToHex(color, 8);
}

TColor StringToColor(const std::string& text) {
  std::int64_t value = 0;
  // The trimmed text is first looked up as a colour identifier; otherwise the text is parsed as an
  // integer.
  if (TypeColor().IdentToInt(Trim(text), value)) {
    return static_cast<TColor>(value);
  }
  return static_cast<TColor>(StrToInt(text));
}

namespace {

// Missing resource bytes raise EResNotFound with the resource's name. Otherwise the bytes are
// copied into a memory stream and rewound to position 0 before loading, because writing leaves the
// position at the end and LoadFromStream reads only from the position to the end.
void LoadBitmapResource(TBitmap& bitmap, std::optional<std::string_view> bytes, const std::string& name) {
  if (!bytes) {
    throw EResNotFound(Format("Resource %s not found", {name}));
  }
  TMemoryStream stream;
  stream.WriteBuffer(bytes->data(), static_cast<std::int64_t>(bytes->size()));
  stream.SetPosition(0);
  bitmap.LoadFromStream(stream);
}

// The cursor resource holds a shape name, matched case-insensitively. A missing resource or an
// unknown name gives 0.
HCURSOR CursorShapeOf(std::optional<std::string_view> text) {
  static const std::map<std::string, HCURSOR, std::less<>> kShapes = {{"appstarting", IDC_APPSTARTING},
                                                                      {"arrow", IDC_ARROW},
                                                                      {"cross", IDC_CROSS},
                                                                      {"hand", IDC_HAND},
                                                                      {"ibeam", IDC_IBEAM},
                                                                      {"no", IDC_NO},
                                                                      {"sizeall", IDC_SIZEALL},
                                                                      {"sizenesw", IDC_SIZENESW},
                                                                      {"sizens", IDC_SIZENS},
                                                                      {"sizenwse", IDC_SIZENWSE},
                                                                      {"sizewe", IDC_SIZEWE},
                                                                      {"uparrow", IDC_UPARROW},
                                                                      {"wait", IDC_WAIT}};
  if (!text) {
    return 0;
  }
  auto it = kShapes.find(LowerCase(std::string(*text)));
  return it != kShapes.end() ? it->second : 0;
}

}  // namespace

void TBitmap::LoadFromResourceName(HINSTANCE /*instance*/, const std::string& name) {
  // The instance argument is ignored; resources are found only by kind and name or number.
  LoadBitmapResource(*this, FindResource(ResourceKind::Bitmap, name), name);
}

void TBitmap::LoadFromResourceID(HINSTANCE /*instance*/, int resId) {
  LoadBitmapResource(*this, FindResource(ResourceKind::Bitmap, resId), IntToStr(resId));
}

HCURSOR LoadCursor(HINSTANCE /*instance*/, int resId) {
  return CursorShapeOf(FindResource(ResourceKind::Cursor, resId));
}

HCURSOR LoadCursor(HINSTANCE /*instance*/, const std::string& name) {
  return CursorShapeOf(FindResource(ResourceKind::Cursor, name));
}

void TBitmap::SaveToStream(TStream& stream) const {
  std::vector<std::uint8_t> bytes;
  std::string error;
  // An empty bitmap writes no bytes at all.
  if (Empty()) {
    return;
  }
  if (!plat::WriteBmp(fImage, 0, bytes, error)) {
    throw EInvalidGraphicOperation(error);
  }
  stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
}

// Framing: a 4-byte little-endian length, then that many BMP bytes. Example: a prefix of 0x10,
// 0x02, 0, 0 gives 0x210 = 528 bytes. A length larger than what remains throws before anything is
// read. Exactly that many bytes are copied into a memory stream, because LoadFromStream reads to
// the end and would otherwise consume data that follows.
void TBitmap::ReadData(TStream& stream) {
  std::uint8_t prefix[4];
  stream.ReadBuffer(prefix, 4);
  const std::int64_t size = static_cast<std::int64_t>(prefix[0] | (prefix[1] << 8) | (prefix[2] << 16)) |
                            (static_cast<std::int64_t>(prefix[3]) << 24);
  if (size > stream.Size() - stream.Position()) {
    throw EInvalidGraphic("Bitmap image is not valid");
  }
  TMemoryStream bytes;
  if (size > 0) {
    bytes.CopyFrom(stream, size);
  }
  bytes.SetPosition(0);
  // A zero length stands for an empty bitmap.
  if (size == 0) {
    SetImage(plat::Bitmap());
    return;
  }
  LoadFromStream(bytes);
}

// The mirror of ReadData. An empty bitmap writes a prefix of 0 and no image bytes.
void TBitmap::WriteData(TStream& stream) const {
  TMemoryStream bytes;
  SaveToStream(bytes);
  const auto size = static_cast<std::uint32_t>(bytes.Size());
  const std::uint8_t prefix[4] = {static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size >> 8),
                                  static_cast<std::uint8_t>(size >> 16),
                                  static_cast<std::uint8_t>(size >> 24)};
  stream.WriteBuffer(prefix, 4);
  stream.WriteBuffer(bytes.Memory(), bytes.Size());
}

// ---- TIcon ----------------------------------------------------------------------------------------------

TIcon::TIcon() {
  // Icons always draw through the transparent path of TBitmap::Draw.
  fBitmap.SetTransparent(true);
}

// Either an icon or a plain bitmap can be assigned; in both cases the result is forced back to
// transparent.
void TIcon::Assign(const TPersistent* source) {
  if (const auto* icon = ClassCast<TIcon>(const_cast<TPersistent*>(source))) {
    fBitmap.Assign(&icon->fBitmap);
    fBitmap.SetTransparent(true);
    Changed();
    return;
  }
  if (const auto* bitmap = ClassCast<TBitmap>(const_cast<TPersistent*>(source))) {
    fBitmap.Assign(bitmap);
    fBitmap.SetTransparent(true);
    Changed();
    return;
  }
  TGraphic::Assign(source);
}

void TIcon::Draw(plat::Canvas& dc, const RECT& rect) const {
  fBitmap.Draw(dc, rect);
}

namespace {

// The colour that stands for the transparent pixels of icons read from files.
constexpr TColor kIconClear = 0xFF00FF;

// Little-endian readers and writers for the icon and BMP headers.
std::uint32_t Le32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t Le16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) {
    out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
}
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// One image of an icon file: a device-independent bitmap of twice the height, colour rows then the
// 1-bit AND mask (1 = transparent).
bool ReadIconImage(const std::uint8_t* dib, std::size_t size, plat::Bitmap& out) {
  // The header size must be at least 40 and fit within the data. The stored height counts the
  // colour and mask parts together, so a 32 x 32 icon stores 64. Dimensions are limited to 1024.
  if (size < 40 || Le32(dib) < 40 || Le32(dib) > size) {
    return false;
  }
  const std::uint32_t headerSize = Le32(dib);
  const auto width = static_cast<std::int32_t>(Le32(dib + 4));
  const auto height = static_cast<std::int32_t>(Le32(dib + 8)) / 2;
  const std::uint16_t bpp = Le16(dib + 14);
  std::uint32_t colors = Le32(dib + 32);
  if (width <= 0 || height <= 0 || width > 1024 || height > 1024 || bpp == 0 || bpp > 32) {
    return false;
  }
  // A zero colour count with up to 8 bits per pixel means a full palette. Example: 4 bpp gives 16
  // entries, or 64 palette bytes.
  if (colors == 0 && bpp <= 8) {
    colors = 1u << bpp;
  }
  if (colors > 256) {
    return false;
  }
  const std::uint64_t paletteBytes = std::uint64_t{colors} * 4;
  // Rows are padded to 4 bytes. Example: width 32 at 4 bpp gives (128 + 31) / 32 * 4 = 16 colour
  // bytes per row. The 1-bit mask row gives (32 + 31) / 32 * 4 = 4 bytes.
  const std::uint64_t colorRow = ((std::uint64_t{static_cast<std::uint32_t>(width)} * bpp + 31) / 32) * 4;
  const std::uint64_t maskRow = ((static_cast<std::uint64_t>(width) + 31) / 32) * 4;
  const std::uint64_t colorBytes = colorRow * static_cast<std::uint64_t>(height);
  if (headerSize + paletteBytes + colorBytes > size) {
    return false;
  }
  // A BMP file of the colour part: file header, the info header with the real height, palette, rows.
  std::vector<std::uint8_t> bmp;
  bmp.push_back('B');
  bmp.push_back('M');
  // The file size and pixel offset count the 14-byte file header in front of the info header and
  // palette.
  Put32(bmp, static_cast<std::uint32_t>(14 + headerSize + paletteBytes + colorBytes));
  Put32(bmp, 0);
  Put32(bmp, static_cast<std::uint32_t>(14 + headerSize + paletteBytes));
  const std::size_t infoAt = bmp.size();
  bmp.insert(bmp.end(), dib, dib + headerSize + paletteBytes + colorBytes);
  std::uint8_t* info = bmp.data() + infoAt;
  const auto h = static_cast<std::uint32_t>(height);
  // Patches the info header at offset 8 to the real height. It also zeroes the image size at
  // offset 20, so the reader derives the size from the rows.
  for (int i = 0; i < 4; ++i) {
    info[8 + i] = static_cast<std::uint8_t>(h >> (8 * i));
    info[20 + i] = 0;  // image size: from the rows
  }
  std::string error;
  plat::Bitmap image;
  if (!plat::ReadBmp(bmp.data(), bmp.size(), image, error)) {
    return false;
  }
  // Cleared so that the mask colour can be written into images read at 1 bit per pixel.
  image.SetMonochrome(false);
  const std::uint8_t* mask = dib + headerSize + paletteBytes + colorBytes;
  // The mask is optional: when the data ends before it, the image is kept without any transparent
  // pixels.
  const bool hasMask = headerSize + paletteBytes + colorBytes + maskRow * h <= size;
  const plat::Pixel clear = plat::ToPixel(static_cast<COLORREF>(kIconClear));
  for (int y = 0; y < height && hasMask; ++y) {
    // Mask rows are stored bottom-up, so image row y uses mask row height - 1 - y. Bit 0x80 is the
    // leftmost pixel of each byte.
    const std::uint8_t* row = mask + maskRow * static_cast<std::uint64_t>(height - 1 - y);
    plat::Pixel* pixels = image.ScanLine(y);
    for (int x = 0; x < width; ++x) {
      if (row[x / 8] & (0x80 >> (x % 8))) {
        pixels[x] = clear;
      }
    }
  }
  out = std::move(image);
  return true;
}

}  // namespace

void TIcon::LoadFromStream(TStream& stream) {
  std::int64_t size = stream.Size() - stream.Position();
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::max<std::int64_t>(size, 0)));
  if (!bytes.empty()) {
    stream.ReadBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  }
  // The icon file header must hold reserved 0 and type 1; the image count follows at offset 4.
  if (bytes.size() < 6 || Le16(bytes.data()) != 0 || Le16(bytes.data() + 2) != 1) {
    throw EInvalidGraphic("Icon image is not valid");
  }
  const std::size_t count = Le16(bytes.data() + 4);
  plat::Bitmap best;
  // Directory entries are 16 bytes from offset 6. The loop stops at the count or at the end of the
  // data, whichever comes first.
  for (std::size_t i = 0; i < count && 6 + 16 * (i + 1) <= bytes.size(); ++i) {
    const std::uint8_t* entry = bytes.data() + 6 + 16 * i;
    const std::uint32_t length = Le32(entry + 8);
    const std::uint32_t offset = Le32(entry + 12);
    // Entries whose range lies outside the data are skipped rather than failing the whole file.
    if (offset > bytes.size() || length > bytes.size() - offset) {
      continue;
    }
    plat::Bitmap image;
    // The image with the largest pixel area is kept; on a tie, the first one read stays.
    if (ReadIconImage(bytes.data() + offset, length, image) &&
        image.Width() * image.Height() > best.Width() * best.Height()) {
      best = std::move(image);
    }
  }
  if (best.Empty()) {
    throw EInvalidGraphic("Icon image is not valid");
  }
  // The icon's bitmap is changed only after an image has been decoded, so a file with none throws
  // and leaves the icon as it was.
  fBitmap.SetImage(std::move(best));
  fBitmap.SetTransparentColor(kIconClear);
  fBitmap.SetTransparent(true);
  Changed();
}

// Writes a one-image icon file: a 6-byte header, one 16-byte directory entry, then a 32-bit image
// at offset 22. An empty icon writes nothing.
void TIcon::SaveToStream(TStream& stream) const {
  const plat::Bitmap& image = fBitmap.Image();
  if (image.Empty()) {
    return;
  }
  const auto w = static_cast<std::uint32_t>(image.Width());
  const auto h = static_cast<std::uint32_t>(image.Height());
  const std::uint32_t maskRow = ((w + 31) / 32) * 4;
  // Example for 16 x 16: the mask row is 4 bytes, so the image takes 40 + 1024 + 64 = 1128 bytes.
  const std::uint32_t dibSize = 40 + w * h * 4 + maskRow * h;
  std::vector<std::uint8_t> out;
  Put16(out, 0);
  Put16(out, 1);
  Put16(out, 1);
  // A directory width or height of 256 or more is written as 0.
  out.push_back(static_cast<std::uint8_t>(w >= 256 ? 0 : w));
  out.push_back(static_cast<std::uint8_t>(h >= 256 ? 0 : h));
  out.push_back(0);
  out.push_back(0);
  Put16(out, 1);
  Put16(out, 32);
  Put32(out, dibSize);
  Put32(out, 22);
  Put32(out, 40);
  Put32(out, w);
  // The info header stores twice the height to cover the colour and mask parts; the six zero
  // dwords fill the rest of its 40 bytes.
  Put32(out, h * 2);
  Put16(out, 1);
  Put16(out, 32);
  for (int i = 0; i < 6; ++i) {
    Put32(out, 0);
  }
  const plat::Pixel clear = plat::ResolvePixel(static_cast<COLORREF>(fBitmap.TransparentColor()));
  // Rows are written bottom-up. Pixels of the transparent colour get alpha 0 and all others 0xFF.
  for (std::uint32_t y = h; y-- > 0;) {
    const plat::Pixel* row = image.ScanLine(static_cast<int>(y));
    for (std::uint32_t x = 0; x < w; ++x) {
      plat::Pixel p = row[x] & plat::kPixelMask;
      Put32(out, p | (p == clear ? 0u : 0xFF000000u));
    }
  }
  // The AND mask follows, also bottom-up, with one bit set for each transparent pixel.
  for (std::uint32_t y = h; y-- > 0;) {
    const plat::Pixel* row = image.ScanLine(static_cast<int>(y));
    std::vector<std::uint8_t> bits(maskRow, 0);
    for (std::uint32_t x = 0; x < w; ++x) {
      if ((row[x] & plat::kPixelMask) == clear) {
        bits[x / 8] = static_cast<std::uint8_t>(bits[x / 8] | (0x80 >> (x % 8)));
      }
    }
    out.insert(out.end(), bits.begin(), bits.end());
  }
  stream.WriteBuffer(out.data(), static_cast<std::int64_t>(out.size()));
}

// ---- TPicture -------------------------------------------------------------------------------------------

TPicture::~TPicture() = default;

void TPicture::Changed() {
  if (OnChange) {
    OnChange(this);
  }
}

// Assigning null clears the picture. A picture or a graphic source is deep-copied through
// SetGraphic; anything else goes to the base Assign.
void TPicture::Assign(const TPersistent* source) {
  if (source == nullptr) {
    SetGraphic(nullptr);
    return;
  }
  if (const auto* p = ClassCast<TPicture>(const_cast<TPersistent*>(source))) {
    SetGraphic(p->Graphic());
    return;
  }
  if (const auto* g = ClassCast<TGraphic>(const_cast<TPersistent*>(source))) {
    SetGraphic(g);
    return;
  }
  TPersistent::Assign(source);
}

// The picture keeps its own copy and never the argument: icons are copied into a new TIcon and
// every other graphic into a new TBitmap. The copy's changes are forwarded to the picture's
// OnChange. Changed fires once, also when clearing.
void TPicture::SetGraphic(const TGraphic* graphic) {
  std::unique_ptr<TGraphic> copy;
  if (graphic != nullptr) {
    if (graphic->Is<TIcon>()) {
      copy = std::make_unique<TIcon>();
    } else {
      copy = std::make_unique<TBitmap>();
    }
    copy->Assign(graphic);
    copy->OnChange = [this](TObject*) { Changed(); };
  }
  fGraphic = std::move(copy);
  Changed();
}

// Any other graphic, such as an icon, is replaced by a new empty bitmap, and OnChange fires. An
// existing bitmap is returned as it is.
TBitmap* TPicture::Bitmap() {
  if (!fGraphic || !fGraphic->Is<TBitmap>()) {
    fGraphic = std::make_unique<TBitmap>();
    fGraphic->OnChange = [this](TObject*) { Changed(); };
    Changed();
  }
  return static_cast<TBitmap*>(fGraphic.get());
}

TIcon* TPicture::Icon() {
  if (!fGraphic || !fGraphic->Is<TIcon>()) {
    fGraphic = std::make_unique<TIcon>();
    fGraphic->OnChange = [this](TObject*) { Changed(); };
    Changed();
  }
  return static_cast<TIcon*>(fGraphic.get());
}

// The extension is compared in lower case, so ".BMP" also works. Bitmap() or Icon() switches the
// graphic before reading, so a file that fails to load leaves an empty graphic of that kind. An
// unknown extension throws before anything changes.
void TPicture::LoadFromFile(const std::string& fileName) {
  std::string ext = LowerCase(ExtractFileExt(fileName));
  if (ext == ".bmp") {
    Bitmap()->LoadFromFile(fileName);
  } else if (ext == ".ico") {
    Icon()->LoadFromFile(fileName);
  } else {
    throw EInvalidGraphic("Unknown picture file extension (" + ext + ")");
  }
}

// With no graphic, nothing is written and no file is created.
void TPicture::SaveToFile(const std::string& fileName) const {
  if (fGraphic) {
    fGraphic->SaveToFile(fileName);
  }
}

// Framing: one length byte, the class name, then the graphic's stream data, read to the end of the
// stream. A stream with no byte at all clears the picture.
void TPicture::ReadData(TStream& stream) {
  std::uint8_t length = 0;
  if (stream.Read(&length, 1) != 1) {
    SetGraphic(nullptr);
    return;
  }
  std::string name(length, '\0');
  stream.ReadBuffer(name.data(), length);
  if (name == "TBitmap") {
    Bitmap()->LoadFromStream(stream);
  } else if (name == "TIcon") {
    Icon()->LoadFromStream(stream);
  } else {
    throw EInvalidGraphic("Unknown picture format " + name);
  }
}

// The mirror of ReadData: the name length as one byte, the class name, then the graphic's own
// stream data.
void TPicture::WriteData(TStream& stream) const {
  const std::string& name = fGraphic->ClassName();
  auto length = static_cast<std::uint8_t>(name.size());
  stream.WriteBuffer(&length, 1);
  stream.WriteBuffer(name.data(), length);
  fGraphic->SaveToStream(stream);
}

void TPicture::DefineProperties(TFiler& filer) {
  TPersistent::DefineProperties(filer);
  // Data is stored only for a present, non-empty graphic.
  filer.DefineBinaryProperty(
      "Data", [this](TStream& s) { ReadData(s); }, [this](TStream& s) { WriteData(s); },
      fGraphic != nullptr && !fGraphic->Empty());
}
