// The rich edit's view: line measuring, positions and points, scrolling, bars, caret and painting.
#include "platform/controls/RichEditView.h"

#include <algorithm>

#include "platform/gfx/Colors.h"

namespace plat::rich {
namespace {

// Pixels kept empty at the text area's left and right edges.
constexpr int kMargin = 1;
constexpr int kTabStop = 48;  // half an inch
// Lines measured at once after a change; a change of more lines has the widest line found again later.
constexpr int kEagerLines = 64;

DWORD Style(HWND hwnd) {
  return static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
}

// Walks the characters of a line's first `end` bytes with their formats; stops when visit answers false.
template <class Visit>
void WalkChars(const Line& line, std::size_t end, Visit visit) {
  const std::string_view text = line.text;
  std::size_t offset = 0;
  std::size_t run = 0;
  // runEnd is the end of the current run; a line with no runs is walked wholly in kDefaultFormat.
  std::size_t runEnd = line.runs.empty() ? 0 : line.runs[0].length;
  while (offset < end) {
    // Skips runs whose end is already passed, zero-length ones included; the last run is never
    // left, so bytes past the runs' total take its format.
    while (offset >= runEnd && run + 1 < line.runs.size()) {
      ++run;
      runEnd += line.runs[run].length;
    }
    const FormatId format = line.runs.empty() ? kDefaultFormat : line.runs[run].format;
    char32_t ch = static_cast<unsigned char>(text[offset]);
    // ASCII bytes are one character each; other bytes go through DecodeChar, which gives the byte
    // count and sets ch.
    const std::size_t n = ch < 0x80 ? 1 : DecodeChar(text, offset, ch);
    if (!visit(offset, n, ch, format)) {
      return;
    }
    offset += n;
  }
}

// Advances over a line's characters, looking each format's font up once per change of format.
class Advancer {
 public:
  explicit Advancer(RichEditState& s) : fState(s) {}
  // Caches the last format's entry, so characters in one format look their font up once.
  const FontEntry& Entry(FormatId format) {
    if (fEntry == nullptr || format != fFormat) {
      fEntry = &fState.fonts.ForFormat(fState.formats, format);
      fFormat = format;
    }
    return *fEntry;
  }
  // The width of a character at x.
  int Width(char32_t ch, FormatId format, int x) {
    if (ch == U'\t') {
      // A tab reaches the next multiple of kTabStop past x: at x 50 it is (1 + 1) * 48 - 50 = 46
      // wide, ending at 96; at exactly 48 it is a full 48.
      return (x / kTabStop + 1) * kTabStop - x;
    }
    return Entry(format).Advance(ch);
  }

 private:
  RichEditState& fState;
  const FontEntry* fEntry = nullptr;
  FormatId fFormat = kDefaultFormat;
};

int AreaHeight(HWND hwnd) {
  RECT area = TextArea(hwnd);
  // At least 1, so a collapsed window never yields a zero or negative size.
  return std::max<int>(1, area.bottom - area.top);
}

int AreaWidth(HWND hwnd) {
  RECT area = TextArea(hwnd);
  return std::max<int>(1, area.right - area.left);
}

int MaxScrollX(HWND hwnd, RichEditState& s) {
  return std::max(0, Widest(s) + 1 - AreaWidth(hwnd));
}

void SetBar(HWND hwnd, RichEditState& s, int bar, BarValues values) {
  // Unchanged values skip the call, so repeated updates cost nothing.
  if (s.bars[bar] == values) {
    return;
  }
  s.bars[bar] = values;
  SCROLLINFO info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
  info.nMax = values.max;
  info.nPage = static_cast<UINT>(values.page);
  info.nPos = values.pos;
  // The bar is drawn with the next painting, not at once: a run of changes (a line coloured at a time,
  // with painting turned on after each) then costs one drawing of the frame.
  SetScrollInfo(hwnd, bar, info, false);
  const RECT none{};
  RedrawWindow(hwnd, &none, nullptr, RDW_INVALIDATE | RDW_FRAME);
}

COLORREF TextColor(const CharFormat& format) {
  // Formats with automatic colour follow the system window text colour.
  return format.autoColor ? GetSysColor(COLOR_WINDOWTEXT) : format.color;
}

// Paints one line with its top at y; x0 is where the line's first character goes.
class LinePainter {
 public:
  LinePainter(HDC dc, RichEditState& s, int right) : fDc(dc), fState(s), fAdvancer(s), fRight(right) {}

