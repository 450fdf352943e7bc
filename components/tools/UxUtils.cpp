// The tool library's shared routines.
#include "components/tools/UxUtils.h"

#include <algorithm>
#include <cstring>

#include "framework/controls/Forms.h"
#include "framework/rtl/SysUtils.h"
#include "framework/stdctrls/ImgList.h"

namespace uxutils {

// Sets one bit per byte value. The cast to unsigned char maps characters above 127 to bits 128 to
// 255 rather than to negative indexes.
TCharSet CharSet(std::string_view chars) {
  TCharSet set;
  for (char c : chars) {
    set.set(static_cast<unsigned char>(c));
  }
  return set;
}

namespace {

bool IsDelimiter(const TCharSet& delimiters, char c) {
  return delimiters.test(static_cast<unsigned char>(c));
}

}  // namespace

// ---- Integers and rectangles ----------------------------------------------------------------------------

int Max(int a, int b) {
  return a > b ? a : b;
}

int Min(int a, int b) {
  return a < b ? a : b;
}

int RectWidthOf(const RECT& r) {
  return r.right - r.left;
}

int RectHeightOf(const RECT& r) {
  return r.bottom - r.top;
}

// ---- Words ----------------------------------------------------------------------------------------------

std::string SubstituteText(const std::string& text, const std::string& pattern,
                           const std::string& replacement) {
  // An empty pattern would match at every position, so the text is returned unchanged.
  if (pattern.empty()) {
    return text;
  }
  std::string result;
  std::size_t from = 0;
  // The search resumes after each match, so replaced text is never rescanned. For example, "aaa"
  // with pattern "aa" and replacement "X" gives "Xa".
  for (std::size_t at = text.find(pattern); at != std::string::npos; at = text.find(pattern, from)) {
    result.append(text, from, at - from);
    result += replacement;
    from = at + pattern.size();
  }
  result.append(text, from, std::string::npos);
  return result;
}

int CountWords(const std::string& text, const TCharSet& delimiters) {
  // Counts each change from a delimiter, or from the start, to a non-delimiter. ",ab,,c" gives 2
  // and an empty text gives 0.
  int count = 0;
  bool inWord = false;
  for (char c : text) {
    const bool delimiter = IsDelimiter(delimiters, c);
    if (!delimiter && !inWord) {
      ++count;
    }
    inWord = !delimiter;
  }
  return count;
}

// Returns the 1-based index of the start of the nth word, or 0 when there are fewer words or n is
// below 1. For n of 2 in ",ab,,c" it returns 6.
int FindWordStart(int n, const std::string& text, const TCharSet& delimiters) {
  int count = 0;
  bool inWord = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool delimiter = IsDelimiter(delimiters, text[i]);
    if (!delimiter && !inWord && ++count == n) {
      return static_cast<int>(i) + 1;
    }
    inWord = !delimiter;
  }
  return 0;
}

// Returns the nth word, ending at the next delimiter or the end of the text, or an empty string
// when there is no such word.
std::string GetWord(int n, const std::string& text, const TCharSet& delimiters) {
  int start = FindWordStart(n, text, delimiters);
  if (start == 0) {
    return {};
  }
  auto begin = static_cast<std::size_t>(start - 1);
  std::size_t end = begin;
  while (end < text.size() && !IsDelimiter(delimiters, text[end])) {
    ++end;
  }
  return text.substr(begin, end - begin);
}

// position is 1-based and raised to 1 if below. For "ab,cd" starting at 1, the call returns "ab"
// and sets position to 4; the next returns "cd" and sets it to 6; a third returns empty because
// the start is past the end.
std::string TakeUntilDelimiter(const std::string& text, int& position, const TCharSet& delimiters) {
  if (position < 1) {
    position = 1;
  }
  auto begin = static_cast<std::size_t>(position - 1);
  if (begin >= text.size()) {
    return {};
  }
  std::size_t end = begin;
  while (end < text.size() && !IsDelimiter(delimiters, text[end])) {
    ++end;
  }
  position = static_cast<int>(std::min(end + 1, text.size())) + 1;
  return text.substr(begin, end - begin);
}

// ---- Drawing --------------------------------------------------------------------------------------------

namespace {

// Reaches a parent's own painting (the protected PaintWindow) through a member pointer taken in a class
// derived from the windowed control.
struct ParentPainter : TWinControl {
  static void PaintOwn(TWinControl* parent, plat::Canvas& dc) {
    void (TWinControl::*paint)(plat::Canvas&) = &ParentPainter::PaintWindow;
    (parent->*paint)(dc);
  }
};

}  // namespace

