// Fonts, metrics, text output, rotation and DrawText layout, on the fonts the set-up installs.
#include <gtest/gtest.h>

#include "platform/gfx/Canvas.h"
#include "tests/gfx/GfxTestUtil.h"
#include "tests/support/RequiredTools.h"

using namespace plat;
using namespace gfxtest;

namespace {

// Sets only the face, height, weight, italic flag and escapement. A negative height asks for the
// character height and a positive one for the cell height (see HeightsAndMetrics); an escapement
// of 900 turns the text 90 degrees.
HFONT MakeFont(const char* face, LONG height, bool bold = false, bool italic = false, LONG escapement = 0) {
  LOGFONT lf;
  lf.lfFaceName = face;
  lf.lfHeight = height;
  lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = italic ? 1 : 0;
  lf.lfEscapement = escapement;
  return CreateFontIndirect(lf);
}

bool EndsWith(const std::string& s, const std::string& tail) {
  // Checking the sizes first keeps s.size() - tail.size() from wrapping around when tail is
  // longer.
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// A canvas for text: white bitmap, black text, transparent background.
struct TextSurface {
  // bm must stay declared before dc, because members initialise in declaration order and dc is
  // built on bm.
  Bitmap bm;
  Canvas dc;
  TextSurface(int w, int h, HFONT font) : bm(Filled(w, h, kWhite)), dc(bm) {
    dc.SelectFont(std::move(font));
    dc.SetTextColor(kBlack);
    dc.SetBkMode(TRANSPARENT);
  }
};

TEST(Fonts, FaceNamesResolveThroughTheAliasFile) {
  struct Case {
    const char* face;
    bool bold;
    bool italic;
    const char* file;
    bool trueType;
  };
  // Each face resolves to a file chosen by weight and italic. The four raster-era names expect
  // IsTrueType false even though they resolve to TrueType files.
  const Case cases[] = {
      {"Arial", false, false, "LiberationSans-Regular.ttf", true},
      {"Arial", true, false, "LiberationSans-Bold.ttf", true},
      {"Times New Roman", false, true, "LiberationSerif-Italic.ttf", true},
      {"Courier New", true, true, "LiberationMono-BoldItalic.ttf", true},
      {"MS Sans Serif", false, false, "LiberationSans-Regular.ttf", false},
      {"System", true, false, "LiberationSans-Bold.ttf", false},
      {"Courier", false, false, "LiberationMono-Regular.ttf", false},
      {"Small Fonts", false, false, "LiberationSans-Regular.ttf", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.face);
    const HFONT font = MakeFont(c.face, -12, c.bold, c.italic);
    EXPECT_TRUE(EndsWith(font->FaceFile(), c.file)) << font->FaceFile();
    EXPECT_EQ(font->IsTrueType(), c.trueType);
    // The TMPF_TRUETYPE bit in the metrics must agree with IsTrueType.
    EXPECT_EQ((font->Metrics().tmPitchAndFamily & TMPF_TRUETYPE) != 0, c.trueType);
  }
}

TEST(Fonts, HeightsAndMetrics) {
  const HFONT character = MakeFont("Arial", -20);
  const TEXTMETRIC& c = character->Metrics();
  // A negative height sets the character height, so the cell minus its internal leading is 20.
  EXPECT_EQ(c.tmHeight - c.tmInternalLeading, 20);
  EXPECT_EQ(c.tmAscent + c.tmDescent, c.tmHeight);
  EXPECT_GT(c.tmAveCharWidth, 0);
  EXPECT_GE(c.tmMaxCharWidth, c.tmAveCharWidth);
  EXPECT_EQ(c.tmWeight, FW_NORMAL);

  const HFONT cell = MakeFont("Arial", 20, true);
  EXPECT_EQ(cell->Metrics().tmHeight, 20);
  EXPECT_EQ(cell->Metrics().tmWeight, FW_BOLD);
  // A positive height sets the whole cell to 20, so the size of the font itself comes out smaller.
  EXPECT_LT(cell->PixelSize(), 20);

  // These match points * 96 / 72 rounded to the nearest whole number and negated: 8 gives 10.67,
  // so -11; 10 gives 13.33, so -13; 12 gives exactly 16.
  EXPECT_EQ(PointsToHeight(8), -11);
  EXPECT_EQ(PointsToHeight(10), -13);
  EXPECT_EQ(PointsToHeight(12), -16);
}

TEST(Fonts, MissingStylesAreSynthesised) {
  // This face has no bold: each glyph is one pixel bolder and wider.
  const HFONT regular = MakeFont("DejaVu Math TeX Gyre", -16);
  // If the face falls back to a file without its name, the bold and italic checks below would
  // compare real styles, so the test is skipped.
  if (regular->FaceFile().find("MathTeXGyre") == std::string::npos) {
    OSTWICK_SKIP_WITHOUT_TOOL("the installed DejaVu fonts have no single-style face");
  }
  const HFONT bold = MakeFont("DejaVu Math TeX Gyre", -16, true);
  // The same file serving the bold request shows that bold is made by the renderer.
  ASSERT_EQ(regular->FaceFile(), bold->FaceFile());
  EXPECT_EQ(bold->Advance(U'i'), regular->Advance(U'i') + 1);
  const HFONT italic = MakeFont("DejaVu Math TeX Gyre", -16, false, true);
  const GlyphImage& upright = regular->Glyph(U'l');
  const GlyphImage& slanted = italic->Glyph(U'l');
  // The slant makes the italic glyph's image wider than the upright one.
  EXPECT_GT(slanted.width, upright.width);
}

TEST(Text, ExtentAndExtraSpacing) {
  TextSurface s(10, 10, MakeFont("Arial", -16));
  const SIZE plain = s.dc.GetTextExtentPoint32("Wave");
  EXPECT_EQ(plain.cy, s.dc.GetFont()->Metrics().tmHeight);
  s.dc.SetTextCharacterExtra(3);
  // Three extra pixels after each of the 4 characters gives 12.
  EXPECT_EQ(s.dc.TextWidth("Wave"), plain.cx + 12);
  EXPECT_EQ(s.dc.TextWidth(""), 0);
  // Empty text has no width but still the full line height.
  EXPECT_EQ(s.dc.TextHeight(""), plain.cy);
}

TEST(Text, GlyphsAreMonochromeAndOpaqueModeFillsTheCell) {
  TextSurface s(120, 40, MakeFont("Arial", -18));
  s.dc.SetTextColor(kRed);
  s.dc.TextOut(5, 5, "Hamburgefonts");
  // Every pixel is either red or white; there are no blended edge pixels.
  EXPECT_EQ(CountOf(s.bm, kRed) + CountOf(s.bm, kWhite), 120 * 40);
  EXPECT_GT(CountOf(s.bm, kRed), 50);

  s.bm.Fill(kWhite);
  s.dc.SetBkMode(OPAQUE);
  s.dc.SetBkColor(kBlue);
  s.dc.TextOut(5, 5, "mmm");
  const SIZE extent = s.dc.GetTextExtentPoint32("mmm");
  RECT painted{};
  UnionRect(painted, BoxOf(s.bm, kBlue), BoxOf(s.bm, kRed));
  // OPAQUE mode paints the whole text cell, so the union of the blue and red boxes equals the
  // extent placed at (5,5).
  EXPECT_EQ(painted, (RECT{5, 5, 5 + extent.cx, 5 + extent.cy}));
}

TEST(Text, AlignmentMovesTheReferencePoint) {
  const HFONT font = MakeFont("Arial", -16);
  TextSurface left(200, 60, font);
  left.dc.TextOut(100, 20, "Ix");
  const RECT ink = BoxOf(left.bm, kBlack);
  const SIZE extent = left.dc.GetTextExtentPoint32("Ix");
  const TEXTMETRIC& tm = font->Metrics();
  struct Case {
    UINT align;
    int dx;
    int dy;
  };
  // TA_CENTER moves left by half the extent, using integer division. TA_BASELINE moves up by the
  // ascent, and TA_BOTTOM by the whole height.
  const Case cases[] = {{TA_RIGHT | TA_TOP, -extent.cx, 0},
                        {TA_CENTER | TA_TOP, -extent.cx / 2, 0},
                        {TA_LEFT | TA_BASELINE, 0, -tm.tmAscent},
                        {TA_LEFT | TA_BOTTOM, 0, -tm.tmHeight}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.align);
    TextSurface s(200, 60, font);
    s.dc.SetTextAlign(c.align);
    // Each case draws tmHeight lower, so baseline and bottom alignment still leave ink on the
    // bitmap; the expected box adds that shift back.
    s.dc.TextOut(100, 20 + tm.tmHeight, "Ix");
    RECT want = ink;
    OffsetRect(want, c.dx, c.dy + tm.tmHeight);
    EXPECT_EQ(BoxOf(s.bm, kBlack), want);
  }
}

TEST(Text, RotatedRunsTurnAboutTheirReferencePoint) {
  const char* text = "Rotate me";
  TextSurface flat(160, 160, MakeFont("Arial", -16));
  flat.dc.TextOut(0, 0, text);
  const SIZE extent = flat.dc.GetTextExtentPoint32(text);
  struct Case {
    LONG escapement;
    // Where the unturned pixel (u, v) lands, relative to the reference point (80, 80).
    POINT (*map)(int u, int v);
  };
  // The maps turn the run about the reference point with y pointing down. The -1 terms come from
  // pixel (u, v) covering [u, u + 1) x [v, v + 1); for example, at 900, pixel (0,0) lands at
  // (0,-1), just above the reference point.
  const Case cases[] = {
      {900,
       [](int u, int v) {
         return POINT{v, -u - 1};
       }},
      {1800,
       [](int u, int v) {
         return POINT{-u - 1, -v - 1};
       }},
      {2700,
       [](int u, int v) {
         // 2700 and -900 give the same turn, so they share this map.
         return POINT{-v - 1, u};
       }},
      {-900,
       [](int u, int v) {
         return POINT{-v - 1, u};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.escapement);
    TextSurface turned(160, 160, MakeFont("Arial", -16, false, false, c.escapement));
    turned.dc.TextOut(80, 80, text);
    // The same ink count shows that no pixel is lost or doubled by the rotation.
    EXPECT_EQ(CountOf(turned.bm, kBlack), CountOf(flat.bm, kBlack));
    for (int v = 0; v < 40; ++v) {
      for (int u = 0; u < 80; ++u) {
        const POINT p = c.map(u, v);
        // Every pixel of the 80 x 40 block of the flat run must reappear at its mapped spot, white
        // ones included.
        ASSERT_EQ(turned.bm.GetPixel(80 + p.x, 80 + p.y), flat.bm.GetPixel(u, v)) << u << "," << v;
      }
    }
  }
  // At 90 degrees the run lies in [x, x + h] x [y - w, y].
  TextSurface up(160, 160, MakeFont("Arial", -16, false, false, 900));
  up.dc.TextOut(40, 120, text);
  const RECT ink = BoxOf(up.bm, kBlack);
  EXPECT_GE(ink.left, 40);
  EXPECT_LE(ink.right, 40 + extent.cy);
  EXPECT_GE(ink.top, 120 - extent.cx);
  EXPECT_LE(ink.bottom, 120);
}

TEST(Text, UnderlineAndStrikeOutSpanTheRun) {
  LOGFONT lf;
  lf.lfFaceName = "Arial";
  lf.lfHeight = -16;
  lf.lfUnderline = 1;
  TextSurface s(100, 30, CreateFontIndirect(lf));
  s.dc.TextOut(10, 5, "a b");
  const int width = s.dc.TextWidth("a b");
  const TEXTMETRIC& tm = s.dc.GetFont()->Metrics();
  int fullRows = 0;
  // Each row of the cell is scanned for one that is black all the way across the run's width; the
  // space in "a b" leaves such a row only where a line is drawn.
  for (int y = 5; y < 5 + tm.tmHeight; ++y) {
    bool full = true;
    for (int x = 10; x < 10 + width; ++x) {
      full = full && s.bm.GetPixel(x, y) == kBlack;
    }
    fullRows += full ? 1 : 0;
  }
  EXPECT_GE(fullRows, 1);
  lf.lfUnderline = 0;
  lf.lfStrikeOut = 1;
  TextSurface strike(100, 30, CreateFontIndirect(lf));
  strike.dc.TextOut(10, 5, "a b");
  // The strike-out lies above the baseline; the underline below it.
  int strikeRow = -1;
  // The scan goes down the middle column of the run and stops at its first black pixel; tm comes
  // from the underlined font, which has the same face and height.
  for (int y = 5; y < 5 + tm.tmHeight && strikeRow < 0; ++y) {
    if (strike.bm.GetPixel(10 + width / 2, y) == kBlack) {
      strikeRow = y;
    }
  }
  EXPECT_GT(strikeRow, 5);
  EXPECT_LT(strikeRow, 5 + tm.tmAscent);
}

TEST(Text, ExtTextOutOpaqueAndClipped) {
  TextSurface s(100, 30, MakeFont("Arial", -20));
  s.dc.SetBkColor(kGreen);
  const RECT r{10, 5, 40, 20};
  s.dc.ExtTextOut(12, 6, ETO_OPAQUE | ETO_CLIPPED, &r, "WWWWWW");
  RECT painted{};
  UnionRect(painted, BoxOf(s.bm, kGreen), BoxOf(s.bm, kBlack));
  // ETO_OPAQUE paints r and ETO_CLIPPED keeps the glyphs inside it, so the union of green and
  // black is exactly r.
  EXPECT_EQ(painted, r);
  EXPECT_GT(CountOf(s.bm, kBlack), 10);
}

// Ink bands: runs of rows that hold text pixels, with their horizontal extent.
std::vector<RECT> InkLines(const Bitmap& bm) {
  std::vector<RECT> lines;
  // A row with no black pixel ends the current band, and the next row with ink starts a new one.
  bool inLine = false;
  for (int y = 0; y < bm.Height(); ++y) {
    RECT row{};
    for (int x = 0; x < bm.Width(); ++x) {
      if (bm.GetPixel(x, y) == kBlack) {
        UnionRect(row, row, RECT{x, y, x + 1, y + 1});
      }
    }
    if (IsRectEmpty(row)) {
      inLine = false;
      continue;
    }
    if (!inLine) {
      lines.push_back(row);
    } else {
      UnionRect(lines.back(), lines.back(), row);
    }
    inLine = true;
  }
  return lines;
}

TEST(DrawTextLayout, WordWrappedCentredParagraphAndItsMeasure) {
  const char* text = "The quick brown fox jumps over the lazy dog";
  TextSurface s(300, 200, MakeFont("Arial", -14));
  const int lineHeight = s.dc.GetFont()->Metrics().tmHeight;
  // The zero height makes DT_CALCRECT only measure: it keeps the 110-pixel width, sets bottom, and
  // returns the height.
  RECT measure{20, 10, 130, 10};
  const int height = s.dc.DrawText(text, measure, DT_WORDBREAK | DT_CENTER | DT_CALCRECT);
  EXPECT_EQ(height, measure.bottom - measure.top);
  EXPECT_EQ(height % lineHeight, 0);
  const int lineCount = height / lineHeight;
  EXPECT_GE(lineCount, 3);
  EXPECT_LE(measure.right, 130);
  EXPECT_EQ(measure.left, 20);

  RECT box{20, 10, 130, 190};
  // Drawing into a taller box must return the same height as the measure.
  EXPECT_EQ(s.dc.DrawText(text, box, DT_WORDBREAK | DT_CENTER), height);
  const std::vector<RECT> lines = InkLines(s.bm);
  ASSERT_EQ(static_cast<int>(lines.size()), lineCount);
  for (const RECT& line : lines) {
    EXPECT_GE(line.left, 20);
    EXPECT_LE(line.right, 130);
    // Centred: the ink's middle is near the box's middle (side bearings differ by a pixel or two).
    EXPECT_NEAR((line.left + line.right) / 2.0, 75.0, 3.0);
  }
  // The same picture as greedy filling: each line takes words while they fit, and is centred.
  std::vector<std::string> expected;
  std::string current;
  std::string word;
  // The appended space makes the loop flush the last word as well.
  std::string rest = std::string(text) + " ";
  for (char ch : rest) {
    if (ch != ' ') {
      word += ch;
      continue;
    }
    const std::string candidate = current.empty() ? word : current + " " + word;
    // A word that does not fit starts a new line. The first word of a line is always taken even if
    // it is too wide, because current is empty then.
    if (!current.empty() && s.dc.TextWidth(candidate) > 110) {
      expected.push_back(current);
      current = word;
    } else {
      current = candidate;
    }
    word.clear();
  }
  expected.push_back(current);
  ASSERT_EQ(static_cast<int>(expected.size()), lineCount);
  TextSurface oracle(300, 200, MakeFont("Arial", -14));
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const int w = oracle.dc.TextWidth(expected[i]);
    // (110 - w) / 2 uses integer division, so the centring must round the same way for the pixels
    // to match.
    oracle.dc.TextOut(20 + (110 - w) / 2, 10 + static_cast<int>(i) * lineHeight, expected[i]);
  }
  EXPECT_TRUE(SamePixels(s.bm, oracle.bm));
}

TEST(DrawTextLayout, LinesBreaksAndVerticalPlacement) {
  TextSurface s(200, 100, MakeFont("Arial", -14));
  const int lineHeight = s.dc.GetFont()->Metrics().tmHeight;
  RECT r{0, 0, 200, 0};
  // "\r\n", "\n" and a lone "\r" each end a line, which gives 4 lines.
  EXPECT_EQ(s.dc.DrawText("one\r\ntwo\nthree\rfour", r, DT_CALCRECT), 4 * lineHeight);
  r = RECT{0, 0, 200, 0};
  // DT_SINGLELINE ignores the line breaks and gives one line.
  EXPECT_EQ(s.dc.DrawText("one\r\ntwo", r, DT_CALCRECT | DT_SINGLELINE), lineHeight);
  r = RECT{0, 0, 200, 0};
  EXPECT_EQ(s.dc.DrawText("", r, DT_CALCRECT), 0);

  RECT box{0, 0, 200, 100};
  s.dc.DrawText("Mid", box, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
  const RECT ink = BoxOf(s.bm, kBlack);
  EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 50.0, lineHeight / 2.0);
  // DT_RIGHT puts the ink against the right edge at 200, within the glyph's side bearing.
  EXPECT_GE(ink.right, 196);

  // Output is clipped to the rectangle unless DT_NOCLIP.
  s.bm.Fill(kWhite);
  RECT narrow{10, 10, 30, 40};
  s.dc.DrawText("Clipped text", narrow, DT_SINGLELINE);
  RECT inside;
  const RECT clippedInk = BoxOf(s.bm, kBlack);
  IntersectRect(inside, clippedInk, narrow);
  // When the ink lies wholly inside narrow, intersecting the two leaves the ink box unchanged.
  EXPECT_EQ(inside, clippedInk);
  s.bm.Fill(kWhite);
  s.dc.DrawText("Clipped text", narrow, DT_SINGLELINE | DT_NOCLIP);
  // Without the clip, "Clipped text" runs past the 20-pixel width.
  EXPECT_GT(BoxOf(s.bm, kBlack).right, 30);
}

TEST(DrawTextLayout, TabsExpandToEightAverageCharacters) {
  TextSurface s(300, 40, MakeFont("Arial", -14));
  const int tab = 8 * s.dc.GetFont()->Metrics().tmAveCharWidth;
  RECT r{0, 0, 300, 0};
  s.dc.DrawText("a\tb", r, DT_CALCRECT | DT_EXPANDTABS | DT_SINGLELINE);
  // 'b' starts at the first tab stop, so the right edge is the tab width plus the width of 'b'.
  EXPECT_EQ(r.right, tab + s.dc.TextWidth("b"));
}

TEST(DrawTextLayout, Prefixes) {
  const HFONT font = MakeFont("Arial", -16);
  struct Case {
    const char* text;
    UINT format;
    const char* plain;  // the same pixels as TextOut of this text...
    bool underlined;    // ...plus an underline
  };
  const Case cases[] = {
      {"A&&B", 0, "A&B", false},
      {"&&", 0, "&", false},
      {"&File", DT_NOPREFIX, "&File", false},
      {"&File", 0, "File", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TextSurface drawn(100, 30, font);
    RECT r{0, 0, 100, 30};
    drawn.dc.DrawText(c.text, r, c.format | DT_SINGLELINE);
    TextSurface plain(100, 30, font);
    plain.dc.TextOut(0, 0, c.plain);
    if (!c.underlined) {
      EXPECT_TRUE(SamePixels(drawn.bm, plain.bm));
      continue;
    }
    // The underline sits under "F" only.
    const int fWidth = plain.dc.TextWidth("F");
    int extra = 0;
    for (int y = 0; y < 30; ++y) {
      for (int x = 0; x < 100; ++x) {
        if (drawn.bm.GetPixel(x, y) != plain.bm.GetPixel(x, y)) {
          // Any pixel that differs from plain TextOut must lie in the columns of "F".
          EXPECT_LT(x, fWidth);
          ++extra;
        }
      }
    }
    EXPECT_GT(extra, 0);
  }
}

TEST(DrawTextLayout, Ellipses) {
  const HFONT font = MakeFont("Arial", -14);
  TextSurface oracle(400, 30, font);
  // Tries every prefix of head, from empty to whole, followed by tail, and keeps the last that
  // fits; tail alone is the fallback.
  auto widest = [&](const std::string& head, const std::string& tail, int width) {
    std::string best = tail;
    for (std::size_t k = 0; k <= head.size(); ++k) {
      if (oracle.dc.TextWidth(head.substr(0, k) + tail) <= width) {
        best = head.substr(0, k) + tail;
      }
    }
    return best;
  };
  struct Case {
    const char* text;
    UINT format;
    std::string expected;
  };
  const std::string path = "/home/someone/documents/report.txt";
  const int width = 150;
  const Case cases[] = {
      {"abcdefghijklmnopqrstuvwxyz0123456789", DT_END_ELLIPSIS,
       widest("abcdefghijklmnopqrstuvwxyz0123456789", "...", width)},
      {path.c_str(), DT_PATH_ELLIPSIS, widest("/home/someone/documents", ".../report.txt", width)},
      {"short", DT_END_ELLIPSIS, "short"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_LE(oracle.dc.TextWidth(c.expected), width);
    TextSurface drawn(400, 30, font);
    RECT r{0, 0, width, 30};
    // DT_NOPREFIX keeps any '&' in the text from being treated as a prefix.
    drawn.dc.DrawText(c.text, r, c.format | DT_SINGLELINE | DT_NOPREFIX);
    TextSurface plain(400, 30, font);
    plain.dc.TextOut(0, 0, c.expected);
    EXPECT_TRUE(SamePixels(drawn.bm, plain.bm)) << c.expected;
  }
}

TEST(TextDecoding, Utf8WithWindows1252Fallback) {
  struct Case {
    std::string bytes;
    std::u32string chars;
  };
  const Case cases[] = {
      {"abc", U"abc"},
      {"\xC3\xA9t\xC3\xA9", U"\u00E9t\u00E9"},
      {"\xE9t\xE9", U"\u00E9t\u00E9"},          // Windows-1252 bytes
      {"\x80\x93\x81", U"\u20AC\u201C\u0081"},  // euro, left quote, an unassigned byte kept
      {"\xC3", U"\u00C3"},                      // cut sequence
      {"\xE2\x82", U"\u00E2\u201A"},
      {"\xC0\x80", U"\u00C0\u20AC"},            // overlong form
      {"\xED\xA0\x80", U"\u00ED\u00A0\u20AC"},  // surrogate
      {"\xF0\x9F\x98\x80", U"\U0001F600"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeText(c.bytes), c.chars) << c.bytes;
  }
}

}  // namespace
