// The shadowed label: a windowless label that draws its caption twice, once offset in a shadow colour and
// once in place, sizes itself to its text, lays the text out at the top, centre or bottom, shows a focus
// rectangle while its FocusControl has the focus, moves the focus there on its accelerator key and tells
// when the mouse enters and leaves it.
#pragma once

#include <string>

#include "framework/stdctrls/StdCtrls.h"

OSTWICK_ENUM(TShadowPosition, spLeftTop, spLeftBottom, spRightBottom, spRightTop)

class TUxCustomLabel : public TGraphicControl {
  OSTWICK_CLASS(TUxCustomLabel, TGraphicControl)

 public:
  explicit TUxCustomLabel(TComponent* owner);

  TAlignment Alignment() const { return fAlignment; }
  void SetAlignment(TAlignment value);
  bool AutoSize() const { return fAutoSize; }
  void SetAutoSize(bool value);
  TWinControl* FocusControl() const { return fFocusControl; }
  void SetFocusControl(TWinControl* value);
  TTextLayout Layout() const { return fLayout; }
  void SetLayout(TTextLayout value);
  TColor ShadowColor() const { return fShadowColor; }
  void SetShadowColor(TColor value);
  std::uint8_t ShadowSize() const { return fShadowSize; }
  void SetShadowSize(std::uint8_t value);
  TShadowPosition ShadowPos() const { return fShadowPos; }
  void SetShadowPos(TShadowPosition value);
  bool ShowAccelChar() const { return fShowAccelChar; }
  void SetShowAccelChar(bool value);
  bool ShowFocus() const { return fShowFocus; }
  void SetShowFocus(bool value);
  // The absence of the opaque style.
  bool Transparent() const { return !ControlStyle().Contains(csOpaque); }
  void SetTransparent(bool value);
  bool WordWrap() const { return fWordWrap; }
  void SetWordWrap(bool value);
  // The mouse is over the label (while the program is the active application).
  bool MouseInControl() const { return fHot; }

  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;

  void Notification(TComponent* component, TOperation operation) override;
  void Loaded() override;
  void WndProc(TMessage& message) override;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  virtual void MouseEnter();
  virtual void MouseLeave();
  bool DefaultParentColor() const override { return true; }

 private:
  // Draws (or with DT_CALCRECT measures) the caption and its shadow into rect on dc.
  void DrawLabelText(plat::Canvas& dc, RECT& rect, UINT flags);
  // Fits the bounds to the text when AutoSize is on.
  void AdjustBounds();
  void UpdateHot();
  bool DialogChar(TMessage& message);

  TWinControl* fFocusControl = nullptr;
  TAlignment fAlignment = taLeftJustify;
  bool fAutoSize = true;
  TTextLayout fLayout = tlTop;
  TColor fShadowColor = clBtnHighlight;
  std::uint8_t fShadowSize = 1;
  TShadowPosition fShadowPos = spLeftTop;
  bool fWordWrap = false;
  bool fShowAccelChar = true;
  bool fShowFocus = false;
  bool fFocused = false;
  bool fHot = false;
  bool fPressed = false;
};

class TUxLabel : public TUxCustomLabel {
  OSTWICK_CLASS(TUxLabel, TUxCustomLabel)

 public:
  using TUxCustomLabel::TUxCustomLabel;
  static void Publish(Publisher<TUxLabel>& p);
};

// Draws text into rect in the shadow colour moved by the position's offset (size pixels), then in the
// device context's text colour in place; rect becomes the union of both. With DT_CALCRECT it measures.
void DrawShadowText(plat::Canvas& dc, const std::string& text, RECT& rect, UINT flags, int size,
                    COLORREF shadow, TShadowPosition position);
