// The drawing descriptions of the library's controls: bevel, gradient, transparency rule, 3D caption style
// (with rotation and position), caption, and area fill. Controls own them as published sub-objects, so form
// resources stream values such as FillObject.Style = sfGradient straight into them; each tells its owner of
// every change (its OnChange, Part of TFlxObject), and Assign copies by value with one notification.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "components/fills/flxclass.h"
#include "components/fills/flxgraphTypes.h"
#include "framework/controls/Graphics.h"

// The object a drawing description belongs to (for the names that storage code builds).
struct FlxOwner {
  TPersistent* object = nullptr;
};

class TFlxBevel : public TFlxObject {
  OSTWICK_CLASS(TFlxBevel, TFlxObject)

 public:
  explicit TFlxBevel(FlxOwner owner = {}) : fOwner(owner.object) {}
  static void Publish(Publisher<TFlxBevel>& p);
  void Assign(const TPersistent* source) override;
  void Change() override;

  TFlxBevelStyle StyleInner() const { return fStyleInner; }
  // bvShadow on either style makes both bvShadow; leaving bvShadow makes the other bvNone.
  void SetStyleInner(TFlxBevelStyle style);
  TFlxBevelStyle StyleOuter() const { return fStyleOuter; }
  void SetStyleOuter(TFlxBevelStyle style);
  TFlxBevelWidth WidthInner() const { return fWidthInner; }
  void SetWidthInner(TFlxBevelWidth width);
  TFlxBevelWidth WidthOuter() const { return fWidthOuter; }
  void SetWidthOuter(TFlxBevelWidth width);
  TColor BorderColor() const { return fBorderColor; }
  void SetBorderColor(TColor color);
  TFlxFrameSides BorderSides() const { return fBorderSides; }
  void SetBorderSides(TFlxFrameSides sides);
  TFlxBorderWidth BorderWidth() const { return fBorderWidth; }
  void SetBorderWidth(TFlxBorderWidth width);
  TFlxBorderWidth BorderInnerWidth() const { return fBorderInnerWidth; }
  void SetBorderInnerWidth(TFlxBorderWidth width);
  TFlxEdgeStyle EdgeStyle() const { return fEdgeStyle; }
  void SetEdgeStyle(TFlxEdgeStyle style);
  TColor LightColor() const { return fLightColor; }
  void SetLightColor(TColor color);
  TFlxBevelMode Mode() const { return fMode; }
  void SetMode(TFlxBevelMode mode);
  TColor ShadowColor() const { return fShadowColor; }
  void SetShadowColor(TColor color);
  TFlxBorderStyle StandardStyle() const { return fStandardStyle; }
  // Notifies only while Mode is bmStandard.
  void SetStandardStyle(TFlxBorderStyle style);

  // The width of everything the bevel paints on one side (recomputed on every change).
  int Extent() const { return fExtent; }
  // Paints the bevel into rect and answers the area inside it (the rectangle itself when Extent is 0).
  RECT PaintBevel(TCanvas* canvas, const RECT& rect, bool transparent) const;

 protected:
  TPersistent* GetOwner() const override { return fOwner; }

 private:
  int ComputeExtent() const;
  void Band(TCanvas* canvas, RECT& rect, int width, bool transparent) const;
  template <class T>
  void Set(T& field, T value);

  TPersistent* fOwner;
  TFlxBevelStyle fStyleInner = flx::bvNone;
  TFlxBevelStyle fStyleOuter = flx::bvNone;
  TFlxBevelWidth fWidthInner = 1;
  TFlxBevelWidth fWidthOuter = 1;
  TColor fBorderColor = clBtnFace;
  TFlxFrameSides fBorderSides{flx::fsBottom, flx::fsLeft, flx::fsRight, flx::fsTop};
  TFlxBorderWidth fBorderWidth = 0;
  TFlxBorderWidth fBorderInnerWidth = 0;
  TFlxEdgeStyle fEdgeStyle = flx::etEtched;
  TColor fLightColor = clBtnHighlight;
  TFlxBevelMode fMode = flx::bmCustom;
  TColor fShadowColor = clBtnShadow;
  TFlxBorderStyle fStandardStyle = flx::lsSingleLowered;
  int fExtent = 0;
};

class TFlxGradient : public TFlxObject {
  OSTWICK_CLASS(TFlxGradient, TFlxObject)

 public:
  explicit TFlxGradient(FlxOwner owner = {});
  static void Publish(Publisher<TFlxGradient>& p);
  void Assign(const TPersistent* source) override;
  // Rebuilds the colours (and the palette) before telling the owner.
  void Change() override;

  TColor Color() const { return fColor; }
  void SetColor(TColor color);
  TFlxColorCount ColorCount() const { return fColorCount; }
  void SetColorCount(TFlxColorCount count);
  TFlxGradientStyle Style() const { return fStyle; }
  void SetStyle(TFlxGradientStyle style);
  TColor EndColor() const { return fEndColor; }
  void SetEndColor(TColor color);
  bool PaletteRealize() const { return fPaletteRealize; }
  void SetPaletteRealize(bool realize);

