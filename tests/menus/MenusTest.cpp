// The framework's menus on the headless backend: a form's main menu read from its resource, the order in
// which item events arrive, pop-up and context menus, and short-cut codes.
#include <gtest/gtest.h>

#include "framework/classes/FormResource.h"
#include "framework/controls/Menus.h"
#include "framework/stdctrls/ExtCtrls.h"
#include "framework/stdctrls/StdCtrls.h"
#include "platform/dialogs/Dialogs.h"
#include "tests/controls/ControlsFixture.h"
#include "tests/uisupport/ModalAnswer.h"

namespace {

using controlstest::ControlsTest;

// The form's resource: File1 holds New1, the separator N1 and Exit1 with Tag 7, and Power1 has its
// own OnClick over two items that start disabled. The object and handler names here match the
// fields and methods registered in TMenuForm::Publish.
constexpr const char* kMenuForm = R"(object MenuForm: TMenuForm
  Left = 100
  Top = 100
  Caption = 'Menus'
  ClientHeight = 200
  ClientWidth = 320
  Menu = MainMenu1
  object MainMenu1: TMainMenu
    object File1: TMenuItem
      Caption = '&File'
      object New1: TMenuItem
        Caption = '&New'
        OnClick = ItemClick
      end
      object N1: TMenuItem
        Caption = '-'
      end
      object Exit1: TMenuItem
        Caption = 'E&xit'
        Tag = 7
        OnClick = ItemClick
      end
    end
    object Power1: TMenuItem
      Caption = '&Power'
      OnClick = Power1Click
      object SendTo1: TMenuItem
        Caption = '&Add to Send-To'
        Enabled = False
        OnClick = ItemClick
      end
      object Exe1: TMenuItem
        Caption = 'Create a &EXE program'
        Enabled = False
        OnClick = ItemClick
      end
    end
  end
end
)";

// A form read from kMenuForm that appends, in arrival order, the names of the menu items whose
// click handlers run.
class TMenuForm : public TForm {
  OSTWICK_CLASS(TMenuForm, TForm)

 public:
  // InitFromResource builds the menu from kMenuForm. The null pointers below are filled through
  // the names that Publish registers, which MainMainMenuFromTheResource checks against Menu().
  explicit TMenuForm(TComponent* owner) : TForm(owner) { InitFromResource(kMenuForm); }
  // New1 and N1 get no field here, so the tests reach them only by position in File1's platform
  // menu: New1 at 0, N1 at 1.
  static void Publish(Publisher<TMenuForm>& p) {
    p.Field("MainMenu1", &TMenuForm::MainMenu1);
    p.Field("File1", &TMenuForm::File1);
    p.Field("Exit1", &TMenuForm::Exit1);
    p.Field("Power1", &TMenuForm::Power1);
    p.Field("SendTo1", &TMenuForm::SendTo1);
    p.Field("Exe1", &TMenuForm::Exe1);
    p.Method("ItemClick", &TMenuForm::ItemClick);
    p.Method("Power1Click", &TMenuForm::Power1Click);
  }

  // The suffix appears only if the platform menu is still active when the click is handled. The
  // tests expect bare names, which shows that clicks arrive after the menu has closed.
  void ItemClick(TObject* sender) {
    auto* item = static_cast<TMenuItem*>(sender);
    log.push_back(item->Name() + (plat::MenuActive() ? " (menu still open)" : ""));
  }
  // As the editor does: the items need a current file, decided when the drop-down is about to show.
  void Power1Click(TObject*) {
    log.push_back("Power1");
    // This handler runs before the drop-down is shown, so the enabled state set here is what the
    // answering keys meet. An empty currentFile leaves RETURN with nothing to choose.
    SendTo1->SetEnabled(!currentFile.empty());
    Exe1->SetEnabled(!currentFile.empty());
  }

  // Each pointer stays null until the resource is read in the constructor.
  TMainMenu* MainMenu1 = nullptr;
  TMenuItem* File1 = nullptr;
  TMenuItem* Exit1 = nullptr;
  TMenuItem* Power1 = nullptr;
  TMenuItem* SendTo1 = nullptr;
  TMenuItem* Exe1 = nullptr;
  // An empty string disables SendTo1 and Exe1 the next time Power1 is clicked.
  std::string currentFile;
  std::vector<std::string> log;
};

class MenusTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    RegisterStdControls();
    // Lets menus open real windows on the headless display so that ModalAnswer can drive them with
    // keys. WithoutADisplayPopupClosesAtOnce switches it off to cover the other case.
    plat::SetDialogWindowsOnHeadless(true);
  }
  void TearDown() override {
    // Restored here so the setting does not carry over into later tests.
    plat::SetDialogWindowsOnHeadless(false);
    ControlsTest::TearDown();
  }

  // Owned by Application. Flush lets the handle and menu bar come into being before a test queries
  // the platform.
  TMenuForm* ShowMenuForm() {
    auto* form = new TMenuForm(Application);
    form->Show();
    Flush();
    return form;
  }
};

TEST_F(MenusTest, MainMenuFromTheResourceKeepsTheClientSizeAndAnswersHtMenu) {
  TMenuForm* form = ShowMenuForm();
  EXPECT_EQ(form->Menu(), form->MainMenu1);
  // The client size from the resource is kept although a bar is added, so only the outer height
  // grows: 200 + 4 + 18 + 19 + 4 = 245.
  EXPECT_EQ(form->ClientHeight(), 200);
  EXPECT_EQ(form->ClientWidth(), 320);
  // Frame 4 and caption 18 above, one row of bar 19, frame 4 below.
  EXPECT_EQ(form->Height(), 200 + 4 + 18 + 19 + 4);
  HWND h = form->Handle();
  EXPECT_EQ(plat::GetMenuItemCount(plat::GetMenu(h)), 2);
  // A window-relative point 12 across and 31 down, which is 9 pixels into the 19-pixel bar row
  // below the frame and caption.
  POINT onBar = plat::HeadlessDisplay::WindowPoint(h, 12, 4 + 18 + 9);
  EXPECT_EQ(plat::SendMessage(h, WM_NCHITTEST, 0,
                              MAKELPARAM(static_cast<WORD>(onBar.x), static_cast<WORD>(onBar.y))),
            HTMENU);
  // Position 2 holds Exit because New is at 0 and the separator takes position 1.
  EXPECT_EQ(plat::GetMenuString(form->File1->Handle(), 2, MF_BYPOSITION), "E&xit");
  EXPECT_EQ(plat::GetMenuState(form->File1->Handle(), 1, MF_BYPOSITION), MF_SEPARATOR);
  EXPECT_EQ(form->Exit1->Tag(), 7);

  // Taking the menu away gives the bar's height to the client area.
  form->SetMenu(nullptr);
  EXPECT_EQ(form->ClientHeight(), 200);
  // With no menu the form's window reports no menu handle at all.
  EXPECT_EQ(plat::GetMenu(h), 0u);
}

TEST_F(MenusTest, ChosenItemsClickOnceTheMenuHasClosed) {
  TMenuForm* form = ShowMenuForm();
  testsupport::ModalAnswer answer(*fDisplay);
  // From the opened File drop-down, DOWN reaches Exit1 and RETURN chooses it.
  answer.Keys({VK_DOWN, VK_RETURN}).Arm();
  // Alt+F opens File through the mnemonic in its caption "&File".
  fDisplay->KeyChord({VK_MENU}, 'F');
  Flush();
  EXPECT_EQ(form->log, (std::vector<std::string>{"Exit1"}));  // the separator is skipped

  form->log.clear();
  // Two escapes leave the menu without a choice, so no item's click runs.
  answer.Keys({VK_ESCAPE, VK_ESCAPE}).Arm();
  fDisplay->KeyChord({VK_MENU}, 'F');
  Flush();
  EXPECT_TRUE(form->log.empty());
}

TEST_F(MenusTest, OwnerItemClicksBeforeItsDropDownShows) {
  TMenuForm* form = ShowMenuForm();
  // Without a current file both items are disabled: the drop-down has nothing to choose.
  testsupport::ModalAnswer answer(*fDisplay);
  // Both sub-items are disabled, so RETURN chooses nothing and the escapes close the menu. Only
  // the owner's own click is logged.
  answer.Keys({VK_RETURN, VK_ESCAPE, VK_ESCAPE}).Arm();
  fDisplay->KeyChord({VK_MENU}, 'P');
  Flush();
  EXPECT_EQ(form->log, (std::vector<std::string>{"Power1"}));

  form->log.clear();
  // With a file set, Power1Click enables both items before the drop-down shows. DOWN then moves
  // from SendTo1 to Exe1, and the log lists the owner's click first.
  form->currentFile = "script.ftp";
  answer.Keys({VK_DOWN, VK_RETURN}).Arm();
  fDisplay->KeyChord({VK_MENU}, 'P');
  Flush();
  EXPECT_EQ(form->log, (std::vector<std::string>{"Power1", "Exe1"}));
}

