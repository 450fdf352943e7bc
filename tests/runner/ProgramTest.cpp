// The `ostwick` program run as a child process: exit status, log lines on standard output, the history
// file, a missing argument, and SIGTERM acting as Cancel.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

#include "tests/runner/RunnerHarness.h"
#include "tests/support/FtpServers.h"
#include "tests/support/TempDir.h"

extern char** environ;

namespace {

using namespace runnertest;

struct ProgramRun {
  int status = -1;
  std::string output;
};

// Runs ostwick with the arguments in `folder`; onLine sees each line of standard output as it arrives and
// may signal the child (given its pid).
ProgramRun RunProgram(const std::vector<std::string>& arguments, const std::string& folder,
                      const std::function<void(const std::string&, pid_t)>& onLine = {}) {
  const std::string program = testsupport::BinaryDir() + "/bin/ostwick";
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<char*> cargv;
  for (std::string& a : argv) {
    cargv.push_back(a.data());
  }
  cargv.push_back(nullptr);

  int pipeFds[2];
  EXPECT_EQ(pipe(pipeFds), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  pid_t pid = -1;
  EXPECT_EQ(posix_spawn(&pid, program.c_str(), &actions, &attributes, cargv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close(pipeFds[1]);

  ProgramRun run;
  std::string pending;
  char buffer[4096];
  ssize_t got = 0;
  while ((got = read(pipeFds[0], buffer, sizeof buffer)) > 0) {
    run.output.append(buffer, static_cast<std::size_t>(got));
    pending.append(buffer, static_cast<std::size_t>(got));
    for (std::size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
      if (onLine) {
        onLine(pending.substr(0, end), pid);
      }
      pending.erase(0, end + 1);
    }
  }
  close(pipeFds[0]);
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, 0), pid);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

TEST(ProgramTest, NormalRunLogsToStandardOutputAndSavesTheHistory) {
  testsupport::TempDir dir;
  dir.Write("Nightly.ftp",
            "LET who = %%Param1%%\r\nIF %%who%% = world\r\nCHARVARIABLE hello %%who%%\r\nENDIF\r\n");
  const ProgramRun run = RunProgram({dir.File("Nightly.ftp"), "world"}, dir.Path());
  EXPECT_EQ(run.status, 0);
  const std::vector<std::string> expected = {"**** <date time>: Start script Nightly.ftp ****",
                                             "",
                                             " LET who = world",
                                             " CHARVARIABLE hello world",
                                             "",
                                             "**** <date time>: End script Nightly.ftp ****",
                                             ""};
  EXPECT_EQ(MaskLog(SplitLines(run.output)), expected);
  const std::string history = testsupport::ReadFile(dir.File("Nightly.History.txt"));
  EXPECT_EQ(MaskLog(SplitLines(history)), expected);
  EXPECT_EQ(ReplaceAll(history, "\r\n", "\n"), run.output);
}

TEST(ProgramTest, ErrorEndsWithStatusOne) {
  testsupport::TempDir dir;
  dir.Write("bad.ftp", "CHARVARIABLE YEAR(2024-13-45)\r\nCHARVARIABLE never\r\n");
  const ProgramRun run = RunProgram({dir.File("bad.ftp")}, dir.Path());
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("\nError: '2024-13-45' is not a valid date\n"), std::string::npos);
  EXPECT_EQ(run.output.find("never"), std::string::npos);
  EXPECT_NE(testsupport::ReadFile(dir.File("bad.History.txt")).find("Error: "), std::string::npos);
}

TEST(ProgramTest, WithoutArgumentTheHistoryGoesToTheCurrentFolder) {
  testsupport::TempDir dir;
  const ProgramRun run = RunProgram({}, dir.Path());
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("Error: Cannot open file \"\""), std::string::npos);
  EXPECT_EQ(testsupport::ReadFile(dir.File(".History.txt")), ReplaceAll(run.output, "\n", "\r\n"));
}

TEST(ProgramTest, SigtermDuringALoopActsAsCancel) {
  testsupport::TempDir dir;
  dir.Write("loop.ftp", ":top\r\nCHARVARIABLE tick\r\nGOTO top\r\nCHARVARIABLE never\r\n");
  int ticks = 0;
  const ProgramRun run =
      RunProgram({dir.File("loop.ftp")}, dir.Path(), [&](const std::string& line, pid_t pid) {
        if (line == " CHARVARIABLE tick" && ++ticks == 100) {
          kill(pid, SIGTERM);
        }
      });
  EXPECT_EQ(run.status, 0);
  EXPECT_GE(ticks, 100);
  const std::vector<std::string> log = MaskLog(SplitLines(run.output));
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log[log.size() - 2], "**** <date time>: End script loop.ftp ****");
  EXPECT_EQ(run.output.find("never"), std::string::npos);
  EXPECT_EQ(testsupport::ReadFile(dir.File("loop.History.txt")), ReplaceAll(run.output, "\n", "\r\n"));
}

TEST(ProgramTest, SigtermDuringADownloadActsAsCancel) {
  if (!testsupport::HavePyftpdlib()) {
    GTEST_SKIP() << "python3-pyftpdlib is not installed (tools/setup installs it)";
  }
  testsupport::TempHome home;
  // The server sends half of the file and then neither sends nor closes: only Cancel ends the download.
  testsupport::FtpTestServer server({{"stall"}});
  ASSERT_TRUE(server.Started()) << server.Error();
  testsupport::TempDir dir;
  dir.Write("big.bin", std::string(200000, 'x'));
  std::rename(dir.File("big.bin").c_str(), (server.Root() + "/big.bin").c_str());
  dir.Write("get.ftp", "HOST=127.0.0.1\r\nPORT=" + std::to_string(server.Port()) +
                           "\r\nUSER=user\r\nPASSWORD=secret\r\nCONNECT\r\nGET big.bin big.bin\r\n"
                           "CHARVARIABLE never\r\n");
  bool signalled = false;
  const ProgramRun run =
      RunProgram({dir.File("get.ftp")}, dir.Path(), [&](const std::string& line, pid_t pid) {
        if (line == "   ---> Starting transaction..." && !signalled) {
          signalled = true;
          kill(pid, SIGTERM);
        }
      });
  EXPECT_TRUE(signalled);
  EXPECT_EQ(run.status, 0);
  const std::vector<std::string> log = MaskLog(SplitLines(run.output));
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log[log.size() - 2], "**** <date time>: End script get.ftp ****");
  EXPECT_EQ(run.output.find("never"), std::string::npos);
  EXPECT_EQ(testsupport::ReadFile(dir.File("get.History.txt")), ReplaceAll(run.output, "\n", "\r\n"));
}

}  // namespace