// Moves the origin by minus the control's position so the parent paints into the control's canvas
// in its own coordinates. It clips to the parent's client area, then erases and paints the parent.
void PaintParentBackground(TControl* control, TCanvas* canvas) {
  TWinControl* parent = control->Parent();
  if (parent == nullptr) {
    return;
  }
  plat::Canvas& dc = *canvas->Handle();
  plat::CanvasStateSaver saved(dc);
  dc.OffsetViewportOrgEx(-control->Left(), -control->Top());
  RECT client = parent->ClientRect();
  dc.IntersectClipRect(client.left, client.top, client.right, client.bottom);
  parent->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(&dc), 0);
  ParentPainter::PaintOwn(parent, dc);
  const RECT self = control->BoundsRect();
  // Only siblings listed before this control are painted, since the loop stops at it. Windowed,
  // hidden and non-overlapping siblings are skipped, and each sibling paints with the origin moved
  // to its own position.
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* sibling = parent->Controls(i);
    if (sibling == control) {
      break;
    }
    RECT overlap;
    if (sibling->Is<TWinControl>() || !sibling->Visible() ||
        !IntersectRect(overlap, self, sibling->BoundsRect())) {
      continue;
    }
    plat::CanvasStateSaver inner(dc);
    dc.OffsetViewportOrgEx(sibling->Left(), sibling->Top());
    dc.IntersectClipRect(0, 0, sibling->Width(), sibling->Height());
    sibling->Perform(WM_PAINT, reinterpret_cast<WPARAM>(&dc), 0);
  }
}

// Returns a new bitmap owned by the caller, filled with backColor. Each source pixel matching the
// outline color is stamped in the highlight color one pixel down and right, if requested, and then
// in the shadow color in place, so shadow covers highlight where they overlap.
TBitmap* MakeDisabledBitmap(TBitmap* source, TColor outlineColor, TColor backColor, TColor highlightColor,
                            TColor shadowColor, bool drawHighlight) {
  auto* result = new TBitmap();
  const int w = source->Width();
  const int h = source->Height();
  plat::Bitmap image(w, h);
  image.Fill(ColorToRGB(backColor));
  const plat::Pixel outline = plat::ResolvePixel(static_cast<COLORREF>(outlineColor));
  const plat::Bitmap& pixels = source->Image();
  auto stamp = [&](int dx, int dy, COLORREF color) {
    for (int y = 0; y < h; ++y) {
      const plat::Pixel* row = pixels.ScanLine(y);
      for (int x = 0; x < w; ++x) {
        if ((row[x] & plat::kPixelMask) == outline) {
          image.SetPixel(x + dx, y + dy, color);
        }
      }
    }
  };
  if (drawHighlight) {
    stamp(1, 1, ColorToRGB(highlightColor));
  }
  stamp(0, 0, ColorToRGB(shadowColor));
  result->SetImage(std::move(image));
  return result;
}

TBitmap* MakeDefaultDisabledBitmap(TBitmap* source, TColor outlineColor) {
  return MakeDisabledBitmap(source, outlineColor, clBtnFace, clBtnHighlight, clBtnShadow, true);
}

void DrawDisabledImage(TCustomImageList* images, TCanvas* canvas, int x, int y, int index,
                       TColor highlightColor, TColor grayColor, bool drawHighlight) {
  // The highlight mask goes first, offset by one pixel, so the gray mask drawn afterwards lies on
  // top of it.
  if (drawHighlight) {
    images->DrawMask(canvas, x + 1, y + 1, index, highlightColor);
  }
  images->DrawMask(canvas, x, y, index, grayColor);
}

// Returns a new 8-by-8 bitmap owned by the caller. Pixels where x+y is even take color2, so row 0
// sets x 0, 2, 4 and 6, and row 1 sets 1, 3, 5 and 7.
TBitmap* MakeCheckerPattern(TColor color1, TColor color2) {
  auto* result = new TBitmap();
  plat::Bitmap image(8, 8);
  image.Fill(ColorToRGB(color1));
  for (int y = 0; y < 8; ++y) {
    for (int x = y % 2; x < 8; x += 2) {
      image.SetPixel(x, y, ColorToRGB(color2));
    }
  }
  result->SetImage(std::move(image));
  return result;
}

namespace {

struct Rgb {
  int r, g, b;
};

Rgb RgbOf(TColor color) {
  COLORREF c = ColorToRGB(color);
  return Rgb{GetRValue(c), GetGValue(c), GetBValue(c)};
}

}  // namespace

