// The "EDIT" class: single-line and multi-line text editing. The text is bytes (UTF-8); a multi-line
// edit separates lines with CR LF. Positions in EM_ messages are byte offsets. A multi-line edit without
// ES_AUTOHSCROLL and WS_HSCROLL wraps its lines at word boundaries to the client width. Every change
// made by the user or by EM_REPLACESEL / WM_SETTEXT tells the parent EN_CHANGE. A multi-line edit with
// WS_VSCROLL keeps its vertical bar in step with its lines (range: the lines, page: the lines shown,
// position: the first line shown) and one with WS_HSCROLL its horizontal bar with the widest line in
// pixels; the bars stay shown, without a thumb, while everything fits. EM_SETRECT and EM_SETRECTNP set
// the formatting rectangle in which the text is laid out, drawn and scrolled to the caret.
#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "platform/controls/ControlCommon.h"
#include "platform/controls/StdControls.h"
#include "platform/core/Utf8.h"
#include "platform/window/WindowData.h"

namespace plat::ctl {
namespace {

constexpr int kMargin = 1;
constexpr std::size_t kDefaultLimit = 0x7FFFFFFE;

struct Line {
  std::size_t start = 0;
  std::size_t length = 0;  // without the line end
};

// The visual lines of a multi-line edit, kept between messages: laying out a long wrapped text measures
// all of it, so a change lays out again only the paragraphs it touches. Valid for the text length, width,
// font, wrapping and password character it was made with.
struct LayoutCache {
  std::vector<Line> lines;
  bool valid = false;
  bool wrap = false;
  int width = 0;
  const void* font = nullptr;
  char password = 0;
  std::size_t size = 0;
};

struct EditState {
  std::string text;
  mutable LayoutCache layout;
  std::size_t anchor = 0;  // the fixed end of the selection
  std::size_t caret = 0;   // the moving end, where the caret is
  std::size_t limit = kDefaultLimit;
  char password = 0;
  bool modified = false;
  bool focused = false;
  bool tracking = false;
  int topLine = 0;
  int scrollX = 0;
  std::optional<RECT> format;  // the formatting rectangle set by EM_SETRECT / EM_SETRECTNP
};

WindowData<EditState>& States() {
  static WindowData<EditState> states;
  return states;
}

DWORD Style(HWND hwnd) {
  return static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
}
bool Multi(HWND hwnd) {
  return (Style(hwnd) & ES_MULTILINE) != 0;
}
bool Wraps(HWND hwnd) {
  return Multi(hwnd) && (Style(hwnd) & (ES_AUTOHSCROLL | WS_HSCROLL)) == 0;
}
bool ReadOnly(HWND hwnd) {
  return (Style(hwnd) & ES_READONLY) != 0;
}

std::string Shown(const EditState& s, std::string_view part) {
  if (s.password == 0) {
    return std::string(part);
  }
  return std::string(DecodeText(part).size(), s.password);
}

int Width(HWND hwnd, const EditState& s, std::string_view part) {
  const HFONT font = ControlFont(hwnd);
  int w = 0;
  for (char32_t ch : DecodeText(Shown(s, part))) {
    w += font->Advance(ch);
  }
  return w;
}

int LineHeight(HWND hwnd) {
  return std::max<int>(1, ControlFont(hwnd)->Metrics().tmHeight);
}

RECT TextArea(HWND hwnd) {
  if (auto found = States().Find(hwnd); found != nullptr && found->format) {
    return *found->format;
  }
  RECT r;
  GetClientRect(hwnd, r);
  InflateRect(r, -kMargin, 0);
  if (!Multi(hwnd)) {
    r.top += kMargin;
  }
  return r;
}

bool IsContinuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The advance of the character (one code point's bytes) `part` as the edit shows it.
int CharWidth(const HFONT& font, const EditState& s, std::string_view part) {
  int w = 0;
  for (char32_t ch : DecodeText(Shown(s, part))) {
    w += font->Advance(ch);
  }
  return w;
}

// Breaks one paragraph (no line ends) into visual lines no wider than width: a line ends after the last
// blank that fits, else before the first character that does not. Each character is measured once, so a
// long paragraph costs time in proportion to its length.
void WrapParagraph(HWND hwnd, const EditState& s, std::size_t start, std::size_t end, int width,
                   std::vector<Line>& out) {
  const HFONT font = ControlFont(hwnd);
  const std::string_view text(s.text);
  while (true) {
    int w = 0;  // the width of [start, i)
    std::size_t fit = start;
    std::size_t lastBreak = std::string::npos;
    bool overflow = false;
    for (std::size_t i = start; i < end;) {
      if (i > start && w > width) {
        overflow = true;
        break;
      }
      fit = i;
      if (text[i] == ' ') {
        lastBreak = i + 1;
      }
      std::size_t next = i + 1;
      while (next < end && IsContinuation(text[next])) {
        ++next;
      }
      w += CharWidth(font, s, text.substr(i, next - i));
      i = next;
    }
    std::size_t lineEnd = end;
    if (overflow || w > width) {
      lineEnd = lastBreak != std::string::npos && lastBreak > start ? lastBreak : std::max(fit, start + 1);
      while (lineEnd < end && IsContinuation(text[lineEnd])) {
        ++lineEnd;
      }
    }
    out.push_back(Line{start, lineEnd - start});
    if (lineEnd >= end) {
      return;
    }
    start = lineEnd;
  }
}

int LayoutWidth(HWND hwnd) {
  RECT area = TextArea(hwnd);
  return std::max<int>(1, area.right - area.left);
}

bool LayoutFits(HWND hwnd, const EditState& s, std::size_t size) {
  const LayoutCache& c = s.layout;
  return c.valid && c.size == size && c.wrap == Wraps(hwnd) && c.width == LayoutWidth(hwnd) &&
         c.font == ControlFont(hwnd).get() && c.password == s.password;
}

// Lays out the paragraphs from `start` (where a paragraph begins) up to the paragraph beginning at
// `until`, or to the end of the text.
void LayoutParagraphs(HWND hwnd, const EditState& s, std::size_t start, std::size_t until,
                      std::vector<Line>& out) {
  const bool wrap = Wraps(hwnd);
  const int width = LayoutWidth(hwnd);
  while (true) {
    std::size_t nl = s.text.find("\r\n", start);
    std::size_t end = nl == std::string::npos ? s.text.size() : nl;
    if (wrap && end > start) {
      WrapParagraph(hwnd, s, start, end, width, out);
    } else {
      out.push_back(Line{start, end - start});
    }
    if (nl == std::string::npos || nl + 2 == until) {
      return;
    }
    start = nl + 2;
  }
}

void StoreLayout(HWND hwnd, const EditState& s) {
  LayoutCache& c = s.layout;
  c.valid = true;
  c.size = s.text.size();
  c.wrap = Wraps(hwnd);
  c.width = LayoutWidth(hwnd);
  c.font = ControlFont(hwnd).get();
  c.password = s.password;
}

// The visual lines; the reference stays valid until the text, the size or the font changes.
const std::vector<Line>& Layout(HWND hwnd, const EditState& s) {
  LayoutCache& c = s.layout;
  if (!Multi(hwnd)) {
    c.valid = false;
    c.lines.assign(1, Line{0, s.text.size()});
    return c.lines;
  }
  if (!LayoutFits(hwnd, s, s.text.size())) {
    c.lines.clear();
    LayoutParagraphs(hwnd, s, 0, std::string::npos, c.lines);
    StoreLayout(hwnd, s);
  }
  return c.lines;
}

bool IsParagraphStart(const EditState& s, std::size_t pos) {
  return pos == 0 || (pos >= 2 && s.text.compare(pos - 2, 2, "\r\n") == 0);
}

// Brings the kept lines up to date after bytes [from, from + oldLength) became [from, from + newLength):
// the paragraphs from the one holding the byte before `from` to the one holding the end of the new bytes
// are laid out again, the lines after them move with their bytes.
void UpdateLayout(HWND hwnd, EditState& s, std::size_t from, std::size_t oldLength, std::size_t newLength) {
  LayoutCache& c = s.layout;
  if (!Multi(hwnd) || !LayoutFits(hwnd, s, s.text.size() + oldLength - newLength)) {
    c.valid = false;
    return;
  }
  std::vector<Line>& lines = c.lines;
  const auto byStart = [](std::size_t pos, const Line& l) { return pos < l.start; };
  auto k = static_cast<std::size_t>(
      std::upper_bound(lines.begin(), lines.end(), from > 0 ? from - 1 : 0, byStart) - lines.begin());
  k = k > 0 ? k - 1 : 0;
  while (k > 0 && !IsParagraphStart(s, lines[k].start)) {
    --k;
  }
  const std::size_t newEnd = from + newLength;
  const std::size_t nl = s.text.find("\r\n", newEnd);
  std::size_t tail = lines.size();
  std::size_t until = std::string::npos;
  if (nl != std::string::npos) {
    until = nl + 2;
    const std::size_t oldUntil = until - newLength + oldLength;
    const auto byStartBefore = [](const Line& l, std::size_t pos) { return l.start < pos; };
    tail = static_cast<std::size_t>(std::lower_bound(lines.begin(), lines.end(), oldUntil, byStartBefore) -
                                    lines.begin());
    if (tail >= lines.size() || lines[tail].start != oldUntil || tail < k) {
      c.valid = false;
      return;
    }
    for (std::size_t i = tail; i < lines.size(); ++i) {
      lines[i].start = lines[i].start - oldUntil + until;
    }
  }
  std::vector<Line> middle;
  LayoutParagraphs(hwnd, s, lines[k].start, until, middle);
  auto at = lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(k),
                        lines.begin() + static_cast<std::ptrdiff_t>(tail));
  lines.insert(at, middle.begin(), middle.end());
  c.size = s.text.size();
}

int LineOf(const std::vector<Line>& lines, std::size_t pos) {
  for (std::size_t i = lines.size(); i-- > 0;) {
    if (lines[i].start <= pos) {
      return static_cast<int>(i);
    }
  }
  return 0;
}

int VisibleLines(HWND hwnd) {
  RECT area = TextArea(hwnd);
  return std::max<int>(1, (area.bottom - area.top) / LineHeight(hwnd));
}

// The first line shown when the last line is at the bottom.
int MaxTopLine(HWND hwnd, const std::vector<Line>& lines) {
  return std::max(0, static_cast<int>(lines.size()) - VisibleLines(hwnd));
}

int WidestLine(HWND hwnd, const EditState& s, const std::vector<Line>& lines) {
  int widest = 0;
  for (const Line& l : lines) {
    widest = std::max(widest, Width(hwnd, s, std::string_view(s.text).substr(l.start, l.length)));
  }
  return widest;
}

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

void Changed(HWND hwnd, EditState& s, bool notify) {
  ScrollCaret(hwnd, s);
  Redraw(hwnd, s);
  if (notify) {
    NotifyParent(hwnd, EN_CHANGE);
  }
}

std::string Filter(HWND hwnd, std::string text) {
  DWORD style = Style(hwnd);
  if (!(style & ES_MULTILINE)) {
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }),
               text.end());
  }
  for (char& c : text) {
    if ((style & ES_UPPERCASE) && c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 32);
    } else if ((style & ES_LOWERCASE) && c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c + 32);
    }
  }
  return text;
}

