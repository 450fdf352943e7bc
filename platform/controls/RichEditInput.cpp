// The rich edit's keyboard and mouse.
#include "platform/controls/RichEditInput.h"

#include <algorithm>
#include <string>

#include "platform/controls/RichEditCommands.h"
#include "platform/controls/RichEditView.h"
#include "platform/core/Utf8.h"

namespace plat::rich {
namespace {

// While a drag is above or below the text, each timer tick scrolls one more line.
constexpr UINT kAutoScrollMs = 50;

enum class CharClass { kBlank, kBreak, kWord, kOther };

CharClass ClassAt(const TextStore& text, std::size_t pos) {
  const int line = text.LineOf(pos);
  const std::size_t offset = pos - text.LineStart(line);
  // An offset at or past the line's text is its line end.
  if (offset >= text.LineLength(line)) {
    return CharClass::kBreak;
  }
  const auto c = static_cast<unsigned char>(text.LineText(line)[offset]);
  if (c == ' ' || c == '\t') {
    return CharClass::kBlank;
  }
  // Every byte from 0x80 counts as part of a word, so multi-byte characters join the words around
  // them. Only the first byte at pos is checked.
  if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80) {
    return CharClass::kWord;
  }
  return CharClass::kOther;
}

bool Held(int vk) {
  // The high bit of GetKeyState is set while the key is down.
  return (GetKeyState(vk) & 0x8000) != 0;
}

// Moves the caret; with extend the anchor stays.
void MoveTo(HWND hwnd, RichEditState& s, std::size_t pos, bool extend, bool keepX = false) {
  Select(hwnd, s, extend ? s.sel.anchor : pos, pos, keepX);
}

// Up and down: the line `delta` away, at the x the moves keep.
void MoveLines(HWND hwnd, RichEditState& s, int delta, bool extend) {
  const int line = s.text.LineOf(s.sel.caret);
  // The x is kept across a run of up and down moves, so passing a short line does not lose the
  // column.
  const int x = s.desiredX >= 0 ? s.desiredX : XOfPos(s, s.sel.caret);
  // At the first or last line the target is the same line, and the caret stays put.
  const int target = std::clamp(line + delta, 0, s.text.LineCount() - 1);
  MoveTo(hwnd, s, target == line ? s.sel.caret : PosAtX(s, target, x), extend, true);
  // The x is stored after the move, because a first move starts with desiredX at -1.
  s.desiredX = x;
}

// Page Up and Page Down: the view moves a page, the caret the same number of lines.
void MovePage(HWND hwnd, RichEditState& s, int direction, bool extend) {
  const int page = PageLines(hwnd, s);
  // The view scrolls first, so the caret's new line is already in view when it is placed.
  ScrollView(hwnd, s, s.topLine + direction * page, s.scrollX);
  MoveLines(hwnd, s, direction * page, extend);
}

void HorizontalKey(HWND hwnd, RichEditState& s, bool right, bool ctrl, bool shift) {
  // A plain arrow with a selection collapses it to the end in that direction instead of moving.
  if (!shift && !ctrl && !s.sel.Empty()) {
    const std::size_t end = right ? s.sel.Max() : s.sel.Min();
    MoveTo(hwnd, s, end, false);
    return;
  }
  std::size_t pos = s.sel.caret;
  if (ctrl) {
    pos = right ? WordRight(s.text, pos) : WordLeft(s.text, pos);
  } else {
    pos = right ? s.text.Next(pos) : s.text.Prev(pos);
  }
  MoveTo(hwnd, s, pos, shift);
}

void HomeEndKey(HWND hwnd, RichEditState& s, bool end, bool ctrl, bool shift) {
  std::size_t pos = end ? s.text.Length() : 0;
  if (!ctrl) {
    const int line = s.text.LineOf(s.sel.caret);
    // Without Ctrl, Home and End go to the start or the end of the caret's line, before its line
    // break.
    pos = s.text.LineStart(line) + (end ? s.text.LineLength(line) : 0);
  }
  MoveTo(hwnd, s, pos, shift);
}

// The Ctrl shortcuts; false for a key that is none.
bool Shortcut(HWND hwnd, RichEditState& s, UINT vk) {
  // Cut, paste, undo and redo are still taken as shortcuts when the edit is read-only, but they do
  // nothing.
  const bool writable = !ReadOnly(hwnd);
  switch (vk) {
    case 'A':
      Select(hwnd, s, 0, s.text.Length());
      OfferSelection(s);
      return true;
    case 'C':
    case VK_INSERT:
      CopySelection(s);
      return true;
    case 'X':
      if (writable) {
        CutSelection(hwnd, s);
      }
      return true;
    case 'V':
      if (writable) {
        Paste(hwnd, s);
      }
      return true;
    case 'Z':
    case 'Y':
      if (writable) {
        UndoOrRedo(hwnd, s, vk == 'Y');
      }
      return true;
    default:
      return false;
  }
}

void EditingKey(HWND hwnd, RichEditState& s, UINT vk, bool shift) {
  if (ReadOnly(hwnd)) {
    return;
  }
  if (vk == VK_DELETE) {
    // Shift+Delete cuts and Shift+Insert pastes, as in standard edit controls.
    shift ? CutSelection(hwnd, s) : DeleteAtCaret(hwnd, s, false);
  } else if (vk == VK_INSERT && shift) {
    Paste(hwnd, s);
  }
}

POINT MousePoint(LPARAM lParam) {
  // The casts to short keep the sign, so points left of or above the client area are negative.
  return POINT{static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam))),
               static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lParam)))};
}

