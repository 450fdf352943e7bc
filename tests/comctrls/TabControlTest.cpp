// The "SysTabControl32" class through its messages on the headless backend: items and bad indexes,
// selection notifications from clicks and keys, owner drawing, hit tests, the display rectangle, rows,
// scroll arrows and redraw; and TPageControl with its pages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/classes/FormResource.h"
#include "framework/stdctrls/ComCtrls.h"
#include "framework/stdctrls/ExtCtrls.h"
#include "platform/controls/CommCtrl.h"
#include "tests/stdctrls/FormFixture.h"

namespace {

using plat::SendMessage;

// A bare tab control that records what its parent reflects to it.
class TTestTabs : public TWinControl {
  OSTWICK_CLASS(TTestTabs, TWinControl)

 public:
  explicit TTestTabs(TComponent* owner) : TWinControl(owner) {}

  // Read only in CreateParams, so it takes effect only when set before the window exists; AddTabs
  // sets it before the first Insert asks for Handle().
  DWORD styles = 0;
  // While set, WndProc answers TCN_SELCHANGING with 1, and the control then keeps its selection,
  // as ClicksAndArrowKeysAskThenTell shows.
  bool refuse = false;
  // Codes of every CN_NOTIFY in the order they arrive; tests compare the whole sequence, such as
  // {TCN_SELCHANGING, TCN_SELCHANGE} for one accepted click.
  std::vector<UINT> notifications;
  // Copies of each owner-draw request in paint order, so tests can read the fields after painting
  // and see which tab came last.
  std::vector<DRAWITEMSTRUCT> draws;

  // CN_NOTIFY and CN_DRAWITEM are answered here and return without reaching TWinControl::WndProc;
  // every other message goes on to the base.
  void WndProc(TMessage& m) override {
    if (m.msg == CN_NOTIFY) {
      const auto* header = reinterpret_cast<const NMHDR*>(m.lParam);
      notifications.push_back(header->code);
      // Only TCN_SELCHANGING with refuse set gets 1; every other code, TCN_SELCHANGE included,
      // gets 0.
      m.result = header->code == plat::TCN_SELCHANGING && refuse ? 1 : 0;
      return;
    }
    if (m.msg == CN_DRAWITEM) {
      const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(m.lParam);
      draws.push_back(*draw);
      // Unselected tabs are filled red and the selected one blue, so pixel reads can tell which
      // state reached each item.
      draw->hDC->FillRect(
          draw->rcItem,
          plat::CreateSolidBrush(draw->itemState & ODS_SELECTED ? RGB(0, 0, 255) : RGB(255, 0, 0)));
      m.result = 1;
      return;
    }
    TWinControl::WndProc(m);
  }

