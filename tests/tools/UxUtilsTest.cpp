// The tool library's routines: words, command lines, file names, gradients, disabled and checker bitmaps,
// parent backgrounds and window helpers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "components/tools/UxUtils.h"
#include "framework/rtl/SysUtils.h"
#include "tests/controls/ControlsFixture.h"
#include "tests/support/TempDir.h"

namespace {

using namespace uxutils;
using controlstest::ControlsTest;

// One row of the table: a label shown on failure, a callable that produces the actual result as a
// string, and the expected string, so routines with different result types share one loop.
struct TextCase {
  const char* what;
  std::function<std::string()> run;
  std::string expected;
};

// Calls NextCommandLineToken with one shared position that it advances, and wraps each token in
// angle brackets. The loop stops at the first empty result, so the "empty pairs" case below only
// passes because a quoted "" gives no empty token.
std::string Tokens(const std::string& line) {
  std::string out;
  std::size_t position = 0;
  for (std::string t = NextCommandLineToken(line, position); !t.empty();
       t = NextCommandLineToken(line, position)) {
    out += "<" + t + ">";
  }
  return out;
}

// Joins both outputs with '|' so one comparison checks program and parameters; a line without
// tokens gives just "|".
std::string Split(const std::string& line) {
  std::string program, params;
  SplitProgramAndParams(line, program, params);
  return program + "|" + params;
}

// Position is 1-based and advanced by each call. For "ab,,c" from 1 the calls give "ab" (then 4,
// past the comma), "" (then 5), "c" (then 6, one past the end) and "" again (6 stays), hence
// "[ab]4[]5[c]6[]6".
std::string Take(const std::string& text, int position, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) {
    std::string word = TakeUntilDelimiter(text, position, CharSet(","));
    out += "[" + word + "]" + std::to_string(position);
  }
  return out;
}

