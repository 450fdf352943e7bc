// The printer on cairo: documents written as PDF files and read back with poppler's tools, the same
// document through a CUPS scheduler of the test's own, and the failures of a job.
#include <gtest/gtest.h>

#include <cups/cups.h>
#include <sys/stat.h>

#include <cmath>
#include <map>
#include <regex>
#include <sstream>

#include "framework/controls/Printers.h"
#include "platform/sys/Printers.h"
#include "tests/support/CupsScheduler.h"
#include "tests/support/TempDir.h"

namespace {

using testsupport::RunProgram;

// Prints through TPrinter and checks the result with outside tools: Tool runs a program and
// expects exit status 0, and PdfInfo, PageText and Words turn the output of pdfinfo and pdftotext
// into key and value pairs, page text and word boxes. The PrinterTest fixture points CUPS at a
// socket where no scheduler listens and sets A4 paper, so the only destination is the PDF file
// printer. DrawDocument draws one fixed two-page document between a test's BeginDoc and EndDoc,
// and ExpectDocumentText checks its text page by page once EndDoc has written the file.
// CupsPrinterTest starts a scheduler of the test's own with two queues and refreshes the printer,
// so the same document can go through a queue. A separate test feeds IPP media attributes to the
// parser of a printer's stated paper.
std::string Tool(const std::vector<std::string>& argv) {
  std::string out;
  int status = RunProgram(argv, out);
  EXPECT_EQ(status, 0) << argv[0] << ": " << out;
  return out;
}

// Splits each line of pdfinfo at its first colon: the key is what comes before it, and the value
// starts at the first non-blank after it, so "Pages:          2" gives "Pages" and "2". Lines
// without a colon are dropped, a line ending at its colon gives an empty value, and a repeated key
// keeps its last value.
std::map<std::string, std::string> PdfInfo(const std::string& path) {
  std::map<std::string, std::string> info;
  std::istringstream in(Tool({"pdfinfo", path}));
  std::string line;
  while (std::getline(in, line)) {
    std::size_t colon = line.find(':');
    if (colon != std::string::npos) {
      std::size_t start = line.find_first_not_of(' ', colon + 1);
      info[line.substr(0, colon)] = start == std::string::npos ? "" : line.substr(start);
    }
  }
  return info;
}

// Asks pdftotext for a single page, with -f and -l set to the same number, and has it write to
// standard output ("-").
std::string PageText(const std::string& path, int page) {
  return Tool({"pdftotext", "-f", std::to_string(page), "-l", std::to_string(page), path, "-"});
}

// A word's box as pdftotext -bbox gives it, in points; xMax and yMax are the right and bottom
// edges.
struct WordBox {
  double xMin, yMin, xMax, yMax;
};

// The words pdftotext finds, with their boxes in points from the page's top-left corner.
std::multimap<std::string, WordBox> Words(const std::string& path) {
  std::multimap<std::string, WordBox> words;
  // With -bbox, pdftotext writes an HTML page with one word element per word it finds, each
  // carrying its box as attributes.
  std::string html = Tool({"pdftotext", "-bbox", path, "-"});
  // Groups 1 to 4 capture the coordinates in the order xMin, yMin, xMax, yMax, and group 5
  // captures the word, which may not contain markup.
  static const std::regex kWord(
      R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  for (std::sregex_iterator it(html.begin(), html.end(), kWord), end; it != end; ++it) {
    // The multimap keeps every occurrence of a word that appears more than once, so find returns
    // one of them and count tells how many there are.
    words.emplace((*it)[5], WordBox{std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]),
                                    std::stod((*it)[4])});
  }
  return words;
}

