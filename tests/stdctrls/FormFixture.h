// A fixture with one borderless form on the headless backend, and a helper that puts controls on it.
#pragma once

#include "framework/controls/Forms.h"
#include "tests/controls/ControlsFixture.h"

namespace stdctrlstest {

class FormTest : public controlstest::ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    fForm = new TForm(Application);
    fForm->SetBorderStyle(bsNone);
    fForm->SetBounds(0, 0, 320, 240);
  }

  // A control of class T on `parent` (the form by default) with the given bounds.
  template <class T>
  T* Add(int left, int top, int width, int height, TWinControl* parent = nullptr) {
    auto* control = new T(fForm);
    control->SetParent(parent != nullptr ? parent : fForm);
    control->SetBounds(left, top, width, height);
    return control;
  }

  // Shows the form and paints everything.
  void ShowForm() {
    fForm->Show();
    Flush();
  }

  HWND FormHandle() { return fForm->Handle(); }

  TForm* fForm = nullptr;
};

}  // namespace stdctrlstest
