// Repeating clicks on the manual clock: the speed button clicks after its first pause, then at every
// interval while pressed over it, once more on release; an exception from a click stops the repetition.
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "components/tools/UXCtrls.h"
#include "tests/controls/ControlsFixture.h"
#include "tests/uisupport/ManualClock.h"

namespace {

using namespace std::chrono_literals;
using testsupport::Advance;

class RepeatTest : public controlstest::ControlsTest {
 protected:
  TForm* NewForm() {
    auto* form = new TForm(Application);
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, 200, 120);
    return form;
  }
};

TEST_F(RepeatTest, SpeedButtonRepeatsWhileHeldOverIt) {
  TForm* form = NewForm();
  auto* button = new TUxSpeedButton(form);
  button->SetParent(form);
  button->SetBounds(10, 10, 25, 25);
  button->SetAllowTimer(true);
  int clicks = 0;
  button->OnClick = [&clicks](TObject*) { ++clicks; };
  form->Show();
  const POINT over = ScreenPoint(button, 5, 5);
  fDisplay->MouseDown(over);
  EXPECT_EQ(clicks, 0);
  Advance(499ms);
  EXPECT_EQ(clicks, 0);
  Advance(1ms);
  EXPECT_EQ(clicks, 1);
  Advance(99ms);
  EXPECT_EQ(clicks, 1);
  Advance(1ms);
  EXPECT_EQ(clicks, 2);
  Advance(100ms);
  EXPECT_EQ(clicks, 3);
  // Off the button the press waits; back on it, it goes on.
  fDisplay->MouseMove(ScreenPoint(button, 5, 60));
  Advance(100ms);
  Advance(100ms);
  EXPECT_EQ(clicks, 3);
  fDisplay->MouseMove(over);
  Advance(100ms);
  EXPECT_EQ(clicks, 4);
  // Released over the button: one more click, then nothing.
  fDisplay->MouseUp(over);
  EXPECT_EQ(clicks, 5);
  Advance(1000ms);
  EXPECT_EQ(clicks, 5);
  // Without AllowTimer, holding clicks once, on release.
  button->SetAllowTimer(false);
  EXPECT_EQ(button->RepeatTimer(), nullptr);
  fDisplay->MouseDown(over);
  Advance(1000ms);
  fDisplay->MouseUp(over);
  EXPECT_EQ(clicks, 6);
}

TEST_F(RepeatTest, AClickThatRaisesStopsTheRepetition) {
  std::vector<std::string> reported;
  Application->OnException = [&reported](TObject*, Exception& e) { reported.push_back(e.Message()); };
  TForm* form = NewForm();
  auto* button = new TUxSpeedButton(form);
  button->SetParent(form);
  button->SetBounds(10, 10, 25, 25);
  button->SetAllowTimer(true);
  button->SetInitPause(200);
  button->SetRepeatInterval(50);
  int clicks = 0;
  button->OnClick = [&clicks](TObject*) {
    if (++clicks == 2) {
      throw Exception("stop");
    }
  };
  form->Show();
  fDisplay->MouseDown(ScreenPoint(button, 5, 5));
  Advance(200ms);
  Advance(50ms);
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(reported, std::vector<std::string>{"stop"});
  EXPECT_FALSE(button->RepeatTimer()->Enabled());
  Advance(500ms);
  EXPECT_EQ(clicks, 2);
}

}  // namespace
