// Menus of the window layer on the headless backend: the bar in the non-client area, the loop driven by
// keys and the mouse, the order of the messages, pop-up menus and the system menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/uisupport/ModalAnswer.h"
#include "tests/window/WindowFixture.h"

namespace wintest {
namespace {

using plat::HMENU;
using plat::Message;
using plat::ProcId;

// None of the IDs is 0, because LastCommand uses 0 to mean that no command was chosen. kHelp
// belongs to an item on the bar itself.
constexpr UINT kNew = 101, kOpen = 102, kExit = 103, kCopy = 201, kSubOne = 301, kSubTwo = 302, kHelp = 900;

// &File: &New, &Open (grayed), separator, E&xit; &Edit: &Copy, &More > (Sub &One, Sub &Two); a command
// "&Help and information" on the bar.
struct TestBar {
  // The bar is made with CreateMenu and the drop-downs with CreatePopupMenu. The menus are created
  // when the fixture is constructed, before SetUp runs.
  HMENU bar = plat::CreateMenu();
  HMENU file = plat::CreatePopupMenu();
  HMENU edit = plat::CreatePopupMenu();
  HMENU more = plat::CreatePopupMenu();
  TestBar() {
    plat::AppendMenu(file, MF_STRING, kNew, "&New\tCtrl+N");
    plat::AppendMenu(file, MF_STRING | MF_GRAYED, kOpen, "&Open...");
    // The separator leaves File at positions New 0, Open 1, separator 2, Exit 3, and the mouse
    // cases click by these positions.
    plat::AppendMenu(file, MF_SEPARATOR, 0, "");
    plat::AppendMenu(file, MF_STRING, kExit, "E&xit");
    plat::AppendMenu(more, MF_STRING, kSubOne, "Sub &One");
    plat::AppendMenu(more, MF_STRING, kSubTwo, "Sub &Two");
    plat::AppendMenu(edit, MF_STRING, kCopy, "&Copy");
    plat::AppendMenu(edit, MF_POPUP, more, "&More");
    // Bar positions are File 0, Edit 1 and Help 2, which BarItemCenter and the wrapping check rely
    // on.
    plat::AppendMenu(bar, MF_POPUP, file, "&File");
    plat::AppendMenu(bar, MF_POPUP, edit, "&Edit");
    plat::AppendMenu(bar, MF_STRING, kHelp, "&Help and information");
  }
};

// Every test gets a 400x300 frame carrying the bar, made active, with a procedure that writes
// short lines into fLog before the normal handling.
class MenuTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    fWindow = Frame("Menus", 100, 100, 400, 300);
    plat::SetMenu(fWindow, fBar.bar);
    Show(fWindow);
    plat::SetActiveWindow(fWindow);
    plat::AddWindowProc(fWindow, [this](HWND hwnd, Message& m, ProcId self) {
      Record(m);
      plat::CallPreviousProc(hwnd, self, m);
    });
  }

  // SC_KEYMENU and SC_MOUSEMENU are left out because they only start the menu loop. Other system
  // commands, such as closing or minimising, are logged.
  void Record(const Message& m) {
    switch (m.msg) {
      case WM_ENTERMENULOOP:
        fLog.push_back("enter");
        break;
      case WM_EXITMENULOOP:
        fLog.push_back("exit");
        break;
      case WM_INITMENUPOPUP:
        // The count of open menu windows at WM_INITMENUPOPUP tells whether the drop-down is
        // prepared before its own window appears. A count of 0 means nothing is open yet.
        fLog.push_back("popup " + Name(m.wParam) + " windows " + std::to_string(MenuWindows()));
        break;
      case WM_COMMAND:
        fLog.push_back("command " + std::to_string(LOWORD(m.wParam)));
        break;
      case WM_CHAR:
        fLog.push_back("char " + std::string(1, static_cast<char>(m.wParam)));
        break;
      case WM_SYSCOMMAND:
        if ((m.wParam & 0xFFF0) != SC_KEYMENU && (m.wParam & 0xFFF0) != SC_MOUSEMENU) {
          fLog.push_back("syscommand " + std::to_string(m.wParam & 0xFFF0));
        }
        break;
      default:
        break;
    }
  }

  // The handle in wParam is matched against the fixture's menus. Any other menu, such as one
  // passed to TrackPopupMenu, is named "other".
  std::string Name(WPARAM menu) const {
    if (menu == fBar.file) {
      return "file";
    }
    if (menu == fBar.edit) {
      return "edit";
    }
    if (menu == fBar.more) {
      return "more";
    }
    return menu == plat::GetSystemMenu(fWindow, false) ? "system" : "other";
  }

  // Indices are counted upward until GetMenuWindow returns null, so the result is the number of
  // open levels.
  static int MenuWindows() {
    int n = 0;
    while (plat::GetMenuWindow(n) != nullptr) {
      ++n;
    }
    return n;
  }

