// Focus and caret, mouse routing, capture, double clicks, keys, dropped files and modal loops.
#include <algorithm>
#include <functional>

#include "tests/window/WindowFixture.h"

namespace wintest {
namespace {

using plat::Message;
using plat::ProcId;
using Log = std::vector<std::string>;

// The caret rectangle is client (3,2) to (4,13), two pixels wide and twelve high. MakeEditLike
// draws it there and CaretShownIn checks exactly that rectangle, so these four values must stay
// shared by both.
constexpr int kCaretX = 3, kCaretY = 2, kCaretW = 2, kCaretH = 12;

// An edit-like procedure: takes the focus on a click, shows a caret while focused, moves the focus to
// the next sibling on Tab.
void MakeEditLike(HWND hwnd, Log& log, const std::string& name) {
  // The procedure captures log by reference, so the Log must outlive the window; each test keeps
  // it on its own stack. Messages that end in a return are not passed on; all others reach the
  // previous procedure at the bottom.
  plat::AddWindowProc(hwnd, [&log, name](HWND h, Message& m, ProcId self) {
    switch (m.msg) {
      case WM_SETFOCUS:
        log.push_back(name + " setfocus");
        // The caret is created on WM_SETFOCUS and destroyed on WM_KILLFOCUS, so only the window
        // holding the focus shows one. CaretShownIn depends on this when it checks the unfocused
        // sibling.
        plat::CreateCaret(h, nullptr, kCaretW, kCaretH);
        plat::SetCaretPos(kCaretX, kCaretY);
        plat::ShowCaret(h);
        return;
      case WM_KILLFOCUS:
        log.push_back(name + " killfocus");
        plat::DestroyCaret();
        return;
      case WM_LBUTTONDOWN:
        // Taking the focus on a press is what lets the first test's click move the focus into this
        // window.
        plat::SetFocus(h);
        return;
      case WM_KEYDOWN:
        if (m.wParam == VK_TAB) {
          // Tab goes to the next sibling in z-order and wraps to the first sibling when there is
          // none. With two children, Tab in the first reaches the second, and Tab in the second
          // returns to the first.
          HWND next = plat::GetWindow(h, GW_HWNDNEXT);
          plat::SetFocus(next ? next : plat::GetWindow(h, GW_HWNDFIRST));
          return;
        }
        // Keys other than Tab fall through to the previous procedure.
        break;
      default:
        break;
    }
    plat::CallPreviousProc(h, self, m);
  });
}

// The caret is drawn by inverting pixels, so on a white client every pixel inside it reads black.
// For the caret to count as shown, three neighbours must stay white: x 2 on the left, x 5 on the
// right and y 14 below.
bool CaretShownIn(HWND hwnd) {
  const plat::Pixel black = 0x000000, white = 0xFFFFFF;
  for (int y = kCaretY; y < kCaretY + kCaretH; ++y) {
    for (int x = kCaretX; x < kCaretX + kCaretW; ++x) {
      // A single non-black pixel means the caret is hidden or in its off phase.
      if (WindowTest::ClientPixel(hwnd, x, y) != black) {
        return false;
      }
    }
  }
  // Only the caret's own pixels are inverted.
  return WindowTest::ClientPixel(hwnd, kCaretX - 1, kCaretY) == white &&
         WindowTest::ClientPixel(hwnd, kCaretX + kCaretW, kCaretY) == white &&
         WindowTest::ClientPixel(hwnd, kCaretX, kCaretY + kCaretH) == white;
}

// The window layout puts first above second, so Tab from first reaches second.
TEST_F(WindowTest, KeyboardFocusMovesAndTheCaretFollowsIt) {
  HWND top = Frame("Focus", 100, 100, 300, 200);
  HWND first = Child(top, 10, 10, 100, 20);
  HWND second = Child(top, 10, 40, 100, 20);
  Log log;
  MakeEditLike(first, log, "first");
  MakeEditLike(second, log, "second");
  Show(top);
  EXPECT_EQ(plat::GetFocus(), top);  // default activation focuses the window itself
  EXPECT_FALSE(CaretShownIn(first));

  // The click goes through the display's routing, and the edit-like procedure's WM_LBUTTONDOWN
  // handler gives first the focus.
  fDisplay->Click(plat::HeadlessDisplay::ClientPoint(first, 50, 10));
  EXPECT_EQ(plat::GetFocus(), first);
  EXPECT_TRUE(CaretShownIn(first));
  EXPECT_FALSE(CaretShownIn(second));

  fDisplay->KeyPress(VK_TAB);
  EXPECT_EQ(plat::GetFocus(), second);
  // The expected order puts first's killfocus before second's setfocus, so the old caret is
  // destroyed before the new one is created.
  EXPECT_EQ(log, (Log{"first setfocus", "first killfocus", "second setfocus"}));
  EXPECT_FALSE(CaretShownIn(first));
  EXPECT_TRUE(CaretShownIn(second));

  // Repainting the focused window does not smear the caret: it is taken away and put back.
  plat::InvalidateRect(second, nullptr, true);
  plat::UpdateWindow(second);
  EXPECT_TRUE(CaretShownIn(second));
  // Hiding and then showing the caret must restore exactly the same pixels.
  plat::HideCaret(second);
  EXPECT_FALSE(CaretShownIn(second));
  plat::ShowCaret(second);
  EXPECT_TRUE(CaretShownIn(second));

  // Destroying the focused window takes its caret with it.
  plat::DestroyWindow(second);
  // The expectation is that the focus is cleared and no caret stays drawn once the focused window
  // is gone.
  EXPECT_EQ(plat::GetFocus(), nullptr);
  EXPECT_FALSE(plat::CaretDrawn());
}

TEST_F(WindowTest, CaretBlinksWhileShownAndStopsWhenHidden) {
  HWND top = Frame("Blink", 100, 100, 300, 200);
  HWND edit = Child(top, 10, 10, 100, 20);
  Show(top);
  plat::SetFocus(edit);
  plat::CreateCaret(edit, nullptr, kCaretW, kCaretH);
  plat::SetCaretPos(kCaretX, kCaretY);
  // A 20 ms blink makes both phases arrive quickly, while the 10000 deadline only bounds a hung
  // pump.
  plat::SetCaretBlinkTime(20);
  plat::ShowCaret(edit);
  EXPECT_TRUE(plat::CaretDrawn());
  auto& loop = plat::MainLoop();
  // Pumping until the caret disappears and then until it returns proves that it toggles both ways
  // on its own timer.
  EXPECT_EQ(loop.PumpUntil([] { return !plat::CaretDrawn(); }, loop.Deadline(10000)),
            plat::PumpResult::Condition);
  EXPECT_FALSE(CaretShownIn(edit));
  EXPECT_EQ(loop.PumpUntil([] { return plat::CaretDrawn(); }, loop.Deadline(10000)),
            plat::PumpResult::Condition);
  EXPECT_TRUE(CaretShownIn(edit));
  plat::HideCaret(edit);
  EXPECT_FALSE(CaretShownIn(edit));
  plat::DestroyCaret();
  // The blink time is global, so it is set back to 530 here; otherwise later tests would run with
  // the 20 ms value.
  plat::SetCaretBlinkTime(530);
}

TEST_F(WindowTest, KeysAndCharactersGoToTheFocusWindow) {
  HWND top = Frame("Keys");
  HWND edit = Child(top, 10, 10, 100, 20);
  Show(top);
  plat::SetFocus(edit);
  std::vector<std::pair<UINT, WPARAM>> seen;
  // The recorder is installed after SetFocus and only logs messages, so the focus window's normal
  // handling still runs.
  plat::AddWindowProc(edit, [&](HWND h, Message& m, ProcId self) {
    if (m.msg == WM_KEYDOWN || m.msg == WM_KEYUP || m.msg == WM_CHAR || m.msg == WM_SYSKEYDOWN) {
      seen.emplace_back(m.msg, m.wParam);
    }
    plat::CallPreviousProc(h, self, m);
  });
  // KeyPress gives a down, the translated '\r' character and an up. TypeText gives only WM_CHAR,
  // and 'é' arrives as one character, code point 0xE9, rather than as bytes.
  fDisplay->KeyPress(VK_RETURN);
  fDisplay->TypeText("aé");
  EXPECT_EQ(
      seen,
      (std::vector<std::pair<UINT, WPARAM>>{
          {WM_KEYDOWN, VK_RETURN}, {WM_CHAR, '\r'}, {WM_KEYUP, VK_RETURN}, {WM_CHAR, 'a'}, {WM_CHAR, 0xE9}}));
  fDisplay->KeyDown(VK_SHIFT);
  // GetKeyState is negative, with its high bit set, only while the key is held down.
  EXPECT_LT(plat::GetKeyState(VK_SHIFT), 0);
  fDisplay->KeyUp(VK_SHIFT);
  EXPECT_GE(plat::GetKeyState(VK_SHIFT), 0);
  seen.clear();
  // Ctrl+C is translated to the control character 3 ('C' - 'A' + 1). The releases come in the
  // reverse order of the presses.
  fDisplay->KeyChord({VK_CONTROL}, 'C');
  EXPECT_EQ(seen, (std::vector<std::pair<UINT, WPARAM>>{{WM_KEYDOWN, VK_CONTROL},
                                                        {WM_KEYDOWN, 'C'},
                                                        {WM_CHAR, 3},
                                                        {WM_KEYUP, 'C'},
                                                        {WM_KEYUP, VK_CONTROL}}));
  seen.clear();
  // Alt+F4 closes the top-level window through the system command.
  fDisplay->KeyChord({VK_MENU}, VK_F4);
  // The chord reaches the focus window as system keys, and the top-level window is expected to be
  // destroyed by the time KeyChord returns.
  EXPECT_FALSE(plat::IsWindow(top));
}

TEST_F(WindowTest, MouseMessagesCarryClientCoordinatesAndFollowCapture) {
  HWND top = Frame("Mouse", 100, 100, 300, 200);
  HWND child = Child(top, 20, 30, 100, 50);
  Show(top);
  std::vector<std::tuple<HWND, UINT, int, int>> seen;
  // Each installed procedure logs mouse messages with the client coordinates taken from lParam. It
  // also takes the capture on a press and releases it on the release, the way a button tracks a
  // drag.
  auto record = [&](HWND hwnd) {
    plat::AddWindowProc(hwnd, [&](HWND h, Message& m, ProcId self) {
      if (m.msg >= WM_MOUSEFIRST && m.msg <= WM_MOUSELAST) {
        // The casts to short sign-extend each 16-bit word, so points left of or above the window
        // come out negative instead of near 65535.
        seen.emplace_back(h, m.msg, static_cast<short>(LOWORD(static_cast<std::uintptr_t>(m.lParam))),
                          static_cast<short>(HIWORD(static_cast<std::uintptr_t>(m.lParam))));
      }
      if (m.msg == WM_LBUTTONDOWN) {
        plat::SetCapture(h);
      } else if (m.msg == WM_LBUTTONUP) {
        plat::ReleaseCapture();
      }
      plat::CallPreviousProc(h, self, m);
    });
  };
  record(top);
  record(child);
  POINT inChild = plat::HeadlessDisplay::ClientPoint(child, 5, 6);
  // The expected rows begin with a move to (5,6) before the press, so the display moves the
  // pointer before it presses.
  fDisplay->MouseDown(inChild);
  fDisplay->MouseMove(POINT{inChild.x + 200, inChild.y + 300});  // outside everything, captured
  fDisplay->MouseUp(POINT{inChild.x + 200, inChild.y + 300});
  fDisplay->MouseMove(plat::HeadlessDisplay::ClientPoint(top, 200, 100));
  using Row = std::tuple<HWND, UINT, int, int>;
  // Because of the capture, the child still receives (205,306), which is (5+200, 6+300) in its own
  // client coordinates, even though the point lies outside every window. The second move at that
  // point comes with MouseUp, ahead of the release.
  EXPECT_EQ(seen, (std::vector<Row>{Row{child, WM_MOUSEMOVE, 5, 6}, Row{child, WM_LBUTTONDOWN, 5, 6},
                                    Row{child, WM_MOUSEMOVE, 205, 306}, Row{child, WM_MOUSEMOVE, 205, 306},
                                    Row{child, WM_LBUTTONUP, 205, 306}, Row{top, WM_MOUSEMOVE, 200, 100}}));
  // The capture ended in the child's WM_LBUTTONUP handler.
  EXPECT_EQ(plat::GetCapture(), nullptr);
}

TEST_F(WindowTest, DoubleClicksOnlyForClassesThatAskForThem) {
  HWND top = Frame("Double", 100, 100, 300, 200);  // its class has CS_DBLCLKS
  HWND plain = Child(top, 150, 10, 100, 50);       // its class has not
  Show(top);
  std::vector<UINT> topSeen, plainSeen;
  auto record = [](HWND hwnd, std::vector<UINT>& out) {
    plat::AddWindowProc(hwnd, [&out](HWND h, Message& m, ProcId self) {
      if (m.msg == WM_LBUTTONDOWN || m.msg == WM_LBUTTONDBLCLK) {
        out.push_back(m.msg);
      }
      plat::CallPreviousProc(h, self, m);
    });
  };
  record(top, topSeen);
  record(plain, plainSeen);
  // Only top's class gets the second press of the pair turned into WM_LBUTTONDBLCLK; the plain
  // child sees two ordinary presses.
  fDisplay->DoubleClick(plat::HeadlessDisplay::ClientPoint(top, 10, 10));
  fDisplay->DoubleClick(plat::HeadlessDisplay::ClientPoint(plain, 10, 10));
  fDisplay->Click(plat::HeadlessDisplay::ClientPoint(top, 10, 10));
  fDisplay->Click(plat::HeadlessDisplay::ClientPoint(top, 10, 10));  // a second apart: no double click
  // The two separate Clicks on top each arrive as WM_LBUTTONDOWN, and neither is turned into a
  // double click.
  EXPECT_EQ(topSeen, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN, WM_LBUTTONDOWN}));
  EXPECT_EQ(plainSeen, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDOWN}));
}

