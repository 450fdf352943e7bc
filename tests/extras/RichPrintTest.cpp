// The rich-text printer on a recording device of any resolution and paper: page geometry, the editor's
// template on its pages, header, footer, logo and borders, wrapping and cutting, the stored settings, the
// failures of the printer and the progress window.
#include "components/extras/RichPrint.h"

#include <gtest/gtest.h>

#include <cmath>

#include "components/extras/RichPrntProgDlg.h"
#include "framework/rtl/Registry.h"
#include "platform/sys/Printers.h"
#include "tests/extras/EditorTemplate.h"
#include "tests/extras/ExtrasFixture.h"
#include "tests/extras/RecordingPrintDevice.h"

namespace {

using extrastest::DeviceGeometry;
using extrastest::PrintedPage;
using extrastest::PrintedText;
using extrastest::RecordingPrintDevice;

// A4 at 300 pixels per inch.
DeviceGeometry A4At300() {
  // Half the default device's resolution: the printable size and offsets are half of the 600 dpi
  // values (4676, 6708, 142).
  DeviceGeometry g;
  g.dpiX = g.dpiY = 300;
  g.paperWidth = 2480;
  g.paperHeight = 3508;
  g.offsetX = g.offsetY = 71;
  g.pageWidth = 2338;
  g.pageHeight = 3354;
  return g;
}

class RichPrinterTest : public extrastest::ExtrasTest {
 protected:
  // The editor gets a fixed font and window handles before the printer is made. Each test starts
  // on a default 600 dpi A4 recording device.
  void SetUp() override {
    ExtrasTest::SetUp();
    plat::SetPrintDestinationsHidden(true);  // no printer of the machine is asked
    fEdit = new TSRichEdit(fForm);
    fEdit->SetParent(fForm);
    fEdit->SetBounds(0, 0, 300, 200);
    fEdit->Font()->SetName("Courier New");
    fEdit->Font()->SetHeight(-13);
    fForm->HandleNeeded();
    fEdit->HandleNeeded();  // the window keeps the text's formats
    fPrinter = new TRichPrinter(fForm);
    UseDevice(DeviceGeometry());
  }
  void TearDown() override {
    plat::SetPrintDestinationsHidden(false);
    ExtrasTest::TearDown();
  }
  void UseDevice(const DeviceGeometry& geometry) {
    // The printer takes ownership of the device; fDevice is only a non-owning pointer for
    // inspecting what was recorded.
    auto device = std::make_unique<RecordingPrintDevice>(geometry);
    fDevice = device.get();
    fPrinter->SetPrintDevice(std::move(device));
  }
  // The editor's settings of its printer.
  void EditorSettings() {
    // Only a bottom border, and a Courier New header and footer font. The tests expect the title
    // "nightly.ftp" in the header.
    fPrinter->SetPageBorders(TPageBorders{pbBottom});
    TFont font;
    font.SetName("Courier New");
    font.SetPixelsPerInch(600);
    font.SetHeight(-42);
    font.SetColor(clBlack);
    fPrinter->SetFont_HeaderFooter(&font);
    fPrinter->SetTitle("nightly.ftp");
  }
  void SetLines(const std::vector<std::string>& lines) {
    TStringList list;
    for (const std::string& l : lines) {
      list.Add(l);
    }
    fEdit->Lines()->Assign(list);
  }
  // The settings store's "Marges": margins (left, top, bottom, right) and the three codes (empty: left out).
  static void WriteMarges(std::vector<std::string> margins, const std::string& measurement,
                          const std::string& direction, const std::string& plain) {
    // The key is created if it is missing. Margins are written as raw binary and the codes as
    // strings, and an empty string leaves its value out, so a test can store incomplete or
    // malformed settings.
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("RichPrint.Settings\\Marges", true));
    const char* names[] = {"MarginLeft", "MarginTop", "MarginBottom", "MarginRight"};
    for (std::size_t i = 0; i < margins.size(); ++i) {
      if (!margins[i].empty()) {
        registry.WriteBinaryData(names[i], margins[i].data(), static_cast<int>(margins[i].size()));
      }
    }
    const std::pair<const char*, std::string> codes[] = {
        {"CodeMeasurement", measurement}, {"CodeDirection", direction}, {"CodePlainText", plain}};
    for (const auto& [name, value] : codes) {
      if (!value.empty()) {
        registry.WriteString(name, value);
      }
    }
  }
  // The eight bytes of a double in memory order. A string of any other length, such as "abcd",
  // stores a wrongly sized value.
  static std::string Float(double value) { return std::string(reinterpret_cast<const char*>(&value), 8); }
  static std::vector<std::string> Margins(double left, double top, double bottom, double right) {
    return {Float(left), Float(top), Float(bottom), Float(right)};
  }
  // The body's texts (neither header nor footer) of a page.
  std::vector<PrintedText> Body(const PrintedPage& page) {
    // The body lies in [TopOffset, TopOffset + PrintableHeight); the header above and the footer
    // below fall outside it.
    std::vector<PrintedText> body;
    for (const PrintedText& t : page.texts) {
      if (t.y >= fPrinter->TopOffset() && t.y < fPrinter->TopOffset() + fPrinter->PrintableHeight()) {
        body.push_back(t);
      }
    }
    return body;
  }
  std::string Message(const std::function<void()>& f) {
    // Only Exception and its subclasses are caught; "no error" is returned when f completes.
    try {
      f();
    } catch (const Exception& e) {
      return e.Message();
    }
    return "no error";
  }

