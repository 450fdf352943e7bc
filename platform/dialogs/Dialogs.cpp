// Message and input dialogs: laid out from their text, run in a modal loop; answered by themselves on the
// headless backend.
#include "platform/dialogs/Dialogs.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <map>

#include "platform/controls/StdControls.h"
#include "platform/dialogs/DialogWindow.h"
#include "platform/display/Displays.h"

namespace plat {
namespace {

constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kGap = 8;
constexpr int kMargin = 12;
// Button i gets identifier 100 + i, so WM_COMMAND maps back to the button's index by subtraction.
constexpr UINT kFirstButtonId = 100;
// Below kFirstButtonId, so commands from the edit are never taken for a button.
constexpr UINT kEditId = 99;
const char* const kDialogClass = "OstwickDialog";

// One per running dialog, living in the caller's frame. hasEdit picks the prompt and the input
// layout over spec.text; value is the edit's text in and out; done and result are set by Finish.
struct DialogState {
  MessageDialogSpec spec;
  std::string prompt;
  bool hasEdit = false;
  std::string value;
  RECT textRect;
  HWND edit = nullptr;
  std::vector<HWND> buttons;
  bool done = false;
  int result = 0;
};

// Maps a window to its state for DialogProc. The entry is added on the window's first message and
// erased at WM_NCDESTROY.
std::map<HWND, DialogState*>& Dialogs() {
  static std::map<HWND, DialogState*> dialogs;
  return dialogs;
}

// Non-null only while RunDialog's CreateWindowEx runs, so messages sent during creation, before
// the handle is returned, bind the new handle to its state.
DialogState* gCreatingDialog = nullptr;

void Finish(HWND hwnd, DialogState& d, int index) {
  // An index out of range (for example -1 when there is no cancel button) is ignored and the
  // dialog stays open.
  if (index < 0 || index >= static_cast<int>(d.spec.buttons.size())) {
    return;
  }
  // The edit's text is read while the edit still exists, before the loop ends and the window is
  // destroyed.
  if (d.edit != nullptr) {
    d.value = GetWindowText(d.edit);
  }
  d.result = d.spec.buttons[static_cast<std::size_t>(index)].result;
  d.done = true;
  (void)hwnd;
}

void DialogProc(HWND hwnd, Message& m, ProcId) {
  DialogState* d = nullptr;
  if (auto it = Dialogs().find(hwnd); it != Dialogs().end()) {
    d = it->second;
  } else if (gCreatingDialog != nullptr) {
    d = gCreatingDialog;
    Dialogs()[hwnd] = d;
  }
  if (d == nullptr) {
    DefWindowProc(hwnd, m);
    return;
  }
  switch (m.msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      if (HDC dc = BeginPaint(hwnd, ps)) {
        dc->SelectFont(GetDefaultFont());
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
        RECT r = d->textRect;
        dc->DrawText(d->hasEdit ? d->prompt : d->spec.text, r, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
      }
      EndPaint(hwnd, ps);
      return;
    }
    case WM_COMMAND:
      // Commands from the edit (id 99) fail the range test and are ignored.
      if (HIWORD(m.wParam) == BN_CLICKED && LOWORD(m.wParam) >= kFirstButtonId) {
        Finish(hwnd, *d, LOWORD(m.wParam) - static_cast<int>(kFirstButtonId));
      }
      return;
    case WM_CLOSE:
      // The close box answers the cancel button, or the only button when there is one; with
      // several buttons and no cancel button it gives -1, which Finish ignores.
      Finish(hwnd, *d,
             d->spec.cancelButton >= 0 ? d->spec.cancelButton : (d->spec.buttons.size() == 1 ? 0 : -1));
      return;
    case WM_NCDESTROY:
      Dialogs().erase(hwnd);
      DefWindowProc(hwnd, m);
      return;
    default:
      DefWindowProc(hwnd, m);
  }
}

void RegisterDialogClass() {
  static const bool registered = [] {
    RegisterStandardControls();
    WNDCLASS cls;
    cls.lpszClassName = kDialogClass;
    cls.hbrBackground = static_cast<TColor>(0x80000000u | COLOR_BTNFACE);
    cls.lpfnWndProc = &DialogProc;
    RegisterClass(cls);
    return true;
  }();
  (void)registered;
}

RECT MeasureText(const std::string& text, int maxWidth) {
  // Measured on a 1 by 1 scratch bitmap: DT_CALCRECT only computes the word-wrapped size for the
  // given width.
  Bitmap scratch(1, 1);
  Canvas dc(scratch);
  dc.SelectFont(GetDefaultFont());
  RECT r{0, 0, maxWidth, 0};
  // Empty text is measured as one space, so the layout keeps a line's height.
  dc.DrawText(text.empty() ? " " : text, r, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
  return r;
}

// The width of the client area that shows the whole caption in the title bar above it: the caption's text
// in the caption font, with room for the title bar's icon and three buttons (as many as a window manager
// may draw beside a dialog's title). Never wider than the screen allows.
int ClientWidthForCaption(const std::string& caption) {
  Bitmap scratch(1, 1);
  Canvas dc(scratch);
  dc.SelectFont(CreateFontIndirect(GetCaptionLogFont(false)));
  RECT r{0, 0, 0, 0};
  dc.DrawText(caption, r, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
  // For a caption 200 pixels wide with SM_CXSIZE 18, wanted is 200 + 72 + 8 = 280.
  const int wanted = static_cast<int>(r.right) + 4 * GetSystemMetrics(SM_CXSIZE) + kGap;
  return std::min(wanted, GetSystemMetrics(SM_CXSCREEN) - 4 * kMargin);
}

// The button whose caption underlines the letter ("&No": n or N), or -1.
int MnemonicButton(const DialogState& d, WPARAM key) {
  for (std::size_t i = 0; i < d.spec.buttons.size(); ++i) {
    if (dialogs::UnderlinesLetter(d.spec.buttons[i].caption, key)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// Enter chooses the default button (or the focused one), Escape the cancel button, a button's underlined
// letter that button (typed on a button, or with Alt anywhere; in the edit box a letter is text).
ProcId AddKeyFilter(HWND child, HWND dialog, DialogState& d) {
  // The lambda holds `d` by reference; RunDialog removes these procedures before `d` goes away.
  return AddWindowProc(child, [dialog, &d](HWND hwnd, Message& m, ProcId self) {
    if ((m.msg == WM_CHAR && hwnd != d.edit) || m.msg == WM_SYSCHAR) {
      const int index = MnemonicButton(d, m.wParam);
      if (index >= 0) {
        Finish(dialog, d, index);
        return;
      }
    }
    if (m.msg == WM_KEYDOWN && (m.wParam == VK_RETURN || m.wParam == VK_ESCAPE)) {
      // Enter answers the focused button when focus is on one, else the default button; Escape
      // answers cancelButton, which Finish ignores when negative.
      int index = d.spec.defaultButton;
      if (m.wParam == VK_ESCAPE) {
        index = d.spec.cancelButton;
      } else {
        auto it = std::find(d.buttons.begin(), d.buttons.end(), hwnd);
        if (it != d.buttons.end()) {
          index = static_cast<int>(it - d.buttons.begin());
        }
      }
      Finish(dialog, d, index);
      return;
    }
    if (m.msg == WM_KEYDOWN && m.wParam == VK_TAB) {
      // The Tab order is the edit (when present) followed by the buttons in order, wrapping at
      // both ends.
      std::vector<HWND> order;
      if (d.edit != nullptr) {
        order.push_back(d.edit);
      }
      order.insert(order.end(), d.buttons.begin(), d.buttons.end());
      auto it = std::find(order.begin(), order.end(), hwnd);
      if (it != order.end() && order.size() > 1) {
        bool back = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
        auto i = static_cast<std::size_t>(it - order.begin());
        SetFocus(order[(i + (back ? order.size() - 1 : 1)) % order.size()]);
      }
      return;
    }
    // The characters that follow Enter, Escape and Tab are swallowed so that the edit does not
    // insert them.
    if (m.msg == WM_CHAR && (m.wParam == '\r' || m.wParam == 0x1B || m.wParam == '\t')) {
      return;
    }
    CallPreviousProc(hwnd, self, m);
  });
}

int RunDialog(DialogState& d) {
  RegisterDialogClass();
  const int buttonCount = static_cast<int>(d.spec.buttons.size());
  // Three buttons need 3 * 75 + 2 * 8 = 241 pixels.
  const int buttonsWidth = buttonCount * kButtonWidth + std::max(0, buttonCount - 1) * kGap;
  // Text wraps at 320 pixels for an input dialog and 400 for a message.
  RECT text = MeasureText(d.hasEdit ? d.prompt : d.spec.text, d.hasEdit ? 320 : 400);
  // The widest of the buttons row, the text and the 320-pixel edit, plus both margins, but never
  // narrower than the caption needs.
  int clientWidth =
      std::max(std::max<int>({buttonsWidth, static_cast<int>(text.right), d.hasEdit ? 320 : 0}) + 2 * kMargin,
               ClientWidthForCaption(d.spec.caption));
  int editTop = kMargin + text.bottom + kGap;
  // With an edit, the buttons sit below its 21-pixel height; without one, the buttons sit below
  // the text with a margin plus 4.
  int buttonTop = d.hasEdit ? editTop + 21 + kMargin : kMargin + text.bottom + kMargin + 4;
  int clientHeight = buttonTop + kButtonHeight + kMargin;
  d.textRect = RECT{kMargin, kMargin, clientWidth - kMargin, kMargin + text.bottom};

  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  RECT frame = AdjustWindowRectEx(RECT{0, 0, clientWidth, clientHeight}, style, WS_EX_DLGMODALFRAME);
  int width = frame.right - frame.left;
  int height = frame.bottom - frame.top;
  int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  // Must stay set across the whole CreateWindowEx call and be cleared right after, so that no
  // other window takes this state.
  gCreatingDialog = &d;
  HWND dialog = CreateWindowEx(WS_EX_DLGMODALFRAME, kDialogClass, d.spec.caption, style, x, y, width, height,
                               d.spec.owner);
  gCreatingDialog = nullptr;
  // When the window cannot be made, the default button's answer is returned; defaultButton must
  // then be a valid index, as ShowMessageDialog and InputQuery ensure.
  if (dialog == nullptr) {
    return d.spec.buttons.empty() ? 0 : d.spec.buttons[static_cast<std::size_t>(d.spec.defaultButton)].result;
  }
  auto font = reinterpret_cast<WPARAM>(GetDefaultFont().get());
  if (d.hasEdit) {
    d.edit =
        CreateWindowEx(WS_EX_CLIENTEDGE, "EDIT", d.value, WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL,
                       kMargin, editTop, clientWidth - 2 * kMargin, 21, dialog, kEditId);
    SendMessage(d.edit, WM_SETFONT, font, 0);
    // The initial value is all selected, so typing replaces it.
    SendMessage(d.edit, EM_SETSEL, 0, -1);
    AddKeyFilter(d.edit, dialog, d);
  }
  // The buttons are centred as one row.
  int bx = (clientWidth - buttonsWidth) / 2;
  for (int i = 0; i < buttonCount; ++i) {
    DWORD bstyle =
        WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == d.spec.defaultButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    HWND b = CreateWindowEx(0, "BUTTON", d.spec.buttons[static_cast<std::size_t>(i)].caption, bstyle,
                            bx + i * (kButtonWidth + kGap), buttonTop, kButtonWidth, kButtonHeight, dialog,
                            kFirstButtonId + static_cast<UINT>(i));
    SendMessage(b, WM_SETFONT, font, 0);
    d.buttons.push_back(b);
    AddKeyFilter(b, dialog, d);
  }
  ShowWindow(dialog, SW_SHOW);
  SetForegroundWindow(dialog);
  // Focus goes to the edit, else the default button, else the dialog itself.
  SetFocus(d.edit != nullptr   ? d.edit
           : d.buttons.empty() ? dialog
                               : d.buttons[static_cast<std::size_t>(d.spec.defaultButton)]);
  RunModalLoop(dialog, [&d] { return d.done; });
  // The window may already be gone. The key procedures are removed before destruction because they
  // refer to `d`.
  if (IsWindowOfLayer(dialog)) {
    for (HWND child : GetChildWindows(dialog)) {
      while (ProcId id = GetWindowProc(child)) {
        RemoveWindowProc(child, id);
      }
    }
    DestroyWindow(dialog);
  }
  // The loop ended without Finish (the window was destroyed some other way): the cancel button's
  // answer, or 0.
  if (!d.done) {
    d.result =
        d.spec.cancelButton >= 0 ? d.spec.buttons[static_cast<std::size_t>(d.spec.cancelButton)].result : 0;
  }
  return d.result;
}

}  // namespace

// Turns CRLF and lone CR into LF: "a\r\nb\rc" becomes "a\nb\nc".
std::string NormalizeLineBreaks(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') {
        ++i;
      }
    } else {
      out += text[i];
    }
  }
  return out;
}

namespace {
bool gWindowsOnHeadless = false;
}  // namespace

void SetDialogWindowsOnHeadless(bool windows) {
  gWindowsOnHeadless = windows;
}

bool DialogsAreHeadless() {
  // Headless when there is no display at all, or on the headless backend unless
  // SetDialogWindowsOnHeadless(true) asked for real windows.
  return CurrentDisplay() == nullptr || (CurrentHeadless() != nullptr && !gWindowsOnHeadless);
}

int ShowMessageDialog(const MessageDialogSpec& input) {
  MessageDialogSpec spec = input;
  spec.text = NormalizeLineBreaks(spec.text);
  // A dialog without buttons gets a single OK, and defaultButton is clamped into range, so
  // RunDialog can index buttons safely.
  if (spec.buttons.empty()) {
    spec.buttons.push_back(DialogButton{"OK", IDOK});
  }
  spec.defaultButton = std::clamp(spec.defaultButton, 0, static_cast<int>(spec.buttons.size()) - 1);
  if (DialogsAreHeadless()) {
    // Without windows the caption and text go to standard error and the default button is the
    // answer.
    std::fprintf(stderr, "%s: %s\n", spec.caption.c_str(), spec.text.c_str());
    std::fflush(stderr);
    return spec.buttons[static_cast<std::size_t>(spec.defaultButton)].result;
  }
  DialogState d;
  d.spec = std::move(spec);
  return RunDialog(d);
}

int MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type) {
  MessageDialogSpec spec;
  spec.owner = owner;
  spec.text = text;
  spec.caption = caption;
  // Only the icon bits of `type` are kept.
  spec.icon = type & MB_ICONMASK;
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      spec.buttons = {{"OK", IDOK}, {"Cancel", IDCANCEL}};
      spec.cancelButton = 1;
      break;
    case MB_ABORTRETRYIGNORE:
      // Abort/Retry/Ignore and Yes/No leave cancelButton at the spec's own value.
      spec.buttons = {{"&Abort", IDABORT}, {"&Retry", IDRETRY}, {"&Ignore", IDIGNORE}};
      break;
    case MB_YESNOCANCEL:
      spec.buttons = {{"&Yes", IDYES}, {"&No", IDNO}, {"Cancel", IDCANCEL}};
      spec.cancelButton = 2;
      break;
    case MB_YESNO:
      spec.buttons = {{"&Yes", IDYES}, {"&No", IDNO}};
      break;
    case MB_RETRYCANCEL:
      spec.buttons = {{"&Retry", IDRETRY}, {"Cancel", IDCANCEL}};
      spec.cancelButton = 1;
      break;
    default:
      spec.buttons = {{"OK", IDOK}};
      spec.cancelButton = 0;
      break;
  }
  // The default-button bits start at bit 8: MB_DEFBUTTON2 (0x100) gives index 1. An index past the
  // buttons falls back to the first.
  spec.defaultButton = static_cast<int>((type & MB_DEFMASK) >> 8);
  if (spec.defaultButton >= static_cast<int>(spec.buttons.size())) {
    spec.defaultButton = 0;
  }
  return ShowMessageDialog(spec);
}

bool InputQuery(HWND owner, const std::string& caption, const std::string& prompt, std::string& value) {
  if (DialogsAreHeadless()) {
    // Headless input is read only from a terminal; otherwise the query fails without waiting.
    if (isatty(STDIN_FILENO) == 0) {
      return false;
    }
    std::fprintf(stderr, "%s: %s ", caption.c_str(), NormalizeLineBreaks(prompt).c_str());
    std::fflush(stderr);
    std::string line;
    if (!std::getline(std::cin, line)) {
      return false;
    }
    // A CR left by a CRLF line end is dropped.
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    value = line;
    return true;
  }
  DialogState d;
  d.spec.owner = owner;
  d.spec.caption = caption;
  d.spec.buttons = {{"OK", IDOK}, {"Cancel", IDCANCEL}};
  d.spec.defaultButton = 0;
  d.spec.cancelButton = 1;
  d.prompt = NormalizeLineBreaks(prompt);
  d.hasEdit = true;
  d.value = value;
  // `value` changes only when OK (or Enter) answered; Cancel, Escape and the close box leave it as
  // it was.
  if (RunDialog(d) != IDOK) {
    return false;
  }
  value = d.value;
  return true;
}

}  // namespace plat