  // Consecutive characters of one format and selection state form a segment drawn with one
  // TextOut; a tab always ends a segment, as its width depends on x.
  void Paint(int line, int x0, int y, std::size_t selFrom, std::size_t selTo) {
    const Line& l = fState.text.GetLine(line);
    const LineMetrics& m = Measure(fState, line);
    const std::size_t start = fState.text.LineStart(line);
    const std::size_t length = fState.text.LineLength(line);
    // The selected bytes of this line, as offsets in it.
    const std::size_t a = std::clamp(selFrom, start, start + l.text.size()) - start;
    const std::size_t b = std::clamp(selTo, start, start + l.text.size()) - start;
    fLine = &l;
    fY = y;
    fMetrics = &m;
    int x = x0;
    fSegment = Segment{0, 0, x0, kDefaultFormat, false};
    WalkChars(l, length, [&](std::size_t offset, std::size_t n, char32_t ch, FormatId format) {
      const bool selected = offset >= a && offset < b;
      if (ch == U'\t' || format != fSegment.format || selected != fSegment.selected) {
        Flush(x);
        fSegment = Segment{offset, offset, x, format, selected};
      }
      const int w = fAdvancer.Width(ch, format, x - x0);
      if (ch == U'\t') {
        if (selected) {
          Highlight(x, x + w);
        }
        // The tab's span is left blank (highlighted when selected) and a new segment starts after
        // it.
        fSegment = Segment{offset + n, offset + n, x + w, format, selected};
      } else {
        fSegment.end = offset + n;
      }
      x += w;
      // The walk stops once x passes the area's right edge, so characters beyond it are not drawn.
      return x <= fRight;
    });
    Flush(x);
    // When the line's break (the bytes past LineLength) lies in the selection, a box about one
    // average character wide after the last character shows it selected.
    if (length < l.text.size() && a <= length && b >= l.text.size() && a < b) {
      const FormatId breakFormat = l.runs.empty() ? kDefaultFormat : l.runs.back().format;
      Highlight(x, x + fAdvancer.Entry(breakFormat).AverageWidth());
    }
  }

 private:
  struct Segment {
    std::size_t begin = 0;
    std::size_t end = 0;
    int x = 0;
    FormatId format = kDefaultFormat;
    bool selected = false;
  };

  void Highlight(int x1, int x2) {
    RECT r{x1, fY, x2, fY + fMetrics->height};
    fDc->FillRect(r, CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT)));
  }

  void Flush(int x) {
    // An empty segment, as right after a tab, draws nothing.
    if (fSegment.end <= fSegment.begin) {
      return;
    }
    const FontEntry& entry = fAdvancer.Entry(fSegment.format);
    if (fSegment.selected) {
      Highlight(fSegment.x, x);
    }
    fDc->SelectFont(entry.Font());
    fDc->SetTextColor(fSegment.selected ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                        : TextColor(fState.formats.Get(fSegment.format)));
    const std::string_view text =
        std::string_view(fLine->text).substr(fSegment.begin, fSegment.end - fSegment.begin);
    // Each font's text is lowered by the line's ascent minus its own, so all fonts on the line
    // share one baseline.
    fDc->TextOut(fSegment.x, fY + fMetrics->ascent - entry.Ascent(), text);
  }

  HDC fDc;
  RichEditState& fState;
  Advancer fAdvancer;
  int fRight;
  const Line* fLine = nullptr;
  const LineMetrics* fMetrics = nullptr;
  int fY = 0;
  Segment fSegment;
};

}  // namespace

RECT TextArea(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, r);
  r.left += kMargin;
  // right never falls left of left, so a narrow client gives an empty area rather than a negative
  // one.
  r.right = std::max(r.left, r.right - kMargin);
  return r;
}

namespace {

// The width of a line's first `end` bytes: what WalkChars and Advancer::Width add up, with each run's font
// looked up once and its plain ASCII characters read from the font's table in a loop of their own.
int LineWidth(RichEditState& s, const Line& l, std::size_t end) {
  const std::string_view text = l.text;
  const std::size_t runs = l.runs.size();
  int x = 0;
  std::size_t offset = 0;
  std::size_t run = 0;
  std::size_t runEnd = runs == 0 ? 0 : l.runs[0].length;
  while (offset < end) {
    while (offset >= runEnd && run + 1 < runs) {
      ++run;
      runEnd += l.runs[run].length;
    }
    const FontEntry& entry = s.fonts.ForFormat(s.formats, runs == 0 ? kDefaultFormat : l.runs[run].format);
    // The last run holds whatever lies past the runs' end, as WalkChars has it.
    const std::size_t stop = run + 1 < runs ? std::min(runEnd, end) : end;
    while (offset < stop) {
      char32_t ch = static_cast<unsigned char>(text[offset]);
      if (ch == U'\t') {
        x += (x / kTabStop + 1) * kTabStop - x;
        ++offset;
      } else if (ch < 0x80) {
        x += entry.Advance(ch);
        ++offset;
      } else {
        offset += DecodeChar(text, offset, ch);
        x += entry.Advance(ch);
      }
    }
  }
  return x;
}

}  // namespace