// Replaces the selection with text (cut to the limit), caret after it.
void ReplaceSel(HWND hwnd, EditState& s, const std::string& input) {
  std::size_t from = std::min(s.anchor, s.caret);
  std::size_t to = std::max(s.anchor, s.caret);
  std::string text = Filter(hwnd, input);
  std::size_t room = s.limit - std::min(s.limit, s.text.size() - (to - from));
  if (text.size() > room) {
    text.resize(room);
    while (!text.empty() && IsContinuation(text.back())) {
      text.pop_back();
    }
    NotifyParent(hwnd, EN_MAXTEXT);
  }
  s.text.replace(from, to - from, text);
  UpdateLayout(hwnd, s, from, to - from, text.size());
  s.anchor = s.caret = from + text.size();
  s.modified = true;
  Changed(hwnd, s, true);
}

std::size_t Clamp(const EditState& s, LONG_PTR pos) {
  if (pos < 0) {
    return s.text.size();
  }
  return std::min(static_cast<std::size_t>(pos), s.text.size());
}

std::size_t StepLeft(const EditState& s, std::size_t pos) {
  if (pos == 0) {
    return 0;
  }
  if (pos >= 2 && s.text.compare(pos - 2, 2, "\r\n") == 0) {
    return pos - 2;
  }
  --pos;
  while (pos > 0 && IsContinuation(s.text[pos])) {
    --pos;
  }
  return pos;
}