// A drag at p: lines above or below the text start the scrolling timer; the caret follows the point.
void Drag(HWND hwnd, RichEditState& s, POINT p) {
  RECT area = TextArea(hwnd);
  // The direction is -1 above the text area, 1 below it and 0 inside it. The timer starts and
  // stops only when the direction changes to or from 0.
  const int direction = p.y < area.top ? -1 : (p.y >= area.bottom ? 1 : 0);
  if (direction != 0 && s.autoScroll == 0) {
    SetTimer(hwnd, kAutoScrollTimer, kAutoScrollMs);
  } else if (direction == 0 && s.autoScroll != 0) {
    KillTimer(hwnd, kAutoScrollTimer);
  }
  s.autoScroll = direction;
  if (direction != 0) {
    ScrollView(hwnd, s, s.topLine + direction, s.scrollX);
  }
  // The point is held inside the text area so the caret lands on a visible line. max keeps the
  // range valid for an area with no height.
  p.y = std::clamp<LONG>(p.y, area.top, std::max(area.top, area.bottom - 1));
  MoveTo(hwnd, s, PosAtPoint(hwnd, s, p), true);
}

// The end of a press that selects: what it selected is offered to other programs.
void EndDrag(HWND hwnd, RichEditState& s) {
  // EndDrag may be called when no drag is on; it then does nothing.
  if (s.autoScroll != 0) {
    KillTimer(hwnd, kAutoScrollTimer);
    s.autoScroll = 0;
  }
  if (s.selecting) {
    s.selecting = false;
    OfferSelection(s);
  }
}

}  // namespace

std::size_t WordRight(const TextStore& text, std::size_t pos) {
  // Past the end, the answer is the end.
  if (pos >= text.Length()) {
    return text.Length();
  }
  const CharClass start = ClassAt(text, pos);
  // From a line end, one step goes to the start of the next line.
  if (start == CharClass::kBreak) {
    return text.Next(pos);
  }
  // This passes the run of the starting class, unless it starts on a blank, and then the blanks
  // after it. For "foo  bar" at 0, it passes "foo" and two blanks and answers 5.
  while (pos < text.Length() && start != CharClass::kBlank && ClassAt(text, pos) == start) {
    pos = text.Next(pos);
  }
  while (pos < text.Length() && ClassAt(text, pos) == CharClass::kBlank) {
    pos = text.Next(pos);
  }
  return pos;
}

std::size_t WordLeft(const TextStore& text, std::size_t pos) {
  std::size_t p = std::min(pos, text.Length());
  // Blanks before pos are skipped first. For "foo  bar" at 5, p goes to 3, and the run of word
  // characters then takes it to 0.
  while (p > 0 && ClassAt(text, text.Prev(p)) == CharClass::kBlank) {
    p = text.Prev(p);
  }
  if (p == 0) {
    return 0;
  }
  const CharClass before = ClassAt(text, text.Prev(p));
  if (before == CharClass::kBreak) {
    // A line break straight before pos is stepped over. After skipped blanks, the answer stops
    // just after the break.
    return p == pos ? text.Prev(p) : p;
  }
  while (p > 0 && ClassAt(text, text.Prev(p)) == before) {
    p = text.Prev(p);
  }
  return p;
}

Selection WordAt(const TextStore& text, std::size_t pos) {
  const int line = text.LineOf(pos);
  const std::size_t start = text.LineStart(line);
  const std::size_t end = start + text.LineLength(line);
  pos = std::min(pos, end);
  // A point at or past the line's end takes the last character of the line, so a click there
  // selects the last word. An empty line answers an empty selection.
  if (pos == end && pos > start) {
    pos = text.Prev(pos);
  }
  if (pos == end) {
    return Selection{pos, pos};
  }
  const CharClass cls = ClassAt(text, pos);
  std::size_t a = pos;
  while (a > start && ClassAt(text, text.Prev(a)) == cls) {
    a = text.Prev(a);
  }
  std::size_t b = pos;
  while (b < end && ClassAt(text, b) == cls) {
    b = text.Next(b);
  }
  return Selection{a, b};
}