// Width comes from LineWidth; ascent and descent are the largest over the fonts of the line's
// runs, and the height is at least 1.
const LineMetrics& MeasureLine(RichEditState& s, int line) {
  const Line& l = s.text.GetLine(line);
  Advancer advancer(s);
  const int x = LineWidth(s, l, s.text.LineLength(line));
  int ascent = 0;
  int descent = 0;
  const auto take = [&](FormatId format) {
    const FontEntry& entry = advancer.Entry(format);
    ascent = std::max(ascent, entry.Ascent());
    descent = std::max(descent, entry.Descent());
  };
  for (const Run& r : l.runs) {
    take(r.format);
  }
  if (l.runs.empty()) {
    // An empty last line is as high as the line break before it.
    const std::size_t start = s.text.LineStart(line);
    take(start > 0 ? s.text.FormatAt(start - 1) : kDefaultFormat);
  }
  const int counted = l.metrics.counted;
  // A line without runs is stamped 0, a value RemeasureAll moves layoutStamp past, so its height
  // is taken anew from the break before it.
  l.metrics = LineMetrics{.stamp = l.runs.empty() ? 0 : s.layoutStamp,
                          .width = x,
                          .ascent = ascent,
                          .height = std::max(1, ascent + descent)};
  // Only while the width tally is complete: the line's previously counted width is swapped for the
  // new one, keeping the tally of all lines current; counted below 0 means the line was not
  // counted.
  if (s.widths.Complete()) {
    if (counted >= 0) {
      s.widths.Remove(counted);
    }
    s.widths.Add(x);
    l.metrics.counted = x;
  }
  return l.metrics;
}

// Adds up character widths from the line's start to pos; tabs depend on the running x, so the walk
// always starts at the line's start.
int XOfPos(RichEditState& s, std::size_t pos) {
  const int line = s.text.LineOf(pos);
  const std::size_t end = pos - s.text.LineStart(line);
  Advancer advancer(s);
  int x = 0;
  WalkChars(s.text.GetLine(line), end, [&](std::size_t, std::size_t, char32_t ch, FormatId format) {
    x += advancer.Width(ch, format, x);
    return true;
  });
  return x;
}

std::size_t PosAtX(RichEditState& s, int line, int x) {
  const std::size_t start = s.text.LineStart(line);
  // If x lies past the middle of every character, the line's end before its break is answered.
  std::size_t found = s.text.LineLength(line);
  Advancer advancer(s);
  int at = 0;
  WalkChars(s.text.GetLine(line), found, [&](std::size_t offset, std::size_t, char32_t ch, FormatId format) {
    const int w = advancer.Width(ch, format, at);
    // The boundary before a character is chosen while x is left of its middle: a 9-wide character
    // at 20 gives (9 + 1) / 2 = 5, so x 24 lands before it and x 25 after it.
    if (x < at + (w + 1) / 2) {
      found = offset;
      return false;
    }
    at += w;
    return true;
  });
  return start + found;
}

std::size_t PosAtPoint(HWND hwnd, RichEditState& s, POINT p) {
  RECT area = TextArea(hwnd);
  int line = s.topLine;
  int y = area.top;
  const int last = s.text.LineCount() - 1;
  // Walks down from the first line shown; a point above the area maps to that line and a point
  // below the last line maps to the last line.
  while (line < last) {
    const int h = Measure(s, line).height;
    if (p.y < y + h) {
      break;
    }
    y += h;
    ++line;
  }
  return PosAtX(s, line, p.x - area.left + s.scrollX);
}

int LineTop(HWND hwnd, RichEditState& s, int line) {
  RECT area = TextArea(hwnd);
  int y = area.top;
  for (int i = s.topLine; i < line; ++i) {
    y += Measure(s, i).height;
  }
  // Lines above the first line shown give tops above the area, found by subtracting their heights.
  for (int i = line; i < s.topLine; ++i) {
    y -= Measure(s, i).height;
  }
  return y;
}

