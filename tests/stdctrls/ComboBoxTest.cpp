// Combo boxes: the dropped list's place and size, choosing with the mouse and the keys with the
// notifications that follow, typing in the edit field, texts set by code, and the focus leaving the box.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "framework/classes/FormResource.h"
#include "framework/stdctrls/StdCtrls.h"
#include "platform/controls/Lists.h"
#include "tests/stdctrls/FormFixture.h"
#include "tests/uisupport/DroppedList.h"

namespace {

// Fixture for the combo box tests: boxes built by NewCombo record every notification code and
// every OnChange text into the two vectors below, and each test clears them before the part it
// checks.
class ComboBoxTest : public stdctrlstest::FormTest {
 protected:
  // Places a box at (10, top), 145 by 21, and fills it with "Item 0" up to "Item items-1", so item
  // i always reads "Item i". The returned pointer is what the tests use to drive the box.
  TComboBox* NewCombo(TComboBoxStyle style, int items, int top = 10) {
    auto* combo = Add<TComboBox>(10, top, 145, 21);
    combo->SetStyle(style);
    for (int i = 0; i < items; ++i) {
      combo->Items()->Add("Item " + std::to_string(i));
    }
    // Every notification the box sends, and every OnChange with the text it saw.
    auto previous = combo->WindowProc;
    // The lambda chains to the window procedure it replaces. The code is recorded before
    // `previous` runs, so codes appear in the order they reach the box even when handling one
    // sends another.
    combo->WindowProc = [this, previous](TMessage& m) {
      if (m.msg == CN_COMMAND) {
        // For a command notification, the high word of wParam holds the notification code, for
        // example CBN_DROPDOWN.
        fCodes.push_back(HIWORD(m.wParam));
      }
      previous(m);
    };
    // Records Text() at the moment OnChange fires, so tests can check that the handler already
    // sees the new text and not the old one.
    combo->OnChange = [this, combo](TObject*) { fChanges.push_back(combo->Text()); };
    return combo;
  }

  static HWND DroppedList() { return testsupport::DroppedComboList(); }
  static POINT ListRow(HWND list, int row) { return testsupport::DroppedListRow(list, row); }

