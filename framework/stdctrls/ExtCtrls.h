// TPanel (a container with raised or lowered bevels and a caption) and TBevel (a frame or line).
#pragma once

#include "framework/controls/Controls.h"

OSTWICK_ENUM(TBevelCut, bvNone, bvLowered, bvRaised, bvSpace)
OSTWICK_ENUM(TBevelShape, bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer)
OSTWICK_ENUM(TBevelStyle, bsLowered, bsRaised)

class TPanel : public TCustomControl {
  OSTWICK_CLASS(TPanel, TCustomControl)

 public:
  explicit TPanel(TComponent* owner);
  static void Publish(Publisher<TPanel>& p);

  TAlignment Alignment() const { return fAlignment; }
  void SetAlignment(TAlignment alignment);
  TBevelCut BevelInner() const { return fBevelInner; }
  void SetBevelInner(TBevelCut cut);
  TBevelCut BevelOuter() const { return fBevelOuter; }
  void SetBevelOuter(TBevelCut cut);
  int BevelWidth() const { return fBevelWidth; }
  void SetBevelWidth(int width);
  int BorderWidth() const { return fBorderWidth; }
  void SetBorderWidth(int width);
  TFormBorderStyle BorderStyle() const { return fBorderStyle; }
  void SetBorderStyle(TFormBorderStyle style);
  void WndProc(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;
  void AdjustClientRect(RECT& rect) const override;
  void Paint() override;

 private:
  void Changed();
  TColor DefaultColor() const override { return clBtnFace; }

  TAlignment fAlignment = taCenter;
  TBevelCut fBevelInner = bvNone;
  TBevelCut fBevelOuter = bvRaised;
  int fBevelWidth = 1;
  int fBorderWidth = 0;
  TFormBorderStyle fBorderStyle = bsNone;
};

class TBevel : public TGraphicControl {
  OSTWICK_CLASS(TBevel, TGraphicControl)

 public:
  explicit TBevel(TComponent* owner);
  static void Publish(Publisher<TBevel>& p);

  TBevelShape Shape() const { return fShape; }
  void SetShape(TBevelShape shape);
  TBevelStyle Style() const { return fStyle; }
  void SetStyle(TBevelStyle style);

 protected:
  void Paint() override;
  bool DefaultParentColor() const override { return true; }

 private:
  TBevelShape fShape = bsBox;
  TBevelStyle fStyle = bsLowered;
};
