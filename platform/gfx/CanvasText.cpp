// Text output: single runs (TextOut, ExtTextOut) drawn from monochrome glyphs, turned as a whole about
// their reference point by the font's escapement, and the line layout of DrawText.
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "platform/gfx/Canvas.h"

namespace plat {

namespace {

// Tabs are expanded only when a tab width is given; otherwise a tab is laid out and drawn like any
// other character.
constexpr char32_t kTab = U'\t';

// Pen positions of the characters of one line; expanded tabs move to the next tab stop and draw nothing.
struct LineLayout {
  // x[i] is the pen position of character i from the line start, and width is the position after
  // the last character.
  std::vector<int> x;
  int width = 0;
};

LineLayout Layout(const Font& font, const std::u32string& chars, int extra, int tabWidth) {
  LineLayout layout;
  layout.x.reserve(chars.size());
  int x = 0;
  for (char32_t ch : chars) {
    layout.x.push_back(x);
    if (ch == kTab && tabWidth > 0) {
      // Moves to the next stop strictly beyond x. With tabWidth 64, x = 70 gives 128, and x = 64
      // also gives 128.
      x = (x / tabWidth + 1) * tabWidth;
    } else {
      x += font.Advance(ch) + extra;
    }
  }
  layout.width = x;
  return layout;
}

// A text image in run coordinates (origin at the reference point): 0 nothing, 1 background, 2 text.
struct RunImage {
  // Run coordinates of cell (0,0); cells are stored row by row, width per row.
  int minX = 0;
  int minY = 0;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> cells;

  // Inverted bounds clamp to zero, which gives an empty image.
  void Init(int x0, int y0, int x1, int y1) {
    minX = x0;
    minY = y0;
    width = std::max(0, x1 - x0);
    height = std::max(0, y1 - y0);
    cells.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  }
  // Points outside the image are ignored. Taking the maximum keeps text (2) over background (1)
  // whatever the marking order.
  void Mark(int x, int y, std::uint8_t value) {
    x -= minX;
    y -= minY;
    if (x >= 0 && y >= 0 && x < width && y < height) {
      std::uint8_t& cell =
          cells[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
      cell = std::max(cell, value);
    }
  }
  // Clamps the rectangle to the image first, so a huge rectangle costs no more than the image.
  void MarkRect(int x0, int y0, int x1, int y1, std::uint8_t value) {
    x0 = std::max(x0, minX);
    y0 = std::max(y0, minY);
    x1 = std::min(x1, minX + width);
    y1 = std::min(y1, minY + height);
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        Mark(x, y, value);
      }
    }
  }
  std::uint8_t At(int x, int y) const {
    x -= minX;
    y -= minY;
    if (x < 0 || y < 0 || x >= width || y >= height) {
      return 0;
    }
    return cells[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
  }
};

// One underline flag per character. The flags may be absent: ExtTextOut passes none, and
// BuildImage checks the index.
struct TextLine {
  std::u32string chars;
  std::vector<bool> underline;
};

// The columns of a run (in run coordinates) that can reach the bitmap: a run far wider than what shows
// builds its image for those alone.
struct RunSpan {
  // Half-open column range [from, to) relative to the reference point.
  int from = 0;
  int to = 0;
};

// Only U+0020 breaks lines; tabs stay inside words.
bool IsBreakSpace(char32_t ch) {
  return ch == U' ';
}

}  // namespace

// Draws runs for the canvas; a friend so it can use the canvas's clip and pixel machinery.
class TextPainter {
 public:
  // Offsets the run from its reference point by the alignment. Centre moves it left by half its
  // width, right by the whole width, baseline up by the ascent, and bottom up by the height. Only
  // upright runs are narrowed to the visible columns.
  static void DrawRun(Canvas& canvas, int x, int y, const TextLine& line, int tabWidth, bool opaqueCells,
                      const RECT* clip) {
    const HFONT font = canvas.GetFont();
    const TEXTMETRIC& tm = font->Metrics();
    const LineLayout layout = Layout(*font, line.chars, canvas.fState.charExtra, tabWidth);
    const UINT align = canvas.fState.textAlign;
    int ox = 0;
    // Centre and baseline are tested as whole masks before the single-bit tests, since in the
    // Win32 values TA_CENTER contains TA_RIGHT's bit and TA_BASELINE contains TA_BOTTOM's.
    if ((align & TA_CENTER) == TA_CENTER) {
      ox = -layout.width / 2;
    } else if (align & TA_RIGHT) {
      ox = -layout.width;
    }
    int oy = 0;
    if ((align & TA_BASELINE) == TA_BASELINE) {
      oy = -tm.tmAscent;
    } else if (align & TA_BOTTOM) {
      oy = -tm.tmHeight;
    }
    const LONG escapement = font->LogFont().lfEscapement;
    std::optional<RunSpan> span;
    // Narrowing needs run columns to equal bitmap columns, which holds only when the angle is a
    // whole turn.
    if (PositiveModulo(escapement, 3600) == 0) {
      span = VisibleSpan(canvas, canvas.ToBitmap(POINT{x, y}).x, clip);
    }
    RunImage image = BuildImage(*font, line, layout, ox, oy, tabWidth, opaqueCells, span);
    Composite(canvas, image, x, y, escapement, clip);
  }

