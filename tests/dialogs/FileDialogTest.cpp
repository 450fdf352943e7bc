// The open, save and picture dialogs as windows answered by scripted keys, and without a display.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "framework/controls/Graphics.h"
#include "framework/stdctrls/Dialogs.h"
#include "platform/dialogs/FolderView.h"
#include "tests/dialogs/DialogFixture.h"

namespace {

using dialogtest::DialogTest;

// Before each test, creates folders zeta, Alpha, .hidden and zeta/inner, plus five files each
// holding "x". Creation order differs from the listed order, so the sorting in the dialog is
// checked.
class FileDialogTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    Folder("zeta");
    Folder("Alpha");
    Folder(".hidden");
    // zeta is made first because mkdir creates only one level.
    Folder("zeta/inner");
    for (const char* name : {"b.ftp", "A.FTP", "notes.txt", ".secret.ftp", "zeta/deep.ftp"}) {
      fDir.Write(name, "x");
    }
  }
};

// Filter index 1 is the first description|mask pair, *.ftp, so A.FTP matches without case and
// .secret.ftp and .hidden are left out. Index 2 adds notes.txt.
TEST_F(FileDialogTest, ListsFoldersFirstWithoutHiddenNamesAndMatchesMasksWithoutCase) {
  struct Case {
    int filterIndex;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {1, {"..", "Alpha", "zeta", "A.FTP", "b.ftp"}},
      {2, {"..", "Alpha", "zeta", "A.FTP", "b.ftp", "notes.txt"}},
  };
  for (const Case& c : cases) {
    auto* dialog = new TOpenDialog(Application);
    dialog->SetFilter("Script files (*.ftp)|*.ftp|All files (*.*)|*.*");
    dialog->SetFilterIndex(c.filterIndex);
    dialog->SetInitialDir(fDir.Path());
    dialog->SetTitle("Pick a script");
    std::vector<std::string> rows;
    std::vector<std::string> types;
    // The scripted steps run in order once the dialog is modal: read the file list, read the type
    // list, type a full path and press Return.
    fAnswer->Do([&] { rows = ListTexts(plat::kFileListId); })
        .Do([&] { types = ListTexts(plat::kFileTypeId); })
        .Text(fDir.File("b.ftp"))
        .Keys({VK_RETURN})
        .Arm();
    ASSERT_TRUE(dialog->Execute()) << c.filterIndex;
    EXPECT_EQ(fAnswer->ActiveCaption(), "Pick a script");
    EXPECT_EQ(rows, c.rows) << c.filterIndex;
    EXPECT_EQ(types, (std::vector<std::string>{"Script files (*.ftp)", "All files (*.*)"}));
    EXPECT_EQ(dialog->FileName(), fDir.File("b.ftp"));
    // Files() holds one line per chosen file, each ending in "\r\n".
    EXPECT_EQ(dialog->Files()->Text(), fDir.File("b.ftp") + "\r\n");
    EXPECT_EQ(dialog->FilterIndex(), c.filterIndex);
    EXPECT_FALSE(plat::IsWindowOfLayer(fAnswer->ActiveWindow()));
  }
}

TEST_F(FileDialogTest, TypedFoldersAreEnteredAndTheCurrentFolderNeverChanges) {
  std::string before = plat::dialogs::CurrentFolder();
  TOpenDialog dialog(nullptr);
  dialog.SetInitialDir(fDir.Path());
  std::vector<std::string> inZeta;
  std::vector<std::string> upAgain;
  // Typing a folder name and pressing Return enters it, and ".." goes back up.
  fAnswer->Text("zeta")
      .Keys({VK_RETURN})
      .Do([&] { inZeta = ListTexts(plat::kFileListId); })
      .Text("..")
      .Keys({VK_RETURN})
      .Do([&] { upAgain = ListTexts(plat::kFileListId); })
      .Text("zeta/deep.ftp")
      .Keys({VK_RETURN})
      .Arm();
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(inZeta, (std::vector<std::string>{"..", "inner", "deep.ftp"}));
  // With no filter set, the list is "..", Alpha, zeta, A.FTP, b.ftp and notes.txt: six rows.
  EXPECT_EQ(upAgain.size(), 6u);
  // After going back up, the relative name is resolved from the initial folder.
  EXPECT_EQ(dialog.FileName(), fDir.File("zeta/deep.ftp"));
  EXPECT_EQ(plat::dialogs::CurrentFolder(), before);
}

