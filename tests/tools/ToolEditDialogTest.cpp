// The file and folder edits opening their dialogs as windows answered by scripted input: the dialog preset
// with the text's folder and name, chosen names entering the text (quoted with a blank), the events around
// the dialog, the folder edit's start folder, the dialog kinds, and the folder browser component.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "components/tools/BrowseFolder.h"
#include "components/tools/ToolEdit.h"
#include "framework/classes/Properties.h"
#include "tests/dialogs/DialogFixture.h"

namespace {

// Each test gets a borderless 300 by 100 form owned by Application, built after the dialog
// fixture's own set-up.
class EditDialogTest : public dialogtest::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    fForm = new TForm(Application);
    fForm->SetBorderStyle(bsNone);
    fForm->SetBounds(0, 0, 300, 100);
  }

  // NewStyleControls is set back to true before the base teardown, because the shell-kind test
  // leaves it false and later tests would otherwise run old-style.
  void TearDown() override {
    NewStyleControls = true;
    DialogTest::TearDown();
  }

  // The edit is placed at (10,10), 200 by 24, the form is shown and the edit focused, so key
  // chords sent to the display reach the edit.
  template <class T>
  T* NewEdit() {
    auto* edit = new T(fForm);
    edit->SetParent(fForm);
    edit->SetBounds(10, 10, 200, 24);
    fForm->Show();
    edit->SetFocus();
    return edit;
  }

  TForm* fForm = nullptr;
};

TEST_F(EditDialogTest, TheFileDialogOpensPresetAndTheChosenNameArrivesQuoted) {
  Folder("scripts");
  fDir.Write("scripts/old.ftp", "x");
  fDir.Write("scripts/new one.ftp", "x");
  auto* edit = NewEdit<TFilenameEdit>();
  // The text is the file's path followed by a switch; the expected before event shows that the
  // dialog is preset with the path alone.
  edit->SetText(fDir.File("scripts/old.ftp") + " /switch");
  std::vector<std::string> events;
  edit->OnBeforeDialog = [&](TObject*, std::string& name, bool& action) {
    events.push_back("before " + name + (action ? " 1" : " 0"));
  };
  edit->OnAfterDialog = [&](TObject*, std::string& name, bool& action) {
    events.push_back("after " + name + (action ? " 1" : " 0"));
  };
  std::string shownName;
  std::vector<std::string> rows;
  // The steps run in this order once the dialog is up: release Alt, read the name box and the file
  // list, clear the name box, type the new name and press Enter.
  fAnswer
      ->Do([this] { fDisplay->KeyUp(VK_MENU); })  // the dialog opened while Alt was held
      .Do([&] { shownName = ControlText(plat::kFileNameId); })
      .Do([&] { rows = ListTexts(plat::kFileListId); })
      .Do([] { plat::SetWindowText(plat::GetDlgItem(plat::GetActiveWindow(), plat::kFileNameId), ""); })
      .Text("new one.ftp")
      .Keys({VK_RETURN})
      .Arm();
  // Alt+Down opens the dialog and the armed script runs inside this call, so Ran can be checked
  // right after it.
  fDisplay->KeyChord({VK_MENU}, VK_DOWN);
  ASSERT_TRUE(fAnswer->Ran());
  EXPECT_EQ(fAnswer->ActiveCaption(), "Browse");
  EXPECT_NE(shownName.find("old.ftp"), std::string::npos) << shownName;
  // The list starts with ".." and then holds the folder's two files sorted by name.
  EXPECT_EQ(rows, (std::vector<std::string>{"..", "new one.ftp", "old.ftp"}));
  const std::string chosen = fDir.File("scripts/new one.ftp");
  // The chosen name contains a blank, so the text is wrapped in quotes while FileName returns it
  // bare.
  EXPECT_EQ(edit->Text(), "\"" + chosen + "\"");
  EXPECT_EQ(edit->FileName(), chosen);
  // The folder of the chosen file becomes InitialDir.
  EXPECT_EQ(edit->InitialDir(), fDir.File("scripts"));
  // Before sees the old path without its switch, after sees the chosen path; both report the
  // action as true.
  EXPECT_EQ(events, (std::vector<std::string>{"before " + fDir.File("scripts/old.ftp") + " 1",
                                              "after " + chosen + " 1"}));
  EXPECT_TRUE(edit->Focused());
}