  // The last command the log holds, 0 when none.
  UINT LastCommand() const {
    for (auto it = fLog.rbegin(); it != fLog.rend(); ++it) {
      // rfind at position 0 is a prefix test. substr(8) skips "command " so that, for example,
      // "command 103" yields 103.
      if (it->rfind("command ", 0) == 0) {
        return static_cast<UINT>(std::stoul(it->substr(8)));
      }
    }
    return 0;
  }

  // The centre uses integer halves of the item's rectangle. EXPECT is used instead of ASSERT
  // because the helper returns a value.
  POINT BarItemCenter(int index) const {
    RECT r;
    EXPECT_TRUE(plat::GetMenuItemRect(fWindow, fBar.bar, static_cast<UINT>(index), r));
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }

  // A null window is passed for drop-down items. Their rectangle exists only while the drop-down
  // is shown, so tests call this from inside the answer's steps.
  static POINT ItemCenter(HMENU menu, int index) {
    RECT r{};
    EXPECT_TRUE(plat::GetMenuItemRect(nullptr, menu, static_cast<UINT>(index), r));
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }

  TestBar fBar;
  HWND fWindow = nullptr;
  std::vector<std::string> fLog;
};

TEST_F(MenuTest, BarTakesItsRowsFromTheClientAreaAndAnswersHtMenu) {
  RECT client, window;
  plat::GetClientRect(fWindow, client);
  plat::GetWindowRect(fWindow, window);
  // Frame 4, caption 18 and one bar row of 19 pixels.
  EXPECT_EQ(client.bottom, 300 - 2 * 4 - 18 - 19);
  // With the menu flag set, the adjusted rectangle must give back the full window size.
  RECT adjusted = plat::AdjustWindowRectEx(client, WS_OVERLAPPEDWINDOW, true, 0);
  EXPECT_EQ(adjusted.bottom - adjusted.top, window.bottom - window.top);
  EXPECT_EQ(adjusted.right - adjusted.left, window.right - window.left);

  // Points given in window coordinates are packed into lParam as 16-bit words, the form
  // WM_NCHITTEST expects.
  auto hitAt = [this](int x, int y) {
    POINT p = plat::HeadlessDisplay::WindowPoint(fWindow, x, y);
    return plat::SendMessage(fWindow, WM_NCHITTEST, 0,
                             MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
  };
  // The bar row spans window y 22 to 40, so y 27 is on the bar and y 43 is client. The point
  // (10,10) is the caption's icon.
  EXPECT_EQ(hitAt(10, 4 + 18 + 5), HTMENU);
  EXPECT_EQ(hitAt(10, 4 + 18 + 19 + 2), HTCLIENT);
  EXPECT_EQ(hitAt(10, 10), HTSYSMENU);
  // The bar is painted in the menu colour below the caption.
  EXPECT_EQ(WindowPixel(fWindow, 390, 4 + 18 + 10), Px(plat::GetSysColor(COLOR_MENU)));

  // Too narrow for its items, the bar wraps into more rows and the client area shrinks with it.
  plat::SetWindowPos(fWindow, nullptr, 0, 0, 120, 300, SWP_NOMOVE | SWP_NOZORDER);
  plat::GetClientRect(fWindow, client);
  // At 120 pixels wide the bar needs two rows, so the bottom becomes 300 - 8 - 18 - 38 = 236.
  EXPECT_EQ(client.bottom, 300 - 2 * 4 - 18 - 2 * 19);
  RECT help;
  ASSERT_TRUE(plat::GetMenuItemRect(fWindow, fBar.bar, 2, help));
  plat::GetWindowRect(fWindow, window);
  // Help, at position 2, wraps to the second row, whose top is 4 + 18 + 19 = 41 from the window's
  // top.
  EXPECT_EQ(help.top - window.top, 4 + 18 + 19);

  // Without the bar the rows are given back.
  plat::SetMenu(fWindow, 0);
  plat::GetClientRect(fWindow, client);
  // With the menu removed, the bottom becomes 300 - 8 - 18 = 274.
  EXPECT_EQ(client.bottom, 300 - 2 * 4 - 18);
}

TEST_F(MenuTest, KeysChooseCommandsThatArrivePostedAfterTheLoop) {
  struct Case {
    const char* start;  // how the bar is entered
    std::vector<UINT> keys;
    UINT command;
  };
  // Moving down from New skips the grayed Open and the separator, and moving up wraps to Exit. A
  // plain Alt only selects File, and Down then opens it. Left from File on the bar wraps to Help.
  // Letters act as mnemonics within the open level. Each Escape closes one level.
  const Case cases[] = {
      {"alt+f", {VK_DOWN, VK_RETURN}, kExit},  // the grayed item and the separator are skipped
      {"alt+f", {VK_DOWN, VK_DOWN, VK_RETURN}, kNew},
      {"alt+f", {VK_UP, VK_RETURN}, kExit},
      {"alt", {VK_DOWN, VK_RETURN}, kNew},
      {"alt", {VK_RIGHT, VK_RETURN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN}, kSubTwo},
      {"alt+f", {VK_RIGHT, VK_LEFT, 'X'}, kExit},
      {"alt+e", {'M', 'O'}, kSubOne},
      {"alt+e", {VK_DOWN, VK_RIGHT, VK_LEFT, VK_UP, VK_RETURN}, kCopy},
      {"f10", {VK_LEFT, VK_RETURN}, kHelp},  // a command on the bar itself
      {"alt+h", {}, kHelp},
      {"alt+f", {VK_ESCAPE, VK_ESCAPE}, 0},
      {"alt+e", {VK_DOWN, VK_RIGHT, VK_ESCAPE, VK_ESCAPE, VK_ESCAPE}, 0},
      {"alt", {VK_ESCAPE}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " then " + std::to_string(c.keys.size()) + " keys");
    fLog.clear();
    // A new answer is armed for every case before the bar is entered. It should run only when
    // there are keys to give; "alt+h" chooses Help at once.
    testsupport::ModalAnswer answer(*fDisplay);
    answer.Keys(c.keys).Arm();
    std::string start = c.start;
    if (start == "alt") {
      fDisplay->KeyPress(VK_MENU);
    } else if (start == "f10") {
      fDisplay->KeyPress(VK_F10);
    } else {
      // The last letter is turned into its upper-case key code, so 'f' becomes 'F'.
      fDisplay->KeyChord({VK_MENU}, static_cast<UINT>(start.back() - 'a' + 'A'));
    }
    // The chosen command is posted, so it appears only after pumping.
    Pump();
    EXPECT_EQ(answer.Ran(), !c.keys.empty());
    EXPECT_FALSE(plat::MenuActive());
    EXPECT_EQ(LastCommand(), c.command);
    ASSERT_GE(fLog.size(), 2u);
    EXPECT_EQ(fLog.front(), "enter");
    // The command comes after the loop has ended.
    EXPECT_EQ(fLog[fLog.size() - (c.command ? 2 : 1)], "exit");
  }
  // No menu window may remain after all the cases.
  EXPECT_EQ(plat::FindWindow(plat::kMenuWindowClass, ""), nullptr);
}

// A display reports a key's text between its press and its release. The text of the key that chose an
// item belongs to the menu: it does not reach the window once the menu has closed; the next text does.
TEST_F(MenuTest, TheTextOfTheKeyThatChoseAnItemStaysWithTheMenu) {
  testsupport::ModalAnswer answer(*fDisplay);
  // F opens File and the X press chooses Exit while the menu is open. The text and release of X
  // arrive only after the menu has closed.
  answer.Keys({'F'}).Do([this] { fDisplay->KeyDown('X'); }).Arm();
  fDisplay->KeyPress(VK_MENU);
  Pump();
  ASSERT_TRUE(answer.Ran());
  EXPECT_FALSE(plat::MenuActive());
  fDisplay->TypeText("x");
  fDisplay->KeyUp('X');
  fDisplay->KeyDown('Y');
  fDisplay->TypeText("y");
  fDisplay->KeyUp('Y');
  Pump();
  std::vector<std::string> after;
  const auto command = std::find(fLog.begin(), fLog.end(), "command " + std::to_string(kExit));
  ASSERT_NE(command, fLog.end());
  after.assign(command + 1, fLog.end());
  // Only the text of the later Y reaches the window after the command; the "x" is dropped.
  EXPECT_EQ(after, (std::vector<std::string>{"char y"}));
}

TEST_F(MenuTest, DropDownIsPreparedBeforeItShows) {
  plat::AddWindowProc(fWindow, [this](HWND hwnd, Message& m, ProcId self) {
    // The edit menu grays its first item when it is about to show.
    if (m.msg == WM_INITMENUPOPUP && m.wParam == fBar.edit) {
      // The item is grayed by its command ID while the drop-down is being initialised, so the
      // first choosable item becomes More.
      plat::EnableMenuItem(fBar.edit, kCopy, MF_GRAYED);
    }
    plat::CallPreviousProc(hwnd, self, m);
  });
  testsupport::ModalAnswer answer(*fDisplay);
  answer.Keys({VK_RETURN, VK_RETURN}).Arm();
  fDisplay->KeyChord({VK_MENU}, 'E');
  Pump();
  // The first item that can be chosen is "More", which opens; Enter then chooses "Sub One".
  EXPECT_EQ(LastCommand(), kSubOne);
  // Edit is initialised with no menu window open yet. More is initialised while Edit's drop-down
  // is shown, hence 1.
  const std::vector<std::string> popups = {"popup edit windows 0", "popup more windows 1"};
  std::vector<std::string> seen;
  for (const std::string& line : fLog) {
    if (line.rfind("popup", 0) == 0) {
      seen.push_back(line);
    }
  }
  EXPECT_EQ(seen, popups);
  // The graying done in the handler stays in effect after the menu closes.
  EXPECT_EQ(plat::GetMenuState(fBar.edit, kCopy, MF_BYCOMMAND), MF_GRAYED);
}

TEST_F(MenuTest, TheOwnerHearsInitMenuAndEveryHighlightAndEndMenuClosesWithoutAChoice) {
  std::vector<std::string> seen;
  plat::AddWindowProc(fWindow, [this, &seen](HWND hwnd, Message& m, ProcId self) {
    auto menuName = [this](std::uintptr_t menu) {
      return menu == fBar.bar ? std::string("bar") : Name(menu);
    };
    if (m.msg == WM_INITMENU) {
      seen.push_back("init " + menuName(m.wParam));
    } else if (m.msg == WM_MENUSELECT) {
      // lParam carries the menu handle, which is null when the menu is closing.
      const auto menu = static_cast<std::uintptr_t>(m.lParam);
      seen.push_back("select " + std::to_string(LOWORD(m.wParam)) + " flags " +
                     std::to_string(HIWORD(m.wParam)) + " in " + (menu ? menuName(menu) : "0"));
    } else if (m.msg == WM_ENTERMENULOOP || m.msg == WM_EXITMENULOOP || m.msg == WM_COMMAND ||
               m.msg == WM_INITMENUPOPUP) {
      seen.push_back(m.msg == WM_ENTERMENULOOP  ? "enter"
                     : m.msg == WM_EXITMENULOOP ? "exit"
                     : m.msg == WM_COMMAND      ? "command " + std::to_string(LOWORD(m.wParam))
                                                : "popup " + Name(m.wParam));
    }
    plat::CallPreviousProc(hwnd, self, m);
  });
  // Alt+F opens File at New; Down passes over the grayed item and the separator to Exit; Enter chooses it.
  testsupport::ModalAnswer answer(*fDisplay);
  answer.Keys({VK_DOWN, VK_RETURN}).Arm();
  fDisplay->KeyChord({VK_MENU}, 'F');
  Pump();
  // File is selected on the bar first, at position 0, with MF_POPUP in its flags, before its
  // drop-down is initialised.
  const std::string file = "select 0 flags " + std::to_string(MF_POPUP) + " in bar";
  // The 0xFFFF flags with a null menu mark the close, which comes before WM_EXITMENULOOP. The
  // command arrives last, after the loop.
  EXPECT_EQ(seen, (std::vector<std::string>{"enter", "init bar", file, "popup file",
                                            "select " + std::to_string(kNew) + " flags 0 in file",
                                            "select " + std::to_string(kExit) + " flags 0 in file",
                                            "select 0 flags 65535 in 0", "exit",
                                            "command " + std::to_string(kExit)}));

  // EndMenu from inside the loop closes every level; nothing is chosen and the loop ends as usual.
  seen.clear();
  // EndMenu is called while the menu is open, so it must return true. Right would switch to Edit,
  // but the menu ends instead.
  answer.Keys({VK_RIGHT}).Do([] { EXPECT_TRUE(plat::EndMenu()); }).Arm();
  fDisplay->KeyChord({VK_MENU}, 'F');
  Pump();
  EXPECT_FALSE(plat::MenuActive());
  EXPECT_EQ(plat::GetMenuWindow(0), nullptr);
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen[seen.size() - 2], "select 0 flags 65535 in 0");
  EXPECT_EQ(seen.back(), "exit");
  EXPECT_FALSE(plat::EndMenu()) << "no menu is open";
}