TEST(ToolRoutines, TextTable) {
  // The folder holds sub/file.txt, so the file-name cases have a real file and folder; "none" is
  // never made.
  testsupport::TempDir dir;
  dir.Write("sub/file.txt", "x");
  // Comma and blank both separate, and runs of them count as one gap: " ,10, 20,30, " has 3 words.
  // Positions are 1-based, so the third word of "10, 20,30" starts at 8; a word that does not
  // exist gives 0.
  const TCharSet commaBlank = CharSet(", ");
  const std::string longToken(300, 'x');
  // Each "a" of "aba" is replaced once and the inserted "aa" is not searched again, giving
  // "aabaa". Quotes group "a b" and the c after them joins the same token, a tab also separates,
  // and the unclosed "e still yields e. Split drops the quotes around the program, keeps those in
  // the parameters, and reduces their run of two blanks to one. StripTrailingBackslash removes
  // only one trailing slash and leaves "/" alone.
  const std::vector<TextCase> cases = {
      {"substitute never searches a replacement", [] { return SubstituteText("aba", "a", "aa"); }, "aabaa"},
      {"substitute with an empty pattern", [] { return SubstituteText("abc", "", "x"); }, "abc"},
      {"substitute is case-sensitive", [] { return SubstituteText("aAa", "A", "-"); }, "a-a"},
      {"second word", [&] { return GetWord(2, "10, 20,30", commaBlank); }, "20"},
      {"fourth word of three", [&] { return GetWord(4, "10, 20,30", commaBlank); }, ""},
      {"word count", [&] { return std::to_string(CountWords(" ,10, 20,30, ", commaBlank)); }, "3"},
      {"word start", [&] { return std::to_string(FindWordStart(3, "10, 20,30", commaBlank)); }, "8"},
      {"no such word start", [&] { return std::to_string(FindWordStart(4, "10, 20,30", commaBlank)); }, "0"},
      {"take until delimiter", [] { return Take("ab,,c", 1, 4); }, "[ab]4[]5[c]6[]6"},
      {"tokens with quotes and empty pairs", [] { return Tokens("  prog \"\" \"a b\"c  d\t\"e"); },
       "<prog><a bc><d><e>"},
      {"a NUL ends the text", [] { return Tokens(std::string("a b\0c d", 7)); }, "<a><b>"},
      {"tokens have no length limit", [&] { return Tokens(longToken + " y"); }, "<" + longToken + "><y>"},
      {"token count", [] { return std::to_string(CountCommandLineTokens("a \"b c\" d")); }, "3"},
      {"token by index", [] { return CommandLineToken("a \"b c\" d", 1); }, "b c"},
      {"token past the end", [] { return CommandLineToken("a b", 5); }, ""},
      {"program and params", [] { return Split("\"/opt/my app/run\" -x \"two words\"  z"); },
       "/opt/my app/run|-x \"two words\" z"},
      {"no token at all", [] { return Split("   "); }, "|"},
      {"strip one slash", [] { return StripTrailingBackslash("/tmp/x//"); }, "/tmp/x/"},
      {"the root keeps its slash", [] { return StripTrailingBackslash("/"); }, "/"},
      {"nothing to strip", [] { return StripTrailingBackslash("/tmp/x"); }, "/tmp/x"},
      {"C string round trip",
       [] {
         // The returned buffer belongs to the caller and is freed with delete[]; TextOfCString
         // reads it back into a std::string.
         char* copy = AllocCString("abc");
         std::string back = TextOfCString(copy);
         delete[] copy;
         return back;
       },
       "abc"},
      {"long name of a file", [&] { return LongFileName(dir.File("sub/file.txt")); }, "file.txt"},
      {"long name of a folder", [&] { return ShortFileName(dir.File("sub/")); }, "sub"},
      {"no name for a missing path", [&] { return LongFileName(dir.File("none")); }, ""},
      {"path names stay as written", [] { return LongPathName("/a/b c/d") + ShortPathName("/x"); },
       "/a/b c/d/x"},
  };
  // Every case shares one expectation line, so the streamed label is what names a failing case.
  for (const TextCase& c : cases) {
    EXPECT_EQ(c.run(), c.expected) << c.what;
  }
  // Only a directory counts: an existing file and the empty string both give false.
  EXPECT_TRUE(FolderExists(dir.File("sub")));
  EXPECT_FALSE(FolderExists(dir.File("sub/file.txt")));
  EXPECT_FALSE(FolderExists(""));
  EXPECT_EQ(Max(-3, 2), 2);
  EXPECT_EQ(Min(-3, 2), -3);
  // Width is right minus left (12 - 2 = 10), height is bottom minus top (8 - 3 = 5).
  EXPECT_EQ(RectWidthOf(RECT{2, 3, 12, 8}), 10);
  EXPECT_EQ(RectHeightOf(RECT{2, 3, 12, 8}), 5);
}

TEST(ToolRoutines, ValidFileNames) {
  struct Case {
    std::string name;
    bool valid;
  };
  // Only the empty name, <, >, ", | and an embedded NUL are refused here; slashes, a backslash,
  // blanks and brackets all pass.
  const std::vector<Case> cases = {
      {"plain.txt", true},
      {"with [brackets].txt", true},
      {"", false},
      {"a<b", false},
      {"a>b", false},
      {"a\"b", false},
      {"a|b", false},
      {std::string("a\0b", 3), false},
      {"/folder/name ok", true},
      {"back\\slash", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsValidFileName(c.name), c.valid) << c.name;
  }
}

// A canvas on a bitmap for drawing tests.
struct Surface {
  explicit Surface(int w, int h) { bitmap.SetSize(w, h); }
  TCanvas* Canvas() { return bitmap.Canvas(); }
  // Reads the pixel through the bitmap's image as a COLORREF, so drawings compare against RGB
  // values.
  COLORREF At(int x, int y) const { return bitmap.Image().GetPixel(x, y); }
  TBitmap bitmap;
};

