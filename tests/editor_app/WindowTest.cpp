// The editor's main window in this process on the headless backend, over a program folder in a temporary
// home, driven through its buttons, list and menus: Run and View log with the programs they start, the
// registry item, and the Power menu's Send-To items and stand-alone programs. Message boxes answer with
// their default button and write their text to standard error; dialogs that must give an answer are
// real windows answered by scripted keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "editor/ScriptingEditorF.h"
#include "editor/core/Launcher.h"
#include "editor/core/SendTo.h"
#include "editor/windows/TextViewerF.h"
#include "platform/dialogs/CommDlg.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/window/ControlTypes.h"
#include "tests/controls/ControlsFixture.h"
#include "tests/editor_app/ProgramFolder.h"
#include "tests/uisupport/ModalAnswer.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;

class WindowTest : public controlstest::ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    fAnswer = std::make_unique<testsupport::ModalAnswer>(*fDisplay);
    fs::create_directories(fRecords + "/bin");
  }
  void TearDown() override {
    fAnswer.reset();
    plat::SetDialogWindowsOnHeadless(false);
    ControlsTest::TearDown();
  }

  // The main window over the program folder, shown.
  TScriptingEditor* Open() {
    fWindow = new TScriptingEditor(Application, fFolder.Path());
    fWindow->Show();
    Flush();
    return fWindow;
  }

  // Replaces the runner by a program that records, when it starts, its arguments (its own path first)
  // and the bytes of the script it was given.
  void StubRunner() {
    WriteExecutable(
        fFolder.Path() + "ostwick",
        "#!/bin/sh\nr='" + fRecords +
            "'\n"
            "cat \"$1\" > \"$r/script\" 2> /dev/null\n"
            "{ printf '%s\\n' \"$0\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$r/argv.new\"\n"
            "mv \"$r/argv.new\" \"$r/argv\"\n");
  }
  // A program on PATH that records its arguments. It finds its own tools on this process's PATH, as the
  // test narrows the editor's.
  std::string StubOnPath(const std::string& name) {
    const std::string path = fRecords + "/bin/" + name;
    const std::string record = fRecords + "/" + name;
    WriteExecutable(path, "#!/bin/sh\nPATH='" + std::string(getenv("PATH")) +
                              "'\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + record +
                              ".new'\nmv '" + record + ".new' '" + record + "'\n");
    return path;
  }
  // What a stub recorded, once it has; "" when it did not within the limit.
  std::string Recorded(const std::string& name) {
    const std::string path = fRecords + "/" + name;
    if (!WaitInFolder(fRecords, [&] { return fs::exists(path); })) {
      return "";
    }
    return testsupport::ReadFile(path);
  }

  // The user clicks the list's row (0 the first) or a button of the top bar.
  void ClickRow(int row) {
    fDisplay->Click(ScreenPoint(fWindow->fList, 20, row * 16 + 8));
    Flush();
  }
  void ClickButton(TControl* button) {
    fDisplay->Click(ScreenPoint(button, button->Width() / 2, button->Height() / 2));
    Flush();
  }
  // Types a line at the caret and presses Enter.
  void TypeLineInWorkbench(const std::string& text) {
    fWindow->Memo1->SetFocus();
    fDisplay->TypeText(text);
    fDisplay->KeyPress(VK_RETURN);
    Flush();
  }
  // Runs the action and gives what message boxes it showed wrote on standard error.
  static std::string Shown(const std::function<void()>& action) {
    testing::internal::CaptureStderr();
    action();
    Flush();
    return testing::internal::GetCapturedStderr();
  }
  // Whether the Power menu's three items are enabled, as it shows them when it drops down.
  std::vector<bool> PowerItems() {
    fWindow->Power1->Click();
    return {fWindow->AddthisscripttoExplorersSendTocontextmenu1->Enabled(),
            fWindow->RemovethisscriptfromExplorersSendTocontextmenu1->Enabled(),
            fWindow->CreateaEXEprogramforthescript1->Enabled()};
  }

  testsupport::TempHome fHome;
  ProgramFolder fFolder{fHome, false};
  std::string fRecords = fHome.Path() + "/records";
  TScriptingEditor* fWindow = nullptr;
  std::unique_ptr<testsupport::ModalAnswer> fAnswer;
};

