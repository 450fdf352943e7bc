// List boxes: the LB_ messages of the window class, selection by keys and mouse with their notifications,
// owner-drawn items, the scroll bar, and the items of TCustomListBox with and without a window.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "framework/stdctrls/StdCtrls.h"
#include "platform/controls/Lists.h"
#include "tests/stdctrls/FormFixture.h"

namespace {

// Drives TCustomListBox on the fixture form both through its Items and through LB_ messages sent
// to its window, reading the window's contents back with LB_GETCOUNT and LB_GETTEXT. The tests
// check that items, item data and selection stay in step between the string list and the window,
// including when a style change gives a new window. They also check that keys, clicks, the wheel
// and WM_VSCROLL move the selection and top index, with OnClick and OnDblClick counted.
// Owner-drawn tests record each OnDrawItem call, and pixel reads confirm what is painted.
class ListBoxTest : public stdctrlstest::FormTest {
 protected:
  // Builds a 120-pixel-wide list at (10, 10) and fills it through Items in order; the callers here
  // show the form only afterwards.
  TCustomListBox* NewList(std::vector<std::string> items, int height = 100) {
    auto* list = Add<TCustomListBox>(10, 10, 120, height);
    for (const std::string& item : items) {
      list->Items()->Add(item);
    }
    return list;
  }
  static LRESULT Send(TWinControl* c, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
    return plat::SendMessage(c->Handle(), msg, wParam, lParam);
  }
  static LPARAM Text(const char* text) { return reinterpret_cast<LPARAM>(text); }
  static std::vector<std::string> Texts(TCustomListBox* list) {
    std::vector<std::string> out;
    const auto n = Send(list, plat::LB_GETCOUNT);
    for (LRESULT i = 0; i < n; ++i) {
      std::string text;
      // LB_GETTEXT here takes a pointer to a std::string to fill, not a character buffer.
      Send(list, plat::LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&text));
      out.push_back(text);
    }
    return out;
  }
};

TEST_F(ListBoxTest, ItemMessagesOfTheWindowClass) {
  TCustomListBox* list = NewList({});
  ShowForm();
  using V = std::vector<std::string>;
  struct Step {
    const char* name;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT answer;
    V items;
  };
  // Steps run in order, and each works on the list left by the ones before; after each step both
  // the answer and the whole item list are checked. For example, wParam -1 on four items appends
  // and answers the new index 3, while index 9 answers LB_ERR and leaves the list unchanged.
  const Step steps[] = {
      {"add", plat::LB_ADDSTRING, 0, Text("beta"), 0, V{"beta"}},
      {"add again", plat::LB_ADDSTRING, 0, Text("alpha"), 1, V{"beta", "alpha"}},
      {"insert at 1", plat::LB_INSERTSTRING, 1, Text("middle"), 1, V{"beta", "middle", "alpha"}},
      {"insert at the end", plat::LB_INSERTSTRING, static_cast<WPARAM>(-1), Text("last"), 3,
       V{"beta", "middle", "alpha", "last"}},
      {"insert past the end", plat::LB_INSERTSTRING, 9, Text("x"), plat::LB_ERR,
       V{"beta", "middle", "alpha", "last"}},
      {"find exact without case", plat::LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), Text("ALPHA"), 2,
       V{"beta", "middle", "alpha", "last"}},
      {"find a prefix after 0", plat::LB_FINDSTRING, 0, Text("b"), 0, V{"beta", "middle", "alpha", "last"}},
      {"find nothing", plat::LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), Text("alp"), plat::LB_ERR,
       V{"beta", "middle", "alpha", "last"}},
      {"text length", plat::LB_GETTEXTLEN, 1, 0, 6, V{"beta", "middle", "alpha", "last"}},
      {"text length of a bad index", plat::LB_GETTEXTLEN, 4, 0, plat::LB_ERR,
       V{"beta", "middle", "alpha", "last"}},
      {"delete", plat::LB_DELETESTRING, 0, 0, 3, V{"middle", "alpha", "last"}},
      {"delete a bad index", plat::LB_DELETESTRING, 5, 0, plat::LB_ERR, V{"middle", "alpha", "last"}},
      {"select", plat::LB_SETCURSEL, 2, 0, 2, V{"middle", "alpha", "last"}},
      {"select a bad index", plat::LB_SETCURSEL, 7, 0, plat::LB_ERR, V{"middle", "alpha", "last"}},
      {"item data", plat::LB_SETITEMDATA, 1, 77, plat::LB_OKAY, V{"middle", "alpha", "last"}},
      {"item data back", plat::LB_GETITEMDATA, 1, 0, 77, V{"middle", "alpha", "last"}},
      {"item height out of range", plat::LB_SETITEMHEIGHT, 0, 300, plat::LB_ERR,
       V{"middle", "alpha", "last"}},
      {"reset", plat::LB_RESETCONTENT, 0, 0, plat::LB_OKAY, V{}},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(Send(list, s.msg, s.wParam, s.lParam), s.answer) << s.name;
    EXPECT_EQ(Texts(list), s.items) << s.name;
  }
  EXPECT_EQ(Send(list, plat::LB_GETCURSEL), -1) << "reset clears the selection";
}