  testsupport::TempHome fHome;
  TSRichEdit* fEdit = nullptr;
  TRichPrinter* fPrinter = nullptr;
  RecordingPrintDevice* fDevice = nullptr;
};

TEST_F(RichPrinterTest, ColumnSpecificationsAndMacros) {
  struct Spec {
    const char* text;
    TColumnSpec::Align align;
    double width;
  };
  // A leading '>', '<' or '^' picks the alignment and the rest is the width in the printer's unit;
  // with no sign the column is left-aligned. An empty, unparsable or overflowing width (">",
  // "x12", "^abc", "<1e999") gives 0 but keeps the alignment that was read.
  for (const Spec& s : {Spec{">100", TColumnSpec::kRight, 100}, Spec{"<25.5", TColumnSpec::kLeft, 25.5},
                        Spec{"^40", TColumnSpec::kCentre, 40}, Spec{"30", TColumnSpec::kLeft, 30},
                        Spec{"", TColumnSpec::kLeft, 0}, Spec{">", TColumnSpec::kRight, 0},
                        Spec{"x12", TColumnSpec::kLeft, 0}, Spec{"^abc", TColumnSpec::kCentre, 0},
                        Spec{"<1e999", TColumnSpec::kLeft, 0}}) {
    TColumnSpec c = TRichPrinter::ParseColumnSpec(s.text);
    EXPECT_EQ(c.align, s.align) << s.text;
    EXPECT_EQ(c.width, s.width) << s.text;
  }
  // Empty fields are kept, and an empty string still gives one empty column.
  EXPECT_EQ(TRichPrinter::SplitColumns("a|b||c"), (std::vector<std::string>{"a", "b", "", "c"}));
  EXPECT_EQ(TRichPrinter::SplitColumns(""), std::vector<std::string>{""});

  struct Replace {
    const char* macro;
    const char* value;
    const char* text;
    const char* result;
  };
  // Every occurrence is replaced in a single pass, and the inserted text is not scanned again:
  // "{$PAGE" inserted into "x{$PAGE}}" gives "x{$PAGE}". A value that contains the macro itself
  // leaves the text unchanged, and an empty value removes every occurrence.
  for (const Replace& r :
       {Replace{"{$PAGE}", "3", "{$PAGE}/{$PAGE}", "3/3"},
        Replace{"{$TITLE}", "my {$TITLE}", "Head {$TITLE}", "Head {$TITLE}"},
        Replace{"{$PAGE}", "{$PAGE", "x{$PAGE}}", "x{$PAGE}"}, Replace{"{$PAGE}", "", "{$PAGE}{$PAGE}", ""},
        Replace{"{$LINE}", "7", "no macro", "no macro"}}) {
    EXPECT_EQ(TRichPrinter::ReplaceMacro(r.macro, r.value, r.text), r.result) << r.text;
  }

  struct Tab {
    unsigned size;
    const char* text;
    const char* expanded;
  };
  // A tab pads to the next multiple of the tab size, counted from the line start. A tab standing
  // exactly on a stop, after "abcdefgh", adds a full 8 blanks.
  for (const Tab& t :
       {Tab{8, "ab\t", "ab      "}, Tab{8, "\t", "        "}, Tab{8, "abcdefgh\tx", "abcdefgh        x"},
        Tab{4, "a\tb\t", "a   b   "}, Tab{8, "none", "none"}}) {
    fPrinter->SetTabSize(t.size);
    EXPECT_EQ(fPrinter->ExpandTabs(t.text), t.expanded) << t.text;
  }
}

