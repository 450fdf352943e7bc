// The editor as `vantorel` starts it: its windows made by the program's own start (CreateEditorWindows,
// which main() runs), over a program folder in a temporary home with the real runner and engine beside
// it, on the headless backend in this process, and driven through its menus, list, workbench and
// dialogs. Message boxes answer with their default button and write their text to standard error
// unless a test shows them as windows and answers them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "components/fills/flxclass.h"
#include "editor/EditorProgram.h"
#include "editor/ScriptingEditorF.h"
#include "editor/core/SendTo.h"
#include "editor/windows/CreateASendToF.h"
#include "editor/windows/TextViewerF.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sys/Process.h"
#include "platform/window/Menu.h"
#include "tests/controls/ControlsFixture.h"
#include "tests/editor_app/ProgramFolder.h"
#include "tests/uisupport/ModalAnswer.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;

class StartedEditorTest : public controlstest::ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    CreateFlxApplication();
    fAnswer = std::make_unique<testsupport::ModalAnswer>(*fDisplay);
    fSecond = std::make_unique<testsupport::ModalAnswer>(*fDisplay);
  }
  void TearDown() override {
    fSecond.reset();
    fAnswer.reset();
    plat::SetDialogWindowsOnHeadless(false);
    ControlsTest::TearDown();
    FreeFlxApplication();
  }

  // The program's start over the program folder; the main window shows as the loop's start shows it.
  // Gives what the start wrote to standard error (its message boxes).
  std::string Start() {
    testing::internal::CaptureStderr();
    CreateEditorWindows(fFolder.Path());
    fWindow = ScriptingEditor;
    fWindow->Show();
    Flush();
    return testing::internal::GetCapturedStderr();
  }

  void ClickRow(int row) {
    fDisplay->Click(ScreenPoint(fWindow->fList, 20, row * fWindow->fList->ItemHeight() + 4));
    Flush();
  }
  // Puts the caret at the start of a workbench line and types the text key by key.
  void TypeAt(int line, int column, const std::string& text) {
    fWindow->Memo1->SetFocus();
    fWindow->Memo1->SetCaretLine(line);
    fWindow->Memo1->SetCaretColumn(column);
    fDisplay->TypeText(text);
    Flush();
  }
  static std::string Shown(const std::function<void()>& action) {
    testing::internal::CaptureStderr();
    action();
    Flush();
    return testing::internal::GetCapturedStderr();
  }
  // Waits, pumping the loop, until the condition holds (bounded generously).
  static bool PumpUntil(const std::function<bool()>& condition) {
    return plat::MainLoop().PumpUntil(condition, plat::MainLoop().Deadline(60000)) ==
           plat::PumpResult::Condition;
  }
  TTextViewer* Viewer() const {
    for (int i = 0; i < fWindow->ComponentCount(); ++i) {
      if (auto* form = dynamic_cast<TTextViewer*>(fWindow->Components(i))) {
        return form;
      }
    }
    return nullptr;
  }

  testsupport::TempHome fHome;
  ProgramFolder fFolder{fHome, false};
  TScriptingEditor* fWindow = nullptr;
  std::unique_ptr<testsupport::ModalAnswer> fAnswer;
  std::unique_ptr<testsupport::ModalAnswer> fSecond;
};

