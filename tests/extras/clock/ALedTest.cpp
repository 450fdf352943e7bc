// The LED: its pictures, sizes and the blinking on the manual clock.
#include "components/extras/ALed.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>

#include "tests/extras/ExtrasFixture.h"
#include "tests/uisupport/ManualClock.h"

namespace {

using namespace std::chrono_literals;

constexpr COLORREF kLime = RGB(0, 255, 0);
constexpr COLORREF kSilver = RGB(192, 192, 192);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

class ALedTest : public extrastest::ExtrasTest {
 protected:
  void SetUp() override {
    ExtrasTest::SetUp();
    fForm->SetColor(clWhite);  // not the unlit colour
    fLed = new TALed(fForm);
    fLed->SetParent(fForm);
    // Places the LED at (20, 30) while keeping its current size, which is 16 by 16 before any
    // style is set, as the style test checks first.
    fLed->SetBounds(20, 30, fLed->Width(), fLed->Height());
    // Counts every timer event, so the blink tests can compare fTicks with the time the manual
    // clock has moved.
    fLed->OnTimer = [this](TObject*) { ++fTicks; };
    ShowForm();
  }
  // Moves the test clock forward, then flushes, so any timer that falls due by then fires and its
  // repaint is drawn before the pixels are read.
  void Wait(std::chrono::milliseconds ms) {
    testsupport::TestClock().Advance(ms);
    Flush();
  }
  // Reads the LED's middle pixel in its client coordinates; for the default 16 by 16 LED that is
  // (8, 8).
  COLORREF Centre() const { return ClientPixel(fLed, fLed->Width() / 2, fLed->Height() / 2); }

