// Dialog routines without a display: they write to standard error and answer by themselves.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/controls/Timer.h"
#include "framework/stdctrls/Dialogs.h"
#include "framework/stdctrls/StdCtrls.h"
#include "platform/dialogs/Dialogs.h"
#include "tests/controls/ControlsFixture.h"

namespace {

using controlstest::ControlsTest;

struct DlgCase {
  TMsgDlgType type;
  TMsgDlgButtons buttons;
  int expected;
  const char* caption;
};

TEST_F(ControlsTest, MessageDlgAnswersWithItsDefaultButtonAndWritesToStandardError) {
  const DlgCase cases[] = {
      {mtWarning, TMsgDlgButtons{mbOK}, mrOk, "Warning"},
      {mtConfirmation, mbYesNoCancel, mrYes, "Confirmation"},
      {mtError, mbOKCancel, mrOk, "Error"},
      {mtInformation, mbAbortRetryIgnore, mrAbort, "Information"},
      {mtConfirmation, TMsgDlgButtons{mbNo, mbCancel}, mrNo, "Confirmation"},
  };
  for (const DlgCase& c : cases) {
    testing::internal::CaptureStderr();
    int answer = MessageDlg("Line one\rline two\r\nline three", c.type, c.buttons, 0);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, c.expected) << c.caption;
    EXPECT_EQ(err, std::string(c.caption) + ": Line one\nline two\nline three\n");
  }
}

TEST_F(ControlsTest, MessageBoxAnswersWithTheChosenDefaultButton) {
  struct Case {
    UINT type;
    int expected;
  };
  for (const Case& c : {Case{MB_OK, plat::IDOK}, Case{plat::MB_YESNO | plat::MB_DEFBUTTON2, plat::IDNO},
                        Case{plat::MB_RETRYCANCEL, plat::IDRETRY},
                        Case{plat::MB_OKCANCEL | plat::MB_DEFBUTTON4, plat::IDOK}}) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(plat::MessageBox(nullptr, "text", "Caption", c.type), c.expected);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Caption: text\n");
  }
}

TEST_F(ControlsTest, ShowMessageUsesTheApplicationTitle) {
  Application->SetTitle("FTP Scripts vantorel...");
  testing::internal::CaptureStderr();
  ShowMessage("Done");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "FTP Scripts vantorel...: Done\n");
}

TEST_F(ControlsTest, InputBoxWithoutATerminalAnswersCancel) {
  if (isatty(STDIN_FILENO) != 0) {
    GTEST_SKIP() << "standard input is a terminal";
  }
  std::string value = "kept";
  EXPECT_FALSE(InputQuery("Caption", "Prompt", value));
  EXPECT_EQ(value, "kept");
  EXPECT_EQ(InputBox("Caption", "Prompt", "default"), "default");
}

}  // namespace

namespace {

// Dialogs as windows on the headless backend, answered by keys a timer types inside their nested loop.
class DialogWindowsTest : public controlstest::ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    plat::SetDialogWindowsOnHeadless(true);
    fTimer = new TTimer(Application);
    fTimer->SetInterval(10);
    fTimer->SetEnabled(false);
  }
  void TearDown() override {
    plat::SetDialogWindowsOnHeadless(false);
    ControlsTest::TearDown();
  }
  // Once the dialog is up: types text, then presses the keys.
  void Answer(const std::string& text, std::vector<UINT> keys) {
    fTimer->OnTimer = [this, text, keys](TObject*) {
      fTimer->SetEnabled(false);
      fDialog = plat::GetActiveWindow();
      fCaption = plat::GetWindowText(fDialog);
      if (!text.empty()) {
        fDisplay->TypeText(text);
      }
      for (UINT key : keys) {
        fDisplay->KeyPress(key);
      }
    };
    fTimer->SetEnabled(true);
  }
  TTimer* fTimer = nullptr;
  HWND fDialog = nullptr;
  std::string fCaption;
};

TEST_F(DialogWindowsTest, MessageDlgButtonsAnswerToEnterTabAndEscape) {
  struct Case {
    std::vector<UINT> keys;
    int expected;
  };
  for (const Case& c : {Case{{VK_RETURN}, mrYes}, Case{{VK_TAB, VK_RETURN}, mrNo},
                        Case{{VK_ESCAPE}, mrCancel}, Case{{VK_TAB, VK_TAB, VK_SPACE}, mrCancel}}) {
    Answer("", c.keys);
    EXPECT_EQ(MessageDlg("Go on?\rReally", mtConfirmation, mbYesNoCancel, 0), c.expected);
    EXPECT_EQ(fCaption, "Confirmation");
    EXPECT_FALSE(plat::IsWindowOfLayer(fDialog));
  }
}

