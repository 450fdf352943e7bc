// Unit ComCtrlsEx on the headless backend: the tab strings and their error texts, owner-drawn tabs by
// pixel probes, the style interlocks, re-creation, hot tracking, a wizard-like page control with keys
// and hidden tabs, and tearing pages off into floating windows and docking them back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/extras/ComCtrlsEx.h"
#include "framework/classes/FormResource.h"
#include "platform/controls/CommCtrl.h"
#include "tests/extras/ExtrasFixture.h"
#include "tests/gfx/TinyBitmapFont.h"

namespace {

// The tab control alone, with the hot-tab hook recorded.
class TTestTabEx : public TCustomTabExControl {
  OSTWICK_CLASS(TTestTabEx, TCustomTabExControl)

 public:
  using TCustomTabExControl::TCustomTabExControl;
  // Indices passed to the TabTracked hook, compared with the OnTabTrack events in the hot-tracking
  // test.
  std::vector<int> tracked;
  void TabTracked(int index) override { tracked.push_back(index); }
  using TCustomTabExControl::DrawRotatedText;
};

// The pixel colour expected on an unselected tab's background at the default TabInactiveColor.
constexpr COLORREF kInactive = RGB(0xA0, 0xA0, 0xA4);  // 10789024

// Builds the expected access-error text; it must match the control's message character for
// character, including its spelling.
std::string AccessError(const std::string& operation) {
  return "Tab control access error\r\nViolation occured in " + operation;
}

// Returns the message of the Exception that f throws, or "<no error>" when it throws none, so a
// missing exception shows as a plain string mismatch.
template <class F>
std::string ErrorOf(F&& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "<no error>";
}

class TabExTest : public extrastest::ExtrasTest {
 protected:
  // The form owns each control, so tests do not free it; the strings are added through Tabs(),
  // which keeps them in the window.
  TTestTabEx* AddTabs(const std::vector<std::string>& texts) {
    auto* tabs = new TTestTabEx(fForm);
    tabs->SetParent(fForm);
    tabs->SetBounds(10, 10, 280, 180);
    for (const std::string& t : texts) {
      tabs->Tabs()->Add(t);
    }
    return tabs;
  }

  // The tab's rectangle in the control's client coordinates, as the TCM_GETITEMRECT message fills
  // it in.
  static RECT TabRect(TCustomTabExControl* tabs, int index) {
    RECT r;
    EXPECT_TRUE(plat::SendMessage(tabs->Handle(), plat::TCM_GETITEMRECT, static_cast<WPARAM>(index),
                                  reinterpret_cast<LPARAM>(&r)));
    return r;
  }
  // Converted to screen coordinates because the display's mouse calls take screen points.
  static POINT TabCentre(TCustomTabExControl* tabs, int index) {
    const RECT r = TabRect(tabs, index);
    return tabs->ClientToScreen(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }
};

TEST_F(TabExTest, TabStringsLiveInTheWindowAndNameTheFailedOperation) {
  TTestTabEx* tabs = AddTabs({"One", "Two"});
  int marker = 0;
  tabs->Tabs()->AddObject("Three", &marker);
  // The window itself reports three items, so the strings are stored in the tab control rather
  // than only in the list.
  EXPECT_EQ(plat::SendMessage(tabs->Handle(), plat::TCM_GETITEMCOUNT, 0, 0), 3);
  // Text ends each string with CR LF, the last one included.
  EXPECT_EQ(tabs->Tabs()->Text(), "One\r\nTwo\r\nThree\r\n");
  EXPECT_EQ(tabs->Tabs()->Objects(2), &marker);
  tabs->Tabs()->Delete(0);
  // After Delete(0) the list is Two,Three; inserting at 1 gives Two,Between,Three.
  tabs->Tabs()->Insert(1, "Between");
  EXPECT_EQ(tabs->Tabs()->CommaText(), "Two,Between,Three");

  struct Case {
    const char* operation;
    std::function<void()> call;
  };
  TStrings* t = tabs->Tabs();
  // Each call uses an index past the last (3) or below 0 and must fail with a message that names
  // the operation.
  const Case cases[] = {
      {"TTabStrings.Get", [&] { (void)t->Get(3); }},
      {"TTabStrings.GetObject", [&] { (void)t->Objects(-1); }},
      {"TTabStrings.Put", [&] { t->Put(3, "x"); }},
      {"TTabStrings.PutObject", [&] { t->PutObject(7, nullptr); }},
      {"TTabStrings.Insert", [&] { t->Insert(-1, "x"); }},
      {"TTabStrings.Delete", [&] { t->Delete(3); }},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ErrorOf(c.call), AccessError(c.operation));
  }
  // The failure raised is an EListError.
  EXPECT_THROW(t->Get(3), EListError);
  // The failed calls left the count at 3.
  EXPECT_EQ(t->Count(), 3);