std::size_t StepRight(const EditState& s, std::size_t pos) {
  if (pos >= s.text.size()) {
    return s.text.size();
  }
  if (s.text.compare(pos, 2, "\r\n") == 0) {
    return pos + 2;
  }
  ++pos;
  while (pos < s.text.size() && IsContinuation(s.text[pos])) {
    ++pos;
  }
  return pos;
}

// The text position nearest to x (client coordinates) on a visual line.
std::size_t PosInLine(HWND hwnd, const EditState& s, const Line& l, int x) {
  RECT area = TextArea(hwnd);
  int target = x - area.left + s.scrollX;
  std::size_t best = l.start;
  for (std::size_t i = l.start; i <= l.start + l.length; ++i) {
    if (i < l.start + l.length && IsContinuation(s.text[i])) {
      continue;
    }
    int w = Width(hwnd, s, std::string_view(s.text).substr(l.start, i - l.start));
    if (w > target) {
      int prev = Width(hwnd, s, std::string_view(s.text).substr(l.start, best - l.start));
      return target - prev < w - target ? best : i;
    }
    best = i;
  }
  return best;
}

std::size_t PosAtPoint(HWND hwnd, const EditState& s, int x, int y) {
  auto lines = Layout(hwnd, s);
  RECT area = TextArea(hwnd);
  int line = s.topLine + (y - area.top) / LineHeight(hwnd);
  line = std::clamp(line, 0, static_cast<int>(lines.size()) - 1);
  return PosInLine(hwnd, s, lines[static_cast<std::size_t>(line)], x);
}

