// The explode effect on a real X screen: Xvfb with the SDL backend. The effect inverts dotted outlines on
// the root window over everything; a second connection watches the screen while it runs and after it.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "components/fills/flxform.h"
#include "components/fills/flxformEffects.h"
#include "framework/rtl/SysUtils.h"
#include "platform/display/Displays.h"
#include "platform/gfx/Canvas.h"
#include "tests/fills/XScreen.h"
#include "tests/support/RequiredTools.h"
#include "tests/support/TempDir.h"

namespace {

using fillstest::RootReader;
using fillstest::VirtualScreen;
using Image = std::vector<std::uint32_t>;

// The screen after the first k rectangles: the same focus-rectangle pixels as the layer draws, inverted.
Image AfterRects(const Image& before, int width, int height, const std::vector<RECT>& rects, std::size_t k) {
  plat::Bitmap bitmap(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      bitmap.ScanLine(y)[x] = before[static_cast<std::size_t>(y) * width + x];
    }
  }
  plat::Canvas canvas(bitmap);
  for (std::size_t i = 0; i < k; ++i) {
    canvas.DrawFocusRect(rects[i]);
  }
  Image out(before.size());
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      out[static_cast<std::size_t>(y) * width + x] = bitmap.ScanLine(y)[x] & 0xFFFFFF;
    }
  }
  return out;
}

TEST(FlxFormScreen, ExplodeInvertsOutlinesOnTheXScreenAndLeavesItAsItWas) {
  VirtualScreen screen(1024, 768);
  if (screen.Name().empty()) {
    OSTWICK_SKIP_WITHOUT_TOOL("Xvfb is not available");
  }
  testsupport::TempHome home;
  testsupport::ScopedEnv runtime("XDG_RUNTIME_DIR", home.Path() + "/run");
  testsupport::ScopedEnv display("DISPLAY", screen.Name());
  unsetenv("VANTOREL_DISPLAY");
  RootReader reader(screen.Name());
  ASSERT_TRUE(reader.Ok());
  plat::ShutdownDisplay();  // a backend of an earlier test in this process
  Application->Initialize();
  ASSERT_STREQ(plat::InitDisplay().Name(), "sdl");
  ASSERT_TRUE(plat::CanDrawOnScreen()) << "X11 without a compositing manager";
  CreateFlxApplication()->EffectDelay = 255;

  TForm* form = new TForm(Application);
  form->SetBounds(200, 150, 400, 300);
  auto* deco = new TFlxForm(form);
  deco->SetEffect(deExplode);
  deco->Loaded();
  form->HandleNeeded();
  const Image before = reader.Read();
  POINT mouse{};
  plat::GetCursorPos(mouse);
  RECT window{200, 150, 600, 450};
  std::vector<RECT> pass = ExplodeRects(mouse, window);

  // While the effect runs (each rectangle stays a quarter of a second), the watcher takes the first
  // picture that differs from the screen before.
  std::atomic<bool> done{false};
  Image during;
  std::thread watcher([&] {
    RootReader own(screen.Name());
    while (!done) {
      Image now = own.Read();
      if (now != before) {
        during = std::move(now);
        return;
      }
    }
  });
  form->Show();
  done = true;
  watcher.join();
  plat::MainLoop().PumpUntil([] { return false; }, plat::MainLoop().Deadline(300));

  ASSERT_FALSE(during.empty()) << "the effect changed the screen";
  int w = reader.Width();
  int h = reader.Height();
  bool matched = false;
  for (std::size_t k = 1; k <= pass.size() && !matched; ++k) {
    matched = during == AfterRects(before, w, h, pass, k);
  }
  EXPECT_TRUE(matched) << "the screen showed the inverted outlines of the first rectangles of the sequence";

  const Image after = reader.Read();
  std::size_t changedOutside = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      bool inside = x >= window.left && x < window.right && y >= window.top && y < window.bottom;
      std::size_t i = static_cast<std::size_t>(y) * w + x;
      changedOutside += !inside && after[i] != before[i];
    }
  }
  EXPECT_EQ(changedOutside, 0u) << "outside the window the screen is as it was";
  std::size_t changedInside = 0;
  for (int y = window.top; y < window.bottom; ++y) {
    for (int x = window.left; x < window.right; ++x) {
      changedInside +=
          after[static_cast<std::size_t>(y) * w + x] != before[static_cast<std::size_t>(y) * w + x];
    }
  }
  EXPECT_GT(changedInside, 0u) << "the window is shown";

  form->Free();
  FreeFlxApplication();
  FreeApplication();
  plat::ShutdownDisplay();
}

}  // namespace
