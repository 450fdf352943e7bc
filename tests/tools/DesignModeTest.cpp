// The library's components on a form being designed: hooks stay off the windows, placements neither chain
// the form's events nor watch it, captions leave the title bar to the layer, flat buttons show their frame
// and drop no menu.
#include <gtest/gtest.h>

#include "components/tools/FormStorage.h"
#include "components/tools/ToolsRegister.h"
#include "components/tools/UXCtrls.h"
#include "components/tools/UxGrdCpt.h"
#include "framework/classes/FormResource.h"
#include "tests/controls/ControlsFixture.h"

namespace {

class DesignModeTest : public controlstest::ControlsTest {
 protected:
  // The hook list is freed after the base fixture's teardown, so each test starts with no hooks
  // registered.
  void TearDown() override {
    ControlsTest::TearDown();
    FreeHookList();
  }
};

// On a form being designed, the hook is registered and reports itself active, but it is not
// installed on the window. A WM_USER message sent to the form therefore never reaches
// BeforeMessage.
TEST_F(DesignModeTest, HooksStayOffADesignedControl) {
  auto* form = new TForm(Application);
  form->SetBorderStyle(bsNone);
  form->HandleNeeded();
  form->SetDesigning(true);
  auto* hook = new TUxWindowHook(Application);
  int seen = 0;
  hook->BeforeMessage = [&seen](TObject*, TMessage&, bool&) { ++seen; };
  hook->SetWinControl(form);
  EXPECT_EQ(hook->WinControl(), form);
  EXPECT_TRUE(hook->Active());
  ASSERT_NE(GetHookList()->FindControlHook(form), nullptr);
  EXPECT_FALSE(GetHookList()->FindControlHook(form)->Installed());
  plat::SendMessage(form->Handle(), WM_USER, 0, 0);
  EXPECT_EQ(seen, 0);
}

TEST_F(DesignModeTest, APlacementBeingDesignedLeavesTheFormAlone) {
  // The tool components are registered so the resource reader can make a TFormStorage from its
  // class name. Designing is set before reading, so the storage reads its properties without
  // acting on the form.
  RegisterToolComponents();
  auto* form = new TForm(Application);
  form->SetDesigning(true);
  ReadComponentResource(form,
                        "object Form1: TForm\n"
                        "  object FormStorage1: TFormStorage\n"
                        "    PreventResize = True\n"
                        "  end\n"
                        "end\n");
  auto* storage = static_cast<TFormStorage*>(form->FindComponent("FormStorage1"));
  EXPECT_FALSE(static_cast<bool>(form->OnShow));  // not chained
  EXPECT_EQ(storage->IniFileName(), "");          // the stored values, not the defaults
  // PreventResize = True, as read, has not removed the form's maximize button.
  EXPECT_TRUE(form->BorderIcons().Contains(biMaximize));
  // Written back, the placement keeps what was read.
  EXPECT_NE(WriteComponentResource(form).find("PreventResize = True"), std::string::npos);
}

TEST_F(DesignModeTest, ACaptionBeingDesignedLeavesTheTitleBarToTheLayer) {
  auto* form = new TForm(Application);
  form->SetBorderStyle(bsDialog);
  form->SetBounds(10, 10, 200, 80);
  auto* caption = new TUxGradientCaption(form);
  caption->SetDesigning(true);
  caption->SetStartColor(clRed);
  caption->Repaint();
  form->Show();
  Flush();
  RECT window;
  plat::GetWindowRect(form->Handle(), window);
  RECT r = caption->CaptionRect();
  // Subtracting the window's corner turns the caption rectangle into window coordinates, one pixel
  // inside it. That pixel keeps the layer's clActiveCaption colour, not the red start colour.
  EXPECT_EQ(PixelAt(form->Handle(), r.left - window.left + 1, r.top - window.top + 1),
            plat::ToPixel(ColorToRGB(clActiveCaption)));
}

TEST_F(DesignModeTest, AFlatButtonBeingDesignedShowsItsFrameAndDropsNoMenu) {
  auto* form = new TForm(Application);
  form->SetBorderStyle(bsNone);
  form->SetBounds(0, 0, 100, 60);
  auto* button = new TUxSpeedButton(form);
  button->SetParent(form);
  button->SetBounds(10, 10, 30, 30);
  button->SetFlat(true);
  auto* menu = new TPopupMenu(form);
  button->SetDropDownMenu(menu);
  int clicks = 0;
  button->OnClick = [&clicks](TObject*) { ++clicks; };
  button->SetDesigning(true);
  form->Show();
  Flush();
  // The corner pixel at (10, 10) is the flat button's highlighted frame, drawn because the button
  // is being designed.
  EXPECT_EQ(PixelAt(form->Handle(), 10, 10), plat::ToPixel(ColorToRGB(clBtnHighlight)));
  // The click lands inside the button. It still reaches OnClick once, but the drop-down menu is
  // not popped up.
  fDisplay->Click(ScreenPoint(button, 5, 5));
  EXPECT_EQ(menu->PopupComponent(), nullptr);
  EXPECT_EQ(clicks, 1);
}

}  // namespace