TEST_F(WindowTest, RunSavesFirstThenStartsTheRunnerOnTheSelectedScript) {
  StubRunner();
  const std::string script = fFolder.WriteScript("first.ftp", "connect\r\n");
  Open();
  ClickRow(0);
  ASSERT_EQ(fWindow->Core().CurrentFile(), script);
  TypeLineInWorkbench("; x");
  ASSERT_TRUE(fWindow->Core().Modified());
  ClickButton(fWindow->UxSpeedButton3);
  EXPECT_EQ(Recorded("argv"), fFolder.Path() + "ostwick\n" + script + "\n");
  // The runner read the saved text, the typed line included.
  EXPECT_EQ(testsupport::ReadFile(fRecords + "/script"), "; x\r\nconnect\r\n");
  EXPECT_FALSE(fWindow->Core().Modified());
}

TEST_F(WindowTest, RunWithoutASelectionGivesAnEmptyPathAndACancelledSaveStartsNothing) {
  StubRunner();
  Open();
  fWindow->Executethescript1->Click();
  EXPECT_EQ(Recorded("argv"), fFolder.Path() + "ostwick\n\n");
  fs::remove(fRecords + "/argv");

  // A new script asks for a name first; the save dialog cancelled (no dialog windows), nothing starts.
  fWindow->Default1->Click();
  ASSERT_TRUE(fWindow->Core().Modified());
  const std::size_t started = fWindow->Launcher().Started().size();
  ClickButton(fWindow->UxSpeedButton3);
  EXPECT_EQ(fWindow->Launcher().Started().size(), started);
  EXPECT_TRUE(fWindow->Core().Modified());
  EXPECT_FALSE(fs::exists(fRecords + "/argv"));
}

TEST_F(WindowTest, TheRunnerWritesItsHistoryWhichViewLogHandsOnOrShows) {
  const std::string script = fFolder.WriteScript(
      "lets make.ftp", "NUMVARIABLE n\r\nLET n=2+3\r\nLOCAL-MD \"" + fHome.Path() + "/made %%n%%\"\r\n");
  const std::string history = fFolder.Scripts() + "/lets make.History.txt";
  Open();
  ClickRow(0);
  // No log yet.
  EXPECT_EQ(Shown([&] { ClickButton(fWindow->UxSpeedButton5); }), "Information: No log available!\n");

  ClickButton(fWindow->UxSpeedButton3);
  ASSERT_TRUE(WaitInFolder(fFolder.Scripts(), [&] { return fs::exists(history); }));
  EXPECT_TRUE(fs::is_directory(fHome.Path() + "/made 5"));
  EXPECT_NE(testsupport::ReadFile(history).find("End script lets make.ftp"), std::string::npos);

  // The desktop's viewer gets the log.
  StubOnPath("xdg-open");
  {
    testsupport::ScopedEnv path("PATH", fRecords + "/bin");
    fWindow->Viewlogofcurrentscript1->Click();
    EXPECT_EQ(Recorded("xdg-open"), history + "\n");
  }
  // Without it and without VISUAL the editor's own viewer shows it.
  testsupport::TempDir nothing;
  testsupport::ScopedEnv path("PATH", nothing.Path());
  testsupport::ScopedEnv visual("VISUAL", "");
  ClickButton(fWindow->UxSpeedButton5);
  TTextViewer* viewer = nullptr;
  for (int i = 0; i < fWindow->ComponentCount(); ++i) {
    if (auto* form = dynamic_cast<TTextViewer*>(fWindow->Components(i))) {
      viewer = form;
    }
  }
  ASSERT_NE(viewer, nullptr);
  EXPECT_TRUE(viewer->Visible());
  EXPECT_EQ(viewer->Caption(), history);
  EXPECT_EQ(viewer->Memo1->Lines()->Text(), testsupport::ReadFile(history));
}