class PrinterTest : public ::testing::Test {
 protected:
  // The two settings are held in members so that they last as long as the fixture. The printer is
  // made only after both are set, the same way the paper test below sets PAPERSIZE before it makes
  // each TPrinter.
  void SetUp() override {
    // No scheduler unless the test starts its own; the paper is A4 unless the test says otherwise.
    fNoServer = std::make_unique<testsupport::ScopedEnv>("CUPS_SERVER", fHome.Path() + "/no-scheduler.sock");
    fPaper = std::make_unique<testsupport::ScopedEnv>("PAPERSIZE", "a4");
    fPrinter = std::make_unique<TPrinter>();
    // The logo is a 4 by 2 bitmap, a red top row over a blue bottom row, and it is drawn stretched
    // at the end of each page.
    fLogo.SetSize(4, 2);
    for (int x = 0; x < 4; ++x) {
      fLogo.Image().SetPixel(x, 0, RGB(255, 0, 0));
      fLogo.Image().SetPixel(x, 1, RGB(0, 0, 255));
    }
  }

  // Two pages: a heading drawn as the editor draws its own, body lines in one font with a line height from
  // its metrics as the rich-text printer prints them, a word at device x 1200, a thick line and a bitmap.
  void DrawDocument() {
    TPrinterCanvas* c = fPrinter->Canvas();
    // width is the printable page width in device units; the rule under the heading runs from x
    // 120 to 240 units short of it.
    const int width = fPrinter->PageWidth();
    for (int page = 1; page <= 2; ++page) {
      if (page > 1) {
        // NewPage comes before every page but the first, so two passes make exactly two pages, and
        // PageNumber is 2 afterwards.
        fPrinter->NewPage();
      }
      c->Font()->SetName("Times New Roman");
      c->Font()->SetSize(8);
      c->Font()->SetStyle(TFontStyles{fsBold, fsItalic});
      c->Font()->SetColor(clBlue);
      c->TextOut(120, 2, "2026-12-12 10:00:00");
      int h = c->TextHeight("2026-12-12 10:00:00");
      c->MoveTo(120, h);
      c->LineTo(width - 240, h);
      int y = h + 2;
      c->Font()->SetSize(10);
      c->Font()->SetStyle(TFontStyles{fsBold});
      // The label is right-aligned so that it ends at 115 + column whatever its width, and the
      // value starts 5 units further on, at 120 + column. column is the width of the label with
      // five underscores in front of it, plus 5.
      int column = c->TextWidth("_____Subject: ") + 5;
      c->TextOut(115 + column - c->TextWidth("Subject: "), y, "Subject: ");
      c->Font()->SetStyle(TFontStyles{});
      c->TextOut(120 + column, y, "FTP Vantorel source");
      c->Font()->SetName("Courier New");
      c->Font()->SetColor(clBlack);
      // The metrics are read after the body face is set, so lineHeight is that face's cell height
      // plus its external leading, and body line n sits at y 600 + n * lineHeight.
      TEXTMETRIC tm = c->TextMetrics();
      const int lineHeight = tm.tmHeight + tm.tmExternalLeading;
      for (int line = 1; line <= 5; ++line) {
        c->TextOut(300, 600 + line * lineHeight,
                   "Page" + std::to_string(page) + " line" + std::to_string(line));
      }
      // The canvas origin is the corner of the printable area, so subtracting PHYSICALOFFSETX
      // makes the word start 1200 units from the paper's edge, which at 600 units per inch is 2
      // inches, or 144 points. With the file printer the offset is 0; with the test queue it is
      // 150.
      c->TextOut(1200 - fPrinter->GetDeviceCaps(PHYSICALOFFSETX), 2000, "Marker" + std::to_string(page));
      // A 6-unit pen draws the thick line, and the pen is set back to 1 so that the next page's
      // heading rule is thin again.
      c->Pen()->SetWidth(6);
      c->MoveTo(300, 2400);
      c->LineTo(3000, 2400);
      c->Pen()->SetWidth(1);
      // The 4 by 2 logo is stretched over 600 by 300 units.
      c->StretchDraw(RECT{300, 2500, 900, 2800}, &fLogo);
    }
  }

