// The file and folder edits on headless forms: file names quoted, clipped and validated, the button and its
// key, read-only states, dropped names, glyph kinds and button widths, the text kept left of the button,
// the disabled look and the popup slots.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "components/tools/ToolEdit.h"
#include "components/tools/ToolsRegister.h"
#include "components/tools/UXSpin.h"
#include "framework/classes/FormResource.h"
#include "framework/classes/Properties.h"
#include "platform/controls/StdControls.h"
#include "platform/window/Display.h"
#include "tests/controls/ControlsFixture.h"
#include "tests/support/TempDir.h"

namespace {

plat::Pixel Px(TColor c) {
  return plat::ToPixel(ColorToRGB(c));
}

class ToolEditTest : public controlstest::ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    fForm = new TForm(Application);
    fForm->SetBorderStyle(bsNone);
    fForm->SetBounds(0, 0, 300, 150);
    fOther = new TEdit(fForm);
    fOther->SetParent(fForm);
    fOther->SetBounds(10, 100, 100, 24);
  }

  void TearDown() override {
    NewStyleControls = true;
    ControlsTest::TearDown();
  }

  template <class T>
  T* NewEdit(int top = 10) {
    auto* edit = new T(fForm);
    edit->SetParent(fForm);
    edit->SetBounds(10, top, 200, 24);
    return edit;
  }

  void ShowAndFocus(TWinControl* edit) {
    fForm->Show();
    edit->SetFocus();
    Flush();
  }

  // The pixels of a control's area, row by row, in form coordinates.
  std::vector<plat::Pixel> PixelsOf(const TControl* c, int width, int height) {
    Flush();
    std::vector<plat::Pixel> out;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const POINT f = fForm->ScreenToClient(ScreenPoint(c, x, y));
        out.push_back(PixelAt(fForm->Handle(), f.x, f.y));
      }
    }
    return out;
  }

  plat::Pixel PixelOf(const TControl* c, int x, int y) {
    const POINT f = fForm->ScreenToClient(ScreenPoint(c, x, y));
    return PixelAt(fForm->Handle(), f.x, f.y);
  }

  TForm* fForm = nullptr;
  TEdit* fOther = nullptr;
  testsupport::TempDir fTemp;
};

