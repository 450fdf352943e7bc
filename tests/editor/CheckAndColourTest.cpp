// The syntax check with its report, the keyword colouring read as format runs, the insert lists and the
// server-type popup, and the printed page heading.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "editor/core/Keywords.h"
#include "editor/core/PageHeading.h"
#include "editor/core/PleaseWaitTicker.h"
#include "editor/core/Templates.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/editor/EditorWrittenLines.h"

namespace editortest {
namespace {

// Every test in this fixture drives the editor core through fCore, and then reads the results back
// from the fake workbench fBench and the fake UI fUi.
class CheckAndColourTest : public EditorFixture {};

TEST_F(CheckAndColourTest, CheckFindsTheFirstBadLine) {
  struct Case {
    std::vector<std::string> lines;
    bool fails;
    int line;
    std::string text;
  };
  const std::string notFound = "Dial entry not found!";
  const std::vector<Case> cases = {
      {{}, false, 0, ""},
      {{"", "   ", ";", "; x", ":", ":Jump1", "\t"}, false, 0, ""},
      {{"GETTREE"}, true, 0, ""},
      {{"connect", "IFFY"}, true, 1, ""},
      {{"LETTER"}, true, 0, ""},
      {{"TRANSTIMEOUT=5"}, true, 0, ""},
      {{"NODIALOGS"}, true, 0, ""},
      {{"SHOWDIALOGS"}, true, 0, ""},
      {{"  get \"a\" \"b\"", "\tif x", "  let a=1", "gettree a", "dial", "local-cd"}, false, 0, ""},
      // A tab after a keyword stands for its blank, as the runner takes it.
      {{"LET\tx = 1", "MESSAGE\t\"hi\"", "get\ta b", "RESUME-GET\ta b", "ALLPARAMS\tSEND a"}, false, 0, ""},
      {{"DialEntry=\"Office\""}, false, 0, ""},
      {{"  dialentry = \"x\""}, false, 0, ""},  // no "DIALENTRY=": it passes as "DIAL"
      {{"DialEntry=\"office\""}, true, 0, notFound},
      {{"DialEntry=\"\""}, true, 0, notFound},  // no entry has an empty name
      {{"connect", "bogus", "DialEntry=\"x\""}, true, 1, ""},
      {{"connect", "DialEntry=\"x\"", "bogus"}, true, 1, notFound},
  };
  for (const Case& c : cases) {
    CheckResult result;
    // The lookup hands each DialEntry name to the fixture's core, and a negative result counts as
    // a missing entry.
    CheckScriptLines(
        c.lines, [this](const std::string& name) { return fCore->FindDialEntry(name); }, result);
    EXPECT_EQ(result.CheckFailed, c.fails) << testing::PrintToString(c.lines);
    if (c.fails) {
      EXPECT_EQ(result.ErrorLine, c.line) << testing::PrintToString(c.lines);
      EXPECT_EQ(result.ErrorText, c.text) << testing::PrintToString(c.lines);
    }
  }
  // The template fails on its third line, the empty dial-up entry it leaves to be filled in.
  CheckResult result;
  // This lookup returns -1 for every name, so the template's entry line fails with notFound.
  CheckScriptLines(
      {kNewScriptTemplate.begin(), kNewScriptTemplate.end()}, [](const std::string&) { return -1; }, result);
  EXPECT_TRUE(result.CheckFailed);
  EXPECT_EQ(result.ErrorLine, 2);
  EXPECT_EQ(result.ErrorText, notFound);
}

TEST_F(CheckAndColourTest, ReportSelectsTheWholeLineUntrimmed) {
  struct Case {
    std::vector<std::string> lines;
    std::string report;
    int selStart;
    int selLength;
  };
  const std::vector<Case> cases = {
      {{"connect", "  bogus line "},
       "Errors occured in this line:\r\r  bogus line \r\rPlease correct and try again!",
       9,
       13},
      {{"DialEntry=\"Nowhere\""},
       "Error found: Dial entry not found!\r\rDialEntry=\"Nowhere\"\r\rPlease correct and try again!",
       0,
       19},
      {{"connect", "; fine"},
       "No errors found in script!\r\rNote: Command parameters are not validated.\rTry executing the script "
       "for such "
       "validations!",
       -1,
       0},
  };
  for (const Case& c : cases) {
    fBench.SetLines(c.lines);
    // Starting from position 3 makes a selection the check sets apart from whatever was there
    // before.
    fBench.SetSelStart(3);
    // The keyboard goes to the workbench after the report's box has closed (which hands it back to
    // where it was), and only when there is a line to correct.
    std::size_t boxesWhenFocused = 0;
    // Recording the box count at focus time proves that the report box was shown (boxesBefore + 1)
    // before the workbench took the keyboard. A count left at 0 proves that focus never came.
    fBench.onFocus = [&] { boxesWhenFocused = fUi->informations.size(); };
    const std::size_t boxesBefore = fUi->informations.size();
    fCore->CheckScript();
    EXPECT_EQ(fUi->informations.back(), c.report);
    if (c.selStart >= 0) {
      EXPECT_EQ(fBench.SelStart(), c.selStart);
      EXPECT_EQ(fBench.SelLength(), c.selLength);
      EXPECT_EQ(boxesWhenFocused, boxesBefore + 1);
    } else {
      EXPECT_EQ(boxesWhenFocused, 0u);
    }
  }
}

// Runs writes each run as its colour letter (B blue, R red, K window text), then "*" if bold, then
// its length. So "getifnewer a b" is 10 bold blue characters and then 4 plain ones. A keyword at
// the start of a longer word is coloured alone ("IFFY" gives B*2 K2), except for "GETTREE", which
// is coloured whole.
TEST_F(CheckAndColourTest, ColouringPaintsKeywordsCommentsAndLabels) {
  struct Case {
    std::string line;
    std::string runs;
  };
  const std::vector<Case> cases = {
      {"getifnewer a b", "B*10 K4"},
      {"GETIFNEW a b", "B*8 K4"},
      {"LOCAL-EXECANDWAIT x", "B*17 K2"},
      {"LOCAL-EXEC x", "B*10 K2"},
      {"IFFY", "B*2 K2"},
      {"LETTER", "B*3 K3"},
      {"GETTREE", "B*7"},
      {"   ADDCCRECIPIENT x", "K3 B*14 K2"},
      {"\t\tREMOTE-RENAME a b", "K2 B*13 K4"},
      {":Jump1", "B*6"},
      {"  :Jump1 ", "K2 B*6 K1"},
      {"; x", "R3"},
      {"  ; x", "R5"},
      {"TRANSTIMEOUT=5", "K14"},
      {"DIALLOGINUSER=\"u\"", "B*13 K4"},
      {"GET\ta b", "B*3 K4"},
      {"ALLPARAMS\tGET a b", "B*9 K8"},
      {"", ""},
  };
  for (const Case& c : cases) {
    fBench.SetLines({"plain", c.line, "x"});
    fBench.SetSelStart(2);
    fCore->ColourLine(1);
    EXPECT_EQ(fBench.Runs(1), c.runs) << c.line;
    EXPECT_EQ(fBench.SelStart(), 2) << c.line;
    EXPECT_EQ(fBench.SelLength(), 0) << c.line;
    EXPECT_EQ(fBench.Runs(0), "K5") << c.line;
    EXPECT_EQ(fBench.UpdateDepth(), 0);
  }
}

TEST_F(CheckAndColourTest, ColouringFollowsTypingStatefully) {
  fBench.SetLines({"GET a b"});
  fCore->ColourAllLines();
  ASSERT_EQ(fBench.Runs(0), "B*3 K4");
  // A ";" typed before the keyword: the whole line red, the keyword still bold.
  fBench.PlaceCaret(0, 0);
  // The typed ";" turns the whole line into a comment. Every run becomes red, but the keyword
  // keeps its bold, which gives three runs instead of one.
  Type(";");
  EXPECT_EQ(fBench.Runs(0), "R1 R*3 R4");
  EXPECT_EQ(fBench.CaretColumn(), 1);

  // A keyword edited into another word keeps its blue part; the rest is left as it was.
  fBench.SetLines({"SEND a b"});
  fCore->ColourAllLines();
  ASSERT_EQ(fBench.Runs(0), "B*4 K4");
  // This selects the blank after "SEND". The typed "X" takes the format of the character before
  // it, so the blue bold run grows to 5 and the rest shrinks to 3.
  fBench.SelectInLine(0, 4, 1);
  Type("X");
  EXPECT_EQ(fBench.Line(0), "SENDXa b");
  EXPECT_EQ(fBench.Runs(0), "B*5 K3");
}

TEST_F(CheckAndColourTest, PastedLinesAreColouredAsTypedOnes) {
  // The clipboard holds plain text: wherever it came from, every line a paste adds takes its colours,
  // the caret's and those above it; a paste within one line colours that line.
  struct Case {
    std::string clipboard;
    std::vector<std::string> runs;  // of the lines from the first one
  };
  const std::vector<Case> cases = {
      {"GET a b\n; note\nSEND c d", {"K5", "B*3 K4", "R6", "B*4 K4"}},
      {"; one\r\nLET n=1\r\n", {"K5", "R5", "B*3 K4", ""}},
      {"GET a b", {"K5", "B*3 K4"}},
  };
  for (const Case& c : cases) {
    fBench.SetLines({"plain", ""});
    fCore->ColourAllLines();
    fBench.PlaceCaret(1, 0);
    fBench.Clipboard() = c.clipboard;
    fCore->Paste();
    // Line counts are asserted first, because indexing Runs past the last line would throw.
    ASSERT_EQ(fBench.LineCount(), static_cast<int>(c.runs.size())) << c.clipboard;
    for (std::size_t i = 0; i < c.runs.size(); ++i) {
      EXPECT_EQ(fBench.Runs(static_cast<int>(i)), c.runs[i]) << c.clipboard << " line " << i;
    }
    EXPECT_EQ(fBench.UpdateDepth(), 0);
  }
}

TEST_F(CheckAndColourTest, InsertListsOpenAtTheDropPointAndMark) {
  fBench.SetLines({"connect", "", "x"});
  // The core moves the given point by 106 and 33. Each popup is recorded as "list x y".
  fCore->SetDropPoint(40, 20);
  EXPECT_EQ(fCore->DropPoint().x, 146);
  EXPECT_EQ(fCore->DropPoint().y, 53);
  fCore->ShowCommandList();
  fCore->ShowDialEntryList();
  fCore->ShowServerTypeList();
  EXPECT_EQ(fUi->popups, (std::vector<std::string>{"0 146 53", "1 146 53", "2 146 53"}));

  // Template 14 replaces the selection, colours the line and marks the script.
  fBench.SelectInLine(2, 0, 1);
  // kCommandTemplates is zero-based, so index 13 is template 14. Its first 8 characters,
  // "SENDTREE", come out bold blue, and the rest is plain.
  fCore->InsertCommand(std::string(kCommandTemplates[13]));
  EXPECT_EQ(fBench.Line(2), "SENDTREE \"<local folder and wildcards>\" \"<remote destination folder>\" ");
  EXPECT_EQ(fBench.Runs(2), "B*8 K" + std::to_string(kCommandTemplates[13].size() - 8));
  EXPECT_TRUE(fCore->Modified());
  EXPECT_EQ(fUi->hidden.back(), InsertList::Commands);
  fBench.PlaceCaret(1, 0);
  fCore->InsertDialEntry("Office");
  EXPECT_EQ(fBench.Line(1), "Office");
  EXPECT_EQ(fUi->hidden.back(), InsertList::DialEntries);
  fCore->HideCommandList();
  EXPECT_EQ(fUi->hidden.back(), InsertList::Commands);
}

TEST_F(CheckAndColourTest, InsertListContentsMatchTheGoldenLists) {
  // The golden file holds one template per line, in the order of kCommandTemplates.
  std::ifstream golden(testsupport::SourceDir() + "/tests/editor/data/command-templates.txt");
  std::vector<std::string> expected;
  for (std::string line; std::getline(golden, line);) {
    expected.push_back(line);
  }
  EXPECT_EQ(std::vector<std::string>(kCommandTemplates.begin(), kCommandTemplates.end()), expected);
  // These indexes are the tags that ChooseServerType takes in the popup test below: 0 gives "Auto"
  // and 11 gives "HP3000".
  EXPECT_EQ(fCore->ServerNames()[0], "Auto");
  EXPECT_EQ(fCore->ServerNames()[11], "HP3000");
}

TEST_F(CheckAndColourTest, ServerTypePopupCompletesTheLine) {
  struct Case {
    std::string line;
    bool pops;
    // `tag` indexes ServerNames. Choosing one replaces the just-typed "k" with the quoted name and
    // takes the blanks out of "Server Type", while keeping the indent. A dismissed popup leaves
    // the "k", and lines that already have a value, or are not ServerType lines, never pop.
    int tag;  // -1: dismissed
    std::string after;
  };
  const std::vector<Case> cases = {
      {"servertype=", true, 1, "servertype=\"UNIX\""},
      {"  Server Type =", true, 1, "  ServerType=\"UNIX\""},
      {"SERVERTYPE=", true, 0, "SERVERTYPE=\"Auto\""},
      {"ServerType=", true, 11, "ServerType=\"HP3000\""},
      {"servertype=", true, -1, "servertype=k"},
      {"SERVERTYPE=\"NT/Dos\"", false, -1, "SERVERTYPE=\"NT/Dos\"k"},
      {"HOST=", false, -1, "HOST=k"},
  };
  for (const Case& c : cases) {
    fBench.SetLines({"connect", c.line});
    fBench.PlaceCaret(1, static_cast<int>(c.line.size()));
    const int before = fUi->serverPopups;
    Type("k");  // the menu is handled after the key went in
    EXPECT_EQ(fUi->serverPopups - before, c.pops ? 1 : 0) << c.line;
    if (c.tag >= 0) {
      fCore->ChooseServerType(c.tag);
    }
    EXPECT_EQ(fBench.Line(1), c.after) << c.line;
  }
  // The loop ends on "HOST=k": "HOST" is bold blue, and "=k" is plain.
  EXPECT_EQ(fBench.Runs(1), "B*4 K2");  // HOST=k
  fBench.SetLines({"servertype=k"});
  fBench.PlaceCaret(0, 12);
  fCore->ChooseServerType(2);
  // Here the keyword's 10 letters are bold blue, and the "=" and the quoted name that the choice
  // wrote are plain.
  EXPECT_EQ(fBench.Runs(0), "B*10 K9");
}

// Text is measured at 10 units per bold character and 8 per regular one, and its height is 5 units
// per point. Each draw call is recorded as a string for exact comparison.
class RecordingCanvas : public HeadingCanvas {
 public:
  void SetFont(const HeadingFont& font) override { fFont = font; }
  int TextWidth(const std::string& text) override {
    return static_cast<int>(text.size()) * (fFont.bold ? 10 : 8);
  }
  int TextHeight(const std::string&) override { return fFont.points * 5; }
  void TextOut(int x, int y, const std::string& text) override {
    ops.push_back("T " + std::to_string(x) + "," + std::to_string(y) + (fFont.bold ? " b " : " r ") + text);
  }
  void Line(int x1, int y1, int x2, int y2) override {
    ops.push_back("L " + std::to_string(x1) + "," + std::to_string(y1) + "-" + std::to_string(x2) + "," +
                  std::to_string(y2));
  }
  std::vector<std::string> ops;

