// The rich-text printer on the program's printer writing a PDF file, read back with poppler's tools.
#include <gtest/gtest.h>

#include "components/extras/RichPrint.h"
#include "platform/sys/Printers.h"
#include "tests/extras/EditorTemplate.h"
#include "tests/extras/ExtrasFixture.h"
#include "tests/extras/PdfText.h"
#include "tests/extras/ToolRunner.h"
#include "tests/support/RequiredTools.h"

namespace {

using extrastest::RunTool;

using extrastest::kPdfToText;
using extrastest::OneBlank;
// Renders the printed PDF to an image for the colour test. SetUp skips every test unless both
// poppler tools are present.
const std::string kPdfToPpm = "/usr/bin/pdftoppm";

class RichPrintPdfTest : public extrastest::ExtrasTest {
 protected:
  void SetUp() override {
    ExtrasTest::SetUp();
    if (!extrastest::HaveTool(kPdfToText) || !extrastest::HaveTool(kPdfToPpm)) {
      OSTWICK_SKIP_WITHOUT_TOOL("poppler-utils are not installed");
    }
    // The program's printer must end up on the print-to-file destination before the output file is
    // set; the assertion stops the test if no destination matched.
    extrastest::ChoosePrintToFile();
    ASSERT_TRUE(Printer()->PrintingToFile());
    fPdf = fHome.Dir().File("script.pdf");
    Printer()->SetOutputFile(fPdf);
    // The editor and printer are set up like those of RichPrintTest, but header and footer are
    // left to their defaults apart from the bottom border and the title.
    fEdit = new TSRichEdit(fForm);
    fEdit->SetParent(fForm);
    fEdit->SetBounds(0, 0, 300, 200);
    fEdit->Font()->SetName("Courier New");
    fEdit->Font()->SetHeight(-13);
    fForm->HandleNeeded();
    fEdit->HandleNeeded();
    fPrinter = new TRichPrinter(fForm);
    fPrinter->SetPageBorders(TPageBorders{pbBottom});
    fPrinter->SetTitle("script.ftp");
    fPrinter->SetShowProgress(false);
  }
  void TearDown() override {
    // Clears the output file and the printer choice so later tests do not inherit the file
    // destination.
    Printer()->SetOutputFile("");
    Printer()->SetPrinterIndex(-1);
    ExtrasTest::TearDown();
  }
  void SetLines(const std::vector<std::string>& lines) {
    TStringList list;
    for (const std::string& l : lines) {
      list.Add(l);
    }
    fEdit->Lines()->Assign(list);
  }

  testsupport::TempHome fHome;
  std::string fPdf;
  TSRichEdit* fEdit = nullptr;
  TRichPrinter* fPrinter = nullptr;
};

TEST_F(RichPrintPdfTest, TheTemplatesTextComesBackFromThePdf) {
  SetLines(extrastest::EditorTemplate());
  fPrinter->PrintRichEdit(fEdit, 1);
  // -layout keeps words at their page positions, and "-" sends the text to standard output, which
  // RunTool returns.
  extrastest::ToolResult text = RunTool({kPdfToText, "-layout", fPdf, "-"});
  ASSERT_EQ(text.exitCode, 0) << text.output;
  // Both sides are reduced with OneBlank because the layout mode spaces words by position. Blank
  // template lines are skipped since they leave nothing to find.
  const std::string output = OneBlank(text.output);
  std::size_t at = 0;
  for (const std::string& line : extrastest::EditorTemplate()) {
    if (line.empty()) {
      continue;
    }
    std::size_t found = output.find(OneBlank(line), at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << text.output;
    // Each search starts after the previous match, so the lines must appear in the template's
    // order.
    at = found + OneBlank(line).size();
  }
  // Header and footer on the right of their 100 mm columns, the footer after the text.
  std::size_t title = text.output.find("script.ftp");
  std::size_t page = text.output.find("Page 1");
  ASSERT_NE(title, std::string::npos);
  ASSERT_NE(page, std::string::npos);
  EXPECT_LT(title, text.output.find("; ******* First provide"));
  EXPECT_GT(page, text.output.find("Hangup"));
  // The distance from the line's start to "Page 1" is the footer's column. A footer printed at the
  // margin would give about 0; more than 20 characters means it was pushed right.
  const std::size_t lineStart = text.output.rfind('\n', page) + 1;
  EXPECT_GT(page - lineStart, 20u) << "right-aligned, not at the margin";
}

// Pixels of a binary PPM image.
struct Picture {
  int width = 0;
  int height = 0;
  std::string rgb;
  // Walks whole RGB triples; a trailing partial triple is ignored.
  int Count(unsigned char r, unsigned char g, unsigned char b) const {
    int n = 0;
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
      n += static_cast<unsigned char>(rgb[i]) == r && static_cast<unsigned char>(rgb[i + 1]) == g &&
                   static_cast<unsigned char>(rgb[i + 2]) == b
               ? 1
               : 0;
    }
    return n;
  }
};

// Parses only a binary P6 header: magic, width, height and maximum value, separated by whitespace.
// Any other magic gives a Picture of zero width and no pixels.
Picture ReadPpm(const std::string& bytes) {
  Picture p;
  std::size_t pos = 0;
  auto token = [&] {
    while (pos < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[pos]))) {
      ++pos;
    }
    std::size_t start = pos;
    while (pos < bytes.size() && !std::isspace(static_cast<unsigned char>(bytes[pos]))) {
      ++pos;
    }
    return bytes.substr(start, pos - start);
  };
  if (token() != "P6") {
    return p;
  }
  p.width = std::stoi(token());
  p.height = std::stoi(token());
  token();  // maximum value
  // A single whitespace byte follows the maximum value, so the pixel bytes start one past it.
  p.rgb = bytes.substr(pos + 1);
  return p;
}

TEST_F(RichPrintPdfTest, KeywordsAndCommentsKeepTheirColours) {
  SetLines({"HOST=ftp.example.invalid", "; a comment", "CONNECT"});
  fEdit->SetSelStart(0);
  fEdit->SetSelLength(5);
  fEdit->SelAttributes()->SetColor(clBlue);
  fEdit->SelAttributes()->SetStyle(TFontStyles{fsBold});
  fEdit->SetCaretLine(1);
  fEdit->SetSelLength(11);
  fEdit->SelAttributes()->SetColor(clRed);
  fPrinter->PrintRichEdit(fEdit, 1);
  const std::string prefix = fHome.Dir().File("page");
  // Renders at 100 dpi with antialiasing off for text and vectors, so edges keep the pure colours
  // counted below. -singlefile writes prefix.ppm with no page number in the name.
  extrastest::ToolResult r =
      RunTool({kPdfToPpm, "-r", "100", "-aa", "no", "-aaVector", "no", "-singlefile", fPdf, prefix});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  Picture page = ReadPpm(testsupport::ReadFile(prefix + ".ppm"));
  // An A4 page at 100 dpi is about 827 pixels wide, so more than 700 shows that a whole page was
  // rendered.
  ASSERT_GT(page.width, 700);
  EXPECT_GT(page.Count(0, 0, 255), 20) << "blue keyword";
  EXPECT_GT(page.Count(255, 0, 0), 20) << "red comment";
  EXPECT_GT(page.Count(0, 0, 0), 40) << "black text and the border";
}

}  // namespace