TEST_F(EditDialogTest, CancellingOrRefusingKeepsTheText) {
  auto* edit = NewEdit<TFilenameEdit>();
  edit->SetText("kept.txt");
  bool afterAction = true;
  int afters = 0;
  edit->OnAfterDialog = [&](TObject*, std::string&, bool& action) {
    afterAction = action;
    ++afters;
  };
  fAnswer->Keys({VK_ESCAPE}).Arm();
  // In client coordinates x = 10 + 200 - 8 = 202, 8 pixels inside the edit's right edge, where the
  // button lies.
  fDisplay->Click(fForm->ClientToScreen(POINT{10 + 200 - 8, 15}));  // the button
  ASSERT_TRUE(fAnswer->Ran());
  EXPECT_EQ(afters, 1);
  EXPECT_FALSE(afterAction);
  EXPECT_EQ(edit->Text(), "kept.txt");
  // OnBeforeDialog may cancel: no dialog, no after event.
  edit->OnBeforeDialog = [](TObject*, std::string&, bool& action) { action = false; };
  bool shown = false;
  // This script would record any dialog; since the before handler cancels, it must not run, and a
  // fresh ModalAnswer then replaces the armed one.
  fSecond->Do([&] { shown = true; }).Keys({VK_ESCAPE}).Arm();
  edit->ButtonClick();
  EXPECT_FALSE(shown);
  fSecond = std::make_unique<testsupport::ModalAnswer>(*fDisplay);
  EXPECT_EQ(afters, 1);
  // An after handler may change the name that is taken.
  edit->OnBeforeDialog = nullptr;
  fDir.Write("x.txt", "x");
  // The after handler appends ".bak", and the text takes that changed name even though no such
  // file exists.
  edit->OnAfterDialog = [](TObject*, std::string& name, bool&) { name += ".bak"; };
  edit->SetText("");
  // With the text empty, the initial folder is where the typed "x.txt" is looked up.
  edit->SetInitialDir(fDir.Path());
  fAnswer->Text("x.txt").Keys({VK_RETURN}).Arm();
  edit->ButtonClick();
  EXPECT_EQ(edit->Text(), fDir.File("x.txt") + ".bak");
}

TEST_F(EditDialogTest, DialogKindsReplaceTheDialogKeepingItsSettings) {
  auto* edit = NewEdit<TFilenameEdit>();
  EXPECT_EQ(edit->DialogTitle(), "Browse");
  EXPECT_EQ(edit->Filter(), "All files (*.*)|*.*");
  EXPECT_EQ(edit->DialogOptions(), TOpenOptions{ofHideReadOnly});
  const ClassInfo& info = edit->ClassType();
  // IsStoredProp tells whether the property would be written; the default title and filter are
  // not, and both are after they are set.
  auto stored = [&](const char* name) { return IsStoredProp(*edit, *GetPropInfo(info, name)); };
  EXPECT_FALSE(stored("DialogTitle"));
  EXPECT_FALSE(stored("Filter"));
  edit->SetFilter("Scripts|*.ftp");
  edit->SetFilterIndex(1);
  edit->SetDefaultExt("ftp");
  edit->SetInitialDir(fDir.Path());
  edit->SetDialogTitle("Pick");
  EXPECT_TRUE(stored("DialogTitle"));
  EXPECT_TRUE(stored("Filter"));
  struct Case {
    TFileDialogKind kind;
    const ClassInfo& cls;
  };
  // The kinds run from save to open, and each switch must give a dialog of that kind's class,
  // owned by the edit, carrying the filter, extension, folder and title set above.
  for (const Case& c :
       {Case{dkSave, TSaveDialog::StaticClass()}, Case{dkOpenPicture, TOpenPictureDialog::StaticClass()},
        Case{dkSavePicture, TSavePictureDialog::StaticClass()}, Case{dkOpen, TOpenDialog::StaticClass()}}) {
    edit->SetDialogKind(c.kind);
    EXPECT_EQ(&edit->Dialog()->ClassType(), &c.cls);
    EXPECT_EQ(edit->Dialog()->Owner(), edit);
    EXPECT_EQ(edit->Filter(), "Scripts|*.ftp");
    EXPECT_EQ(edit->DefaultExt(), "ftp");
    EXPECT_EQ(edit->InitialDir(), fDir.Path());
    EXPECT_EQ(edit->DialogTitle(), "Pick");
  }
  EXPECT_EQ(edit->Owner()->ComponentCount(), 1);  // the old dialogs went
}

TEST_F(EditDialogTest, DroppedNamesFillTheFileListWithMultiSelect) {
  auto* edit = NewEdit<TFilenameEdit>();
  edit->SetAcceptFiles(true);
  const std::vector<std::string> files{fDir.Write("1.txt", "x"), fDir.Write("2.txt", "x"),
                                       fDir.Write("3.txt", "x")};
  // Multi-select is set before the drop, so all three names reach the dialog's file list and
  // FileName takes the first.
  edit->SetDialogOptions(TOpenOptions{ofHideReadOnly, ofAllowMultiSelect});
  fDisplay->DropFiles(fForm->Handle(), files, fForm->ClientToScreen(POINT{30, 15}));
  EXPECT_EQ(edit->FileName(), files[0]);
  EXPECT_EQ(edit->Dialog()->Files()->Count(), 3);
  // Without multi-select the list is forgotten and one name taken.
  edit->SetDialogOptions(TOpenOptions{ofHideReadOnly});
  EXPECT_EQ(edit->Dialog()->Files()->Count(), 0);
  fDisplay->DropFiles(fForm->Handle(), {files[2], files[1]}, fForm->ClientToScreen(POINT{30, 15}));
  EXPECT_EQ(edit->FileName(), files[2]);
  EXPECT_EQ(edit->Dialog()->Files()->Count(), 0);
}