void MoveCaret(HWND hwnd, EditState& s, std::size_t pos, bool extend) {
  s.caret = pos;
  if (!extend) {
    s.anchor = pos;
  }
  ScrollCaret(hwnd, s);
  Redraw(hwnd, s);
}

std::size_t VerticalMove(HWND hwnd, const EditState& s, int delta) {
  auto lines = Layout(hwnd, s);
  int line = LineOf(lines, s.caret);
  int target = std::clamp(line + delta, 0, static_cast<int>(lines.size()) - 1);
  if (target == line) {
    return s.caret;
  }
  RECT area = TextArea(hwnd);
  const Line& l = lines[static_cast<std::size_t>(line)];
  int x = area.left - s.scrollX + Width(hwnd, s, std::string_view(s.text).substr(l.start, s.caret - l.start));
  return PosInLine(hwnd, s, lines[static_cast<std::size_t>(target)], x);
}

void DeleteKey(HWND hwnd, EditState& s, bool back) {
  if (ReadOnly(hwnd)) {
    return;
  }
  if (s.anchor == s.caret) {
    s.anchor = back ? StepLeft(s, s.caret) : StepRight(s, s.caret);
  }
  if (s.anchor != s.caret) {
    ReplaceSel(hwnd, s, "");
  }
}

void KeyDown(HWND hwnd, EditState& s, UINT vk) {
  const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
  auto lines = Layout(hwnd, s);
  const Line& cur = lines[static_cast<std::size_t>(LineOf(lines, s.caret))];
  switch (vk) {
    case VK_LEFT:
      MoveCaret(hwnd, s, StepLeft(s, s.caret), shift);
      break;
    case VK_RIGHT:
      MoveCaret(hwnd, s, StepRight(s, s.caret), shift);
      break;
    case VK_UP:
      MoveCaret(hwnd, s, VerticalMove(hwnd, s, -1), shift);
      break;
    case VK_DOWN:
      MoveCaret(hwnd, s, VerticalMove(hwnd, s, 1), shift);
      break;
    case VK_PRIOR:
      MoveCaret(hwnd, s, VerticalMove(hwnd, s, -VisibleLines(hwnd)), shift);
      break;
    case VK_NEXT:
      MoveCaret(hwnd, s, VerticalMove(hwnd, s, VisibleLines(hwnd)), shift);
      break;
    case VK_HOME:
      MoveCaret(hwnd, s, ctrl ? 0 : cur.start, shift);
      break;
    case VK_END:
      MoveCaret(hwnd, s, ctrl ? s.text.size() : cur.start + cur.length, shift);
      break;
    case VK_DELETE:
      DeleteKey(hwnd, s, false);
      break;
    default:
      break;
  }
}