TEST_F(FileDialogTest, DoubleClicksEnterFoldersAndTheTypeListFiltersAgain) {
  TOpenDialog dialog(nullptr);
  dialog.SetInitialDir(fDir.Path());
  dialog.SetFilter("Script files (*.ftp)|*.ftp|Text (*.TXT)|*.TXT");
  // The screen point of a row of the active dialog's list.
  auto row = [](int index) {
    HWND list = plat::GetDlgItem(plat::GetActiveWindow(), plat::kFileListId);
    RECT r;
    plat::SendMessage(list, plat::LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    // Aims 30 pixels into the row at its vertical middle, then converts to screen coordinates for
    // the display's DoubleClick.
    POINT p{r.left + 30, (r.top + r.bottom) / 2};
    plat::ClientToScreen(list, p);
    return p;
  };
  std::vector<std::string> inZeta;
  std::vector<std::string> texts;
  fAnswer
      ->Do([&] { fDisplay->DoubleClick(row(2)); })  // "..", "Alpha", "zeta"
      .Do([&] { inZeta = ListTexts(plat::kFileListId); })
      .Do([&] { fDisplay->DoubleClick(row(0)); })  // ".." goes up
      .Keys({VK_TAB, VK_TAB, VK_DOWN})             // past the name field to the types: the second entry
      .Do([&] { texts = ListTexts(plat::kFileListId); })
      .Do([&] { fDisplay->DoubleClick(row(3)); })  // the file answers
      .Arm();
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(inZeta, (std::vector<std::string>{"..", "inner", "deep.ftp"}));
  // The *.TXT mask matches notes.txt without case, and the .ftp files drop out.
  EXPECT_EQ(texts, (std::vector<std::string>{"..", "Alpha", "zeta", "notes.txt"}));
  EXPECT_EQ(dialog.FileName(), fDir.File("notes.txt"));
  EXPECT_EQ(dialog.FilterIndex(), 2);
}

TEST_F(FileDialogTest, FileNameWithAFolderStartsThereAndEscapeCancels) {
  TOpenDialog dialog(nullptr);
  dialog.SetFileName(fDir.File("zeta/deep.ftp"));
  std::string shown;
  std::vector<std::string> rows;
  fAnswer->Do([&] { shown = ControlText(plat::kFileNameId); })
      .Do([&] { rows = ListTexts(plat::kFileListId); })
      .Keys({VK_ESCAPE})
      .Arm();
  EXPECT_FALSE(dialog.Execute());
  // The dialog opens in the file's folder and shows only the bare name.
  EXPECT_EQ(shown, "deep.ftp");
  EXPECT_EQ(rows, (std::vector<std::string>{"..", "inner", "deep.ftp"}));
  // Cancelling leaves FileName as it was set.
  EXPECT_EQ(dialog.FileName(), fDir.File("zeta/deep.ftp"));
}

TEST_F(FileDialogTest, SaveAddsTheDefaultExtensionToANameWithoutOne) {
  struct Case {
    const char* defaultExt;
    const char* typed;
    const char* saved;
  };
  // Either "ftp" or ".ftp" adds ".ftp". A typed extension is kept, an empty default adds nothing,
  // a subfolder name gets the extension, and "b" becomes b.ftp even though it exists, because no
  // overwrite prompt is set.
  const Case cases[] = {
      {"ftp", "new", "new.ftp"}, {".ftp", "new", "new.ftp"},      {"ftp", "new.txt", "new.txt"},
      {"", "new", "new"},        {"ftp", "zeta/x", "zeta/x.ftp"}, {"ftp", "b", "b.ftp"},
  };
  for (const Case& c : cases) {
    TSaveDialog dialog(nullptr);
    dialog.SetInitialDir(fDir.Path());
    dialog.SetDefaultExt(c.defaultExt);
    fAnswer->Text(c.typed).Keys({VK_RETURN}).Arm();
    ASSERT_TRUE(dialog.Execute()) << c.typed;
    EXPECT_EQ(fAnswer->ActiveCaption(), "Save As");
    EXPECT_EQ(dialog.FileName(), fDir.File(c.saved)) << c.defaultExt << " " << c.typed;
  }
}

TEST_F(FileDialogTest, SaveAsksBeforeReplacingAnExistingFile) {
  struct Case {
    std::vector<UINT> answer;  // keys for the question (its default is No)
    bool saved;
  };
  for (const Case& c : {Case{{VK_RETURN}, false}, Case{{VK_TAB, VK_RETURN}, true}}) {
    TSaveDialog dialog(nullptr);
    dialog.SetInitialDir(fDir.Path());
    dialog.SetDefaultExt("ftp");
    dialog.SetOptions(TOpenOptions{ofOverwritePrompt, ofHideReadOnly});
    fSecond->Keys(c.answer);
    // fSecond is armed in a step before Return, so it is ready when the question appears. When the
    // answer is No, the dialog stays open and the following Escape cancels it.
    fAnswer->Text("b").Do([&] { fSecond->Arm(); }).Keys({VK_RETURN, VK_ESCAPE}).Arm();
    EXPECT_EQ(dialog.Execute(), c.saved);
    EXPECT_TRUE(fSecond->Ran());
    EXPECT_EQ(fSecond->ActiveCaption(), "Save As");
    // A cancelled save leaves FileName empty.
    EXPECT_EQ(dialog.FileName(), c.saved ? fDir.File("b.ftp") : "");
  }
}

TEST_F(FileDialogTest, NameInAMissingFolderIsRefusedWhenThePathMustExist) {
  TSaveDialog dialog(nullptr);
  dialog.SetInitialDir(fDir.Path());
  dialog.SetOptions(TOpenOptions{ofPathMustExist});
  fSecond->Keys({VK_RETURN});
  // The missing folder brings up a message box that fSecond dismisses; Escape then cancels the
  // dialog.
  fAnswer->Text("nowhere/x.ftp").Do([&] { fSecond->Arm(); }).Keys({VK_RETURN, VK_ESCAPE}).Arm();
  EXPECT_FALSE(dialog.Execute());
  EXPECT_TRUE(fSecond->Ran());

  TSaveDialog lenient(nullptr);
  lenient.SetInitialDir(fDir.Path());
  // Without ofPathMustExist, the same name is accepted even though the folder does not exist.
  fAnswer->Text("nowhere/x.ftp").Keys({VK_RETURN}).Arm();
  ASSERT_TRUE(lenient.Execute());
  EXPECT_EQ(lenient.FileName(), fDir.File("nowhere/x.ftp"));
}

TEST_F(FileDialogTest, SeveralQuotedNamesWithMultiSelect) {
  TOpenDialog dialog(nullptr);
  dialog.SetInitialDir(fDir.Path());
  dialog.SetOptions(TOpenOptions{ofAllowMultiSelect, ofFileMustExist});
  fAnswer->Text("\"b.ftp\" \"A.FTP\"").Keys({VK_RETURN}).Arm();
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FileName(), fDir.File("b.ftp"));
  // FileName is the first quoted name, and Files() keeps the typed order.
  EXPECT_EQ(dialog.Files()->Text(), fDir.File("b.ftp") + "\r\n" + fDir.File("A.FTP") + "\r\n");
}