  // An update turns drawing off and on again once.
  t->BeginUpdate();
  t->Clear();
  t->Add("Alone");
  t->EndUpdate();
  EXPECT_EQ(t->Count(), 1);
}

TEST_F(TabExTest, StyleInterlocksAndSizes) {
  TTestTabEx* tabs = AddTabs({"One"});
  // Choosing buttons moves bottom tabs back to the top, after which bottom or vertical placement
  // is refused.
  tabs->SetTabPosition(tpBottomRight);
  tabs->SetButtonStyle(true);
  EXPECT_EQ(tabs->TabPosition(), tpTopLeft) << "buttons put the tabs back on top";
  EXPECT_EQ(ErrorOf([&] { tabs->SetTabPosition(tpBottomRight); }),
            "Buttons are only supported when aligned along the top");
  EXPECT_EQ(ErrorOf([&] { tabs->SetVerticalTabs(true); }),
            "Buttons are only supported when aligned along the top");
  EXPECT_TRUE(plat::GetWindowLongPtr(tabs->Handle(), GWL_STYLE) & plat::TCS_BUTTONS);
  tabs->SetButtonStyle(false);

  // ScrollOpposite turns MultiLine on; turning MultiLine off clears ScrollOpposite and its window
  // style.
  tabs->SetScrollOpposite(true);
  EXPECT_TRUE(tabs->MultiLine());
  tabs->SetMultiLine(false);
  EXPECT_FALSE(tabs->ScrollOpposite());
  EXPECT_FALSE(plat::GetWindowLongPtr(tabs->Handle(), GWL_STYLE) & plat::TCS_SCROLLOPPOSITE);

  // Negative sizes are refused with a message that names the class.
  EXPECT_EQ(ErrorOf([&] { tabs->SetTabWidth(-1); }), "TTestTabEx property out of range");
  EXPECT_EQ(ErrorOf([&] { tabs->SetTabHeight(-3); }), "TTestTabEx property out of range");
  // Fixed sizes set TCS_FIXEDWIDTH, and the tab rectangle then measures exactly 90 by 30.
  tabs->SetTabWidth(90);
  tabs->SetTabHeight(30);
  EXPECT_TRUE(plat::GetWindowLongPtr(tabs->Handle(), GWL_STYLE) & plat::TCS_FIXEDWIDTH);
  const RECT r = TabRect(tabs, 0);
  EXPECT_EQ(r.right - r.left, 90);
  EXPECT_EQ(r.bottom - r.top, 30);
  const RECT display = tabs->DisplayRect();
  EXPECT_GE(display.top, r.bottom + 2) << "children start below the tabs";

  // Turning TabStop off sets TCS_FOCUSNEVER on the window.
  tabs->SetTabStop(false);
  EXPECT_TRUE(plat::GetWindowLongPtr(tabs->Handle(), GWL_STYLE) & plat::TCS_FOCUSNEVER);
}

TEST_F(TabExTest, ReCreationKeepsTheTabsAndTheSelection) {
  TTestTabEx* tabs = AddTabs({"One", "Two", "Three"});
  int marker = 0;
  tabs->Tabs()->PutObject(1, &marker);
  tabs->SetTabIndex(2);
  const HWND before = tabs->Handle();
  // Changing VerticalTabs makes a new window; the strings, their objects and the selection must be
  // carried over to it.
  tabs->SetVerticalTabs(true);
  EXPECT_NE(tabs->Handle(), before);
  EXPECT_TRUE(plat::GetWindowLongPtr(tabs->Handle(), GWL_STYLE) & plat::TCS_VERTICAL);
  EXPECT_EQ(tabs->Tabs()->CommaText(), "One,Two,Three");
  EXPECT_EQ(tabs->Tabs()->Objects(1), &marker);
  EXPECT_EQ(tabs->TabIndex(), 2);
}

TEST_F(TabExTest, OwnerDrawnTabsInTheirColoursWithImages) {
  TTestTabEx* tabs = AddTabs({"Selected", "Other"});
  tabs->SetColor(clWhite);
  ShowForm();
  const RECT selected = TabRect(tabs, 0);
  const RECT other = TabRect(tabs, 1);
  // The probes sit a few pixels inside each tab: 4 right and 3 down in the selected tab, 3 up from
  // the bottom in the other.
  EXPECT_EQ(ClientPixel(tabs, selected.left + 4, selected.top + 3), RGB(255, 255, 255))
      << "the control's Color";
  EXPECT_EQ(ClientPixel(tabs, other.left + 4, other.bottom - 3), kInactive) << "TabInactiveColor";

  // The inactive font's colour shows in the text of the other tab, the control's font in the selected one.
  tabs->TabInactiveFont()->SetColor(clRed);
  tabs->Font()->SetColor(clBlue);
  Flush();
  // Scans every pixel of the rectangle for an exact colour match.
  auto hasColour = [&](const RECT& r, COLORREF colour) {
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) {
        if (ClientPixel(tabs, x, y) == colour) {
          return true;
        }
      }
    }
    return false;
  };
  EXPECT_TRUE(hasColour(other, RGB(255, 0, 0)));
  EXPECT_FALSE(hasColour(other, RGB(0, 0, 255)));
  EXPECT_TRUE(hasColour(selected, RGB(0, 0, 255)));

  // An image 5 pixels in from the left; a tab without one (-1) keeps its caption over the whole tab.
  auto* images = new TImageList(fForm);
  images->SetWidth(8);
  images->SetHeight(8);
  TBitmap green;
  green.SetSize(8, 8);
  green.Canvas()->Brush()->SetColor(clLime);
  green.Canvas()->FillRect(RECT{0, 0, 8, 8});
  // The bitmap is entirely lime, so the fuchsia mask hides none of it.
  images->AddMasked(&green, clFuchsia);
  tabs->SetImages(images);
  plat::TCITEMA item;
  item.mask = plat::TCIF_IMAGE;
  item.iImage = 0;
  // Sets image 0 on tab 1 with the window message directly, bypassing the control's properties.
  plat::SendMessage(tabs->Handle(), plat::TCM_SETITEMA, 1, reinterpret_cast<LPARAM>(&item));
  Flush();
  const RECT withImage = TabRect(tabs, 1);
  DRAWITEMSTRUCT probe{};
  // For example, with left at 100 the image starts at 107, and 106 still shows the inactive
  // background.
  const int inside = withImage.left + 2 + 5;  // the tab's inside starts 2 pixels in
  EXPECT_EQ(ClientPixel(tabs, inside, (withImage.top + withImage.bottom) / 2), RGB(0, 255, 0));
  EXPECT_EQ(ClientPixel(tabs, inside - 1, (withImage.top + withImage.bottom) / 2), kInactive);
  (void)probe;
  // Tab 0 has no image set, so no lime pixel may appear in it.
  EXPECT_FALSE(hasColour(TabRect(tabs, 0), RGB(0, 255, 0)));
}

