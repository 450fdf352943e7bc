// The view of the "EDIT" class: the first line shown and the horizontal offset, kept so that the caret
// shows, the scroll bars in step with them, the caret's place and the painting of the text and the
// selection.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/controls/EditInternal.h"

namespace plat::ctl::edit {
namespace {

// The text positions of a part of a line and the x of its first character.
struct ShownPart {
  std::size_t from = 0;
  std::size_t to = 0;
  int x = 0;
};

// The part of the line, drawn from x, that can show between left and right: the characters wholly left
// or right of them are left out (with one character more on either side, for glyphs that reach beyond
// their advance), so that painting a long line costs what shows of it.
ShownPart VisiblePart(HWND hwnd, const EditState& s, const Line& l, int x, int left, int right) {
  const std::string_view text(s.text);
  const std::size_t end = l.start + l.length;
  ShownPart part{l.start, end, x};
  std::size_t previous = l.start;
  int previousX = x;
  bool started = false;
  for (std::size_t i = l.start; i < end;) {
    std::size_t next = i + 1;
    while (next < end && IsContinuation(text[next])) {
      ++next;
    }
    const int after = x + Width(hwnd, s, text.substr(i, next - i));
    if (!started && after > left) {
      started = true;
      part.from = previous;
      part.x = previousX;
    }
    if (x >= right) {
      part.to = next;
      return part;
    }
    previous = i;
    previousX = x;
    x = after;
    i = next;
  }
  if (!started) {
    part.from = end;
  }
  return part;
}

// Paints a line drawn `shift` to the right of its place (a centred or right-aligned line).
void PaintLine(HWND hwnd, HDC dc, const EditState& s, const Line& l, int y, int shift, COLORREF text,
               COLORREF back) {
  RECT area = TextArea(hwnd);
  std::size_t selFrom = std::min(s.anchor, s.caret);
  std::size_t selTo = std::max(s.anchor, s.caret);
  bool showSel = s.focused || (Style(hwnd) & ES_NOHIDESEL);
  const ShownPart shown =
      VisiblePart(hwnd, s, l, area.left - s.scrollX, area.left - shift, area.right - shift);
  int x = shown.x;
  auto draw = [&](std::size_t from, std::size_t to, bool selected) {
    from = std::max(from, shown.from);
    to = std::min(to, shown.to);
    if (to <= from) {
      return;
    }
    std::string part = Shown(s, std::string_view(s.text).substr(from, to - from));
    dc->SetBkMode(selected ? OPAQUE : TRANSPARENT);
    dc->SetBkColor(selected ? GetSysColor(COLOR_HIGHLIGHT) : back);
    dc->SetTextColor(selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
    dc->TextOut(x, y, part);
    x += dc->TextWidth(part);
  };
  std::size_t end = l.start + l.length;
  if (!showSel || selTo <= l.start || selFrom >= end) {
    draw(l.start, end, false);
    return;
  }
  std::size_t a = std::max(selFrom, l.start);
  std::size_t b = std::min(selTo, end);
  draw(l.start, a, false);
  draw(a, b, true);
  draw(b, end, false);
}

}  // namespace

// The largest horizontal scroll offset: the widest line and the caret after it fit, and an offset the
// caret has already scrolled to stays reachable.
int MaxScrollX(HWND hwnd, const EditState& s, const std::vector<Line>& lines) {
  RECT area = TextArea(hwnd);
  return std::max(s.scrollX, WidestLine(hwnd, s, lines) + 1 - (area.right - area.left));
}

void UpdateScrollBars(HWND hwnd, const EditState& s) {
  const DWORD style = Style(hwnd);
  if (!Multi(hwnd) || !(style & (WS_VSCROLL | WS_HSCROLL))) {
    return;
  }
  const auto& lines = Layout(hwnd, s);
  SCROLLINFO info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
  if (style & WS_VSCROLL) {
    info.nMax = static_cast<int>(lines.size()) - 1;
    info.nPage = static_cast<UINT>(VisibleLines(hwnd));
    info.nPos = s.topLine;
    SetScrollInfo(hwnd, SB_VERT, info, true);
  }
  if (style & WS_HSCROLL) {
    RECT area = TextArea(hwnd);
    const int width = std::max<int>(1, area.right - area.left);
    info.nMax = MaxScrollX(hwnd, s, lines) + width - 1;
    info.nPage = static_cast<UINT>(width);
    info.nPos = s.scrollX;
    SetScrollInfo(hwnd, SB_HORZ, info, true);
  }
}

void ScrollCaret(HWND hwnd, EditState& s) {
  const auto& lines = Layout(hwnd, s);
  int line = LineOf(lines, s.caret);
  if (Multi(hwnd)) {
    int visible = VisibleLines(hwnd);
    if (line < s.topLine) {
      s.topLine = line;
    } else if (line >= s.topLine + visible) {
      s.topLine = line - visible + 1;
    }
    s.topLine = std::clamp(s.topLine, 0, MaxTopLine(hwnd, lines));
  }
  RECT area = TextArea(hwnd);
  const Line& l = lines[static_cast<std::size_t>(line)];
  int x = Width(hwnd, s, std::string_view(s.text).substr(l.start, s.caret - l.start));
  int width = area.right - area.left;
  if (x < s.scrollX) {
    s.scrollX = std::max(0, x - width / 3);
  } else if (x >= s.scrollX + width) {
    s.scrollX = x - width + width / 3;
  }
  if (Wraps(hwnd)) {
    s.scrollX = 0;
  }
}

void PlaceCaret(HWND hwnd, EditState& s) {
  if (!s.focused) {
    return;
  }
  const auto& lines = Layout(hwnd, s);
  int line = LineOf(lines, s.caret);
  const Line& l = lines[static_cast<std::size_t>(line)];
  RECT area = TextArea(hwnd);
  int x = area.left + Width(hwnd, s, std::string_view(s.text).substr(l.start, s.caret - l.start)) - s.scrollX;
  int y = area.top + (line - s.topLine) * LineHeight(hwnd);
  SetCaretPos(x, y);
}

// Shows the edit anew after its text or scroll offsets changed.
void Redraw(HWND hwnd, EditState& s) {
  InvalidateRect(hwnd, nullptr, true);
  PlaceCaret(hwnd, s);
  UpdateScrollBars(hwnd, s);
}

void Paint(HWND hwnd, HDC dc, const EditState& s) {
  RECT client;
  GetClientRect(hwnd, client);
  const bool enabled = IsWindowEnabled(hwnd);
  bool plain = ReadOnly(hwnd) || !enabled;
  dc->SetTextColor(GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
  const COLORREF face = GetSysColor(plain && !Multi(hwnd) ? COLOR_BTNFACE : COLOR_WINDOW);
  COLORREF back = AskColors(hwnd, plain ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT, dc, face);
  COLORREF text = dc->GetTextColor();
  if (!enabled) {
    // A disabled edit looks disabled whatever its parent answered (a form answers with the control's own
    // colours): grey text, and a one-line edit on the button face, as a disabled combo box shows.
    text = GetSysColor(COLOR_GRAYTEXT);
    if (!Multi(hwnd)) {
      back = face;
    }
  }
  dc->FillRect(client, CreateSolidBrush(back));
  dc->SelectFont(ControlFont(hwnd));
  RECT area = TextArea(hwnd);
  const bool formatted = s.format.has_value();
  dc->IntersectClipRect(area.left, formatted ? area.top : client.top, area.right,
                        formatted ? area.bottom : client.bottom);
  const auto& lines = Layout(hwnd, s);
  const int height = LineHeight(hwnd);
  DWORD align = Style(hwnd) & (ES_CENTER | ES_RIGHT);
  for (int i = s.topLine; i < static_cast<int>(lines.size()); ++i) {
    int y = area.top + (i - s.topLine) * height;
    if (y >= client.bottom) {
      break;
    }
    const Line& l = lines[static_cast<std::size_t>(i)];
    int shift = 0;
    if (align != 0) {
      int free =
          (area.right - area.left) - Width(hwnd, s, std::string_view(s.text).substr(l.start, l.length));
      shift = (align & ES_RIGHT) ? free : free / 2;
    }
    dc->OffsetWindowOrgEx(-shift, 0);
    PaintLine(hwnd, dc, s, l, y, shift, text, back);
    dc->OffsetWindowOrgEx(shift, 0);
  }
}

// WM_VSCROLL: the first line shown follows the bar.
void VScroll(HWND hwnd, EditState& s, WORD request) {
  auto lines = Layout(hwnd, s);
  const int visible = VisibleLines(hwnd);
  const int maxTop = MaxTopLine(hwnd, lines);
  int top = s.topLine;
  SCROLLINFO info;
  info.fMask = SIF_TRACKPOS;
  switch (request) {
    case SB_LINEUP:
    case SB_LINEDOWN:
      top += request == SB_LINEUP ? -1 : 1;
      break;
    case SB_PAGEUP:
    case SB_PAGEDOWN:
      top += request == SB_PAGEUP ? -visible : visible;
      break;
    case SB_TOP:
    case SB_BOTTOM:
      top = request == SB_TOP ? 0 : maxTop;
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      top = GetScrollInfo(hwnd, SB_VERT, info) ? info.nTrackPos : top;
      break;
    default:
      return;
  }
  s.topLine = std::clamp(top, 0, maxTop);
  Redraw(hwnd, s);
}

// WM_HSCROLL: the horizontal offset follows the bar (a line is an average character).
void HScroll(HWND hwnd, EditState& s, WORD request) {
  if (Wraps(hwnd)) {
    return;
  }
  auto lines = Layout(hwnd, s);
  RECT area = TextArea(hwnd);
  const int width = std::max<int>(1, area.right - area.left);
  const int maxX = MaxScrollX(hwnd, s, lines);
  const int step = std::max<int>(1, ControlFont(hwnd)->Metrics().tmAveCharWidth);
  int x = s.scrollX;
  SCROLLINFO info;
  info.fMask = SIF_TRACKPOS;
  switch (request) {
    case SB_LINELEFT:
    case SB_LINERIGHT:
      x += request == SB_LINELEFT ? -step : step;
      break;
    case SB_PAGELEFT:
    case SB_PAGERIGHT:
      x += request == SB_PAGELEFT ? -width : width;
      break;
    case SB_LEFT:
    case SB_RIGHT:
      x = request == SB_LEFT ? 0 : maxX;
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      x = GetScrollInfo(hwnd, SB_HORZ, info) ? info.nTrackPos : x;
      break;
    default:
      return;
  }
  s.scrollX = std::clamp(x, 0, maxX);
  Redraw(hwnd, s);
}

}  // namespace plat::ctl::edit