  const std::vector<COLORREF>& Colors() const { return fColors; }
  // The palette of the colours while PaletteRealize is set, else empty.
  const std::vector<COLORREF>& Palette() const { return fPalette; }

 protected:
  TPersistent* GetOwner() const override { return fOwner; }

 private:
  void Rebuild();
  template <class T>
  void Set(T& field, T value);

  TPersistent* fOwner;
  TColor fColor = clBlue;
  TFlxColorCount fColorCount = 16;
  TFlxGradientStyle fStyle = flx::gstVertical;
  TColor fEndColor = clBlack;
  bool fPaletteRealize = false;
  std::vector<COLORREF> fColors;
  std::vector<COLORREF> fPalette;
};

class TFlxTransparent : public TFlxObject {
  OSTWICK_CLASS(TFlxTransparent, TFlxObject)

 public:
  explicit TFlxTransparent(FlxOwner owner = {}) : fOwner(owner.object) {}
  static void Publish(Publisher<TFlxTransparent>& p);
  void Assign(const TPersistent* source) override;
  TColor Color() const { return fColor; }
  void SetColor(TColor color);
  TFlxTransparentMode Mode() const { return fMode; }
  void SetMode(TFlxTransparentMode mode);

 protected:
  TPersistent* GetOwner() const override { return fOwner; }

 private:
  TPersistent* fOwner;
  TColor fColor = clBtnFace;
  TFlxTransparentMode fMode = flx::tpNone;
};

class TFlx3DCaption : public TFlxObject {
  OSTWICK_CLASS(TFlx3DCaption, TFlxObject)

 public:
  explicit TFlx3DCaption(FlxOwner owner = {}) : fOwner(owner.object) {}
  static void Publish(Publisher<TFlx3DCaption>& p);
  void Assign(const TPersistent* source) override;

  TFlxDisabledStyle DisabledStyle() const { return fDisabledStyle; }
  void SetDisabledStyle(TFlxDisabledStyle style);
  std::uint8_t LightDepth() const { return fLightDepth; }
  void SetLightDepth(std::uint8_t depth);
  std::uint8_t ShadowDepth() const { return fShadowDepth; }
  void SetShadowDepth(std::uint8_t depth);
  TColor LightColor() const { return fLightColor; }
  void SetLightColor(TColor color);
  TColor ShadowColor() const { return fShadowColor; }
  void SetShadowColor(TColor color);
  TFlxThreeDStyle Style() const { return fStyle; }
  void SetStyle(TFlxThreeDStyle style);
  std::int32_t Tracing() const { return fTracing; }
  void SetTracing(std::int32_t tracing);

  // The total depth of the copies of a style: LD for tdSunken and tdRaised, LD + SD for the shadow and
  // parent-colour styles, SD for tdShadow, 0 for tdNone.
  int Depth(TFlxThreeDStyle style) const;

 protected:
  TPersistent* GetOwner() const override { return fOwner; }
  void Copy3D(const TFlx3DCaption& source);

 private:
  template <class T>
  void Set(T& field, T value);

  TPersistent* fOwner;
  TFlxDisabledStyle fDisabledStyle = flx::dsAuto;
  std::uint8_t fLightDepth = 1;
  std::uint8_t fShadowDepth = 1;
  TColor fLightColor = clBtnHighlight;
  TColor fShadowColor = clBtnShadow;
  TFlxThreeDStyle fStyle = flx::tdNone;
  std::int32_t fTracing = 0;
};

class TFlxFxCaption : public TFlx3DCaption {
  OSTWICK_CLASS(TFlxFxCaption, TFlx3DCaption)

 public:
  explicit TFlxFxCaption(FlxOwner owner = {}) : TFlx3DCaption(owner) {}
  static void Publish(Publisher<TFlxFxCaption>& p);
  void Assign(const TPersistent* source) override;

  TFlxAngle Angle() const { return fAngle; }
  // 360 is stored as 0.
  void SetAngle(TFlxAngle angle);
  std::uint16_t PosX() const { return fPosX; }
  void SetPosX(std::uint16_t x);
  std::uint16_t PosY() const { return fPosY; }
  void SetPosY(std::uint16_t y);
  // Both at once, without telling the owner (used while measuring text).
  void SetPosition(int x, int y);

 private:
  TFlxAngle fAngle = 0;
  std::uint16_t fPosX = 0;
  std::uint16_t fPosY = 0;
};

class TFlxCaption : public TFlxObject {
  OSTWICK_CLASS(TFlxCaption, TFlxObject)

 public:
  explicit TFlxCaption(FlxOwner owner = {});
  ~TFlxCaption() override;
  static void Publish(Publisher<TFlxCaption>& p);
  void Assign(const TPersistent* source) override;