// Power > Add, the description, the program it makes, "already active", and Remove, from the started
// editor; the item accepts every file but is never the desktop's default opener of one.
TEST_F(StartedEditorTest, SendToItemsAreMadeFoundAndRemovedAndNeverOpenFilesByDefault) {
  const std::string script = fFolder.WriteScript("upload.ftp", "LOCAL-MD \"%%Param1%%.sent\"\r\n");
  Start();
  ClickRow(0);
  ASSERT_EQ(fWindow->Core().CurrentFile(), script);
  fWindow->Power1->Click();  // the Power menu drops down with its items enabled

  // The script uses a parameter, so the description dialog comes at once.
  std::string firstLine;
  fAnswer
      ->Do([&] {
        for (int i = 0; i < Application->ComponentCount(); ++i) {
          auto* dialog = dynamic_cast<TCreateASendTo*>(Application->Components(i));
          if (dialog != nullptr && dialog->Visible()) {
            firstLine = dialog->Memo1->Lines()->Strings(0);
          }
        }
      })
      .Text("Nightly")
      .Keys({VK_RETURN})
      .Arm();
  EXPECT_EQ(Shown([&] { fWindow->AddthisscripttoExplorersSendTocontextmenu1->Click(); }), "");
  ASSERT_TRUE(fAnswer->Ran());
  EXPECT_EQ(firstLine, "This will create a new menu item in Windows Explorer's Send-To context menu.");
  const std::string entry = SendToFolder() + "/Nightly.desktop";
  ASSERT_TRUE(fs::exists(entry));
  ASSERT_TRUE(fs::exists(fFolder.Path() + "Nightly"));

  // The item's program runs the script on the files it is given.
  const std::string file = fHome.Path() + "/report.bin";
  testsupport::TempDir out;
  ASSERT_EQ(WaitProgram(StartProgram({fFolder.Path() + "Nightly", file}, {}, out.File("log"))), 0)
      << testsupport::ReadFile(out.File("log"));
  EXPECT_TRUE(fs::is_directory(file + ".sent"));

  // The desktop knows the item for every file at once, yet takes it as no file's default opener.
  const std::string id = "vantorel-sendto-Skyloft-Nightly.desktop";
  const std::string applications = std::string(getenv("XDG_DATA_HOME")) + "/applications";
  const std::string mimeApps = std::string(getenv("XDG_CONFIG_HOME")) + "/mimeapps.list";
  EXPECT_NE(testsupport::ReadFile(applications + "/mimeinfo.cache").find("application/octet-stream=" + id),
            std::string::npos);
  EXPECT_NE(
      testsupport::ReadFile(mimeApps).find("[Removed Associations]\napplication/octet-stream=" + id + ";"),
      std::string::npos);
  // Tools > Apply rebuilds the desktop's caches too (its question answers Yes by itself).
  Shown([&] { fWindow->ApplyVantoreltoWindowsRegistry1->Click(); });
  ASSERT_FALSE(plat::FindProgram("gio").empty()) << "gio is missing (tools/setup installs it)";
  for (const std::string type : {"application/octet-stream", "application/x-unknown-kind"}) {
    const std::string answer = Capture({"gio", "mime", type});
    EXPECT_EQ(answer.find(id), std::string::npos) << type << ": " << answer;
  }

  // Opening a file of no known kind runs nothing: not with gio, nor with xdg-open on a display without a
  // desktop environment (which runs the opener it finds before it returns).
  const std::string blob = fHome.Path() + "/blob";
  std::ofstream(blob, std::ios::binary) << std::string("\x7f\x01\x02\x00\xfe", 5);
  for (const std::vector<std::string>& command : {std::vector<std::string>{"gio", "open"}, {"xdg-open"}}) {
    std::vector<std::string> argv = command;
    argv[0] = plat::FindProgram(argv[0]);
    argv.push_back(blob);
    EXPECT_NE(WaitProgram(StartProgram(argv, {"DISPLAY=:65000", "XDG_CURRENT_DESKTOP=", "BROWSER=false"},
                                       out.File("open.log"))),
              0)
        << command[0] << ": " << testsupport::ReadFile(out.File("open.log"));
  }
  EXPECT_FALSE(fs::exists(blob + ".sent"));

  // Added again: the box names the item, nothing changes.
  const std::string before = testsupport::ReadFile(entry);
  EXPECT_EQ(Shown([&] { fWindow->AddthisscripttoExplorersSendTocontextmenu1->Click(); }),
            "Error: This script is already active as a \"Send-To\" menu item!\n\nThis script is currently "
            "executed by means of the menu item called:\n      Nightly.desktop\n");
  EXPECT_EQ(testsupport::ReadFile(entry), before);

  // Removed (Yes is the question's default): the program, the entry and its records go at once.
  EXPECT_EQ(Shown([&] { fWindow->RemovethisscriptfromExplorersSendTocontextmenu1->Click(); }),
            "Confirmation: Remove Nightly from the \"SendTo\" Menu?\n");
  EXPECT_FALSE(fs::exists(entry));
  EXPECT_FALSE(fs::exists(fFolder.Path() + "Nightly"));
  EXPECT_EQ(testsupport::ReadFile(applications + "/mimeinfo.cache").find(id), std::string::npos);
  EXPECT_EQ(testsupport::ReadFile(mimeApps).find(id), std::string::npos);
}