int PageLines(HWND hwnd, RichEditState& s) {
  const int height = AreaHeight(hwnd);
  int y = 0;
  int n = 0;
  int lastHeight = 1;
  for (int line = s.topLine; line < s.text.LineCount(); ++line) {
    lastHeight = Measure(s, line).height;
    if (y + lastHeight > height) {
      return std::max(1, n);
    }
    y += lastHeight;
    ++n;
  }
  // Past the end, a page counts lines as high as the last one.
  return std::max(1, n + (height - y) / std::max(1, lastHeight));
}

int MaxTopLine(HWND hwnd, RichEditState& s) {
  const int height = AreaHeight(hwnd);
  BottomView& b = s.bottom;
  // The answer is cached in s.bottom until the area height or layout stamp changes, or maxTop is
  // reset to -1.
  if (b.maxTop >= 0 && b.height == height && b.stamp == s.layoutStamp) {
    return b.maxTop;
  }
  int top = s.text.LineCount() - 1;
  int used = Measure(s, top).height;
  while (top > 0) {
    const int h = Measure(s, top - 1).height;
    if (used + h > height) {
      break;
    }
    used += h;
    --top;
  }
  b = BottomView{top, height, s.layoutStamp};
  return top;
}

int Widest(RichEditState& s) {
  LineWidths& widths = s.widths;
  // When the tally is incomplete every line is measured and counted afresh; afterwards MeasureLine
  // keeps it current.
  if (!widths.Complete()) {
    widths.Reset();
    for (int line = 0; line < s.text.LineCount(); ++line) {
      const int width = Measure(s, line).width;
      // Recording the counted width lets MeasureLine remove exactly this value when the line
      // changes.
      s.text.GetLine(line).metrics.counted = width;
      widths.Add(width);
    }
    widths.SetComplete();
  }
  return widths.Widest();
}

void LinesReplaced(RichEditState& s, const TextStore::Change& change) {
  // A replacement can move the bottom of the text, so the cached largest first line is dropped.
  s.bottom.maxTop = -1;
  LineWidths& widths = s.widths;
  if (!widths.Complete()) {
    return;
  }
  // More than kEagerLines new lines drop the tally instead; Widest counts every line again when
  // next asked.
  if (change.inserted > kEagerLines) {
    widths.Reset();
    return;
  }
  // The widths of lines the change took out leave the tally before the new lines are measured into
  // it.
  for (int width : change.uncounted) {
    widths.Remove(width);
  }
  LinesReformatted(s, change.first, change.first + change.inserted - 1);
}

void LinesReformatted(RichEditState& s, int first, int last) {
  // A change reaching the line above the cached top, or below it, can alter which lines fit at the
  // bottom, so the cache is dropped.
  if (last >= s.bottom.maxTop - 1) {
    s.bottom.maxTop = -1;
  }
  // Measuring counts the new widths in place of the old ones.
  for (int line = first; s.widths.Complete() && line <= last; ++line) {
    Measure(s, line);
  }
}

void RemeasureAll(RichEditState& s) {
  if (++s.layoutStamp == 0) {
    // The stamps went round: a line measured long ago must not pass for measured now.
    for (int line = 0; line < s.text.LineCount(); ++line) {
      s.text.GetLine(line).metrics.stamp = 0;
    }
    s.layoutStamp = 1;
    s.bottom.maxTop = -1;
  }
  // Every line's width must be counted again under the new layout.
  s.widths.Reset();
}

void ScrollToCaret(HWND hwnd, RichEditState& s) {
  if (!s.redraw) {
    return;
  }
  const int line = s.text.LineOf(s.sel.caret);
  int top = s.topLine;
  // A caret above the view makes its line the first; otherwise the view moves down only as far as
  // needed for the caret's line to fit whole, and not at all when it already fits.
  if (line < top) {
    top = line;
  } else {
    const int height = AreaHeight(hwnd);
    int first = line;
    int used = Measure(s, line).height;
    while (first > top) {
      const int h = Measure(s, first - 1).height;
      if (used + h > height) {
        break;
      }
      used += h;
      --first;
    }
    top = first;
  }
  const int x = XOfPos(s, s.sel.caret);
  const int width = AreaWidth(hwnd);
  int scrollX = s.scrollX;
  // Horizontal jumps leave the caret a third of the width from the edge: width 300, caret x 700
  // and scrollX 0 give 700 - 300 + 100 = 500, putting the caret 200 into the area.
  if (x < scrollX) {
    scrollX = std::max(0, x - width / 3);
  } else if (x >= scrollX + width) {
    scrollX = x - width + width / 3;
  }
  ScrollView(hwnd, s, top, scrollX);
}