TEST_F(TabExTest, OnDrawTabReplacesTheDrawingAndUnselectedTabsShift) {
  TTestTabEx* tabs = AddTabs({"A", "B"});
  std::vector<std::pair<int, RECT>> drawn;
  // With OnDrawTab set, the handler does the drawing and receives each tab's caption, index and
  // rectangle.
  tabs->OnDrawTab = [&](TCustomTabExControl*, const std::string& caption, int index, const RECT& r) {
    EXPECT_EQ(caption, index == 0 ? "A" : "B");
    drawn.emplace_back(index, r);
  };
  ShowForm();
  ASSERT_EQ(drawn.size(), 2u);
  // The selected tab (0) is 2 pixels taller; the other is shifted 1 down to line its text up.
  const RECT& unselected = drawn[0].first == 1 ? drawn[0].second : drawn[1].second;
  // The rectangle passed for the unselected tab starts 2+1 pixels below its item rectangle's top.
  EXPECT_EQ(unselected.top, TabRect(tabs, 1).top + 2 + 1);

  drawn.clear();
  tabs->SetTabPosition(tpBottomRight);
  Flush();
  ASSERT_FALSE(drawn.empty());
  for (const auto& [index, r] : drawn) {
    if (index == 1) {
      // At the bottom the rectangle ends 2+2 pixels above the item's bottom.
      EXPECT_EQ(r.bottom, TabRect(tabs, 1).bottom - 2 - 2) << "2 up for tabs at the bottom";
    }
  }
}

