// The editor core's handlers on the workbench over a real rich edit: loading and saving bytes unchanged,
// colouring read back as the control's character formats, modification marked by the control's change
// event, the check report's selection, the clipboard and the counted suspension of repainting.
#include "editor/windows/RichEditWorkbench.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "editor/core/ScriptingEditorCore.h"
#include "tests/controls/ControlsFixture.h"
#include "tests/editor/EditorFakes.h"
#include "tests/editor_workbench/RichEditRuns.h"
#include "tests/support/TempDir.h"

namespace {

using editortest::FakeLauncher;
using editortest::FakeShell;
using editortest::FakeUi;

class RichEditWorkbenchTest : public controlstest::ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    fForm = new TForm(Application);
    fForm->SetBounds(50, 50, 480, 320);
    fEdit = new TSRichEdit(fForm);
    fEdit->SetParent(fForm);
    fEdit->SetBounds(0, 0, 460, 280);
    fForm->Show();
    Flush();
    fBench = std::make_unique<RichEditWorkbench>(*fEdit);
    fProgram = fHome.Path() + "/program folder/";
    fScripts = fProgram + "Scripts";
    std::filesystem::create_directories(fScripts);
    fUi = std::make_unique<FakeUi>(fScripts);
    fCore = std::make_unique<ScriptingEditorCore>(*fBench, *fUi, fLauncher, fShell, fProgram);
    fUi->onSelectionChange = [this] { fCore->SelectionChanged(); };
    fCore->Initialize({"Office"});
    fCore->WindowShown();
  }

  void TearDown() override {
    fCore.reset();
    fBench.reset();
    ControlsTest::TearDown();
  }

  std::string WriteScript(const std::string& name, const std::string& bytes) {
    const std::string path = fScripts + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    fUi->RefreshList();
    return path;
  }

  void Select(const std::string& path) {
    fUi->selected = path;
    fCore->SelectionChanged();
  }

  // Characters typed at the caret, as the window delivers them.
  void Type(const std::string& text) {
    for (char c : text) {
      fCore->CharTyped(c);
      fBench->ReplaceSelection(std::string(1, c));
    }
  }

  // The line's character formats read from the control (RichEditRuns).
  std::string Runs(int line) {
    return editortest::RichEditRuns(*fEdit, line, static_cast<int>(fBench->Line(line).size()));
  }

  // How many dark pixels the rich edit shows.
  int DarkPixels() {
    Flush();
    int dark = 0;
    RECT window;
    plat::GetWindowRect(fForm->Handle(), window);
    for (int y = 0; y < fEdit->Height(); y += 1) {
      for (int x = 0; x < fEdit->Width(); x += 1) {
        const POINT p = ScreenPoint(fEdit, x, y);
        const COLORREF c = plat::ToColorRef(PixelAt(fForm->Handle(), p.x - window.left, p.y - window.top));
        dark += GetRValue(c) + GetGValue(c) + GetBValue(c) < 200 ? 1 : 0;
      }
    }
    return dark;
  }

  testsupport::TempHome fHome;
  std::string fProgram;
  std::string fScripts;
  TForm* fForm = nullptr;
  TSRichEdit* fEdit = nullptr;
  std::unique_ptr<RichEditWorkbench> fBench;
  std::unique_ptr<FakeUi> fUi;
  FakeLauncher fLauncher;
  FakeShell fShell;
  std::unique_ptr<ScriptingEditorCore> fCore;
};