TEST_F(RichPrinterTest, GeometryComesFromThePrinterOrTheFallbacks) {
  // A4 at 600 pixels per inch, 6 mm offsets.
  EXPECT_NEAR(fPrinter->PhysicalWidth(), 210, 0.05);
  // 4960 pixels at 600 dpi is 209.97 mm, and the 142-pixel offset is 6.01 mm. LeftOffset counts
  // from the printable area's edge: a 25 mm margin less the gutter, converted to pixels.
  EXPECT_NEAR(fPrinter->GutterLeft(), 6.01, 0.01);
  EXPECT_EQ(fPrinter->ToDeviceX(25.4), 600);
  EXPECT_EQ(fPrinter->LeftOffset(), fPrinter->ToDeviceX(25 - fPrinter->GutterLeft()));
  EXPECT_EQ(fPrinter->PrintableWidth(), 4676 - fPrinter->LeftOffset() - fPrinter->RightOffset());
  // Margins stay on the paper.
  fPrinter->SetMarginLeft(1);
  EXPECT_NEAR(fPrinter->MarginLeft(), fPrinter->GutterLeft(), 1e-9);
  fPrinter->SetMarginTop(1000);
  EXPECT_NEAR(fPrinter->MarginTop(), fPrinter->PhysicalHeight() - fPrinter->GutterBottom(), 1e-9);
  // In inches the margins and the border offset are converted.
  fPrinter->SetMarginRight(25.4);
  // Switching to inches converts stored lengths: 25.4 mm becomes 1, and the 2 mm border offset
  // becomes 2 / 25.4.
  fPrinter->SetMeasureUnit(muInches);
  EXPECT_NEAR(fPrinter->MarginRight(), 1, 1e-9);
  EXPECT_NEAR(fPrinter->BorderOffset(), 2 * 0.03937007874015748, 1e-12);

  // With an unusable device, every query returns a fixed fallback, the title is "<Unknown>", and
  // title changes are dropped.
  fDevice->SetUsable(false);
  fPrinter->SetMeasureUnit(muMillimeters);
  EXPECT_EQ(fPrinter->PhysicalWidth(), 210);
  EXPECT_EQ(fPrinter->PageHeight(), 284);
  EXPECT_EQ(fPrinter->GutterTop(), 6);
  EXPECT_EQ(fPrinter->ToDeviceY(25.4), 600);
  EXPECT_EQ(fPrinter->Title(), "<Unknown>");
  fPrinter->SetTitle("ignored");
  EXPECT_EQ(fPrinter->Orientation(), poPortrait);
  fPrinter->SetLineSpacing(lsSingleSpace);
  EXPECT_EQ(fPrinter->LineHeight(), 10);
  fPrinter->SetMeasureUnit(muInches);
  EXPECT_EQ(fPrinter->PhysicalHeight(), 11);
  EXPECT_EQ(fPrinter->GutterLeft(), 0.25);
}

TEST_F(RichPrinterTest, LineSpacingIsAMultipleOfTheFontsLineHeight) {
  // A height of the job's font whose cell and leading make 51 pixels.
  TFont font;
  font.SetName("Courier New");
  font.SetPixelsPerInch(600);
  int found = 0;
  // Searches heights -30 to -69 for the first one whose cell height plus external leading measures
  // 51 pixels on this device's canvas.
  for (int h = -30; h > -70 && found == 0; --h) {
    font.SetHeight(h);
    fDevice->Canvas()->Font()->Assign(&font);
    TEXTMETRIC tm = fDevice->Canvas()->TextMetrics();
    found = tm.tmHeight + tm.tmExternalLeading == 51 ? h : 0;
  }
  ASSERT_NE(found, 0) << "no height gives a 51-pixel line";
  font.SetHeight(found);
  fPrinter->SetFont_HeaderFooter(&font);
  std::map<TLineSpacing, int> advances;
  // LineHeight is read when the page opens, after the spacing has been applied. Each spacing is
  // printed as its own job.
  fPrinter->OnNewPage = [&](TObject*) { advances[fPrinter->LineSpacing()] = fPrinter->LineHeight(); };
  SetLines({"x"});
  for (TLineSpacing spacing : {lsHalfSpace, lsSingleSpace, lsSingleAndAHalf, lsDoubleSpace}) {
    fPrinter->SetLineSpacing(spacing);
    fPrinter->PrintRichEdit(fEdit, 1);
  }
  // Half and one-and-a-half spacing truncate: 51 / 2 = 25.5 gives 25, and 1.5 × 51 = 76.5 gives
  // 76.
  EXPECT_EQ(advances,
            (std::map<TLineSpacing, int>{
                {lsHalfSpace, 25}, {lsSingleSpace, 51}, {lsSingleAndAHalf, 76}, {lsDoubleSpace, 102}}));
}

