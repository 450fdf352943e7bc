// The print dialog on the destinations of a CUPS scheduler of the test's own.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/controls/Printers.h"
#include "framework/stdctrls/Dialogs.h"
#include "platform/controls/CommCtrl.h"
#include "tests/dialogs/DialogFixture.h"
#include "tests/support/CupsScheduler.h"

namespace {

using dialogtest::DialogTest;

// Each test runs against its own scheduler with two file queues: testq is added with true and
// other with false. It also runs under a temporary home and with PAPERSIZE a4.
class PrintDialogTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    fPaper = std::make_unique<testsupport::ScopedEnv>("PAPERSIZE", "a4");
    fScheduler = std::make_unique<testsupport::CupsScheduler>();
    ASSERT_TRUE(fScheduler->Started()) << fScheduler->Error();
    ASSERT_FALSE(fScheduler->AddFileQueue("testq", true).empty()) << fScheduler->Error();
    ASSERT_FALSE(fScheduler->AddFileQueue("other", false).empty()) << fScheduler->Error();
    // A new TPrinter is installed once the queues exist, so it lists them; SetPrinter hands back
    // the old one, which is deleted.
    delete SetPrinter(new TPrinter());
  }
  void TearDown() override {
    // The hidden destinations and the printer are reset before the scheduler stops, so no printer
    // outlives the test's queues.
    plat::SetPrintDestinationsHidden(false);
    delete SetPrinter(new TPrinter());
    fScheduler.reset();
    DialogTest::TearDown();
  }

  // Presses the upper arrow of the dialog's up-down.
  void PressUp() {
    HWND upDown = plat::GetDlgItem(plat::GetActiveWindow(), plat::kCopiesUpDownId);
    RECT r;
    plat::GetWindowRect(upDown, r);
    // The click lands at the middle column, 3 pixels below the top, inside the upper arrow: a
    // control at top 200 is clicked at y 203.
    fDisplay->Click(POINT{(r.left + r.right) / 2, r.top + 3});
  }

  testsupport::TempHome fHome;
  std::unique_ptr<testsupport::ScopedEnv> fPaper;
  std::unique_ptr<testsupport::CupsScheduler> fScheduler;
};

TEST_F(PrintDialogTest, ListsTheSchedulersQueuesWithTheDefaultChosen) {
  TPrintDialog dialog(nullptr);
  std::vector<std::string> names;
  std::string chosen;
  bool fileEnabled = true;
  fAnswer
      ->Do([&] {
        names = ListTexts(plat::kPrinterListId);
        chosen = ControlText(plat::kPrinterListId);
        fileEnabled = plat::IsWindowEnabled(plat::GetDlgItem(plat::GetActiveWindow(), plat::kPrintFileId));
      })
      .Keys({VK_ESCAPE})
      .Arm();
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(fAnswer->ActiveCaption(), "Print");
  // Three rows: the two queues in any order, and the file entry always last.
  ASSERT_EQ(names.size(), 3u);
  EXPECT_NE(std::find(names.begin(), names.end(), "testq"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "other"), names.end());
  EXPECT_EQ(names.back(), "Print to file (PDF)");
  EXPECT_EQ(chosen, "testq");
  // The file field is disabled while a queue is chosen.
  EXPECT_FALSE(fileEnabled);
  EXPECT_EQ(Printer()->Printers()->Strings(Printer()->PrinterIndex()), "testq");
}