TEST_F(ListBoxTest, SortedListsPlaceItemsWithoutRegardToCaseAndKeepTheSelectedItem) {
  TCustomListBox* list = NewList({});
  list->SetSorted(true);
  ShowForm();
  for (const char* item : {"pear", "Apple", "banana", "apple"}) {
    list->Items()->Add(item);
  }
  // Case is ignored when placing, so "Apple" and "apple" sort together before "banana", and the
  // one added first stays first.
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"Apple", "apple", "banana", "pear"}));
  EXPECT_EQ(list->Items()->Strings(1), "apple");
  list->SetItemIndex(2);
  // "aardvark" sorts before the selected "banana", so the selection shifts from 2 to 3 and still
  // names it; deleting item 0 later shifts it back.
  list->Items()->Add("aardvark");
  EXPECT_EQ(list->ItemIndex(), 3);
  EXPECT_EQ(list->Items()->Strings(list->ItemIndex()), "banana");
  list->Items()->Delete(0);
  EXPECT_EQ(list->Items()->Strings(list->ItemIndex()), "banana");
}

TEST_F(ListBoxTest, ItemsAndSelectionSurviveTheWindow) {
  TCustomListBox* list = NewList({"one", "two", "three"});
  // The object pointer 5 is stored before the form is shown and must come back as the window's
  // item data for row 1.
  list->Items()->PutObject(1, reinterpret_cast<void*>(5));
  list->SetItemIndex(1);
  ShowForm();
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_EQ(Send(list, plat::LB_GETCURSEL), 1);
  EXPECT_EQ(Send(list, plat::LB_GETITEMDATA, 1), 5);
  list->Items()->Put(1, "TWO");
  EXPECT_EQ(Texts(list)[1], "TWO");
  EXPECT_EQ(list->ItemIndex(), 1);
  EXPECT_EQ(Send(list, plat::LB_GETITEMDATA, 1), 5);
  list->SetStyle(lbOwnerDrawFixed);  // a new window
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"one", "TWO", "three"}));
  EXPECT_EQ(list->ItemIndex(), 1);
  // Three items make index 3 out of range, so Delete raises EStringListError.
  EXPECT_THROW(list->Items()->Delete(3), EStringListError);
}