TEST_F(TabExTest, RotatedCaptionsTurnWithTheirSide) {
  // A scalable font turns by escapement; a bitmap-only family is turned as a picture. Either way the
  // caption's ink stands upright in a tab that is taller than wide.
  testsupport::TempDir fonts;
  // Writes the bitmap-only font into the temporary folder and registers that folder.
  gfxtest::WriteTinyBitmapFont(fonts);
  ASSERT_TRUE(plat::AddFontFolder(fonts.Path()));
  for (const char* face : {"DejaVu Sans", gfxtest::kTinyBitmapFamily}) {
    SCOPED_TRACE(face);
    TTestTabEx* tabs = AddTabs({"AAAAAAA", "x"});
    tabs->Font()->SetName(face);
    // The first face is scalable and the second bitmap-only, so each takes its own drawing path.
    EXPECT_EQ(tabs->Font()->Handle()->IsTrueType(), face != gfxtest::kTinyBitmapFamily);
    tabs->SetVerticalTabs(true);
    tabs->SetTextRotation(trVertical);
    tabs->Font()->SetColor(clBlack);
    ShowForm();
    const RECT r = TabRect(tabs, 0);
    ASSERT_GT(r.bottom - r.top, r.right - r.left) << "vertical tabs run along the side";
    // Bounding box of black ink inside the tab, leaving out a 2-pixel border.
    int minX = 1000, maxX = -1, minY = 1000, maxY = -1;
    for (int y = r.top + 2; y < r.bottom - 2; ++y) {
      for (int x = r.left + 2; x < r.right - 2; ++x) {
        if (ClientPixel(tabs, x, y) == RGB(0, 0, 0)) {
          minX = std::min(minX, x);
          maxX = std::max(maxX, x);
          minY = std::min(minY, y);
          maxY = std::max(maxY, y);
        }
      }
    }
    ASSERT_GE(maxX, 0) << "some ink";
    // The ink must be more than twice as tall as it is wide.
    EXPECT_GT(maxY - minY, 2 * (maxX - minX)) << "the text runs upwards";
    // Removed so that the next face's control is the only one at these bounds.
    delete tabs;
  }
}

TEST_F(TabExTest, OnTabTrackFiresOncePerChangeAndOnLeaving) {
  TTestTabEx* tabs = AddTabs({"One", "Two"});
  tabs->SetHotTrack(true);
  std::vector<int> events;
  tabs->OnTabTrack = [&](TObject*, int index) { events.push_back(index); };
  ShowForm();
  const RECT one = TabRect(tabs, 0);
  // Two moves inside tab 0 give one event (0), moving to tab 1 gives 1, and moving to (100,120),
  // clear of the tabs, gives -1.
  fDisplay->MouseMove(tabs->ClientToScreen(POINT{one.left + 3, one.top + 5}));
  fDisplay->MouseMove(tabs->ClientToScreen(POINT{one.left + 6, one.top + 6}));
  fDisplay->MouseMove(TabCentre(tabs, 1));
  fDisplay->MouseMove(tabs->ClientToScreen(POINT{100, 120}));
  EXPECT_EQ(events, (std::vector<int>{0, 1, -1}));
  // The virtual hook and the event fire together, with the same indices.
  EXPECT_EQ(tabs->tracked, events);
  fDisplay->MouseMove(TabCentre(tabs, 0));
  // Screen point (5,5) lies outside the control, and leaving it clears the hot tab.
  fDisplay->MouseMove(POINT{5, 5});
  EXPECT_EQ(tabs->HotTab(), -1) << "leaving the control";

  // At design time hot tracking neither fires events nor sets a hot tab.
  tabs->SetDesigning(true);
  events.clear();
  fDisplay->MouseMove(TabCentre(tabs, 1));
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(tabs->HotTab(), -1) << "no hot tab at design time";
}

// ---- The page control ----

class PageExTest : public TabExTest {
 protected:
  // Each sheet is owned by the form and joins the control in caption order.
  TPageExControl* AddPages(const std::vector<std::string>& captions) {
    auto* pages = new TPageExControl(fForm);
    pages->SetParent(fForm);
    pages->SetBounds(10, 10, 280, 180);
    for (const std::string& caption : captions) {
      auto* page = new TTabExSheet(fForm);
      page->SetCaption(caption);
      page->SetPageControl(pages);
    }
    return pages;
  }
};

