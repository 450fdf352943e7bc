// A small demonstration of the window layer: two top-level windows with the classic frame, a child
// window that takes typed text and shows a caret, and a one-second timer.
//
//   windemo [--still] [--seconds N] [--png FOLDER]
//
// --still      no timer and no caret, so that two runs show exactly the same pixels (screenshots)
// --seconds N  ends after N seconds
// --png DIR    (headless backend) writes both windows to DIR as PNG once painted, then ends
// The backend is chosen as everywhere: VANTOREL_DISPLAY=headless, else SDL when a display is reachable.
// "ready" is printed on standard output once both windows have been presented.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/display/Displays.h"
#include "platform/display/headless/HeadlessDisplay.h"
#include "platform/window/Window.h"

namespace {

using plat::Message;
using plat::ProcId;

// A seconds value of -1 means no ending timer, since main only sets one when seconds is at least
// 0. An empty pngDir means the demo runs its message loop instead of writing images.
struct Options {
  bool still = false;
  int seconds = -1;
  std::string pngDir;
};

// Window procedures receive only a handle and a message, so everything they share (the typed text,
// the tick count and the four handles) lives in the single global gDemo.
struct DemoState {
  Options options;
  std::string typed = "Type here";
  int ticks = 0;
  HWND main = nullptr;
  HWND second = nullptr;
  HWND edit = nullptr;
  HWND status = nullptr;
};

DemoState gDemo;

// Transparent mode lets the class background show behind the text. DT_NOPREFIX draws an '&' in
// typed text literally instead of treating it as a mnemonic.
void Text(plat::HDC dc, const std::string& text, RECT r, UINT format, COLORREF color = RGB(0, 0, 0)) {
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(color);
  dc->DrawText(text, r, format | DT_NOPREFIX);
}

void PaintMain(HWND hwnd, plat::HDC dc) {
  RECT client;
  plat::GetClientRect(hwnd, client);
  dc->SelectFont(plat::GetDefaultFont());
  Text(dc, "Classic frames, drawn by the window layer", RECT{12, 10, client.right - 12, 28}, DT_LEFT);
  RECT panel{12, 96, client.right - 12, client.bottom - 12};
  dc->DrawEdge(panel, EDGE_ETCHED, BF_RECT);
  RECT button{24, 112, 124, 137};
  dc->DrawFrameControl(button, DFC_BUTTON, DFCS_BUTTONPUSH);
  Text(dc, "Button", button, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  RECT check{140, 117, 153, 130};
  dc->DrawFrameControl(check, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED);
  Text(dc, "Checked", RECT{158, 112, 260, 137}, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  RECT sunken{24, 150, client.right - 24, client.bottom - 24};
  // BF_ADJUST shrinks sunken to the area inside the edge, so the white fill and the ellipse after
  // it stay within the border.
  dc->DrawEdge(sunken, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  dc->FillRect(sunken, plat::CreateSolidBrush(RGB(255, 255, 255)));
  dc->SelectBrush(plat::CreateSolidBrush(RGB(0, 128, 128)));
  dc->Ellipse(sunken.left + 10, sunken.top + 8, sunken.left + 70, sunken.top + 48);
  Text(dc, "A sunken well with an ellipse",
       RECT{sunken.left + 80, sunken.top + 8, sunken.right, sunken.bottom}, DT_LEFT | DT_WORDBREAK);
}

void PaintEdit(HWND hwnd, plat::HDC dc) {
  RECT client;
  plat::GetClientRect(hwnd, client);
  dc->SelectFont(plat::GetDefaultFont());
  Text(dc, gDemo.typed, RECT{3, 2, client.right - 3, client.bottom}, DT_LEFT | DT_SINGLELINE);
}

// The caret's x is the same 3-pixel margin PaintEdit uses plus the width of the typed text in the
// same font. For example, text 57 pixels wide puts the caret at 60. Measuring in another font
// would put the caret off the text's end.
void PlaceCaret(HWND hwnd) {
  plat::HDC dc = plat::GetDC(hwnd);
  dc->SelectFont(plat::GetDefaultFont());
  int x = 3 + dc->TextWidth(gDemo.typed);
  plat::ReleaseDC(hwnd, dc);
  plat::SetCaretPos(x, 3);
}

void EditProc(HWND hwnd, Message& m, ProcId self) {
  switch (m.msg) {
    case WM_SETFOCUS:
      // With --still no caret is created, so a blinking caret cannot make two screenshots differ.
      if (!gDemo.options.still) {
        plat::CreateCaret(hwnd, nullptr, 1, 14);
        PlaceCaret(hwnd);
        plat::ShowCaret(hwnd);
      }
      return;
    case WM_KILLFOCUS:
      plat::DestroyCaret();
      return;
    case WM_LBUTTONDOWN:
      // Taking the focus triggers WM_SETFOCUS, which creates and places the caret.
      plat::SetFocus(hwnd);
      return;
    case WM_CHAR:
      // Backspace on empty text does nothing. Only printable ASCII from 32 to 126 is appended, and
      // anything else such as Enter is ignored, though the window still repaints.
      if (m.wParam == '\b') {
        if (!gDemo.typed.empty()) {
          gDemo.typed.pop_back();
        }
      } else if (m.wParam >= 32 && m.wParam < 127) {
        gDemo.typed += static_cast<char>(m.wParam);
      }
      // Erasing is requested so that the background clears old glyphs when the text gets shorter.
      plat::InvalidateRect(hwnd, nullptr, true);
      PlaceCaret(hwnd);
      return;
    case WM_PAINT: {
      plat::PAINTSTRUCT ps;
      plat::HDC dc = plat::BeginPaint(hwnd, ps);
      // BeginPaint can return no context; EndPaint is still called in that case.
      if (dc) {
        PaintEdit(hwnd, dc);
      }
      plat::EndPaint(hwnd, ps);
      return;
    }
    default:
      plat::CallPreviousProc(hwnd, self, m);
  }
}

void MainProc(HWND hwnd, Message& m, ProcId self) {
  switch (m.msg) {
    case WM_PAINT: {
      plat::PAINTSTRUCT ps;
      plat::HDC dc = plat::BeginPaint(hwnd, ps);
      if (dc) {
        PaintMain(hwnd, dc);
      }
      plat::EndPaint(hwnd, ps);
      return;
    }
    // This timer is set only without --still and fires every second. The status window paints its
    // own window text, so setting the text and invalidating is enough.
    case WM_TIMER:
      ++gDemo.ticks;
      plat::SetWindowText(gDemo.status, "Ticks: " + std::to_string(gDemo.ticks));
      plat::InvalidateRect(gDemo.status, nullptr, true);
      return;
    case WM_ACTIVATE:
      // Activation hands the focus to the edit and skips the previous procedure. Deactivation, or
      // activation before the edit exists, falls through to it.
      if (LOWORD(m.wParam) != WA_INACTIVE && gDemo.edit) {
        plat::SetFocus(gDemo.edit);
        return;
      }
      break;
    case WM_DESTROY:
      // Closing the main window ends MainLoop. The message still reaches the previous procedure
      // afterwards.
      plat::PostQuitMessage(0);
      break;
    default:
      break;
  }
  plat::CallPreviousProc(hwnd, self, m);
}

void StatusProc(HWND hwnd, Message& m, ProcId self) {
  if (m.msg != WM_PAINT) {
    plat::CallPreviousProc(hwnd, self, m);
    return;
  }
  plat::PAINTSTRUCT ps;
  plat::HDC dc = plat::BeginPaint(hwnd, ps);
  if (dc) {
    RECT client;
    plat::GetClientRect(hwnd, client);
    dc->SelectFont(plat::GetDefaultFont());
    Text(dc, plat::GetWindowText(hwnd), client, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  }
  plat::EndPaint(hwnd, ps);
}

void SecondProc(HWND hwnd, Message& m, ProcId self) {
  if (m.msg != WM_PAINT) {
    plat::CallPreviousProc(hwnd, self, m);
    return;
  }
  plat::PAINTSTRUCT ps;
  plat::HDC dc = plat::BeginPaint(hwnd, ps);
  if (dc) {
    RECT client;
    plat::GetClientRect(hwnd, client);
    dc->SelectFont(plat::GetDefaultFont());
    Text(dc, "An inactive tool window with a small caption.", RECT{8, 8, client.right - 8, client.bottom - 8},
         DT_LEFT | DT_WORDBREAK);
  }
  plat::EndPaint(hwnd, ps);
}

void RegisterClasses() {
  plat::WNDCLASS frame;
  frame.lpszClassName = "DemoFrame";
  // A TColor with the high bit set names the system colour COLOR_BTNFACE instead of an RGB value.
  // The tool and status classes copy this class, so they share that background.
  frame.hbrBackground = static_cast<TColor>(0x80000000 | COLOR_BTNFACE);
  frame.lpfnWndProc = MainProc;
  plat::RegisterClass(frame);
  plat::WNDCLASS tool = frame;
  tool.lpszClassName = "DemoTool";
  tool.lpfnWndProc = SecondProc;
  plat::RegisterClass(tool);
  plat::WNDCLASS edit;
  edit.lpszClassName = "DemoEdit";
  edit.hbrBackground = static_cast<TColor>(0x80000000 | COLOR_WINDOW);
  edit.hCursor = IDC_IBEAM;
  edit.lpfnWndProc = EditProc;
  plat::RegisterClass(edit);
  plat::WNDCLASS status = frame;
  status.lpszClassName = "DemoStatus";
  status.lpfnWndProc = StatusProc;
  plat::RegisterClass(status);
}

// An unknown argument, or --seconds or --png without a value, prints usage and exits with 2. A
// non-numeric seconds value becomes 0 through atoi.
Options ParseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--still") == 0) {
      o.still = true;
    } else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
      o.seconds = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--png") == 0 && i + 1 < argc) {
      o.pngDir = argv[++i];
    } else {
      std::fprintf(stderr, "usage: windemo [--still] [--seconds N] [--png FOLDER]\n");
      std::exit(2);
    }
  }
  return o;
}

int WritePngs() {
  plat::HeadlessDisplay* headless = plat::CurrentHeadless();
  if (!headless) {
    std::fprintf(stderr, "windemo: --png needs the headless backend (VANTOREL_DISPLAY=headless)\n");
    return 1;
  }
  std::string error;
  // The && skips the second image if the first fails, and error holds whichever message came last.
  bool ok = headless->WritePng(gDemo.main, gDemo.options.pngDir + "/main.png", &error) &&
            headless->WritePng(gDemo.second, gDemo.options.pngDir + "/second.png", &error);
  if (!ok) {
    std::fprintf(stderr, "windemo: %s\n", error.c_str());
  }
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  gDemo.options = ParseOptions(argc, argv);
  plat::Display& display = plat::InitDisplay();
  RegisterClasses();

  gDemo.second = plat::CreateWindowEx(WS_EX_TOOLWINDOW, "DemoTool", "Second window",
                                      WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, 500, 60, 260, 160, nullptr);
  gDemo.main = plat::CreateWindowEx(0, "DemoFrame", "Window demo", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 40,
                                    40, 420, 320, nullptr);
  gDemo.edit = plat::CreateWindowEx(WS_EX_CLIENTEDGE, "DemoEdit", "", WS_CHILD | WS_VISIBLE, 12, 36, 260, 24,
                                    gDemo.main);
  gDemo.status =
      plat::CreateWindowEx(0, "DemoStatus", "Ticks: 0", WS_CHILD | WS_VISIBLE, 12, 66, 200, 20, gDemo.main);
  plat::ShowWindow(gDemo.main, SW_SHOW);
  // SW_SHOWNA shows the tool window without activating it, so the main window stays the active
  // one.
  plat::ShowWindow(gDemo.second, SW_SHOWNA);  // shown behind, inactive
  if (!gDemo.options.still) {
    plat::SetTimer(gDemo.main, 1, 1000);
  }
  // Everything is painted before images are written or "ready" is printed.
  plat::UpdateAllWindows();

  // In PNG mode the demo never enters its message loop: it prints "ready", writes both images,
  // tears down and returns the write result.
  if (!gDemo.options.pngDir.empty()) {
    std::printf("ready (%s)\n", display.Name());
    std::fflush(stdout);
    int rc = WritePngs();
    plat::DestroyWindow(gDemo.main);
    plat::DestroyWindow(gDemo.second);
    plat::ShutdownDisplay();
    return rc;
  }
  // Half a second after start the main window is made active once more: on an X server without a
  // window manager, the server's own focus changes while the windows are mapped arrive late and would
  // otherwise decide which window looks active. Then "ready".
  const char* backend = display.Name();
  // Timer 1 fires once, since it kills itself, and re-activates the main window. Timer 2 ends the
  // loop after the requested seconds.
  HWND helper = plat::AllocateHWnd([backend](HWND h, UINT msg, WPARAM id, LPARAM) -> LRESULT {
    if (msg == WM_TIMER && id == 1) {
      plat::KillTimer(h, 1);
      plat::SetActiveWindow(gDemo.main);
      plat::UpdateAllWindows();
      std::printf("ready (%s)\n", backend);
      std::fflush(stdout);
    } else if (msg == WM_TIMER && id == 2) {
      plat::PostQuitMessage(0);
    }
    return 0;
  });
  plat::SetTimer(helper, 1, 500);
  if (gDemo.options.seconds >= 0) {
    // For example, --seconds 5 gives 5000 ms.
    plat::SetTimer(helper, 2, static_cast<UINT>(gDemo.options.seconds) * 1000u);
  }
  int rc = plat::MainLoop().Run();
  // If the user closed the main window it is already destroyed, so each window is checked before
  // it is destroyed.
  if (plat::IsWindow(gDemo.main)) {
    plat::DestroyWindow(gDemo.main);
  }
  if (plat::IsWindow(gDemo.second)) {
    plat::DestroyWindow(gDemo.second);
  }
  plat::ShutdownDisplay();
  return rc;
}