  // Each piece must appear at or after the spot where the one before it was found, because at
  // moves to each find. A missing piece fails the test but leaves at where it was, so the pieces
  // after it are still checked. The other page's lines must be absent, which shows that each page
  // holds only its own text.
  static void ExpectDocumentText(const std::string& path) {
    for (int page = 1; page <= 2; ++page) {
      std::string text = PageText(path, page);
      std::string p = std::to_string(page);
      std::vector<std::string> inOrder{
          "2026-12-12 10:00:00", "Subject:",  "FTP Vantorel source", "Page" + p + " line1",
          "Page" + p + " line5", "Marker" + p};
      std::size_t at = 0;
      for (const std::string& piece : inOrder) {
        std::size_t found = text.find(piece, at);
        EXPECT_NE(found, std::string::npos) << "page " << page << ": " << piece << " in\n" << text;
        at = found == std::string::npos ? at : found;
      }
      EXPECT_EQ(text.find(page == 1 ? "Page2" : "Page1"), std::string::npos);
    }
  }

  // The temporary home: it holds the path of the socket no scheduler listens on, and it is the
  // documents folder where jobs without a file name are written.
  testsupport::TempHome fHome;
  // CupsPrinterTest releases this setting so that the scheduler it starts can be reached.
  std::unique_ptr<testsupport::ScopedEnv> fNoServer;
  std::unique_ptr<testsupport::ScopedEnv> fPaper;
  std::unique_ptr<TPrinter> fPrinter;
  TBitmap fLogo;
};

// A printer's stated media as its attributes give it: the paper and its printable area, margins that
// reach beyond the paper (negative, or wider than it) cut to it, a media without a size not taken.
TEST(PrinterMediaTest, MarginsOutsideThePaperAreCutToIt) {
  // taken is what MediaOfAttributes must return; expected is compared only when taken is true.
  struct Case {
    int width, length, left, top, right, bottom;
    bool taken;
    plat::PrintDestination expected;  // paper, then printable area
  };
  // Converts hundredths of a millimetre to device units at 600 per inch, rounded. 21000 gives
  // 4960.6, so 4961; 29700 gives 7015.7, so 7016; 635 (6.35 mm) gives exactly 150.
  const auto units = [](int hundredths) { return static_cast<int>(std::lround(hundredths * 600 / 2540.0)); };
  const int a4w = units(21000);
  const int a4h = units(29700);
  const int m = units(635);
  // The cases are, in order: ordinary 6.35 mm margins; margins of zero or below, one of them
  // -2147483647, which all count as 0 so the whole A4 is printable; a 300 mm left margin and a 400
  // mm bottom margin, both wider than the paper, which leave a printable area of 1 by 1 that
  // starts 1 unit before the right edge; and a width of 0, which the call refuses.
  const Case cases[] = {
      {21000, 29700, 635, 635, 635, 635, true, {"", false, false, a4w, a4h, m, m, a4w - 2 * m, a4h - 2 * m}},
      {21000, 29700, -635, -2147483647, 0, -1, true, {"", false, false, a4w, a4h, 0, 0, a4w, a4h}},
      {21000, 29700, 30000, 635, 635, 40000, true, {"", false, false, a4w, a4h, a4w - 1, m, 1, 1}},
      {0, 29700, 0, 0, 0, 0, false, {}},
  };
  // Each case builds media-col-default the way IPP reports it: a collection holding media-size,
  // with x-dimension and y-dimension, and the four margins, all in hundredths of a millimetre.
  for (const Case& c : cases) {
    ipp_t* size = ippNew();
    ippAddInteger(size, IPP_TAG_ZERO, IPP_TAG_INTEGER, "x-dimension", c.width);
    ippAddInteger(size, IPP_TAG_ZERO, IPP_TAG_INTEGER, "y-dimension", c.length);
    ipp_t* media = ippNew();
    ippAddCollection(media, IPP_TAG_ZERO, "media-size", size);
    ippAddInteger(media, IPP_TAG_ZERO, IPP_TAG_INTEGER, "media-left-margin", c.left);
    ippAddInteger(media, IPP_TAG_ZERO, IPP_TAG_INTEGER, "media-top-margin", c.top);
    ippAddInteger(media, IPP_TAG_ZERO, IPP_TAG_INTEGER, "media-right-margin", c.right);
    ippAddInteger(media, IPP_TAG_ZERO, IPP_TAG_INTEGER, "media-bottom-margin", c.bottom);
    ipp_t* attributes = ippNew();
    ippAddCollection(attributes, IPP_TAG_PRINTER, "media-col-default", media);
    plat::PrintDestination out;
    // The case's left margin is printed with any failure so that the cases can be told apart.
    EXPECT_EQ(plat::MediaOfAttributes(attributes, out), c.taken) << c.left;
    if (c.taken) {
      const plat::PrintDestination& e = c.expected;
      EXPECT_EQ((std::vector<int>{out.paperWidth, out.paperHeight, out.printableLeft, out.printableTop,
                                  out.printableWidth, out.printableHeight}),
                (std::vector<int>{e.paperWidth, e.paperHeight, e.printableLeft, e.printableTop,
                                  e.printableWidth, e.printableHeight}))
          << c.left;
    }
    ippDelete(attributes);
    ippDelete(media);
    ippDelete(size);
  }
}

