// The workbench's aids in the main window: the insert lists opened where the user right-clicked, the
// server-type popup that completes a "SERVERTYPE=" line, the Power menu's items, and the splash freed
// when the window shows.
#include <gtest/gtest.h>

#include <functional>

#include "editor/windows/SplashFormF.h"
#include "platform/window/Menu.h"
#include "platform/window/Window.h"
#include "tests/editor_main/MainWindowFixture.h"
#include "tests/uisupport/DroppedList.h"

namespace {

using mainwintest::CrLf;
using mainwintest::MainWindowTest;

// Each test starts with x.ftp, which has three lines, open and selected in the window.
class WorkbenchAidsTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    WriteScript("x.ftp", CrLf({"GET a", "old text", "; end"}));
    OpenWindow();
    ClickListEntry("x.ftp");
    DialogWindows(true);
  }

  static HWND DroppedList() { return testsupport::DroppedComboList(); }
  static POINT ListRow(HWND list, int row) { return testsupport::DroppedListRow(list, row); }
};

TEST_F(WorkbenchAidsTest, ARightClickPlacesTheInsertListThatReplacesTheSelection) {
  struct Case {
    UINT accelerator;
    TComboBox* TScriptingEditor::*box;
    int row;
    std::string inserted;
    std::string runs;
  };
  std::vector<std::string> templates;
  for (int i = 0; i < fEditor->ComboBox1->Items()->Count(); ++i) {
    templates.push_back(fEditor->ComboBox1->Items()->Strings(i));
  }
  // The combo's items must match the golden template file entry for entry and in order.
  ASSERT_EQ(templates, mainwintest::GoldenLines("command-templates.txt"));
  EXPECT_EQ(fEditor->ComboBox1->DropDownCount(), 30);
  const std::string sendTree = templates[13];
  const Case cases[] = {
      {'C', &TScriptingEditor::ComboBox1, 13, sendTree, "B*8 K" + std::to_string(sendTree.size() - 8)},
      {'D', &TScriptingEditor::ComboBox2, 0, "Office", ""},
  };
  // The template must end in a blank, so the typed "Z" is appended after that blank.
  ASSERT_EQ(sendTree.back(), ' ');
  // x moves 30 pixels per case, to 70 and then 100, so the drop point is shown to follow the click
  // rather than stay fixed.
  int x = 40;
  for (const Case& c : cases) {
    // Resetting the lines and the modified flag lets each case prove its own insertion marks the
    // script modified.
    fEditor->Workbench().SetLines({"GET a", "old text", "; end"});
    fEditor->Core().SetModified(false);
    fEditor->Workbench().SelectInLine(1, 0, 8);
    TComboBox* box = fEditor->*c.box;
    fAnswer->Keys({c.accelerator}).Arm();
    x += 30;
    fDisplay->Click(ScreenPoint(fEditor->Memo1, x, 60), 1);
    Flush();
    ASSERT_TRUE(fAnswer->Ran()) << c.inserted;
    // The drop point sits 106 right of and 33 below the click point, so the first case expects x
    // 176 and y 93.
    EXPECT_EQ(fEditor->Core().DropPoint().x, x + 106);
    EXPECT_EQ(fEditor->Core().DropPoint().y, 60 + 33);
    EXPECT_TRUE(box->Visible());
    EXPECT_EQ(box->Left(), x + 106);
    EXPECT_EQ(box->Top(), 60 + 33);
    HWND list = DroppedList();
    ASSERT_NE(list, nullptr) << c.inserted;
    fDisplay->Click(ListRow(list, c.row));
    Flush();
    EXPECT_EQ(fEditor->Workbench().Line(1), c.inserted);
    // Typing goes on in the workbench after the insertion.
    Type("Z");
    EXPECT_EQ(fEditor->Workbench().Line(1), c.inserted + "Z");
    // Restoring the line removes the "Z" before the checks that follow.
    fEditor->Workbench().SetLine(1, c.inserted);
    EXPECT_FALSE(box->Visible()) << c.inserted;
    EXPECT_TRUE(fEditor->Core().Modified()) << c.inserted;
    if (!c.runs.empty()) {
      EXPECT_EQ(Runs(1), c.runs);
    }
  }
}

