// TCheckBox over the "BUTTON" check box, and TGroupBox, which paints its frame itself.
#include "framework/stdctrls/StdCtrls.h"
#include "platform/controls/StdControls.h"

// ---- TCheckBox ------------------------------------------------------------------------------------------

TCheckBox::TCheckBox(TComponent* owner) : TWinControl(owner) {
  // Replaces the inherited style set as a whole, so the check box has only these two flags.
  fControlStyle = TControlStyle{csSetCaption, csDoubleClicks};
  fWidth = 97;
  fHeight = 17;
  fColor = clBtnFace;
  SetTabStop(true);
}

void TCheckBox::Publish(Publisher<TCheckBox>& p) {
  p.Property("Checked", &TCheckBox::Checked, &TCheckBox::SetChecked).Default(false);
}

void TCheckBox::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.BaseClassName = "BUTTON";
  params.Style |= plat::BS_CHECKBOX;
}

void TCheckBox::CreateHandle() {
  TWinControl::CreateHandle();
  // A newly made check box window starts unchecked, so the kept fChecked is pushed into it once
  // the window exists.
  plat::SendMessage(WindowHandle(), plat::BM_SETCHECK, fChecked ? plat::BST_CHECKED : plat::BST_UNCHECKED, 0);
}

void TCheckBox::SetChecked(bool checked) {
  // Setting the value it already has returns before Click, so OnClick fires only on a real change.
  if (fChecked == checked) {
    return;
  }
  fChecked = checked;
  if (HandleAllocated()) {
    plat::SendMessage(WindowHandle(), plat::BM_SETCHECK, checked ? plat::BST_CHECKED : plat::BST_UNCHECKED,
                      0);
  }
  // Click runs for changes made from code as well as for the user's clicks.
  Click();
}

void TCheckBox::WndProc(TMessage& m) {
  switch (m.msg) {
    case CN_COMMAND:
      // The BS_CHECKBOX style does not tick itself; the click goes through Toggle and SetChecked,
      // which sends BM_SETCHECK and fires Click.
      if (HIWORD(m.wParam) == plat::BN_CLICKED) {
        Toggle();
      }
      return;
    case CN_CTLCOLORSTATIC:
    case CN_CTLCOLORBTN: {
      auto* dc = reinterpret_cast<plat::Canvas*>(m.wParam);
      dc->SetTextColor(ColorToRGB(Font()->Color()));
      m.result = static_cast<LRESULT>(ColorToRGB(Color())) + 1;
      return;
    }
    case CM_DIALOGCHAR:
      if (IsAccel(static_cast<WORD>(m.wParam), Caption()) && CanFocus()) {
        SetFocus();
        // SetFocus can leave the focus elsewhere, so the box toggles only when the focus really
        // arrived.
        if (Focused()) {
          Toggle();
        }
        // Result 1 reports the accelerator as taken, even when the focus did not move.
        m.result = 1;
      }
      return;
    default:
      TWinControl::WndProc(m);
  }
}

// ---- TGroupBox ------------------------------------------------------------------------------------------

TGroupBox::TGroupBox(TComponent* owner) : TCustomControl(owner) {
  // csAcceptsControls lets other controls be placed inside the box.
  fControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents,
                                csSetCaption,      csDoubleClicks, csReplicatable};
  fWidth = 185;
  fHeight = 105;
  fColor = clBtnFace;
}

void TGroupBox::AdjustClientRect(RECT& rect) const {
  // The child area starts one font line down, then shrinks by one pixel on each side, or by two
  // with Ctl3D. Example: a 13-pixel font in a 185×105 box with Ctl3D gives (2,15)-(183,103).
  rect.top += Font()->Handle()->Metrics().tmHeight;
  InflateRect(rect, -1, -1);
  if (Ctl3D()) {
    InflateRect(rect, -1, -1);
  }
}

void TGroupBox::Paint() {
  plat::Canvas& dc = *Canvas()->Handle();
  RECT r = ClientRect();
  const COLORREF back = ColorToRGB(Color());
  // The background is filled before the frame and caption are drawn over it; the same colour is
  // passed on to DrawGroupBox.
  dc.FillRect(r, plat::CreateSolidBrush(back));
  dc.SelectFont(Font()->Handle());
  dc.SetTextColor(ColorToRGB(Font()->Color()));
  plat::DrawGroupBox(&dc, r, Caption(), Enabled(), back);
}

void TGroupBox::WndProc(TMessage& m) {
  if (m.msg == CM_DIALOGCHAR) {
    if (IsAccel(static_cast<WORD>(m.wParam), Caption()) && CanFocus()) {
      // The accelerator focuses the first control inside the box, not the box itself.
      SelectFirst();
      m.result = 1;
      return;
    }
  }
  TCustomControl::WndProc(m);
  // A new caption or font changes the top inset from AdjustClientRect, so the children are
  // realigned and the frame is repainted.
  if (m.msg == CM_TEXTCHANGED || m.msg == CM_FONTCHANGED) {
    Realign();
    Invalidate();
  }
}
