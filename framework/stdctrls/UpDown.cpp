/*
 * Wraps the native "msctls_updown32" control. Min, Max, Position and Orientation are kept in
 * fields, and their setters send them to the window only while a handle exists. CreateHandle then
 * sends the stored range and position once the window is made. Orientation is a creation style, so
 * changing it recreates the window. Reflected scroll messages carrying SB_THUMBPOSITION update the
 * stored position and raise Click with btNext or btPrev, depending on the direction of the step.
 * TUpDown publishes the properties and the event.
 */
#include "framework/stdctrls/UpDown.h"

#include <algorithm>

#include "platform/controls/CommCtrl.h"

TCustomUpDown::TCustomUpDown(TComponent* owner) : TWinControl(owner) {
  fControlStyle = TControlStyle{csCaptureMouse, csDoubleClicks, csOpaque};
  // The width follows the system's vertical scroll bar width; SetOrientation swaps width and
  // height.
  fWidth = plat::GetSystemMetrics(SM_CXVSCROLL);
  fHeight = 33;
  fColor = clBtnFace;
}

void TUpDown::Publish(Publisher<TUpDown>& p) {
  p.Property("Min", &TUpDown::Min, &TUpDown::SetMin).Default(0);
  p.Property("Max", &TUpDown::Max, &TUpDown::SetMax).Default(100);
  p.Property("Position", &TUpDown::Position, &TUpDown::SetPosition).Default(0);
  p.Property("Orientation", &TUpDown::Orientation, &TUpDown::SetOrientation).Default(udVertical);
  p.Event("OnClick", static_cast<TUDClickEvent TUpDown::*>(&TUpDown::OnClick));
}

void TCustomUpDown::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.BaseClassName = "msctls_updown32";
  if (fOrientation == udHorizontal) {
    params.Style |= plat::UDS_HORZ;
  }
}

void TCustomUpDown::CreateHandle() {
  TWinControl::CreateHandle();
  SendRange();
  plat::SendMessage(WindowHandle(), plat::UDM_SETPOS32, 0, fPosition);
}

void TCustomUpDown::SendRange() {
  if (HandleAllocated()) {
    plat::SendMessage(WindowHandle(), plat::UDM_SETRANGE32, static_cast<WPARAM>(fMin), fMax);
  }
}

void TCustomUpDown::SetMin(int value) {
  if (fMin != value) {
    fMin = value;
    SendRange();
  }
}

void TCustomUpDown::SetMax(int value) {
  if (fMax != value) {
    fMax = value;
    SendRange();
  }
}

int TCustomUpDown::Position() const {
  if (HandleAllocated()) {
    return static_cast<int>(plat::SendMessage(WindowHandle(), plat::UDM_GETPOS32, 0, 0));
  }
  return fPosition;
}

void TCustomUpDown::SetPosition(int value) {
  // While loading, the value is kept as given because Min and Max may not be set yet. Otherwise it
  // is clamped to the range whichever bound is larger: Min 10, Max 0 and value 15 give 10.
  fPosition = ComponentState().Contains(csLoading)
                  ? value
                  : std::clamp(value, std::min(fMin, fMax), std::max(fMin, fMax));
  if (HandleAllocated()) {
    plat::SendMessage(WindowHandle(), plat::UDM_SETPOS32, 0, fPosition);
  }
}

void TCustomUpDown::SetOrientation(TUDOrientation orientation) {
  if (fOrientation != orientation) {
    fOrientation = orientation;
    std::swap(fWidth, fHeight);
    RecreateWnd();
  }
}

void TCustomUpDown::Click(TUDBtnType button) {
  if (OnClick) {
    OnClick(this, button);
  }
}

void TCustomUpDown::WndProc(TMessage& m) {
  if ((m.msg == CN_VSCROLL || m.msg == CN_HSCROLL) && LOWORD(m.wParam) == SB_THUMBPOSITION) {
    // The cast to short keeps negative positions, so a high word of 0xFFFF reads as -1.
    const int position = static_cast<short>(HIWORD(m.wParam));
    const int before = fPosition;
    fPosition = position;
    if (position > before) {
      Click(btNext);
    } else if (position < before) {
      Click(btPrev);
    }
    // A handled step is not passed on to the base WndProc.
    return;
  }
  TWinControl::WndProc(m);
}
