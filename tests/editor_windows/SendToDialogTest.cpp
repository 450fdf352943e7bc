// The Send-To description dialog as its form resource makes it: its texts, the characters its edit field
// swallows, and which descriptions it closes with OK.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/windows/CreateASendToF.h"
#include "tests/controls/ControlsFixture.h"
#include "tests/uisupport/ManualClock.h"

namespace {

using controlstest::ControlsTest;

// TestClock is called before the base SetUp, so the manual test clock is in place ahead of
// anything the controls fixture does.
class SendToDialogTest : public ControlsTest {
 protected:
  void SetUp() override {
    testsupport::TestClock();
    ControlsTest::SetUp();
  }
};

// Only the values the form resource gives the dialog are checked here; the dialog is never shown,
// and it is created with Application as its owner and not deleted in this test.
TEST_F(SendToDialogTest, ReadsItsTextsAndButtons) {
  auto* dialog = new TCreateASendTo(Application);
  EXPECT_EQ(dialog->Caption(), "CreateASendTo");
  EXPECT_EQ(dialog->Width(), 468);
  EXPECT_EQ(dialog->Height(), 178);
  // The second entry ends in a space because its sentence wraps onto the next entry; the empty
  // string is the memo's blank line.
  const std::vector<std::string> lines = {
      "This will create a new menu item in Windows Explorer's Send-To context menu.",
      "This will allow you to send files from the Windows Explorer to the site to which this script is ",
      "designed to send them!", "",
      "Please provide a description and afterwards - Click [OK] to continue, otherwise [Cancel]..."};
  // The count is asserted first, so the loop below never asks the memo for a line it does not
  // have.
  ASSERT_EQ(dialog->Memo1->Lines()->Count(), static_cast<int>(lines.size()));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(dialog->Memo1->Lines()->Strings(static_cast<int>(i)), lines[i]) << i;
  }
  EXPECT_EQ(dialog->Memo1->Color(), clBtnFace);
  EXPECT_EQ(dialog->Memo1->Alignment(), taCenter);
  EXPECT_EQ(dialog->Label1->Caption(), "Description:");
  EXPECT_EQ(dialog->Edit1->Width(), 347);
  EXPECT_EQ(dialog->Button1->Caption(), "OK");
  EXPECT_TRUE(dialog->Button1->Default());
  EXPECT_EQ(dialog->Button1->ModalResult(), mrOk);
  EXPECT_EQ(dialog->Button2->Caption(), "Cancel");
  EXPECT_TRUE(dialog->Button2->Cancel());
  EXPECT_EQ(dialog->Button2->ModalResult(), mrCancel);
}

// Typed into the field, "*", "/", ":", "?" and the backslash have no effect; double quote, "<", ">" and
// "|" go in.
TEST_F(SendToDialogTest, EditSwallowsTheCharactersAFileNameCannotHold) {
  // The field is focused and the loop flushed before typing, because TypeText sends its keystrokes
  // to whichever control holds the focus.
  auto* dialog = new TCreateASendTo(Application);
  dialog->Show();
  dialog->Edit1->SetFocus();
  Flush();
  // Traced: the five swallowed characters drop out of "a*b/c:d?e\f", leaving "abcdef", and the
  // rest follows unchanged.
  fDisplay->TypeText("a*b/c:d?e\\f\"g<h>i|j");
  Flush();
  EXPECT_EQ(dialog->Edit1->Text(), "abcdef\"g<h>i|j");
  // The resulting text is a description the dialog accepts, so OK is enabled.
  EXPECT_TRUE(dialog->Button1->Enabled());
}

// OK is offered and closes the dialog only for a description that can name a new program.
TEST_F(SendToDialogTest, RefusesOkForDescriptionsThatCannotNameAProgram) {
  // Shown with an empty field, OK starts disabled.
  auto* dialog = new TCreateASendTo(Application);
  dialog->Show();
  EXPECT_FALSE(dialog->Button1->Enabled());
  struct Case {
    const char* text;
    bool accepted;
  };
  // These texts are set with SetText, which skips the keystroke filter, so "pasted/slash" reaches
  // the description check and is refused there, while quotes and angle brackets pass both.
  for (const Case& c : {Case{"Nightly fetch", true}, Case{"", false}, Case{"   ", false}, Case{".", false},
                        Case{"..", false}, Case{"ostwick", false}, Case{"Tavenko.bin", false},
                        Case{"Scripts", false}, Case{"pasted/slash", false}, Case{"a \"b\" <c>", true}}) {
    dialog->Edit1->SetText(c.text);
    EXPECT_EQ(dialog->Button1->Enabled(), c.accepted) << c.text;
    // With mrOk the close is allowed only for an accepted text; with mrCancel it is always
    // allowed, whatever the text.
    dialog->SetModalResult(mrOk);
    EXPECT_EQ(dialog->CloseQuery(), c.accepted) << c.text;
    dialog->SetModalResult(mrCancel);
    EXPECT_TRUE(dialog->CloseQuery()) << c.text;
  }
}

TEST_F(SendToDialogTest, ModalDialogGivesOkOrCancel) {
  struct Case {
    bool ok;
    TModalResult result;
  };
  for (const Case& c : {Case{true, mrOk}, Case{false, mrCancel}}) {
    auto* dialog = new TCreateASendTo(Application);
    // The dialog's own OnShow handler is kept and called first, so replacing the event does not
    // skip it; the description is then set, so OK is enabled before it is clicked.
    TNotifyEvent shown = dialog->OnShow;
    dialog->OnShow = [&](TObject* sender) {
      if (shown) {
        shown(sender);
      }
      dialog->Edit1->SetText("Nightly");
      (c.ok ? dialog->Button1 : dialog->Button2)->Click();
    };
    // The click made inside OnShow ends the modal run, so ShowModal returns that button's
    // ModalResult and the dialog is hidden again.
    EXPECT_EQ(dialog->ShowModal(), c.result);
    EXPECT_FALSE(dialog->Visible());
    EXPECT_EQ(dialog->Edit1->Text(), "Nightly");
    // Each case deletes its dialog, so the next case starts from a fresh one.
    delete dialog;
  }
}

}  // namespace
