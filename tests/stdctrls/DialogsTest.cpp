// Dialog routines without a display: they write to standard error and answer by themselves.
#include <gtest/gtest.h>
#include <unistd.h>

#include "framework/stdctrls/Dialogs.h"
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