TEST_F(RichPrinterTest, TheEditorsTemplatePrintsOnItsPagesInsideTheMargins) {
  EditorSettings();
  SetLines(extrastest::EditorTemplate());
  for (TLineSpacing spacing : {lsSingleSpace, lsDoubleSpace}) {
    fPrinter->SetLineSpacing(spacing);
    int lineHeight = 0;
    // The largest line height seen during the job is the advance used in the page arithmetic
    // below.
    fPrinter->OnNewLine = [&](TObject*) { lineHeight = std::max(lineHeight, fPrinter->LineHeight()); };
    fPrinter->PrintRichEdit(fEdit, 1);
    ASSERT_GT(lineHeight, 0);
    // Lines at 0, LH, 2 LH ...; a page takes lines while the next one still ends above its bottom.
    const int perPage = (fPrinter->PrintableHeight() + lineHeight - 1) / lineHeight - 1;
    const int pages = (46 + perPage - 1) / perPage;
    ASSERT_EQ(static_cast<int>(fDevice->Pages().size()), pages) << "line height " << lineHeight;
    std::vector<std::string> printed;
    for (std::size_t p = 0; p < fDevice->Pages().size(); ++p) {
      const PrintedPage& page = fDevice->Pages()[p];
      for (const PrintedText& t : Body(page)) {
        EXPECT_GE(t.x, fPrinter->LeftOffset());
        EXPECT_LE(t.x + t.width, fPrinter->LeftOffset() + fPrinter->PrintableWidth());
        EXPECT_LE(t.y + lineHeight, fPrinter->TopOffset() + fPrinter->PrintableHeight());
        printed.push_back(t.text);
      }
      // Header and footer: right-aligned in a 100 mm column, 6 pixels in from its edge.
      const int columnEnd = fPrinter->LeftOffset() + fPrinter->ToDeviceX(100) - 6;
      ASSERT_GE(page.texts.size(), 2u);
      const PrintedText& header = page.texts[0];
      EXPECT_EQ(header.text, "nightly.ftp");
      EXPECT_EQ(header.x + header.width, columnEnd);
      EXPECT_LT(header.y, fPrinter->TopOffset());
      EXPECT_EQ(header.font, "Courier New");
      const PrintedText& footer = page.texts[1];
      EXPECT_EQ(footer.text, "Page " + std::to_string(p + 1));
      EXPECT_EQ(footer.x + footer.width, columnEnd);
      EXPECT_GE(footer.y, fPrinter->TopOffset() + fPrinter->PrintableHeight());
      // The border 2 mm below the text area, 2 pixels wide.
      ASSERT_EQ(page.lines.size(), 1u);
      // The border also reaches 2 mm beyond the text area on both sides. ToDeviceY serves for X
      // because both resolutions are 600.
      const int below = fPrinter->TopOffset() + fPrinter->PrintableHeight() + fPrinter->ToDeviceY(2);
      EXPECT_EQ(page.lines[0].from.y, below);
      EXPECT_EQ(page.lines[0].to.y, below);
      EXPECT_EQ(page.lines[0].from.x, fPrinter->LeftOffset() - fPrinter->ToDeviceY(2));
      EXPECT_EQ(page.lines[0].to.x,
                fPrinter->LeftOffset() + fPrinter->PrintableWidth() + fPrinter->ToDeviceY(2));
      EXPECT_EQ(page.lines[0].penWidth, 2);
    }
    std::vector<std::string> expected;
    // Trailing blanks are not printed, and empty template lines are still printed as empty texts,
    // so the lists match one to one.
    for (const std::string& line : extrastest::EditorTemplate()) {
      std::string trimmed = line;
      while (!trimmed.empty() && trimmed.back() == ' ') {
        trimmed.pop_back();
      }
      expected.push_back(trimmed);
    }
    EXPECT_EQ(printed, expected);
  }
}

TEST_F(RichPrinterTest, ResolutionDecidesTheColumnInsetAndThePens) {
  for (bool low : {true, false}) {
    // At 300 dpi the column inset is 0 and the pens are 0 wide; at 600 dpi they are 6 pixels and
    // 2. All four borders give four lines.
    UseDevice(low ? A4At300() : DeviceGeometry());
    EditorSettings();
    fPrinter->SetPageBorders(TPageBorders{pbTop, pbBottom, pbLeft, pbRight});
    SetLines({"x"});
    fPrinter->PrintRichEdit(fEdit, 1);
    const PrintedPage& page = fDevice->Pages().at(0);
    const PrintedText& header = page.texts.at(0);
    EXPECT_EQ(header.x + header.width, fPrinter->LeftOffset() + fPrinter->ToDeviceX(100) - (low ? 0 : 6));
    ASSERT_EQ(page.lines.size(), 4u);
    for (const auto& line : page.lines) {
      EXPECT_EQ(line.penWidth, low ? 0 : 2);
    }
  }
}