TEST_F(PageExTest, AWizardLikeControlWithKeysRefusalsAndHiddenTabs) {
  TPageExControl* pages = AddPages({"Description", "Dialup", "Host", "Activity"});
  auto* edit = new TTestTabEx(fForm);  // something focusable outside
  (void)edit;
  ShowForm();
  // After showing, the first page is active and visible, the others hidden, and the active page
  // fills the display rectangle.
  EXPECT_EQ(pages->ActivePage(), pages->Pages(0)) << "the first tab's page";
  EXPECT_TRUE(pages->Pages(0)->Visible());
  EXPECT_FALSE(pages->Pages(1)->Visible());
  EXPECT_EQ(pages->Pages(0)->BoundsRect(), pages->DisplayRect());

  pages->SetFocus();
  std::vector<std::string> changes;
  pages->OnChange = [&](TObject*) { changes.push_back(pages->ActivePage()->Caption()); };
  fDisplay->KeyChord({VK_CONTROL}, VK_TAB);
  EXPECT_EQ(pages->ActivePage()->Caption(), "Dialup");
  // Backwards twice from Dialup gives Description and then wraps to Activity.
  fDisplay->KeyChord({VK_CONTROL, VK_SHIFT}, VK_TAB);
  fDisplay->KeyChord({VK_CONTROL, VK_SHIFT}, VK_TAB);
  EXPECT_EQ(pages->ActivePage()->Caption(), "Activity") << "backwards wraps to the last";
  fDisplay->KeyChord({VK_CONTROL}, VK_TAB);
  EXPECT_EQ(pages->ActivePage()->Caption(), "Description") << "forwards wraps to the first";
  // OnChange fires once for each switch, including wrapping ones.
  EXPECT_EQ(changes, (std::vector<std::string>{"Dialup", "Description", "Activity", "Description"}));

  bool allow = false;
  // OnChanging's flag vetoes a switch whether it comes from a click or from Ctrl+Tab.
  pages->OnChanging = [&](TObject*, bool& allowChange) { allowChange = allow; };
  fDisplay->Click(TabCentre(pages, 2));
  fDisplay->KeyChord({VK_CONTROL}, VK_TAB);
  EXPECT_EQ(pages->ActivePage()->Caption(), "Description") << "OnChanging refused both";
  allow = true;
  fDisplay->Click(TabCentre(pages, 2));
  EXPECT_EQ(pages->ActivePage()->Caption(), "Host");
  EXPECT_EQ(pages->TabIndex(), 2);

  // Hiding the active page's tab: the page of the tab that takes its place becomes active.
  pages->Pages(2)->SetTabVisible(false);
  EXPECT_EQ(pages->ActivePage()->Caption(), "Activity");
  // With Host's tab gone, Activity's tab moves down to index 2.
  EXPECT_EQ(pages->Pages(3)->TabIndex(), 2);
  EXPECT_EQ(pages->Tabs()->CommaText(), "Description,Dialup,Activity");
  fDisplay->KeyChord({VK_CONTROL}, VK_TAB);
  EXPECT_EQ(pages->ActivePage()->Caption(), "Description") << "Ctrl+Tab skips pages without a tab";

  // The range in the message counts all four pages, hidden tab included; -1 fails as an EListError
  // instead.
  EXPECT_EQ(ErrorOf([&] { pages->Pages(1)->SetPageIndex(9); }),
            "9 is an invalid PageIndex value.  PageIndex must be between 0 and 3");
  EXPECT_THROW(pages->Pages(1)->SetPageIndex(-1), EListError);
  // Page order becomes Activity, Description, Dialup, Host; Host's tab stays hidden.
  pages->Pages(3)->SetPageIndex(0);
  EXPECT_EQ(pages->Tabs()->CommaText(), "Activity,Description,Dialup");
  EXPECT_EQ(pages->ActivePage()->Caption(), "Description");
  EXPECT_EQ(pages->TabIndex(), 1) << "the selection follows the active page's tab";

  // Pages(2) is Dialup here; moving it to child position 0 moves its tab to the front.
  pages->SetChildOrder(pages->Pages(2), 0);
  EXPECT_EQ(pages->Tabs()->CommaText(), "Dialup,Activity,Description")
      << "the designer's order is the page order";
  pages->SetChildOrder(pages->Pages(0), 2);
  EXPECT_EQ(pages->Tabs()->CommaText(), "Activity,Description,Dialup");

  // Pages(1) is Description at this point; renaming it renames its tab.
  pages->Pages(1)->SetCaption("About");
  EXPECT_EQ(pages->Tabs()->Get(1), "About");

  TPageExControl* other = AddPages({"Elsewhere"});
  pages->SetActivePage(other->Pages(0));
  EXPECT_EQ(pages->ActivePage()->Caption(), "About") << "a page of another control is ignored";
}