TEST_F(PrintDialogTest, TheUsersDefaultFromLpdestOrPrinterIsPreselected) {
  struct Case {
    const char* lpdest;
    const char* printer;
    const char* chosen;
  };
  const Case cases[] = {
      {"other", nullptr, "other"},
      {nullptr, "other", "other"},
      {"testq", "other", "testq"},  // LPDEST comes first
  };
  for (const Case& c : cases) {
    std::unique_ptr<testsupport::ScopedEnv> lpdest;
    std::unique_ptr<testsupport::ScopedEnv> printer;
    if (c.lpdest != nullptr) {
      lpdest = std::make_unique<testsupport::ScopedEnv>("LPDEST", c.lpdest);
    }
    if (c.printer != nullptr) {
      printer = std::make_unique<testsupport::ScopedEnv>("PRINTER", c.printer);
    }
    // A new TPrinter per case reads LPDEST and PRINTER as they are now; the ScopedEnv objects
    // restore them at the end of each pass.
    delete SetPrinter(new TPrinter());
    TPrintDialog dialog(nullptr);
    std::string chosen;
    fAnswer->Do([&] { chosen = ControlText(plat::kPrinterListId); }).Keys({VK_ESCAPE}).Arm();
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(chosen, c.chosen);
    EXPECT_EQ(Printer()->Printers()->Strings(Printer()->PrinterIndex()), c.chosen);
  }
}

TEST_F(PrintDialogTest, ChoiceBecomesThePrintersDestinationFileAndCopies) {
  struct Case {
    const char* name;
    bool existing;
    std::vector<UINT> question;  // keys for the replace question; its default is No
    bool accepted;
  };
  const Case cases[] = {
      {"new file", false, {}, true},
      {"existing file kept", true, {VK_RETURN}, false},
      {"existing file replaced", true, {VK_TAB, VK_RETURN}, true},
  };
  for (const Case& c : cases) {
    delete SetPrinter(new TPrinter());
    std::string file = fDir.File(std::string(c.name) + ".pdf");
    if (c.existing) {
      fDir.Write(std::string(c.name) + ".pdf", "old");
    }
    TPrintDialog dialog(nullptr);
    testsupport::ModalAnswer question(*fDisplay);
    question.Keys(c.question);
    std::string copiesShown;
    // End selects the last row, the file entry, and Tab moves to the file field where the path is
    // typed; the up-down then raises copies from 1 to 2.
    fAnswer->Keys({VK_END, VK_TAB})
        .Text(file)
        .Do([&] { PressUp(); })
        .Do([&] { copiesShown = ControlText(plat::kCopiesId); })
        .Do([&] {
          if (!c.question.empty()) {
            question.Arm();
          }
        })
        .Keys({VK_RETURN, VK_ESCAPE})
        .Arm();
    EXPECT_EQ(dialog.Execute(), c.accepted) << c.name;
    EXPECT_EQ(copiesShown, "2") << c.name;
    EXPECT_EQ(question.Ran(), !c.question.empty()) << c.name;
    TPrinter* printer = Printer();
    if (c.accepted) {
      EXPECT_TRUE(printer->PrintingToFile()) << c.name;
      EXPECT_EQ(printer->OutputFile(), file) << c.name;
      EXPECT_EQ(printer->Copies(), 2) << c.name;
      EXPECT_EQ(dialog.Copies(), 2) << c.name;
    } else {
      // A refused dialog leaves the new TPrinter as it was: not printing to a file, no output file
      // and one copy.
      EXPECT_FALSE(printer->PrintingToFile()) << c.name;
      EXPECT_EQ(printer->OutputFile(), "") << c.name;
      EXPECT_EQ(printer->Copies(), 1) << c.name;
    }
  }
}

TEST_F(PrintDialogTest, WithoutDestinationsItSaysSoAndWithoutADisplayItCancels) {
  plat::SetPrintDestinationsHidden(true);
  delete SetPrinter(new TPrinter());
  TPrintDialog dialog(nullptr);
  // With no destinations a message is shown, and Enter dismisses it; Ran() shows that the script
  // ran.
  fAnswer->Keys({VK_RETURN}).Arm();
  EXPECT_FALSE(dialog.Execute());
  EXPECT_TRUE(fAnswer->Ran());
  EXPECT_EQ(fAnswer->ActiveCaption(), "Print");

  plat::SetPrintDestinationsHidden(false);
  delete SetPrinter(new TPrinter());
  // With no dialog windows on the headless display, Execute cancels at once and writes only the
  // dialog's caption to standard error.
  plat::SetDialogWindowsOnHeadless(false);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Print\n");
}

}  // namespace