std::string Selected(const EditState& s) {
  std::size_t from = std::min(s.anchor, s.caret);
  return s.text.substr(from, std::max(s.anchor, s.caret) - from);
}

void Copy(const EditState& s) {
  if (s.password == 0 && s.anchor != s.caret) {
    SetClipboardText(Selected(s));
  }
}

void Paste(HWND hwnd, EditState& s) {
  if (auto text = GetClipboardText(); text && !ReadOnly(hwnd)) {
    ReplaceSel(hwnd, s, *text);
  }
}

void Char(HWND hwnd, EditState& s, char32_t ch) {
  switch (ch) {
    case 1:  // Ctrl+A
      s.anchor = 0;
      MoveCaret(hwnd, s, s.text.size(), true);
      return;
    case 3:  // Ctrl+C
      Copy(s);
      return;
    case 22:  // Ctrl+V
      Paste(hwnd, s);
      return;
    case 24:  // Ctrl+X
      if (!ReadOnly(hwnd) && s.password == 0) {
        Copy(s);
        ReplaceSel(hwnd, s, "");
      }
      return;
    case '\b':
      DeleteKey(hwnd, s, true);
      return;
    default:
      break;
  }
  if (ReadOnly(hwnd)) {
    return;
  }
  if (ch == '\r') {
    if (Multi(hwnd)) {
      ReplaceSel(hwnd, s, "\r\n");
    }
    return;
  }
  if (ch == '\t' ? !Multi(hwnd) : ch < 32) {
    return;
  }
  ReplaceSel(hwnd, s, Utf8(ch));
}

void PaintLine(HWND hwnd, HDC dc, const EditState& s, const Line& l, int y, COLORREF text, COLORREF back) {
  RECT area = TextArea(hwnd);
  std::size_t selFrom = std::min(s.anchor, s.caret);
  std::size_t selTo = std::max(s.anchor, s.caret);
  bool showSel = s.focused || (Style(hwnd) & ES_NOHIDESEL);
  int x = area.left - s.scrollX;
  auto draw = [&](std::size_t from, std::size_t to, bool selected) {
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

void Paint(HWND hwnd, HDC dc, const EditState& s) {
  RECT client;
  GetClientRect(hwnd, client);
  bool plain = ReadOnly(hwnd) || !IsWindowEnabled(hwnd);
  dc->SetTextColor(GetSysColor(IsWindowEnabled(hwnd) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
  COLORREF back = AskColors(hwnd, plain ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT, dc,
                            GetSysColor(plain && !Multi(hwnd) ? COLOR_BTNFACE : COLOR_WINDOW));
  COLORREF text = dc->GetTextColor();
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
    PaintLine(hwnd, dc, s, l, y, text, back);
    dc->OffsetWindowOrgEx(shift, 0);
  }
}

void Focus(HWND hwnd, EditState& s, bool focused) {
  s.focused = focused;
  if (focused) {
    CreateCaret(hwnd, nullptr, 1, LineHeight(hwnd));
    PlaceCaret(hwnd, s);
    ShowCaret(hwnd);
  } else {
    DestroyCaret();
  }
  InvalidateRect(hwnd, nullptr, true);
  NotifyParent(hwnd, focused ? EN_SETFOCUS : EN_KILLFOCUS);
}

POINT MousePoint(LPARAM lParam) {
  return POINT{static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam))),
               static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lParam)))};
}