TEST_F(RichPrinterTest, ALogoComesOnlyWithAHeader) {
  // A 10 × 10 logo with an empty header draws no picture.
  fPrinter->BitmapLogo()->SetSize(10, 10);
  fPrinter->SetHeader("");
  SetLines({"x"});
  fPrinter->PrintRichEdit(fEdit, 1);
  EXPECT_TRUE(fDevice->Pages().at(0).pictures.empty());
  fPrinter->SetHeader("Head");
  int headerLineHeight = 0;
  fPrinter->OnNewPage = [&](TObject*) { headerLineHeight = fPrinter->LineHeight(); };
  fPrinter->PrintRichEdit(fEdit, 1);
  ASSERT_EQ(fDevice->Pages().at(0).pictures.size(), 1u);
  RECT logo = fDevice->Pages()[0].pictures[0];
  // The logo sits at the left offset, centred vertically in the space above the text area less one
  // header line. Its width is 25 mm of the paper scaled to the printable width; for example 25 /
  // 210 × 4390 rounds to 523.
  EXPECT_EQ(logo.left, fPrinter->LeftOffset());
  EXPECT_EQ(logo.top, (fPrinter->TopOffset() - headerLineHeight) / 2);
  EXPECT_EQ(logo.right - logo.left,
            static_cast<int>(std::nearbyint(25 / fPrinter->PhysicalWidth() * fPrinter->PrintableWidth())));
}

TEST_F(RichPrinterTest, LongLinesWrapAtBlanksOrAreCut) {
  // 80 mm side margins leave roughly 50 mm of text on A4. Codes "1", "1", "1" mean millimetres,
  // portrait and plain text, as the stored-settings cases show.
  WriteMarges(Margins(80, 30, 25, 80), "1", "1", "1");  // plain, a narrow text area
  fPrinter->SetHeader("");
  fPrinter->SetFooter("");
  const std::string words = "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda";
  const std::string solid(120, 'm');
  SetLines({words, solid, std::string(3, 'x') + "\t" + "y"});
  fPrinter->PrintRichEdit(fEdit, 1);
  std::vector<PrintedText> body = Body(fDevice->Pages().at(0));
  ASSERT_GT(body.size(), 4u);
  const int width = fPrinter->PrintableWidth();
  std::string rejoined;
  std::size_t i = 0;
  for (; i < body.size() && body[i].text[0] != 'm'; ++i) {
    EXPECT_LE(body[i].width, width);
    EXPECT_NE(body[i].text[0], ' ') << "a wrap point's blank goes with the line before";
    std::string piece = body[i].text;
    while (!piece.empty() && piece.back() == ' ') {
      piece.pop_back();
    }
    // Trimming each piece and joining with single blanks must give back the original, so no word
    // is split, lost or repeated.
    rejoined += (rejoined.empty() ? "" : " ") + piece;
  }
  EXPECT_GE(i, 2u);
  EXPECT_EQ(rejoined, words) << "every word once, the last piece whole";
  std::string cut;
  for (; i < body.size() && body[i].text[0] == 'm'; ++i) {
    EXPECT_LE(body[i].width, width);
    cut += body[i].text;
    if (i + 1 < body.size() && body[i + 1].text[0] == 'm') {
      // Adding one more character's width (width / length, exact for a fixed-pitch font) must
      // overflow, so each cut piece except the last holds as much as fits.
      EXPECT_GT(body[i].width + body[i].width / static_cast<int>(body[i].text.size()), width)
          << "each piece fills the width";
    }
  }
  EXPECT_EQ(cut, solid);
  ASSERT_LT(i, body.size());
  // The tab after "xxx" expands to the next stop at 8.
  EXPECT_EQ(body[i].text, "xxx     y");

  // Without WordWrap a long line is cut to what fits.
  fPrinter->SetWordWrap(false);
  SetLines({words});
  fPrinter->PrintRichEdit(fEdit, 1);
  body = Body(fDevice->Pages().at(0));
  ASSERT_EQ(body.size(), 1u);
  EXPECT_EQ(words.rfind(body[0].text, 0), 0u);
  EXPECT_LT(body[0].text.size(), words.size());

  // A character wider than the text area is printed alone on its line, and wrapping ends.
  fPrinter->SetWordWrap(true);
  // At this height one W is wider than the text area: each W goes on its own line and the loop
  // stops instead of splitting further.
  fEdit->Font()->SetHeight(-400);
  SetLines({"WW"});
  fPrinter->PrintRichEdit(fEdit, 1);
  std::vector<std::string> pieces;
  for (const auto& page : fDevice->Pages()) {
    for (const PrintedText& t : Body(page)) {
      pieces.push_back(t.text);
    }
  }
  EXPECT_EQ(pieces, (std::vector<std::string>{"W", "W"}));
}