 private:
  // The run columns an upright run drawn at bitmap column bx can show in: those of the clip rectangles
  // (and of `clip`), whatever the rows.
  static RunSpan VisibleSpan(const Canvas& canvas, int bx, const RECT* clip) {
    // The union of the clip rectangles' columns, cut by `clip` and made relative to bx. Clip
    // columns 100..300 with bx = 250 give [-150, 50). No clip rectangles leave left above right,
    // which gives {0,0} and an empty image.
    int left = std::numeric_limits<int>::max();
    int right = std::numeric_limits<int>::min();
    for (const RECT& area : canvas.ClipRects()) {
      left = std::min(left, static_cast<int>(area.left));
      right = std::max(right, static_cast<int>(area.right));
    }
    if (clip != nullptr) {
      left = std::max(left, static_cast<int>(clip->left));
      right = std::min(right, static_cast<int>(clip->right));
    }
    if (left >= right) {
      return RunSpan{0, 0};
    }
    return RunSpan{left - bx, right - bx};
  }

  // A first pass bounds the character cells and the shown glyphs, and the bounds are cut to the
  // span. A second pass marks background cells (when opaque), glyph bits, per-character underlines
  // and the font's whole-run underline and strikeout.
  static RunImage BuildImage(const Font& font, const TextLine& line, const LineLayout& layout, int ox, int oy,
                             int tabWidth, bool opaqueCells, const std::optional<RunSpan>& span) {
    const TEXTMETRIC& tm = font.Metrics();
    const int baseline = oy + tm.tmAscent;
    // How far a glyph's ink may lie from its pen position, generously: characters whose pen position is
    // further than this outside the span cannot show and are not drawn.
    const int reach = std::max(1, tm.tmMaxCharWidth) + std::max(1, tm.tmHeight);
    // Without a span, every character shows.
    const auto shows = [&](std::size_t i) {
      const int pen = ox + layout.x[i];
      return !span || (pen > span->from - reach && pen < span->to + reach);
    };
    int x0 = ox;
    int y0 = oy;
    int x1 = ox + layout.width;
    int y1 = oy + tm.tmHeight;
    for (std::size_t i = 0; i < line.chars.size(); ++i) {
      if (!shows(i)) {
        continue;
      }
      const GlyphImage& g = font.Glyph(line.chars[i]);
      const int gx = ox + layout.x[i] + g.left;
      const int gy = baseline - g.top;
      x0 = std::min(x0, gx);
      y0 = std::min(y0, gy);
      x1 = std::max(x1, gx + g.width);
      y1 = std::max(y1, gy + g.height);
    }
    if (span) {
      x0 = std::max(x0, span->from);
      x1 = std::min(x1, span->to);
    }
    RunImage image;
    image.Init(x0, y0, x1, y1);
    if (opaqueCells) {
      image.MarkRect(ox, oy, ox + layout.width, oy + tm.tmHeight, 1);
    }
    for (std::size_t i = 0; i < line.chars.size(); ++i) {
      // An expanded tab draws no glyph and no per-character underline.
      if ((line.chars[i] == kTab && tabWidth > 0) || !shows(i)) {
        continue;
      }
      const GlyphImage& g = font.Glyph(line.chars[i]);
      const int gx = ox + layout.x[i] + g.left;
      const int gy = baseline - g.top;
      for (int y = 0; y < g.height; ++y) {
        for (int x = 0; x < g.width; ++x) {
          if (g.bits[static_cast<std::size_t>(y) * static_cast<std::size_t>(g.width) +
                     static_cast<std::size_t>(x)]) {
            image.Mark(gx + x, gy + y, 2);
          }
        }
      }
      if (i < line.underline.size() && line.underline[i]) {
        const int top = oy + font.UnderlineTop();
        // The underline runs to the next pen position, so it also covers the character extra; the
        // last character underlines to the line width.
        const int end = i + 1 < layout.x.size() ? layout.x[i + 1] : layout.width;
        image.MarkRect(ox + layout.x[i], top, ox + end, top + font.UnderlineThickness(), 2);
      }
    }
    const LOGFONT& lf = font.LogFont();
    if (lf.lfUnderline) {
      const int top = oy + font.UnderlineTop();
      image.MarkRect(ox, top, ox + layout.width, top + font.UnderlineThickness(), 2);
    }
    if (lf.lfStrikeOut) {
      const int top = oy + font.StrikeOutTop();
      image.MarkRect(ox, top, ox + layout.width, top + font.StrikeOutThickness(), 2);
    }
    return image;
  }

