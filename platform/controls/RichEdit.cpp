// The "RichEdit20A" window class: its state per window and the dispatch of its messages to the
// commands, the view and the input handling.
#include "platform/controls/RichEdit.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/controls/ControlCommon.h"
#include "platform/controls/RichEditCommands.h"
#include "platform/controls/RichEditInput.h"
#include "platform/controls/RichEditView.h"
#include "platform/window/AttachedData.h"

namespace plat {
namespace rich {
namespace {

// The map from each window to its state is a function-local static, so it is built on first use;
// RichEditProc and Create reach it only through here.
AttachedData<RichEditState>& States() {
  static AttachedData<RichEditState> states;
  return states;
}

DWORD Style(HWND hwnd) {
  return static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
}

void SetStyleBit(HWND hwnd, DWORD bit, bool on) {
  const DWORD style = Style(hwnd);
  // Reads the style, then writes it back with just the one bit changed, so the other style bits
  // stay as they were.
  SetWindowLongPtr(hwnd, GWL_STYLE, static_cast<LONG_PTR>(on ? style | bit : style & ~bit));
}

// A position of a message: -1 (any negative value) is the end of the text.
std::size_t Position(const RichEditState& s, LONG_PTR pos) {
  // For example, with a text of 10 bytes, pos 25 gives 10, pos -1 gives 10 and pos 4 gives 4.
  return pos < 0 ? s.text.Length() : std::min(static_cast<std::size_t>(pos), s.text.Length());
}

LRESULT Result(std::size_t value) {
  return static_cast<LRESULT>(value);
}

// Copies text into a caller's buffer with a terminating NUL; answers the bytes copied.
LRESULT CopyOut(const std::string& text, char* out) {
  // A null buffer gets nothing and the answer is 0; otherwise the buffer needs room for
  // text.size() + 1 bytes.
  if (out == nullptr) {
    return 0;
  }
  std::memcpy(out, text.data(), text.size());
  out[text.size()] = '\0';
  return Result(text.size());
}

void InvalidateSelection(HWND hwnd, const RichEditState& s) {
  // Only a non-empty selection has highlighted text whose look can change, and with redraw off
  // nothing is invalidated at all.
  if (s.redraw && !s.sel.Empty()) {
    InvalidateRect(hwnd, nullptr, false);
  }
}

bool SelectionMessage(HWND hwnd, Message& m, RichEditState& s) {
  switch (m.msg) {
    case EM_GETSEL: {
      const auto from = static_cast<DWORD>(s.sel.Min());
      const auto to = static_cast<DWORD>(s.sel.Max());
      if (m.wParam != 0) {
        *reinterpret_cast<DWORD*>(m.wParam) = from;
      }
      if (m.lParam != 0) {
        *reinterpret_cast<DWORD*>(m.lParam) = to;
      }
      // The packed answer holds 16-bit positions, so -1 is answered once the end passes 0xFFFF;
      // the full values still reach the DWORDs the caller passed. A selection of 3..7 packs to
      // 0x00070003.
      m.result = to > 0xFFFF ? -1 : MAKELONG(static_cast<WORD>(from), static_cast<WORD>(to));
      return true;
    }
    case EM_SETSEL: {
      const auto from = static_cast<LONG_PTR>(m.wParam);
      // A negative start collapses the selection onto the caret. Otherwise both ends go through
      // Position, so wParam 0 with lParam -1 selects the whole text.
      from < 0 ? Select(hwnd, s, s.sel.caret, s.sel.caret)
               : Select(hwnd, s, Position(s, from), Position(s, m.lParam));
      return true;
    }
    case EM_EXGETSEL:
      if (auto* range = reinterpret_cast<CHARRANGE*>(m.lParam)) {
        range->cpMin = static_cast<LONG>(s.sel.Min());
        range->cpMax = static_cast<LONG>(s.sel.Max());
      }
      return true;
    case EM_EXSETSEL:
      if (const auto* range = reinterpret_cast<const CHARRANGE*>(m.lParam)) {
        if (range->cpMin < 0) {
          Select(hwnd, s, s.sel.caret, s.sel.caret);
        } else {
          const std::size_t a = Position(s, range->cpMin);
          const std::size_t b = Position(s, range->cpMax);
          // The ends are ordered here, so a range given backwards still selects the same span; the
          // answer is the caret after the change.
          Select(hwnd, s, std::min(a, b), std::max(a, b));
        }
      }
      m.result = Result(s.sel.caret);
      return true;
    case EM_GETSELTEXT:
      m.result = CopyOut(s.text.Text(s.sel.Min(), s.sel.Max()), reinterpret_cast<char*>(m.lParam));
      return true;
    case EM_REPLACESEL: {
      const char* text = reinterpret_cast<const char*>(m.lParam);
      // A null lParam replaces the selection with nothing. wParam nonzero makes the change an undo
      // step; zero records none.
      ReplaceSelection(hwnd, s, text != nullptr ? text : "", EditKind::kOther,
                       m.wParam != 0 ? UndoMode::kStep : UndoMode::kNone);
      return true;
    }
    case EM_HIDESELECTION:
      // wParam 0 sets ES_NOHIDESEL, so the selection stays shown without the focus; nonzero clears
      // it. Only an unfocused window looks different after the change, so only then is it
      // repainted.
      SetStyleBit(hwnd, ES_NOHIDESEL, m.wParam == 0);
      if (!s.focused) {
        InvalidateSelection(hwnd, s);
      }
      return true;
    default:
      return false;
  }
}

LRESULT GetLine(const RichEditState& s, WPARAM line, char* buffer) {
  if (buffer == nullptr || line >= static_cast<WPARAM>(s.text.LineCount())) {
    return 0;
  }
  WORD size = 0;
  // By the EM_GETLINE convention, the first WORD of the buffer holds its size on entry. The line
  // is copied over it without a terminating NUL, and at most that many bytes are copied.
  std::memcpy(&size, buffer, sizeof size);
  const std::string_view text = s.text.LineText(static_cast<int>(line));
  const std::size_t n = std::min<std::size_t>(size, text.size());
  std::memcpy(buffer, text.data(), n);
  return Result(n);
}

bool LineMessage(Message& m, const RichEditState& s) {
  const auto arg = static_cast<LONG_PTR>(m.wParam);
  switch (m.msg) {
    case EM_GETLINECOUNT:
      m.result = s.text.LineCount();
      return true;
    case EM_LINEINDEX: {
      const int line =
          arg < 0 ? s.text.LineOf(s.sel.caret) : static_cast<int>(std::min<LONG_PTR>(arg, INT32_MAX));
      m.result = line < s.text.LineCount() ? Result(s.text.LineStart(line)) : -1;
      return true;
    }
    case EM_LINELENGTH:
      // A negative wParam measures the caret's line; any other value is a position whose line is
      // measured.
      m.result = Result(s.text.LineLength(s.text.LineOf(arg < 0 ? s.sel.caret : Position(s, arg))));
      return true;
    case EM_LINEFROMCHAR:
      m.result = s.text.LineOf(arg < 0 ? s.sel.Min() : Position(s, arg));
      return true;
    case EM_EXLINEFROMCHAR:
      // The extended form takes its position from lParam, not wParam; a negative one means the
      // start of the selection.
      m.result = s.text.LineOf(m.lParam < 0 ? s.sel.Min() : Position(s, m.lParam));
      return true;
    case EM_GETLINE:
      m.result = GetLine(s, m.wParam, reinterpret_cast<char*>(m.lParam));
      return true;
    case EM_GETFIRSTVISIBLELINE:
      m.result = s.topLine;
      return true;
    default:
      return false;
  }
}

bool TextMessage(HWND hwnd, Message& m, RichEditState& s) {
  switch (m.msg) {
    case WM_SETTEXT: {
      const char* text = reinterpret_cast<const char*>(m.lParam);
      SetWholeText(hwnd, s, text != nullptr ? text : "");
      m.result = 1;
      return true;
    }
    case EM_SETTEXTBYTES: {
      const char* bytes = reinterpret_cast<const char*>(m.lParam);
      // wParam counts the bytes, so a NUL inside the data is kept as text; a null pointer empties
      // the control.
      SetWholeText(hwnd, s, bytes != nullptr ? std::string_view(bytes, m.wParam) : std::string_view());
      m.result = 1;
      return true;
    }
    case WM_GETTEXTLENGTH:
      m.result = Result(s.text.Length());
      return true;
    case WM_GETTEXT:
      // wParam is the buffer size including the NUL, so at most wParam - 1 bytes are asked for; a
      // size of 0 copies nothing.
      m.result = m.wParam == 0 ? 0
                               : CopyOut(s.text.Text(0, static_cast<std::size_t>(m.wParam) - 1),
                                         reinterpret_cast<char*>(m.lParam));
      return true;
    case EM_GETTEXTRANGE: {
      const auto* range = reinterpret_cast<const TEXTRANGEA*>(m.lParam);
      m.result = 0;
      if (range != nullptr && range->chrg.cpMin >= 0) {
        const std::size_t from = Position(s, range->chrg.cpMin);
        // A negative start answers 0. The end is raised to the start, so a reversed range copies
        // nothing but the NUL.
        const std::size_t to = std::max(from, Position(s, range->chrg.cpMax));
        m.result = CopyOut(s.text.Text(from, to), range->lpstrText);
      }
      return true;
    }
    default:
      return false;
  }
}

bool ClipboardMessage(HWND hwnd, Message& m, RichEditState& s) {
  // Read-only is asked only by the messages that change the text: every message of the control comes here.
  const auto writable = [hwnd] { return !ReadOnly(hwnd); };
  switch (m.msg) {
    case WM_COPY:
      CopySelection(s);
      return true;
    case WM_CUT:
      if (writable()) {
        CutSelection(hwnd, s);
      }
      return true;
    case WM_PASTE:
      if (writable()) {
        Paste(hwnd, s);
      }
      return true;
    case WM_CLEAR:
      if (writable() && !s.sel.Empty()) {
        ReplaceSelection(hwnd, s, "");
      }
      return true;
    default:
      return false;
  }
}

bool UndoMessage(HWND hwnd, Message& m, RichEditState& s) {
  switch (m.msg) {
    case EM_UNDO:
    case WM_UNDO:
    case EM_REDO:
      // A read-only control neither undoes nor redoes. The answer is 1 only when UndoOrRedo
      // reports a step was applied; EM_UNDO and WM_UNDO both undo.
      m.result = !ReadOnly(hwnd) && UndoOrRedo(hwnd, s, m.msg == EM_REDO) ? 1 : 0;
      return true;
    case EM_CANUNDO:
      m.result = s.undo.CanUndo() ? 1 : 0;
      return true;
    case EM_CANREDO:
      m.result = s.undo.CanRedo() ? 1 : 0;
      return true;
    case EM_EMPTYUNDOBUFFER:
      s.undo.Clear();
      return true;
    default:
      return false;
  }
}

bool SettingMessage(HWND hwnd, Message& m, RichEditState& s) {
  switch (m.msg) {
    case EM_GETMODIFY:
      m.result = s.modified ? 1 : 0;
      return true;
    case EM_SETMODIFY:
      s.modified = m.wParam != 0;
      return true;
    case EM_EXLIMITTEXT:
    case EM_LIMITTEXT: {
      const auto limit =
          static_cast<LONG_PTR>(m.msg == EM_LIMITTEXT ? static_cast<LPARAM>(m.wParam) : m.lParam);
      s.limit = limit <= 0 ? std::numeric_limits<std::size_t>::max() : static_cast<std::size_t>(limit);
      return true;
    }
    case EM_GETLIMITTEXT:
      // The size_t limit is capped at INT64_MAX so that "no limit" reads back as a large positive
      // LRESULT rather than a negative one.
      m.result = static_cast<LRESULT>(std::min<std::size_t>(s.limit, INT64_MAX));
      return true;
    case EM_SETREADONLY:
      SetStyleBit(hwnd, ES_READONLY, m.wParam != 0);
      m.result = 1;
      return true;
    case EM_SETEVENTMASK:
      // The old mask is read into the answer before the new one is stored, so the caller gets the
      // previous mask back.
      m.result = static_cast<LRESULT>(s.eventMask);
      s.eventMask = static_cast<DWORD>(m.lParam);
      return true;
    case EM_GETEVENTMASK:
      m.result = static_cast<LRESULT>(s.eventMask);
      return true;
    case EM_SETBKGNDCOLOR:
      // The answer is the previous background, which is the system window colour when none was
      // set. wParam nonzero returns to that system colour, and otherwise lParam becomes the
      // colour.
      m.result = static_cast<LRESULT>(s.background.value_or(GetSysColor(COLOR_WINDOW)));
      s.background = m.wParam != 0 ? std::nullopt : std::optional<COLORREF>(static_cast<COLORREF>(m.lParam));
      if (s.redraw) {
        InvalidateRect(hwnd, nullptr, false);
      }
      return true;
    default:
      return false;
  }
}

bool FormatMessage(HWND hwnd, Message& m, RichEditState& s) {
  switch (m.msg) {
    case EM_SETCHARFORMAT:
      if (const auto* cf = reinterpret_cast<const CHARFORMATA*>(m.lParam)) {
        SetCharFormat(hwnd, s, m.wParam, *cf);
      }
      m.result = 1;
      return true;
    case EM_GETCHARFORMAT:
      m.result = 0;
      if (auto* cf = reinterpret_cast<CHARFORMATA*>(m.lParam)) {
        m.result = static_cast<LRESULT>(GetCharFormat(s, m.wParam, *cf));
      }
      return true;
    case WM_SETFONT:
      // wParam carries a Font pointer. Its logical font becomes the default format, and the
      // message still goes on to the shared font handling afterwards.
      if (const auto* font = reinterpret_cast<const Font*>(m.wParam)) {
        SetDefaultFont(hwnd, s, font->LogFont());
      }
      ctl::HandleFontMessage(hwnd, m);
      return true;
    case WM_GETFONT:
      // This answers the raw pointer of the font the default format resolves to; the font cache
      // keeps that font.
      m.result = reinterpret_cast<LRESULT>(s.fonts.ForFormat(s.formats, kDefaultFormat).Font().get());
      return true;
    default:
      return false;
  }
}

// The first line a scroll request asks for.
int VerticalTarget(HWND hwnd, RichEditState& s, WORD request, WORD thumb) {
  SCROLLINFO info;
  info.fMask = SIF_TRACKPOS;
  switch (request) {
    case SB_LINEUP:
    case SB_LINEDOWN:
      // Targets here are not clamped. Line up from topLine 0 gives -1, and SB_BOTTOM gives
      // LineCount, one past the last line; ScrollView receives them as they are.
      return s.topLine + (request == SB_LINEUP ? -1 : 1);
    case SB_PAGEUP:
    case SB_PAGEDOWN:
      return s.topLine + (request == SB_PAGEUP ? -1 : 1) * PageLines(hwnd, s);
    case SB_TOP:
      return 0;
    case SB_BOTTOM:
      return s.text.LineCount();
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      // The 32-bit track position from the bar is preferred to the 16-bit thumb in wParam. The
      // thumb is used when the window has no vertical bar or GetScrollInfo fails.
      return (Style(hwnd) & WS_VSCROLL) && GetScrollInfo(hwnd, SB_VERT, info) ? info.nTrackPos : thumb;
    default:
      return s.topLine;
  }
}

int HorizontalTarget(HWND hwnd, RichEditState& s, WORD request, WORD thumb) {
  // One line step is the average character width of the default font, at least 1 pixel; a page is
  // the width of the text area.
  const int step = std::max(1, s.fonts.ForFormat(s.formats, kDefaultFormat).AverageWidth());
  const RECT area = TextArea(hwnd);
  SCROLLINFO info;
  info.fMask = SIF_TRACKPOS;
  switch (request) {
    case SB_LINELEFT:
    case SB_LINERIGHT:
      return s.scrollX + (request == SB_LINELEFT ? -step : step);
    case SB_PAGELEFT:
    case SB_PAGERIGHT:
      return s.scrollX + (request == SB_PAGELEFT ? -1 : 1) * (area.right - area.left);
    case SB_LEFT:
      return 0;
    case SB_RIGHT:
      return Widest(s);
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      return (Style(hwnd) & WS_HSCROLL) && GetScrollInfo(hwnd, SB_HORZ, info) ? info.nTrackPos : thumb;
    default:
      return s.scrollX;
  }
}

void SetRedraw(HWND hwnd, Message& m, RichEditState& s) {
  // Default processing runs first. After that, a repeat of the current setting changes nothing.
  DefWindowProc(hwnd, m);
  const bool on = m.wParam != 0;
  if (on == s.redraw) {
    return;
  }
  s.redraw = on;
  if (on) {
    // Turning painting back on clamps the view and refreshes once, covering what changed while
    // redraw was off.
    ClampView(hwnd, s);
    Refresh(hwnd, s);
  }
}

void Focus(HWND hwnd, RichEditState& s, bool focused) {
  s.focused = focused;
  s.caretHeight = 0;
  if (focused) {
    PlaceCaret(hwnd, s);
  } else {
    // Losing the focus ends any drag selection in progress and removes the caret. caretHeight is
    // reset to 0 on both gain and loss of focus.
    s.selecting = false;
    DestroyCaret();
  }
  // Whether the selection is highlighted depends on the focus, so the selection area is
  // invalidated either way.
  InvalidateSelection(hwnd, s);
}

bool ViewMessage(HWND hwnd, Message& m, RichEditState& s) {
  switch (m.msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      if (HDC dc = BeginPaint(hwnd, ps)) {
        Paint(hwnd, dc, s);
      }
      EndPaint(hwnd, ps);
      return true;
    }
    case WM_ERASEBKGND:
      // Answering 1 marks the background as erased, so no separate erase happens before WM_PAINT.
      m.result = 1;
      return true;
    case WM_SIZE:
      // Both cached scroll-bar values are reset, so the following Refresh sets the bars up again
      // for the new size.
      s.bars[SB_HORZ] = s.bars[SB_VERT] = BarValues{};
      ClampView(hwnd, s);
      Refresh(hwnd, s);
      return true;
    case WM_SETREDRAW:
      SetRedraw(hwnd, m, s);
      return true;
    case WM_VSCROLL:
      ScrollView(hwnd, s, VerticalTarget(hwnd, s, LOWORD(m.wParam), HIWORD(m.wParam)), s.scrollX);
      return true;
    case WM_HSCROLL:
      ScrollView(hwnd, s, s.topLine, HorizontalTarget(hwnd, s, LOWORD(m.wParam), HIWORD(m.wParam)));
      return true;
    case EM_LINESCROLL: {
      const int step = s.fonts.ForFormat(s.formats, kDefaultFormat).AverageWidth();
      // lParam counts lines and wParam counts characters, which become pixels at the default
      // font's average width: wParam 3 with width 7 scrolls 21 pixels.
      ScrollView(hwnd, s, s.topLine + static_cast<int>(m.lParam),
                 s.scrollX + static_cast<int>(m.wParam) * step);
      m.result = 1;
      return true;
    }
    case EM_SCROLLCARET:
      ScrollToCaret(hwnd, s);
      return true;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      Focus(hwnd, s, m.msg == WM_SETFOCUS);
      return true;
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, false);
      return true;
    default:
      return false;
  }
}

bool InputMessage(HWND hwnd, Message& m, RichEditState& s) {
  switch (m.msg) {
    case WM_KEYDOWN:
      KeyDown(hwnd, s, static_cast<UINT>(m.wParam));
      return true;
    case WM_CHAR:
      Char(hwnd, s, static_cast<char32_t>(m.wParam));
      return true;
    case WM_GETDLGCODE:
      m.result = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS | DLGC_WANTALLKEYS;
      return true;
    case WM_SETCURSOR:
      // Outside the client area the message goes on to default processing, which keeps the frame's
      // own cursors.
      if (LOWORD(static_cast<std::uintptr_t>(m.lParam)) != HTCLIENT) {
        return false;
      }
      SetCursor(IDC_IBEAM);
      m.result = 1;
      return true;
    default:
      // Any message not claimed above is offered to Mouse, and its answer decides whether default
      // processing follows.
      return Mouse(hwnd, m, s);
  }
}

void Create(HWND hwnd, Message& m) {
  auto state = std::make_unique<RichEditState>();
  const auto* cs = reinterpret_cast<const CREATESTRUCT*>(m.lParam);
  if (cs != nullptr && cs->lpszName != nullptr && *cs->lpszName != '\0') {
    // The initial window text gets its breaks normalized and is given one run of the default
    // format covering all of it.
    StyledText text{NormalizeBreaks(cs->lpszName), {}};
    AppendRun(text.runs, kDefaultFormat, text.text.size());
    state->text.Replace(0, 0, text);
  }
  States().Set(hwnd, std::move(state));
  // Answering 1 lets creation continue once the state is stored under this window.
  m.result = 1;
}

void RichEditProc(HWND hwnd, Message& m, ProcId) {
  if (m.msg == WM_NCCREATE) {
    Create(hwnd, m);
    return;
  }
  // The shared_ptr copy keeps the state alive until the message is done, even if the entry is
  // removed while it is being handled.
  std::shared_ptr<RichEditState> held = States().Find(hwnd);
  if (m.msg == WM_NCDESTROY || held == nullptr) {
    DefWindowProc(hwnd, m);
    return;
  }
  RichEditState& s = *held;
  // The groups are tried in this order and the first one that claims the message ends the
  // dispatch; the rest go to DefWindowProc.
  if (SelectionMessage(hwnd, m, s) || LineMessage(m, s) || TextMessage(hwnd, m, s) ||
      ClipboardMessage(hwnd, m, s) || UndoMessage(hwnd, m, s) || SettingMessage(hwnd, m, s) ||
      FormatMessage(hwnd, m, s) || ViewMessage(hwnd, m, s) || InputMessage(hwnd, m, s)) {
    return;
  }
  DefWindowProc(hwnd, m);
}

}  // namespace
}  // namespace rich

namespace ctl {

void RegisterRichEditClass() {
  WNDCLASS cls;
  cls.lpszClassName = kRichEditClass;
  // CS_DBLCLKS makes the window receive the double clicks that select a word.
  cls.style = CS_DBLCLKS;
  cls.hCursor = IDC_IBEAM;
  cls.lpfnWndProc = &rich::RichEditProc;
  RegisterClass(cls);
}

}  // namespace ctl
}  // namespace plat