// Directions 0 and 1 run vertically and 2 and 3 horizontally; 1 and 3 swap the two colors. Any
// other value is treated as a horizontal gradient from start to end.
void FillGradientRect(TCanvas* canvas, const RECT& rect, TColor startColor, TColor endColor, int direction,
                      unsigned char colors) {
  if (IsRectEmpty(rect)) {
    return;
  }
  const bool reversed = direction == 1 || direction == 3;
  const bool vertical = direction == 0 || direction == 1;
  const Rgb first = RgbOf(reversed ? endColor : startColor);
  const Rgb target = RgbOf(reversed ? startColor : endColor);
  const Rgb diff{target.r - first.r, target.g - first.g, target.b - first.b};
  const int extent = vertical ? RectHeightOf(rect) : RectWidthOf(rect);
  // A non-empty rectangle has an extent of at least 1, so the clamp range is valid and a colors
  // value of 0 becomes one band.
  const int n = std::clamp<int>(colors, 1, extent);
  const int band = extent / n;
  canvas->Pen()->SetStyle(psSolid);
  canvas->Pen()->SetMode(pmCopy);
  canvas->Brush()->SetStyle(bsSolid);
  auto bandRect = [&](int from, int size) {
    return vertical ? RECT{rect.left, rect.top + from, rect.right, rect.top + from + size}
                    : RECT{rect.left + from, rect.top, rect.left + from + size, rect.bottom};
  };
  if (band > 0) {
    for (int i = 0; i < n; ++i) {
      Rgb c = first;
      if (n > 1) {
        // Band i gets first plus diff times i over n-1, so the last band is exactly the target
        // color.
        c = Rgb{first.r + MulDiv(diff.r, i, n - 1), first.g + MulDiv(diff.g, i, n - 1),
                first.b + MulDiv(diff.b, i, n - 1)};
      }
      canvas->Brush()->SetColor(static_cast<TColor>(RGB(c.r, c.g, c.b)));
      canvas->FillRect(bandRect(i * band, band));
    }
  }
  // Leftover pixels get the target color. A height of 100 with 16 colors gives bands of 6 covering
  // 96 pixels, and the last 4 are filled with the end color.
  const int rest = extent % n;
  if (rest > 0) {
    const Rgb last = reversed ? RgbOf(startColor) : RgbOf(endColor);
    canvas->Brush()->SetColor(static_cast<TColor>(PALETTERGB(last.r, last.g, last.b)));
    canvas->FillRect(bandRect(extent - rest, rest));
  }
}

std::string ShortenWithEllipsis(const std::string& text, TCanvas* canvas, int maxWidth) {
  std::string result = text;
  // The first shortening keeps all but two characters and adds "...". Each pass drops one more, so
  // "abcdef" tries "abcd...", then "abc...", down to "...", which is returned even if it is still
  // too wide.
  int keep = static_cast<int>(text.size()) - 2;
  while (canvas->TextWidth(result) > maxWidth && keep >= 0) {
    result = text.substr(0, static_cast<std::size_t>(keep)) + "...";
    --keep;
  }
  return result;
}

// ---- Windows --------------------------------------------------------------------------------------------

void DiscardMessage(HWND window, UINT message) {
  MSG msg;
  // Removes one message of the given type. If that message is WM_QUIT, the quit is posted again
  // with its exit code so it is not lost.
  if (plat::PeekMessage(&msg, window, message, message, PM_REMOVE) && msg.message == WM_QUIT) {
    plat::PostQuitMessage(static_cast<int>(msg.wParam));
  }
}

void FitRectToScreen(RECT& rect) {
  const int width = plat::GetSystemMetrics(SM_CXSCREEN);
  const int height = plat::GetSystemMetrics(SM_CYSCREEN);
  // The right and bottom edges are fixed before the left and top, so a rectangle larger than the
  // screen ends at 0. A 1000-wide rectangle at 100 on an 800 screen moves to -200, then to 0.
  if (rect.right > width) {
    OffsetRect(rect, width - rect.right, 0);
  }
  if (rect.left < 0) {
    OffsetRect(rect, -rect.left, 0);
  }
  if (rect.bottom > height) {
    OffsetRect(rect, 0, height - rect.bottom);
  }
  if (rect.top < 0) {
    OffsetRect(rect, 0, -rect.top);
  }
}

void CenterWindowOnScreen(HWND window) {
  RECT r;
  if (!plat::GetWindowRect(window, r)) {
    return;
  }
  const int w = RectWidthOf(r);
  const int h = RectHeightOf(r);
  const int screenW = plat::GetSystemMetrics(SM_CXSCREEN);
  const int screenH = plat::GetSystemMetrics(SM_CYSCREEN);
  // A window larger than the screen is placed at 0 on that axis. Its size and z-order are left
  // unchanged.
  const int x = w > screenW ? 0 : (screenW - w) / 2;
  const int y = h > screenH ? 0 : (screenH - h) / 2;
  plat::SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER);
}