TEST_F(RichEditWorkbenchTest, LoadsColoursEditsAndSavesTheBytesUnchanged) {
  std::string high;
  for (int b = 0x80; b <= 0xFE; ++b) {
    high += static_cast<char>(b);
  }
  const std::vector<std::string> lines = {"; my script", "getifnewer a b", "", ":Jump1",
                                          high,          "caf\xC3\xA9 ok", ""};
  std::string bytes;
  for (const std::string& line : lines) {
    bytes += line + "\r\n";
  }
  const std::string path = WriteScript("x.ftp", bytes);
  Select(path);
  EXPECT_EQ(fBench->Lines(), lines);
  EXPECT_EQ(fCore->CurrentFile(), path);
  EXPECT_FALSE(fCore->Modified()) << "neither loading nor colouring marks";
  EXPECT_EQ(Runs(0), "R11");
  EXPECT_EQ(Runs(1), "B*10 K4");
  EXPECT_EQ(Runs(3), "B*6");
  EXPECT_EQ(fBench->SelStart(), 0);
  EXPECT_EQ(fBench->SelLength(), 0);

  // A character typed at the end of line 2 comes through the control's change event.
  fBench->SelectInLine(2, 0, 0);
  Type("Q");
  EXPECT_TRUE(fCore->Modified());
  EXPECT_TRUE(fUi->saveEnabled);
  fCore->Save();
  EXPECT_FALSE(fCore->Modified());
  std::string expected = bytes;
  expected.insert(bytes.find("\r\n\r\n") + 2, "Q");
  EXPECT_EQ(testsupport::ReadFile(path), expected);
}

// A NUL or other control byte in a line is text like any other: the lines after it are all loaded, and a
// save writes the file back as it was.
TEST_F(RichEditWorkbenchTest, ControlBytesAndNulKeepEveryLineAndSaveUnchanged) {
  const std::vector<std::string> lines = {"HOST \"a\"", std::string("GET \"x\0y\" z", 11), "\x01\x1b[31m\x7f",
                                          "\xff\xfe\xc3(", "DISCONNECT"};
  std::string bytes;
  for (const std::string& line : lines) {
    bytes += line + "\r\n";
  }
  const std::string path = WriteScript("nul.ftp", bytes);
  Select(path);
  // A NUL is shown as the run log shows it; every other byte as it stands.
  std::vector<std::string> shown = lines;
  shown[1] = "GET \"x\\x00y\" z";
  EXPECT_EQ(fBench->Lines(), shown);
  fBench->SelectInLine(4, 0, 0);
  Type("Q");
  fBench->SelectInLine(4, 0, 1);
  fBench->ReplaceSelection("");
  fCore->Save();
  EXPECT_EQ(testsupport::ReadFile(path), bytes);
}

TEST_F(RichEditWorkbenchTest, ColourLineSetsTheControlsFormats) {
  struct Case {
    std::string line;
    std::string runs;
  };
  const std::vector<Case> cases = {
      {"getifnewer a b", "B*10 K4"},
      {"LOCAL-EXECANDWAIT x", "B*17 K2"},
      {"IFFY", "B*2 K2"},
      {"LETTER", "B*3 K3"},
      {"   ADDCCRECIPIENT x", "K3 B*14 K2"},
      {"\t\tREMOTE-RENAME a b", "K2 B*13 K4"},
      {"  :Jump1 ", "K2 B*6 K1"},
      {"  ; x", "R5"},
      {"TRANSTIMEOUT=5", "K14"},
  };
  for (const Case& c : cases) {
    fBench->SetLines({"plain", c.line, "x"});
    fCore->SetModified(false);
    fBench->SetSelStart(2);
    fCore->ColourLine(1);
    EXPECT_EQ(Runs(1), c.runs) << c.line;
    EXPECT_EQ(Runs(0), "K5") << c.line;
    EXPECT_EQ(fBench->SelStart(), 2) << c.line;
    EXPECT_EQ(fBench->SelLength(), 0) << c.line;
    EXPECT_FALSE(fCore->Modified()) << c.line;
  }
  // Recolouring a coloured line: a keyword gone from its start leaves no bold behind in the comment, and
  // a comment keeps the bold it had.
  fBench->SetLines({"GET a b"});
  fCore->ColourAllLines();
  ASSERT_EQ(Runs(0), "B*3 K4");
  fBench->SelectInLine(0, 0, 0);
  Type(";");
  EXPECT_EQ(fBench->Line(0), ";GET a b");
  EXPECT_EQ(Runs(0).substr(Runs(0).find(' ') + 1), "R*3 R4");
  EXPECT_TRUE(fCore->Modified());
}