TEST_F(ListBoxTest, KeysAndClicksSelectAndTellTheParent) {
  std::vector<std::string> items;
  // Sixteen items 'a' to 'p' overflow the 100-pixel list, so End and page moves must scroll; item
  // 9 is renamed "apple" so that typing 'a' from "a-item" has a second match.
  for (char c = 'a'; c <= 'p'; ++c) {
    items.push_back(std::string(1, c) + "-item");
  }
  items[9] = "apple";
  TCustomListBox* list = NewList(items, 100);
  int clicks = 0;
  int doubleClicks = 0;
  list->OnClick = [&](TObject*) { ++clicks; };
  list->OnDblClick = [&](TObject*) { ++doubleClicks; };
  ShowForm();
  list->SetFocus();
  RECT client;
  plat::GetClientRect(list->Handle(), client);
  // Counts the whole rows that fit; a page move is expected to go rows - 1 items, at least 1, so
  // with 6 rows page down from item 0 lands on 5.
  const int rows = client.bottom / list->ItemHeight();
  const int page = std::max(1, rows - 1);
  struct Step {
    const char* name;
    UINT key;
    int selected;
  };
  const Step steps[] = {
      {"down from nothing", VK_DOWN, 0}, {"down", VK_DOWN, 1},     {"up", VK_UP, 0},
      {"up at the top", VK_UP, 0},       {"end", VK_END, 15},      {"home", VK_HOME, 0},
      {"page down", VK_NEXT, page},      {"page up", VK_PRIOR, 0},
  };
  int expectedClicks = 0;
  int previous = -1;
  for (const Step& s : steps) {
    fDisplay->KeyPress(s.key);
    EXPECT_EQ(list->ItemIndex(), s.selected) << s.name;
    // OnClick is expected once for each key that changes the selection, including the first move
    // from -1 to 0, and not for "up at the top".
    expectedClicks += s.selected != previous ? 1 : 0;
    previous = s.selected;
    EXPECT_EQ(clicks, expectedClicks) << s.name;
    // The selected item is always in view.
    EXPECT_LE(list->TopIndex(), s.selected) << s.name;
    EXPECT_LT(s.selected, list->TopIndex() + rows) << s.name;
  }
  // A letter moves to the next item that begins with it, wrapping round.
  fDisplay->TypeText("a");
  EXPECT_EQ(list->Items()->Strings(list->ItemIndex()), "apple");
  // The search starts after item 9 and matches without regard to case, so the uppercase letter
  // wraps back to item 0.
  fDisplay->TypeText("A");
  EXPECT_EQ(list->Items()->Strings(list->ItemIndex()), "a-item");

  // A click selects the item under the pointer; a double click tells OnDblClick once.
  list->SetTopIndex(0);
  Flush();
  const int h = list->ItemHeight();
  clicks = 0;
  // With top index 0, this point is the middle of row 2.
  fDisplay->Click(ScreenPoint(list, 20, 2 * h + h / 2));
  EXPECT_EQ(list->ItemIndex(), 2);
  EXPECT_EQ(clicks, 1);
  // 3 * h + 1 is one pixel into row 3, so the double click selects it as well as firing
  // OnDblClick.
  fDisplay->DoubleClick(ScreenPoint(list, 20, 3 * h + 1));
  EXPECT_EQ(list->ItemIndex(), 3);
  EXPECT_EQ(doubleClicks, 1);
  EXPECT_EQ(list->ItemAtPos(POINT{20, 3 * h + 1}), 3);
  // With top index 0, y 80 falls in row 80 / h; y 200 lies below the list's 100-pixel height and
  // answers -1.
  EXPECT_EQ(list->ItemAtPos(POINT{20, 80}), 80 / h);
  EXPECT_EQ(list->ItemAtPos(POINT{20, 200}), -1);
}