bool Mouse(HWND hwnd, Message& m, EditState& s) {
  POINT p = MousePoint(m.lParam);
  switch (m.msg) {
    case WM_LBUTTONDOWN:
      if (GetFocus() != hwnd) {
        SetFocus(hwnd);
      }
      s.tracking = true;
      SetCapture(hwnd);
      MoveCaret(hwnd, s, PosAtPoint(hwnd, s, p.x, p.y), (m.wParam & MK_SHIFT) != 0);
      return true;
    case WM_MOUSEMOVE:
      if (s.tracking) {
        MoveCaret(hwnd, s, PosAtPoint(hwnd, s, p.x, p.y), true);
      }
      return true;
    case WM_LBUTTONUP:
      if (s.tracking) {
        s.tracking = false;
        ReleaseCapture();
      }
      return true;
    default:
      return false;
  }
}

void LineQuery(HWND hwnd, Message& m, const EditState& s) {
  const auto& lines = Layout(hwnd, s);
  switch (m.msg) {
    case EM_GETLINECOUNT:
      m.result = static_cast<LRESULT>(lines.size());
      break;
    case EM_LINEINDEX: {
      auto index = static_cast<LONG_PTR>(m.wParam);
      if (index < 0) {
        index = LineOf(lines, s.caret);
      }
      m.result = index < static_cast<LONG_PTR>(lines.size())
                     ? static_cast<LRESULT>(lines[static_cast<std::size_t>(index)].start)
                     : -1;
      break;
    }
    case EM_LINELENGTH: {
      auto pos = static_cast<LONG_PTR>(m.wParam);
      m.result = static_cast<LRESULT>(
          lines[static_cast<std::size_t>(LineOf(lines, pos < 0 ? s.caret : Clamp(s, pos)))].length);
      break;
    }
    case EM_LINEFROMCHAR: {
      auto pos = static_cast<LONG_PTR>(m.wParam);
      m.result = LineOf(lines, pos < 0 ? s.caret : Clamp(s, pos));
      break;
    }
    case EM_GETLINE: {
      auto index = static_cast<std::size_t>(m.wParam);
      auto* out = reinterpret_cast<std::string*>(m.lParam);
      m.result = 0;
      if (index < lines.size() && out != nullptr) {
        *out = s.text.substr(lines[index].start, lines[index].length);
        m.result = static_cast<LRESULT>(out->size());
      }
      break;
    }
    default:
      break;
  }
}