TEST_F(RichPrinterTest, RichParagraphsKeepTheirAttributesThroughTabsAndWraps) {
  // Plain-text code "0" makes the printer keep rich attributes.
  WriteMarges(Margins(80, 30, 25, 80), "1", "1", "0");
  fPrinter->SetHeader("");
  fPrinter->SetFooter("");
  SetLines({"ab\tHOST=x", "; a comment long enough to be wrapped over two lines of the narrow area"});
  fEdit->SetSelStart(0);
  fEdit->SetSelLength(3);  // "ab" and the tab
  fEdit->SelAttributes()->SetColor(clBlue);
  fEdit->SelAttributes()->SetStyle(TFontStyles{fsBold});
  fEdit->SetCaretLine(1);
  fEdit->SetSelLength(200);
  fEdit->SelAttributes()->SetColor(clRed);
  fEdit->SetSelStart(0);
  fEdit->SetSelLength(2);
  fPrinter->PrintRichEdit(fEdit, 1);
  std::vector<PrintedText> body = Body(fDevice->Pages().at(0));
  ASSERT_GE(body.size(), 4u);
  // Mixed attributes: one character at a time; the tab's six blanks are blue and bold like the tab.
  std::string first;
  for (const PrintedText& t : body) {
    if (t.y != body[0].y) {
      break;
    }
    first += t.text;
    // A line with mixed attributes comes out one character per text. The first eight, "ab" and the
    // tab's six blanks, carry the tab's blue bold.
    const bool blueBold = first.size() <= 8;
    EXPECT_EQ(t.color == clBlue && t.style.Contains(fsBold), blueBold) << first;
  }
  ASSERT_EQ(first, "ab      HOST=x");
  // With a fixed-pitch font, 'H' starts 8 character widths after 'a', at the first tab stop.
  EXPECT_EQ(body[8].x - body[0].x, body[0].width * 8) << "the tab's blanks reach the next stop";
  // The comment: uniform, red, wrapped.
  std::vector<PrintedText> comment(body.begin() + 14, body.end());
  ASSERT_GE(comment.size(), 2u);
  for (const PrintedText& t : comment) {
    EXPECT_EQ(t.color, clRed);
  }
  // The selection was moved to 0 just before printing; the printer leaves the caret at the start
  // afterwards.
  EXPECT_EQ(fEdit->SelStart(), 0) << "the caret back at the start";
}