// A script holding NUL and other control bytes keeps every byte through load, an edit and Save; the
// NUL shows as the run log shows it.
TEST_F(StartedEditorTest, EveryByteOfAScriptSurvivesLoadEditAndSave) {
  const char raw[] = "HOST=\"a\0b\"\r\n; x\x01\xE9\r\nCONNECT\r\n";
  const std::string bytes(raw, sizeof raw - 1);
  const std::string script = fFolder.WriteScript("bytes.ftp", bytes);
  Start();
  ClickRow(0);
  ASSERT_EQ(fWindow->Core().CurrentFile(), script);
  EXPECT_EQ(fWindow->Workbench().Line(0), "HOST=\"a\\x00b\"");
  EXPECT_EQ(fWindow->Workbench().Line(1), "; x\x01\xE9");

  TypeAt(0, 0, "; typed\r");
  fWindow->Save1->Click();
  Flush();
  EXPECT_EQ(testsupport::ReadFile(script), "; typed\r\n" + bytes);

  // An edit of the line with the NUL keeps the NUL.
  TypeAt(1, 4, "x");
  fWindow->Save1->Click();
  Flush();
  EXPECT_EQ(testsupport::ReadFile(script),
            "; typed\r\n" + std::string("HOSTx=\"a\0b\"\r\n", 13) + bytes.substr(12));
}

// Power > Create, keeping the program folder and naming the program "ostwick", Yes to replace it: the
// editor refuses, and the runner stays the runner.
TEST_F(StartedEditorTest, CreateProgramRefusesTheProgramFolderOwnFiles) {
  fFolder.WriteScript("plain.ftp", "NUMVARIABLE n\r\n");
  Start();
  ClickRow(0);
  const std::string runner = fFolder.Path() + "ostwick";
  const std::string original = testsupport::ReadFile(runner);
  fWindow->Power1->Click();

  plat::SetDialogWindowsOnHeadless(true);
  fAnswer->Text(runner)
      .Do([&] {
        // The overwrite question is answered Yes; the boxes after it answer themselves.
        fSecond->Keys({VK_TAB, VK_RETURN}).Do([] { plat::SetDialogWindowsOnHeadless(false); }).Arm();
      })
      .Keys({VK_RETURN})
      .Arm();
  const std::string shown = Shown([&] { fWindow->CreateaEXEprogramforthescript1->Click(); });
  plat::SetDialogWindowsOnHeadless(false);
  ASSERT_TRUE(fAnswer->Ran());
  ASSERT_TRUE(fSecond->Ran());
  EXPECT_EQ(shown,
            "Error: \"ostwick\" is a file of the program itself and cannot be replaced.\n\nPlease choose "
            "another name or folder for the program.\n");
  EXPECT_TRUE(testsupport::ReadFile(runner) == original);
}

// Escape pressed with the menu bar open, and once more after it closed, leaves the script unchanged:
// closing asks nothing.
TEST_F(StartedEditorTest, EscapeAfterAMenuClosedChangesNothing) {
  fFolder.WriteScript("quiet.ftp", "CONNECT\r\n");
  Start();
  ClickRow(0);
  fWindow->Memo1->SetFocus();
  plat::SetDialogWindowsOnHeadless(true);  // the menu bar shows (headless, it would close at once)
  fAnswer->Keys({VK_ESCAPE}).Arm();        // Alt alone opens the menu bar; Escape leaves it
  fDisplay->KeyPress(VK_MENU);
  Flush();
  plat::SetDialogWindowsOnHeadless(false);
  ASSERT_TRUE(fAnswer->Ran());
  fDisplay->KeyPress(VK_ESCAPE);
  Flush();
  EXPECT_FALSE(fWindow->Core().Modified());
  EXPECT_EQ(fWindow->sBar->Panels()->Items(1)->Text(), "...");
  EXPECT_EQ(Shown([&] { fWindow->Close(); }), "");
}