TEST_F(WindowTest, CursorFollowsHitTestAndMouseLeaveIsReported) {
  HWND top = Frame("Cursor", 100, 100, 300, 200);
  Show(top);
  // WindowPoint is relative to the outer window, so x 0 lies on the left border and gives the
  // horizontal resize cursor. (299,199) is the bottom-right corner of the 300x200 frame.
  fDisplay->MouseMove(plat::HeadlessDisplay::WindowPoint(top, 0, 100));
  EXPECT_EQ(fDisplay->Cursor(), IDC_SIZEWE);
  fDisplay->MouseMove(plat::HeadlessDisplay::WindowPoint(top, 299, 199));
  EXPECT_EQ(fDisplay->Cursor(), IDC_SIZENWSE);
  fDisplay->MouseMove(plat::HeadlessDisplay::ClientPoint(top, 50, 50));
  EXPECT_EQ(fDisplay->Cursor(), IDC_ARROW);

  int leaves = 0;
  plat::AddWindowProc(top, [&](HWND h, Message& m, ProcId self) {
    // The bool comparison adds 1 for each WM_MOUSELEAVE and 0 for any other message.
    leaves += m.msg == WM_MOUSELEAVE;
    plat::CallPreviousProc(h, self, m);
  });
  TRACKMOUSEEVENT track;
  track.dwFlags = TME_LEAVE;
  track.hwndTrack = top;
  // Leave tracking must be requested before the move out; a move that stays inside the client area
  // does not report a leave.
  plat::TrackMouseEvent(track);
  fDisplay->MouseMove(plat::HeadlessDisplay::ClientPoint(top, 60, 50));
  EXPECT_EQ(leaves, 0);
  // (900,700) lies outside the frame placed at (100,100) with size 300x200, so exactly one leave
  // is expected.
  fDisplay->MouseMove(POINT{900, 700});
  EXPECT_EQ(leaves, 1);
}