TEST_F(WindowTest, ApplyAsksAndRegistersWithoutTouchingWizardIni) {
  Open();
  const std::string wizardIni = fFolder.Path() + "Wizard.ini";
  const std::string flag = testsupport::ReadFile(wizardIni);
  ASSERT_NE(flag.find("Done FTP=1"), std::string::npos);
  const std::string entry =
      std::string(getenv("XDG_DATA_HOME")) + "/applications/vantorel-ftp-scripts.desktop";
  fs::remove(entry);

  // Answered No: nothing is registered.
  plat::SetDialogWindowsOnHeadless(true);
  fAnswer->Keys({VK_ESCAPE}).Arm();
  fWindow->ApplyVantoreltoWindowsRegistry1->Click();
  Flush();
  EXPECT_TRUE(fAnswer->Ran());
  EXPECT_EQ(fAnswer->ActiveCaption(), "Confirmation");
  EXPECT_FALSE(fs::exists(entry));
  plat::SetDialogWindowsOnHeadless(false);

  // Answered Yes (the default button).
  EXPECT_EQ(
      Shown([&] { fWindow->ApplyVantoreltoWindowsRegistry1->Click(); }),
      "Confirmation:   This option will make Skyloft the default application\nfor servicing .FTP script "
      "files. \n  This will make you able to simply Double-click on such a file\nin Explorer to execute "
      "it. \n  Other programs will be able to execute such scripts, like, f.ex., \nWindows Scheduler, "
      "etc, etc...\n\nDo you want to continue?\n");
  EXPECT_NE(testsupport::ReadFile(entry).find("Exec=" + std::string(getenv("XDG_DATA_HOME")) +
                                              "/vantorel/bin/ostwick %f"),
            std::string::npos);
  EXPECT_EQ(testsupport::ReadFile(wizardIni), flag);
}

TEST_F(WindowTest, SendToItemsAndProgramsThroughThePowerMenu) {
  StubRunner();
  const std::string script = fFolder.WriteScript("plain.ftp", "connect\r\n");
  Open();
  ClickRow(0);
  ASSERT_EQ(PowerItems(), (std::vector<bool>{true, true, true}));

  // Add: the script refers to no parameters, so the question comes first (Yes, its default); then the
  // description dialog.
  fAnswer->Text("Nightly").Keys({VK_RETURN}).Arm();
  EXPECT_EQ(Shown([&] { fWindow->AddthisscripttoExplorersSendTocontextmenu1->Click(); }),
            "Confirmation: The SendTo menu is used to send selected files from the Windows Explorer\nto the "
            "Script for it's purpose. This script however, does not contain\nany reference to such "
            "parameters, like \"%%Param1%%\" or the command \"ALLPARAMS\"\n\nAre you sure you want to add "
            "this script to the SendTo menu?\n");
  ASSERT_TRUE(fAnswer->Ran());
  EXPECT_EQ(fAnswer->ActiveCaption(), "CreateASendTo");
  const std::string item = SendToFolder() + "/Nightly.desktop";
  ASSERT_TRUE(fs::exists(item));
  EXPECT_NE(testsupport::ReadFile(item).find("Comment=Nightly [" + script + "]"), std::string::npos);
  EXPECT_EQ(Capture({fFolder.Path() + "Nightly", "a.txt", "b.txt"}), "");
  EXPECT_EQ(Recorded("argv"), fFolder.Path() + "ostwick\n" + script + "\na.txt\nb.txt\n");
  fs::remove(fRecords + "/argv");

  // Remove: one question for the item (Yes, its default); the program and the entry go.
  EXPECT_EQ(Shown([&] { fWindow->RemovethisscriptfromExplorersSendTocontextmenu1->Click(); }),
            "Confirmation: Remove Nightly from the \"SendTo\" Menu?\n");
  EXPECT_FALSE(fs::exists(item));
  EXPECT_FALSE(fs::exists(fFolder.Path() + "Nightly"));

  // Create: the save dialog proposes the script's name in the program folder; the program it makes runs
  // the script with the files it is given.
  plat::SetDialogWindowsOnHeadless(true);
  const std::string program = fHome.Path() + "/plain fetch";
  std::string proposed;
  fAnswer
      ->Do([&] {
        proposed = plat::GetWindowText(plat::GetDlgItem(plat::GetActiveWindow(), plat::kFileNameId));
      })
      .Text(program)
      .Keys({VK_RETURN})
      .Arm();
  fWindow->CreateaEXEprogramforthescript1->Click();
  Flush();
  plat::SetDialogWindowsOnHeadless(false);
  ASSERT_TRUE(fAnswer->Ran());
  EXPECT_EQ(fAnswer->ActiveCaption(), "Create EXE file for script...");
  EXPECT_EQ(proposed, "plain");
  EXPECT_EQ(Capture({program, "a.txt", "b.txt"}), "");
  EXPECT_EQ(Recorded("argv"), fFolder.Path() + "ostwick\n" + script + "\na.txt\nb.txt\n");
}

}  // namespace
}  // namespace apptest
