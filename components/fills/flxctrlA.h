// The image control: a bitmap (its own, or another image control's) inside an optional bevel, placed by a
// drawing style and drawn opaque or transparent by a transparency rule.
#pragma once

#include <memory>
#include <vector>

#include "components/fills/flxctrl.h"

OSTWICK_ENUM(TFlxBitmapStyle, sbNone, sbAutosize, sbCenter, sbStretch, sbTile, sbKeepAspRatio, sbKeepWidth,
             sbKeepHeight)

class TFlxBaseImage : public TFlxGraphicControl {
  OSTWICK_CLASS(TFlxBaseImage, TFlxGraphicControl)

 public:
  explicit TFlxBaseImage(TComponent* owner);
  bool QuickDraw() const { return fQuickDraw; }
  void SetQuickDraw(bool quickDraw);
  TFlxBitmapStyle Style() const { return fStyle; }
  void SetStyle(TFlxBitmapStyle style);
  // Sizes the control to its picture (sbAutosize); true when it did.
  virtual bool AutoSizeToBitmap() { return false; }

 private:
  bool fQuickDraw = true;
  TFlxBitmapStyle fStyle = sbNone;
};

class TFlxCustomNImage : public TFlxBaseImage {
  OSTWICK_CLASS(TFlxCustomNImage, TFlxBaseImage)

 public:
  explicit TFlxCustomNImage(TComponent* owner);
  ~TFlxCustomNImage() override;

  TBitmap* Bitmap() const { return fBitmap.get(); }
  void SetBitmap(TBitmap* bitmap);
  TFlxTransparent* TransparentStyle() const { return fTransparentStyle.get(); }
  void SetTransparentStyle(TFlxTransparent* style) { fTransparentStyle->Assign(style); }
  TFlxCustomNImage* Control() const { return fControl; }
  void SetControl(TFlxCustomNImage* control);
  // The linked control's bitmap when one is set, else the own one.
  TBitmap* CurrentBitmap() const;
  std::vector<COLORREF> GetPalette() const;

  bool AutoSizeToBitmap() override;
  bool IsEmpty() const override;
  void Notification(TComponent* component, TOperation operation) override;

 protected:
  void Paint() override;

 private:
  unsigned Options() const;
  std::unique_ptr<TBitmap> fBitmap;
  std::unique_ptr<TFlxTransparent> fTransparentStyle;
  TFlxCustomNImage* fControl = nullptr;
};

class TFlxNImage : public TFlxCustomNImage {
  OSTWICK_CLASS(TFlxNImage, TFlxCustomNImage)

 public:
  explicit TFlxNImage(TComponent* owner) : TFlxCustomNImage(owner) {}
  static void Publish(Publisher<TFlxNImage>& p);
};