TEST_F(PrinterTest, TwoPageDocumentIsWrittenAsPdfWithRealText) {
  // With no scheduler reachable, the list holds only the file printer, and it is the one chosen.
  ASSERT_EQ(fPrinter->Printers()->Count(), 1);
  EXPECT_EQ(fPrinter->Printers()->Strings(0), "Print to file (PDF)");
  EXPECT_EQ(fPrinter->PrinterIndex(), 0);
  std::string path = fHome.Path() + "/two pages.pdf";
  fPrinter->SetOutputFile(path);
  fPrinter->SetTitle("Two pages");
  // Printing is true from BeginDoc until EndDoc, and after EndDoc DocumentFile names the file that
  // was written.
  fPrinter->BeginDoc();
  EXPECT_TRUE(fPrinter->Printing());
  DrawDocument();
  EXPECT_EQ(fPrinter->PageNumber(), 2);
  fPrinter->EndDoc();
  EXPECT_FALSE(fPrinter->Printing());
  EXPECT_EQ(fPrinter->DocumentFile(), path);

  auto info = PdfInfo(path);
  EXPECT_EQ(info["Pages"], "2");
  EXPECT_EQ(info["Title"], "Two pages");
  // pdfinfo puts the name of a page size it recognises in parentheses.
  EXPECT_NE(info["Page size"].find("(A4)"), std::string::npos) << info["Page size"];
  ExpectDocumentText(path);
  // The word drawn at device x 1200 starts at 144 points from the left edge.
  auto words = Words(path);
  auto marker = words.find("Marker1");
  ASSERT_NE(marker, words.end());
  EXPECT_NEAR(marker->second.xMin, 144.0, 1.0);
  // The faces are embedded subsets.
  std::string fonts = Tool({"pdffonts", path});
  for (const char* face :
       {"LiberationSerif-BoldItalic", "LiberationSerif-Bold", "LiberationSerif", "LiberationMono"}) {
    EXPECT_NE(fonts.find(face), std::string::npos) << fonts;
  }
  // pdffonts prints yes or no in its embedded column, so a " no  " anywhere in its table would
  // mark a face that is not in the file.
  EXPECT_EQ(fonts.find(" no  "), std::string::npos) << "every font embedded:\n" << fonts;
}

