// The layout of the "EDIT" class: the visual lines of its text (wrapped at word boundaries when the edit
// wraps), kept between messages and laid out again only where the text changed, their widths, and the
// text positions under points.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/controls/EditInternal.h"

namespace plat::ctl::edit {
namespace {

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

bool IsParagraphStart(const EditState& s, std::size_t pos) {
  return pos == 0 || (pos >= 2 && s.text.compare(pos - 2, 2, "\r\n") == 0);
}

}  // namespace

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
    if (l.width < 0) {
      l.width = Width(hwnd, s, std::string_view(s.text).substr(l.start, l.length));
    }
    widest = std::max(widest, l.width);
  }
  return widest;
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

}  // namespace plat::ctl::edit
