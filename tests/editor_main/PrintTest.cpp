// Printing the workbench from the main window to "Print to file (PDF)", read back with pdftotext: every
// page carries the heading the window draws (date and time, subject, file name) and the printer's footer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

#include "framework/controls/Printers.h"
#include "tests/editor_main/MainWindowFixture.h"
#include "tests/extras/PdfText.h"
#include "tests/extras/ToolRunner.h"
#include "tests/support/RequiredTools.h"

namespace {

using mainwintest::CrLf;
using mainwintest::MainWindowTest;

using extrastest::kPdfToText;
using extrastest::OneBlank;

class PrintTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // Without pdftotext the pages cannot be read back, so each test in this fixture is skipped
    // rather than failed.
    if (!extrastest::HaveTool(kPdfToText)) {
      OSTWICK_SKIP_WITHOUT_TOOL("poppler-utils are not installed");
    }
    // The dialog opens on "Print to file (PDF)" with the focus in its file name.
    extrastest::ChoosePrintToFile();
  }
  void TearDown() override {
    // Clearing the output file and setting printer index -1 keeps later tests from inheriting the
    // PDF target chosen in SetUp.
    Printer()->SetOutputFile("");
    Printer()->SetPrinterIndex(-1);
    MainWindowTest::TearDown();
  }

  // Prints through the button and its dialog, naming the file; the pages' text.
  std::vector<std::string> PrintPages(const std::string& pdf) {
    // The answer is armed before the click so it is ready when the print dialog opens; it types
    // the PDF path and presses Return there.
    DialogWindows(true);
    fAnswer->Text(pdf).Keys({VK_RETURN}).Arm();
    ClickControl(fEditor->UxSpeedButton8);
    // These checks confirm that the answer ran and that the window it answered was captioned
    // "Print".
    EXPECT_TRUE(fAnswer->Ran());
    EXPECT_EQ(fAnswer->ActiveCaption(), "Print");
    // When this variable is set, a copy of the PDF is kept in that directory; the copy's result is
    // not checked.
    if (const char* keep = std::getenv("CONTROLS_TEST_PNG_DIR")) {
      extrastest::RunTool({"/bin/cp", pdf, keep});
    }
    // "-layout" keeps the heading's columns in place, and "-" sends the text to standard output,
    // so text.output holds every page.
    const extrastest::ToolResult text = extrastest::RunTool({kPdfToText, "-layout", pdf, "-"});
    EXPECT_EQ(text.exitCode, 0) << text.output;
    std::vector<std::string> pages;
    std::size_t at = 0;
    // pdftotext ends each page with a form feed, so the output is cut at each '\f'; pieces shorter
    // than two characters are dropped, so "ab\f\f" yields only "ab".
    while (at < text.output.size()) {
      std::size_t end = text.output.find('\f', at);
      if (end == std::string::npos) {
        end = text.output.size();
      }
      if (end > at + 1) {
        pages.push_back(OneBlank(text.output.substr(at, end - at)));
      }
      // This steps past the form feed; when no form feed was found, at becomes size + 1 and the
      // loop ends.
      at = end + 1;
    }
    return pages;
  }
};

TEST_F(PrintTest, EveryPageCarriesTheHeadingWithTheScriptsPathAndItsNumber) {
  std::vector<std::string> lines;
  // 150 lines are enough to need at least two pages, so the heading is checked on more than the
  // first one.
  for (int i = 1; i <= 150; ++i) {
    lines.push_back("GET \"file" + std::to_string(i) + ".txt\"");
  }
  const std::string path = WriteScript("long.ftp", CrLf(lines));
  OpenWindow();
  ClickListEntry("long.ftp");
  const std::vector<std::string> pages = PrintPages(fHome.Dir().File("printed.pdf"));
  ASSERT_GE(pages.size(), 2u);
  const std::regex dateTime(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})");
  std::string all;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const std::string& page = pages[i];
    // The heading's timestamp must have the shape 2024-01-31 12:00:00, with four digits for the
    // year and two for every other field.
    EXPECT_TRUE(std::regex_search(page, dateTime)) << "page " << i + 1 << "\n" << page;
    EXPECT_NE(page.find("Subject: FTP Vantorel source"), std::string::npos) << "page " << i + 1;
    // The path goes through OneBlank as the page text did, so both sides are compared in the same
    // form.
    EXPECT_NE(page.find("Filename: " + OneBlank(path)), std::string::npos) << "page " << i + 1 << "\n"
                                                                           << page;
    EXPECT_NE(page.find("Page " + std::to_string(i + 1)), std::string::npos) << "page " << i + 1;
    all += page;
  }
  std::size_t at = 0;
  // Each line is searched for only after the end of the previous match, so the lines must appear
  // in order across the pages; the closing quote in each line keeps "file1.txt\"" from matching
  // "file10.txt\"".
  for (const std::string& line : lines) {
    const std::size_t found = all.find(line, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line;
    at = found + line.size();
  }
}

TEST_F(PrintTest, AnUnsavedScriptPrintsAnEmptyFileName) {
  OpenWindow();
  // After Default1 is clicked, the workbench holds a script that has no file name.
  fEditor->Default1->Click();
  Flush();
  const std::vector<std::string> pages = PrintPages(fHome.Dir().File("new.pdf"));
  ASSERT_FALSE(pages.empty());
  const std::size_t name = pages[0].find("Filename:");
  ASSERT_NE(name, std::string::npos);
  // The label's line is cut at the next newline; if there is none, substr takes the rest of the
  // page.
  const std::size_t lineEnd = pages[0].find('\n', name);
  // The reduced line must be exactly the label, so nothing may follow "Filename:".
  EXPECT_EQ(OneBlank(pages[0].substr(name, lineEnd - name)), "Filename:") << pages[0];
}

}  // namespace
