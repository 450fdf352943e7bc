// The fill control (an area painted with a fill, an optional bevel and an optional caption) and the filled
// labels (the letters of a 3D caption filled with a gradient, a bitmap or a brush).
#pragma once

#include <memory>

#include "components/fills/flxstdcS.h"

class TFlxFill : public TFlxGraphicControl {
  OSTWICK_CLASS(TFlxFill, TFlxGraphicControl)

 public:
  explicit TFlxFill(TComponent* owner);
  ~TFlxFill() override;
  static void Publish(Publisher<TFlxFill>& p);

  TFlxCaption* Caption() const { return fCaption.get(); }
  void SetCaption(TFlxCaption* caption) { fCaption->Assign(caption); }
  TFlxFillObject* FillObject() const { return fFillObject.get(); }
  void SetFillObject(TFlxFillObject* fill) { fFillObject->Assign(fill); }
  // The palette of the fill.
  std::vector<COLORREF> GetPalette() const { return fFillObject->GetPalette(); }

  // A change of the fill makes the control as transparent as the fill is, then it repaints.
  void RepaintUnlessLoading(TObject* sender) override;
  bool IsEmpty() const override;
  // The picture at (ListIndex, ImageIndex) becomes the fill's ListBitmap (emptied when there is none).
  void ImageListChanged(TObject* sender) override;

 protected:
  void Paint() override;

 private:
  std::unique_ptr<TFlxCaption> fCaption;
  std::unique_ptr<TFlxFillObject> fFillObject;
};

class TFlxCustomLabelFill : public TFlxCustomLabel {
  OSTWICK_CLASS(TFlxCustomLabelFill, TFlxCustomLabel)

 public:
  explicit TFlxCustomLabelFill(TComponent* owner);
  ~TFlxCustomLabelFill() override;

  TFlxFillObject* FillObject() const { return fFillObject.get(); }
  void SetFillObject(TFlxFillObject* fill) { fFillObject->Assign(fill); }
  TColor BrushBackColor() const { return fBrushBackColor; }
  void SetBrushBackColor(TColor color);
  // The fill painted at the size of the text area, kept until the size or a drawing value changes.
  const TBitmap& CachedFill() const { return fCache; }

  void BoundsChanged(unsigned flags) override;
  void RepaintUnlessLoading(TObject* sender) override;
  void ImageListChanged(TObject* sender) override;
  void WndProc(TMessage& message) override;

 protected:
  void Paint() override;

 private:
  void PaintFilled();

  std::unique_ptr<TFlxFillObject> fFillObject;
  TColor fBrushBackColor = clBtnFace;
  TBitmap fCache;
};

class TFlxLabelFill : public TFlxCustomLabelFill {
  OSTWICK_CLASS(TFlxLabelFill, TFlxCustomLabelFill)

 public:
  explicit TFlxLabelFill(TComponent* owner) : TFlxCustomLabelFill(owner) {}
  static void Publish(Publisher<TFlxLabelFill>& p);
};
