/*
 * Runs the shared frame of the common dialogs. A registered window class finds its DialogWindow
 * through the creation parameter, keeps it in the window's extra slot, and hands each message to
 * HandleMessage. HandleMessage lets the subclass's Message answer first, paints the labels, and
 * routes IDOK and IDCANCEL clicks to Accept and Close and every other command to Command. Each
 * added control gets a key procedure that turns Enter, Escape, Tab and underlined letters into
 * dialog actions before the control sees them. Create must come before AddControl and Run. Run
 * shows the window, loops until Close sets fDone, then strips the added procedures and destroys
 * the window.
 */
#include "platform/dialogs/DialogWindow.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/Ascii.h"
#include "platform/gfx/Colors.h"

namespace plat::dialogs {
namespace {

const char* const kClassName = "OstwickCommonDialog";
// Offset in the window's extra bytes (cbWndExtra is one LONG_PTR) where the owning DialogWindow
// pointer is kept.
constexpr int kSelfIndex = 0;

void RegisterDialogClass() {
  // Registered once per process through the static's one-time initialisation; later calls only
  // read the flag.
  static const bool registered = [] {
    RegisterStandardControls();
    WNDCLASS cls;
    cls.lpszClassName = kClassName;
    cls.cbWndExtra = sizeof(LONG_PTR);
    cls.hbrBackground = static_cast<TColor>(0x80000000u | COLOR_BTNFACE);
    cls.lpfnWndProc = [](HWND hwnd, plat::Message& m, ProcId self) {
      // WM_NCCREATE carries the CREATESTRUCT whose lpCreateParams is the `this` that Create
      // passed, so the slot is filled before it is read below.
      if (m.msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCT*>(m.lParam);
        SetWindowLongPtr(hwnd, kSelfIndex, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
      }
      (void)self;
      auto* dialog = reinterpret_cast<DialogWindow*>(GetWindowLongPtr(hwnd, kSelfIndex));
      // Messages arriving before WM_NCCREATE, or after the slot was cleared by the destructor or
      // WM_NCDESTROY, go to the default procedure only.
      if (dialog == nullptr) {
        DefWindowProc(hwnd, m);
        return;
      }
      // The slot is cleared before the last call, so no message for this handle can reach the
      // object after WM_NCDESTROY.
      if (m.msg == WM_NCDESTROY) {
        SetWindowLongPtr(hwnd, kSelfIndex, 0);
      }
      dialog->HandleMessage(hwnd, m);
    };
    RegisterClass(cls);
    return true;
  }();
  (void)registered;
}

// True only for a combo box whose list is open; Enter and Escape are then left to the combo to
// close its list.
bool IsComboDropped(HWND control) {
  return GetClassName(control) == "COMBOBOX" && SendMessage(control, CB_GETDROPPEDSTATE, 0, 0) != 0;
}

}  // namespace

DialogWindow::DialogWindow() : fFont(GetDefaultFont()) {}

DialogWindow::~DialogWindow() {
  // The window may already be gone (Run destroys it). Clearing the slot first keeps the messages
  // of DestroyWindow away from an object that is being destroyed.
  if (fHwnd != nullptr && IsWindowOfLayer(fHwnd)) {
    SetWindowLongPtr(fHwnd, kSelfIndex, 0);
    DestroyWindow(fHwnd);
  }
}

void DialogWindow::Close(bool accepted) {
  // The first call decides; a later Close in the same loop does not change fAccepted.
  if (!fDone) {
    fAccepted = accepted;
    fDone = true;
  }
}

bool DialogWindow::Create(HWND owner, const std::string& caption, int clientWidth, int clientHeight) {
  RegisterDialogClass();
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  // The client size is grown to the frame size and centred. For a 500-pixel-wide frame on an
  // 800-pixel screen, x is 150. The clamp to 0 keeps the caption on screen when the dialog is
  // larger than the screen.
  RECT frame = AdjustWindowRectEx(RECT{0, 0, clientWidth, clientHeight}, style, WS_EX_DLGMODALFRAME);
  int width = frame.right - frame.left;
  int height = frame.bottom - frame.top;
  int x = std::max(0, (GetSystemMetrics(SM_CXSCREEN) - width) / 2);
  int y = std::max(0, (GetSystemMetrics(SM_CYSCREEN) - height) / 2);
  // Created without WS_VISIBLE, so the window stays hidden until Run; `this` becomes
  // lpCreateParams for the class procedure.
  fHwnd =
      CreateWindowEx(WS_EX_DLGMODALFRAME, kClassName, caption, style, x, y, width, height, owner, 0, this);
  return fHwnd != nullptr;
}

HWND DialogWindow::AddControl(const char* className, const std::string& text, DWORD style, const RECT& bounds,
                              int id, DWORD exStyle, bool tabStop) {
  // The id goes in as the child identifier, which GetDlgItem looks up later.
  HWND control =
      CreateWindowEx(exStyle, className, text, WS_CHILD | WS_VISIBLE | (tabStop ? WS_TABSTOP : 0) | style,
                     bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, fHwnd,
                     static_cast<std::uintptr_t>(id));
  if (control == nullptr) {
    return nullptr;
  }
  SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(fFont.get()), 0);
  if (tabStop) {
    fTabOrder.push_back(control);
  }
  // Every control, in the Tab order or not, gets the key procedure.
  FilterKeys(control);
  return control;
}

void DialogWindow::AddLabel(const std::string& text, const RECT& rect) {
  fLabels.emplace_back(rect, text);
}

void DialogWindow::Run(HWND focus) {
  if (fHwnd == nullptr) {
    return;
  }
  // Kept in a local because WM_NCDESTROY clears fHwnd while the window is destroyed.
  HWND hwnd = fHwnd;
  ShowWindow(hwnd, SW_SHOW);
  SetForegroundWindow(hwnd);
  if (focus != nullptr) {
    SetFocus(focus);
  }
  // Returns once fDone is set by Close, whether from Accept, Cancel, Escape or the close box.
  RunModalLoop(hwnd, [this] { return fDone; });
  // Only destroys a window that still exists. The key procedures capture `this`, so every
  // procedure added to each child is removed first; the inner loop stops when GetWindowProc yields
  // 0.
  if (IsWindowOfLayer(hwnd)) {
    for (HWND child : GetChildWindows(hwnd)) {
      while (ProcId id = GetWindowProc(child)) {
        RemoveWindowProc(child, id);
      }
    }
    DestroyWindow(hwnd);
  }
  fHwnd = nullptr;
}

void DialogWindow::HandleMessage(HWND hwnd, plat::Message& m) {
  if (m.msg == WM_NCCREATE) {
    // CreateWindowEx has not yet returned, so this is where fHwnd is first known.
    fHwnd = hwnd;
  }
  // The subclass sees every message first, WM_COMMAND and WM_PAINT included; answering one skips
  // the handling below.
  if (Message(m)) {
    return;
  }
  switch (m.msg) {
    case WM_GETFONT:
      m.result = reinterpret_cast<LRESULT>(fFont.get());
      return;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      if (HDC dc = BeginPaint(hwnd, ps)) {
        dc->SelectFont(fFont);
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
        // Labels are drawn in the order they were added, each word-wrapped inside its rectangle;
        // the copy is needed because DrawText takes a modifiable rect.
        for (auto& [rect, text] : fLabels) {
          RECT r = rect;
          dc->DrawText(text, r, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
        }
        Paint(dc);
      }
      EndPaint(hwnd, ps);
      return;
    }
    case WM_COMMAND: {
      int id = LOWORD(m.wParam);
      WORD code = HIWORD(m.wParam);
      auto control = reinterpret_cast<HWND>(m.lParam);
      // Only BN_CLICKED from IDOK and IDCANCEL is special; other notifications from those buttons
      // reach Command.
      if (id == IDOK && code == BN_CLICKED) {
        Accept();
      } else if (id == IDCANCEL && code == BN_CLICKED) {
        Close(false);
      } else {
        Command(id, code, control);
      }
      return;
    }
    case WM_CLOSE:
      Close(false);
      return;
    case WM_NCDESTROY:
      fHwnd = nullptr;
      DefWindowProc(hwnd, m);
      return;
    default:
      DefWindowProc(hwnd, m);
  }
}

namespace {

// The shown, enabled button of the dialog whose caption underlines the key's letter.
HWND ButtonOfLetter(HWND dialog, WPARAM key) {
  // The first match in child order wins when several buttons underline the same letter.
  for (HWND child : GetChildWindows(dialog)) {
    if (GetClassName(child) == "BUTTON" && IsWindowVisible(child) && IsWindowEnabled(child) &&
        UnderlinesLetter(GetWindowText(child), key)) {
      return child;
    }
  }
  return nullptr;
}

}  // namespace

bool UnderlinesLetter(const std::string& caption, WPARAM key) {
  // Only ASCII keys can match.
  if (key == 0 || key > 0x7F) {
    return false;
  }
  // Scans the ampersands: "&&" is skipped as a pair, and the first single '&' decides. In "Save &&
  // &Quit" the pair at index 5 is skipped, the search resumes at 7, and the '&' at 8 makes Q the
  // letter. A trailing '&' matches nothing.
  for (std::size_t at = caption.find('&'); at != std::string::npos && at + 1 < caption.size();
       at = caption.find('&', at + 2)) {
    if (caption[at + 1] != '&') {
      return AsciiUpper(caption[at + 1]) == AsciiUpper(static_cast<char>(key));
    }
  }
  return false;
}

void DialogWindow::FilterKeys(HWND control) {
  AddWindowProc(control, [this](HWND hwnd, plat::Message& m, ProcId self) {
    // Alt+letter (WM_SYSCHAR) works anywhere, but a plain letter presses a button only while a
    // button has the focus, so letters typed in an edit stay text.
    if (fHwnd != nullptr && (m.msg == WM_SYSCHAR || (m.msg == WM_CHAR && GetClassName(hwnd) == "BUTTON"))) {
      if (HWND button = ButtonOfLetter(fHwnd, m.wParam)) {
        SendMessage(button, BM_CLICK, 0, 0);
        return;
      }
    }
    if (m.msg == WM_KEYDOWN) {
      UINT vk = static_cast<UINT>(m.wParam);
      // The subclass's Key runs before Tab, Enter and Escape, so it can take any of them.
      if (Key(hwnd, vk)) {
        return;
      }
      if (vk == VK_TAB) {
        MoveFocus(hwnd, (GetKeyState(VK_SHIFT) & 0x8000) != 0);
        return;
      }
      // An open combo list keeps Enter and Escape for itself.
      if ((vk == VK_RETURN || vk == VK_ESCAPE) && !IsComboDropped(hwnd)) {
        if (vk == VK_ESCAPE) {
          Close(false);
        } else if (GetClassName(hwnd) == "BUTTON") {
          SendMessage(hwnd, BM_CLICK, 0, 0);
        } else if (fHwnd != nullptr) {
          // As the OK button's click, so that procedures added to the dialog see it.
          SendMessage(fHwnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                      reinterpret_cast<LPARAM>(GetDlgItem(fHwnd, IDOK)));
        }
        return;
      }
    }
    // The characters that follow Enter, Escape and Tab are swallowed, so edits do not insert them
    // and buttons do not beep; an open combo list still gets them.
    if (m.msg == WM_CHAR && (m.wParam == '\r' || m.wParam == 0x1B || m.wParam == '\t') &&
        !IsComboDropped(hwnd)) {
      return;
    }
    CallPreviousProc(hwnd, self, m);
  });
}

void DialogWindow::MoveFocus(HWND from, bool back) {
  auto it = std::find(fTabOrder.begin(), fTabOrder.end(), from);
  // Nothing happens for a control outside the Tab order or when there is only one stop.
  if (it == fTabOrder.end() || fTabOrder.size() < 2) {
    return;
  }
  std::size_t n = fTabOrder.size();
  std::size_t i = static_cast<std::size_t>(it - fTabOrder.begin());
  for (std::size_t step = 1; step < n; ++step) {
    // Backwards uses n - step so the unsigned index never underflows. With 4 stops, from index 0
    // backwards, step 1 gives (0 + 3) % 4 = 3. Hidden or disabled stops are skipped, with
    // wrap-around.
    HWND next = fTabOrder[(i + (back ? n - step : step)) % n];
    if (IsWindowVisible(next) && IsWindowEnabled(next)) {
      SetFocus(next);
      if (GetClassName(next) == "EDIT") {
        // An edit reached by Tab gets its whole text selected, so typing replaces it.
        SendMessage(next, EM_SETSEL, 0, -1);
      }
      return;
    }
  }
}

void ReportHeadless(const std::string& title) {
  std::fprintf(stderr, "%s\n", title.c_str());
  // Flushed so the title appears at once, before the dialog answers.
  std::fflush(stderr);
}

void DrawGlyph(HDC dc, int x, int y, Glyph glyph) {
  Pen outline = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  Pen old = dc->SelectPen(outline);
  // The file glyph is filled white and the others pale yellow. kRoot and kHome select further
  // brushes over this one; the original brush and pen are restored at the end.
  Brush oldBrush =
      dc->SelectBrush(CreateSolidBrush(glyph == Glyph::kFile ? RGB(255, 255, 255) : RGB(255, 255, 128)));
  switch (glyph) {
    case Glyph::kFile:
      dc->Rectangle(x + 3, y + 1, x + 13, y + 15);
      dc->MoveToEx(x + 5, y + 5);
      dc->LineTo(x + 11, y + 5);
      dc->MoveToEx(x + 5, y + 8);
      dc->LineTo(x + 11, y + 8);
      dc->MoveToEx(x + 5, y + 11);
      dc->LineTo(x + 11, y + 11);
      break;
    case Glyph::kRoot:
      dc->SelectBrush(CreateSolidBrush(RGB(192, 192, 192)));
      dc->Rectangle(x + 1, y + 5, x + 15, y + 12);
      dc->SetPixel(x + 12, y + 8, RGB(0, 128, 0));
      dc->SetPixel(x + 13, y + 8, RGB(0, 128, 0));
      break;
    case Glyph::kHome: {
      const POINT roof[] = {{x + 1, y + 8}, {x + 8, y + 1}, {x + 15, y + 8}};
      dc->Polygon(roof, 3);
      dc->Rectangle(x + 3, y + 8, x + 13, y + 15);
      dc->SelectBrush(CreateSolidBrush(RGB(128, 64, 0)));
      dc->Rectangle(x + 7, y + 10, x + 10, y + 15);
      break;
    }
    case Glyph::kFolder:
      dc->Rectangle(x + 1, y + 3, x + 7, y + 6);
      dc->Rectangle(x + 1, y + 5, x + 15, y + 14);
      break;
  }
  dc->SelectBrush(oldBrush);
  dc->SelectPen(old);
}

void DrawListRow(const DRAWITEMSTRUCT& item, const std::string& text, int indent, Glyph glyph) {
  HDC dc = item.hDC;
  bool selected = (item.itemState & ODS_SELECTED) != 0;
  COLORREF back = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
  dc->FillRect(item.rcItem, CreateSolidBrush(back));
  int x = item.rcItem.left + 2 + indent;
  // The 16-pixel glyph is centred vertically: in a 20-pixel row, y is top + 2.
  int y = item.rcItem.top + (item.rcItem.bottom - item.rcItem.top - 16) / 2;
  DrawGlyph(dc, x, y, glyph);
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  // The text starts 20 pixels right of the glyph (16 for the glyph, 4 of gap) and ends with an
  // ellipsis when it does not fit.
  RECT r{x + 20, item.rcItem.top, item.rcItem.right, item.rcItem.bottom};
  dc->DrawText(text, r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  // The focus rectangle covers the whole row, indent included.
  if ((item.itemState & ODS_FOCUS) != 0) {
    dc->DrawFocusRect(item.rcItem);
  }
}

}  // namespace plat::dialogs
