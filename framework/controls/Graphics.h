// Canvas objects over the graphics layer: fonts, pens and brushes (persistent, with OnChange), the canvas
// that draws with them on a device context, and the graphics: bitmaps, icons and the picture that holds
// either.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "framework/classes/Persistent.h"
#include "framework/rtl/Resources.h"
#include "platform/gfx/Canvas.h"
#include "platform/window/WinApi.h"

// Colour constants of the framework (system colours are 0x80000000 + index).
constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor SysColor(int index) {
  return static_cast<TColor>(0x80000000u | static_cast<unsigned>(index));
}
constexpr TColor clScrollBar = SysColor(COLOR_SCROLLBAR);
constexpr TColor clBackground = SysColor(COLOR_BACKGROUND);
constexpr TColor clActiveCaption = SysColor(COLOR_ACTIVECAPTION);
constexpr TColor clInactiveCaption = SysColor(COLOR_INACTIVECAPTION);
constexpr TColor clWindow = SysColor(COLOR_WINDOW);
constexpr TColor clWindowFrame = SysColor(COLOR_WINDOWFRAME);
constexpr TColor clWindowText = SysColor(COLOR_WINDOWTEXT);
constexpr TColor clCaptionText = SysColor(COLOR_CAPTIONTEXT);
constexpr TColor clHighlight = SysColor(COLOR_HIGHLIGHT);
constexpr TColor clHighlightText = SysColor(COLOR_HIGHLIGHTTEXT);
constexpr TColor clBtnFace = SysColor(COLOR_BTNFACE);
constexpr TColor clBtnShadow = SysColor(COLOR_BTNSHADOW);
constexpr TColor clGrayText = SysColor(COLOR_GRAYTEXT);
constexpr TColor clBtnText = SysColor(COLOR_BTNTEXT);
constexpr TColor clBtnHighlight = SysColor(COLOR_BTNHIGHLIGHT);
constexpr TColor clInactiveCaptionText = SysColor(COLOR_INACTIVECAPTIONTEXT);
constexpr TColor cl3DDkShadow = SysColor(COLOR_3DDKSHADOW);
constexpr TColor cl3DLight = SysColor(COLOR_3DLIGHT);
constexpr TColor clInfoText = SysColor(COLOR_INFOTEXT);
constexpr TColor clInfoBk = SysColor(COLOR_INFOBK);
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

// Colours as form resources write them: the colour's name (clBlack ...) when it has one, else "$" and
// eight hexadecimal digits. StringToColor also reads integers as StrToInt does and raises EConvertError
// for anything else.
std::string ColorToString(TColor color);
TColor StringToColor(const std::string& text);

// The RGB value of a colour (system colours resolved).
inline COLORREF ColorToRGB(TColor color) {
  return plat::ColorToRGB(color);
}

OSTWICK_ENUM(TFontStyle, fsBold, fsItalic, fsUnderline, fsStrikeOut)
using TFontStyles = TSet<TFontStyle>;
OSTWICK_ENUM(TFontPitch, fpDefault, fpVariable, fpFixed)
OSTWICK_ENUM(TPenStyle, psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame)
OSTWICK_ENUM(TPenMode, pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
             pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor)
OSTWICK_ENUM(TBrushStyle, bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross,
             bsDiagCross)
OSTWICK_ENUM(TFillStyle, fsSurface, fsBorder)

using TNotifyEvent = std::function<void(TObject* sender)>;

// A persistent drawing tool whose changes are announced through OnChange.
// Font character sets by name (DEFAULT_CHARSET ...).
const TypeInfo& TypeFontCharset();

class TGraphicsObject : public TPersistent {
  OSTWICK_CLASS(TGraphicsObject, TPersistent)

 public:
  TNotifyEvent OnChange;

 protected:
  void Changed();
};

class TFont : public TGraphicsObject {
  OSTWICK_CLASS(TFont, TGraphicsObject)

 public:
  TFont() = default;
  static void Publish(Publisher<TFont>& p);
  void Assign(const TPersistent* source) override;

  // The font of the graphics layer for these settings, made on first use after a change.
  plat::HFONT Handle() const;
  LOGFONT LogFont() const;