TEST_F(WindowTest, DroppedFilesReachWindowsThatAcceptThem) {
  HWND top = Frame("Drop", 100, 100, 300, 200);
  Show(top);
  std::vector<std::string> names;
  POINT at{};
  plat::AddWindowProc(top, [&](HWND h, Message& m, ProcId self) {
    if (m.msg == WM_DROPFILES) {
      // Index 0xFFFFFFFF asks for the number of files instead of a name; each name is then fetched
      // by its index.
      UINT n = plat::DragQueryFile(m.wParam, 0xFFFFFFFFu, nullptr);
      for (UINT i = 0; i < n; ++i) {
        std::string name;
        plat::DragQueryFile(m.wParam, i, &name);
        names.push_back(name);
      }
      // The drop point is read in client coordinates, which is why (30,40) comes back unchanged.
      // DragFinish then releases the drop handle.
      plat::DragQueryPoint(m.wParam, at);
      plat::DragFinish(m.wParam);
    }
    plat::CallPreviousProc(h, self, m);
  });
  POINT p = plat::HeadlessDisplay::ClientPoint(top, 30, 40);
  // Until DragAcceptFiles is called, WM_DROPFILES is not delivered at all.
  fDisplay->DropFiles(top, {"notes/a.txt"}, p);
  EXPECT_TRUE(names.empty());  // not accepting yet
  plat::DragAcceptFiles(top, true);
  fDisplay->DropFiles(top, {"notes/a.txt", "notes/b c.txt"}, p);
  EXPECT_EQ(names, (std::vector<std::string>{"notes/a.txt", "notes/b c.txt"}));
  EXPECT_EQ(at.x, 30);
  EXPECT_EQ(at.y, 40);
}