// Sizes measured before any job must equal those measured during it, or text laid out in advance
// would land somewhere else; the canvas measures without BeginDoc.
TEST_F(PrinterTest, TextLandsWhereItWasMeasuredAndMeasuringNeedsNoJob) {
  TPrinterCanvas* c = fPrinter->Canvas();
  c->Font()->SetName("Arial");
  c->Font()->SetSize(12);
  const int before = c->TextWidth("Measured width");
  const TEXTMETRIC tm = c->TextMetrics();
  // 12 points at 600 units per inch: a character height of 100 units.
  EXPECT_EQ(c->Font()->Height(), -100);
  EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
  // A negative Height is the character height, so the internal leading is whatever the cell height
  // holds above those 100 units.
  EXPECT_EQ(tm.tmInternalLeading, tm.tmHeight - 100);
  EXPECT_EQ(tm.tmOverhang, 0);
  EXPECT_GT(before, 600);

  std::string path = fHome.Path() + "/measure.pdf";
  fPrinter->SetOutputFile(path);
  fPrinter->BeginDoc();
  EXPECT_EQ(c->TextWidth("Measured width"), before);
  c->TextOut(600, 600, "Measured width");
  // TextOut moves the pen to the end of the text, so the pen's x gives back the measured width.
  POINT end = c->PenPos();
  fPrinter->EndDoc();
  EXPECT_EQ(end.x, 600 + before);
  auto words = Words(path);
  ASSERT_EQ(words.count("width"), 1u);
  // 0.12 is 72 points divided by 600 units: x 600 is 72 points, and the last word must end where
  // 600 + before falls, in points.
  EXPECT_NEAR(words.find("Measured")->second.xMin, 600 * 0.12, 0.5);
  EXPECT_NEAR(words.find("width")->second.xMax, (600 + before) * 0.12, 0.5);
}