TEST_F(MenusTest, ItemChangesRebuildThePlatformMenu) {
  TMenuForm* form = ShowMenuForm();
  // The same handle stays valid through every change below, so the drop-down is rebuilt in place.
  plat::HMENU file = form->File1->Handle();
  form->Exit1->SetCaption("&Quit");
  form->Exit1->SetEnabled(false);
  EXPECT_EQ(plat::GetMenuString(file, 2, MF_BYPOSITION), "&Quit");
  EXPECT_EQ(plat::GetMenuState(file, 2, MF_BYPOSITION), MF_GRAYED);

  // A command that gains sub-items becomes a sub-menu of the same drop-down, and a command again.
  auto* sub = new TMenuItem(form);
  sub->SetCaption("&Inner");
  form->Exit1->Add(sub);
  // Exit1 keeps position 2 but now opens its own sub-menu, whose handle is Exit1->Handle().
  EXPECT_EQ(plat::GetSubMenu(file, 2), form->Exit1->Handle());
  EXPECT_EQ(plat::GetMenuString(form->Exit1->Handle(), 0, MF_BYPOSITION), "&Inner");
  form->Exit1->Delete(0);
  EXPECT_EQ(plat::GetSubMenu(file, 2), 0u);
  // Once its only sub-item is gone, position 2 is a plain command again, carrying Exit1's command
  // number.
  EXPECT_EQ(plat::GetMenuItemID(file, 2), form->Exit1->Command());
  // The form owns sub, so it is freed explicitly after being taken out of Exit1.
  sub->Free();

  // A new top-level item shows on the bar; a freed one leaves it.
  auto* help = new TMenuItem(form);
  help->SetCaption("&Help");
  form->MainMenu1->Items()->Add(help);
  // Three entries on the bar: File, Power and Help.
  EXPECT_EQ(plat::GetMenuItemCount(plat::GetMenu(form->Handle())), 3);
  help->Free();
  // Freeing the item is enough to take it off the bar; no Delete is needed.
  EXPECT_EQ(plat::GetMenuItemCount(plat::GetMenu(form->Handle())), 2);
  // An item inserted at a position shows there, a separator as one.
  auto* first = new TMenuItem(form);
  first->SetCaption("&First");
  auto* line = new TMenuItem(form);
  line->SetCaption("-");
  form->File1->Insert(0, first);
  form->File1->Insert(1, line);
  // The count is 5: First, the new separator, New1, N1 and Exit1.
  EXPECT_EQ(form->File1->Count(), 5);
  EXPECT_EQ(plat::GetMenuString(file, 0, MF_BYPOSITION), "&First");
  EXPECT_EQ(plat::GetMenuState(file, 1, MF_BYPOSITION) & MF_SEPARATOR, static_cast<UINT>(MF_SEPARATOR));
  // Exit1, captioned "&Quit" above, moves from position 2 to 4 after the two inserts at 0 and 1.
  EXPECT_EQ(plat::GetMenuString(file, 4, MF_BYPOSITION), "&Quit");
  // Position 9 is beyond the count of 5, so the insert raises EListError.
  EXPECT_THROW(form->File1->Insert(9, new TMenuItem(form)), EListError);
  first->Free();
  line->Free();
  EXPECT_EQ(plat::GetMenuItemCount(file), 3);
  // Index 5 is out of range once the count is back to 3.
  EXPECT_THROW(form->File1->Items(5), EListError);
  // Exit1 still belongs to File1, so adding it under Power1 as well raises EMenuError.
  EXPECT_THROW(form->Power1->Add(form->Exit1), EMenuError);
  // The form's own items are written back into its resource, nested as they were read.
  std::string written = WriteComponentResource(form);
  EXPECT_NE(written.find("object Power1: TMenuItem"), std::string::npos);
  // Sub-items are written after their owner and in their menu order, SendTo1 before Exe1.
  EXPECT_LT(written.find("object SendTo1"), written.find("object Exe1"));
  EXPECT_GT(written.find("object SendTo1"), written.find("object Power1"));
}

