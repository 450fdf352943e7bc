// The spin button's repetition on the manual clock: a held half fires on the press, after 400 ms, then
// every 100 ms while the pointer stays over it; the release stops the timer.
#include <gtest/gtest.h>

#include <chrono>

#include "components/tools/UXSpin.h"
#include "tests/controls/ControlsFixture.h"
#include "tests/uisupport/ManualClock.h"

namespace {

using namespace std::chrono_literals;
using testsupport::Advance;

class SpinRepeatTest : public controlstest::ControlsTest {};

TEST_F(SpinRepeatTest, AHeldHalfRepeatsUntilReleased) {
  auto* form = new TForm(Application);
  form->SetBorderStyle(bsNone);
  form->SetBounds(0, 0, 200, 100);
  auto* button = new TUxSpinButton(form);
  button->SetParent(form);
  button->SetBounds(10, 10, 20, 20);
  int up = 0;
  int down = 0;
  button->OnTopClick = [&up](TObject*) { ++up; };
  button->OnBottomClick = [&down](TObject*) { ++down; };
  form->Show();
  const POINT top = ScreenPoint(button, 3, 3);
  fDisplay->MouseDown(top);
  EXPECT_EQ(up, 1);
  Advance(399ms);
  EXPECT_EQ(up, 1);
  Advance(1ms);
  EXPECT_EQ(up, 2);
  Advance(100ms);
  Advance(100ms);
  EXPECT_EQ(up, 4);
  // Over the other half the press is let go and nothing repeats; back over its half it goes on.
  fDisplay->MouseMove(ScreenPoint(button, 17, 17));
  Advance(300ms);
  EXPECT_EQ(up, 4);
  EXPECT_EQ(down, 0);
  fDisplay->MouseMove(top);
  Advance(100ms);
  EXPECT_EQ(up, 5);
  fDisplay->MouseUp(top);
  ASSERT_NE(button->RepeatTimer(), nullptr);
  EXPECT_FALSE(button->RepeatTimer()->Enabled());  // stopped with the release
  Advance(1000ms);
  EXPECT_EQ(up, 5);
  EXPECT_EQ(down, 0);
  // The lower half in the same way.
  fDisplay->MouseDown(ScreenPoint(button, 17, 17));
  Advance(400ms);
  fDisplay->MouseUp(ScreenPoint(button, 17, 17));
  Advance(1000ms);
  EXPECT_EQ(down, 2);
  EXPECT_EQ(up, 5);
}

}  // namespace
