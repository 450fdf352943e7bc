// Send-To items and stand-alone programs through the main window's handlers with the real copier and
// shortcut components: the item the shortcut component writes is the one the search finds, the desktop
// accepts it, and the program it starts runs the runner on the script.
#include "editor/shell/ComponentShell.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "editor/core/ScriptingEditorCore.h"
#include "platform/sys/DesktopEntry.h"
#include "platform/sys/Process.h"
#include "tests/controls/ControlsFixture.h"
#include "tests/editor/EditorFakes.h"

namespace {

namespace fs = std::filesystem;
using editortest::FakeLauncher;
using editortest::FakeUi;
using editortest::FakeWorkbench;

// The mode is set after the file is closed, as with 0755 for the script below; a failed open
// records a fatal failure and returns from this helper only.
void WriteFile(const std::string& path, const std::string& bytes, mode_t mode = 0644) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  chmod(path.c_str(), mode);
}

// Runs a program to its end; its exit code, or -1 when it did not start or end in time.
int RunToEnd(const std::vector<std::string>& argv) {
  // The loop waits at most 300 polls of 100 ms on the waker's descriptor, clearing it after each
  // wake, before the process counts as not ended.
  auto waker = std::make_shared<plat::Waker>();
  auto child = plat::ChildProcess::Start(argv, "", waker);
  for (int i = 0; child && i < 300 && !child->Finished(); ++i) {
    pollfd p{waker->Fd(), POLLIN, 0};
    poll(&p, 1, 100);
    waker->Clear();
  }
  return child && child->Finished() ? child->ExitCode() : -1;
}

class ComponentShellTest : public controlstest::ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    fHome = std::make_unique<testsupport::TempHome>();
    // The space in "program folder" makes every path the code writes carry a blank.
    fProgram = fHome->Path() + "/program folder/";
    fs::create_directories(fProgram + "Scripts");
    fs::copy_file(testsupport::BinaryDir() + "/bin/Tavenko.bin", fProgram + "Tavenko.bin");
    // This ostwick script writes each argument it receives on its own line to home/args, where the
    // tests read what the written program passed on.
    WriteFile(fProgram + "ostwick",
              "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + fHome->Path() + "/args'\n",
              0755);
    // The copier and the shortcut component are owned by fForm, which must exist before them; both
    // are handed to the real shell integration.
    fForm = new TForm(Application);
    fCopier = new TFileCopy(fForm);
    fLink = new TPBShellLink(fForm);
    fShell = std::make_unique<ComponentShellIntegration>(*fCopier, *fLink);
    fUi = std::make_unique<FakeUi>(fProgram + "Scripts");
    fCore = std::make_unique<ScriptingEditorCore>(fBench, *fUi, fLauncher, *fShell, fProgram);
    fCore->Initialize({});
  }
  void TearDown() override {
    fCore.reset();
    ControlsTest::TearDown();
  }
  std::string LoadScript(const std::string& text) {
    // The script is written, the list is refreshed and the path is selected before
    // SelectionChanged, so the core picks up the new file.
    const std::string path = fProgram + "Scripts/upload.ftp";
    WriteFile(path, text);
    fUi->RefreshList();
    fUi->selected = path;
    fCore->SelectionChanged();
    return path;
  }

  std::unique_ptr<testsupport::TempHome> fHome;
  std::string fProgram;
  TForm* fForm = nullptr;
  TFileCopy* fCopier = nullptr;
  TPBShellLink* fLink = nullptr;
  std::unique_ptr<ComponentShellIntegration> fShell;
  FakeWorkbench fBench;
  std::unique_ptr<FakeUi> fUi;
  FakeLauncher fLauncher;
  std::unique_ptr<ScriptingEditorCore> fCore;
};

TEST_F(ComponentShellTest, TheWrittenItemIsFoundValidAndRuns) {
  const std::string script = LoadScript("ALLPARAMS LOCAL-COPY \"%%ALLPAR%%\" \"OUT/%%NAMEPAR%%\"\r\n");
  // This answer becomes the item's description, which names both the .desktop file and the
  // program.
  fUi->descriptionAnswers = {"Upload site"};
  fCore->AddSendToItem();
  ASSERT_TRUE(fUi->errors.empty()) << testing::PrintToString(fUi->errors);

  const std::string entryPath = SendToFolder() + "/Upload site.desktop";
  ASSERT_TRUE(fs::exists(entryPath));
  EXPECT_EQ(fCore->FindSendToItem(script), "Upload site.desktop");
  plat::DesktopEntry entry;
  ASSERT_EQ(plat::ReadDesktopEntry(entryPath, entry), plat::DesktopEntryResult::Ok);
  // The Comment must carry the description followed by the script path in brackets, and Path must
  // be the Scripts folder.
  EXPECT_EQ(entry.Get("Comment").value_or(""), "Upload site [" + script + "]");
  EXPECT_EQ(entry.Get("Path").value_or(""), fProgram + "Scripts");
  if (!plat::FindProgram("desktop-file-validate").empty()) {
    EXPECT_EQ(RunToEnd({"desktop-file-validate", entryPath}), 0);
  }
  const std::vector<std::string> exec = plat::SplitExecLine(entry.Get("Exec").value_or(""));
  // Exec must hold a single word, the program written into the program folder under the
  // description's name.
  ASSERT_EQ(exec.size(), 1u);
  EXPECT_EQ(exec[0], fProgram + "Upload site");
  EXPECT_EQ(RunToEnd({exec[0], "a.txt", "b.txt"}), 0);
  // The args file shows the program passing the script path first and then its own arguments.
  EXPECT_EQ(testsupport::ReadFile(fHome->Path() + "/args"), script + "\na.txt\nb.txt\n");

  // Remove finds it again and deletes the program, then the item.
  fUi->confirmAnswers = {true};
  fCore->RemoveSendToItems();
  EXPECT_EQ(fUi->questions.back(), "Remove Upload site from the \"SendTo\" Menu?");
  EXPECT_FALSE(fs::exists(entryPath));
  EXPECT_FALSE(fs::exists(fProgram + "Upload site"));
}

TEST_F(ComponentShellTest, AMissingEngineIsReportedByTheCopierAndNothingIsWritten) {
  LoadScript("ALLPARAMS connect\r\n");
  // Without Tavenko.bin the copier has nothing to copy; its message goes to stderr, which is
  // captured to show that a report was made.
  fs::remove(fProgram + "Tavenko.bin");
  fUi->descriptionAnswers = {"Nothing"};
  testing::internal::CaptureStderr();
  fCore->AddSendToItem();
  const std::string boxes = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(boxes.empty());
  EXPECT_FALSE(fs::exists(fProgram + "Nothing"));
  EXPECT_FALSE(fs::exists(SendToFolder() + "/Nothing.desktop"));
}

TEST_F(ComponentShellTest, CreateCopiesThroughTheCopier) {
  const std::string script = LoadScript("connect\r\n");
  const std::string program = fHome->Path() + "/upload";
  // The save answer gives the program's path, and running it without arguments must pass only the
  // script path.
  fUi->saveAnswers = {program};
  fCore->CreateProgram();
  ASSERT_TRUE(fUi->errors.empty()) << testing::PrintToString(fUi->errors);
  EXPECT_EQ(RunToEnd({program}), 0);
  EXPECT_EQ(testsupport::ReadFile(fHome->Path() + "/args"), script + "\n");
}

}  // namespace