TEST_F(PageExTest, AtDesignTimeAClickSwitchesPagesAndTellsTheDesigner) {
  struct Designer : DesignerHook {
    int modified = 0;
    void Modified() override { ++modified; }
  } designer;
  TPageExControl* pages = AddPages({"One", "Two"});
  ShowForm();  // a form being designed is not shown by itself
  fForm->SetDesigner(&designer);
  fForm->SetDesigning(true);
  fDisplay->Click(TabCentre(pages, 1));
  EXPECT_EQ(pages->ActivePage(), pages->Pages(1));
  EXPECT_EQ(designer.modified, 1);
  fForm->SetDesigner(nullptr);
}

TEST_F(PageExTest, ImageIndexesTravelWithTheTabs) {
  TPageExControl* pages = AddPages({"One", "Two"});
  auto* images = new TImageList(fForm);
  // Two empty entries make image indexes 0 and 1 valid.
  images->Add(nullptr, nullptr);
  images->Add(nullptr, nullptr);
  pages->SetImages(images);
  pages->Pages(1)->SetImageIndex(1);
  plat::TCITEMA item;
  item.mask = plat::TCIF_IMAGE;
  plat::SendMessage(pages->Handle(), plat::TCM_GETITEMA, 1, reinterpret_cast<LPARAM>(&item));
  EXPECT_EQ(item.iImage, 1);
  pages->Pages(1)->SetTabVisible(false);
  // While the tab is hidden the index is only stored; it is written to the tab when the tab
  // returns.
  pages->Pages(1)->SetImageIndex(0);
  EXPECT_EQ(pages->Pages(1)->ImageIndex(), 0) << "stored while the tab is hidden";
  pages->Pages(1)->SetTabVisible(true);
  plat::SendMessage(pages->Handle(), plat::TCM_GETITEMA, 1, reinterpret_cast<LPARAM>(&item));
  EXPECT_EQ(item.iImage, 0) << "applied when the tab comes back";

  // After the window is made again the images come back through the posted refresh.
  pages->SetMultiLine(true);
  // Flush runs the refresh posted after the multi-line change recreated the window.
  Flush();
  plat::SendMessage(pages->Handle(), plat::TCM_GETITEMA, 1, reinterpret_cast<LPARAM>(&item));
  EXPECT_EQ(item.iImage, 0);
  // The recreated window also has the image list handle set again.
  EXPECT_EQ(plat::SendMessage(pages->Handle(), plat::TCM_GETIMAGELIST, 0, 0),
            reinterpret_cast<LRESULT>(images->Handle()));
}

class TearOffTest : public PageExTest {
 protected:
  // Drags the grip (top-left corner for gaLeft) of the active page by (dx, dy).
  void DragGrip(TTabExSheet* page, int dx, int dy) {
    // (3,5) in the page's client area lies on the left grip. The halfway move happens while the
    // button is down, which is when the outline is drawn.
    const POINT from = page->ClientToScreen(POINT{3, 5});
    fDisplay->MouseDown(from);
    fDisplay->MouseMove(POINT{from.x + dx / 2, from.y + dy / 2});
    fDisplay->MouseMove(POINT{from.x + dx, from.y + dy});
    fDisplay->MouseUp(POINT{from.x + dx, from.y + dy});
  }
};