void KeyDown(HWND hwnd, RichEditState& s, UINT vk) {
  const bool shift = Held(VK_SHIFT);
  const bool ctrl = Held(VK_CONTROL);
  // Ctrl with Alt held is not taken as a shortcut.
  if (ctrl && !Held(VK_MENU) && Shortcut(hwnd, s, vk)) {
    return;
  }
  switch (vk) {
    case VK_LEFT:
    case VK_RIGHT:
      HorizontalKey(hwnd, s, vk == VK_RIGHT, ctrl, shift);
      break;
    case VK_UP:
    case VK_DOWN:
      MoveLines(hwnd, s, vk == VK_UP ? -1 : 1, shift);
      break;
    case VK_PRIOR:
    case VK_NEXT:
      MovePage(hwnd, s, vk == VK_PRIOR ? -1 : 1, shift);
      break;
    case VK_HOME:
    case VK_END:
      HomeEndKey(hwnd, s, vk == VK_END, ctrl, shift);
      break;
    case VK_DELETE:
    case VK_INSERT:
      // Delete and Insert return here, since they make no selection to offer.
      EditingKey(hwnd, s, vk, shift);
      return;
    default:
      return;
  }
  // Shift with a caret move makes a selection, which other programs are offered.
  if (shift) {
    OfferSelection(s);
  }
}

void Char(HWND hwnd, RichEditState& s, char32_t ch) {
  if (ReadOnly(hwnd)) {
    return;
  }
  if (ch == '\b') {
    DeleteAtCaret(hwnd, s, true);
  } else if (ch == '\r') {
    // Enter inserts CR LF, the line break the text is stored with.
    ReplaceSelection(hwnd, s, "\r\n", EditKind::kTyping);
  } else if (ch == '\t' || (ch >= 32 && ch != 127)) {
    ReplaceSelection(hwnd, s, Utf8(ch), EditKind::kTyping);
  }
}

bool Mouse(HWND hwnd, Message& m, RichEditState& s) {
  switch (m.msg) {
    case WM_LBUTTONDOWN:
      if (GetFocus() != hwnd) {
        SetFocus(hwnd);
      }
      // With Shift, the anchor stays and the click extends the selection.
      MoveTo(hwnd, s, PosAtPoint(hwnd, s, MousePoint(m.lParam)), (m.wParam & MK_SHIFT) != 0);
      s.selecting = true;
      // The capture keeps mouse moves coming while the pointer is outside the window.
      SetCapture(hwnd);
      return true;
    case WM_LBUTTONDBLCLK: {
      const Selection word = WordAt(s.text, PosAtPoint(hwnd, s, MousePoint(m.lParam)));
      Select(hwnd, s, word.anchor, word.caret);
      OfferSelection(s);
      return true;
    }
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
      if (GetFocus() != hwnd) {
        SetFocus(hwnd);
      }
      PastePrimary(hwnd, s, PosAtPoint(hwnd, s, MousePoint(m.lParam)));
      return true;
    case WM_MOUSEMOVE:
      if (s.selecting) {
        Drag(hwnd, s, MousePoint(m.lParam));
      }
      return true;
    case WM_LBUTTONUP:
      if (s.selecting) {
        EndDrag(hwnd, s);
        ReleaseCapture();
      }
      return true;
    case WM_CAPTURECHANGED:
      EndDrag(hwnd, s);
      return true;
    case WM_TIMER:
      // Other timers are left to the caller.
      if (m.wParam != kAutoScrollTimer) {
        return false;
      }
      // A tick after the drag has ended stops the timer through EndDrag.
      if (s.selecting && s.autoScroll != 0) {
        POINT cursor;
        GetCursorPos(cursor);
        ScreenToClient(hwnd, cursor);
        Drag(hwnd, s, cursor);
      } else {
        EndDrag(hwnd, s);
      }
      return true;
    case WM_MOUSEWHEEL: {
      const auto delta = static_cast<short>(HIWORD(m.wParam));
      // Each WHEEL_DELTA scrolls three lines, and a positive delta moves toward the top. For
      // example, 120 gives topLine - 3 and 40 gives topLine - 1, since 40 × 3 / 120 = 1.
      ScrollView(hwnd, s, s.topLine - delta * 3 / WHEEL_DELTA, s.scrollX);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace plat::rich