void ClampView(HWND hwnd, RichEditState& s) {
  s.topLine = std::clamp(s.topLine, 0, MaxTopLine(hwnd, s));
  s.scrollX = std::clamp(s.scrollX, 0, MaxScrollX(hwnd, s));
}

void ScrollView(HWND hwnd, RichEditState& s, int topLine, int scrollX) {
  topLine = std::clamp(topLine, 0, MaxTopLine(hwnd, s));
  scrollX = std::clamp(scrollX, 0, MaxScrollX(hwnd, s));
  // An unchanged view is not repainted.
  if (topLine == s.topLine && scrollX == s.scrollX) {
    return;
  }
  s.topLine = topLine;
  s.scrollX = scrollX;
  Refresh(hwnd, s);
}

void Refresh(HWND hwnd, RichEditState& s) {
  if (!s.redraw) {
    return;
  }
  InvalidateRect(hwnd, nullptr, false);
  PlaceCaret(hwnd, s);
  UpdateScrollBars(hwnd, s);
}

void UpdateScrollBars(HWND hwnd, RichEditState& s) {
  if (!s.redraw) {
    return;
  }
  const DWORD style = Style(hwnd);
  if (style & WS_VSCROLL) {
    const int count = s.text.LineCount();
    // In both bars max - page + 1 is the largest position allowed: count - 1 - (count -
    // MaxTopLine) + 1 = MaxTopLine here, and MaxScrollX for the horizontal bar.
    SetBar(hwnd, s, SB_VERT, BarValues{count - 1, count - MaxTopLine(hwnd, s), s.topLine});
  }
  if (style & WS_HSCROLL) {
    const int width = AreaWidth(hwnd);
    SetBar(hwnd, s, SB_HORZ, BarValues{MaxScrollX(hwnd, s) + width - 1, width, s.scrollX});
  }
}

void PlaceCaret(HWND hwnd, RichEditState& s) {
  if (!s.focused || !s.redraw) {
    return;
  }
  const int line = s.text.LineOf(s.sel.caret);
  const int height = Measure(s, line).height;
  // The caret is created again only when the height of the caret's line changes.
  if (height != s.caretHeight) {
    s.caretHeight = height;
    CreateCaret(hwnd, nullptr, 1, height);
    ShowCaret(hwnd);
  }
  RECT area = TextArea(hwnd);
  // Only lines that show are walked; the caret of any other line goes out of sight.
  int y = area.top;
  int i = s.topLine;
  while (i < line && y < area.bottom) {
    y += Measure(s, i++).height;
  }
  if (line < s.topLine || i < line) {
    y = area.top - 2 * height - 16;
  }
  // The caret's x goes from line to client coordinates by adding the area's left and taking off
  // the horizontal scroll.
  SetCaretPos(area.left + XOfPos(s, s.sel.caret) - s.scrollX, y);
}

void Paint(HWND hwnd, HDC dc, RichEditState& s) {
  RECT client;
  GetClientRect(hwnd, client);
  // The whole client, margins included, is filled with the set background, else the system window
  // colour.
  dc->FillRect(client, CreateSolidBrush(s.background.value_or(GetSysColor(COLOR_WINDOW))));
  RECT area = TextArea(hwnd);
  dc->IntersectClipRect(area.left, area.top, area.right, area.bottom);
  RECT box;
  // After clipping to the text area, the clip box limits the lines drawn to those crossing the
  // region being painted.
  dc->GetClipBox(box);
  dc->SetBkMode(TRANSPARENT);
  // The selection shows only with focus, unless ES_NOHIDESEL keeps it; otherwise from and to are
  // both 0 and nothing is highlighted.
  const bool showSelection = !s.sel.Empty() && (s.focused || (Style(hwnd) & ES_NOHIDESEL) != 0);
  const std::size_t selFrom = showSelection ? s.sel.Min() : 0;
  const std::size_t selTo = showSelection ? s.sel.Max() : 0;
  LinePainter painter(dc, s, area.right);
  int y = area.top;
  // Lines above the clip box are stepped over unpainted; the loop ends at the first line starting
  // below it.
  for (int line = s.topLine; line < s.text.LineCount() && y < box.bottom; ++line) {
    const int height = Measure(s, line).height;
    if (y + height > box.top) {
      painter.Paint(line, area.left - s.scrollX, y, selFrom, selTo);
    }
    y += height;
  }
}

}  // namespace plat::rich