TEST_F(TearOffTest, AGripDragTearsThePageOffAndClosingDocksItBack) {
  TPageExControl* pages = AddPages({"One", "Two", "Three"});
  for (int i = 0; i < 3; ++i) {
    // Pages must be draggable for the grip to tear them off.
    pages->Pages(i)->SetDragable(true);
  }
  std::vector<int> controlEvents;
  std::vector<int> pageEvents;
  pages->OnFloatChange = [&](TObject*, int state) { controlEvents.push_back(state); };
  TTabExSheet* two = pages->Pages(1);
  two->OnFloatChange = [&](TObject*, int state) { pageEvents.push_back(state); };
  ShowForm();
  pages->SetActivePage(two);
  Flush();
  // The grip's first dot has a highlight pixel at (0,0) followed by a caption-coloured one.
  EXPECT_EQ(ClientPixel(two, 0, 0), ColorToRGB(clBtnHighlight)) << "the grip's first dot";
  EXPECT_EQ(ClientPixel(two, 1, 0), ColorToRGB(clActiveCaption));
  EXPECT_EQ(two->ClientRect().left, 0);

  fDisplay->ClearScreenFocusRects();
  const POINT start = two->ClientToScreen(POINT{3, 5});
  DragGrip(two, 60, 40);
  EXPECT_FALSE(fDisplay->ScreenFocusRects().empty()) << "an outline followed the drag";
  ASSERT_TRUE(two->Floating());
  TFloatingForm* window = two->FloatingWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->BorderStyle(), bsSizeToolWin);
  EXPECT_EQ(window->Caption(), "Two");
  // The window keeps the grab offset (3,5): with start.x at 200, its left is 200+60-3 = 257.
  EXPECT_EQ(window->Left(), start.x + 60 - 3);
  EXPECT_EQ(window->Top(), start.y + 40 - 5);
  EXPECT_EQ(two->Parent(), window);
  EXPECT_EQ(pages->PageCount(), 2);
  EXPECT_EQ(pages->Tabs()->CommaText(), "One,Three");
  EXPECT_NE(pages->ActivePage(), nullptr);
  // State 0 is reported on floating and 1 on docking, both to the control and to the page.
  EXPECT_EQ(controlEvents, std::vector<int>{0});
  EXPECT_EQ(pageEvents, std::vector<int>{0});
  EXPECT_EQ(two->ImageIndex(), -1) << "a floating page has no tab to ask";

  // Closing the floating window docks the page back, after the flush.
  window->Close();
  Flush();
  EXPECT_FALSE(two->Floating());
  EXPECT_EQ(two->PageControl(), pages);
  EXPECT_EQ(pages->ActivePage(), two) << "docked back active";
  EXPECT_EQ(pages->PageCount(), 3);
  EXPECT_EQ(controlEvents, (std::vector<int>{0, 1}));
  EXPECT_EQ(pageEvents, (std::vector<int>{0, 1}));
}

TEST_F(TearOffTest, GripsOnEverySide) {
  TPageExControl* pages = AddPages({"A", "B"});
  TTabExSheet* page = pages->Pages(0);
  page->SetDragable(true);
  auto* filler = new TWinControl(fForm);
  filler->SetParent(page);
  filler->SetAlign(alClient);
  ShowForm();
  const int w = page->Width();
  const int h = page->Height();
  struct Case {
    TGripAlign align;
    POINT firstDot;  // the light pixel of the first dot group
    RECT client;     // where aligned children go
  };
  // Each side's grip takes a 7-pixel strip, so an aligned child fills the rest, e.g. gaRight
  // leaves {0, 0, w-7, h}.
  const Case cases[] = {
      {gaLeft, {0, 0}, {7, 0, w, h}},
      {gaRight, {w - 5, h - 4}, {0, 0, w - 7, h}},
      {gaTop, {w - 4, 0}, {0, 7, w, h}},
      {gaBottom, {0, h - 5}, {0, 0, w, h - 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.align));
    page->SetGripAlign(c.align);
    Flush();
    EXPECT_EQ(ClientPixel(page, c.firstDot.x, c.firstDot.y), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(filler->BoundsRect(), c.client);
  }
  page->SetEnabled(false);
  Flush();
  // The last case left the grip at the bottom; a disabled page draws that dot in the inactive
  // caption colour.
  EXPECT_EQ(ClientPixel(page, 1, h - 5), ColorToRGB(clInactiveCaption)) << "a disabled page's dots";
}

TEST_F(TearOffTest, NoDragWithOnePageUnlessTheLastTabMayGo) {
  TPageExControl* pages = AddPages({"Only"});
  TTabExSheet* only = pages->Pages(0);
  only->SetDragable(true);
  ShowForm();
  // The only page cannot be torn off until RemoveLastTab allows it, after which no page is active.
  DragGrip(only, 50, 50);
  EXPECT_FALSE(only->Floating());
  pages->SetRemoveLastTab(true);
  DragGrip(only, 50, 50);
  EXPECT_TRUE(only->Floating());
  EXPECT_EQ(pages->ActivePage(), nullptr);
}

TEST_F(TearOffTest, DockedPagesComeBackInStaticPageIndexOrder) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    std::vector<int> floatOrder;
    std::string result;
  };
  const Case cases[] = {
      {"distinct keys", {2, 0, 1}, {0, 2, 1}, "B,C,A"},
      // B docks behind A and C; then A, C and B each move to the front: A,C,B comes back reversed.
      {"equal keys: each page in turn moves first", {-1, -1, -1}, {1}, "B,C,A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPageExControl* pages = AddPages({"A", "B", "C"});
    std::vector<TTabExSheet*> sheets;
    for (int i = 0; i < 3; ++i) {
      sheets.push_back(pages->Pages(i));
      sheets[static_cast<std::size_t>(i)]->SetStaticPageIndex(c.keys[static_cast<std::size_t>(i)]);
    }
    ShowForm();
    for (int i : c.floatOrder) {
      sheets[static_cast<std::size_t>(i)]->FloatPage();
    }
    for (int i : c.floatOrder) {
      sheets[static_cast<std::size_t>(i)]->DockPage();
    }
    EXPECT_EQ(pages->Tabs()->CommaText(), c.result);
    // Removes this case's control so that the next case starts with a fresh one.
    delete pages;
  }
}

