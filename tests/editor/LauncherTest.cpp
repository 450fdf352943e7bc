// Starting programs from the editor: the runner with its two arguments, and the log or help in the
// desktop's viewer (xdg-open), else in $VISUAL, else nowhere (the editor then shows its own viewer).
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/core/Launcher.h"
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
      bool running = false;
      for (const auto& child : fLauncher.Started()) {
        running = running || !child->Finished();
      }
      if (!running) {
        return;
      }
      pollfd p{fWaker->Fd(), POLLIN, 0};
      poll(&p, 1, 100);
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

}  // namespace