  LRESULT Send(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendMessage(Handle(), msg, wParam, lParam);
  }
  // Text and param are both set. The result is the index the control reports, or -1 when it
  // rejects the index. Text is taken by value, so pszText points into a string that lives through
  // the send.
  int Insert(int index, std::string text, LPARAM param = 0) {
    plat::TCITEMA item;
    item.mask = plat::TCIF_TEXT | plat::TCIF_PARAM;
    item.pszText = text.data();
    item.lParam = param;
    return static_cast<int>(
        Send(plat::TCM_INSERTITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
  }
  // Returns the text the control copied into the 64-byte buffer, or "<failed>" when TCM_GETITEMA
  // answers 0.
  std::string Text(int index) {
    char buffer[64] = "untouched";
    plat::TCITEMA item;
    item.mask = plat::TCIF_TEXT;
    item.pszText = buffer;
    item.cchTextMax = sizeof buffer;
    return Send(plat::TCM_GETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)) ? buffer
                                                                                                 : "<failed>";
  }
  // A refused index records a test failure and the test goes on.
  RECT ItemRect(int index) {
    RECT r;
    EXPECT_TRUE(Send(plat::TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)));
    return r;
  }
  // -1 while no tab is selected.
  int Selected() { return static_cast<int>(Send(plat::TCM_GETCURSEL)); }
  // p is in the control's client coordinates. The answer is the tab index or -1; callers who need
  // the flags send TCM_HITTEST themselves.
  int HitTest(POINT p) {
    plat::TCHITTESTINFO info;
    info.pt = p;
    return static_cast<int>(Send(plat::TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
  }

 protected:
  // The window is made of class SysTabControl32 with the test's styles added to the base styles.
  void CreateParams(TCreateParams& params) override {
    TWinControl::CreateParams(params);
    params.BaseClassName = "SysTabControl32";
    params.Style |= styles | WS_CLIPCHILDREN;
  }
};

class TabControlTest : public stdctrlstest::FormTest {
 protected:
  // Each text is inserted at its own index with lParam 100 + i, which
  // OwnerDrawnTabsComeThroughWMDrawItem compares with itemData. The control sits at (10,10) on the
  // form.
  TTestTabs* AddTabs(DWORD styles, const std::vector<std::string>& texts, int width = 240, int height = 120) {
    auto* tabs = new TTestTabs(fForm);
    tabs->styles = styles;
    tabs->SetParent(fForm);
    tabs->SetBounds(10, 10, width, height);
    for (std::size_t i = 0; i < texts.size(); ++i) {
      tabs->Insert(static_cast<int>(i), texts[i], static_cast<LPARAM>(100 + i));
    }
    return tabs;
  }

  // Integer midpoint of the tab's rectangle, turned into screen coordinates for fDisplay. For
  // example, {2,2,41,21} gives client point (21,11).
  POINT Centre(TTestTabs* tabs, int index) {
    const RECT r = tabs->ItemRect(index);
    return ScreenPoint(tabs, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
};

TEST_F(TabControlTest, ItemMessagesAndBadIndexes) {
  // It starts empty so the first insert shows the automatic selection.
  TTestTabs* tabs = AddTabs(0, {});
  EXPECT_EQ(tabs->Selected(), -1);
  EXPECT_EQ(tabs->Insert(0, "B"), 0);
  EXPECT_EQ(tabs->Selected(), 0) << "the first tab is selected";
  // Inserting before the selected tab moves that tab from index 0 to 1, and the selection follows
  // it.
  EXPECT_EQ(tabs->Insert(0, "A"), 0);
  EXPECT_EQ(tabs->Selected(), 1) << "the selection stays on its tab";
  // With two tabs, index 99 lands at 2. Index -1 is rejected, so the count stays 3.
  EXPECT_EQ(tabs->Insert(99, "C"), 2) << "past the end appends";
  EXPECT_EQ(tabs->Insert(-1, "X"), -1);
  EXPECT_EQ(tabs->Send(plat::TCM_GETITEMCOUNT), 3);
  EXPECT_EQ(tabs->Text(0) + tabs->Text(1) + tabs->Text(2), "ABC");

  // The mask leaves out TCIF_TEXT, so only the image and param of tab 2 change.
  plat::TCITEMA item;
  item.mask = plat::TCIF_IMAGE | plat::TCIF_PARAM;
  item.iImage = 4;
  item.lParam = 77;
  EXPECT_TRUE(tabs->Send(plat::TCM_SETITEMA, 2, reinterpret_cast<LPARAM>(&item)));
  plat::TCITEMA read;
  read.mask = plat::TCIF_IMAGE | plat::TCIF_PARAM;
  EXPECT_TRUE(tabs->Send(plat::TCM_GETITEMA, 2, reinterpret_cast<LPARAM>(&read)));
  EXPECT_EQ(read.iImage, 4);
  EXPECT_EQ(read.lParam, 77);
  EXPECT_EQ(tabs->Text(2), "C") << "a mask without text keeps the text";

  // "Longer" replaces "A". The 3-byte buffer then holds two characters and the terminator.
  std::string longer = "Longer";
  plat::TCITEMA text;
  text.mask = plat::TCIF_TEXT;
  text.pszText = longer.data();
  EXPECT_TRUE(tabs->Send(plat::TCM_SETITEMA, 0, reinterpret_cast<LPARAM>(&text)));
  char small[3] = "xx";
  text.pszText = small;
  text.cchTextMax = sizeof small;
  EXPECT_TRUE(tabs->Send(plat::TCM_GETITEMA, 0, reinterpret_cast<LPARAM>(&text)));
  EXPECT_STREQ(small, "Lo") << "cut to the buffer, terminated";

  // Index 3 is one past the last of three tabs. TCM_SETCURSEL signals failure with -1, while the
  // others return 0; -2 is refused because -1 is the only negative it accepts.
  struct Case {
    const char* name;
    UINT msg;
    WPARAM index;
    LRESULT failure;
  };
  RECT r;
  const Case bad[] = {
      {"get", plat::TCM_GETITEMA, 3, 0},
      {"get negative", plat::TCM_GETITEMA, WPARAM(-1), 0},
      {"set", plat::TCM_SETITEMA, 3, 0},
      {"delete", plat::TCM_DELETEITEM, 3, 0},
      {"item rect", plat::TCM_GETITEMRECT, 7, 0},
      {"select", plat::TCM_SETCURSEL, 3, -1},
      {"select below -1", plat::TCM_SETCURSEL, WPARAM(-2), -1},
  };
  for (const Case& c : bad) {
    SCOPED_TRACE(c.name);
    plat::TCITEMA any;
    any.mask = plat::TCIF_PARAM;
    // TCM_GETITEMRECT fills a RECT. The other messages get an item whose mask is only TCIF_PARAM,
    // so no text buffer is touched.
    const LPARAM l =
        c.msg == plat::TCM_GETITEMRECT ? reinterpret_cast<LPARAM>(&r) : reinterpret_cast<LPARAM>(&any);
    EXPECT_EQ(tabs->Send(c.msg, c.index, l), c.failure);
  }
  EXPECT_EQ(tabs->Send(plat::TCM_GETITEMCOUNT), 3) << "failures change nothing";
  // Still the tab that became 1 when "A" was inserted before it.
  EXPECT_EQ(tabs->Selected(), 1);
}

TEST_F(TabControlTest, SelectionAfterDeletingAndSetting) {
  struct Case {
    const char* name;
    int selected;
    int deleted;
    int after;
  };
  // Deleting before the selection shifts it left: with selection 2, deleting 0 leaves 1. With
  // selection 3, the last tab, deleting 3 leaves 2.
  const Case cases[] = {
      {"before the selection", 2, 0, 1},
      {"after the selection", 1, 3, 1},
      {"the selected tab: the next takes its place", 1, 1, 1},
      {"the selected last tab: the new last", 3, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh control with four tabs and deletes it at the end.
    TTestTabs* tabs = AddTabs(0, {"a", "b", "c", "d"});
    tabs->Send(plat::TCM_SETCURSEL, static_cast<WPARAM>(c.selected));
    EXPECT_TRUE(tabs->Send(plat::TCM_DELETEITEM, static_cast<WPARAM>(c.deleted)));
    EXPECT_EQ(tabs->Selected(), c.after);
    EXPECT_TRUE(tabs->notifications.empty()) << "messages never notify";
    delete tabs;
  }
  TTestTabs* tabs = AddTabs(0, {"a", "b"});
  // Tab 0 was selected automatically, so the answer is 0; -1 then clears the selection.
  EXPECT_EQ(tabs->Send(plat::TCM_SETCURSEL, WPARAM(-1)), 0) << "answers the previous selection";
  EXPECT_EQ(tabs->Selected(), -1);
  tabs->Send(plat::TCM_SETCURSEL, 1);
  EXPECT_TRUE(tabs->Send(plat::TCM_DELETEALLITEMS));
  EXPECT_EQ(tabs->Selected(), -1);
  EXPECT_EQ(tabs->Send(plat::TCM_GETITEMCOUNT), 0);
}

TEST_F(TabControlTest, ClicksAndArrowKeysAskThenTell) {
  TTestTabs* tabs = AddTabs(0, {"One", "Two", "Three"});
  // The form must be shown before fDisplay can hit a tab.
  ShowForm();
  fDisplay->Click(Centre(tabs, 2));
  EXPECT_EQ(tabs->Selected(), 2);
  EXPECT_EQ(tabs->notifications, (std::vector<UINT>{plat::TCN_SELCHANGING, plat::TCN_SELCHANGE}));
  EXPECT_TRUE(tabs->Focused()) << "a click takes the focus";

  tabs->notifications.clear();
  // From 2, Left gives 1, Right gives 2, and the last Right does nothing. That is two changes of
  // two notifications each, so 4 in all.
  fDisplay->KeyPress(VK_LEFT);
  EXPECT_EQ(tabs->Selected(), 1);
  fDisplay->KeyPress(VK_RIGHT);
  fDisplay->KeyPress(VK_RIGHT);
  EXPECT_EQ(tabs->Selected(), 2) << "no wrap at the end";
  EXPECT_EQ(tabs->notifications.size(), 4u);

  tabs->notifications.clear();
  // The click on tab 0 and the Left key each send TCN_SELCHANGING only, because the refusal stops
  // TCN_SELCHANGE.
  tabs->refuse = true;
  fDisplay->Click(Centre(tabs, 0));
  fDisplay->KeyPress(VK_LEFT);
  EXPECT_EQ(tabs->Selected(), 2) << "a refusal keeps the selection";
  EXPECT_EQ(tabs->notifications, (std::vector<UINT>{plat::TCN_SELCHANGING, plat::TCN_SELCHANGING}));

  tabs->notifications.clear();
  // Tab 2 is still selected, so clicking it sends neither notification.
  fDisplay->Click(Centre(tabs, 2));
  EXPECT_TRUE(tabs->notifications.empty()) << "the selected tab again asks nothing";
}

TEST_F(TabControlTest, FocusNeverKeepsTheFocusAway) {
  // With TCS_FOCUSNEVER a click still selects, but the focus does not move to the control.
  TTestTabs* tabs = AddTabs(plat::TCS_FOCUSNEVER, {"One", "Two"});
  ShowForm();
  fDisplay->Click(Centre(tabs, 1));
  EXPECT_EQ(tabs->Selected(), 1);
  EXPECT_FALSE(tabs->Focused());
}

TEST_F(TabControlTest, OwnerDrawnTabsComeThroughWMDrawItem) {
  TTestTabs* tabs = AddTabs(plat::TCS_OWNERDRAWFIXED, {"One", "Two", "Three"});
  // The selection is set before the first paint, so that paint already shows tab 1 as selected. It
  // gives one draw per tab.
  tabs->Send(plat::TCM_SETCURSEL, 1);
  ShowForm();
  ASSERT_EQ(tabs->draws.size(), 3u);
  for (const DRAWITEMSTRUCT& d : tabs->draws) {
    SCOPED_TRACE(d.itemID);
    EXPECT_EQ(d.CtlType, ODT_TAB);
    EXPECT_EQ(d.hwndItem, tabs->Handle());
    EXPECT_EQ(d.itemData, 100u + d.itemID);
    EXPECT_EQ((d.itemState & ODS_SELECTED) != 0, d.itemID == 1);
    const RECT item = tabs->ItemRect(static_cast<int>(d.itemID));
    // The drawn rectangle may reach kTabSelectedGrow beyond the item rectangle on either side.
    EXPECT_GE(d.rcItem.left, item.left - plat::kTabSelectedGrow);
    EXPECT_LE(d.rcItem.right, item.right + plat::kTabSelectedGrow);
  }
  EXPECT_EQ(tabs->draws.back().itemID, 1u) << "the selected tab is drawn last, over its neighbours";
  // What the parent drew shows inside each tab; the selected tab is drawn 2 pixels taller.
  const RECT one = tabs->ItemRect(0);
  const RECT two = tabs->ItemRect(1);
  // Tab-client points become form-relative by adding the tab origin and taking away the form
  // origin, both in screen coordinates.
  const POINT origin = tabs->ClientToScreen(POINT{0, 0});
  const HWND form = FormHandle();
  POINT formOrigin = fForm->ClientToScreen(POINT{0, 0});
  auto at = [&](int x, int y) {
    return PixelAt(form, origin.x - formOrigin.x + x, origin.y - formOrigin.y + y);
  };
  EXPECT_EQ(at((one.left + one.right) / 2, (one.top + one.bottom) / 2), plat::ToPixel(RGB(255, 0, 0)));
  EXPECT_EQ(at((two.left + two.right) / 2, (two.top + two.bottom) / 2), plat::ToPixel(RGB(0, 0, 255)));
  // two.top lies inside the selected tab because that tab grows upward past the row's top.
  EXPECT_EQ(at((two.left + two.right) / 2, two.top), plat::ToPixel(RGB(0, 0, 255)))
      << "the selected tab's inside reaches above the others";
  // One row below the top of an unselected tab is still its edge, not the red fill.
  EXPECT_NE(at((one.left + one.right) / 2, one.top + 1), plat::ToPixel(RGB(255, 0, 0)))
      << "an unselected tab keeps its edge";
}

TEST_F(TabControlTest, ClassicEdgesAndTheSelectedTabJoiningTheBody) {
  TTestTabs* tabs = AddTabs(0, {"One", "Two"});
  ShowForm();
  const RECT one = tabs->ItemRect(0);  // selected
  const RECT two = tabs->ItemRect(1);
  const POINT origin = tabs->ClientToScreen(POINT{0, 0});
  const POINT formOrigin = fForm->ClientToScreen(POINT{0, 0});
  auto at = [&](int x, int y) {
    return PixelAt(FormHandle(), origin.x - formOrigin.x + x, origin.y - formOrigin.y + y);
  };
  // System colours are read at run time, so the checks follow the backend's scheme.
  const plat::Pixel light = plat::ToPixel(plat::GetSysColor(COLOR_BTNHIGHLIGHT));
  const plat::Pixel face = plat::ToPixel(plat::GetSysColor(COLOR_BTNFACE));
  const plat::Pixel dark = plat::ToPixel(plat::GetSysColor(COLOR_3DDKSHADOW));
  // The tab row's bottom is where the body's top edge runs.
  const int bodyTop = one.bottom;
  const int midOne = (one.left + one.right) / 2;
  const int midTwo = (two.left + two.right) / 2;
  EXPECT_EQ(at(midTwo, bodyTop), light) << "the body's top edge under an unselected tab";
  EXPECT_EQ(at(midOne, bodyTop), face) << "no edge where the selected tab joins the body";
  EXPECT_EQ(at(midTwo, two.top), light) << "an unselected tab's top edge";
  // The selected tab's top edge sits kTabSelectedGrow above the row.
  EXPECT_EQ(at(midOne, one.top - plat::kTabSelectedGrow), light) << "the selected tab is 2 pixels taller";
  EXPECT_EQ(at(two.right - 1, (two.top + two.bottom) / 2), dark) << "the right edge is dark";
  // (0,60) lies on the body's left edge, below the tab row, in a control 120 high.
  EXPECT_EQ(at(0, 60), light) << "the body's left edge";

  // The focus rectangle marks the selected tab while the control has the focus.
  auto snapshot = [&] {
    std::vector<plat::Pixel> pixels;
    // The scan starts two rows above one.top to take in the taller selected tab.
    for (int y = one.top - 2; y < one.bottom; ++y) {
      for (int x = one.left; x < one.right; ++x) {
        pixels.push_back(at(x, y));
      }
    }
    return pixels;
  };
  const std::vector<plat::Pixel> unfocused = snapshot();
  // Flush paints the focus change before the second snapshot is compared.
  tabs->SetFocus();
  Flush();
  const bool changed = snapshot() != unfocused;
  EXPECT_TRUE(changed) << "dots of the focus rectangle";
}

TEST_F(TabControlTest, HitTestsAndTheDisplayRectangle) {
  TTestTabs* tabs = AddTabs(0, {"One", "Two"});
  const RECT one = tabs->ItemRect(0);
  const RECT two = tabs->ItemRect(1);
  // Adjacent tabs share an edge and a top.
  EXPECT_EQ(one.right, two.left) << "tabs sit side by side";
  EXPECT_EQ(one.top, two.top);
  // Each tab is wider than its padding on both sides, so its text takes some width.
  EXPECT_GT(one.right - one.left, 2 * plat::kTabPaddingX);
  struct Case {
    POINT p;
    int hit;
  };
  // Points just inside each tab hit that tab. A point right of the last tab and a point in the
  // body at (20,80) hit nothing.
  const Case cases[] = {{{one.left + 2, one.top + 2}, 0},
                        {{two.right - 2, two.bottom - 2}, 1},
                        {{two.right + 5, two.top + 3}, -1},
                        {{20, 80}, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(tabs->HitTest(c.p), c.hit) << c.p.x << "," << c.p.y;
  }
  plat::TCHITTESTINFO info;
  info.pt = POINT{20, 80};
  // For a point in the body the flags say TCHT_NOWHERE.
  tabs->Send(plat::TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.flags, plat::TCHT_NOWHERE);

  RECT display{0, 0, 240, 120};
  // wParam 0 shrinks a window rectangle to the display area, and 1 grows a display area back, so
  // the round trip restores {0,0,240,120}.
  tabs->Send(plat::TCM_ADJUSTRECT, 0, reinterpret_cast<LPARAM>(&display));
  EXPECT_GT(display.top, one.bottom) << "below the tabs";
  EXPECT_GT(display.left, 0);
  EXPECT_LT(display.right, 240);
  EXPECT_LT(display.bottom, 120);
  RECT back = display;
  tabs->Send(plat::TCM_ADJUSTRECT, 1, reinterpret_cast<LPARAM>(&back));
  EXPECT_EQ(back, (RECT{0, 0, 240, 120})) << "larger undoes smaller";

  tabs->Send(plat::TCM_DELETEALLITEMS);
  RECT empty{0, 0, 240, 120};
  tabs->Send(plat::TCM_ADJUSTRECT, 0, reinterpret_cast<LPARAM>(&empty));
  // With no items no row is reserved, so the top margin equals the left one.
  EXPECT_EQ(empty.top, empty.left) << "no tab row without items";
}

TEST_F(TabControlTest, SidesPlaceTabsAndTheDisplayRectangle) {
  struct Case {
    const char* name;
    DWORD styles;
    bool (*tabsOnSide)(const RECT& tab, const RECT& display);
  };
  // Each predicate checks that a tab lies wholly on the expected side of the display area.
  // TCS_VERTICAL alone puts tabs on the left, and adding TCS_RIGHT puts them on the right.
  const Case cases[] = {
      {"top", 0, [](const RECT& t, const RECT& d) { return t.bottom <= d.top; }},
      {"bottom", plat::TCS_BOTTOM, [](const RECT& t, const RECT& d) { return t.top >= d.bottom; }},
      {"left", plat::TCS_VERTICAL, [](const RECT& t, const RECT& d) { return t.right <= d.left; }},
      {"right", plat::TCS_VERTICAL | plat::TCS_RIGHT,
       [](const RECT& t, const RECT& d) { return t.left >= d.right; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A square control leaves room for tabs on any side.
    TTestTabs* tabs = AddTabs(c.styles, {"One", "Two"}, 200, 200);
    RECT display{0, 0, 200, 200};
    tabs->Send(plat::TCM_ADJUSTRECT, 0, reinterpret_cast<LPARAM>(&display));
    for (int i = 0; i < 2; ++i) {
      EXPECT_TRUE(c.tabsOnSide(tabs->ItemRect(i), display)) << "tab " << i;
      // Each tab's centre must hit that tab on every side.
      EXPECT_EQ(tabs->HitTest(POINT{(tabs->ItemRect(i).left + tabs->ItemRect(i).right) / 2,
                                    (tabs->ItemRect(i).top + tabs->ItemRect(i).bottom) / 2}),
                i);
    }
    delete tabs;
  }
}

TEST_F(TabControlTest, MultiLineRowsPutTheSelectedRowNextToTheBody) {
  // At width 130, six tabs need at least two rows.
  TTestTabs* tabs =
      AddTabs(plat::TCS_MULTILINE, {"First", "Second", "Third", "Fourth", "Fifth", "Sixth"}, 130);
  const int rows = static_cast<int>(tabs->Send(plat::TCM_GETROWCOUNT));
  ASSERT_GE(rows, 2);
  const RECT first = tabs->ItemRect(0);
  const RECT last = tabs->ItemRect(5);
  // Tab 0 is selected automatically, and its row sits lowest, next to the body.
  EXPECT_GT(first.top, last.top) << "the first row (selected) sits next to the body";
  // Selecting tab 5 moves its row into the place next to the body that the first row held.
  tabs->Send(plat::TCM_SETCURSEL, 5);
  EXPECT_LT(tabs->ItemRect(0).top, tabs->ItemRect(5).top) << "the last row moved next to the body";
  EXPECT_EQ(tabs->ItemRect(5).top, first.top);
  RECT display{0, 0, 130, 120};
  tabs->Send(plat::TCM_ADJUSTRECT, 0, reinterpret_cast<LPARAM>(&display));
  // The display area starts at or below the selected row's bottom.
  EXPECT_GT(display.top, tabs->ItemRect(5).bottom - 1);

  // With TCS_SCROLLOPPOSITE the rows before the selected one move to the far side of the body
  // instead of rotating above it.
  TTestTabs* opposite = AddTabs(plat::TCS_MULTILINE | plat::TCS_SCROLLOPPOSITE,
                                {"First", "Second", "Third", "Fourth", "Fifth", "Sixth"}, 130);
  opposite->Send(plat::TCM_SETCURSEL, 5);
  RECT body{0, 0, 130, 120};
  opposite->Send(plat::TCM_ADJUSTRECT, 0, reinterpret_cast<LPARAM>(&body));
  EXPECT_GE(opposite->ItemRect(0).top, body.bottom) << "rows before the selected one go below the body";
  EXPECT_LE(opposite->ItemRect(5).bottom, body.top);
}

TEST_F(TabControlTest, AnOverflowingRowScrollsWithArrows) {
  // Seven tabs overflow 160 pixels, so showing the form adds the up-down child.
  TTestTabs* tabs = AddTabs(0, {"Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot", "Golf"}, 160);
  ShowForm();
  HWND arrows = plat::GetWindow(tabs->Handle(), GW_CHILD);
  ASSERT_NE(arrows, nullptr);
  EXPECT_EQ(plat::GetClassName(arrows), "msctls_updown32");
  RECT arrowsRect;
  plat::GetWindowRect(arrows, arrowsRect);
  const int before = tabs->ItemRect(1).left;
  // The right arrow shows the next tab first.
  fDisplay->Click(POINT{arrowsRect.right - 3, (arrowsRect.top + arrowsRect.bottom) / 2});
  EXPECT_LT(tabs->ItemRect(1).left, before);
  // After one step tab 1 starts where tab 0 starts while unscrolled, as the last check shows.
  EXPECT_EQ(tabs->ItemRect(1).left, plat::kTabSelectedGrow) << "Bravo is the first tab shown";
  const RECT alpha = tabs->ItemRect(0);
  // Tab 0 still has a rectangle, to the left of the view, but hit tests skip it.
  EXPECT_EQ(tabs->HitTest(POINT{alpha.right - 1, (alpha.top + alpha.bottom) / 2}), -1)
      << "a tab scrolled out is not hit";

  tabs->Send(plat::TCM_SETCURSEL, 6);
  RECT golf = tabs->ItemRect(6);
  RECT arrowsClient = arrowsRect;
  POINT tl{arrowsClient.left, arrowsClient.top};
  // The arrows' screen rectangle is moved into tab-client coordinates before comparing.
  plat::ScreenToClient(tabs->Handle(), tl);
  EXPECT_LE(golf.right, tl.x) << "selecting a tab scrolls it into view";

  // At 600 pixels every tab fits, so the arrows go and the scroll returns to the start.
  tabs->SetWidth(600);
  Flush();
  EXPECT_EQ(plat::GetWindow(tabs->Handle(), GW_CHILD), nullptr) << "no arrows when everything fits";
  EXPECT_EQ(tabs->ItemRect(0).left, plat::kTabSelectedGrow);
}

TEST_F(TabControlTest, RedrawOffStopsPaintingAndOnRepaintsOnce) {
  // Owner drawing makes every tab paint show up in draws.
  TTestTabs* tabs = AddTabs(plat::TCS_OWNERDRAWFIXED, {"One"});
  ShowForm();
  // The draws of the first show are dropped so only later paints count.
  tabs->draws.clear();
  tabs->Send(WM_SETREDRAW, 0);
  for (int i = 0; i < 5; ++i) {
    tabs->Insert(i + 1, "More");
  }
  Flush();
  // With redraw off, neither the inserts nor Flush paint anything.
  EXPECT_TRUE(tabs->draws.empty());
  tabs->Send(WM_SETREDRAW, 1);
  Flush();
  // Turning redraw back on repaints all six tabs exactly once.
  EXPECT_EQ(tabs->draws.size(), 6u) << "every tab once";
  // NF_QUERY gets NFR_ANSI, which matches the A messages used above.
  EXPECT_EQ(tabs->Send(WM_NOTIFYFORMAT, 0, NF_QUERY), NFR_ANSI);
}

// ---- TPageControl ----

class PageControlTest : public stdctrlstest::FormTest {
 protected:
  // Each TTabSheet is owned by the form and joins the control through SetPageControl. With names
  // "Page", the names are Page1, Page2 and so on, while captions are always "Page 1", "Page 2"....
  TPageControl* AddPages(int count, bool tabs, const std::string& names = "") {
    auto* control = Add<TPageControl>(10, 10, 260, 160);
    for (int i = 0; i < count; ++i) {
      auto* page = new TTabSheet(fForm);
      if (!names.empty()) {
        page->SetName(names + std::to_string(i + 1));
      }
      page->SetCaption("Page " + std::to_string(i + 1));
      page->SetTabVisible(tabs);
      page->SetPageControl(control);
    }
    return control;
  }
  // The colour shown at a point of a control's client area.
  COLORREF ClientPixel(const TControl* control, int x, int y) {
    // Here PixelAt gets coordinates relative to the form's window rectangle, and the pixel is
    // turned into a COLORREF for comparison with RGB values.
    const POINT p = ScreenPoint(control, x, y);
    RECT window;
    plat::GetWindowRect(FormHandle(), window);
    return plat::ToColorRef(PixelAt(FormHandle(), p.x - window.left, p.y - window.top));
  }
};

TEST_F(PageControlTest, TheActivePageFillsTheDisplayRectangleAndTheOthersHide) {
  TPageControl* pages = AddPages(3, true);
  ShowForm();
  EXPECT_EQ(pages->PageCount(), 3);
  EXPECT_EQ(pages->ActivePage(), pages->Pages(0)) << "the first tab's page";
  // Activating a page by index also moves the control's tab index to 2.
  pages->SetActivePageIndex(2);
  EXPECT_EQ(pages->TabIndex(), 2);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(pages->Pages(i)->Visible(), i == 2) << i;
  }
  const RECT display = pages->DisplayRect();
  // The active page's bounds equal the display rectangle exactly.
  EXPECT_EQ(pages->Pages(2)->BoundsRect(), display);
  EXPECT_GT(display.top, 10) << "below the tabs";

  std::vector<std::string> changes;
  pages->OnChange = [&](TObject*) { changes.push_back(pages->ActivePage()->Caption()); };
  RECT tab;
  // The tab rectangle comes in the page control's client coordinates, which ScreenPoint expects.
  plat::SendMessage(pages->Handle(), plat::TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&tab));
  fDisplay->Click(ScreenPoint(pages, (tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2));
  EXPECT_EQ(changes, std::vector<std::string>{"Page 2"});
  EXPECT_EQ(pages->ActivePageIndex(), 1);

  // A caption change reaches the tab's text.
  pages->Pages(1)->SetCaption("Renamed");
  char buffer[32];
  plat::TCITEMA item;
  item.mask = plat::TCIF_TEXT;
  item.pszText = buffer;
  item.cchTextMax = sizeof buffer;
  plat::SendMessage(pages->Handle(), plat::TCM_GETITEMA, 1, reinterpret_cast<LPARAM>(&item));
  EXPECT_STREQ(buffer, "Renamed");

  // Hiding the active page's tab gives index 1 to page 2's tab, and that page becomes active; the
  // hidden page's TabIndex is -1.
  pages->Pages(1)->SetTabVisible(false);
  EXPECT_EQ(pages->ActivePage(), pages->Pages(2)) << "the page of the tab that took the index";
  EXPECT_EQ(pages->Pages(2)->TabIndex(), 1);
  EXPECT_EQ(pages->Pages(1)->TabIndex(), -1);

  // Moving page 3 to position 0 reorders Pages, and the active tab moves with it.
  pages->Pages(2)->SetPageIndex(0);
  EXPECT_EQ(pages->Pages(0)->Caption(), "Page 3");
  EXPECT_EQ(pages->TabIndex(), 0) << "the active page's tab moved with it";
  // Index 3 is out of range for three pages, and so is 5 for Pages.
  EXPECT_THROW(pages->Pages(0)->SetPageIndex(3), EListError);
  EXPECT_THROW(pages->Pages(5), EListError);
}

TEST_F(PageControlTest, WithoutVisibleTabsNoTabRowIsReserved) {
  // None of the 36 pages has a visible tab, so the control has no items and no active page at
  // first.
  TPageControl* pages = AddPages(36, false);
  ShowForm();
  EXPECT_EQ(plat::SendMessage(pages->Handle(), plat::TCM_GETITEMCOUNT, 0, 0), 0);
  EXPECT_EQ(pages->ActivePage(), nullptr);
  pages->SetActivePageIndex(17);
  EXPECT_EQ(pages->ActivePage(), pages->Pages(17));
  EXPECT_TRUE(pages->Pages(17)->Visible());
  const RECT display = pages->DisplayRect();
  EXPECT_EQ(display.top, display.left) << "the same margin on every side";
  // Activating nullptr hides the page that was shown.
  pages->SetActivePage(nullptr);
  EXPECT_FALSE(pages->Pages(17)->Visible());

  TPageControl* other = AddPages(1, true);
  // other's page is not in this control, so the active page stays nullptr.
  pages->SetActivePage(other->Pages(0));
  EXPECT_EQ(pages->ActivePage(), nullptr) << "a page of another control is ignored";
}

TEST_F(PageControlTest, AShownPagePaintsItsOwnBackground) {
  // The check runs once with tabs and once without.
  for (bool tabs : {true, false}) {
    TPageControl* pages = AddPages(2, tabs);
    // A red panel larger than the page covers page 0's whole client area.
    auto* first = Add<TPanel>(0, 0, 400, 400, pages->Pages(0));
    first->SetColor(clRed);
    pages->SetActivePageIndex(0);
    ShowForm();
    ASSERT_EQ(ClientPixel(pages->Pages(0), 20, 20), RGB(255, 0, 0)) << tabs;
    pages->SetActivePageIndex(1);
    Flush();
    // Page 1 has no children, so it shows its own clBtnFace.
    EXPECT_EQ(ClientPixel(pages->Pages(1), 20, 20), ColorToRGB(clBtnFace)) << tabs;
    // The control is freed so the next pass starts without it.
    pages->Free();
    Flush();
  }
}

TEST_F(PageControlTest, PagesTravelInFormResources) {
  // The classes are registered so that reading the resource back can create them.
  RegisterComCtrls();
  TPageControl* pages = AddPages(3, true, "Page");
  pages->SetName("PageControl1");
  pages->Pages(1)->SetTabVisible(false);
  pages->SetActivePageIndex(2);
  const std::string text = WriteComponentResource(fForm);
  EXPECT_NE(text.find("ActivePage = Page3"), std::string::npos) << text;
  EXPECT_NE(text.find("TabVisible = False"), std::string::npos);
  // No PageIndex is written; the order of the child entries gives the order of the pages.
  EXPECT_EQ(text.find("PageIndex"), std::string::npos) << "the order is the order of the children";

  auto* copy = new TForm(Application);
  // The copy is read into a new form owned by Application.
  ReadComponentResource(copy, text);
  auto* read = ClassCast<TPageControl>(copy->FindComponent("PageControl1"));
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->PageCount(), 3);
  EXPECT_EQ(read->Pages(2)->Name(), "Page3");
  EXPECT_FALSE(read->Pages(1)->TabVisible());
  EXPECT_EQ(read->ActivePage(), read->Pages(2));
}

}  // namespace
