// TCustomUpDown and TUpDown over "msctls_updown32".
#pragma once

#include <functional>

#include "framework/controls/Controls.h"

OSTWICK_ENUM(TUDOrientation, udHorizontal, udVertical)
OSTWICK_ENUM(TUDBtnType, btNext, btPrev)
using TUDClickEvent = std::function<void(TObject* sender, TUDBtnType button)>;

// A pair of arrows stepping Position between Min and Max. Each step the control reports (the reflected
// scroll message with SB_THUMBPOSITION) runs Click: btNext when the position went up, btPrev when it went
// down; a press at the end of the range changes nothing and clicks nothing. Descendants that step
// otherwise watch CN_VSCROLL / CN_HSCROLL themselves.
class TCustomUpDown : public TWinControl {
  OSTWICK_CLASS(TCustomUpDown, TWinControl)

 public:
  explicit TCustomUpDown(TComponent* owner);

  int Min() const { return fMin; }
  void SetMin(int value);
  int Max() const { return fMax; }
  void SetMax(int value);
  int Position() const;
  void SetPosition(int value);
  TUDOrientation Orientation() const { return fOrientation; }
  void SetOrientation(TUDOrientation orientation);

  TUDClickEvent OnClick;
  void WndProc(TMessage& message) override;
  using TWinControl::Click;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateHandle() override;
  virtual void Click(TUDBtnType button);
  TColor DefaultColor() const override { return clBtnFace; }

 private:
  void SendRange();
  int fMin = 0;
  int fMax = 100;
  int fPosition = 0;
  TUDOrientation fOrientation = udVertical;
};

class TUpDown : public TCustomUpDown {
  OSTWICK_CLASS(TUpDown, TCustomUpDown)

 public:
  using TCustomUpDown::TCustomUpDown;
  static void Publish(Publisher<TUpDown>& p);
};