TEST(ToolRoutines, GradientBandsHaveExactColours) {
  // 5 colours over a height of 12: bands of 2 pixels from the top, then the 2 remaining pixels in the
  // end colour.
  Surface s(3, 12);
  FillGradientRect(s.Canvas(), RECT{0, 0, 3, 12}, static_cast<TColor>(RGB(0, 0, 0)),
                   static_cast<TColor>(RGB(255, 100, 10)), 0, 5);
  // Colour i is start + (end - start) * i / 4, rounded half up: red 255/4 = 63.75 gives 64, 127.5
  // gives 128, 191.25 gives 191. Blue goes 2.5 to 3, 5, then 7.5 to 8. The sixth entry covers rows
  // 10 and 11.
  const std::vector<COLORREF> expected = {RGB(0, 0, 0),    RGB(64, 25, 3),    RGB(128, 50, 5),
                                          RGB(191, 75, 8), RGB(255, 100, 10), RGB(255, 100, 10)};
  for (int y = 0; y < 12; ++y) {
    EXPECT_EQ(s.At(1, y), expected[static_cast<std::size_t>(y / 2)]) << y;
  }

  // Bottom to top starts with the end colour at the top; the remainder takes the start colour.
  Surface up(3, 7);
  // 7 rows in 2 colours make bands of 3: rows 0 to 2 get black, rows 3 to 5 white, and leftover
  // row 6 white as well.
  FillGradientRect(up.Canvas(), RECT{0, 0, 3, 7}, clWhite, clBlack, 1, 2);
  EXPECT_EQ(up.At(0, 0), RGB(0, 0, 0));
  EXPECT_EQ(up.At(0, 3), RGB(255, 255, 255));
  EXPECT_EQ(up.At(0, 6), RGB(255, 255, 255));

  // More colours than pixels: one band per pixel, left to right; right to left mirrors it.
  Surface wide(4, 1);
  // The 200 colours shrink to one per column, so the steps are 90 * x / 3: blues 0, 30, 60 and 90.
  FillGradientRect(wide.Canvas(), RECT{0, 0, 4, 1}, clBlack, static_cast<TColor>(RGB(0, 0, 90)), 2, 200);
  // A zero-width rectangle paints nothing, so the red never shows in the pixels checked next.
  FillGradientRect(wide.Canvas(), RECT{0, 0, 0, 1}, clRed, clRed, 2, 200);  // empty: nothing
  const std::vector<int> blues = {0, 30, 60, 90};
  for (int x = 0; x < 4; ++x) {
    EXPECT_EQ(wide.At(x, 0), RGB(0, 0, blues[static_cast<std::size_t>(x)])) << x;
  }
  // Direction 3 reverses direction 2: the end colour at x 0 and the start colour at x 3.
  FillGradientRect(wide.Canvas(), RECT{0, 0, 4, 1}, clBlack, static_cast<TColor>(RGB(0, 0, 90)), 3, 200);
  EXPECT_EQ(wide.At(0, 0), RGB(0, 0, 90));
  EXPECT_EQ(wide.At(3, 0), RGB(0, 0, 0));

  // One colour: the whole strip in the first colour; system colours resolve.
  Surface one(2, 2);
  // A count of 0 fills everything with the start colour, and clBtnFace comes out as RGB(192, 192,
  // 192) here.
  FillGradientRect(one.Canvas(), RECT{0, 0, 2, 2}, clBtnFace, clBlack, 0, 0);
  EXPECT_EQ(one.At(1, 1), RGB(192, 192, 192));
}