TEST_F(DialogWindowsTest, AButtonsUnderlinedLetterChoosesIt) {
  struct Case {
    std::string typed;
    std::vector<UINT> keys;
    int expected;
  };
  for (const Case& c : {Case{"n", {}, mrNo}, Case{"Y", {}, mrYes}, Case{"x", {VK_ESCAPE}, mrCancel}}) {
    SCOPED_TRACE(c.typed);
    Answer(c.typed, c.keys);
    EXPECT_EQ(MessageDlg("Remove it?", mtConfirmation, mbYesNoCancel, 0), c.expected);
  }
  // In an input box a letter is text, whatever the buttons say.
  std::string value;
  Answer("no", {VK_RETURN});
  EXPECT_TRUE(InputQuery("Name", "Enter a name:", value));
  EXPECT_EQ(value, "no");
}

TEST_F(DialogWindowsTest, InputQueryReturnsTheTypedTextOnOkOnly) {
  std::string value = "old";
  Answer("new text", {VK_RETURN});
  EXPECT_TRUE(InputQuery("Name", "Enter a name:", value));
  EXPECT_EQ(value, "new text");
  EXPECT_EQ(fCaption, "Name");
  Answer("other", {VK_ESCAPE});
  EXPECT_FALSE(InputQuery("Name", "Enter a name:", value));
  EXPECT_EQ(value, "new text");
  Answer("typed", {VK_ESCAPE});
  EXPECT_EQ(InputBox("Name", "Prompt", "fallback"), "fallback");
}

TEST_F(DialogWindowsTest, ModalDialogDisablesTheFormBehindIt) {
  auto* form = new TForm(Application);
  form->Show();
  bool enabledDuringDialog = true;
  fTimer->OnTimer = [&](TObject*) {
    fTimer->SetEnabled(false);
    enabledDuringDialog = plat::IsWindowEnabled(form->Handle());
    fDisplay->KeyPress(VK_RETURN);
  };
  fTimer->SetEnabled(true);
  ShowMessage("Hello");
  EXPECT_FALSE(enabledDuringDialog);
  EXPECT_TRUE(plat::IsWindowEnabled(form->Handle()));
}

// A box is wide enough for its caption: the title bar of a box with a short message shows the caption as
// the title bar of a box made wide by its message does, not cut short.
TEST_F(DialogWindowsTest, ABoxShowsItsWholeCaption) {
  Application->SetTitle("FTP Scripts vantorel...");
  struct Shown {
    int width = 0;
    std::vector<plat::Pixel> titleBar;  // the rows of the caption, up to the given width
  };
  auto show = [this](const std::string& message, int columns) {
    Shown shown;
    fTimer->OnTimer = [&](TObject*) {
      fTimer->SetEnabled(false);
      HWND box = plat::GetActiveWindow();
      plat::UpdateAllWindows();
      RECT r;
      plat::GetWindowRect(box, r);
      shown.width = r.right - r.left;
      const plat::Bitmap* pixels = plat::GetWindowPixels(box);
      const int rows = plat::GetSystemMetrics(SM_CYCAPTION);
      for (int y = 0; pixels != nullptr && y < rows; ++y) {
        for (int x = 0; x < std::min(columns, shown.width); ++x) {
          shown.titleBar.push_back(pixels->ScanLine(y)[x] & plat::kPixelMask);
        }
      }
      fDisplay->KeyPress(VK_RETURN);
    };
    fTimer->SetEnabled(true);
    ShowMessage(message);
    return shown;
  };
  // The columns of the short box's title bar left of its close button, against the same of a wide box.
  const Shown first = show("Done", 10000);
  const int columns = first.width - plat::GetSystemMetrics(SM_CXSIZE) - 8;
  const Shown narrow = show("Done", columns);
  const Shown wide = show(std::string(60, 'w'), columns);
  ASSERT_GT(wide.width, narrow.width);
  ASSERT_FALSE(narrow.titleBar.empty());
  EXPECT_EQ(narrow.titleBar, wide.titleBar);
}

// When a box ends, the keyboard is back with the control that had it, in the program and on the display.
TEST_F(DialogWindowsTest, TheFocusReturnsToTheControlThatHadItWhenABoxEnds) {
  auto* form = new TForm(Application);
  form->SetBounds(100, 100, 300, 200);
  auto* first = new TEdit(form);
  first->SetParent(form);
  first->SetBounds(10, 10, 100, 21);
  auto* second = new TEdit(form);
  second->SetParent(form);
  second->SetBounds(10, 40, 100, 21);
  form->Show();
  second->SetFocus();
  ASSERT_EQ(plat::GetFocus(), second->Handle());
  Answer("", {VK_RETURN});
  ShowMessage("Printed");
  EXPECT_EQ(plat::GetFocus(), second->Handle());
  EXPECT_EQ(plat::GetActiveWindow(), form->Handle());
  fDisplay->TypeText("x");
  EXPECT_EQ(second->Text(), "x");
  EXPECT_EQ(first->Text(), "");
}

}  // namespace
