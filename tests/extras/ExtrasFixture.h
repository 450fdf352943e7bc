// Helpers for the component tests on the headless backend: a form to put controls on, and pixels read
// through a control's client coordinates.
#pragma once

#include "framework/controls/Forms.h"
#include "tests/controls/ControlsFixture.h"

namespace extrastest {

class ExtrasTest : public controlstest::ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    fForm = new TForm(Application);
    fForm->SetBounds(100, 100, 320, 240);
  }
  // Shows the form and paints everything pending.
  void ShowForm() {
    fForm->Show();
    Flush();
  }
  // The colour shown at a point of a control's client area (after Flush).
  static COLORREF ClientPixel(const TControl* control, int x, int y) {
    TCustomForm* form = control->GetParentForm();
    HWND top = form != nullptr ? form->WindowHandle() : nullptr;
    if (top == nullptr) {
      return 0xFFFFFFFF;
    }
    POINT p = control->ClientToScreen(POINT{x, y});
    RECT window;
    plat::GetWindowRect(top, window);
    return plat::ToColorRef(PixelAt(top, p.x - window.left, p.y - window.top));
  }

  TForm* fForm = nullptr;
};

}  // namespace extrastest