// "ServerType =" and a key: the server-type menu, "Unix compatible"; the line it writes passes the
// syntax check.
TEST_F(StartedEditorTest, TheServerTypeMenuWritesALineTheCheckAccepts) {
  fFolder.WriteScript("types.ftp", "\r\nCONNECT\r\n");
  Start();
  ClickRow(0);
  TypeAt(0, 0, "ServerType =");
  plat::SetDialogWindowsOnHeadless(true);  // the menu shows (headless, it would close at once)
  fAnswer
      ->Do([&] {
        RECT item;  // "Unix compatible", after "&Automatix detect" and the separator
        ASSERT_TRUE(plat::GetMenuItemRect(fWindow->Handle(), fWindow->ServersMenu->Handle(), 2, item));
        fDisplay->Click(POINT{(item.left + item.right) / 2, (item.top + item.bottom) / 2});
      })
      .Arm();
  fDisplay->TypeText("u");
  Flush();
  plat::SetDialogWindowsOnHeadless(false);
  ASSERT_TRUE(fAnswer->Ran()) << fWindow->Workbench().Line(0);
  EXPECT_EQ(fWindow->Workbench().Line(0), "ServerType=\"UNIX\"");
  EXPECT_EQ(Shown([&] { fWindow->Syntaxcheckthescript1->Click(); }),
            "Information: No errors found in script!\n\nNote: Command parameters are not validated.\nTry "
            "executing the script for such validations!\n");
}

// View log and Help > "Help with commands" when the desktop's handler for text fails (xdg-open with no
// desktop environment, its default for text/plain ending in failure): the editor's own viewer shows
// the file.
TEST_F(StartedEditorTest, TextTheDesktopCannotShowOpensInTheEditorsViewer) {
  const std::string script = fFolder.WriteScript("logged.ftp", "NUMVARIABLE n\r\n");
  const std::string history = fFolder.Scripts() + "/logged.History.txt";
  std::filesystem::copy_file(script, history);
  const std::string data = getenv("XDG_DATA_HOME");
  testsupport::TempDir out;
  out.Write("unused", "");
  {
    const std::string entry = data + "/applications/failing-viewer.desktop";
    fs::create_directories(data + "/applications");
    std::ofstream(entry) << "[Desktop Entry]\nType=Application\nName=Failing viewer\nExec=false %f\n"
                            "MimeType=text/plain;\n";
    std::ofstream(std::string(getenv("XDG_CONFIG_HOME")) + "/mimeapps.list")
        << "[Default Applications]\ntext/plain=failing-viewer.desktop\n";
  }
  ASSERT_FALSE(plat::FindProgram("xdg-open").empty()) << "xdg-open is missing (tools/setup installs it)";
  testsupport::ScopedEnv desktop("XDG_CURRENT_DESKTOP", "");
  unsetenv("XDG_CURRENT_DESKTOP");
  testsupport::ScopedEnv display("DISPLAY", "");
  unsetenv("DISPLAY");
  testsupport::ScopedEnv browser("BROWSER", "false");
  Start();
  ClickRow(0);

  struct Case {
    const char* what;
    TMenuItem* item;
    std::string file;
  };
  const Case cases[] = {{"View log", fWindow->Viewlogofcurrentscript1, history},
                        {"Help with commands", fWindow->Helpwithcommands1, fFolder.Path() + "Scripts.txt"}};
  for (const Case& c : cases) {
    c.item->Click();
    ASSERT_TRUE(PumpUntil([&] { return Viewer() != nullptr && Viewer()->Caption() == c.file; })) << c.what;
    EXPECT_TRUE(Viewer()->Visible()) << c.what;
    const std::string text = testsupport::ReadFile(c.file);
    EXPECT_EQ(Viewer()->Memo1->Lines()->Strings(0), text.substr(0, text.find_first_of("\r\n"))) << c.what;
    Viewer()->Free();
    Flush();
  }
}

}  // namespace
}  // namespace apptest