TEST_F(EditDialogTest, TheFolderEditStartsAtItsFolderOrTheRoot) {
  const std::string a = Folder("a");
  const std::string b = Folder("b");
  auto* edit = NewEdit<TDirectoryEdit>();
  struct Case {
    std::string text, initialDir;
    std::string shown;  // where the dialog opens
  };
  // A text that is an existing folder wins over the initial folder; a text that names no folder
  // falls back to the root even with an initial folder set.
  const std::vector<Case> cases = {
      {"", "", "/"},                // empty text and initial folder: the root
      {"", a, a},                   // empty text: the initial folder
      {"/no/such/folder", a, "/"},  // not a folder: the root
      {b, a, b},
  };
  for (const Case& c : cases) {
    edit->SetText(c.text);
    edit->SetInitialDir(c.initialDir);
    std::string shown;
    // The script reads the path box and then presses Escape, so each case must leave the text as
    // it was.
    fAnswer->Do([&] { shown = ControlText(plat::kFolderPathId); }).Keys({VK_ESCAPE}).Arm();
    edit->ButtonClick();
    ASSERT_TRUE(fAnswer->Ran());
    EXPECT_EQ(shown, c.shown) << c.text << " / " << c.initialDir;
    EXPECT_EQ(edit->Text(), c.text);
  }
  // A chosen folder replaces the text, or with MultipleDirs joins it; it becomes the initial folder.
  edit->SetText(a);
  fAnswer->Text(b).Keys({VK_RETURN}).Arm();
  edit->ButtonClick();
  EXPECT_EQ(edit->Text(), b);
  EXPECT_EQ(edit->InitialDir(), b);
  edit->SetMultipleDirs(true);
  // The caret goes to the end so that, with MultipleDirs, the chosen folder is added after ";",
  // giving b;a.
  edit->SetSelStart(static_cast<int>(edit->Text().size()));
  fAnswer->Text(a).Keys({VK_RETURN}).Arm();
  edit->ButtonClick();
  EXPECT_EQ(edit->Text(), b + ";" + a);
}

TEST_F(EditDialogTest, TheShellKindUsesTheFolderBrowser) {
  const std::string a = Folder("a");
  auto* edit = NewEdit<TDirectoryEdit>();
  // dkWin32 selects the component's folder browser rather than the framework's dialog.
  edit->SetDialogKind(dkWin32);
  edit->SetDialogText("Choose the scripts folder");
  edit->SetText(a);
  // The folder browser of the component starts its outline at the desktop (the home folder above "/"),
  // the framework's dialog at "/".
  std::vector<std::string> rows;
  auto collect = [&rows] { rows = ListTexts(plat::kFolderTreeId); };
  // A first row of "/" marks the framework's dialog; the component's browser starts its outline
  // above it.
  auto startsAtRoot = [&rows] { return !rows.empty() && rows.front() == "/"; };
  fAnswer->Do(collect).Keys({VK_RETURN}).Arm();
  edit->ButtonClick();
  ASSERT_FALSE(rows.empty());
  EXPECT_FALSE(startsAtRoot());
  EXPECT_EQ(edit->Text(), a);  // the folder it started at, selected and chosen
  // The framework's dialog otherwise, and on old-style platforms for either kind.
  for (bool newStyle : {true, false}) {
    NewStyleControls = newStyle;
    edit->SetDialogKind(newStyle ? dkFramework : dkWin32);
    fAnswer->Do(collect).Keys({VK_ESCAPE}).Arm();
    edit->ButtonClick();
    EXPECT_TRUE(startsAtRoot()) << newStyle;
  }
}