  const std::string& Name() const { return fName; }
  void SetName(const std::string& name);
  // Negative: character height in pixels.
  int Height() const { return fHeight; }
  void SetHeight(int height);
  // Points at the font's resolution (PixelsPerInch: the screen's 96 unless set, e.g. by a printer canvas).
  int Size() const;
  void SetSize(int points);
  TFontStyles Style() const { return fStyle; }
  void SetStyle(TFontStyles style);
  TColor Color() const { return fColor; }
  void SetColor(TColor color);
  std::uint8_t Charset() const { return fCharset; }
  void SetCharset(std::uint8_t charset);
  int CharsetValue() const { return fCharset; }
  void SetCharsetValue(int charset) { SetCharset(static_cast<std::uint8_t>(charset)); }
  TFontPitch Pitch() const { return fPitch; }
  void SetPitch(TFontPitch pitch);
  int PixelsPerInch() const { return fPixelsPerInch; }
  // Changes the resolution only: the height in pixels stays, so the point size follows.
  void SetPixelsPerInch(int ppi);

 private:
  int HeightForSize(int points) const;

  std::string fName = "MS Sans Serif";
  int fHeight = -11;
  TFontStyles fStyle;
  TColor fColor = clWindowText;
  std::uint8_t fCharset = DEFAULT_CHARSET;
  TFontPitch fPitch = fpDefault;
  int fPixelsPerInch = 96;
  mutable plat::HFONT fHandle;
};

class TPen : public TGraphicsObject {
  OSTWICK_CLASS(TPen, TGraphicsObject)

 public:
  TPen() = default;
  static void Publish(Publisher<TPen>& p);
  void Assign(const TPersistent* source) override;
  plat::Pen Handle() const;

  TColor Color() const { return fColor; }
  void SetColor(TColor color);
  TPenMode Mode() const { return fMode; }
  void SetMode(TPenMode mode);
  TPenStyle Style() const { return fStyle; }
  void SetStyle(TPenStyle style);
  int Width() const { return fWidth; }
  void SetWidth(int width);

 private:
  TColor fColor = clBlack;
  TPenMode fMode = pmCopy;
  TPenStyle fStyle = psSolid;
  int fWidth = 1;
};

class TBitmap;

class TBrush : public TGraphicsObject {
  OSTWICK_CLASS(TBrush, TGraphicsObject)

 public:
  TBrush() = default;
  ~TBrush() override;
  static void Publish(Publisher<TBrush>& p);
  void Assign(const TPersistent* source) override;
  plat::Brush Handle() const;

  TColor Color() const { return fColor; }
  void SetColor(TColor color);
  TBrushStyle Style() const { return fStyle; }
  void SetStyle(TBrushStyle style);
  // A pattern bitmap (not owned); null for none.
  TBitmap* Bitmap() const { return fBitmap; }
  void SetBitmap(TBitmap* bitmap);

 private:
  TColor fColor = clWhite;
  TBrushStyle fStyle = bsSolid;
  TBitmap* fBitmap = nullptr;
};

class TGraphic;

using TCopyMode = DWORD;
constexpr TCopyMode cmSrcCopy = SRCCOPY;
constexpr TCopyMode cmSrcPaint = SRCPAINT;
constexpr TCopyMode cmSrcAnd = SRCAND;
constexpr TCopyMode cmSrcInvert = SRCINVERT;
constexpr TCopyMode cmPatCopy = PATCOPY;
constexpr TCopyMode cmBlackness = BLACKNESS;
constexpr TCopyMode cmWhiteness = WHITENESS;

// Draws with its pen, brush and font on a device context of the graphics layer.
class TCanvas : public TPersistent {
  OSTWICK_CLASS(TCanvas, TPersistent)

 public:
  TCanvas();
  ~TCanvas() override;

  // The device context drawn on; null when none. Setting it does not take ownership.
  plat::Canvas* Handle() const;
  void SetHandle(plat::Canvas* dc);
  bool HandleAllocated() const { return fHandle != nullptr; }

  TPen* Pen() const { return fPen.get(); }
  TBrush* Brush() const { return fBrush.get(); }
  TFont* Font() const { return fFont.get(); }
  void SetPen(TPen* pen) { fPen->Assign(pen); }
  void SetBrush(TBrush* brush) { fBrush->Assign(brush); }
  void SetFont(TFont* font) { fFont->Assign(font); }
  TCopyMode CopyMode() const { return fCopyMode; }
  void SetCopyMode(TCopyMode mode) { fCopyMode = mode; }
  virtual POINT PenPos() const;
  void SetPenPos(POINT p) { MoveTo(p.x, p.y); }

  TColor Pixels(int x, int y) const;
  void SetPixels(int x, int y, TColor color);

  // Serialises drawing from several threads on one canvas.
  void Lock() { fLock.lock(); }
  void Unlock() { fLock.unlock(); }
  bool TryLock() { return fLock.try_lock(); }