bool ThreadOwnsActiveWindow() {
  HWND active = plat::GetActiveWindow();
  if (active == nullptr) {
    return false;
  }
  auto top = plat::GetTopLevelWindows();
  // True only if the active window is among those returned by plat::GetTopLevelWindows.
  return std::find(top.begin(), top.end(), active) != top.end();
}

// ---- Command lines --------------------------------------------------------------------------------------

std::string NextCommandLineToken(std::string_view text, std::size_t& position) {
  // The text ends at its first NUL. Bytes are read as unsigned, so characters above 127 are token
  // characters, and anything up to 32 is a separator.
  const std::size_t end = std::min(text.size(), text.find('\0'));
  auto at = [&](std::size_t i) { return i < end ? static_cast<unsigned char>(text[i]) : 0u; };
  std::size_t i = position;
  while (i < end) {
    if (at(i) <= 32) {
      ++i;
    } else if (at(i) == '"' && at(i + 1) == '"') {
      i += 2;
    } else {
      break;
    }
  }
  std::string token;
  while (i < end && at(i) > 32) {
    // Quoted parts are appended without their quotes and may hold spaces, and an unclosed quote
    // runs to the end. From `  "a b"c d` the token is "a bc" and position is left at the space
    // before d.
    if (at(i) == '"') {
      std::size_t close = i + 1;
      while (close < end && at(close) != '"') {
        ++close;
      }
      token.append(text.substr(i + 1, close - i - 1));
      i = close < end ? close + 1 : close;
    } else {
      token += text[i++];
    }
  }
  position = i;
  return token;
}

int CountCommandLineTokens(std::string_view text) {
  int count = 0;
  std::size_t position = 0;
  // Counting stops at the first empty token.
  while (!NextCommandLineToken(text, position).empty()) {
    ++count;
  }
  return count;
}

std::string CommandLineToken(std::string_view text, int index) {
  std::size_t position = 0;
  for (int i = 0;; ++i) {
    std::string token = NextCommandLineToken(text, position);
    // index is zero-based. An index past the last token gives an empty string.
    if (token.empty() || i == index) {
      return token;
    }
  }
}

void SplitProgramAndParams(const std::string& commandLine, std::string& program, std::string& params) {
  std::size_t position = 0;
  program = NextCommandLineToken(commandLine, position);
  params.clear();
  if (program.empty()) {
    return;
  }
  // The remaining tokens are joined with single spaces, and a token containing a space is quoted
  // again. `prog  a "b c"` gives program "prog" and params `a "b c"`.
  for (std::string token = NextCommandLineToken(commandLine, position); !token.empty();
       token = NextCommandLineToken(commandLine, position)) {
    if (!params.empty()) {
      params += ' ';
    }
    params += token.find(' ') != std::string::npos ? "\"" + token + "\"" : token;
  }
}

char* AllocCString(const std::string& text) {
  // Copies the text with its terminator into a new array, which the caller must free with
  // delete[].
  auto* copy = new char[text.size() + 1];
  std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

std::string TextOfCString(const char* text) {
  // A null pointer gives an empty string.
  return text != nullptr ? std::string(text) : std::string();
}

// ---- Files and folders ----------------------------------------------------------------------------------

std::string StripTrailingBackslash(const std::string& path) {
  // Removes one trailing '/' unless the path is a single character, so "/" stays as it is.
  if (path.size() > 1 && path.back() == '/') {
    return path.substr(0, path.size() - 1);
  }
  return path;
}

bool FolderExists(const std::string& path) {
  return !path.empty() && DirectoryExists(path);
}

bool IsValidFileName(const std::string& name) {
  // The explicit length of 5 keeps the NUL inside the rejected set, along with <, >, " and |.
  return !name.empty() && name.find_first_of(std::string_view("<>\"|\0", 5)) == std::string::npos;
}

std::string LongFileName(const std::string& path) {
  // Returns an empty string for a path that is neither a file nor a folder. The root "/" is
  // returned whole; otherwise the last component is returned, after one trailing slash is removed.
  if (!FileExists(path) && !DirectoryExists(path)) {
    return {};
  }
  std::string stripped = StripTrailingBackslash(path);
  return stripped == "/" ? stripped : ExtractFileName(stripped);
}

std::string ShortFileName(const std::string& path) {
  return LongFileName(path);
}

std::string LongPathName(const std::string& path) {
  return path;
}

std::string ShortPathName(const std::string& path) {
  return path;
}

// ---- Cursors --------------------------------------------------------------------------------------------

void RegisterToolCursors() {
  // Loads the two cursors from the program's resources and registers them as crUxHand and
  // crUxDrag.
  Screen->SetCursors(crUxHand, LoadCursor(HInstance, "UX_HANDCUR"));
  Screen->SetCursors(crUxDrag, LoadCursor(HInstance, "UX_DRAGCUR"));
}

}  // namespace uxutils
