// The status bar that holds controls, with the editor's change light on it, read from a form resource.
#include "components/extras/frstatus.h"

#include <gtest/gtest.h>

#include "components/extras/ALed.h"
#include "components/extras/ExtrasRegister.h"
#include "framework/classes/FormResource.h"
#include "platform/controls/CommCtrl.h"
#include "tests/extras/ExtrasFixture.h"

namespace {

// The colour a lit light shows.
constexpr COLORREF kLime = RGB(0, 255, 0);

class FriendlyStatusBarTest : public extrastest::ExtrasTest {
 protected:
  // The bar's panel `part` in the bar's client coordinates.
  static RECT PanelRect(TFriendlyStatusBar* bar, int part) {
    RECT r{};
    // The bar's control fills r with the panel's rectangle.
    plat::SendMessage(bar->WindowHandle(), plat::SB_GETRECT, static_cast<WPARAM>(part),
                      reinterpret_cast<LPARAM>(&r));
    return r;
  }
};

TEST_F(FriendlyStatusBarTest, TheLightStaysDrawnOverTheSecondPanelAsTheWindowIsResized) {
  // Registration lets the resource reader create both classes by their names.
  RegisterExtrasComponents();
  const char* resource =
      "object Main: TForm\n"
      "  Left = 0\n  Top = 0\n  Width = 600\n  Height = 200\n  BorderStyle = bsNone\n"
      "  object sBar: TFriendlyStatusBar\n"
      "    Panels = <\n      item\n        Width = 420\n      end\n      item\n        Width = 100\n      "
      "end>\n"
      "    object Light: TALed\n      Left = 500\n      Top = 3\n      Blink = False\n"
      "      LEDStyle = LEDHorizontal\n    end\n"
      "  end\n"
      "end\n";
  // The fixture's form is replaced by one built wholly from the resource.
  fForm->Free();
  fForm = new TForm(Application);
  ReadComponentResource(fForm, resource);
  ShowForm();
  auto* bar = ClassCast<TFriendlyStatusBar>(fForm->FindComponent("sBar"));
  auto* light = ClassCast<TALed>(fForm->FindComponent("Light"));
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(light, nullptr);
  // The light is nested inside the bar object, so the bar itself is its parent.
  EXPECT_EQ(light->Parent(), bar);
  EXPECT_EQ(light->Width(), 22);
  EXPECT_EQ(light->Height(), 14);
  light->SetValue(true);
  bar->Panels()->Items(0)->SetText("/home/user/Scripts/daily.ftp");
  bar->Panels()->Items(1)->SetText("Changed!");
  // The widths both grow and shrink. The height grows each time, to check that the bar stays at
  // the bottom.
  for (int width : {600, 760, 540, 640}) {
    fForm->SetClientWidth(width);
    fForm->SetClientHeight(fForm->ClientHeight() + 10);
    Flush();
    SCOPED_TRACE(width);
    EXPECT_EQ(bar->Top() + bar->Height(), fForm->ClientHeight()) << "the bar keeps to the bottom";
    const RECT panel = PanelRect(bar, 1);
    EXPECT_GE(light->Left(), panel.left);
    EXPECT_LE(light->Left() + light->Width(), panel.right);
    // The point (11, 7) is the middle of the 22 by 14 light, which is lit by SetValue(true).
    EXPECT_EQ(ClientPixel(light, 11, 7), kLime);
    // Two pixels left of the light, still inside the bar, must not be lime.
    EXPECT_NE(ClientPixel(bar, light->Left() - 2, 7), kLime) << "only the light is lime";
  }
  // A repaint of the bar alone (its text changes) draws the light again over it.
  bar->Panels()->Items(1)->SetText("...");
  Flush();
  EXPECT_EQ(ClientPixel(light, 11, 7), kLime);
  // Writing the form back out still produces the light as a child object.
  EXPECT_NE(WriteComponentResource(fForm).find("object Light: TALed"), std::string::npos);
}

}  // namespace