TEST_F(TearOffTest, FreeingTheControlOrAFloatingPageLeavesNothingDangling) {
  TPageExControl* pages = AddPages({"A", "B"});
  TTabExSheet* a = pages->Pages(0);
  TTabExSheet* b = pages->Pages(1);
  ShowForm();
  a->FloatPage();
  TFloatingForm* window = a->FloatingWindow();
  ASSERT_NE(window, nullptr);
  // Deleting the control while A floats must clear A's link to it.
  delete pages;
  window->Close();  // docks nowhere: the control is gone
  Flush();
  EXPECT_FALSE(a->Floating());
  EXPECT_EQ(a->PageControl(), nullptr);

  TPageExControl* again = AddPages({"C", "D"});
  b->SetPageControl(again);
  // B joins the new control, which then holds C, D and B, and is floated from there.
  b->FloatPage();
  ASSERT_NE(b->FloatingWindow(), nullptr);
  const int forms = Screen->FormCount();
  // Deleting the floating page also frees its window, so the screen holds one form fewer and the
  // control has C and D left.
  delete b;  // its window goes with it
  Flush();
  EXPECT_EQ(Screen->FormCount(), forms - 1);
  EXPECT_EQ(again->PageCount(), 2);
}

TEST_F(PageExTest, PagesTravelInFormResources) {
  RegisterComCtrlsEx();
  TPageExControl* pages = AddPages({"One", "Two", "Three"});
  pages->SetName("PageControl981");
  for (int i = 0; i < 3; ++i) {
    pages->Pages(i)->SetName("Sheet" + std::to_string(i + 1));
  }
  pages->Pages(1)->SetStaticPageIndex(4);
  pages->Pages(2)->SetDragable(true);
  pages->Pages(2)->SetGripAlign(gaBottom);
  pages->SetMultiLine(true);
  pages->SetTabInactiveColor(clRed);
  pages->SetActivePage(pages->Pages(2));
  const std::string text = WriteComponentResource(fForm);
  // No PageIndex is written; the order is recovered from the order of the children in the text.
  EXPECT_EQ(text.find(" PageIndex = "), std::string::npos) << "the order is the order of the children";

  // The copy is owned by Application, so the test does not free it.
  auto* copy = new TForm(Application);
  ReadComponentResource(copy, text);
  auto* read = ClassCast<TPageExControl>(copy->FindComponent("PageControl981"));
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->PageCount(), 3);
  EXPECT_EQ(read->Pages(1)->StaticPageIndex(), 4);
  EXPECT_TRUE(read->Pages(2)->Dragable());
  EXPECT_EQ(read->Pages(2)->GripAlign(), gaBottom);
  EXPECT_TRUE(read->MultiLine());
  EXPECT_EQ(read->TabInactiveColor(), clRed);
  EXPECT_EQ(read->ActivePage(), read->Pages(2));
  EXPECT_EQ(read->Tabs()->CommaText(), "One,Two,Three");
}

}  // namespace
