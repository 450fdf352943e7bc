// The page start of TRichPrinter: header and footer lines of columns with their macros, the logo and the
// border lines; and the text helpers they share with the body.
#include <cmath>

#include "components/extras/RichPrint.h"
#include "framework/rtl/DateTime.h"
#include "framework/rtl/SysUtils.h"

namespace {

// Any byte from 0 to 32 counts as a break point, so tabs and line ends end a word as a space does.
bool IsBlankOrControl(char c) {
  return static_cast<unsigned char>(c) <= 32;
}

// A NaN, an infinity or a magnitude of 1e9 or more gives 0, which covers a division by a zero page
// size.
int RoundNearest(double value) {
  return std::isfinite(value) && std::fabs(value) < 1e9 ? static_cast<int>(std::nearbyint(value)) : 0;
}

}  // namespace

std::string TRichPrinter::ExpandTabs(const std::string& text) const {
  if (text.find('\t') == std::string::npos) {
    return text;
  }
  const std::size_t size = fTabSize == 0 ? 1 : fTabSize;
  std::string out;
  for (char c : text) {
    if (c != '\t') {
      out += c;
      continue;
    }
    // Pads to the next multiple of the tab size, counted in the output so far: with size 8,
    // "ab\tc" becomes "ab", six blanks and "c".
    out.append(size - out.size() % size, ' ');
  }
  return out;
}

std::string TRichPrinter::FitText(const std::string& text, int width,
                                  const std::function<int(const std::string&)>& measure) {
  if (text.empty() || measure(text) <= width) {
    return text;
  }
  int low = 1;
  int high = static_cast<int>(text.size());
  int probe = 0;
  int previous = 0;
  // With 10 pixels a character, width 45 and "abcdefgh", the probes are 4 (fits, low 4), 6 (too
  // wide, high 6), 5 (too wide, high 5), then 4 twice, which ends the loop and returns "abcd". An
  // exact match sets low to high and stops at once.
  do {
    previous = probe;
    probe = (low + high) / 2;
    const int w = measure(text.substr(0, static_cast<std::size_t>(probe)));
    if (w > width) {
      high = probe;
    } else if (w < width) {
      low = probe;
    } else {
      low = high;
    }
  } while (probe != previous && high > low);
  return text.substr(0, static_cast<std::size_t>(std::max(1, probe)));
}

// Keeps the text up to and including its last blank or control byte, so "foo bar" gives "foo ".
// Text without one comes back whole, and the caller then cuts mid-word.
std::string TRichPrinter::CutAtLastBlank(const std::string& text) {
  for (std::size_t i = text.size(); i > 0; --i) {
    if (IsBlankOrControl(text[i - 1])) {
      return text.substr(0, i);
    }
  }
  return text;
}

TColumnSpec TRichPrinter::ParseColumnSpec(const std::string& spec, double defaultWidth) {
  TColumnSpec column;
  column.width = defaultWidth;
  if (spec.empty()) {
    return column;
  }
  std::string number = spec;
  switch (spec[0]) {
    case '<':
      number.erase(0, 1);
      break;
    case '>':
      column.align = TColumnSpec::kRight;
      number.erase(0, 1);
      break;
    case '^':
      column.align = TColumnSpec::kCentre;
      number.erase(0, 1);
      break;
    default:
      break;
  }
  double width = 0;
  // A spec that is not empty but has a number that does not parse gets width 0, not defaultWidth.
  // ">100" gives right alignment with width 100.
  column.width = TryStrToFloat(number, width) && std::isfinite(width) ? width : 0;
  return column;
}

// Empty fields are kept: "a||b|" gives "a", "", "b" and "". An empty text gives one empty field.
std::vector<std::string> TRichPrinter::SplitColumns(const std::string& text) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    std::size_t bar = text.find('|', start);
    fields.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) {
      return fields;
    }
    start = bar + 1;
  }
}

std::string TRichPrinter::ReplaceMacro(const std::string& macro, const std::string& value,
                                       const std::string& text) {
  // An empty macro would be found at every position, so it is refused.
  if (macro.empty() || value.find(macro) != std::string::npos) {
    return text;
  }
  std::string out;
  std::size_t start = 0;
  for (std::size_t at = text.find(macro); at != std::string::npos; at = text.find(macro, start)) {
    out.append(text, start, at - start);
    out += value;
    start = at + macro.size();
  }
  out.append(text, start, std::string::npos);
  return out;
}

std::string TRichPrinter::ExpandMacros(const std::string& text) {
  const TDateTime now = Now();
  std::string out = ReplaceMacro("{$LINE}", std::to_string(fLineCount), text);
  out = ReplaceMacro("{$PAGE}", std::to_string(fCurrentPage), out);
  out = ReplaceMacro("{$DATE}", FormatDateTime("ddddd", now), out);
  out = ReplaceMacro("{$TIME}", FormatDateTime("tt", now), out);
  // The title is inserted last, so any macro inside it prints as written.
  return ReplaceMacro("{$TITLE}", Title(), out);
}