TEST_F(RichPrinterTest, StoredSettingsDecideUnitOrientationAndMode) {
  struct Case {
    std::vector<std::string> margins;
    std::string measurement, direction, plain;
    bool write;
    TMeasureUnit unit;
    TPrinterOrientation orientation;
    bool plainText;
    const char* error;
  };
  // Code "2" selects inches or landscape, and "1" selects millimetres or portrait. Hexadecimal
  // codes in either case are accepted. Missing codes keep the defaults. A missing margin fails to
  // read, while a wrongly sized, NaN or infinite margin, or a non-numeric code, is rejected as
  // invalid.
  const Case cases[] = {
      {{}, "", "", "", false, muMillimeters, poPortrait, false, nullptr},
      {Margins(25, 30, 25, 15), "2", "2", "0", true, muInches, poLandscape, false, nullptr},
      {Margins(25, 30, 25, 15), "1", "1", "1", true, muMillimeters, poPortrait, true, nullptr},
      {Margins(25, 30, 25, 15), "0x1", "0X2", "", true, muMillimeters, poLandscape, false, nullptr},
      {Margins(25, 30, 25, 15), "", "", "", true, muMillimeters, poPortrait, false, nullptr},
      {{Float(25), "", Float(25), Float(15)},
       "1",
       "1",
       "0",
       true,
       muMillimeters,
       poPortrait,
       false,
       "Failed to get data for 'MarginTop'"},
      {{"abcd", Float(30), Float(25), Float(15)},
       "1",
       "1",
       "0",
       true,
       muMillimeters,
       poPortrait,
       false,
       "Invalid data type for 'MarginLeft'"},
      {Margins(NAN, 30, 25, 15), "1", "1", "0", true, muMillimeters, poPortrait, false,
       "Invalid data type for 'MarginLeft'"},
      {Margins(25, 30, INFINITY, 15), "1", "1", "0", true, muMillimeters, poPortrait, false,
       "Invalid data type for 'MarginBottom'"},
      {Margins(25, 30, 25, 15), "one", "1", "0", true, muMillimeters, poPortrait, false,
       "Invalid data type for 'CodeMeasurement'"},
  };
  SetLines({"x"});
  for (const Case& c : cases) {
    TRegistry registry;
    // Each case starts from no stored settings.
    registry.DeleteKey("RichPrint.Settings");
    if (c.write) {
      WriteMarges(c.margins, c.measurement, c.direction, c.plain);
    }
    fPrinter->SetMeasureUnit(muMillimeters);
    fPrinter->SetOrientation(poPortrait);
    // Plain text is set to the opposite of the expected value, so a match proves it was read from
    // the store.
    fPrinter->SetPlainText(!c.plainText);
    const int documents = fDevice->Documents();
    std::string message = Message([&] { fPrinter->PrintRichEdit(fEdit, 1); });
    if (c.error != nullptr) {
      EXPECT_EQ(message, c.error);
      // Settings are read before BeginDoc, so a bad value stops the job before the device counts a
      // document.
      EXPECT_EQ(fDevice->Documents(), documents) << "the job does not start";
      continue;
    }
    EXPECT_EQ(message, "no error");
    EXPECT_EQ(fPrinter->MeasureUnit(), c.unit) << c.measurement;
    EXPECT_EQ(fPrinter->Orientation(), c.orientation) << c.direction;
    EXPECT_EQ(fPrinter->PlainText(), c.plainText) << c.plain;
    EXPECT_TRUE(registry.KeyExists("RichPrint.Settings"));
  }
  // Stored margins count in the unit in force, then follow the stored unit.
  TRegistry registry;
  registry.DeleteKey("RichPrint.Settings");
  // 25.4 is read as millimetres, the unit in force, and then converted when the stored code "2"
  // switches to inches, giving 1.
  WriteMarges(Margins(25.4, 30, 25, 15), "2", "1", "0");
  fPrinter->SetMeasureUnit(muMillimeters);
  fPrinter->PrintRichEdit(fEdit, 1);
  EXPECT_NEAR(fPrinter->MarginLeft(), 1, 1e-9);
}

TEST_F(RichPrinterTest, MarginsOrientationAndTitleAreLockedDuringAJob) {
  std::vector<std::string> messages;
  // Each setter is called while the page is open and must throw its own message.
  fPrinter->OnNewPage = [&](TObject*) {
    const std::pair<const char*, std::function<void()>> writers[] = {
        {"top", [&] { fPrinter->SetMarginTop(20); }},
        {"bottom", [&] { fPrinter->SetMarginBottom(20); }},
        {"left", [&] { fPrinter->SetMarginLeft(20); }},
        {"right", [&] { fPrinter->SetMarginRight(20); }},
        {"orientation", [&] { fPrinter->SetOrientation(poLandscape); }},
        {"title", [&] { fPrinter->SetTitle("x"); }},
    };
    for (const auto& [name, write] : writers) {
      messages.push_back(Message(write));
    }
  };
  SetLines({"x"});
  fPrinter->PrintRichEdit(fEdit, 1);
  EXPECT_EQ(messages,
            (std::vector<std::string>{
                "Unable to change top margin while printing", "Unable to change bottom margin while printing",
                "Unable to change left margin while printing", "Unable to change right margin while printing",
                "Unable to change orientation while printing", "Unable to change title while printing"}));
  // The rejected SetMarginTop(20) left the top margin at 30.
  EXPECT_EQ(fPrinter->MarginTop(), 30);
}