TEST_F(ToolEditTest, FileNamesAreQuotedClippedAndValidated) {
  auto* edit = NewEdit<TFilenameEdit>();
  const std::string existing = fTemp.Path() + "/with blank.txt";
  std::ofstream(existing) << "x";
  struct Case {
    std::string assigned;
    std::string text;
    std::string fileName;
  };
  const std::vector<Case> cases = {
      {"/no such/file name.txt", "\"/no such/file name.txt\"", "/no such/file name.txt"},
      {"plain.txt", "plain.txt", "plain.txt"},
      {"\"already quoted.txt\"", "\"already quoted.txt\"", "already quoted.txt"},
      {"name.txt /switch", "\"name.txt /switch\"", "name.txt /switch"},
      {existing, "\"" + existing + "\"", existing},
      {"[a].txt", "[a].txt", "[a].txt"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    edit->SetFileName(c.assigned);
    EXPECT_EQ(edit->Text(), c.text) << c.assigned;
    EXPECT_EQ(edit->FileName(), c.fileName) << c.assigned;
  }
  // A typed name followed by a switch reads as the name alone; an existing file with a blank reads whole.
  edit->SetText("name.txt /switch");
  EXPECT_EQ(edit->FileName(), "name.txt");
  edit->SetText(existing);
  EXPECT_EQ(edit->FileName(), existing);
  // Invalid names raise and leave the text.
  edit->SetText("kept");
  for (const char* bad : {"a|b", "a<b", "a>b", "\"\"", " \"\" "}) {
    try {
      edit->SetFileName(bad);
      ADD_FAILURE() << bad << " accepted";
    } catch (const EComboEditError& e) {
      EXPECT_EQ(e.Message(), std::string("Invalid file name - ") + bad);
    }
    EXPECT_EQ(edit->Text(), "kept");
  }
}

TEST_F(ToolEditTest, TheButtonAndItsKeyRunButtonClickUnlessReadOnly) {
  auto* edit = NewEdit<TFilenameEdit>();
  int clicks = 0;
  edit->OnButtonClick = [&clicks](TObject*) { ++clicks; };
  ShowAndFocus(edit);
  fDisplay->KeyChord({VK_MENU}, VK_DOWN);
  EXPECT_EQ(clicks, 1);
  fDisplay->KeyPress(VK_DOWN);  // without Alt: the edit's own key
  EXPECT_EQ(clicks, 1);
  // A press on the button focuses the edit, then clicks.
  fOther->SetFocus();
  fDisplay->Click(ScreenPoint(edit->Button(), 5, 5));
  EXPECT_EQ(clicks, 2);
  EXPECT_TRUE(edit->Focused());
  edit->SetClickKey(ShortCut(VK_F4, TShiftState{}));
  fDisplay->KeyPress(VK_F4);
  EXPECT_EQ(clicks, 3);
  edit->SetReadOnly(true);
  fDisplay->KeyPress(VK_F4);
  fDisplay->Click(ScreenPoint(edit->Button(), 5, 5));
  EXPECT_EQ(clicks, 3);
  // A suppressed click is skipped once.
  edit->SetReadOnly(false);
  edit->Button()->SetNoAction(true);
  fDisplay->Click(ScreenPoint(edit->Button(), 5, 5));
  fDisplay->Click(ScreenPoint(edit->Button(), 5, 5));
  EXPECT_EQ(clicks, 4);
}

TEST_F(ToolEditTest, ReadOnlyAndDirectInputGuardTheText) {
  auto* edit = NewEdit<TDirectoryEdit>();
  ShowAndFocus(edit);
  struct Case {
    bool readOnly, directInput;
    bool typing;
  };
  for (Case c : {Case{false, true, true}, Case{true, true, false}, Case{false, false, false}}) {
    edit->SetReadOnly(c.readOnly);
    edit->SetDirectInput(c.directInput);
    edit->SetText("ab");
    edit->SetSelStart(2);
    fDisplay->TypeText("c");
    edit->SelectAll();
    plat::SetClipboardText("pasted");
    edit->PasteFromClipboard();
    EXPECT_EQ(edit->Text(), c.typing ? "pasted" : "ab") << c.readOnly << c.directInput;
    EXPECT_EQ(edit->ReadOnly(), c.readOnly);
  }
}

TEST_F(ToolEditTest, EnteringSelectsTheTextOnlyWhenTypingIsAllowed) {
  auto* edit = NewEdit<TDirectoryEdit>();
  edit->SetText("/home");
  fForm->Show();
  for (bool direct : {true, false}) {
    fOther->SetFocus();
    edit->SetSelStart(0);
    edit->SetDirectInput(direct);
    edit->SetFocus();
    EXPECT_EQ(edit->SelLength(), direct ? 5 : 0) << direct;
    EXPECT_TRUE(edit->AutoSelect());
  }
}

TEST_F(ToolEditTest, EnterTellsTheFormOnce) {
  auto* edit = NewEdit<TFilenameEdit>();
  auto* ok = new TButton(fForm);
  ok->SetParent(fForm);
  ok->SetBounds(220, 10, 60, 24);
  ok->SetDefault(true);
  int clicks = 0;
  ok->OnClick = [&clicks](TObject*) { ++clicks; };
  ShowAndFocus(edit);
  fDisplay->KeyPress(VK_RETURN);
  EXPECT_EQ(clicks, 1);
}

TEST_F(ToolEditTest, DroppedNamesEnterTheEdits) {
  std::vector<std::string> files;
  for (const char* name : {"one.txt", "two.txt", "three.txt"}) {
    files.push_back(fTemp.Path() + "/" + name);
    std::ofstream(files.back()) << "x";
  }
  auto* fileEdit = NewEdit<TFilenameEdit>(10);
  auto* dirEdit = NewEdit<TDirectoryEdit>(50);
  int drops = 0;
  fileEdit->OnDropFiles = [&drops](TObject*) { ++drops; };
  fileEdit->SetAcceptFiles(true);
  dirEdit->SetAcceptFiles(true);
  fForm->Show();
  Flush();
  fDisplay->DropFiles(fForm->Handle(), files, ScreenPoint(fileEdit, 20, 5));
  EXPECT_EQ(fileEdit->Text(), files[0]);
  EXPECT_EQ(drops, 1);
  // A folder edit takes a file's folder; with MultipleDirs every name, after ";".
  fDisplay->DropFiles(fForm->Handle(), files, ScreenPoint(dirEdit, 20, 5));
  EXPECT_EQ(dirEdit->Text(), fTemp.Path() + "/");
  dirEdit->SetMultipleDirs(true);
  dirEdit->SetText("/tmp");
  fDisplay->DropFiles(fForm->Handle(), {fTemp.Path(), files[1]}, ScreenPoint(dirEdit, 20, 5));
  EXPECT_EQ(dirEdit->Text(), "/tmp;" + fTemp.Path() + ";" + fTemp.Path() + "/");
  // Without AcceptFiles nothing is taken.
  fileEdit->SetAcceptFiles(false);
  fileEdit->SetText("");
  fDisplay->DropFiles(fForm->Handle(), files, ScreenPoint(fileEdit, 20, 5));
  EXPECT_EQ(fileEdit->Text(), "");
  EXPECT_EQ(drops, 1);
  // A name longer than 255 characters arrives whole.
  fileEdit->SetAcceptFiles(true);
  const std::string longName = fTemp.Path() + "/" + std::string(300, 'n');
  fDisplay->DropFiles(fForm->Handle(), {longName}, ScreenPoint(fileEdit, 20, 5));
  EXPECT_EQ(fileEdit->Text(), longName);
}

TEST_F(ToolEditTest, FolderNamesInLongAndShortForm) {
  auto* edit = NewEdit<TDirectoryEdit>();
  edit->SetText("/a;;/b");
  EXPECT_EQ(edit->LongName(), "/a;;/b");  // a single part without MultipleDirs
  edit->SetMultipleDirs(true);
  EXPECT_EQ(edit->LongName(), "/a;/b");
  EXPECT_EQ(edit->ShortName(), "/a;/b");
}

TEST_F(ToolEditTest, GlyphKindsSetGlyphAndWidth) {
  auto* edit = NewEdit<TFilenameEdit>();
  // The default: the folder glyph (14 x 12), the button at least 21 wide.
  EXPECT_EQ(edit->GlyphKind(), gkDefault);
  ASSERT_NE(edit->Glyph(), nullptr);
  EXPECT_EQ(edit->Glyph()->Width(), 14);
  EXPECT_EQ(edit->Glyph()->Height(), 12);
  EXPECT_EQ(edit->ButtonWidth(), 21);
  EXPECT_EQ(edit->NumGlyphs(), 1);
  edit->SetNumGlyphs(3);  // the default kind keeps its own count
  EXPECT_EQ(edit->NumGlyphs(), 1);
  const ClassInfo& info = edit->ClassType();
  auto stored = [&](const char* name) { return IsStoredProp(*edit, *GetPropInfo(info, name)); };
  EXPECT_FALSE(stored("Glyph"));
  EXPECT_FALSE(stored("ButtonWidth"));

  edit->SetGlyphKind(gkDropDown);
  EXPECT_EQ(edit->ButtonWidth(), plat::GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_TRUE(edit->Button()->ControlStyle().Contains(csFixedWidth));
  EXPECT_FALSE(stored("ButtonWidth"));

  edit->SetGlyphKind(gkEllipsis);
  edit->SetButtonWidth(25);
  EXPECT_FALSE(edit->Button()->ControlStyle().Contains(csFixedWidth));
  EXPECT_TRUE(stored("ButtonWidth"));
  ASSERT_NE(edit->Glyph(), nullptr);
  EXPECT_EQ(edit->Glyph()->Width(), 19);
  EXPECT_EQ(edit->Glyph()->Height(), 4);
  // A width the edit cannot hold is ignored.
  edit->SetButtonWidth(500);
  EXPECT_EQ(edit->ButtonWidth(), 25);

  // Setting a glyph makes the kind custom, which alone is stored.
  TBitmap custom;
  custom.SetSize(8, 8);
  edit->SetGlyph(&custom);
  EXPECT_EQ(edit->GlyphKind(), gkCustom);
  EXPECT_TRUE(stored("Glyph"));
  edit->SetNumGlyphs(2);
  EXPECT_EQ(edit->NumGlyphs(), 2);
}

// The default glyph's background is fuchsia and its bottom-left pixel says so: on the button the
// background gives way to the button's face and the folder keeps its black outline.
TEST_F(ToolEditTest, TheDefaultGlyphShowsItsFolderOnTheButtonFace) {
  TFilenameEdit* file = NewEdit<TFilenameEdit>(10);
  TDirectoryEdit* folder = NewEdit<TDirectoryEdit>(50);
  fForm->Show();
  Flush();
  for (TCustomComboEdit* edit : std::vector<TCustomComboEdit*>{file, folder}) {
    SCOPED_TRACE(edit->ClassName());
    const TControl* button = edit->Button();
    int outline = 0;
    for (int y = 0; y < button->Height(); ++y) {
      for (int x = 0; x < button->Width(); ++x) {
        const plat::Pixel p = PixelOf(button, x, y);
        ASSERT_NE(p, Px(clFuchsia)) << "the glyph's background shows at " << x << "," << y;
        // The button's own dark edges lie on its last row and column.
        const bool inside = x >= 2 && y >= 2 && x < button->Width() - 2 && y < button->Height() - 2;
        outline += inside && p == Px(clBlack) ? 1 : 0;
      }
    }
    EXPECT_GE(outline, 30) << "the folder's and the arrow's black lines are drawn";
    // The glyph's four corners are background: the face shows there (the glyph is centred).
    const int left = (button->Width() - 14) / 2;
    const int top = (button->Height() - 12) / 2;
    for (POINT corner : {POINT{0, 0}, POINT{13, 0}, POINT{0, 11}, POINT{13, 11}}) {
      EXPECT_EQ(PixelOf(button, left + corner.x, top + corner.y), Px(clBtnFace))
          << corner.x << "," << corner.y;
    }
  }
}

TEST_F(ToolEditTest, EllipsisDotsAreCentred) {
  struct Case {
    int buttonWidth;
    std::vector<int> dotColumns;  // the first column of each dot in the glyph
  };
  // Glyph width w = button width - 6; gap g = (w - 6) / 2 within 1..3; first x = (w - 6 - 2g) / 2.
  for (const Case& c : {Case{21, {1, 6, 11}}, Case{13, {0, 3, 6}}, Case{16, {0, 4, 8}}}) {
    auto* edit = NewEdit<TFilenameEdit>();
    edit->SetGlyphKind(gkEllipsis);
    edit->SetButtonWidth(c.buttonWidth);
    if (edit->ButtonWidth() != c.buttonWidth) {
      edit->SetButtonWidth(c.buttonWidth + 1);
      edit->SetButtonWidth(c.buttonWidth);
    }
    TBitmap* g = edit->Glyph();
    ASSERT_EQ(g->Width(), c.buttonWidth - 6);
    std::vector<int> starts;
    for (int x = 0; x < g->Width(); ++x) {
      const bool dark = (g->Image().ScanLine(1)[x] & plat::kPixelMask) == plat::ToPixel(RGB(0, 0, 0));
      const bool darkBefore =
          x > 0 && (g->Image().ScanLine(1)[x - 1] & plat::kPixelMask) == plat::ToPixel(RGB(0, 0, 0));
      if (dark && !darkBefore) {
        starts.push_back(x);
      }
      EXPECT_EQ(dark, (g->Image().ScanLine(2)[x] & plat::kPixelMask) == plat::ToPixel(RGB(0, 0, 0)));
      EXPECT_NE(g->Image().ScanLine(0)[x] & plat::kPixelMask, plat::ToPixel(RGB(0, 0, 0)));
    }
    EXPECT_EQ(starts, c.dotColumns) << c.buttonWidth;
    edit->Free();
  }
}

TEST_F(ToolEditTest, TypedTextNeverRunsUnderTheButton) {
  auto* edit = NewEdit<TFilenameEdit>();
  edit->SetWidth(80);
  ShowAndFocus(edit);
  RECT format{};
  plat::SendMessage(edit->Handle(), plat::EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
  EXPECT_LE(format.right, edit->ButtonContainer()->Left());
  const TControl* box = edit->ButtonContainer();
  const std::vector<plat::Pixel> before = PixelsOf(box, box->Width(), box->Height());
  fDisplay->TypeText("a very long name that does not fit");
  EXPECT_EQ(edit->Text(), "a very long name that does not fit");
  EXPECT_EQ(PixelsOf(box, box->Width(), box->Height()), before);
  // The button's left frame blends into the edit: button face, then highlight from the second row.
  EXPECT_EQ(PixelOf(edit->Button(), 0, 3), Px(clBtnFace));
  EXPECT_EQ(PixelOf(edit->Button(), 1, 3), Px(clBtnHighlight));
  // Container placement with a 3D single border: 4 pixels shorter than the edit, at its client's right.
  EXPECT_EQ(box->Height(), edit->Height() - 4);
  EXPECT_EQ(box->Left(), edit->Width() - edit->ButtonWidth() - 4);
  // A height below the font's minimum is raised to it.
  edit->SetHeight(4);
  EXPECT_GT(edit->Height(), 10);
}

TEST_F(ToolEditTest, ADisabledEditShowsGreyText) {
  auto* edit = NewEdit<TFilenameEdit>();
  edit->SetText("WWWW");
  edit->SetEnabled(false);
  fForm->Show();
  Flush();
  EXPECT_FALSE(edit->Button()->Enabled());
  int grey = 0;
  int black = 0;
  for (int y = 0; y < edit->ClientHeight(); ++y) {
    for (int x = 0; x < 60; ++x) {
      const plat::Pixel p = PixelOf(edit, x, y);
      grey += p == Px(clGrayText) ? 1 : 0;
      black += p == Px(clWindowText) ? 1 : 0;
    }
  }
  EXPECT_GT(grey, 10);
  EXPECT_EQ(black, 0);
}

// A combo edit with a popup: an edit standing in for a drop-down list.
class PopupComboEdit : public TFilenameEdit {
 public:
  using TCustomComboEdit::SetPopup;
  using TFilenameEdit::TFilenameEdit;
};

TEST_F(ToolEditTest, APopupOpensWithTheTextAndGivesItsValueBack) {
  auto* edit = NewEdit<PopupComboEdit>();
  auto* popup = new TEdit(fForm);
  popup->SetParent(fForm);
  popup->SetVisible(false);
  edit->SetPopup(popup);
  edit->SetText("first");
  ShowAndFocus(edit);
  fDisplay->KeyChord({VK_MENU}, VK_DOWN);
  EXPECT_TRUE(edit->PopupVisible());
  EXPECT_TRUE(popup->Visible());
  EXPECT_EQ(popup->Text(), "first");
  EXPECT_EQ(popup->Top(), edit->Top() + edit->Height());
  popup->SetText("second");
  fDisplay->KeyPress(VK_RETURN);  // accepts
  EXPECT_FALSE(popup->Visible());
  EXPECT_EQ(edit->Text(), "second");
  fDisplay->KeyChord({VK_MENU}, VK_DOWN);
  popup->SetText("third");
  fDisplay->KeyPress(VK_ESCAPE);  // cancels
  EXPECT_FALSE(edit->PopupVisible());
  EXPECT_EQ(edit->Text(), "second");
}

}  // namespace

namespace {

class ToolEditStreamTest : public controlstest::ControlsTest {};

TEST_F(ToolEditStreamTest, FormResourcesKeepOnlyWhatDiffers) {
  RegisterToolComponents();
  auto* form = new TForm(Application);
  ReadComponentResource(form,
                        "object Form1: TForm\n"
                        "  object FileEdit: TFilenameEdit\n"
                        "    Left = 8\n"
                        "    Top = 8\n"
                        "    Width = 200\n"
                        "    Height = 21\n"
                        "    NumGlyphs = 1\n"
                        "    Text = 'a.ftp'\n"
                        "  end\n"
                        "  object Custom: TFilenameEdit\n"
                        "    Width = 200\n"
                        "    GlyphKind = gkCustom\n"
                        "  end\n"
                        "  object Wait: TUxSpinEdit\n"
                        "    Value = 10\n"
                        "  end\n"
                        "end\n");
  auto* file = static_cast<TFilenameEdit*>(form->FindComponent("FileEdit"));
  auto* custom = static_cast<TFilenameEdit*>(form->FindComponent("Custom"));
  auto* wait = static_cast<TUxSpinEdit*>(form->FindComponent("Wait"));
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->Text(), "a.ftp");
  EXPECT_EQ(file->Glyph()->Width(), 14);
  EXPECT_TRUE(custom->Glyph() == nullptr || custom->Glyph()->Empty());  // read as custom: no glyph
  EXPECT_EQ(wait->Value(), 10);
  const std::string written = WriteComponentResource(form);
  for (const char* absent : {"GlyphKind = gkDefault", "ButtonWidth", "Glyph.Data", "Increment", "MinValue"}) {
    EXPECT_EQ(written.find(absent), std::string::npos) << absent;
  }
  for (const char* present : {"GlyphKind = gkCustom", "Value = 10", "Text = 'a.ftp'"}) {
    EXPECT_NE(written.find(present), std::string::npos) << present;
  }
  // The sub-controls are the edits' own: nothing of them is written.
  EXPECT_EQ(written.find("TEditButton"), std::string::npos);
  EXPECT_EQ(written.find("TUxSpinButton"), std::string::npos);
}

TEST_F(ToolEditStreamTest, AnEditBeingDesignedTakesNoDrops) {
  auto* form = new TForm(Application);
  form->SetBorderStyle(bsNone);
  form->SetBounds(0, 0, 240, 80);
  auto* edit = new TFilenameEdit(form);
  edit->SetParent(form);
  edit->SetBounds(10, 10, 200, 21);
  form->SetDesigning(true);
  edit->SetAcceptFiles(true);
  form->Show();
  Flush();
  EXPECT_EQ(plat::GetWindowLongPtr(edit->Handle(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);
  form->SetDesigning(false);
  edit->RecreateWnd();
  Flush();
  EXPECT_NE(plat::GetWindowLongPtr(edit->Handle(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);
}

}  // namespace