  virtual void MoveTo(int x, int y);
  virtual void LineTo(int x, int y);
  virtual void Rectangle(int x1, int y1, int x2, int y2);
  void Rectangle(const RECT& r) { Rectangle(r.left, r.top, r.right, r.bottom); }
  virtual void Ellipse(int x1, int y1, int x2, int y2);
  virtual void Polygon(const std::vector<POINT>& points);
  virtual void Polyline(const std::vector<POINT>& points);
  virtual void FillRect(const RECT& rect);
  virtual void FrameRect(const RECT& rect);
  void DrawFocusRect(const RECT& rect);
  virtual void TextOut(int x, int y, const std::string& text);
  virtual void TextRect(const RECT& rect, int x, int y, const std::string& text);
  int TextWidth(const std::string& text);
  int TextHeight(const std::string& text);
  virtual SIZE TextExtent(const std::string& text);
  // The metrics of the font in use (GetTextMetrics of the device context).
  virtual TEXTMETRIC TextMetrics();
  virtual void Draw(int x, int y, const TGraphic* graphic);
  virtual void StretchDraw(const RECT& rect, const TGraphic* graphic);
  void CopyRect(const RECT& dest, TCanvas* source, const RECT& sourceRect);
  void BrushCopy(const RECT& dest, TBitmap* bitmap, const RECT& source, TColor color);
  void FloodFillRect(const RECT& rect, TColor color);
  // Fills with the brush the area around (x, y) that has `color` (fsSurface) or that ends at the border
  // colour `color` (fsBorder).
  void FloodFill(int x, int y, TColor color, TFillStyle style);

  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

 protected:
  // A canvas without a device context may make one here (bitmaps); the base raises.
  virtual void CreateHandle();
  // Selects the pen, brush and font into the device context and returns it.
  plat::Canvas& Prepare(bool pen, bool brush, bool font);
  void Changing();
  void Changed();

  plat::Canvas* fHandle = nullptr;

 private:
  std::unique_ptr<TFont> fFont;
  std::unique_ptr<TPen> fPen;
  std::unique_ptr<TBrush> fBrush;
  TCopyMode fCopyMode = cmSrcCopy;
  std::recursive_mutex fLock;
};

// Lends a device context to a canvas for a scope: the canvas draws on it until the scope ends, however
// it ends (an exception from drawing leaves no canvas pointing at a context that is gone).
class TCanvasHandleScope {
 public:
  TCanvasHandleScope(TCanvas& canvas, plat::Canvas* dc) : fCanvas(canvas) { fCanvas.SetHandle(dc); }
  ~TCanvasHandleScope() { fCanvas.SetHandle(nullptr); }
  TCanvasHandleScope(const TCanvasHandleScope&) = delete;
  TCanvasHandleScope& operator=(const TCanvasHandleScope&) = delete;

 private:
  TCanvas& fCanvas;
};

// A picture that can draw itself on a canvas and be stored.
class TGraphic : public TPersistent {
  OSTWICK_CLASS(TGraphic, TPersistent)

 public:
  virtual bool Empty() const = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual void SetWidth(int width) = 0;
  virtual void SetHeight(int height) = 0;
  bool Transparent() const { return fTransparent; }
  void SetTransparent(bool transparent);
  // Draws the graphic into rect (stretched when the sizes differ).
  virtual void Draw(plat::Canvas& dc, const RECT& rect) const = 0;
  virtual void LoadFromStream(TStream& stream) = 0;
  virtual void SaveToStream(TStream& stream) const = 0;
  void LoadFromFile(const std::string& fileName);
  void SaveToFile(const std::string& fileName) const;
  // A graphic held by a published property (a button's Glyph) is stored as "Data".
  void DefineProperties(TFiler& filer) override;

  TNotifyEvent OnChange;

 protected:
  void Changed();
  // The value of "Data": the graphic's own stream; bitmaps put its length in front.
  virtual void ReadData(TStream& stream);
  virtual void WriteData(TStream& stream) const;

 private:
  bool fTransparent = false;
};

OSTWICK_ENUM(TPixelFormat, pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom)
OSTWICK_ENUM(TTransparentMode, tmAuto, tmFixed)

class TBitmapCanvas;

class TBitmap : public TGraphic {
  OSTWICK_CLASS(TBitmap, TGraphic)

 public:
  TBitmap();
  ~TBitmap() override;
  void Assign(const TPersistent* source) override;