TEST_F(RichPrinterTest, PrinterFailuresBecomeLinePrinterErrors) {
  struct Case {
    const char* step;
    bool io;
    const char* message;
    bool opened;
  };
  // EPrinter becomes a fixed message for each step. An I/O error keeps its own text at BeginDoc
  // but becomes the file message at EndDoc. Only a job that got past BeginDoc shows the progress
  // window.
  const Case cases[] = {
      {"BeginDoc", false, "Not be able to start the printing.", false},
      {"BeginDoc", true, "Cannot create /x: No space left on device", false},
      {"NewPage", false, "Not be able to print a new page.", true},
      {"EndDoc", true, "Not be able to print to a file.", true},
      {"EndDoc", false, "Not be able to end the printing.", true},
  };
  // 200 lines run past one page, so NewPage is reached.
  std::vector<std::string> lines(200, "line");
  SetLines(lines);
  for (const Case& c : cases) {
    fDevice->OnStep = [&](const char* step) {
      if (std::string(step) == c.step) {
        if (c.io) {
          throw EInOutError("Cannot create /x: No space left on device", 28);
        }
        throw EPrinter("refused");
      }
    };
    int ended = 0;
    bool progressShown = false;
    fPrinter->OnEndDoc = [&](TObject*) { ++ended; };
    fPrinter->OnNewPage = [&](TObject*) { progressShown = progressShown || Screen->FormCount() > 1; };
    std::string message;
    try {
      fPrinter->PrintRichEdit(fEdit, 1);
      message = "no error";
    } catch (const ELinePrinter& e) {
      message = e.Message();
    }
    EXPECT_EQ(message, c.message) << c.step;
    EXPECT_FALSE(fDevice->Printing()) << c.step;
    // Only a NewPage failure leaves an open document to abort. A failing EndDoc has already closed
    // it, and a failing BeginDoc never opened one.
    EXPECT_EQ(fDevice->Aborted(), std::string(c.step) == "NewPage") << "an open document is given up";
    EXPECT_EQ(ended, std::string(c.step) == "EndDoc" ? 1 : 0) << c.step;
    EXPECT_EQ(progressShown, c.opened) << c.step;
    for (int i = 0; i < Screen->FormCount(); ++i) {
      EXPECT_FALSE(Screen->Forms(i)->Is<TRichPrntProgDlg>())
          << "the progress window is gone after " << c.step;
    }
  }
  // With the hooks cleared the same printer prints again, so a failure leaves it usable.
  fDevice->OnStep = nullptr;
  fPrinter->OnEndDoc = nullptr;
  fPrinter->OnNewPage = nullptr;
  EXPECT_EQ(Message([&] { fPrinter->PrintRichEdit(fEdit, 1); }), "no error");
}

TEST_F(RichPrinterTest, TheProgressWindowFollowsTheJobAndMovesByItsBorder) {
  EditorSettings();
  SetLines(std::vector<std::string>(150, "line"));
  std::vector<std::string> seen;
  fPrinter->OnNewPage = [&](TObject*) {
    for (int i = 0; i < Screen->FormCount(); ++i) {
      if (auto* dlg = ClassCast<TRichPrntProgDlg>(Screen->Forms(i))) {
        EXPECT_TRUE(dlg->Visible());
        EXPECT_EQ(dlg->Caption(), "Print Progress");
        EXPECT_EQ(dlg->ClientWidth(), 284);
        EXPECT_EQ(dlg->ClientHeight(), 85);
        seen.push_back(dlg->lblStatus->Caption() + "|" + dlg->lblTitle->Caption() + "|" +
                       dlg->lblPageNumber->Caption());
      }
    }
  };
  // Printing starts at page number 3, so the first two pages show 3 and 4.
  fPrinter->PrintRichEdit(fEdit, 3);
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen[0], "Currently Printing|nightly.ftp|3");
  EXPECT_EQ(seen[1], "Currently Printing|nightly.ftp|4");
  for (int i = 0; i < Screen->FormCount(); ++i) {
    EXPECT_FALSE(Screen->Forms(i)->Is<TRichPrntProgDlg>());
  }
  fPrinter->SetShowProgress(false);
  seen.clear();
  // With progress off, no dialog exists when the pages open.
  fPrinter->PrintRichEdit(fEdit, 1);
  EXPECT_TRUE(seen.empty());

  auto* dialog = new TRichPrntProgDlg(Application);
  dialog->Show();
  Flush();
  HWND h = dialog->WindowHandle();
  RECT before;
  plat::GetWindowRect(h, before);
  const int width = before.right - before.left;
  // The drag starts one pixel inside the right edge and moves 30 right and 20 down. The window
  // must move by that amount and keep its width: a press on its border moves it rather than
  // resizing it.
  fDisplay->Drag(plat::HeadlessDisplay::WindowPoint(h, width - 1, 40),
                 plat::HeadlessDisplay::WindowPoint(h, width + 29, 60));
  RECT after;
  plat::GetWindowRect(h, after);
  EXPECT_EQ(after.left, before.left + 30) << "moved, not sized";
  EXPECT_EQ(after.top, before.top + 20);
  EXPECT_EQ(after.right - after.left, width);
}

}  // namespace