TEST_F(EditDialogTest, TheFolderBrowserCentresSelectsAndAddsItsHelpButton) {
  const std::string a = Folder("a");
  Folder("a/inner");
  // The dialog has no owner and lives on the stack, so it is destroyed when the test ends.
  TBrowseFolderDlg dialog(nullptr);
  dialog.SetFolderName(a + "/inner");
  dialog.SetDialogText("Where?");
  dialog.SetHelpContext(12);
  dialog.SetDesktopRoot(false);
  int initialized = 0;
  int changes = 0;
  dialog.OnInitialized = [&](TObject*) { ++initialized; };
  dialog.OnSelChanged = [&](TObject*) { ++changes; };
  RECT window{};
  RECT help{};
  RECT ok{};
  std::string helpText;
  bool otherDisabled = false;
  fForm->Show();
  fAnswer
      ->Do([&] {
        HWND dlg = plat::GetActiveWindow();
        plat::GetWindowRect(dlg, window);
        HWND helpButton = plat::GetDlgItem(dlg, 0xFFFF);
        plat::GetWindowRect(helpButton, help);
        plat::GetWindowRect(plat::GetDlgItem(dlg, plat::IDOK), ok);
        helpText = plat::GetWindowText(helpButton);
        otherDisabled = !plat::IsWindowEnabled(fForm->Handle());
        plat::SendMessage(dlg, WM_COMMAND, 0xFFFF, 0);  // help: nothing happens, the dialog stays
      })
      .Keys({VK_RETURN})
      .Arm();
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FolderName(), a + "/inner");
  EXPECT_EQ(dialog.DisplayName(), "inner");
  // The window handle is cleared once Execute returns.
  EXPECT_EQ(dialog.Handle(), nullptr);
  EXPECT_EQ(initialized, 1);
  EXPECT_GE(changes, 1);
  EXPECT_EQ(helpText, "&Help");
  EXPECT_EQ(help.top, ok.top);
  EXPECT_EQ(help.bottom - help.top, ok.bottom - ok.top);
  EXPECT_EQ(help.right - help.left, ok.right - ok.left);
  const SIZE screen = fDisplay->ScreenSize();
  // Centred on the screen: a 1024 wide screen and a 400 wide window give left = (1024 - 400) / 2 =
  // 312.
  EXPECT_EQ(window.left, (screen.cx - (window.right - window.left)) / 2);
  EXPECT_EQ(window.top, (screen.cy - (window.bottom - window.top)) / 2);
  // The form is disabled while the dialog runs and enabled again after it.
  EXPECT_TRUE(otherDisabled);
  EXPECT_TRUE(plat::IsWindowEnabled(fForm->Handle()));
  // Cancel leaves the folder name; computers have no root here.
  fAnswer->Keys({VK_ESCAPE}).Arm();
  dialog.SetFolderName("/");
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.FolderName(), "/");
  dialog.SetBrowseKind(bfComputers);
  // Execute raises EOSError for bfComputers.
  EXPECT_THROW(dialog.Execute(), EOSError);
}

// The folder browser's "&Help" button takes its letter as every button does: Alt+H presses it (the dialog
// stays open), Alt with another letter presses nothing.
TEST_F(EditDialogTest, TheFolderBrowsersHelpButtonTakesItsLetter) {
  TBrowseFolderDlg dialog(nullptr);
  dialog.SetFolderName(Folder("a"));
  dialog.SetHelpContext(12);
  // Starting at -1 means a script that never ran shows -1 rather than a count of 0.
  int helpClicks = -1;
  bool stillOpen = false;
  fForm->Show();
  // Alt+X must press nothing and Alt+H must press the help button once, after which the dialog is
  // still open for Escape.
  fAnswer
      ->Do([&] {
        helpClicks = 0;
        // The added window procedure counts BN_CLICKED for id 0xFFFF and passes every message on,
        // so the dialog still handles each message itself.
        plat::AddWindowProc(plat::GetActiveWindow(), [&](HWND hwnd, plat::Message& m, plat::ProcId self) {
          if (m.msg == WM_COMMAND && LOWORD(m.wParam) == 0xFFFF && HIWORD(m.wParam) == plat::BN_CLICKED) {
            ++helpClicks;
          }
          plat::CallPreviousProc(hwnd, self, m);
        });
      })
      .Chord({VK_MENU}, 'X')
      .Chord({VK_MENU}, 'H')
      .Do([&] { stillOpen = plat::IsWindowOfLayer(plat::GetActiveWindow()) && dialog.Handle() != nullptr; })
      .Keys({VK_ESCAPE})
      .Arm();
  // Escape closes the browser, so Execute returns false.
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(helpClicks, 1);
  EXPECT_TRUE(stillOpen);
}

TEST_F(EditDialogTest, SelectFolderGivesTheChosenFolder) {
  const std::string a = Folder("a");
  std::string folder = a;
  fAnswer->Keys({VK_RETURN}).Arm();
  // Enter accepts the folder the dialog started at and returns true; Escape returns false and
  // leaves the variable untouched.
  EXPECT_TRUE(uxutils::SelectFolder(folder, "Text", 0));
  EXPECT_EQ(folder, a);
  fAnswer->Keys({VK_ESCAPE}).Arm();
  folder = "unchanged";
  EXPECT_FALSE(uxutils::SelectFolder(folder, "Text", 0));
  EXPECT_EQ(folder, "unchanged");
}

}  // namespace