  // Codes accumulate across every box the fixture has made, until a test clears them.
  std::vector<WORD> fCodes;
  std::vector<std::string> fChanges;
};

TEST_F(ComboBoxTest, TheListDropsBelowTheBoxWithDropDownCountRows) {
  TComboBox* combo = NewCombo(csDropDownList, 20);
  // There are 20 items but only 6 rows, so the list must be cut to the drop-down count.
  combo->SetDropDownCount(6);
  ShowForm();
  // Drops the codes produced while the form was shown, so only the opening is checked.
  fCodes.clear();
  combo->SetDroppedDown(true);
  Flush();
  HWND list = DroppedList();
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(combo->DroppedDown());
  RECT box;
  RECT dropped;
  plat::GetWindowRect(combo->Handle(), box);
  plat::GetWindowRect(list, dropped);
  // The item height is read from the list itself, so the expected sizes follow whatever font the
  // list uses.
  const auto itemHeight = static_cast<int>(plat::SendMessage(list, plat::LB_GETITEMHEIGHT, 0, 0));
  EXPECT_EQ(dropped.left, box.left);
  EXPECT_EQ(dropped.right, box.right);
  EXPECT_EQ(dropped.top, box.bottom);
  // The test expects six rows plus two more pixels. With an item height of 16, for example, that
  // is 6*16+2 = 98.
  EXPECT_EQ(dropped.bottom - dropped.top, 6 * itemHeight + 2);
  // Opening the list changes no selection, so CBN_DROPDOWN is the only notification.
  EXPECT_EQ(std::vector<WORD>{plat::CBN_DROPDOWN}, fCodes);

  // Fewer items than rows: as many rows as items. Near the screen's bottom the list opens above.
  combo->SetDroppedDown(false);
  EXPECT_EQ(DroppedList(), nullptr);
  combo->Items()->Clear();
  combo->Items()->Add("only");
  // Moving the form to 60 pixels above the screen's bottom leaves little room below the box.
  const int screen = plat::GetSystemMetrics(SM_CYSCREEN);
  fForm->SetTop(screen - 60);
  combo->SetDroppedDown(true);
  list = DroppedList();
  ASSERT_NE(list, nullptr);
  plat::GetWindowRect(combo->Handle(), box);
  plat::GetWindowRect(list, dropped);
  EXPECT_EQ(dropped.bottom - dropped.top, itemHeight + 2);
  // The list can only fail to fit below when the box's bottom plus one row plus two pixels passes
  // the screen height. Only in that case must the list end where the box begins; otherwise only
  // its height is checked.
  if (box.bottom + itemHeight + 2 > screen) {
    EXPECT_EQ(dropped.bottom, box.top);
  }
}

TEST_F(ComboBoxTest, AClickDropsTheListAndAClickOnAnItemChoosesIt) {
  TComboBox* combo = NewCombo(csDropDownList, 5);
  // Selecting item 1 before the form is shown lets the test check that the list opens with that
  // row selected.
  combo->SetItemIndex(1);
  ShowForm();
  fCodes.clear();
  // A click at x=20 lands on the box's text, which drops the list.
  fDisplay->Click(ScreenPoint(combo, 20, 8));
  HWND list = DroppedList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(plat::SendMessage(list, plat::LB_GETCURSEL, 0, 0), 1) << "the list opens at the selection";
  fDisplay->Click(ListRow(list, 3));
  EXPECT_EQ(DroppedList(), nullptr);
  EXPECT_EQ(combo->ItemIndex(), 3);
  EXPECT_EQ(combo->Text(), "Item 3");
  EXPECT_EQ(fChanges, std::vector<std::string>{"Item 3"});
  // The order is fixed: CBN_SELENDOK, then CBN_CLOSEUP, with CBN_SELCHANGE coming last.
  EXPECT_EQ(fCodes, (std::vector<WORD>{plat::CBN_DROPDOWN, plat::CBN_SELENDOK, plat::CBN_CLOSEUP,
                                       plat::CBN_SELCHANGE}));

  // Choosing the item that is already selected changes nothing; a press outside closes the list.
  fChanges.clear();
  // A click at x=140, near the right end of the 145-wide box, also drops the list.
  fDisplay->Click(ScreenPoint(combo, 140, 8));
  list = DroppedList();
  ASSERT_NE(list, nullptr);
  // Row 3 is already selected, so choosing it again closes the list without an OnChange.
  fDisplay->Click(ListRow(list, 3));
  EXPECT_TRUE(fChanges.empty());
  fDisplay->Click(ScreenPoint(combo, 20, 8));
  fDisplay->MouseMove(ListRow(DroppedList(), 0));
  fDisplay->Click(fForm->ClientToScreen(POINT{300, 200}));
  EXPECT_EQ(DroppedList(), nullptr);
  EXPECT_EQ(combo->ItemIndex(), 3) << "the pointer only highlights";
  EXPECT_TRUE(fChanges.empty());
}

TEST_F(ComboBoxTest, KeysChooseAtOnceAndEscapeGoesBack) {
  TComboBox* combo = NewCombo(csDropDownList, 5);
  combo->SetItemIndex(0);
  ShowForm();
  combo->SetFocus();
  struct Step {
    const char* name;
    std::vector<UINT> modifiers;
    UINT key;
    bool dropped;
    int selected;
    bool changes;
  };
  // Each step gives the key, whether the list is dropped afterwards, the selected index (the text
  // must read "Item <index>"), and whether exactly one OnChange fires. When the box is closed,
  // arrows choose at once. "up at the top" stays at 0 and fires nothing. When the list is dropped,
  // arrows also fire OnChange at once. Escape returns to the item selected when the list dropped
  // (0) and fires OnChange because the text changes back. Enter keeps the item and fires nothing.
  const Step steps[] = {
      {"down", {}, VK_DOWN, false, 1, true},
      {"up", {}, VK_UP, false, 0, true},
      {"up at the top", {}, VK_UP, false, 0, false},
      {"end", {}, VK_END, false, 4, true},
      {"home", {}, VK_HOME, false, 0, true},
      {"Alt+Down drops", {VK_MENU}, VK_DOWN, true, 0, false},
      {"down in the list", {}, VK_DOWN, true, 1, true},
      {"down again", {}, VK_DOWN, true, 2, true},
      {"Escape goes back", {}, VK_ESCAPE, false, 0, true},
      {"F4 drops", {}, VK_F4, true, 0, false},
      {"down in the list", {}, VK_DOWN, true, 1, true},
      {"Enter keeps it", {}, VK_RETURN, false, 1, false},
      {"F4 drops again", {}, VK_F4, true, 1, false},
      {"F4 closes", {}, VK_F4, false, 1, false},
  };
  for (const Step& s : steps) {
    fChanges.clear();
    // Any modifiers in the chord, such as VK_MENU for Alt, are held down while the key is pressed.
    fDisplay->KeyChord(s.modifiers, s.key);
    EXPECT_EQ(combo->DroppedDown(), s.dropped) << s.name;
    EXPECT_EQ(combo->ItemIndex(), s.selected) << s.name;
    EXPECT_EQ(combo->Text(), "Item " + std::to_string(s.selected)) << s.name;
    EXPECT_EQ(fChanges.size(), s.changes ? 1u : 0u) << s.name;
    // The check on the first change only indexes into fChanges when the vector is not empty, even
    // if the count check above failed.
    if (s.changes && !fChanges.empty()) {
      EXPECT_EQ(fChanges[0], combo->Text()) << s.name << ": OnChange sees the new text";
    }
  }
  // A letter chooses the next item that begins with it.
  fChanges.clear();
  // "Other" becomes item 5. Every other item begins with "I", so typing "o" can only reach
  // "Other".
  combo->Items()->Add("Other");
  fDisplay->TypeText("o");
  EXPECT_EQ(combo->Text(), "Other");
  EXPECT_EQ(fChanges.size(), 1u);
}

TEST_F(ComboBoxTest, EnterAndEscapeOfADroppedListStayInTheBox) {
  TComboBox* combo = NewCombo(csDropDownList, 3);
  // A default button and a cancel button are present so the test can show that Enter and Escape go
  // to the dropped list, not to these buttons.
  auto* ok = Add<TButton>(10, 100, 75, 25);
  ok->SetDefault(true);
  auto* cancel = Add<TButton>(100, 100, 75, 25);
  cancel->SetCancel(true);
  int okClicks = 0;
  int cancelClicks = 0;
  ok->OnClick = [&](TObject*) { ++okClicks; };
  cancel->OnClick = [&](TObject*) { ++cancelClicks; };
  ShowForm();
  combo->SetFocus();
  // For each key, F4 drops the list and the key closes it. Neither button may be clicked.
  for (UINT key : {VK_RETURN, VK_ESCAPE}) {
    fDisplay->KeyPress(VK_F4);
    ASSERT_TRUE(combo->DroppedDown());
    fDisplay->KeyPress(key);
    EXPECT_FALSE(combo->DroppedDown());
  }
  EXPECT_EQ(okClicks, 0);
  EXPECT_EQ(cancelClicks, 0);
  // Once the list is closed, Enter reaches the default button.
  fDisplay->KeyPress(VK_RETURN);
  EXPECT_EQ(okClicks, 1) << "a closed box leaves Enter to the default button";
}

TEST_F(ComboBoxTest, TypingInTheEditFieldChangesTheTextButCodeDoesNotFireOnChange) {
  TComboBox* combo = NewCombo(csDropDown, 3);
  ShowForm();
  // Setting the text in code changes the text without firing OnChange.
  combo->SetText("restored");
  EXPECT_EQ(combo->Text(), "restored");
  EXPECT_TRUE(fChanges.empty());
  combo->SetFocus();
  // In the csDropDown style the keyboard focus is on the inner edit window, yet the box still
  // reports itself as Focused.
  ASSERT_NE(combo->EditHandle(), nullptr);
  EXPECT_EQ(plat::GetFocus(), combo->EditHandle());
  EXPECT_TRUE(combo->Focused());
  fCodes.clear();
  fDisplay->TypeText("ab");
  EXPECT_EQ(combo->Text(), "ab") << "focusing selects the whole text, so typing replaces it";
  // OnChange fires once per keystroke: first with "a", then with "ab".
  EXPECT_EQ(fChanges, (std::vector<std::string>{"a", "ab"}));
  EXPECT_EQ(fCodes, (std::vector<WORD>{plat::CBN_EDITCHANGE, plat::CBN_EDITCHANGE}));
  // "ab" matches no item, so no item is selected.
  EXPECT_EQ(combo->ItemIndex(), -1);
  // An arrow chooses an item and shows it in the edit field.
  fChanges.clear();
  // With no item selected, Down chooses item 0.
  fDisplay->KeyPress(VK_DOWN);
  EXPECT_EQ(combo->Text(), "Item 0");
  EXPECT_EQ(fChanges, std::vector<std::string>{"Item 0"});
  // Key events of the box come from its edit field.
  std::string pressed;
  // The handler is set on the box, yet it receives the keys typed into the inner edit.
  combo->OnKeyPress = [&](TObject*, char& key) { pressed += key; };
  fDisplay->TypeText("x");
  EXPECT_EQ(pressed, "x");
}

TEST_F(ComboBoxTest, OnExitFiresWhenTheFocusLeavesTheBoxAndItsEditField) {
  for (TComboBoxStyle style : {csDropDown, csDropDownList}) {
    TComboBox* combo = NewCombo(style, 3);
    auto* other = Add<TEdit>(10, 100, 100, 21);
    int enters = 0;
    int exits = 0;
    combo->OnEnter = [&](TObject*) { ++enters; };
    combo->OnExit = [&](TObject*) { ++exits; };
    ShowForm();
    // The focus starts on the other edit, so the click on the box counts as entering it.
    other->SetFocus();
    enters = exits = 0;
    fCodes.clear();
    fDisplay->Click(ScreenPoint(combo, 20, 8));
    EXPECT_EQ(enters, 1) << style;
    // Escape closes the list if it is dropped, but leaves the focus in the box.
    fDisplay->KeyPress(VK_ESCAPE);
    EXPECT_EQ(exits, 0) << style;
    fDisplay->Click(ScreenPoint(other, 5, 5));
    EXPECT_EQ(exits, 1) << style;
    EXPECT_FALSE(combo->DroppedDown()) << style;
    // The box tells its parent once when the focus comes in and once when it leaves, however it moves
    // between the box, its edit field and its list meanwhile.
    std::vector<WORD> focus;
    // Only the focus codes are kept, because the clicks and Escape also produce drop and close
    // codes.
    std::copy_if(fCodes.begin(), fCodes.end(), std::back_inserter(focus),
                 [](WORD code) { return code == plat::CBN_SETFOCUS || code == plat::CBN_KILLFOCUS; });
    EXPECT_EQ(focus, (std::vector<WORD>{plat::CBN_SETFOCUS, plat::CBN_KILLFOCUS})) << style;
    combo->Free();
    other->Free();
  }
}

TEST_F(ComboBoxTest, HidingTheBoxFromOnChangeClosesTheList) {
  // The editor's insert lists hide themselves once an item is chosen.
  TComboBox* combo = NewCombo(csDropDownList, 4);
  // This replaces the recording handler from NewCombo, so fChanges is not used here.
  combo->OnChange = [combo](TObject*) { combo->Hide(); };
  ShowForm();
  combo->SetDroppedDown(true);
  HWND list = DroppedList();
  ASSERT_NE(list, nullptr);
  fDisplay->Click(ListRow(list, 2));
  EXPECT_FALSE(combo->Visible());
  EXPECT_EQ(DroppedList(), nullptr);
  EXPECT_EQ(combo->Text(), "Item 2");
  // Hiding the box in the middle of the click must also release the mouse capture.
  EXPECT_EQ(plat::GetCapture(), nullptr);
}

TEST_F(ComboBoxTest, ItemsTextAndIndexWithoutAWindowReachTheWindow) {
  // A csDropDownList box made before the form is shown, so it has no window yet.
  TComboBox* list = NewCombo(csDropDownList, 3);
  // The lowercase "item 2" still selects "Item 2", so the match ignores case.
  list->SetText("item 2");
  EXPECT_EQ(list->ItemIndex(), 2) << "a selection field selects the item with that text";
  TComboBox* edit = NewCombo(csDropDown, 3, 40);
  edit->SetItemIndex(1);
  edit->SetText("typed");
  ShowForm();
  EXPECT_EQ(list->Text(), "Item 2");
  EXPECT_EQ(list->ItemIndex(), 2);
  EXPECT_EQ(edit->Text(), "typed");
  EXPECT_EQ(edit->ItemIndex(), 1);
  EXPECT_EQ(plat::SendMessage(list->Handle(), plat::CB_GETCOUNT, 0, 0), 3);
  std::string text;
  // CB_GETLBTEXT fills a std::string here and returns its length. "Item 1" has 6 characters.
  EXPECT_EQ(plat::SendMessage(list->Handle(), plat::CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(&text)), 6);
  EXPECT_EQ(text, "Item 1");
  // Index 7 is out of range for 3 items: the message answers CB_ERR and clears the selection.
  EXPECT_EQ(plat::SendMessage(list->Handle(), plat::CB_SETCURSEL, 7, 0), plat::CB_ERR);
  EXPECT_EQ(list->Text(), "") << "a bad index clears the selection";
  // None of these calls came from the user, so OnChange never fired.
  EXPECT_TRUE(fChanges.empty());
}

TEST_F(ComboBoxTest, ItemsStyleAndSelectionTravelInFormResources) {
  // Registering the classes lets reading the resource create a TComboBox by its class name.
  RegisterStdControls();
  struct Case {
    const char* name;
    TComboBoxStyle style;
    int index;
    const char* text;  // set after the index, as a user's typing would
  };
  const Case cases[] = {
      {"list with a selection", csDropDownList, 2, nullptr},
      {"edit with a selection", csDropDown, 1, nullptr},
      {"edit with typed text", csDropDown, -1, "typed"},
  };
  for (const Case& c : cases) {
    TComboBox* combo = NewCombo(c.style, 4);
    combo->SetName("Combo1");
    combo->SetDropDownCount(5);
    // The third case passes -1, which leaves no item selected before the text is set.
    combo->SetItemIndex(c.index);
    if (c.text != nullptr) {
      combo->SetText(c.text);
    }
    // The text is taken before writing, so the copy can be compared with what the original showed.
    const std::string expected = combo->Text();
    const std::string text = WriteComponentResource(combo);
    EXPECT_NE(text.find("Items = ("), std::string::npos) << c.name << '\n' << text;
    // The Free deleter releases the read component even when an ASSERT below ends the test early.
    std::unique_ptr<TComponent, void (*)(TComponent*)> read(CreateComponentFromResource(text, nullptr),
                                                            [](TComponent* r) { r->Free(); });
    auto* copy = ClassCast<TComboBox>(read.get());
    ASSERT_NE(copy, nullptr) << c.name;
    EXPECT_EQ(copy->Style(), c.style) << c.name;
    EXPECT_EQ(copy->DropDownCount(), 5) << c.name;
    ASSERT_EQ(copy->Items()->Count(), 4) << c.name;
    EXPECT_EQ(copy->Items()->Strings(3), "Item 3") << c.name;
    EXPECT_EQ(copy->ItemIndex(), c.index) << c.name;
    EXPECT_EQ(copy->Text(), expected) << c.name;
    // The original is freed before the next case builds another box named Combo1.
    combo->Free();
  }
}

TEST_F(ComboBoxTest, ItemMessagesOfTheWindowClass) {
  for (TComboBoxStyle style : {csDropDown, csDropDownList}) {
    // The box starts empty, so the step table alone decides its items.
    TComboBox* combo = NewCombo(style, 0);
    ShowForm();
    HWND h = combo->Handle();
    auto send = [h](UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
      return plat::SendMessage(h, msg, wParam, lParam);
    };
    auto text = [](const char* t) { return reinterpret_cast<LPARAM>(t); };
    // Reads every item back through CB_GETCOUNT and CB_GETLBTEXT.
    auto items = [&] {
      std::vector<std::string> out;
      for (LRESULT i = 0, n = send(plat::CB_GETCOUNT); i < n; ++i) {
        std::string item;
        send(plat::CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        out.push_back(item);
      }
      return out;
    };
    using V = std::vector<std::string>;
    struct Step {
      const char* name;
      UINT msg;
      WPARAM wParam;
      LPARAM lParam;
      LRESULT answer;
      V items;
      LRESULT selected;
    };
    // A wParam of -1 means "at the end" for CB_INSERTSTRING and "from the start" for
    // CB_FINDSTRINGEXACT.
    const auto end = static_cast<WPARAM>(-1);
    // Add returns the new index, and the items stay in insertion order. Inserting at 9 with 4
    // items fails. CB_FINDSTRINGEXACT ignores case but needs the whole text. "middle" has length
    // 6. Inserting at 0 moves the selection from 2 to 3. Deleting item 1 answers the 4 items left
    // and moves the selection back to 2. Deleting the selected item clears the selection. A bad
    // index passed to CB_SETCURSEL also clears it.
    const Step steps[] = {
        {"add", plat::CB_ADDSTRING, 0, text("beta"), 0, V{"beta"}, -1},
        {"add again", plat::CB_ADDSTRING, 0, text("alpha"), 1, V{"beta", "alpha"}, -1},
        {"insert at 1", plat::CB_INSERTSTRING, 1, text("middle"), 1, V{"beta", "middle", "alpha"}, -1},
        {"insert at the end", plat::CB_INSERTSTRING, end, text("last"), 3,
         V{"beta", "middle", "alpha", "last"}, -1},
        {"insert past the end", plat::CB_INSERTSTRING, 9, text("x"), plat::CB_ERR,
         V{"beta", "middle", "alpha", "last"}, -1},
        {"find exact without case", plat::CB_FINDSTRINGEXACT, end, text("ALPHA"), 2,
         V{"beta", "middle", "alpha", "last"}, -1},
        {"find a prefix is not exact", plat::CB_FINDSTRINGEXACT, end, text("alp"), plat::CB_ERR,
         V{"beta", "middle", "alpha", "last"}, -1},
        {"text length", plat::CB_GETLBTEXTLEN, 1, 0, 6, V{"beta", "middle", "alpha", "last"}, -1},
        {"text length of a bad index", plat::CB_GETLBTEXTLEN, 4, 0, plat::CB_ERR,
         V{"beta", "middle", "alpha", "last"}, -1},
        {"select", plat::CB_SETCURSEL, 2, 0, 2, V{"beta", "middle", "alpha", "last"}, 2},
        {"insert before the selection", plat::CB_INSERTSTRING, 0, text("first"), 0,
         V{"first", "beta", "middle", "alpha", "last"}, 3},
        {"delete before the selection", plat::CB_DELETESTRING, 1, 0, 4, V{"first", "middle", "alpha", "last"},
         2},
        {"delete a bad index", plat::CB_DELETESTRING, 7, 0, plat::CB_ERR,
         V{"first", "middle", "alpha", "last"}, 2},
        {"delete the selection", plat::CB_DELETESTRING, 2, 0, 3, V{"first", "middle", "last"}, -1},
        {"select again", plat::CB_SETCURSEL, 2, 0, 2, V{"first", "middle", "last"}, 2},
        {"select a bad index", plat::CB_SETCURSEL, 7, 0, plat::CB_ERR, V{"first", "middle", "last"}, -1},
        {"reset", plat::CB_RESETCONTENT, 0, 0, plat::CB_OKAY, V{}, -1},
    };
    for (const Step& s : steps) {
      EXPECT_EQ(send(s.msg, s.wParam, s.lParam), s.answer) << style << ' ' << s.name;
      EXPECT_EQ(items(), s.items) << style << ' ' << s.name;
      EXPECT_EQ(send(plat::CB_GETCURSEL), s.selected) << style << ' ' << s.name;
      // Only a csDropDownList box's text follows the selection. A csDropDown box keeps its own
      // edit text.
      if (style == csDropDownList) {
        // A selection field shows its selected item or nothing.
        EXPECT_EQ(combo->Text(), s.selected < 0 ? "" : s.items[static_cast<std::size_t>(s.selected)])
            << s.name;
      }
    }
    // The selection survives the items moving under it and shows in the box.
    send(plat::CB_ADDSTRING, 0, text("one"));
    send(plat::CB_ADDSTRING, 0, text("two"));
    // "one" is at 0 and "two" at 1, and "two" is selected. Inserting "zero" at 0 moves "two" to 2,
    // yet the text stays "two".
    send(plat::CB_SETCURSEL, 1);
    send(plat::CB_INSERTSTRING, 0, text("zero"));
    EXPECT_EQ(combo->Text(), "two") << style;
    // CB_SHOWDROPDOWN drops and closes the list, CB_GETDROPPEDSTATE tells which, each once.
    fCodes.clear();
    EXPECT_EQ(send(plat::CB_GETDROPPEDSTATE), 0) << style;
    send(plat::CB_SHOWDROPDOWN, 1);
    EXPECT_EQ(send(plat::CB_GETDROPPEDSTATE), 1) << style;
    EXPECT_NE(DroppedList(), nullptr) << style;
    send(plat::CB_SHOWDROPDOWN, 1);
    send(plat::CB_SHOWDROPDOWN, 0);
    EXPECT_EQ(send(plat::CB_GETDROPPEDSTATE), 0) << style;
    EXPECT_EQ(DroppedList(), nullptr) << style;
    send(plat::CB_SHOWDROPDOWN, 0);
    EXPECT_EQ(fCodes, (std::vector<WORD>{plat::CBN_DROPDOWN, plat::CBN_CLOSEUP})) << style;
    EXPECT_TRUE(fChanges.empty()) << style << ": messages are code, not the user";
    combo->Free();
  }
}

}  // namespace