// The source is magenta with a black pixel at (1,1) and a yellow one at (2,1). Only the black
// pixels, which match the outline colour, leave a mark: grey 128 in place and white one pixel
// right and down. Every other pixel becomes 192 grey.
TEST(ToolRoutines, DisabledBitmapEngravesTheOutlineColour) {
  TBitmap source;
  source.SetSize(4, 3);
  source.Image().Fill(RGB(255, 0, 255));
  source.Image().SetPixel(1, 1, RGB(0, 0, 0));
  source.Image().SetPixel(2, 1, RGB(255, 255, 0));
  // The routine returns a new bitmap that the caller owns, held here in a unique_ptr.
  std::unique_ptr<TBitmap> disabled(MakeDefaultDisabledBitmap(&source, clBlack));
  ASSERT_EQ(disabled->Width(), 4);
  const plat::Bitmap& p = disabled->Image();
  EXPECT_EQ(p.GetPixel(1, 1), RGB(128, 128, 128));  // the outline pixel in the shadow colour
  EXPECT_EQ(p.GetPixel(2, 2), RGB(255, 255, 255));  // its highlight one pixel right and down
  EXPECT_EQ(p.GetPixel(2, 1), RGB(192, 192, 192));  // other colours and the background vanish
  EXPECT_EQ(p.GetPixel(0, 0), RGB(192, 192, 192));
  // With explicit colours, the outline pixel comes out blue and its offset highlight white.
  std::unique_ptr<TBitmap> flat(MakeDisabledBitmap(&source, clBlack, clWhite, clRed, clBlue, false));
  EXPECT_EQ(flat->Image().GetPixel(1, 1), RGB(0, 0, 255));
  EXPECT_EQ(flat->Image().GetPixel(2, 2), RGB(255, 255, 255));
}

TEST(ToolRoutines, CheckerPatternAlternates) {
  // Cells where x + y is even get the second colour (clBtnHighlight, white here); odd cells get
  // clBtnFace's grey, 192.
  std::unique_ptr<TBitmap> pattern(MakeCheckerPattern(clBtnFace, clBtnHighlight));
  ASSERT_EQ(pattern->Width(), 8);
  ASSERT_EQ(pattern->Height(), 8);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      EXPECT_EQ(pattern->Image().GetPixel(x, y), (x + y) % 2 == 0 ? RGB(255, 255, 255) : RGB(192, 192, 192))
          << x << "," << y;
    }
  }
}

TEST(ToolRoutines, ShortenWithEllipsisDropsCharactersFromTheEnd) {
  Surface s(1, 1);
  TCanvas* canvas = s.Canvas();
  const std::string text = "Script files";
  // Text that already fits at the given width comes back unchanged.
  EXPECT_EQ(ShortenWithEllipsis(text, canvas, canvas->TextWidth(text)), text);
  const int narrower = canvas->TextWidth("Script...");
  // Characters go from the end until text plus "..." fits. "Script ..." is still too wide, so the
  // blank goes too.
  std::string shortened = ShortenWithEllipsis(text, canvas, narrower);
  EXPECT_EQ(shortened, "Script...");
  // When nothing fits, the ellipsis alone remains; it is never dropped.
  EXPECT_EQ(ShortenWithEllipsis(text, canvas, 1), "...");
}

// These tests make forms on Application and read Screen, so they use the controls fixture's setup.
class ToolWindowRoutines : public ControlsTest {};

TEST_F(ToolWindowRoutines, FitAndCentreOnTheScreen) {
  struct Case {
    RECT in, out;
  };
  // The cases imply a 1024 by 768 screen. A rectangle past the bottom right moves back so that its
  // edges sit at 1024 and 768, a negative one moves to 0,0, and both keep their size.
  const std::vector<Case> cases = {
      {{1000, 700, 1100, 800}, {924, 668, 1024, 768}},
      {{-20, -5, 80, 45}, {0, 0, 100, 50}},
      {{-10, 10, 1100, 20}, {0, 10, 1110, 20}},  // wider than the screen: left edge at 0
      {{10, 10, 50, 50}, {10, 10, 50, 50}},
  };
  for (const Case& c : cases) {
    RECT r = c.in;
    FitRectToScreen(r);
    EXPECT_EQ(r, c.out) << c.in.left << "," << c.in.top;
  }
  // The form is 200 by 1000: left is (1024 - 200) / 2 = 412, and since it is taller than the
  // screen its top stays at 0.
  auto* form = new TForm(Application);
  form->SetBorderStyle(bsNone);
  form->SetBounds(5, 5, 200, 1000);
  form->Show();
  CenterWindowOnScreen(form->Handle());
  RECT placed;
  plat::GetWindowRect(form->Handle(), placed);
  EXPECT_EQ(placed, (RECT{412, 0, 612, 1000}));
  // The form just shown is active and belongs to this thread.
  EXPECT_TRUE(ThreadOwnsActiveWindow());
}