TEST_F(PrinterTest, PaperOrientationAndDeviceCaps) {
  struct Case {
    const char* paper;
    TPrinterOrientation orientation;
    int width, height;  // device units
    const char* pageSize;
  };
  // 4961 by 7016 units is A4 (210 by 297 mm) at 600 per inch, and 5100 by 6600 is 8.5 by 11
  // inches. Landscape swaps the two sides, and a PAPERSIZE that is not recognised falls back to
  // A4.
  const Case cases[] = {
      {"a4", poPortrait, 4961, 7016, "(A4)"},
      {"letter", poPortrait, 5100, 6600, "(letter)"},
      {"a4", poLandscape, 7016, 4961, "(A4)"},
      {"unknown", poPortrait, 4961, 7016, "(A4)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.paper) + (c.orientation == poLandscape ? " landscape" : ""));
    // Each case sets its own PAPERSIZE before it makes its own TPrinter, and the setting ends with
    // the pass.
    testsupport::ScopedEnv paper("PAPERSIZE", c.paper);
    TPrinter printer;
    printer.SetOrientation(c.orientation);
    EXPECT_EQ(printer.PageWidth(), c.width);
    EXPECT_EQ(printer.PageHeight(), c.height);
    EXPECT_EQ(printer.GetDeviceCaps(HORZRES), c.width);
    EXPECT_EQ(printer.GetDeviceCaps(PHYSICALHEIGHT), c.height);
    EXPECT_EQ(printer.GetDeviceCaps(PHYSICALOFFSETX), 0);  // the whole page is printable
    EXPECT_EQ(printer.GetDeviceCaps(LOGPIXELSY), 600);
    std::string path = fHome.Path() + "/paper.pdf";
    printer.SetOutputFile(path);
    printer.BeginDoc();
    // Orientation cannot change once a job has begun.
    EXPECT_THROW(printer.SetOrientation(poPortrait), EPrinter);
    printer.Canvas()->TextOut(100, 100, "Paper");
    printer.EndDoc();
    std::string size = PdfInfo(path)["Page size"];
    EXPECT_NE(size.find(c.pageSize), std::string::npos) << size;
    double w = 0, h = 0;
    // The page size line begins with width x height in points, so a landscape page shows a first
    // number that is larger than the second.
    std::sscanf(size.c_str(), "%lf x %lf", &w, &h);
    EXPECT_EQ(w > h, c.orientation == poLandscape) << size;
  }
}

// With no output file, a job is named from its title in the documents folder, here the temporary
// home. The second job finds Report.pdf taken and gets Report (2).pdf, and each file keeps its own
// text.
TEST_F(PrinterTest, WithoutFileNameTheDocumentsFolderGetsANewFileEachTime) {
  fPrinter->SetTitle("Report");
  for (int job = 0; job < 2; ++job) {
    fPrinter->BeginDoc();
    fPrinter->Canvas()->TextOut(0, 0, "Job " + std::to_string(job));
    fPrinter->EndDoc();
  }
  EXPECT_EQ(fPrinter->DocumentFile(), fHome.Path() + "/Report (2).pdf");
  EXPECT_NE(PageText(fHome.Path() + "/Report.pdf", 1).find("Job 0"), std::string::npos);
  EXPECT_NE(PageText(fHome.Path() + "/Report (2).pdf", 1).find("Job 1"), std::string::npos);
}

TEST_F(PrinterTest, FailuresRaiseAndAbortLeavesNothing) {
  // A file that cannot be created, and one that cannot be written.
  fPrinter->SetOutputFile(fHome.Path() + "/missing folder/out.pdf");
  // The folder does not exist, so the file cannot be created: BeginDoc raises and no job begins.
  EXPECT_THROW(fPrinter->BeginDoc(), EInOutError);
  EXPECT_FALSE(fPrinter->Printing());
  // /dev/full opens, but every write to it fails with "No space left on device", so the failure
  // shows only when EndDoc writes the document.
  fPrinter->SetOutputFile("/dev/full");
  fPrinter->BeginDoc();
  fPrinter->Canvas()->TextOut(0, 0, "Lost");
  try {
    fPrinter->EndDoc();
    ADD_FAILURE() << "a full device took the document";
  } catch (const EInOutError& e) {
    EXPECT_NE(std::string(e.Message()).find("No space left on device"), std::string::npos) << e.Message();
  }
  struct stat st;
  EXPECT_EQ(stat("/dev/full", &st), 0);  // the device itself stays

  // Abort writes nothing.
  std::string path = fHome.Path() + "/aborted.pdf";
  fPrinter->SetOutputFile(path);
  fPrinter->BeginDoc();
  fPrinter->Canvas()->TextOut(0, 0, "Never");
  fPrinter->NewPage();
  fPrinter->Abort();
  EXPECT_TRUE(fPrinter->Aborted());
  EXPECT_FALSE(fPrinter->Printing());
  EXPECT_NE(stat(path.c_str(), &st), 0);

  // Calls out of turn.
  EXPECT_THROW(fPrinter->NewPage(), EPrinter);
  EXPECT_THROW(fPrinter->EndDoc(), EPrinter);
  // Index 5 is out of range, since the list holds only the file printer.
  EXPECT_THROW(fPrinter->SetPrinterIndex(5), EPrinter);
}

// SetPrintDestinationsHidden is a call on the platform layer, not on this printer, so the test
// turns it off again at the end. A printer made while destinations are hidden has no entries,
// index -1 and a page width of 0, yet its canvas still measures text.
TEST_F(PrinterTest, HiddenDestinationsLeaveNoPrinterButMeasuringWorks) {
  plat::SetPrintDestinationsHidden(true);
  TPrinter printer;
  EXPECT_EQ(printer.Printers()->Count(), 0);
  EXPECT_EQ(printer.PrinterIndex(), -1);
  EXPECT_EQ(printer.PageWidth(), 0);
  EXPECT_THROW(printer.BeginDoc(), EPrinter);
  printer.Canvas()->Font()->SetName("Courier New");
  EXPECT_GT(printer.Canvas()->TextHeight("M"), 0);
  plat::SetPrintDestinationsHidden(false);
}

class CupsPrinterTest : public PrinterTest {
 protected:
  void SetUp() override {
    PrinterTest::SetUp();
    // The base SetUp has set the no-scheduler socket; releasing that setting before the scheduler
    // starts lets the CUPS client reach the scheduler.
    fNoServer.reset();
    fScheduler = std::make_unique<testsupport::CupsScheduler>();
    ASSERT_TRUE(fScheduler->Started()) << fScheduler->Error();
    // testq is added with true and is the queue the tests expect as the default; other is added
    // with false. AddFileQueue returns the path of the file its queue writes to, or an empty
    // string on failure.
    fQueueFile = fScheduler->AddFileQueue("testq", true);
    ASSERT_FALSE(fQueueFile.empty()) << fScheduler->Error();
    ASSERT_FALSE(fScheduler->AddFileQueue("other", false).empty()) << fScheduler->Error();
    // Refresh makes the printer read the destinations again, now that the scheduler has them.
    fPrinter->Refresh();
  }
  std::unique_ptr<testsupport::CupsScheduler> fScheduler;
  std::string fQueueFile;
};

TEST_F(CupsPrinterTest, DocumentThroughTheQueueArrivesWithTheSameText) {
  TStrings* names = fPrinter->Printers();
  // Three entries: the two queues, with the file printer after them.
  ASSERT_EQ(names->Count(), 3);
  EXPECT_EQ(names->Strings(2), "Print to file (PDF)");
  int testq = names->IndexOf("testq");
  ASSERT_GE(testq, 0);
  EXPECT_GE(names->IndexOf("other"), 0);
  EXPECT_EQ(fPrinter->PrinterIndex(), testq);  // the default
  EXPECT_FALSE(fPrinter->PrintingToFile());
  // The queue's A4 of 595 by 842 points with margins of 18 and 36 points: 150 and 300 device units.
  EXPECT_EQ(fPrinter->GetDeviceCaps(PHYSICALOFFSETX), 150);
  EXPECT_EQ(fPrinter->GetDeviceCaps(PHYSICALOFFSETY), 300);
  // 595 points at 600/72 units per point is 4958.3, kept as 4958; 842 points is 7016.7, which
  // becomes 7017. The page is the paper less one margin on each side.
  EXPECT_EQ(fPrinter->GetDeviceCaps(PHYSICALWIDTH), 4958);
  EXPECT_EQ(fPrinter->GetDeviceCaps(PHYSICALHEIGHT), 7017);
  EXPECT_EQ(fPrinter->PageWidth(), 4958 - 300);
  EXPECT_EQ(fPrinter->PageHeight(), 7017 - 600);

  fPrinter->SetTitle("Queued pages");
  // Two copies are asked for, yet the file holds two pages, so the copies are not drawn into the
  // document.
  fPrinter->SetCopies(2);
  fPrinter->BeginDoc();
  DrawDocument();
  fPrinter->EndDoc();
  // The queue's file exists only after the scheduler has processed the job, so the checks wait for
  // that first.
  ASSERT_TRUE(fScheduler->WaitForJobs()) << fScheduler->Error();
  auto info = PdfInfo(fQueueFile);
  EXPECT_EQ(info["Pages"], "2");
  EXPECT_EQ(info["Title"], "Queued pages");
  ExpectDocumentText(fQueueFile);
  // The margins move the origin: the word meant for device x 1200 still lands at 144 points.
  EXPECT_NEAR(Words(fQueueFile).find("Marker2")->second.xMin, 144.0, 1.0);
}

TEST_F(CupsPrinterTest, RefusedJobsRaiseAndAbortSubmitsNothing) {
  std::string said;
  // cupsreject makes testq refuse new jobs. The refusal comes at EndDoc, when the document is
  // submitted, as an EPrinter that carries the scheduler's message.
  ASSERT_EQ(fScheduler->Run({"cupsreject", "testq"}, &said), 0) << said;
  fPrinter->BeginDoc();
  fPrinter->Canvas()->TextOut(0, 0, "Refused");
  try {
    fPrinter->EndDoc();
    ADD_FAILURE() << "a refusing queue took the job";
  } catch (const EPrinter& e) {
    EXPECT_NE(std::string(e.Message()).find("not accepting jobs"), std::string::npos) << e.Message();
  }
  // cupsaccept opens the queue again, so the abort below is tried on a queue that would take the
  // job.
  ASSERT_EQ(fScheduler->Run({"cupsaccept", "testq"}, &said), 0) << said;

  fPrinter->BeginDoc();
  fPrinter->Canvas()->TextOut(0, 0, "Aborted");
  fPrinter->Abort();
  // Nothing pending and no queue file show that the aborted job never reached the scheduler.
  EXPECT_TRUE(fScheduler->PendingJobs().empty());
  struct stat st;
  EXPECT_NE(stat(fQueueFile.c_str(), &st), 0);
  // No spool file is left in the temporary folder either.
  std::string left;
  RunProgram({"find", fHome.Path(), "-name", "vantorel-print-*"}, left);
  EXPECT_EQ(left, "");
}

}  // namespace