class PopupTest : public MenusTest {
 protected:
  // The items are owned by `owner`, not by the menu. Each click appends "click " and the caption,
  // plus a mark if the menu is still active when the handler runs.
  TPopupMenu* MakePopup(TComponent* owner) {
    auto* menu = new TPopupMenu(owner);
    for (const char* caption : {"&Commands...", "-", "&Dialup entries...", "&Host names..."}) {
      auto* item = new TMenuItem(owner);
      item->SetCaption(caption);
      item->OnClick = [this, caption](TObject*) {
        log.push_back(std::string("click ") + caption + (plat::MenuActive() ? " (menu open)" : ""));
      };
      menu->Items()->Add(item);
    }
    return menu;
  }
  std::vector<std::string> log;
};

TEST_F(PopupTest, PopupChosenByKeysClicksAfterPopupReturnedAndAlignsAtThePoint) {
  auto* form = new TForm(Application);
  form->SetBounds(50, 50, 300, 200);
  form->Show();
  TPopupMenu* menu = MakePopup(form);
  struct Case {
    TPopupAlignment alignment;
    std::vector<UINT> keys;
    const char* clicked;  // null: nothing
  };
  // Two downs land on Dialup entries because the separator is skipped. 'H' chooses Host names by
  // its mnemonic, UP moves to the last item, and ESCAPE chooses nothing.
  const Case cases[] = {
      {paLeft, {VK_DOWN, VK_DOWN, VK_RETURN}, "&Dialup entries..."},
      {paCenter, {'H'}, "&Host names..."},
      {paRight, {VK_UP, VK_RETURN}, "&Host names..."},
      {paLeft, {VK_ESCAPE}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.alignment));
    log.clear();
    menu->SetAlignment(c.alignment);
    RECT shown{};
    testsupport::ModalAnswer answer(*fDisplay);
    // Do runs once the popup window exists and records its screen rectangle, and the keys follow.
    answer.Do([&] { plat::GetWindowRect(plat::GetMenuWindow(0), shown); }).Keys(c.keys).Arm();
    menu->Popup(400, 300);
    // "returned" is logged before any click in the expected list, so the chosen item's click is
    // delivered by Flush only after Popup has come back.
    log.push_back("returned");
    Flush();
    std::vector<std::string> expected{"returned"};
    if (c.clicked) {
      expected.push_back(std::string("click ") + c.clicked);
    }
    EXPECT_EQ(log, expected);
    int width = shown.right - shown.left;
    // Left puts the menu's left edge at x = 400, centre at 400 - width/2 and right at 400 - width.
    // For a width of 120 these are 400, 340 and 280; the top is 300 in every case.
    int left = c.alignment == paLeft ? 400 : c.alignment == paCenter ? 400 - width / 2 : 400 - width;
    EXPECT_EQ(shown.left, left);
    EXPECT_EQ(shown.top, 300);
  }
}

TEST_F(PopupTest, WithoutADisplayPopupClosesAtOnce) {
  plat::SetDialogWindowsOnHeadless(false);
  TPopupMenu* menu = MakePopup(Application);
  testsupport::ModalAnswer answer(*fDisplay);
  // When holds the keys back until a menu is active. Ran staying false proves no menu window ever
  // opened.
  answer.Keys({VK_DOWN, VK_RETURN}).When([] { return plat::MenuActive(); }).Arm();
  menu->Popup(10, 10);
  Flush();
  EXPECT_FALSE(answer.Ran());
  EXPECT_TRUE(log.empty());
}

// A control that paints nothing and records its mouse-down events.
class TTarget : public TGraphicControl {
  OSTWICK_CLASS(TTarget, TGraphicControl)

 public:
  using TGraphicControl::TGraphicControl;
};

