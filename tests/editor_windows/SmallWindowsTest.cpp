// The editor's splash and progress windows as their form resources make them: their looks, their clip,
// the ticker, and their pictures on the headless backend written as PNG files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "editor/windows/PleaseWaitF.h"
#include "editor/windows/SplashFormF.h"
#include "tests/controls/ControlsFixture.h"
#include "tests/uisupport/ManualClock.h"

namespace {

using controlstest::ControlsTest;

// The width and height an IHDR chunk gives a PNG file.
std::pair<int, int> PngSize(const std::string& png) {
  auto at = [&](std::size_t i) {
    return (static_cast<unsigned char>(png[i]) << 24) | (static_cast<unsigned char>(png[i + 1]) << 16) |
           (static_cast<unsigned char>(png[i + 2]) << 8) | static_cast<unsigned char>(png[i + 3]);
  };
  if (png.size() < 24 || png.compare(12, 4, "IHDR") != 0) {
    return {0, 0};
  }
  return {static_cast<int>(at(16)), static_cast<int>(at(20))};
}

class SmallWindowsTest : public ControlsTest {
 protected:
  void SetUp() override {
    testsupport::TestClock();
    ControlsTest::SetUp();
  }

  // A program folder with the clips the build drew.
  std::string FolderWithClips() {
    for (const char* clip : {"working.avi", "lightng2.Avi"}) {
      std::filesystem::copy_file(std::string(EDITOR_CLIPS_DIR) + "/" + clip, fDir.File(clip));
    }
    return fDir.Path() + "/";
  }

  // Writes the window's picture as a PNG file (kept in CONTROLS_TEST_PNG_DIR when it is set) and gives
  // the file's width and height.
  std::pair<int, int> Snapshot(TCustomForm* form, const std::string& name) {
    Flush();
    std::string error;
    const std::string path = fDir.File(name + ".png");
    EXPECT_TRUE(fDisplay->WritePng(form->Handle(), path, &error)) << error;
    if (const char* keep = std::getenv("CONTROLS_TEST_PNG_DIR")) {
      fDisplay->WritePng(form->Handle(), std::string(keep) + "/" + name + ".png", &error);
    }
    return PngSize(testsupport::ReadFile(path));
  }

  // The pixel at a point of a control's client area, in its top-level window's picture.
  static COLORREF ColourAt(TCustomForm* form, const TControl* control, int x, int y) {
    RECT window;
    plat::GetWindowRect(form->Handle(), window);
    const POINT p = ScreenPoint(control, x, y);
    return plat::ToColorRef(PixelAt(form->Handle(), p.x - window.left, p.y - window.top));
  }