  TALed* fLed = nullptr;
  int fTicks = 0;
};

// The number of pixels of one colour 4-connected to (x, y), and of that colour in all.
std::pair<int, int> Connected(const plat::Bitmap& bm, int x, int y, COLORREF colour) {
  // The first pass counts each pixel of the colour anywhere in the bitmap, connected to (x, y) or
  // not.
  int total = 0;
  for (int py = 0; py < bm.Height(); ++py) {
    for (int px = 0; px < bm.Width(); ++px) {
      total += bm.GetPixel(px, py) == colour ? 1 : 0;
    }
  }
  // Breadth-first flood fill, with seen stored row by row at index y * width + x.
  std::vector<bool> seen(static_cast<std::size_t>(bm.Width() * bm.Height()));
  std::deque<POINT> todo{POINT{x, y}};
  int reached = 0;
  while (!todo.empty()) {
    POINT p = todo.front();
    todo.pop_front();
    // A point is checked when it is taken from the queue, not when it is added, so points off the
    // edge or queued twice are simply skipped.
    if (p.x < 0 || p.y < 0 || p.x >= bm.Width() || p.y >= bm.Height() ||
        seen[static_cast<std::size_t>(p.y * bm.Width() + p.x)] || bm.GetPixel(p.x, p.y) != colour) {
      continue;
    }
    seen[static_cast<std::size_t>(p.y * bm.Width() + p.x)] = true;
    ++reached;
    todo.insert(todo.end(),
                {POINT{p.x + 1, p.y}, POINT{p.x - 1, p.y}, POINT{p.x, p.y + 1}, POINT{p.x, p.y - 1}});
  }
  // reached equals total only when every pixel of the colour forms one 4-connected area around (x,
  // y); reached is 0 when (x, y) is not that colour.
  return {reached, total};
}

TEST_F(ALedTest, EachStyleHasItsSizeAndOneLampAreaAroundItsCentre) {
  struct Case {
    TLEDStyle style;
    const char* resource;
    int width, height;
  };
  const Case cases[] = {{LEDLarge, "ALEDLG", 22, 22},      {LEDSqSmall, "ALEDSQSM", 16, 16},
                        {LEDSqLarge, "ALEDSQLG", 22, 22},  {LEDVertical, "ALEDVT", 14, 22},
                        {LEDHorizontal, "ALEDHZ", 22, 14}, {LEDSmall, "ALEDSM", 16, 16}};
  EXPECT_EQ(fLed->Width(), 16);
  EXPECT_EQ(fLed->Height(), 16);
  for (const Case& c : cases) {
    // The oversized bounds set before each style show that SetLEDStyle sizes the LED to its
    // picture; for LEDVertical, 50 by 40 becomes 14 by 22.
    fLed->SetBounds(5, 5, 50, 40);
    fLed->SetLEDStyle(c.style);
    EXPECT_EQ(fLed->Width(), c.width) << c.resource;
    EXPECT_EQ(fLed->Height(), c.height) << c.resource;

    TBitmap asset;
    asset.LoadFromResourceName(HInstance, c.resource);
    ASSERT_EQ(asset.Width(), c.width);
    ASSERT_EQ(asset.Height(), c.height);
    // Flood fills the picture's lime area from its centre, for example (7, 11) in the 14 by 22
    // picture.
    auto [reached, total] = Connected(asset.Image(), c.width / 2, c.height / 2, kLime);
    EXPECT_GT(reached, 20) << c.resource;
    EXPECT_EQ(reached, total) << c.resource << ": the lamp is one area holding the centre";
    EXPECT_EQ(asset.Image().GetPixel(c.width / 2, c.height / 2), kLime);
    // The pictures: the whole lamp in the lit and in the unlit colour, nothing green left.
    auto [lit, litTotal] = Connected(fLed->OnImage()->Image(), c.width / 2, c.height / 2, kLime);
    // Compared with the resource's total, this shows that the lit picture keeps exactly the lamp's
    // pixels, all connected.
    EXPECT_EQ(lit, total);
    auto [unlit, silverTotal] = Connected(fLed->OffImage()->Image(), c.width / 2, c.height / 2, kSilver);
    EXPECT_EQ(unlit, total);
    EXPECT_GT(silverTotal, total) << "the frame's background is silver too";
  }
}

TEST_F(ALedTest, ALitLampBlinksOnTheTimerStartingLit) {
  // Before SetValue the lamp is unlit and shows silver.
  EXPECT_EQ(Centre(), kSilver);
  EXPECT_FALSE(fLed->Blinking());
  // Setting the value lights the lamp at once and starts blinking in the lit phase.
  fLed->SetValue(true);
  Flush();
  EXPECT_EQ(Centre(), kLime);
  EXPECT_TRUE(fLed->Blinking());
  // With the default 1000 ms interval, nothing happens at 999 ms. The tick at 1000 ms switches to
  // the unlit picture and fires OnTimer once.
  Wait(999ms);
  EXPECT_EQ(Centre(), kLime);
  EXPECT_EQ(fTicks, 0);
  Wait(1ms);
  EXPECT_EQ(Centre(), kSilver);
  EXPECT_EQ(fTicks, 1);
  Wait(1000ms);
  EXPECT_EQ(Centre(), kLime);
  EXPECT_EQ(fTicks, 2);

  // After the change, 250 ms more brings the third tick and the unlit phase.
  fLed->SetInterval(250);
  Wait(250ms);
  EXPECT_EQ(Centre(), kSilver);
  EXPECT_EQ(fTicks, 3);

  // Clearing the value stops the timer, so another second adds no tick.
  fLed->SetValue(false);
  Flush();
  EXPECT_FALSE(fLed->Blinking());
  EXPECT_EQ(Centre(), kSilver);
  Wait(1000ms);
  EXPECT_EQ(fTicks, 3);
}

TEST_F(ALedTest, ColourChangesKeepTheBlinkingState) {
  fLed->SetValue(true);
  fLed->SetTrueColor(clRed);
  Flush();
  EXPECT_TRUE(fLed->Blinking());
  EXPECT_EQ(Centre(), kRed);
  // The unlit colour changes in the middle of the lit phase. The tick at 1000 ms then shows blue.
  fLed->SetFalseColor(clBlue);
  Wait(1000ms);
  EXPECT_EQ(Centre(), kBlue);
  EXPECT_EQ(fTicks, 1);

  // Steady while not blinking: a colour change does not start it.
  fLed->SetBlink(false);
  Flush();
  EXPECT_EQ(Centre(), kRed) << "blinking off shows the lit picture";
  // While blinking is off, a colour change repaints the lamp but starts no timer, so three seconds
  // add no tick.
  fLed->SetTrueColor(clLime);
  Wait(3000ms);
  EXPECT_FALSE(fLed->Blinking());
  EXPECT_EQ(Centre(), kLime);
  EXPECT_EQ(fTicks, 1);

  // Blinking starts again in the lit phase, so one interval later the lamp shows the unlit blue.
  fLed->SetBlink(true);
  Wait(1000ms);
  EXPECT_EQ(Centre(), kBlue);
}

TEST_F(ALedTest, BlinkingOffWhileUnlitPhaseStopsOnTheLitPicture) {
  fLed->SetValue(true);
  // One interval after lighting, the lamp is in its unlit phase.
  Wait(1000ms);
  ASSERT_EQ(Centre(), kSilver);
  fLed->SetBlink(false);
  Flush();
  EXPECT_EQ(Centre(), kLime);
  EXPECT_FALSE(fLed->Blinking());
}

TEST_F(ALedTest, NoTimerInDesignMode) {
  // In design mode SetValue shows the lit picture but starts no timer.
  fLed->SetDesigning(true);
  fLed->SetValue(true);
  EXPECT_FALSE(fLed->Blinking());
  EXPECT_TRUE(fLed->ShowingOn());
}

TEST_F(ALedTest, MouseEnterAndLeaveAreReported) {
  std::vector<std::string> events;
  fLed->OnMouseEnter = [&](TObject*) { events.push_back("enter"); };
  fLed->OnMouseLeave = [&](TObject*) { events.push_back("leave"); };
  // Two moves inside the LED give a single enter, and the move outside gives the leave.
  fDisplay->MouseMove(ScreenPoint(fLed, 4, 4));
  fDisplay->MouseMove(ScreenPoint(fLed, 6, 6));
  fDisplay->MouseMove(ScreenPoint(fLed, 60, 60));
  EXPECT_EQ(events, (std::vector<std::string>{"enter", "leave"}));
}

}  // namespace