  // Bounds the turned image, cuts it to `clip`, then fills each clip rectangle's overlap. It uses
  // a direct copy when upright. Otherwise each pixel centre is mapped back into run coordinates.
  // Cells of 0 leave the pixel as it was.
  static void Composite(Canvas& canvas, const RunImage& image, int x, int y, LONG escapement,
                        const RECT* clip) {
    if (image.width == 0 || image.height == 0) {
      return;
    }
    const Pixel fore = canvas.SurfacePixel(canvas.fState.textColor);
    const Pixel back = canvas.SurfacePixel(canvas.fState.bkColor);
    const POINT origin = canvas.ToBitmap(POINT{x, y});
    const int bx = origin.x;
    const int by = origin.y;
    // Sine and cosine of the counter-clockwise angle, exact for the right angles.
    const int tenths = PositiveModulo(escapement, 3600);
    // Exact values at right angles keep cos 90° from leaving a tiny residue that would shift
    // floor() in the cell lookup. At 900 tenths, (u, 0) lands at (0, -u), so the text runs upward.
    double c = std::cos(tenths * M_PI / 1800.0);
    double s = std::sin(tenths * M_PI / 1800.0);
    if (tenths % 900 == 0) {
      const int quarter = tenths / 900;
      c = quarter == 0 ? 1 : (quarter == 2 ? -1 : 0);
      s = quarter == 1 ? 1 : (quarter == 3 ? -1 : 0);
    }
    // Bounding box of the turned image: a run point (u, v) lands at (u c + v s, -u s + v c).
    double minX = 1e18;
    double minY = 1e18;
    double maxX = -1e18;
    double maxY = -1e18;
    const double us[2] = {static_cast<double>(image.minX), static_cast<double>(image.minX + image.width)};
    const double vs[2] = {static_cast<double>(image.minY), static_cast<double>(image.minY + image.height)};
    for (double u : us) {
      for (double v : vs) {
        const double px = u * c + v * s;
        const double py = -u * s + v * c;
        minX = std::min(minX, px);
        maxX = std::max(maxX, px);
        minY = std::min(minY, py);
        maxY = std::max(maxY, py);
      }
    }
    // Floor and ceil make the box cover every pixel the corners partly touch.
    RECT box{bx + static_cast<int>(std::floor(minX)), by + static_cast<int>(std::floor(minY)),
             bx + static_cast<int>(std::ceil(maxX)), by + static_cast<int>(std::ceil(maxY))};
    if (clip != nullptr && !IntersectRect(box, box, *clip)) {
      return;
    }
    for (const RECT& area : canvas.ClipRects()) {
      RECT part;
      if (!IntersectRect(part, area, box)) {
        continue;
      }
      // Unturned, the box equals the image extent offset by (bx, by), so every pixel of `part` has
      // a cell and CopyUpright can index directly.
      if (tenths == 0) {
        CopyUpright(canvas, image, bx, by, part, fore, back);
        continue;
      }
      for (int py = part.top; py < part.bottom; ++py) {
        Pixel* row = canvas.fTarget->ScanLine(py);
        const double vy = py + 0.5 - by;
        for (int px = part.left; px < part.right; ++px) {
          const double vx = px + 0.5 - bx;
          // Inverse of the forward turn: u = x c - y s and v = x s + y c return a landed point to
          // its run point.
          const double u = vx * c - vy * s;
          const double v = vx * s + vy * c;
          const std::uint8_t cell =
              image.At(static_cast<int>(std::floor(u)), static_cast<int>(std::floor(v)));
          if (cell == 2) {
            row[px] = fore;
          } else if (cell == 1) {
            row[px] = back;
          }
        }
      }
    }
  }