void TRichPrinter::PrintColumns(const std::string& text, const std::string& format) {
  TCanvas* canvas = fDevice->Canvas();
  auto measure = [canvas](const std::string& s) {
    try {
      return canvas->TextWidth(s);
    } catch (const EPrinter&) {
      // a printer that cannot measure gives the text no width
      return 0;
    }
  };
  // The format decides the columns. Fields beyond the last column are dropped, and missing fields
  // print blank.
  const std::vector<std::string> columns = SplitColumns(format);
  const std::vector<std::string> fields = SplitColumns(text);
  // This is integer division: 6 pixels at 600 per inch, 12 at 1200, 0 below 600.
  const int inset = Dpi(LOGPIXELSX) / 600 * 6;
  int x = LeftOffset();
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const TColumnSpec spec = ParseColumnSpec(columns[i]);
    const int w = ToDeviceX(spec.width);
    std::string field = i < fields.size() ? fields[i] : std::string();
    if (field.find("{$") != std::string::npos) {
      field = ExpandMacros(field);
    }
    field = FitText(field, w, measure);
    const int textWidth = measure(field);
    // Right alignment puts the text's end at the column's end, and centre alignment splits the
    // spare width. The inset then shifts left or right text inward, but only when the text leaves
    // more than the inset free.
    int offset = spec.align == TColumnSpec::kRight    ? w - textWidth
                 : spec.align == TColumnSpec::kCentre ? (w - textWidth) / 2
                                                      : 0;
    if (textWidth < w - inset) {
      offset += spec.align == TColumnSpec::kRight ? -inset : spec.align == TColumnSpec::kLeft ? inset : 0;
    }
    const int y = TopOffset() + fCursorY;
    Drawing([&] { canvas->TextOut(x + offset, y, field); });
    x += w;
  }
  // The header and footer cursors normally lie above 0 or at PrintableHeight or below it, so those
  // lines do not call NewLine.
  if (fCursorY >= 0 && fCursorY < PrintableHeight()) {
    NewLine();
  }
}

RECT TRichPrinter::LogoRect() {
  // This is the same y at which StartPage draws the header, so the logo's top is level with the
  // header line.
  const int y0 = (TopOffset() - fLineHeight) / 2;
  const int x0 = LeftOffset();
  const double width = PrintableWidth();
  const double height = PrintableHeight();
  RECT r;
  // Logo sizes are fractions of the physical page, laid over the printable size. LogoWidth 25 on a
  // page 210 wide with 4000 printable pixels gives 25 / 210 * 4000, which is about 476 pixels.
  r.top = RoundNearest(fLogoTop / PhysicalHeight() * height) + y0;
  r.left = RoundNearest(fLogoLeft / PhysicalWidth() * width) + x0;
  r.right = RoundNearest(fLogoWidth / PhysicalWidth() * width) + r.left;
  r.bottom = RoundNearest(fLogoHeight / PhysicalHeight() * height) + r.top;
  return r;
}

void TRichPrinter::StartPage() {
  UpdateProgress("Currently Printing");
  TCanvas* canvas = fDevice->Canvas();
  if (!fHeader.empty()) {
    UseJobFont();
    // With TopOffset 600 and LineHeight 100 the cursor is -350, so the header is drawn at 250,
    // centred in the band above the printable area.
    fCursorY = (TopOffset() - fLineHeight) / 2 - TopOffset();
    PrintColumns(fHeader, fHeaderFormat);
    if (!fBitmapLogo->Empty()) {
      const RECT logo = LogoRect();
      Drawing([&] { canvas->StretchDraw(logo, fBitmapLogo.get()); });
    }
  }
  if (!fFooter.empty()) {
    UseJobFont();
    // The footer is centred in the band below in the same way: BottomOffset 500 and LineHeight 100
    // put it 200 pixels below PrintableHeight.
    fCursorY = (BottomOffset() - fLineHeight) / 2 + PrintableHeight();
    PrintColumns(fFooter, fFooterFormat);
  }
  fCursorX = 0;
  fCursorY = 0;
  fLineCount = 0;
  if (OnNewPage) {
    OnNewPage(this);
  }
  if (OnNewLine) {
    OnNewLine(this);
  }
  const int L = LeftOffset();
  const int T = TopOffset();
  const int W = PrintableWidth();
  const int H = PrintableHeight();
  const int bX = ToDeviceX(fBorderOffset);
  const int bY = ToDeviceY(fBorderOffset);
  auto line = [&](int width, int x1, int y1, int x2, int y2) {
    Drawing([&] {
      canvas->Pen()->SetWidth(width);
      canvas->Pen()->SetColor(clBlack);
      canvas->Pen()->SetStyle(psSolid);
      canvas->MoveTo(x1, y1);
      canvas->LineTo(x2, y2);
    });
  };
  // Integer division again: 2 pixels at 600 per inch, 0 below 600.
  const int across = Dpi(LOGPIXELSY) / 600 * 2;
  const int upright = Dpi(LOGPIXELSX) / 600 * 2;
  // Each border lies BorderOffset outside the printable rectangle and extends past its corners by
  // the same amount, so neighbouring borders meet.
  if (fPageBorders.Contains(pbTop)) {
    line(across, L - bY, T - bY, L + W + bY, T - bY);
  }
  if (fPageBorders.Contains(pbBottom)) {
    line(across, L - bY, T + H + bY, L + W + bY, T + H + bY);
  }
  if (fPageBorders.Contains(pbLeft)) {
    line(upright, L - bX, T - bX, L - bX, T + H + bX);
  }
  if (fPageBorders.Contains(pbRight)) {
    line(upright, L + W + bX, T - bX, L + W + bX, T + H + bX);
  }
  // The header and footer left the job font on the canvas.
  RestoreBodyFont();
}