  bool Empty() const override { return fImage.Empty(); }
  int Width() const override { return fImage.Width(); }
  int Height() const override { return fImage.Height(); }
  void SetWidth(int width) override;
  void SetHeight(int height) override;
  void SetSize(int width, int height);
  void Draw(plat::Canvas& dc, const RECT& rect) const override;
  // BMP images.
  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) const override;
  // The program's bitmap resource of that name or number (framework/rtl/Resources.h); raises
  // EResNotFound("Resource name not found") when there is none.
  void LoadFromResourceName(HINSTANCE instance, const std::string& name);
  void LoadFromResourceID(HINSTANCE instance, int resId);

  TCanvas* Canvas();
  // The pixels; changes made directly should be followed by Modified().
  plat::Bitmap& Image() { return fImage; }
  const plat::Bitmap& Image() const { return fImage; }
  void Modified() { Changed(); }
  // Replaces the pixels.
  void SetImage(plat::Bitmap image);

  // The bottom-left pixel's colour in tmAuto mode, else the colour set.
  TColor TransparentColor() const;
  void SetTransparentColor(TColor color);
  TTransparentMode TransparentMode() const { return fTransparentMode; }
  void SetTransparentMode(TTransparentMode mode) { fTransparentMode = mode; }
  bool Monochrome() const { return fImage.Monochrome(); }
  void SetMonochrome(bool monochrome);
  TPixelFormat PixelFormat() const;
  void SetPixelFormat(TPixelFormat format);
  const plat::Palette& Palette() const { return fImage.Palette(); }
  void SetPalette(plat::Palette palette) { fImage.SetPalette(std::move(palette)); }

 protected:
  void ReadData(TStream& stream) override;
  void WriteData(TStream& stream) const override;

 private:
  friend class TBitmapCanvas;
  plat::Canvas* DeviceContext();
  // Forgets the device context (the pixels are about to be replaced).
  void DropDeviceContext();

  plat::Bitmap fImage;
  // The sides last asked for: one set while the other is 0 waits for it (width, then height).
  int fWidthSet = 0;
  int fHeightSet = 0;
  std::unique_ptr<plat::Canvas> fDc;
  std::unique_ptr<TBitmapCanvas> fCanvas;
  TTransparentMode fTransparentMode = tmAuto;
  TColor fTransparentColor = clDefault;
};

// An icon: an image drawn with its transparent part left out. Reads icon files (the largest image of
// the file, uncompressed images only) and writes single-image 32-bit icon files.
class TIcon : public TGraphic {
  OSTWICK_CLASS(TIcon, TGraphic)

 public:
  TIcon();
  void Assign(const TPersistent* source) override;
  bool Empty() const override { return fBitmap.Empty(); }
  int Width() const override { return fBitmap.Width(); }
  int Height() const override { return fBitmap.Height(); }
  void SetWidth(int width) override { fBitmap.SetWidth(width); }
  void SetHeight(int height) override { fBitmap.SetHeight(height); }
  void Draw(plat::Canvas& dc, const RECT& rect) const override;
  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) const override;
  // The image; pixels of the transparent colour (TransparentColor of the bitmap) are left out.
  TBitmap& Bitmap() { return fBitmap; }

 private:
  TBitmap fBitmap;
};

// Holds one graphic of any kind; stored in form resources as "Data": the class name as a short string,
// then the graphic's own stream.
class TPicture : public TPersistent {
  OSTWICK_CLASS(TPicture, TPersistent)

 public:
  TPicture() = default;
  ~TPicture() override;
  void Assign(const TPersistent* source) override;
  void DefineProperties(TFiler& filer) override;

  TGraphic* Graphic() const { return fGraphic.get(); }
  // Takes a copy of graphic (null clears).
  void SetGraphic(const TGraphic* graphic);
  // The graphic as a bitmap / icon, replacing a graphic of another kind with an empty one.
  TBitmap* Bitmap();
  TIcon* Icon();
  int Width() const { return fGraphic ? fGraphic->Width() : 0; }
  int Height() const { return fGraphic ? fGraphic->Height() : 0; }
  // ".bmp" files become bitmaps, ".ico" files icons; EInvalidGraphic for other extensions.
  void LoadFromFile(const std::string& fileName);
  void SaveToFile(const std::string& fileName) const;

  TNotifyEvent OnChange;

 private:
  void Changed();
  void ReadData(TStream& stream);
  void WriteData(TStream& stream) const;

  std::unique_ptr<TGraphic> fGraphic;
};

OSTWICK_EXCEPTION_CLASS(EInvalidGraphic, Exception);
OSTWICK_EXCEPTION_CLASS(EResNotFound, Exception);

// The display shape of the program's cursor resource of that number or name (its text names the shape:
// "arrow", "hand", "ibeam", "wait", "cross", "uparrow", "sizeall", "sizenesw", "sizens", "sizenwse",
// "sizewe", "no", "appstarting"); 0 when there is none.
HCURSOR LoadCursor(HINSTANCE instance, int resId);
HCURSOR LoadCursor(HINSTANCE instance, const std::string& name);
OSTWICK_EXCEPTION_CLASS(EInvalidGraphicOperation, Exception);