  // An unturned run: image cell (u, v) is the pixel (bx + u, by + v).
  static void CopyUpright(Canvas& canvas, const RunImage& image, int bx, int by, const RECT& part, Pixel fore,
                          Pixel back) {
    for (int py = part.top; py < part.bottom; ++py) {
      Pixel* row = canvas.fTarget->ScanLine(py);
      // v lies in [0, height) because `part` lies within the image's box.
      const int v = py - by - image.minY;
      const std::uint8_t* cells =
          image.cells.data() + static_cast<std::size_t>(v) * static_cast<std::size_t>(image.width);
      for (int px = part.left; px < part.right; ++px) {
        const std::uint8_t cell = cells[px - bx - image.minX];
        if (cell == 2) {
          row[px] = fore;
        } else if (cell == 1) {
          row[px] = back;
        }
      }
    }
  }

  // The C++ % truncates toward zero, so -900 % 3600 is -900, which is lifted to 2700.
  static int PositiveModulo(LONG value, int modulus) {
    const int m = static_cast<int>(value % modulus);
    return m < 0 ? m + modulus : m;
  }
};

bool Canvas::GetTextMetrics(TEXTMETRIC& metrics) const {
  metrics = GetFont()->Metrics();
  return true;
}

// Measures one line without tab expansion; line breaks are measured as characters.
SIZE Canvas::GetTextExtentPoint32(std::string_view text) const {
  const HFONT font = GetFont();
  const LineLayout layout = Layout(*font, DecodeText(text), fState.charExtra, 0);
  return SIZE{layout.width, font->Metrics().tmHeight};
}

bool Canvas::TextOut(int x, int y, std::string_view text) {
  return ExtTextOut(x, y, 0, nullptr, text);
}

// ETO_OPAQUE fills the rectangle with the background colour by plain copy, whatever the raster op
// and background mode. The rectangle clips only with ETO_CLIPPED. Cells are opaque only in OPAQUE
// background mode.
bool Canvas::ExtTextOut(int x, int y, UINT options, const RECT* rect, std::string_view text) {
  RECT clip{};
  const bool clipped = rect != nullptr && (options & ETO_CLIPPED) != 0;
  if (rect != nullptr) {
    clip = ToBitmap(*rect);
    if (options & ETO_OPAQUE) {
      FillBitmapRect(clip, SolidPaint(fState.bkColor, R2_COPYPEN));
    }
  }
  TextLine line{DecodeText(text), {}};
  TextPainter::DrawRun(*this, x, y, line, 0, fState.bkMode == OPAQUE, clipped ? &clip : nullptr);
  return true;
}

namespace {

// Splits text into lines, taking "&x" as an underlined x and "&&" as "&" unless DT_NOPREFIX.
std::vector<TextLine> SplitLines(const std::u32string& text, UINT format) {
  // Starts with one empty line, so text without breaks is one line and a trailing break adds an
  // empty line. "\r\n" counts as one break. Under DT_SINGLELINE, CR and LF stay as characters. For
  // example "A&bc&&d" gives "Abc&d" with b underlined, and a final lone "&" is dropped.
  std::vector<TextLine> lines(1);
  const bool single = (format & DT_SINGLELINE) != 0;
  const bool prefix = (format & DT_NOPREFIX) == 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t ch = text[i];
    if (!single && (ch == U'\r' || ch == U'\n')) {
      if (ch == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') {
        ++i;
      }
      lines.emplace_back();
      continue;
    }
    bool underline = false;
    if (prefix && ch == U'&') {
      if (i + 1 >= text.size()) {
        continue;
      }
      ch = text[++i];
      underline = ch != U'&';
    }
    lines.back().chars.push_back(ch);
    lines.back().underline.push_back(underline);
  }
  return lines;
}

int LineWidth(const Font& font, const TextLine& line, int extra, int tabWidth) {
  return Layout(font, line.chars, extra, tabWidth).width;
}

// Half-open [from, to) of both characters and flags.
TextLine Slice(const TextLine& line, std::size_t from, std::size_t to) {
  TextLine out;
  out.chars = line.chars.substr(from, to - from);
  out.underline.assign(line.underline.begin() + static_cast<std::ptrdiff_t>(from),
                       line.underline.begin() + static_cast<std::ptrdiff_t>(to));
  return out;
}

// Greedy word wrapping at blanks; a word wider than the width stays whole on its own line, and the
// blanks at a break are dropped.
void WrapLine(const Font& font, const TextLine& line, int width, int extra, int tabWidth,
              std::vector<TextLine>& out) {
  // An empty line is kept so that blank lines still take their height.
  const std::size_t n = line.chars.size();
  if (n == 0) {
    out.push_back(line);
    return;
  }
  // Without tabs a piece's width is the difference of pen positions; tab stops depend on where the
  // piece starts, so lines with tabs are measured piece by piece.
  const bool hasTabs = tabWidth > 0 && line.chars.find(kTab) != std::u32string::npos;
  LineLayout whole = Layout(font, line.chars, extra, 0);
  // Sentinel entry at index n, so pieceWidth(from, n) can be read.
  whole.x.push_back(whole.width);
  auto pieceWidth = [&](std::size_t from, std::size_t to) {
    return hasTabs ? LineWidth(font, Slice(line, from, to), extra, tabWidth) : whole.x[to] - whole.x[from];
  };
  std::size_t start = 0;
  // Builds one output line per pass by taking words while the piece from start still fits. The
  // first word is always taken. Blanks after the last taken word are skipped, and leading blanks
  // of a line are kept.
  while (start < n) {
    std::size_t bestEnd = std::string::npos;
    std::size_t nextStart = n;
    std::size_t i = start;
    while (i < n) {
      std::size_t wordEnd = i;
      while (wordEnd < n && !IsBreakSpace(line.chars[wordEnd])) {
        ++wordEnd;
      }
      if (bestEnd != std::string::npos && pieceWidth(start, wordEnd) > width) {
        break;
      }
      bestEnd = wordEnd;
      std::size_t next = wordEnd;
      while (next < n && IsBreakSpace(line.chars[next])) {
        ++next;
      }
      nextStart = next;
      i = next;
    }
    out.push_back(Slice(line, start, bestEnd));
    start = nextStart;
  }
}

// Joins characters and underline flags in order.
TextLine Concat(const TextLine& a, const TextLine& b) {
  TextLine out = a;
  out.chars += b.chars;
  out.underline.insert(out.underline.end(), b.underline.begin(), b.underline.end());
  return out;
}

// Three periods, none underlined.
TextLine Dots() {
  return TextLine{U"...", {false, false, false}};
}

// The longest head of `line` that, followed by `tail`, fits the width.
TextLine FitHead(const Font& font, const TextLine& line, std::size_t headEnd, const TextLine& tail, int width,
                 int extra, int tabWidth) {
  // Drops characters from the head one at a time, remeasuring each time. At k = 0 the tail alone
  // is returned even if it is still too wide.
  std::size_t k = headEnd;
  while (k > 0 && LineWidth(font, Concat(Slice(line, 0, k), tail), extra, tabWidth) > width) {
    --k;
  }
  return Concat(Slice(line, 0, k), tail);
}

// Lines that fit are unchanged. With DT_PATH_ELLIPSIS and a separator past index 0, the head is
// cut before the last '/' or '\\', as in "C:/dir/file.txt" to "C:/d.../file.txt". Otherwise "..."
// follows a cut head.
TextLine Ellipsis(const Font& font, const TextLine& line, UINT format, int width, int extra, int tabWidth) {
  if (LineWidth(font, line, extra, tabWidth) <= width) {
    return line;
  }
  if (format & DT_PATH_ELLIPSIS) {
    const std::size_t sep = line.chars.find_last_of(U"/\\");
    if (sep != std::u32string::npos && sep > 0) {
      const TextLine tail = Concat(Dots(), Slice(line, sep, line.chars.size()));
      return FitHead(font, line, sep, tail, width, extra, tabWidth);
    }
  }
  return FitHead(font, line, line.chars.size(), Dots(), width, extra, tabWidth);
}

}  // namespace