 private:
  HeadingFont fFont{};
};

TEST(PageHeadingTest, DrawsDateSubjectAndFileName) {
  RecordingCanvas canvas;
  // The labels end at 260, which is 120 plus 140. "Subject: " (9 bold characters, 90) is drawn at
  // 170 and "Filename: " (100) at 160, and both values start 5 further on, at 265.
  DrawPageHeading(canvas, 5000, "2026-12-12 21:00:00", "/s/x.ftp");
  // Label column: width("_____Subject: ") bold = 140, + 5.
  EXPECT_EQ(canvas.ops, (std::vector<std::string>{
                            "T 120,2 b 2026-12-12 21:00:00",
                            "L 120,40-4760,40",
                            "T 170,42 b Subject: ",
                            "T 265,42 r FTP Vantorel source",
                            "T 160,92 b Filename: ",
                            "T 265,92 r /s/x.ftp",
                            "L 120,142-4760,142",
                        }));
}

TEST(PageHeadingTest, DateAndTimeInTheShortDateAndLongTimeFormats) {
  EXPECT_EQ(HeadingDateTime(EncodeDate(2026, 12, 12) + EncodeTime(21, 5, 9, 0)), "2026-12-12 21:05:09");
}

// The text starts as 37 dashes, and the first Tick gives "-". Over 100 ticks the length peaks at
// 36 and then restarts, and the text is never empty.
TEST(PleaseWaitTickerTest, GrowsToThirtySixAndStartsAgain) {
  PleaseWaitTicker ticker;
  EXPECT_EQ(ticker.Text(), std::string(37, '-'));
  EXPECT_EQ(ticker.Tick(), "-");
  std::size_t longest = 0;
  for (int i = 0; i < 100; ++i) {
    longest = std::max(longest, ticker.Tick().size());
    EXPECT_GE(ticker.Text().size(), 1u);
  }
  EXPECT_EQ(longest, 36u);
}

// Every line the editor writes for the user passes its own check (a dial-up entry "Office" exists).
TEST(EditorWrittenLinesTest, EveryLineTheEditorWritesPassesTheCheck) {
  // More than 150 lines are required, so an empty or cut-short collection cannot pass by default.
  const std::vector<WrittenLine> lines = EditorWrittenLines();
  ASSERT_GT(lines.size(), 150u);
  for (const WrittenLine& written : lines) {
    CheckResult result;
    CheckScriptLines(
        {written.line}, [](const std::string& name) { return name == "Office" ? 0 : -1; }, result);
    EXPECT_FALSE(result.CheckFailed) << written.source << ": " << written.line << " " << result.ErrorText;
  }
}

}  // namespace
}  // namespace editortest