TEST_F(RichEditWorkbenchTest, TheCheckReportSelectsTheWholeBadLine) {
  fBench->SetLines({"; fine", "  IFFY  the rest ", "LETTER"});
  fCore->CheckScript();
  ASSERT_TRUE(fCore->CheckFailed());
  EXPECT_EQ(fCore->ErrorLine(), 1);
  EXPECT_EQ(fEdit->SelText(), "  IFFY  the rest ");
  EXPECT_EQ(fBench->CaretLine(), 1);
  ASSERT_EQ(fUi->informations.size(), 1u);
}

TEST_F(RichEditWorkbenchTest, EditMenuCutAndPasteMarkAndMoveTheText) {
  fBench->SetLines({"GET a b", "PUT c"});
  fCore->ColourAllLines();
  fBench->SelectInLine(1, 0, 3);
  fCore->Cut();
  EXPECT_EQ(fBench->Lines(), (std::vector<std::string>{"GET a b", " c"}));
  EXPECT_TRUE(fCore->Modified());
  fUi->saveAnswers.push_back(fScripts + "/cut.ftp");
  fCore->Save();
  ASSERT_FALSE(fCore->Modified());
  fBench->SelectInLine(0, 7, 0);
  fCore->Paste();
  EXPECT_EQ(fBench->Line(0), "GET a bPUT");
  EXPECT_TRUE(fCore->Modified());
  fCore->SelectAll();
  fCore->Copy();
  EXPECT_EQ(fEdit->SelLength(), static_cast<int>(std::string("GET a bPUT\r\n c\r\n").size()));
}

TEST_F(RichEditWorkbenchTest, RepaintingIsSuspendedUntilTheLastEndAndResumesAfterAFailedLoad) {
  fBench->SetLines({});
  const int blank = DarkPixels();
  fBench->BeginUpdate();
  fBench->BeginUpdate();
  fBench->SetLines({"WWWWWWWWWWWWWWWW", "MMMMMMMMMMMMMMMMM"});
  fBench->EndUpdate();
  EXPECT_EQ(DarkPixels(), blank) << "one EndUpdate of two does not paint";
  fBench->EndUpdate();
  const int painted = DarkPixels();
  EXPECT_GT(painted, blank + 50);

  // A selection that cannot be read (a folder) keeps the text, repaints and still marks changes.
  std::filesystem::create_directories(fScripts + "/folder.ftp");
  fUi->RefreshList();
  Select(fScripts + "/folder.ftp");
  EXPECT_EQ(fBench->Line(0), "WWWWWWWWWWWWWWWW");
  fBench->SetLines({});
  EXPECT_EQ(DarkPixels(), blank) << "the workbench repaints after the failed load";
  fBench->SelectInLine(0, 0, 0);
  Type("x");
  EXPECT_TRUE(fCore->Modified());
}

TEST_F(RichEditWorkbenchTest, AServerTypeChosenRewritesTheCaretLineAndColoursIt) {
  fBench->SetLines({"GET a", "  servertype=x", "; end"});
  fCore->ColourAllLines();
  fCore->SetModified(false);
  fBench->SelectInLine(1, 14, 0);
  fCore->ChooseServerType(1);
  EXPECT_EQ(fBench->Lines(), (std::vector<std::string>{"GET a", "  servertype=\"UNIX\"", "; end"}));
  EXPECT_EQ(fBench->CaretLine(), 1);
  EXPECT_EQ(Runs(1), "K2 B*10 K7");
  EXPECT_EQ(Runs(0), "B*3 K2");
  EXPECT_EQ(Runs(2), "R5");
  EXPECT_TRUE(fCore->Modified());
}

TEST_F(RichEditWorkbenchTest, LinesOutsideTheTextAreEmptyAndUntouched) {
  fBench->SetLines({"a", ""});
  EXPECT_EQ(fBench->LineCount(), 2);
  EXPECT_EQ(fBench->Line(-1), "");
  EXPECT_EQ(fBench->Line(2), "");
  fBench->SetLine(5, "zzz");
  fBench->SetLine(-1, "zzz");
  EXPECT_EQ(fBench->Lines(), (std::vector<std::string>{"a", ""}));
  fBench->SetLine(1, "b");
  EXPECT_EQ(fBench->Lines(), (std::vector<std::string>{"a", "b"}));
}

}  // namespace