// Splits, wraps (multi-line only) and shortens the lines, then measures or draws them one line
// height apart. It returns the text height, or for a single line centred or at the bottom, the
// text's bottom relative to rect.top.
int Canvas::DrawText(std::string_view text, RECT& rect, UINT format) {
  const HFONT font = GetFont();
  const TEXTMETRIC& tm = font->Metrics();
  const int lineHeight = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
  // Tab stops are every eight average character widths, with a width of at least 1.
  const int tabWidth = (format & DT_EXPANDTABS) ? 8 * std::max(1, static_cast<int>(tm.tmAveCharWidth)) : 0;
  const int extra = fState.charExtra;
  const int width = rect.right - rect.left;
  const std::u32string decoded = DecodeText(text);
  std::vector<TextLine> lines;
  // Empty text gives no lines and a total height of 0, whereas SplitLines would give one empty
  // line.
  if (!decoded.empty()) {
    for (const TextLine& line : SplitLines(decoded, format)) {
      if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) {
        WrapLine(*font, line, width, extra, tabWidth, lines);
      } else {
        lines.push_back(line);
      }
    }
  }
  if (format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS)) {
    for (TextLine& line : lines) {
      line = Ellipsis(*font, line, format, width, extra, tabWidth);
    }
  }
  const int total = static_cast<int>(lines.size()) * lineHeight;
  // DT_CALCRECT sets right and bottom to the widest line and total height, and draws nothing.
  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const TextLine& line : lines) {
      widest = std::max(widest, LineWidth(*font, line, extra, tabWidth));
    }
    rect.right = rect.left + widest;
    rect.bottom = rect.top + total;
    return total;
  }
  int y = rect.top;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER) {
      // For example, top 0, bottom 100 and total 16 give y = 42.
      y = rect.top + (rect.bottom - rect.top - total) / 2;
    } else if (format & DT_BOTTOM) {
      y = rect.bottom - total;
    }
  }
  CanvasStateSaver saved(*this);
  // The x and y computed here are cell top-left corners, so alignment is set to match.
  SetTextAlign(TA_LEFT | TA_TOP);
  if (!(format & DT_NOCLIP)) {
    IntersectClipRect(rect.left, rect.top, rect.right, rect.bottom);
  }
  const bool opaque = fState.bkMode == OPAQUE;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int lw = LineWidth(*font, lines[i], extra, tabWidth);
    int x = rect.left;
    if (format & DT_CENTER) {
      // Rect width 100 and a line of 40 give x = left + 30. A line wider than the rect overflows
      // on both sides.
      x = rect.left + (width - lw) / 2;
    } else if (format & DT_RIGHT) {
      x = rect.right - lw;
    }
    TextPainter::DrawRun(*this, x, y + static_cast<int>(i) * lineHeight, lines[i], tabWidth, opaque, nullptr);
  }
  // With the example above this returns 42 + 16 = 58.
  return (format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM)) ? y - rect.top + total : total;
}

}  // namespace plat