TEST_F(WindowTest, ModalLoopDisablesTheOwnerUntilItEnds) {
  HWND owner = Frame("Owner", 100, 100, 300, 200);
  Show(owner);
  // The last argument makes owner the dialog's owner, which is what RunModalLoop disables.
  HWND dialog = plat::CreateWindowEx(
      0, kFrameClass, "Dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 150, 150, 200, 100, owner);
  bool ownerEnabledInside = true;
  bool done = false;
  plat::AddWindowProc(dialog, [&](HWND h, Message& m, ProcId self) {
    // WM_USER was posted before the modal loop started, so this handler runs inside the loop while
    // the owner is disabled. Setting done ends the loop's predicate.
    if (m.msg == WM_USER) {
      ownerEnabledInside = plat::IsWindowEnabled(owner);
      // A click on the disabled owner only beeps.
      fDisplay->Click(plat::HeadlessDisplay::ClientPoint(owner, 10, 10));
      done = true;
      return;
    }
    plat::CallPreviousProc(h, self, m);
  });
  plat::PostMessage(dialog, WM_USER, 0, 0);
  int beeps = fDisplay->Beeps();
  // The expectations after the loop show that it re-enables the owner and activates it again once
  // done turns true.
  plat::RunModalLoop(dialog, [&] { return done; });
  EXPECT_FALSE(ownerEnabledInside);
  EXPECT_EQ(fDisplay->Beeps(), beeps + 1);
  EXPECT_EQ(plat::GetActiveWindow(), owner);
  EXPECT_TRUE(plat::IsWindowEnabled(owner));
  // The owned dialog stays above its owner, which is active again.
  std::vector<HWND> order = plat::GetTopLevelWindows();
  // An earlier position in the list means higher in z-order, so the owned dialog must come before
  // its owner.
  EXPECT_LT(std::find(order.begin(), order.end(), dialog), std::find(order.begin(), order.end(), owner));
}

// A box opened by a press (on the button's way down, as a list that loads what was clicked, or on its
// way up before the control lets go, as a button that clicks first) takes the mouse: its own controls get
// the clicks, and the control that held the press stops following the pointer.
TEST_F(WindowTest, APressThatOpensAModalBoxLeavesTheMouseToTheBox) {
  struct Case {
    const char* name;
    UINT opensOn;
  };
  // Each case builds its own windows and destroys them at the end, so the second case starts with
  // no capture and no leftover box.
  for (const Case& c :
       {Case{"opened on button down", WM_LBUTTONDOWN}, Case{"opened on button up", WM_LBUTTONUP}}) {
    SCOPED_TRACE(c.name);
    HWND owner = Frame("Owner", 100, 100, 300, 200);
    HWND list = Child(owner, 10, 10, 100, 100);
    Show(owner);
    // Placed at x 420, the box lies clear of the owner's 100..400 span, so a click on its control
    // cannot land on the owner.
    HWND dialog = plat::CreateWindowEx(0, kFrameClass, "Box", WS_POPUP | WS_CAPTION | WS_VISIBLE, 420, 150,
                                       200, 100, owner);
    HWND ok = Child(dialog, 10, 10, 80, 30);
    const POINT inList = plat::HeadlessDisplay::ClientPoint(list, 20, 20);
    const POINT onOk = plat::HeadlessDisplay::ClientPoint(ok, 5, 5);
    std::vector<UINT> okSeen;
    bool done = false, listLostTheMouse = false, captureInside = true;
    plat::AddWindowProc(ok, [&](HWND h, Message& m, ProcId self) {
      if (m.msg == WM_LBUTTONDOWN || m.msg == WM_LBUTTONUP) {
        okSeen.push_back(m.msg);
      }
      plat::CallPreviousProc(h, self, m);
    });
    plat::AddWindowProc(dialog, [&](HWND h, Message& m, ProcId self) {
      if (m.msg == WM_USER) {
        // The box's loop has already started when the box sees WM_USER, so the list's capture must
        // be gone by then.
        captureInside = plat::GetCapture() == nullptr;
        if (c.opensOn == WM_LBUTTONDOWN) {
          // When the box opened on the press, the button is still held, so it is released over the
          // list first, inside the box's loop.
          fDisplay->MouseUp(inList);  // the hand lets go of the press that opened the box
        }
        fDisplay->Click(onOk);
        // Setting done lets the loop end even if the click never reached the box, so a failing
        // case cannot hang.
        done = true;  // whether the box saw the click or not
        return;
      }
      plat::CallPreviousProc(h, self, m);
    });
    // The list takes the capture on its press and runs the box's modal loop inside its own handler
    // for the chosen message, so the loop is nested under the list's handling of that press or
    // release.
    plat::AddWindowProc(list, [&](HWND h, Message& m, ProcId self) {
      if (m.msg == WM_LBUTTONDOWN) {
        plat::SetCapture(h);
      }
      if (m.msg == WM_CAPTURECHANGED) {
        listLostTheMouse = true;
      }
      // The box is opened on the down or on the up, depending on the case.
      if (m.msg == c.opensOn) {
        plat::PostMessage(dialog, WM_USER, 0, 0);
        plat::RunModalLoop(dialog, [&] { return done; });
      }
      // The release is made only if the list still holds the capture, since the box should already
      // have taken it.
      if (m.msg == WM_LBUTTONUP && plat::GetCapture() == h) {
        plat::ReleaseCapture();
      }
      plat::CallPreviousProc(h, self, m);
    });
    // In the button-down case the entire modal loop runs inside this call.
    fDisplay->MouseDown(inList);
    if (c.opensOn == WM_LBUTTONUP) {
      fDisplay->MouseUp(inList);
    }
    EXPECT_TRUE(captureInside);
    // The OK control must see the whole click, press and release, which shows that the box got the
    // mouse.
    EXPECT_EQ(okSeen, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
    EXPECT_TRUE(listLostTheMouse);
    EXPECT_EQ(plat::GetCapture(), nullptr);
    plat::DestroyWindow(dialog);
    plat::DestroyWindow(owner);
  }
}

TEST_F(WindowTest, DisablingAWindowEndsTheCaptureOfItsChildren) {
  HWND top = Frame("Disabled", 100, 100, 300, 200);
  HWND child = Child(top, 10, 10, 100, 100);
  Show(top);
  plat::SetCapture(child);
  // Disabling the parent must end a capture that is held by one of its children.
  plat::EnableWindow(top, false);
  EXPECT_EQ(plat::GetCapture(), nullptr);
  plat::EnableWindow(top, true);
}

// Alt pressed and let go alone selects the menu bar; not when the keyboard went elsewhere in between (the
// window manager's Alt+Tab), nor when another key came between.
TEST_F(WindowTest, AnAltTapSelectsTheMenuBarOnlyWhenTheWindowKeptTheKeyboard) {
  HWND top = Frame("Alt", 100, 100, 300, 200);
  Show(top);
  plat::SetActiveWindow(top);
  int menuKeys = 0;
  plat::AddWindowProc(top, [&](HWND h, Message& m, ProcId self) {
    // The low four bits of a system command's wParam are masked off before the compare. The key
    // menu is counted and not passed on, so no menu loop is ever entered.
    if (m.msg == WM_SYSCOMMAND && (m.wParam & 0xFFF0) == SC_KEYMENU) {
      ++menuKeys;  // counted, not entered
      return;
    }
    plat::CallPreviousProc(h, self, m);
  });
  struct Case {
    const char* name;
    std::function<void()> between;
    int menuKeys;
  };
  // Each case presses Alt, runs its in-between action, then releases Alt. Only the untouched tap
  // should produce SC_KEYMENU.
  const Case kCases[] = {
      {"alone", [] {}, 1},
      {"another key between", [&] { fDisplay->KeyPress(VK_SHIFT); }, 0},
      {"the keyboard left and came back",
       [&] {
         // The window loses and regains activation while Alt is still held, so the release no
         // longer completes a tap.
         plat::InputActivate(top, false);
         plat::InputActivate(top, true);
       },
       0},
      {"the keyboard left, keys let go",
       [&] {
         // The held keys are cleared and then activation is lost, as happens when another window
         // takes the keyboard.
         plat::InputKeysReleased();
         plat::InputActivate(top, false);
       },
       0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Activation is restored at the start of every case, because some cases leave the window
    // inactive.
    plat::InputActivate(top, true);
    menuKeys = 0;
    fDisplay->KeyDown(VK_MENU);
    c.between();
    fDisplay->KeyUp(VK_MENU);
    // The pump delivers anything the Alt release posted before the count is checked.
    Pump();
    EXPECT_EQ(menuKeys, c.menuKeys);
  }
}

}  // namespace
}  // namespace wintest