TEST_F(ListBoxTest, TheScrollBarAndTheWheelFollowTheItems) {
  TCustomListBox* list = NewList({"a", "b"}, 60);
  ShowForm();
  HWND h = list->Handle();
  RECT client;
  plat::GetClientRect(h, client);
  // The client width is the 120-pixel control less 4 for its edges.
  EXPECT_EQ(client.right, 120 - 4) << "no bar while everything fits";
  for (int i = 0; i < 20; ++i) {
    list->Items()->Add("item " + std::to_string(i));
  }
  plat::GetClientRect(h, client);
  EXPECT_EQ(client.right, 120 - 4 - plat::GetSystemMetrics(SM_CXVSCROLL));
  list->SetFocus();
  // One notch down moves the top index by three items.
  fDisplay->Wheel(ScreenPoint(list, 10, 10), -WHEEL_DELTA);
  EXPECT_EQ(list->TopIndex(), 3);
  plat::SendMessage(h, WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(list->TopIndex(), 4);
  plat::SendMessage(h, WM_VSCROLL, SB_BOTTOM, 0);
  const int rows = client.bottom / list->ItemHeight();
  // SB_BOTTOM leaves the last whole page in view; 22 items give a top index of 22 - rows, for
  // example 18 when 4 rows fit.
  EXPECT_EQ(list->TopIndex(), 22 - rows);
  SCROLLINFO info;
  info.fMask = SIF_ALL;
  plat::GetScrollInfo(h, SB_VERT, info);
  // The range runs 0 to 21, one step per item, and the page equals the whole rows shown.
  EXPECT_EQ(info.nMax, 21);
  EXPECT_EQ(static_cast<int>(info.nPage), rows);
  EXPECT_EQ(info.nPos, 22 - rows);
}

TEST_F(ListBoxTest, OwnerDrawnItemsAreDrawnWithTheirStateAndHeight) {
  TCustomListBox* list = NewList({"first", "second", "third"});
  list->SetStyle(lbOwnerDrawFixed);
  list->SetItemHeight(20);
  struct Drawn {
    int index;
    RECT rect;
    TOwnerDrawState state;
  };
  std::vector<Drawn> drawn;
  list->OnDrawItem = [&](TWinControl* control, int index, RECT rect, TOwnerDrawState state) {
    drawn.push_back({index, rect, state});
    auto* canvas = static_cast<TCustomListBox*>(control)->Canvas();
    // Item 1, the selected one, is filled red and the rest white, so a pixel read can tell the
    // owner's drawing from the default.
    canvas->Brush()->SetColor(index == 1 ? clRed : clWhite);
    canvas->FillRect(rect);
  };
  list->SetItemIndex(1);
  ShowForm();
  list->SetFocus();
  Flush();
  // Items may be drawn more than once, so every recorded call is checked, and the
  // selected-and-focused state is looked for with a flag rather than a count.
  ASSERT_GE(drawn.size(), 3u);
  EXPECT_EQ(list->ItemHeight(), 20);
  bool sawSelectedFocused = false;
  for (const Drawn& d : drawn) {
    EXPECT_EQ(d.rect.bottom - d.rect.top, 20);
    EXPECT_EQ(d.rect.top, 20 * d.index);
    EXPECT_EQ(d.state.Contains(odSelected), d.index == 1) << d.index;
    sawSelectedFocused |= d.index == 1 && d.state.Contains(odFocused);
  }
  EXPECT_TRUE(sawSelectedFocused);
  // The owner's drawing is what shows.
  const POINT inside = ScreenPoint(list, 30, 30);
  // Point (30, 30) lies in row 1 of the 20-pixel rows, the red one; PixelAt reads the form's
  // surface, so the point is converted to form client coordinates.
  POINT formPoint = fForm->ScreenToClient(inside);
  EXPECT_EQ(PixelAt(FormHandle(), formPoint.x, formPoint.y), plat::ToPixel(RGB(255, 0, 0)));
}

// While the list has the focus, a focus rectangle marks its current item: the selected one, else the first
// (the first row of an empty list). An owner-drawn list is told which item that is.
TEST_F(ListBoxTest, TheFocusedListMarksItsCurrentItem) {
  TCustomListBox* list = NewList({"first", "second", "third"});
  auto* other = Add<TEdit>(10, 150, 80, 21);
  ShowForm();
  // The row height from the window splits the client area into the rows that marked() scans.
  const int h = static_cast<int>(Send(list, plat::LB_GETITEMHEIGHT));
  // The rows whose left edge shows dots of another colour than the row's own (taken at its right end).
  auto marked = [&] {
    Flush();
    std::vector<int> rows;
    for (int row = 0; row < 4; ++row) {
      auto at = [&](int x, int y) {
        POINT p = fForm->ScreenToClient(ScreenPoint(list, x, y));
        return PixelAt(FormHandle(), p.x, p.y);
      };
      // The row's own colour is taken 4 pixels inside the right edge, clear of a frame drawn at
      // the edges.
      const plat::Pixel fill = at(list->ClientWidth() - 4, row * h + h / 2);
      int dots = 0;
      for (int y = row * h; y < (row + 1) * h; ++y) {
        dots += at(0, y) != fill ? 1 : 0;
      }
      // A row counts as marked only with at least two differing pixels; four rows are scanned, one
      // more than the items, so a mark past the last item would also show.
      if (dots >= 2) {
        rows.push_back(row);
      }
    }
    return rows;
  };
  struct Step {
    const char* name;
    std::function<void()> act;
    std::vector<int> rows;
  };
  // Each expected result depends on the state the earlier steps left, for example "End" after the
  // list took the focus selects item 2.
  const Step steps[] = {
      {"no focus", [&] { other->SetFocus(); }, {}},
      {"the focus, nothing selected", [&] { list->SetFocus(); }, {0}},
      {"End", [&] { fDisplay->KeyPress(VK_END); }, {2}},
      {"selected by code", [&] { list->SetItemIndex(1); }, {1}},
      {"nothing selected by code", [&] { list->SetItemIndex(-1); }, {0}},
      {"the focus elsewhere", [&] { other->SetFocus(); }, {}},
      {"emptied, with the focus back",
       [&] {
         list->Items()->Clear();
         list->SetFocus();
       },
       {0}},
  };
  for (const Step& step : steps) {
    step.act();
    EXPECT_EQ(marked(), step.rows) << step.name;
  }
  // Owner-drawn, nothing selected: the first item is drawn focused and not selected.
  list->Items()->Add("one");
  list->Items()->Add("two");
  // After Clear there is no selection, so the owner-drawn list starts with none.
  list->SetStyle(lbOwnerDrawFixed);
  std::vector<std::pair<int, TOwnerDrawState>> drawn;
  list->OnDrawItem = [&](TWinControl*, int index, RECT, TOwnerDrawState state) {
    drawn.emplace_back(index, state);
  };
  list->SetFocus();
  // Invalidate makes every item repaint, so OnDrawItem sees each one with the focus set.
  list->Invalidate();
  Flush();
  ASSERT_FALSE(drawn.empty());
  for (const auto& [index, state] : drawn) {
    EXPECT_EQ(state.Contains(odFocused), index == 0) << index;
    EXPECT_FALSE(state.Contains(odSelected)) << index;
  }
}

}  // namespace
