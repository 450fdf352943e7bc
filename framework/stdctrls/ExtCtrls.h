// TPanel (a container with raised or lowered bevels and a caption), TBevel (a frame or line) and
// TSplitter (a bar that resizes the control beside it).
#pragma once

#include <algorithm>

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

// A bar aligned beside the control it resizes (alLeft by default). Dragging it with the left button
// resizes that control as the pointer moves, keeping the control at least MinSize wide (high) and leaving
// at least MinSize to the client-aligned neighbour; OnMoved follows the drag. It shows the sizing cursor.
class TSplitter : public TGraphicControl {
  OSTWICK_CLASS(TSplitter, TGraphicControl)

 public:
  explicit TSplitter(TComponent* owner);
  static void Publish(Publisher<TSplitter>& p);

  int MinSize() const { return fMinSize; }
  void SetMinSize(int size) { fMinSize = std::max(1, size); }
  bool Beveled() const { return fBeveled; }
  void SetBeveled(bool beveled);
  // The control the splitter resizes now: the visible one just beside it on its aligned side.
  TControl* ResizedControl() const;

  TNotifyEvent OnMoved;

 protected:
  void Paint() override;
  void RequestAlign() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  bool DefaultParentColor() const override { return true; }

 private:
  bool Horizontal() const { return Align() == alLeft || Align() == alRight; }
  // The largest size the resized control may take.
  int MaxSize() const;
  // The pointer's position along the drag direction, in the parent's coordinates.
  int Along(int x, int y) const;
  // Gives the control being resized the size along the drag, kept between MinSize and the drag's largest.
  void SizeControl(int size);

  int fMinSize = 30;
  bool fBeveled = false;
  TControl* fControl = nullptr;  // the control being resized, while dragging
  int fStartAlong = 0;
  int fStartSize = 0;
  int fMaxSize = 0;
};