TEST(GraphicFilterTest, NamesWhatPicturesLoad) {
  // The "All" entry joins every mask, followed by one entry per type.
  EXPECT_EQ(GraphicFilter(TGraphic::StaticClass()),
            "All (*.bmp;*.ico)|*.bmp;*.ico|Bitmaps (*.bmp)|*.bmp|Icons (*.ico)|*.ico");
  EXPECT_EQ(GraphicFilter(TBitmap::StaticClass()), "All (*.bmp)|*.bmp|Bitmaps (*.bmp)|*.bmp");
  EXPECT_EQ(GraphicFilter(TIcon::StaticClass()), "All (*.ico)|*.ico|Icons (*.ico)|*.ico");
  TOpenPictureDialog dialog(nullptr);
  // The picture dialog's default filter is the one for TGraphic.
  EXPECT_EQ(dialog.Filter(), GraphicFilter(TGraphic::StaticClass()));
}

TEST_F(FileDialogTest, PictureDialogPreviewsTheSelectedPicture) {
  TBitmap red;
  red.SetSize(4, 3);
  red.Canvas()->Brush()->SetColor(clRed);
  red.Canvas()->FillRect(RECT{0, 0, 4, 3});
  red.SaveToFile(fDir.File("red.bmp"));
  fDir.Write("broken.bmp", "not a bitmap");
  TOpenPictureDialog dialog(nullptr);
  dialog.SetInitialDir(fDir.Path());
  plat::Pixel centre = 0;
  std::string shown;
  // Under the picture filter, End selects the last row of the list, which the test expects to be
  // red.bmp, listed after broken.bmp.
  fAnswer->Chord({VK_SHIFT}, VK_TAB)
      .Keys({VK_END})
      .Do([&] {
        Flush();
        HWND h = plat::GetActiveWindow();
        RECT window;
        plat::GetWindowRect(h, window);
        POINT origin{0, 0};
        plat::ClientToScreen(h, origin);
        // The 4 by 3 picture sits in the middle of the preview box (client 440,32 to 600,208).
        centre = PixelAt(h, origin.x - window.left + 519, origin.y - window.top + 119);
        shown = ControlText(plat::kFileNameId);
      })
      .Keys({VK_RETURN})
      .Arm();
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(shown, "red.bmp");
  EXPECT_EQ(centre, 0xFF0000u);
  EXPECT_EQ(dialog.FileName(), fDir.File("red.bmp"));
}

// Without a display nobody can answer: each dialog writes its title and answers Cancel.
class HeadlessDialogTest : public controlstest::ControlsTest {};

// This fixture never enables dialog windows on the headless backend, so each call writes its title
// and a newline to stderr and returns false.
TEST_F(HeadlessDialogTest, DialogsWriteTheirTitleAndCancel) {
  TOpenDialog open(nullptr);
  open.SetTitle("Select a background image...");
  TSaveDialog save(nullptr);
  TOpenPictureDialog picture(nullptr);
  std::string dir = "/";
  plat::BROWSEINFO bi;
  struct Case {
    std::function<bool()> run;
    const char* title;
  };
  const Case cases[] = {
      {[&] { return open.Execute(); }, "Select a background image..."},
      {[&] { return save.Execute(); }, "Save As"},
      {[&] { return picture.Execute(); }, "Open"},
      {[&] { return SelectDirectory(dir, TSelectDirOpts{}, 0); }, "Select Directory"},
      {[&] { return plat::SHBrowseForFolder(bi) != nullptr; }, "Browse for Folder"},
  };
  for (const Case& c : cases) {
    // Captured for each case, so each title is checked alone.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(c.run()) << c.title;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(c.title) + "\n");
  }
}

}  // namespace
