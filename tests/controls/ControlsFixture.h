// A fixture for control tests on the headless backend: the application object made for each test and
// freed afterwards with every form and window it owns.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "framework/controls/Forms.h"
#include "platform/display/Displays.h"
#include "platform/display/headless/HeadlessDisplay.h"
#include "tests/support/TempDir.h"

namespace controlstest {

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fEnv = std::make_unique<testsupport::ScopedEnv>("VANTOREL_DISPLAY", "headless");
    fDisplay = &plat::InitHeadlessDisplay();
    Application->Initialize();
  }

  void TearDown() override {
    FreeApplication();
    for (HWND h : plat::GetTopLevelWindows()) {
      plat::DestroyWindow(h);
    }
    plat::MainLoop().ProcessMessages();
  }

  // Paints everything pending, as the loop does after the messages that caused it.
  static void Flush() {
    plat::MainLoop().ProcessMessages();
    plat::UpdateAllWindows();
  }

  static plat::Pixel PixelAt(HWND topLevel, int x, int y) {
    const plat::Bitmap* pixels = plat::GetWindowPixels(topLevel);
    return pixels != nullptr ? pixels->ScanLine(y)[x] & plat::kPixelMask : 0xFFFFFFFF;
  }

  // A point in a control's client area in screen coordinates.
  static POINT ScreenPoint(const TControl* control, int x, int y) {
    return control->ClientToScreen(POINT{x, y});
  }

  plat::HeadlessDisplay* fDisplay = nullptr;

 private:
  std::unique_ptr<testsupport::ScopedEnv> fEnv;
};

}  // namespace controlstest