  TFlxAlignment Alignment() const { return fAlignment; }
  void SetAlignment(TFlxAlignment alignment);
  const std::string& Caption() const { return fCaption; }
  void SetCaption(const std::string& caption);
  TFont* Font() const { return fFont.get(); }
  void SetFont(TFont* font) { fFont->Assign(font); }
  TFlxFxCaption* FontFx() const { return fFontFx.get(); }
  void SetFontFx(TFlxFxCaption* fx) { fFontFx->Assign(fx); }
  bool MultiLine() const { return fMultiLine; }
  void SetMultiLine(bool multiLine);

  // Flags: 2 enabled, 8 clip to the rectangle, 16 show the accelerator prefix.
  void PaintCaption(TCanvas* canvas, const RECT& rect, unsigned flags, TColor background, POINT offset) const;

 protected:
  TPersistent* GetOwner() const override { return fOwner; }

 private:
  // Rotation needs a TrueType font: a non-TrueType font turns the rotation off (a change of the font) or
  // becomes Arial (a change of the rotation).
  void FontRule(bool fromFont);

  TPersistent* fOwner;
  TFlxAlignment fAlignment = flx::agCenter;
  std::string fCaption;
  std::unique_ptr<TFont> fFont;
  std::unique_ptr<TFlxFxCaption> fFontFx;
  bool fMultiLine = false;
  bool fApplyingRule = false;
};

class TFlxShapeFill : public TFlxObject {
  OSTWICK_CLASS(TFlxShapeFill, TFlxObject)

 public:
  explicit TFlxShapeFill(FlxOwner owner = {});
  ~TFlxShapeFill() override;
  static void Publish(Publisher<TFlxShapeFill>& p);
  void Assign(const TPersistent* source) override;

  TBitmap* Bitmap() const { return fBitmap.get(); }
  void SetBitmap(TBitmap* bitmap) { fBitmap->Assign(bitmap); }
  TBitmap* ListBitmap() const { return fListBitmap.get(); }
  // Takes the image list's picture (none empties it); tells no one.
  void SetListBitmap(TBitmap* bitmap);
  TFlxGradient* Gradient() const { return fGradient.get(); }
  void SetGradient(TFlxGradient* gradient) { fGradient->Assign(gradient); }
  TFlxFillStyle Style() const { return fStyle; }
  void SetStyle(TFlxFillStyle style);
  TFlxTileMode TileMode() const { return fTileMode; }
  void SetTileMode(TFlxTileMode mode);

  // True for sfNone, sfBitmap with an empty Bitmap and sfBitmapList with an empty ListBitmap.
  bool IsEmpty() const;
  // The palette of what the style paints (empty for none).
  std::vector<COLORREF> GetPalette() const;

 protected:
  TPersistent* GetOwner() const override { return fOwner; }
  void CopyShape(const TFlxShapeFill& source);
  TFlxFillStyle fStyle = flx::sfBrush;

 private:
  TPersistent* fOwner;
  std::unique_ptr<TBitmap> fBitmap;
  std::unique_ptr<TBitmap> fListBitmap;
  std::unique_ptr<TFlxGradient> fGradient;
  TFlxTileMode fTileMode = flx::tmTile;
};

class TFlxFillObject : public TFlxShapeFill {
  OSTWICK_CLASS(TFlxFillObject, TFlxShapeFill)

 public:
  explicit TFlxFillObject(FlxOwner owner = {});
  ~TFlxFillObject() override;
  static void Publish(Publisher<TFlxFillObject>& p);
  void Assign(const TPersistent* source) override;

  TFlxAlignment Alignment() const { return fAlignment; }
  // Alignment and the offsets tell the owner only while a bitmap style is placed untiled (tmNone).
  void SetAlignment(TFlxAlignment alignment);
  TBrush* Brush() const { return fBrush.get(); }
  void SetBrush(TBrush* brush) { fBrush->Assign(brush); }
  std::int32_t OffsetX() const { return fOffsetX; }
  void SetOffsetX(std::int32_t x);
  std::int32_t OffsetY() const { return fOffsetY; }
  void SetOffsetY(std::int32_t y);
  TFlxFillOptions Options() const { return fOptions; }
  void SetOptions(TFlxFillOptions options);

  // True when the fill leaves parts of its area unpainted.
  bool IsTransparent() const;
  // The fill clipped to rect (a gradient through its off-screen bitmap needs no clip).
  void PaintClipped(TCanvas* canvas, const RECT& rect, POINT offset, TColor background) const;
  void PaintUnclipped(TCanvas* canvas, const RECT& rect, TColor background) const;

 private:
  bool Placed() const;

  TFlxAlignment fAlignment = flx::agTopLeft;
  std::unique_ptr<TBrush> fBrush;
  std::int32_t fOffsetX = 0;
  std::int32_t fOffsetY = 0;
  TFlxFillOptions fOptions{flx::foFillInner, flx::foGrUseBitmap};
};
