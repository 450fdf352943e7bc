// The file list: which names of a folder it lists, FileName read and written, keys, re-reading and
// OnChange.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "framework/stdctrls/FileCtrl.h"
#include "tests/stdctrls/FormFixture.h"
#include "tests/support/TempDir.h"

namespace {

// Builds a folder of five files with varied cases, one file with a leading dot, and a subfolder
// named like a match. A second folder holds another alpha.ftp. The list shows the first folder
// with the mask "*.ftp".
class FileListBoxTest : public stdctrlstest::FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    for (const char* name : {"alpha.ftp", "Beta.FTP", "gamma.txt", ".hidden.ftp", "zeta.Ftp"}) {
      fDir.Write(name, "x");
    }
    // The subfolder matches the mask by name, but it must not be listed.
    mkdir(fDir.File("folder.ftp").c_str(), 0700);
    fOther.Write("alpha.ftp", "elsewhere");
    fList = Add<TFileListBox>(10, 10, 150, 100);
    fList->SetDirectory(fDir.Path());
    // OnChange only counts into fChanges; the tests compare or reset that count.
    fList->SetMask("*.ftp");
    fList->OnChange = [this](TObject*) { ++fChanges; };
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (int i = 0; i < fList->Items()->Count(); ++i) {
      names.push_back(fList->Items()->Strings(i));
    }
    return names;
  }

  testsupport::TempDir fDir;
  testsupport::TempDir fOther;
  TFileListBox* fList = nullptr;
  int fChanges = 0;
};

TEST_F(FileListBoxTest, ListsTheMatchingFilesSortedWithoutHiddenOnesOrFolders) {
  // The names are sorted ignoring case. The mask ignores case too. ".hidden.ftp", "folder.ftp" and
  // "gamma.txt" are left out.
  EXPECT_EQ(Names(), (std::vector<std::string>{"alpha.ftp", "Beta.FTP", "zeta.Ftp"}));
  // Patterns separated by ";" are combined.
  fList->SetMask("*.txt;*.FTP");
  EXPECT_EQ(Names(), (std::vector<std::string>{"alpha.ftp", "Beta.FTP", "gamma.txt", "zeta.Ftp"}));
  fList->SetMask("*.ftp");
  fList->SetDrive('D');
  EXPECT_EQ(fList->Drive(), 'D');
  EXPECT_EQ(fList->Items()->Count(), 3) << "the drive changes nothing";
  // A folder that does not exist gives an empty list and an empty FileName.
  fList->SetDirectory(fDir.File("missing"));
  EXPECT_EQ(fList->Items()->Count(), 0);
  EXPECT_EQ(fList->FileName(), "");
}

TEST_F(FileListBoxTest, FileNameSelectsOnlyFilesOfTheListedFolder) {
  ShowForm();
  struct Case {
    const char* name;
    std::string path;
    int selected;
  };
  // A doubled slash still names the listed folder. The same name in another folder, a name in
  // another case, and an unlisted file select nothing (-1).
  const Case cases[] = {
      {"a file of the folder", fDir.File("Beta.FTP"), 1},
      {"a bare name", "zeta.Ftp", 2},
      {"the folder with a trailing slash", fDir.Path() + "//alpha.ftp", 0},
      {"the same name in another folder", fOther.File("alpha.ftp"), -1},
      {"another case of a name", fDir.File("ALPHA.FTP"), -1},
      {"a file that is not listed", fDir.File("gamma.txt"), -1},
  };
  int changes = 0;
  for (const Case& c : cases) {
    fList->SetFileName(c.path);
    EXPECT_EQ(fList->ItemIndex(), c.selected) << c.name;
    // Every write fires OnChange, even one that selects nothing.
    EXPECT_EQ(fChanges, ++changes) << c.name << ": every write tells OnChange";
    // FileName is the folder, then "/", then the item. With nothing selected it is empty.
    const std::string expected =
        c.selected < 0 ? "" : fDir.Path() + "/" + fList->Items()->Strings(c.selected);
    EXPECT_EQ(fList->FileName(), expected) << c.name;
  }
}

TEST_F(FileListBoxTest, TheUserSelectsWithKeysAndClicksAndOnChangeCountsRealChanges) {
  ShowForm();
  fList->SetFocus();
  fChanges = 0;
  fDisplay->TypeText("z");
  EXPECT_EQ(fList->FileName(), fDir.File("zeta.Ftp"));
  fDisplay->KeyPress(VK_HOME);
  EXPECT_EQ(fList->ItemIndex(), 0);
  fDisplay->KeyPress(VK_HOME);
  // "z" and the first Home each change the selection. The second Home changes nothing, so the
  // count is 2.
  EXPECT_EQ(fChanges, 2) << "Home on the first item changes nothing";
  const int h = fList->ItemHeight();
  EXPECT_EQ(h, 16);
  fDisplay->Click(ScreenPoint(fList, 30, h + 4));
  EXPECT_EQ(fList->ItemIndex(), 1);
  fDisplay->Click(ScreenPoint(fList, 30, h + 4));
  EXPECT_EQ(fChanges, 3);
}

TEST_F(FileListBoxTest, UpdateReadsTheFolderAgain) {
  ShowForm();
  fList->SetFileName("alpha.ftp");
  fDir.Write("new.ftp", "y");
  // The new file only appears after Update, and Update clears the selection.
  EXPECT_EQ(fList->Items()->Count(), 3);
  fList->Update();
  EXPECT_EQ(Names(), (std::vector<std::string>{"alpha.ftp", "Beta.FTP", "new.ftp", "zeta.Ftp"}));
  EXPECT_EQ(fList->ItemIndex(), -1);
  std::remove(fDir.File("Beta.FTP").c_str());
  fList->Repaint();
  EXPECT_EQ(fList->Items()->Count(), 4) << "painting does not read the folder";
  fList->Update();
  EXPECT_EQ(fList->Items()->Count(), 3);
}

TEST_F(FileListBoxTest, GlyphsStandBeforeTheNames) {
  // The background color is set so the row's background can be told apart from the glyph's white
  // paper.
  fList->SetColor(RGB(255, 241, 217));
  ShowForm();
  // The page's left outline: a black column down the row.
  auto outline = [&](int row) {
    int ink = 0;
    for (int y = row * 16; y < row * 16 + 16; ++y) {
      POINT p = fForm->ScreenToClient(fList->ClientToScreen(POINT{4, y}));
      ink += PixelAt(FormHandle(), p.x, p.y) == plat::ToPixel(RGB(0, 0, 0)) ? 1 : 0;
    }
    return ink;
  };
  EXPECT_LT(outline(1), 10);
  fList->SetShowGlyphs(true);
  Flush();
  EXPECT_EQ(outline(1), 15);
  POINT paper = fForm->ScreenToClient(fList->ClientToScreen(POINT{2 + 5, 16 + 8}));
  EXPECT_EQ(PixelAt(FormHandle(), paper.x, paper.y), plat::ToPixel(RGB(255, 255, 255)));
  POINT back = fForm->ScreenToClient(fList->ClientToScreen(POINT{140, 16 + 8}));
  EXPECT_EQ(PixelAt(FormHandle(), back.x, back.y), plat::ToPixel(RGB(255, 241, 217)));
}

}  // namespace