TEST_F(ToolWindowRoutines, TheLibrarysCursorsComeFromTheProgramsResources) {
  // The two library cursor ids, 14000 and 14001, map to the hand and move cursors in Screen's
  // list.
  RegisterToolCursors();
  EXPECT_EQ(Screen->Cursors(crUxHand), IDC_HAND);
  EXPECT_EQ(Screen->Cursors(crUxDrag), IDC_SIZEALL);
  EXPECT_EQ(crUxHand, 14000);
  EXPECT_EQ(crUxDrag, 14001);
}

TEST_F(ToolWindowRoutines, DiscardMessageRemovesOnePendingMessage) {
  // The procedure is never reached; the messages are only peeked from the queue.
  HWND window = plat::AllocateHWnd([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
  plat::PostMessage(window, WM_USER + 1, 1, 0);
  plat::PostMessage(window, WM_USER + 1, 2, 0);
  // Only the first pending message (wParam 1) goes, so the one left is the second.
  DiscardMessage(window, WM_USER + 1);
  MSG msg;
  ASSERT_TRUE(plat::PeekMessage(&msg, window, WM_USER + 1, WM_USER + 1, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 2u);
  plat::DeallocateHWnd(window);
}

TEST_F(ToolWindowRoutines, ParentBackgroundShowsTheParentAndTheSiblingsBelow) {
  auto* form = new TForm(Application);
  form->SetBorderStyle(bsNone);
  form->SetBounds(0, 0, 60, 40);
  form->SetColor(clYellow);
  // A windowless sibling below the control paints itself red.
  struct TRed : TGraphicControl {
    using TGraphicControl::TGraphicControl;
    void Paint() override {
      Canvas()->Brush()->SetColor(clRed);
      Canvas()->FillRect(ClientRect());
    }
  };
  // Children are added in z order: the red sibling spans form x 0 to 15 below the control, and the
  // one made after the control covers x 25 to 35 above it.
  auto* below = new TRed(form);
  below->SetParent(form);
  below->SetBounds(0, 0, 15, 40);
  auto* control = new TGraphicControl(form);
  control->SetParent(form);
  control->SetBounds(10, 5, 20, 10);
  auto* above = new TRed(form);  // above the control: not part of its background
  above->SetParent(form);
  above->SetBounds(25, 0, 10, 40);
  form->Show();
  Surface s(20, 10);
  s.Canvas()->Brush()->SetColor(clBlack);
  // Black first, so any pixel the call leaves unpainted would show up as black.
  s.Canvas()->FillRect(RECT{0, 0, 20, 10});
  PaintParentBackground(control, s.Canvas());
  // Surface x maps to form x + 10, since the control sits at 10,5.
  EXPECT_EQ(s.At(2, 2), RGB(255, 0, 0));                         // the sibling below, at form x 12
  EXPECT_EQ(s.At(8, 2), RGB(255, 255, 0));                       // the form's colour
  EXPECT_EQ(s.At(18, 2), RGB(255, 255, 0));                      // the sibling above is not painted
  PaintParentBackground(new TGraphicControl(form), s.Canvas());  // no parent: nothing
}

}  // namespace