bool EditMessage(HWND hwnd, Message& m, EditState& s) {
  switch (m.msg) {
    case EM_GETSEL: {
      auto from = static_cast<DWORD>(std::min(s.anchor, s.caret));
      auto to = static_cast<DWORD>(std::max(s.anchor, s.caret));
      if (m.wParam != 0) {
        *reinterpret_cast<DWORD*>(m.wParam) = from;
      }
      if (m.lParam != 0) {
        *reinterpret_cast<DWORD*>(m.lParam) = to;
      }
      m.result = static_cast<LRESULT>(MAKELONG(static_cast<WORD>(std::min<DWORD>(from, 0xFFFF)),
                                               static_cast<WORD>(std::min<DWORD>(to, 0xFFFF))));
      return true;
    }
    case EM_SETSEL: {
      auto from = static_cast<LONG_PTR>(m.wParam);
      auto to = m.lParam;
      if (from < 0) {
        s.anchor = s.caret;
      } else {
        s.anchor = Clamp(s, from);
        s.caret = Clamp(s, to);
      }
      MoveCaret(hwnd, s, s.caret, true);
      return true;
    }
    case EM_REPLACESEL:
      ReplaceSel(hwnd, s,
                 reinterpret_cast<const char*>(m.lParam) ? reinterpret_cast<const char*>(m.lParam) : "");
      return true;
    case EM_SCROLLCARET:
      ScrollCaret(hwnd, s);
      Redraw(hwnd, s);
      return true;
    case EM_LINESCROLL: {
      auto lines = Layout(hwnd, s);
      s.topLine = std::clamp(s.topLine + static_cast<int>(m.lParam), 0, MaxTopLine(hwnd, lines));
      Redraw(hwnd, s);
      m.result = 1;
      return true;
    }
    case EM_GETFIRSTVISIBLELINE:
      m.result = s.topLine;
      return true;
    case EM_GETMODIFY:
      m.result = s.modified ? 1 : 0;
      return true;
    case EM_SETMODIFY:
      s.modified = m.wParam != 0;
      return true;
    case EM_LIMITTEXT:
      s.limit = m.wParam == 0 ? kDefaultLimit : static_cast<std::size_t>(m.wParam);
      return true;
    case EM_GETTEXTRANGE: {
      auto* range = reinterpret_cast<EditTextRange*>(m.lParam);
      m.result = 0;
      if (range != nullptr && range->text != nullptr) {
        std::size_t from = std::min(range->from, s.text.size());
        std::size_t to = std::clamp(range->to, from, s.text.size());
        range->text->assign(s.text, from, to - from);
        m.result = static_cast<LRESULT>(to - from);
      }
      return true;
    }
    case EM_GETLIMITTEXT:
      m.result = static_cast<LRESULT>(s.limit);
      return true;
    case EM_SETPASSWORDCHAR:
      s.password = static_cast<char>(m.wParam);
      InvalidateRect(hwnd, nullptr, true);
      return true;
    case EM_GETPASSWORDCHAR:
      m.result = static_cast<unsigned char>(s.password);
      return true;
    case EM_SETREADONLY: {
      DWORD style = Style(hwnd);
      SetWindowLongPtr(hwnd, GWL_STYLE,
                       static_cast<LONG_PTR>(m.wParam ? style | ES_READONLY : style & ~ES_READONLY));
      InvalidateRect(hwnd, nullptr, true);
      m.result = 1;
      return true;
    }
    case EM_GETLINECOUNT:
    case EM_LINEINDEX:
    case EM_LINELENGTH:
    case EM_LINEFROMCHAR:
    case EM_GETLINE:
      LineQuery(hwnd, m, s);
      return true;
    default:
      return false;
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

bool TextMessage(HWND hwnd, Message& m, EditState& s) {
  switch (m.msg) {
    case WM_SETTEXT: {
      const char* text = reinterpret_cast<const char*>(m.lParam);
      s.text = Filter(hwnd, text != nullptr ? text : "");
      s.layout.valid = false;
      s.anchor = s.caret = 0;
      s.topLine = 0;
      s.scrollX = 0;
      s.modified = false;
      Changed(hwnd, s, true);
      m.result = 1;
      return true;
    }
    case WM_GETTEXTLENGTH:
      m.result = static_cast<LRESULT>(s.text.size());
      return true;
    case WM_GETTEXT: {
      auto size = static_cast<std::size_t>(m.wParam);
      char* out = reinterpret_cast<char*>(m.lParam);
      if (size == 0 || out == nullptr) {
        m.result = 0;
        return true;
      }
      std::size_t n = std::min(size - 1, s.text.size());
      s.text.copy(out, n);
      out[n] = '\0';
      m.result = static_cast<LRESULT>(n);
      return true;
    }
    case WM_COPY:
      Copy(s);
      return true;
    case WM_CUT:
      if (!ReadOnly(hwnd) && s.password == 0) {
        Copy(s);
        ReplaceSel(hwnd, s, "");
      }
      return true;
    case WM_PASTE:
      Paste(hwnd, s);
      return true;
    case WM_CLEAR:
      if (!ReadOnly(hwnd)) {
        ReplaceSel(hwnd, s, "");
      }
      return true;
    default:
      return false;
  }
}

// The formatting rectangle: where the text is laid out and shown, and the caret kept. EM_SETRECT with no
// rectangle goes back to the client area.
void FormatRect(HWND hwnd, Message& m, EditState& s) {
  auto* rect = reinterpret_cast<RECT*>(m.lParam);
  if (m.msg == EM_GETRECT) {
    if (rect != nullptr) {
      *rect = TextArea(hwnd);
    }
    return;
  }
  if (rect != nullptr) {
    s.format = *rect;
  } else {
    s.format.reset();
  }
  ScrollCaret(hwnd, s);
  PlaceCaret(hwnd, s);
  UpdateScrollBars(hwnd, s);
  if (m.msg == EM_SETRECT) {
    InvalidateRect(hwnd, nullptr, true);
  }
}

void EditProc(HWND hwnd, Message& m, ProcId) {
  if (HandleFontMessage(hwnd, m)) {
    // Another font changes the lines shown and the widths.
    if (auto found = States().Find(hwnd); m.msg == WM_SETFONT && found != nullptr) {
      found->layout.valid = false;
      ScrollCaret(hwnd, *found);
      UpdateScrollBars(hwnd, *found);
    }
    return;
  }
  if (m.msg == WM_NCDESTROY) {
    DefWindowProc(hwnd, m);
    return;
  }
  if (m.msg == WM_NCCREATE) {
    const auto* cs = reinterpret_cast<const CREATESTRUCT*>(m.lParam);
    std::shared_ptr<EditState> held = States().Hold(hwnd);
    EditState& s = *held;
    s.text = Filter(hwnd, cs != nullptr && cs->lpszName != nullptr ? cs->lpszName : "");
    if (Style(hwnd) & ES_PASSWORD) {
      s.password = '*';
    }
    m.result = 1;
    return;
  }
  std::shared_ptr<EditState> held = States().Hold(hwnd);
  EditState& s = *held;
  if (EditMessage(hwnd, m, s) || TextMessage(hwnd, m, s) || Mouse(hwnd, m, s)) {
    return;
  }
  switch (m.msg) {
    case WM_PAINT:
      PaintMessage(hwnd, m, [&](HDC dc) { Paint(hwnd, dc, s); });
      return;
    case EM_GETRECT:
    case EM_SETRECT:
    case EM_SETRECTNP:
      FormatRect(hwnd, m, s);
      return;
    case WM_ERASEBKGND:
      m.result = 1;
      return;
    case WM_SIZE:
      ScrollCaret(hwnd, s);
      Redraw(hwnd, s);
      return;
    case WM_VSCROLL:
      if (Multi(hwnd)) {
        VScroll(hwnd, s, LOWORD(m.wParam));
      }
      return;
    case WM_HSCROLL:
      if (Multi(hwnd)) {
        HScroll(hwnd, s, LOWORD(m.wParam));
      }
      return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      Focus(hwnd, s, m.msg == WM_SETFOCUS);
      return;
    case WM_KEYDOWN:
      KeyDown(hwnd, s, static_cast<UINT>(m.wParam));
      return;
    case WM_CHAR:
      Char(hwnd, s, static_cast<char32_t>(m.wParam));
      return;
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, true);
      return;
    case WM_MOUSEWHEEL:
      if (Multi(hwnd)) {
        auto delta = static_cast<short>(HIWORD(m.wParam));
        SendMessage(hwnd, EM_LINESCROLL, 0, -delta / WHEEL_DELTA * 3);
      }
      return;
    case WM_SETCURSOR:
      SetCursor(IDC_IBEAM);
      m.result = 1;
      return;
    case WM_GETDLGCODE:
      m.result = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS | (Multi(hwnd) ? DLGC_WANTALLKEYS : 0);
      return;
    default:
      DefWindowProc(hwnd, m);
  }
}

}  // namespace

void RegisterEditClass() {
  WNDCLASS cls;
  cls.lpszClassName = "EDIT";
  cls.style = CS_DBLCLKS | CS_PARENTDC;
  cls.hCursor = IDC_IBEAM;
  cls.lpfnWndProc = &EditProc;
  RegisterClass(cls);
}

}  // namespace plat::ctl