TEST_F(MenuTest, MouseOpensTheBarAndChoosesItems) {
  struct Case {
    const char* what;
    int barItem;
    int menuItem;  // in the drop-down, -1 for a click outside
    bool drag;
    UINT command;
  };
  // Case one clicks Edit and then Copy at position 0. Case two presses on File and drags to Exit
  // at position 3. A click on the grayed Open chooses nothing. A click at (20,700), far below the
  // frame, closes the menu.
  const Case cases[] = {
      {"click, click", 1, 0, false, kCopy},
      {"press and drag", 0, 3, true, kExit},
      {"click a grayed item", 0, 1, false, 0},
      {"click outside", 0, -1, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fLog.clear();
    HMENU drop = c.barItem == 0 ? fBar.file : fBar.edit;
    POINT bar = BarItemCenter(c.barItem);
    testsupport::ModalAnswer answer(*fDisplay);
    if (c.drag) {
      answer.Do([&] {
        POINT to = ItemCenter(drop, c.menuItem);
        // The move and the release of button 0 carry increasing times, 5000 and then 5010, so the
        // release follows the move. The pump delivers both to the menu loop.
        plat::InputMouseMove(to, 5000);
        plat::InputMouseButton(to, 0, false, 5010);
        Pump();
      });
    } else if (c.menuItem >= 0) {
      answer.Do([&] { fDisplay->Click(ItemCenter(drop, c.menuItem)); });
    } else {
      answer.Click(POINT{20, 700});
    }
    // A click on a grayed item leaves the menu open, so two Escapes close the drop-down and then
    // the bar.
    if (c.menuItem == 1) {
      answer.Keys({VK_ESCAPE, VK_ESCAPE});
    }
    answer.Arm();
    // A drag only presses; the button stays down until the step above releases it over the item.
    if (c.drag) {
      fDisplay->MouseDown(bar);
    } else {
      fDisplay->Click(bar);
    }
    Pump();
    EXPECT_TRUE(answer.Ran());
    EXPECT_FALSE(plat::MenuActive());
    EXPECT_EQ(LastCommand(), c.command);
  }
}

TEST_F(MenuTest, MovingAlongTheBarSwitchesDropDowns) {
  testsupport::ModalAnswer answer(*fDisplay);
  HWND firstShown = nullptr;
  // The steps run in order: keep File's window, move over Edit on the bar, which switches
  // drop-downs without a click, then click Copy.
  answer.Do([&] { firstShown = plat::GetMenuWindow(0); })
      .Do([&] { fDisplay->MouseMove(BarItemCenter(1)); })
      .Do([&] { fDisplay->Click(ItemCenter(fBar.edit, 0)); })
      .Arm();
  fDisplay->Click(BarItemCenter(0));
  Pump();
  EXPECT_NE(firstShown, nullptr);
  EXPECT_EQ(LastCommand(), kCopy);
  std::vector<std::string> popups;
  for (const std::string& line : fLog) {
    if (line.rfind("popup", 0) == 0) {
      popups.push_back(line);
    }
  }
  // Both drop-downs are initialised with no menu window open, so File's window was gone before
  // Edit was prepared.
  EXPECT_EQ(popups, (std::vector<std::string>{"popup file windows 0", "popup edit windows 0"}));
}

TEST_F(MenuTest, DropDownShowsTheClassicLook) {
  testsupport::ModalAnswer answer(*fDisplay);
  HWND menu = nullptr;
  RECT newItem{}, openItem{}, window{};
  answer
      .Do([&] {
        // Pending painting is finished before any pixel is read.
        plat::UpdateAllWindows();
        menu = plat::GetMenuWindow(0);
        plat::GetWindowRect(menu, window);
        plat::GetMenuItemRect(nullptr, fBar.file, 0, newItem);
        plat::GetMenuItemRect(nullptr, fBar.file, 1, openItem);
        // The item rectangles are moved into the menu window's coordinates, the ones WindowPixel
        // reads.
        OffsetRect(newItem, -window.left, -window.top);
        OffsetRect(openItem, -window.left, -window.top);
        // Raised border, the highlighted first item, the bar item highlighted too.
        EXPECT_EQ(WindowPixel(menu, 0, 0), Px(plat::GetSysColor(COLOR_3DLIGHT)));
        EXPECT_EQ(WindowPixel(menu, 1, 1), Px(plat::GetSysColor(COLOR_BTNHIGHLIGHT)));
        EXPECT_EQ(WindowPixel(menu, window.right - window.left - 1, 5),
                  Px(plat::GetSysColor(COLOR_3DDKSHADOW)));
        EXPECT_EQ(WindowPixel(menu, newItem.left + 2, newItem.top + 2),
                  Px(plat::GetSysColor(COLOR_HIGHLIGHT)));
        EXPECT_EQ(WindowPixel(menu, openItem.left + 2, openItem.top + 2), Px(plat::GetSysColor(COLOR_MENU)));
        POINT bar = BarItemCenter(0);
        RECT wr;
        plat::GetWindowRect(fWindow, wr);
        // The bar's screen centre is turned into window coordinates, 8 pixels left of the centre.
        EXPECT_EQ(WindowPixel(fWindow, bar.x - wr.left - 8, bar.y - wr.top),
                  Px(plat::GetSysColor(COLOR_HIGHLIGHT)));
        // The grayed item is embossed: highlight and shadow pixels on its text, no menu-text pixels.
        int light = 0, shadow = 0, text = 0;
        for (int y = openItem.top; y < openItem.bottom; ++y) {
          for (int x = openItem.left; x < openItem.right; ++x) {
            plat::Pixel p = WindowPixel(menu, x, y);
            light += p == Px(plat::GetSysColor(COLOR_BTNHIGHLIGHT));
            shadow += p == Px(plat::GetSysColor(COLOR_BTNSHADOW));
            text += p == Px(plat::GetSysColor(COLOR_MENUTEXT));
          }
        }
        EXPECT_GT(light, 10);
        EXPECT_GT(shadow, 10);
        EXPECT_EQ(text, 0);
      })
      .Keys({VK_ESCAPE, VK_ESCAPE})
      .Arm();
  fDisplay->KeyChord({VK_MENU}, 'F');
  Pump();
  EXPECT_TRUE(answer.Ran());
  // After the two Escapes the drop-down's window is destroyed.
  EXPECT_FALSE(plat::IsWindowOfLayer(menu));
  // The bar item is drawn plain again.
  RECT wr;
  plat::GetWindowRect(fWindow, wr);
  POINT bar = BarItemCenter(0);
  EXPECT_EQ(WindowPixel(fWindow, bar.x - wr.left - 8, bar.y - wr.top), Px(plat::GetSysColor(COLOR_MENU)));
}

TEST_F(MenuTest, PopupMenusAlignAtThePointAndStayOnTheScreen) {
  HMENU menu = plat::CreatePopupMenu();
  plat::AppendMenu(menu, MF_STRING, 1, "&First");
  plat::AppendMenu(menu, MF_STRING, 2, "&Second");
  RECT shown{};
  for (UINT align : {TPM_LEFTALIGN, TPM_CENTERALIGN, TPM_RIGHTALIGN}) {
    testsupport::ModalAnswer answer(*fDisplay);
    answer.Do([&] { plat::GetWindowRect(plat::GetMenuWindow(0), shown); }).Keys({VK_ESCAPE}).Arm();
    EXPECT_EQ(plat::TrackPopupMenu(menu, align, 500, 300, 0, fWindow), 0);
    int width = shown.right - shown.left;
    // For a width of 80 the expected left is 500 for left alignment, 460 for centre alignment and
    // 420 for right alignment.
    int expected = align == TPM_LEFTALIGN ? 500 : align == TPM_CENTERALIGN ? 500 - width / 2 : 500 - width;
    EXPECT_EQ(shown.left, expected) << align;
    EXPECT_EQ(shown.top, 300);
  }
  // Near the bottom-right corner it is moved onto the screen.
  testsupport::ModalAnswer corner(*fDisplay);
  corner.Do([&] { plat::GetWindowRect(plat::GetMenuWindow(0), shown); }).Keys({VK_ESCAPE}).Arm();
  // The expectations show the menu pulled back so that its right and bottom edges meet 1024 and
  // 768.
  plat::TrackPopupMenu(menu, TPM_LEFTALIGN, 1020, 765, 0, fWindow);
  EXPECT_EQ(shown.right, 1024);
  EXPECT_EQ(shown.bottom, 768);
  plat::DestroyMenu(menu);
}

TEST_F(MenuTest, PopupChoiceIsReturnedOrPostedAfterTrackPopupMenuReturns) {
  HMENU menu = plat::CreatePopupMenu();
  plat::AppendMenu(menu, MF_STRING | MF_GRAYED, 1, "&First");
  plat::AppendMenu(menu, MF_STRING, 2, "&Second");
  testsupport::ModalAnswer answer(*fDisplay);
  // First is grayed, so the menu opens on Second, and Down stays there because no other item can
  // be chosen. With TPM_RETURNCMD the ID is returned and no WM_COMMAND is posted.
  answer.Keys({VK_DOWN, VK_RETURN}).Arm();
  EXPECT_EQ(plat::TrackPopupMenu(menu, TPM_RETURNCMD, 300, 300, 0, fWindow), 2);
  Pump();
  EXPECT_EQ(LastCommand(), 0u);

  fLog.clear();
  answer.Keys({'S'}).Arm();
  // Without TPM_RETURNCMD the call returns nonzero and posts the command, which arrives after
  // WM_EXITMENULOOP.
  EXPECT_EQ(plat::TrackPopupMenu(menu, TPM_LEFTALIGN, 300, 300, 0, fWindow), 1);
  EXPECT_EQ(LastCommand(), 0u);  // not yet: it is posted
  Pump();
  EXPECT_EQ(LastCommand(), 2u);
  EXPECT_EQ(fLog, (std::vector<std::string>{"enter", "popup other windows 0", "exit", "command 2"}));

  // WM_CANCELMODE to the owner closes it without a choice.
  fLog.clear();
  // WM_CANCELMODE sent from inside the loop closes the menu and makes the call return 0.
  answer.Do([this] { plat::SendMessage(fWindow, WM_CANCELMODE, 0, 0); }).Arm();
  EXPECT_EQ(plat::TrackPopupMenu(menu, TPM_LEFTALIGN, 300, 300, 0, fWindow), 0);
  Pump();
  EXPECT_EQ(LastCommand(), 0u);
  plat::DestroyMenu(menu);
}

TEST_F(MenuTest, AMenuTakesTheCaptureFromThePressThatOpenedIt) {
  HMENU menu = plat::CreatePopupMenu();
  plat::AppendMenu(menu, MF_STRING, 1, "&First");
  bool heard = false;
  plat::AddWindowProc(fWindow, [&heard](HWND hwnd, Message& m, ProcId self) {
    heard = heard || m.msg == WM_CAPTURECHANGED;
    plat::CallPreviousProc(hwnd, self, m);
  });
  // As a button's press opens its drop-down: the window holds the capture when the menu starts.
  plat::SetCapture(fWindow);
  HWND during = fWindow;
  testsupport::ModalAnswer answer(*fDisplay);
  // The capture is read inside the loop, where it must already be gone from the window.
  answer.Do([&] { during = plat::GetCapture(); }).Keys({VK_ESCAPE}).Arm();
  plat::TrackPopupMenu(menu, TPM_LEFTALIGN, 300, 300, 0, fWindow);
  EXPECT_EQ(during, nullptr);
  EXPECT_TRUE(heard);
  EXPECT_EQ(plat::GetCapture(), nullptr);
  plat::DestroyMenu(menu);
}

TEST_F(MenuTest, SystemMenuOpensWithAltSpaceAndRefusesGrayedItems) {
  plat::AddWindowProc(fWindow, [](HWND hwnd, Message& m, ProcId self) {
    // The previous procedure runs first, so the graying of Maximize is applied after its handling.
    // A nonzero high word of lParam marks the system menu.
    plat::CallPreviousProc(hwnd, self, m);
    if (m.msg == WM_INITMENUPOPUP && HIWORD(static_cast<std::uintptr_t>(m.lParam)) != 0) {
      plat::EnableMenuItem(m.wParam, SC_MAXIMIZE, MF_GRAYED);
    }
  });
  testsupport::ModalAnswer answer(*fDisplay);
  // "Ma&ximize" is grayed: its letter is refused; Escape leaves.
  answer.Keys({'X', VK_ESCAPE}).Arm();
  fDisplay->KeyChord({VK_MENU}, VK_SPACE);
  Pump();
  EXPECT_TRUE(answer.Ran());
  EXPECT_FALSE(plat::IsZoomed(fWindow));
  EXPECT_EQ(std::count(fLog.begin(), fLog.end(), "popup system windows 0"), 1);

  // It opens on the first item that can be chosen ("&Move": "&Restore" is grayed); two down is "Mi&nimize".
  fLog.clear();
  answer.Keys({VK_DOWN, VK_DOWN, VK_RETURN}).Arm();
  fDisplay->KeyChord({VK_MENU}, VK_SPACE);
  Pump();
  // Minimize arrives as a logged system command, not as SC_KEYMENU.
  EXPECT_EQ(fLog.back(), "syscommand " + std::to_string(SC_MINIMIZE));
  EXPECT_TRUE(plat::IsIconic(fWindow));
}

TEST_F(MenuTest, RightClickOnTheCaptionOpensTheSystemMenuThere) {
  POINT at = plat::HeadlessDisplay::WindowPoint(fWindow, 150, 10);
  testsupport::ModalAnswer answer(*fDisplay);
  RECT shown{};
  answer.Do([&] { plat::GetWindowRect(plat::GetMenuWindow(0), shown); }).Keys({'C'}).Arm();
  // Button 1 presses on the caption, and the system menu's top-left corner must be at the press
  // point.
  fDisplay->Click(at, 1);
  Pump();
  EXPECT_EQ(shown.left, at.x);
  EXPECT_EQ(shown.top, at.y);
  EXPECT_FALSE(plat::IsWindowOfLayer(fWindow));  // "&Close" closed it
}

TEST_F(MenuTest, AClickOnTheCaptionIconOpensTheSystemMenu) {
  testsupport::ModalAnswer answer(*fDisplay);
  bool open = false;
  answer.Do([&] { open = plat::GetMenuWindow(0) != nullptr; }).Keys({'C'}).Arm();
  // Window (10,10) is where the earlier hit test answered HTSYSMENU.
  fDisplay->Click(plat::HeadlessDisplay::WindowPoint(fWindow, 10, 10));
  Pump();
  EXPECT_TRUE(open);
  ASSERT_FALSE(fLog.empty());
  EXPECT_NE(std::find(fLog.begin(), fLog.end(), "popup system windows 0"), fLog.end());
  EXPECT_FALSE(plat::IsWindowOfLayer(fWindow));  // "&Close" closed it
}

// The window manager's close while a drop-down is open (its owner a helper window, as a tool button's)
// ends the menu first; the close follows once the menu's loop has returned to its caller.
TEST_F(MenuTest, TheWindowManagersCloseEndsAnOpenMenuFirst) {
  HMENU menu = plat::CreatePopupMenu();
  plat::AppendMenu(menu, MF_STRING, 1, "&New");
  // A message-only helper owns the popup, so the close is aimed at a different window from the
  // menu's owner.
  HWND helper = MessageOnly();
  const std::string close = "syscommand " + std::to_string(SC_CLOSE);
  testsupport::ModalAnswer answer(*fDisplay);
  answer.Do([this] { plat::InputClose(fWindow); }).Keys({VK_ESCAPE}).Arm();
  EXPECT_EQ(plat::TrackPopupMenu(menu, TPM_LEFTALIGN, 300, 300, 0, helper), 0);
  EXPECT_EQ(std::count(fLog.begin(), fLog.end(), close), 0) << "closed under the menu's loop";
  EXPECT_EQ(MenuWindows(), 0);
  // The close is handled only by this pump, after TrackPopupMenu has returned.
  Pump();
  EXPECT_EQ(std::count(fLog.begin(), fLog.end(), close), 1);
  plat::DestroyMenu(menu);
}

TEST_F(MenuTest, DestroyingTheWindowEndsItsMenu) {
  testsupport::ModalAnswer answer(*fDisplay);
  answer.Do([this] { plat::DestroyWindow(fWindow); }).Arm();
  fDisplay->KeyChord({VK_MENU}, 'F');
  Pump();
  EXPECT_TRUE(answer.Ran());
  EXPECT_FALSE(plat::MenuActive());
  EXPECT_EQ(plat::FindWindow(plat::kMenuWindowClass, ""), nullptr);
  EXPECT_FALSE(plat::IsMenu(fBar.bar));  // the bar went with its window
}

TEST(MenuItemsTest, ItemsAreInsertedModifiedAndFoundByCommandOrPosition) {
  HMENU menu = plat::CreatePopupMenu();
  HMENU sub = plat::CreatePopupMenu();
  plat::AppendMenu(sub, MF_STRING, 7, "&Deep");
  plat::AppendMenu(menu, MF_STRING, 1, "&One");
  plat::AppendMenu(menu, MF_STRING, 3, "T&hree");
  // Inserting by command 3 puts Two before Three. Position 99 lies past the end, so Sub is
  // appended at position 3.
  plat::InsertMenu(menu, 3, MF_BYCOMMAND | MF_STRING, 2, "&Two");
  plat::InsertMenu(menu, 99, MF_BYPOSITION | MF_POPUP, sub, "&Sub");
  EXPECT_EQ(plat::GetMenuItemCount(menu), 4);
  EXPECT_EQ(plat::GetMenuItemID(menu, 1), 2u);
  // A popup item has no command ID and reports 0xFFFFFFFF.
  EXPECT_EQ(plat::GetMenuItemID(menu, 3), 0xFFFFFFFFu);
  EXPECT_EQ(plat::GetSubMenu(menu, 3), sub);
  // For a popup, the high byte of the state holds the sub-menu's item count, here 1.
  EXPECT_EQ(plat::GetMenuState(menu, 3, MF_BYPOSITION), MF_POPUP | (1u << 8));
  // The return value is the previous state. The search by command also looks inside the sub-menu.
  EXPECT_EQ(plat::EnableMenuItem(menu, 7, MF_GRAYED), MF_ENABLED);  // found in the sub-menu
  EXPECT_EQ(plat::GetMenuState(sub, 0, MF_BYPOSITION), MF_GRAYED);
  EXPECT_TRUE(plat::ModifyMenu(menu, 0, MF_BYPOSITION | MF_STRING, 11, "&Eleven"));
  EXPECT_EQ(plat::GetMenuString(menu, 11, MF_BYCOMMAND), "&Eleven");
  EXPECT_EQ(plat::GetMenuState(menu, 42, MF_BYCOMMAND), 0xFFFFFFFFu);
  // A menu cannot become its own sub-menu.
  EXPECT_FALSE(plat::AppendMenu(sub, MF_POPUP, menu, "&Loop"));
  // RemoveMenu detaches the sub-menu without destroying it, while DeleteMenu below destroys it.
  EXPECT_TRUE(plat::RemoveMenu(menu, 3, MF_BYPOSITION));
  EXPECT_TRUE(plat::IsMenu(sub));
  plat::AppendMenu(menu, MF_POPUP, sub, "&Sub");
  EXPECT_TRUE(plat::DeleteMenu(menu, 3, MF_BYPOSITION));
  EXPECT_FALSE(plat::IsMenu(sub));
  EXPECT_TRUE(plat::DestroyMenu(menu));
  // Destroying the same handle a second time fails.
  EXPECT_FALSE(plat::DestroyMenu(menu));
}

}  // namespace
}  // namespace wintest
