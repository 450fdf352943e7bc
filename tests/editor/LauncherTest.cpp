// Starting programs from the editor: the runner with its two arguments, and the log or help in the
// desktop's viewer (xdg-open), else in $VISUAL, else nowhere (the editor then shows its own viewer).
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include <filesystem>

#include "editor/core/Launcher.h"
#include "editor/core/ScriptingEditorCore.h"
#include "tests/editor/EditorFakes.h"
#include "tests/support/TempDir.h"

namespace {

class LauncherTest : public testing::Test {
 protected:
  LauncherTest() : fWaker(std::make_shared<plat::Waker>()), fLauncher(fWaker) {}

  // A program that writes its arguments, one a line, to `record`.
  std::string Recorder(const std::string& name) {
    const std::string path =
        fDir.Write("bin/" + name, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                                      fDir.File(name + ".args") + "'\n");
    chmod(path.c_str(), 0755);
    return path;
  }
  std::string Recorded(const std::string& name) {
    WaitForAll();
    return testsupport::ReadFile(fDir.File(name + ".args"));
  }
  // Blocks until every started program has ended (bounded).
  void WaitForAll() {
    for (int i = 0; i < 100; ++i) {
      fLauncher.CheckViewers();
      bool running = fLauncher.ViewersPending();
      for (const auto& child : fLauncher.Started()) {
        running = running || !child->Finished();
      }
      if (!running) {
        return;
      }
      pollfd p[2] = {{fWaker->Fd(), POLLIN, 0}, {fLauncher.ViewerWaker()->Fd(), POLLIN, 0}};
      poll(p, 2, 100);
      fWaker->Clear();
    }
  }

  testsupport::TempDir fDir;
  std::shared_ptr<plat::Waker> fWaker;
  ProcessLauncher fLauncher;
};

TEST_F(LauncherTest, RunnerGetsTheScriptAsItsOnlyArgument) {
  const std::string runner = Recorder("ostwick");
  ASSERT_TRUE(fLauncher.StartRunner(runner, "/s/my script.ftp"));
  EXPECT_EQ(Recorded("ostwick"), "/s/my script.ftp\n");
  ASSERT_TRUE(fLauncher.StartRunner(runner, ""));
  EXPECT_EQ(Recorded("ostwick"), "\n");
  EXPECT_FALSE(fLauncher.StartRunner(fDir.File("bin/missing"), "x"));
}

TEST_F(LauncherTest, TextFilesGoToXdgOpenElseVisualElseNowhere) {
  Recorder("xdg-open");
  const std::string visual = Recorder("viewer");
  testsupport::ScopedEnv visualEnv("VISUAL", visual + " --read-only");
  {
    testsupport::ScopedEnv path("PATH", fDir.File("bin"));
    ASSERT_TRUE(fLauncher.OpenTextFile("/s/x.History.txt"));
    EXPECT_EQ(Recorded("xdg-open"), "/s/x.History.txt\n");
  }
  testsupport::TempDir empty;
  testsupport::ScopedEnv path("PATH", empty.Path());
  ASSERT_TRUE(fLauncher.OpenTextFile("/s/y.History.txt"));
  EXPECT_EQ(Recorded("viewer"), "--read-only\n/s/y.History.txt\n");
  testsupport::ScopedEnv noVisual("VISUAL", "");
  EXPECT_FALSE(fLauncher.OpenTextFile("/s/z.History.txt"));
}

// A viewer that ends with a failure (the desktop's handler could not show the file) reports its file on
// the loop; one that ends well reports nothing.
TEST_F(LauncherTest, AFailingViewerReportsItsFileOnTheLoop) {
  const std::string opener = fDir.Write("bin/xdg-open", "#!/bin/sh\ncase \"$1\" in *bad*) exit 4;; esac\n");
  chmod(opener.c_str(), 0755);
  testsupport::ScopedEnv path("PATH", fDir.File("bin"));
  plat::EventLoop loop;
  ProcessLauncher launcher(nullptr, &loop);
  std::vector<std::string> failed;
  launcher.SetOpenFailedHandler([&](const std::string& file) { failed.push_back(file); });
  ASSERT_TRUE(launcher.OpenTextFile("/s/good.txt"));
  ASSERT_TRUE(launcher.OpenTextFile("/s/bad.txt"));
  EXPECT_EQ(loop.PumpUntil([&] { return !launcher.ViewersPending(); }, loop.Deadline(60000)),
            plat::PumpResult::Condition);
  EXPECT_EQ(failed, std::vector<std::string>{"/s/bad.txt"});
}

// Run and View log through the main window's handlers with the real launcher and the real runner.
TEST_F(LauncherTest, RunStartsTheRunnerWhoseLogTheViewerGets) {
  testsupport::TempHome home;
  testsupport::ScopedEnv headless("VANTOREL_DISPLAY", "headless");
  Recorder("xdg-open");
  testsupport::ScopedEnv path("PATH", fDir.File("bin"));
  const std::string program = home.Path() + "/program folder/";
  std::filesystem::create_directories(program + "Scripts");
  std::filesystem::copy_file(testsupport::BinaryDir() + "/bin/ostwick", program + "ostwick");
  editortest::FakeWorkbench bench;
  editortest::FakeUi ui(program + "Scripts");
  editortest::FakeShell shell;
  ScriptingEditorCore core(bench, ui, fLauncher, shell, program);
  core.Initialize({});
  core.WindowShown();

  core.NewScript();
  bench.SetLines({"NUMVARIABLE n", "LET n=1+1", "LOCAL-MD \"" + home.Path() + "/made %%n%%\""});
  ui.saveAnswers = {program + "Scripts/lets make.ftp"};
  core.RunScript();
  const std::string script = program + "Scripts/lets_make.ftp";
  ASSERT_EQ(ui.selected, script);
  WaitForAll();
  ASSERT_EQ(fLauncher.Started().size(), 1u);
  EXPECT_EQ(fLauncher.Started()[0]->ExitCode(), 0);
  EXPECT_TRUE(std::filesystem::is_directory(home.Path() + "/made 2"));
  const std::string history = program + "Scripts/lets_make.History.txt";
  EXPECT_NE(testsupport::ReadFile(history).find("End script lets_make.ftp"), std::string::npos);

  core.ViewLog();
  EXPECT_EQ(Recorded("xdg-open"), history + "\n");
  EXPECT_TRUE(ui.informations.empty());
}

}  // namespace