TEST_F(WorkbenchAidsTest, AKeyAfterServerTypeOpensThePopupThatCompletesTheLine) {
  struct Case {
    std::string line;
    std::vector<UINT> answer;  // keys in the menu; empty: the menu must not open
    // With item at -1, the keys in answer are used instead of a click.
    int item;                  // an item clicked instead of keys (-1: none)
    std::string result;
  };
  const Case cases[] = {
      {"servertype=", {}, 2, "servertype=\"UNIX\""},
      {"  Server Type =", {'A'}, -1, "  ServerType=\"Auto\""},
      {"SERVERTYPE=", {VK_ESCAPE}, -1, "SERVERTYPE=q"},
      {"SERVERTYPE=\"NT/Dos\"", {}, -1, "SERVERTYPE=\"NT/Dos\"q"},
  };
  // The menu is expected at Memo1's Left and Top, converted to screen coordinates through Memo1.
  const POINT expected = fEditor->Memo1->ClientToScreen(POINT{fEditor->Memo1->Left(), fEditor->Memo1->Top()});
  for (const Case& c : cases) {
    fEditor->Workbench().SetLines({"GET a", c.line, "; end"});
    PlaceCaret(1, static_cast<int>(c.line.size()));
    POINT shownAt{-1, -1};
    // The first action records the menu window's top-left corner; a second action or keys then
    // answer the menu.
    testsupport::ModalAnswer answer(*fDisplay);
    answer.Do([&] {
      RECT r;
      plat::GetWindowRect(plat::GetMenuWindow(0), r);
      shownAt = POINT{r.left, r.top};
    });
    if (c.item >= 0) {
      answer.Do([&] {
        RECT item;
        ASSERT_TRUE(plat::GetMenuItemRect(fEditor->Handle(), fEditor->ServersMenu->Handle(), c.item, item));
        fDisplay->Click(POINT{(item.left + item.right) / 2, (item.top + item.bottom) / 2});
      });
    } else {
      // When no menu should open, Escape is still armed, so a wrongly opened menu is dismissed and
      // shows up as Ran() being true.
      answer.Keys(c.answer.empty() ? std::vector<UINT>{VK_ESCAPE} : c.answer);
    }
    answer.Arm();
    // Typing "q" with the caret at the end of the line is what may open the popup.
    Type("q");
    Flush();
    const bool opens = c.item >= 0 || !c.answer.empty();
    EXPECT_EQ(answer.Ran(), opens) << c.line;
    if (opens) {
      EXPECT_EQ(shownAt.x, expected.x) << c.line;
      EXPECT_EQ(shownAt.y, expected.y) << c.line;
    }
    EXPECT_EQ(fEditor->Workbench().Line(1), c.result) << c.line;
  }
  EXPECT_EQ(Runs(1), "B*10 K10");
}

TEST_F(WorkbenchAidsTest, ThePowerItemsNeedAScriptFile) {
  const std::vector<TMenuItem*> items = {fEditor->AddthisscripttoExplorersSendTocontextmenu1,
                                         fEditor->RemovethisscriptfromExplorersSendTocontextmenu1,
                                         fEditor->CreateaEXEprogramforthescript1};
  // Clicking Power1 again after Default1 refreshes the items' enabled states; with x.ftp loaded
  // they are enabled, and without a file they are not.
  fEditor->Power1->Click();
  for (TMenuItem* item : items) {
    EXPECT_TRUE(item->Enabled()) << item->Name();
  }
  fEditor->Default1->Click();
  Flush();
  fEditor->Power1->Click();
  for (TMenuItem* item : items) {
    EXPECT_FALSE(item->Enabled()) << item->Name();
  }
}

// The plain fixture is used here because no script is needed; showing the window must set
// SplashForm to null and leave no top-level window titled "SplashForm".
TEST_F(MainWindowTest, TheWindowFreesTheSplashWhenItShows) {
  SplashForm = new TSplashForm(Application, fProgram);
  SplashForm->Show();
  Flush();
  OpenWindow();
  EXPECT_EQ(SplashForm, nullptr);
  for (HWND h : plat::GetTopLevelWindows()) {
    EXPECT_NE(plat::GetWindowText(h), "SplashForm");
  }
}

TEST_F(WorkbenchAidsTest, TypingColoursTheCaretLineAndKeepsWhatItHad) {
  fEditor->Workbench().SetLines({"GET a", "", "; end"});
  PlaceCaret(1, 0);
  Type("getifnewer x");
  // "getifnewer x" is 12 characters, made up of a 10-character keyword run and a 2-character rest.
  EXPECT_EQ(Runs(1), "B*10 K2");
  // A ";" typed in front turns the line red; the keyword keeps its bold.
  PlaceCaret(1, 0);
  Type(";");
  // The leading ";" adds one character, so the runs cover 1 + 10 + 2 = 13 characters.
  EXPECT_EQ(Runs(1), "R1 R*10 R2");
  EXPECT_TRUE(fEditor->Core().Modified());
}

TEST_F(WorkbenchAidsTest, ThePictureChosenFromTheTopBarsMenuBecomesItsFill) {
  // An 8 by 6 all-red bitmap is saved so that both the fill's size and its colour can be checked.
  TBitmap picture;
  picture.SetSize(8, 6);
  picture.Canvas()->Brush()->SetColor(clRed);
  picture.Canvas()->FillRect(RECT{0, 0, 8, 6});
  const std::string path = fHome.Dir().File("red.bmp");
  picture.SaveToFile(path);
  // The second answer acts only once the file dialog with this title is active; it types the
  // bitmap's path and presses Return.
  fSecond->When([] { return plat::GetWindowText(plat::GetActiveWindow()) == "Select a background image..."; })
      .Text(path)
      .Keys({VK_RETURN});
  // The first answer arms the second and then picks 'C' in the top bar's menu, so the file dialog
  // is answered only after the menu choice opens it.
  fAnswer->Do([&] { fSecond->Arm(); }).Keys({'C'}).Arm();
  fDisplay->Click(ScreenPoint(fEditor->FlxFill1, 600, 20), 1);
  Flush();
  ASSERT_TRUE(fAnswer->Ran());
  ASSERT_TRUE(fSecond->Ran());
  TBitmap* fill = fEditor->FlxFill1->FillObject()->Bitmap();
  EXPECT_EQ(fill->Width(), 8);
  EXPECT_EQ(fill->Height(), 6);
  // The pixel at the clicked point must show the red of the chosen picture.
  EXPECT_EQ(PixelOf(fEditor->FlxFill1, 600, 20), 0xFF0000u);
}

}  // namespace