TEST_F(PopupTest, ContextMenusOpenOnRightClickShiftF10AndTheMenuKey) {
  auto* form = new TForm(Application);
  form->SetBounds(50, 50, 300, 200);
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  panel->SetBounds(0, 0, 150, 100);
  auto* fill = new TTarget(form);  // a graphic control on the form
  fill->SetParent(form);
  fill->SetBounds(160, 10, 100, 60);
  TPopupMenu* panelMenu = MakePopup(form);
  TPopupMenu* fillMenu = MakePopup(form);
  panel->SetPopupMenu(panelMenu);
  fill->SetPopupMenu(fillMenu);
  panel->OnMouseDown = [this](TObject*, TMouseButton button, TShiftState, int, int) {
    log.push_back(button == mbRight ? "right down" : "down");
  };
  form->Show();
  Flush();

  struct Case {
    const char* how;
    TPopupMenu* menu;
    TControl* component;
  };
  // Two mouse cases, one on a windowed panel and one on a graphic control, and two keyboard cases,
  // each expected to open the popup that belongs to the control.
  for (const Case& c : {Case{"right click on the panel", panelMenu, panel},
                        Case{"right click on the graphic control", fillMenu, fill},
                        Case{"shift+f10", panelMenu, panel}, Case{"menu key", panelMenu, panel}}) {
    SCOPED_TRACE(c.how);
    log.clear();
    // Both are cleared each round so the check below shows that this round's opening set the popup
    // component.
    panelMenu->SetPopupComponent(nullptr);
    fillMenu->SetPopupComponent(nullptr);
    testsupport::ModalAnswer answer(*fDisplay);
    // 'C' chooses "&Commands..." by its mnemonic, whichever menu opens.
    answer.Keys({'C'}).Arm();
    std::string how = c.how;
    if (how == "right click on the panel") {
      // Button 1 is the right button in these cases; the panel's handler sees mbRight.
      fDisplay->Click(ScreenPoint(panel, 20, 20), 1);
    } else if (how == "right click on the graphic control") {
      fDisplay->Click(ScreenPoint(fill, 20, 20), 1);
    } else {
      // The keyboard cases need the panel focused so that Shift+F10 and the menu key reach it.
      panel->SetTabStop(true);
      panel->SetFocus();
      if (how == "shift+f10") {
        fDisplay->KeyChord({VK_SHIFT}, VK_F10);
      } else {
        fDisplay->KeyPress(VK_APPS);
      }
    }
    Flush();
    EXPECT_TRUE(answer.Ran());
    EXPECT_EQ(c.menu->PopupComponent(), c.component);
    std::vector<std::string> expected;
    // This is a starts-with test. Only the panel has an OnMouseDown, so a right click on the
    // graphic control logs no "right down".
    if (c.component == panel && how.rfind("right", 0) == 0) {
      expected.push_back("right down");  // OnMouseDown comes before the menu
    }
    expected.push_back("click &Commands...");
    EXPECT_EQ(log, expected);
  }

  // AutoPopup off: no menu.
  panelMenu->SetAutoPopup(false);
  testsupport::ModalAnswer none(*fDisplay);
  // This is gated on an active menu like the popup test above, so Ran stays false unless a menu
  // opens.
  none.Keys({VK_ESCAPE}).When([] { return plat::MenuActive(); }).Arm();
  fDisplay->Click(ScreenPoint(panel, 20, 20), 1);
  Flush();
  EXPECT_FALSE(none.Ran());
}

TEST(ShortCutTest, KeysAndShiftStatesRoundTrip) {
  struct Case {
    WORD key;
    TShiftState shift;
    TShortCut code;
  };
  // The code is the key in the low byte plus 0x2000 for Shift, 0x4000 for Ctrl and 0x8000 for Alt.
  // For example, Shift+Ctrl+F5 is 0x74 + 0x2000 + 0x4000 = 0x6074.
  const Case cases[] = {
      {VK_DOWN, TShiftState{ssAlt}, 0x8028},
      {'C', TShiftState{ssCtrl}, 0x4043},
      {VK_F5, TShiftState{ssShift, ssCtrl}, 0x6074},
      {VK_RETURN, TShiftState{}, 0x000D},
      {VK_INSERT, TShiftState{ssShift, ssCtrl, ssAlt}, 0xE02D},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShortCut(c.key, c.shift), c.code) << c.key;
    WORD key = 0;
    TShiftState shift;
    ShortCutToKey(c.code, key, shift);
    EXPECT_EQ(key, c.key);
    EXPECT_EQ(shift, c.shift);
  }
  // The key 0x1234 does not fit the low byte, so no short-cut code is formed.
  EXPECT_EQ(ShortCut(0x1234, TShiftState{ssAlt}), scNone);
}

}  // namespace