  testsupport::TempDir fDir;
};

TEST_F(SmallWindowsTest, SplashIsABorderlessTopWindowPlayingItsClip) {
  auto* splash = new TSplashForm(Application, FolderWithClips());
  EXPECT_EQ(splash->BorderStyle(), bsNone);
  EXPECT_EQ(splash->FormStyle(), fsStayOnTop);
  EXPECT_EQ(splash->Position(), poScreenCenter);
  EXPECT_EQ(splash->ClientWidth(), 333);
  EXPECT_EQ(splash->ClientHeight(), 58);
  EXPECT_EQ(splash->FlxLabelFill1->Caption(), "Vostrelin's Vantorel");
  EXPECT_EQ(splash->FlxLabelFill1->Font()->Color(), static_cast<TColor>(RGB(237, 243, 109)));
  EXPECT_EQ(splash->FlxLabelFill2->Caption(), "Preparing application...");
  EXPECT_EQ(splash->FlxLabelFill2->Font()->Color(), static_cast<TColor>(RGB(255, 237, 219)));
  EXPECT_EQ(splash->Animate1->FileName(), fDir.File("working.avi"));
  EXPECT_TRUE(splash->Animate1->Active());
  EXPECT_EQ(splash->Animate1->StopFrame(), 25);
  EXPECT_EQ(splash->Animate1->Width(), 32);
  EXPECT_EQ(splash->Animate1->Height(), 32);

  splash->Show();
  EXPECT_EQ(splash->Animate1->FrameCount(), 25);
  EXPECT_EQ(Snapshot(splash, "SplashForm"), std::make_pair(333, 58));
  // The gradient runs from black at the left to silver at the right, inside the frame.
  const COLORREF left = ColourAt(splash, splash, 4, 54);
  const COLORREF right = ColourAt(splash, splash, 328, 54);
  EXPECT_LT(GetRValue(left), 0x10);
  EXPECT_GT(GetRValue(right), 0xA0);
  EXPECT_EQ(GetRValue(right), GetBValue(right));
  // The clip's first frame: black around a wheel of lit spokes.
  EXPECT_EQ(ColourAt(splash, splash->Animate1, 16, 16), RGB(0, 0, 0));
  bool spoke = false;
  for (int x = 18; x < 32 && !spoke; ++x) {
    spoke = ColourAt(splash, splash->Animate1, x, 16) != RGB(0, 0, 0);
  }
  EXPECT_TRUE(spoke);
}

// Without its clip the splash shows an empty black square and works all the same.
TEST_F(SmallWindowsTest, SplashWithoutItsClipLeavesTheAreaEmpty) {
  auto* splash = new TSplashForm(Application, fDir.Path());
  EXPECT_EQ(splash->Animate1->FileName(), fDir.File("working.avi"));
  splash->Show();
  EXPECT_EQ(splash->Animate1->FrameCount(), 0);
  EXPECT_EQ(Snapshot(splash, "SplashFormNoClip"), std::make_pair(333, 58));
  for (int x : {0, 16, 31}) {
    EXPECT_EQ(ColourAt(splash, splash->Animate1, x, 16), RGB(0, 0, 0)) << x;
  }
  testsupport::Advance(std::chrono::milliseconds(500));
  splash->Hide();
  delete splash;
}

TEST_F(SmallWindowsTest, ProgressWindowLooksAndStaysOnTop) {
  auto* wait = new TPleaseWait(Application);
  EXPECT_EQ(wait->Caption(), "Working...");
  EXPECT_EQ(wait->BorderStyle(), bsDialog);
  EXPECT_EQ(wait->FormStyle(), fsStayOnTop);
  EXPECT_EQ(wait->Position(), poScreenCenter);
  EXPECT_EQ(wait->ClientWidth(), 188);
  EXPECT_EQ(wait->ClientHeight(), 46);
  EXPECT_EQ(wait->Label1->Caption(), "Please wait...");
  EXPECT_EQ(wait->UxLabel1->Caption(), std::string(37, '-'));
  EXPECT_EQ(wait->FlxNImage1->Width(), 17);
  EXPECT_EQ(wait->FlxNImage1->Height(), 19);
  ASSERT_FALSE(wait->FlxNImage1->Bitmap()->Empty());

  wait->Show();
  Snapshot(wait, "PleaseWait");
  EXPECT_EQ(plat::GetWindowPixels(wait->Handle()) != nullptr, true);
  RECT client;
  plat::GetClientRect(wait->Handle(), client);
  EXPECT_EQ(client.right - client.left, 188);
  EXPECT_EQ(client.bottom - client.top, 46);
  // The bitmap's transparent green shows the window's face; its outline is drawn.
  const COLORREF face = ColorToRGB(clBtnFace);
  EXPECT_EQ(ColourAt(wait, wait->FlxNImage1, 0, 8), face);
  EXPECT_EQ(ColourAt(wait, wait->FlxNImage1, 8, 0), RGB(0, 0, 128));
  // The ticker's dashes along the bottom.
  bool dash = false;
  for (int x = 0; x < 40 && !dash; ++x) {
    for (int y = 0; y < wait->UxLabel1->Height() && !dash; ++y) {
      dash = ColourAt(wait, wait->UxLabel1, x, y) != face;
    }
  }
  EXPECT_TRUE(dash);
}

// The ticker starts again with one dash after creation and after 36, and each tick is painted at once.
TEST_F(SmallWindowsTest, TickerGrowsToThirtySixDashesAndStartsAgain) {
  TickPleaseWait();  // no progress window: nothing happens
  auto* wait = new TPleaseWait(Application);
  EXPECT_EQ(PleaseWait, wait);
  wait->Show();
  Flush();
  // Each tick is painted at once, without waiting for the loop.
  const COLORREF face = ColorToRGB(clBtnFace);
  auto inked = [&] {
    int n = 0;
    for (int y = 0; y < wait->UxLabel1->Height(); ++y) {
      for (int x = 0; x < wait->UxLabel1->Width(); ++x) {
        n += ColourAt(wait, wait->UxLabel1, x, y) != face ? 1 : 0;
      }
    }
    return n;
  };
  const int full = inked();
  TickPleaseWait();
  const int one = inked();
  EXPECT_GT(one, 0);
  EXPECT_LT(one * 20, full);
  delete wait;
  wait = new TPleaseWait(Application);
  wait->Show();
  Flush();
  struct Case {
    int ticks;
    std::size_t dashes;
  };
  int done = 0;
  for (const Case& c : {Case{1, 1}, Case{2, 2}, Case{36, 36}, Case{37, 1}, Case{72, 36}, Case{73, 1}}) {
    for (; done < c.ticks; ++done) {
      TickPleaseWait();
      ASSERT_LE(wait->UxLabel1->Caption().size(), 36u);
    }
    EXPECT_EQ(wait->UxLabel1->Caption(), std::string(c.dashes, '-')) << c.ticks;
  }
  delete wait;
  EXPECT_EQ(PleaseWait, nullptr);
  TickPleaseWait();
}

}  // namespace
