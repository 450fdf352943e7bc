/*
 * Runs shell commands through TProcess on a plat::EventLoop, pumping the loop until the results
 * show. OnFinished, which SetUp sets to append a Report, is called for a launch started with Wait
 * set, on the thread that pumps, after the child is reaped; Running counts those launches still
 * going. A launch without Wait is reaped without a report. Helpers write shell scripts into the
 * temporary folder, and pump either until reports arrive or, where no event announces the change,
 * on a 20 ms timer until a condition holds.
 */
#include "runner/Process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <thread>

#include "tests/support/TempDir.h"

namespace {

// One OnFinished call: who sent it, the exit code, and the thread it ran on.
struct Report {
  TObject* sender = nullptr;
  int exitCode = -1;
  std::thread::id thread;
};

class ProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each call records its thread, so a test can check that reports arrive on the thread that
    // pumps the loop.
    process->OnFinished = [this](TObject* sender, int exitCode) {
      reports.push_back({sender, exitCode, std::this_thread::get_id()});
    };
  }

  // Writes a #!/bin/sh script, makes it executable with mode 0755 and returns its path.
  std::string Script(const std::string& name, const std::string& body) {
    std::string path = dir.Write(name, "#!/bin/sh\n" + body);
    chmod(path.c_str(), 0755);
    return path;
  }

  // Pumps until `count` ends were reported.
  void PumpUntilReported(std::size_t count) {
    // Waits at most 60 seconds; any result other than the condition being met, such as the
    // deadline passing, fails.
    auto r = loop.PumpUntil([&] { return reports.size() >= count; }, loop.Deadline(60000));
    ASSERT_EQ(r, plat::PumpResult::Condition);
  }

  // Pumps until the condition holds for something no event announces (a file another process writes, a
  // process another thread reaps): a timer wakes the loop now and then to look again.
  void PumpLooking(const std::function<bool()>& condition) {
    // The window does nothing but own the timer, whose message every 20 ms wakes PumpUntil to test
    // the condition again; the window is freed after the wait.
    HWND ticker = loop.AllocateHWnd([](HWND, UINT, WPARAM, LPARAM) { return LRESULT(0); });
    loop.SetTimer(ticker, 1, 20);
    EXPECT_EQ(loop.PumpUntil(condition, loop.Deadline(60000)), plat::PumpResult::Condition);
    loop.DeallocateHWnd(ticker);
  }

  // Pumps until the process `pid` no longer exists, not even as a zombie: someone reaped it.
  void PumpUntilReaped(pid_t pid) {
    // kill with signal 0 only checks the pid. A zombie still answers it, so ESRCH means the
    // process has been reaped.
    PumpLooking([pid] { return kill(pid, 0) != 0 && errno == ESRCH; });
  }

  pid_t PidWrittenTo(const std::string& file) {
    // Waits for a newline, so the number is read only once its line is complete.
    PumpLooking([&] { return testsupport::ReadFile(file).find('\n') != std::string::npos; });
    return static_cast<pid_t>(std::atoi(testsupport::ReadFile(file).c_str()));
  }

  plat::EventLoop loop;
  testsupport::TempDir dir;
  // Declared after loop and dir, so it is destroyed before them.
  std::unique_ptr<TProcess> process = std::make_unique<TProcess>(nullptr, loop);
  std::vector<Report> reports;
};

TEST_F(ProcessTest, WaitReportsTheExitCodeOnTheLoopThread) {
  struct Case {
    std::string command;
    int exitCode;
  };
  // A script by path, a program by path, and a command line with a quoted argument for sh.
  const Case cases[] = {{Script("three.sh", "exit 3\n"), 3}, {"/bin/true", 0}, {"sh -c \"exit 7\"", 7}};
  process->SetWait(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    reports.clear();
    process->SetCommand(c.command);
    process->Execute();
    EXPECT_FALSE(process->CouldNotStart());
    // Right after Execute, the waited launch counts as running; the count drops to 0 once its end
    // is reported.
    EXPECT_EQ(process->Running(), 1);
    PumpUntilReported(1);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].exitCode, c.exitCode);
    EXPECT_EQ(reports[0].sender, process.get());
    EXPECT_EQ(reports[0].thread, std::this_thread::get_id());
    EXPECT_EQ(process->Running(), 0);
  }
}

TEST_F(ProcessTest, WaitingChildIsReapedBeforeItsEndIsReported) {
  std::string pidFile = dir.File("pid");
  process->SetCommand(Script("pid.sh", "echo $$ > \"" + pidFile + "\"\nexit 3\n"));
  process->SetWait(true);
  process->Execute();
  PumpUntilReported(1);
  pid_t pid = static_cast<pid_t>(std::atoi(testsupport::ReadFile(pidFile).c_str()));
  ASSERT_GT(pid, 0);
  // By the time the report comes, the pid no longer exists, so the child was reaped before
  // OnFinished ran.
  EXPECT_EQ(kill(pid, 0), -1);
  EXPECT_EQ(errno, ESRCH);
}

TEST_F(ProcessTest, WithoutWaitNothingIsWaitedForButTheChildIsReaped) {
  std::string pidFile = dir.File("pid");
  // The pid goes to a .tmp file that is then moved into place, so the file appears only with its
  // whole line.
  process->SetCommand(Script("nowait.sh", "echo $$ > \"" + pidFile + ".tmp\"\nmv \"" + pidFile + ".tmp\" \"" +
                                              pidFile + "\"\nexit 3\n"));
  process->Execute();
  EXPECT_FALSE(process->CouldNotStart());
  EXPECT_EQ(process->Running(), 0);
  pid_t pid = PidWrittenTo(pidFile);
  ASSERT_GT(pid, 0);
  PumpUntilReaped(pid);
  // Handles anything still queued, so a report posted late would show up before the check.
  loop.ProcessMessages();
  EXPECT_TRUE(reports.empty());
}

TEST_F(ProcessTest, ProgramsThatCannotStartAreReportedPerLaunch) {
  std::string plain = dir.Write("plain.txt", "not a program\n");
  struct Case {
    const char* what;
    std::string command;
    std::string directory;
  };
  // Five ways to fail: a missing path, a name found nowhere on PATH, a command of blanks, a file
  // without execute permission, and a working folder that does not exist.
  const Case cases[] = {
      {"missing path", dir.File("no-such-program"), ""},
      {"missing name on PATH", "no-such-program-anywhere-4711", ""},
      {"empty command", "   ", ""},
      {"not executable", plain, ""},
      {"missing working folder", "/bin/true", dir.File("no-such-folder")},
  };
  process->SetWait(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    process->SetCommand(c.command);
    process->SetDirectory(c.directory);
    process->Execute();
    EXPECT_TRUE(process->CouldNotStart());
    EXPECT_FALSE(process->StartError().empty());
    EXPECT_EQ(process->Running(), 0);

    // The next launch has a result of its own.
    process->SetCommand("/bin/true");
    process->SetDirectory("");
    process->Execute();
    EXPECT_FALSE(process->CouldNotStart());
    EXPECT_TRUE(process->StartError().empty());
    // With Wait set, the good launch reports once; the report is pumped and cleared so that the
    // next case starts with none.
    PumpUntilReported(1);
    reports.clear();
  }
}

TEST_F(ProcessTest, RunsInTheCleanedWorkingFolder) {
  std::string sub = dir.File("sub");
  dir.Write("sub/keep", "");
  process->SetCommand("sh -c \"pwd -P > where.txt\"");
  process->SetDirectory("  " + sub + "/ ");
  process->SetWait(true);
  process->Execute();
  EXPECT_EQ(process->Directory(), sub);  // written back cleaned
  PumpUntilReported(1);
  // pwd -P prints the folder with its links resolved, and the temporary folder may lie behind a
  // link, so the expected path goes through realpath too.
  char real[PATH_MAX];
  ASSERT_NE(realpath(sub.c_str(), real), nullptr);
  EXPECT_EQ(testsupport::ReadFile(sub + "/where.txt"), std::string(real) + "\n");
}

TEST(ProcessDirectoryTest, TrimsAndDropsUpToTwoTrailingSlashesButKeepsTheRoot) {
  struct Case {
    const char* given;
    const char* expect;
  };
  // Blanks are trimmed first, then at most two trailing slashes are removed: "/data/in///" keeps
  // one slash, and "//" stops at "/" so the root stays. A backslash is not a separator.
  const Case cases[] = {{"", ""},
                        {"   ", ""},
                        {"/data/in/", "/data/in"},
                        {"/data/in//", "/data/in"},
                        {"/data/in///", "/data/in/"},
                        {" /data/in ", "/data/in"},
                        {"rel/", "rel"},
                        {"/", "/"},
                        {"//", "/"},
                        {"in\\", "in\\"}};
  for (const auto& c : cases) {
    EXPECT_EQ(CleanProcessDirectory(c.given), c.expect) << "[" << c.given << "]";
  }
}

TEST_F(ProcessTest, PropertiesChangedAfterExecuteDoNotTouchTheRunningLaunch) {
  std::string first = dir.File("first");
  std::string second = dir.File("second");
  dir.Write("first/keep", "");
  dir.Write("second/keep", "");
  process->SetCommand(Script("five.sh", "pwd -P > here.txt\nexit 5\n"));
  process->SetDirectory(first);
  process->SetWait(true);
  // The launch takes the command, folder and Wait as they are at Execute. The changes after it
  // reach only a later launch, so the report gives 5 and here.txt is written only in first.
  process->Execute();
  process->SetCommand("/bin/true");
  process->SetDirectory(second);
  process->SetWait(false);

  PumpUntilReported(1);
  EXPECT_EQ(reports[0].exitCode, 5);
  EXPECT_NE(testsupport::ReadFile(first + "/here.txt"), "");
  EXPECT_EQ(testsupport::ReadFile(second + "/here.txt"), "");
}

TEST_F(ProcessTest, SeveralLaunchesRunAtTheSameTime) {
  std::string gate = dir.File("gate");
  process->SetWait(true);
  // The first one ends only after the second has been started and has ended.
  process->SetCommand(Script("slow.sh", "while [ ! -e \"" + gate + "\" ]; do sleep 0.05; done\nexit 4\n"));
  process->Execute();
  process->SetCommand(Script("fast.sh", "touch \"" + gate + "\"\nexit 6\n"));
  process->Execute();
  // Both launches are waited for and both are still running, since the first loops until the gate
  // exists.
  EXPECT_EQ(process->Running(), 2);
  PumpUntilReported(2);
  ASSERT_EQ(reports.size(), 2u);
  // The gate is what shows that both ran at once (one after the other, the first would never end). Which
  // report comes first is up to the scheduler: the second's gate lets the first end as the second exits.
  std::multiset<int> codes{reports[0].exitCode, reports[1].exitCode};
  EXPECT_EQ(codes, (std::multiset<int>{4, 6}));
  EXPECT_EQ(process->Running(), 0);
}

TEST_F(ProcessTest, AProgramOutlivingItsLauncherIsStillReaped) {
  std::string pidFile = dir.File("pid");
  // $$ is the inner sh's pid, and exec sleep keeps that pid, so the pid written is the sleeping
  // program's. The relative names resolve in the folder set on the next line.
  process->SetCommand("sh -c \"echo $$ > pid.tmp && mv pid.tmp pid && exec sleep 1\"");
  process->SetDirectory(dir.Path());
  process->SetWait(true);
  process->Execute();
  pid_t pid = PidWrittenTo(pidFile);
  ASSERT_GT(pid, 0);
  bool called = false;
  process->OnFinished = [&](TObject*, int) { called = true; };
  // The TProcess is destroyed while the program still sleeps: the child must still be reaped, and
  // the handler set just before must never run.
  process.reset();
  PumpUntilReaped(pid);
  loop.ProcessMessages();
  EXPECT_FALSE(called);
}

TEST_F(ProcessTest, AHandlerMayStartTheNextLaunch) {
  process->SetWait(true);
  process->SetCommand("sh -c \"exit 1\"");
  // The handler calls Execute from inside OnFinished; that second launch must run and report 2.
  process->OnFinished = [this](TObject* sender, int exitCode) {
    reports.push_back({sender, exitCode, std::this_thread::get_id()});
    if (reports.size() == 1) {
      process->SetCommand("sh -c \"exit 2\"");
      process->Execute();
    }
  };
  process->Execute();
  PumpUntilReported(2);
  EXPECT_EQ(reports[0].exitCode, 1);
  EXPECT_EQ(reports[1].exitCode, 2);
}

}  // namespace

namespace {

TEST(ProcessPropertiesTest, AreReachedByNameWithTheirDefaults) {
  plat::EventLoop loop;
  TProcess process(nullptr, loop);
  // ShowWindow defaults to swHide and Wait to False, and neither is stored while at its default.
  EXPECT_EQ(GetPropValue(process, "ShowWindow"), "swHide");
  EXPECT_EQ(GetPropValue(process, "Wait"), "False");
  for (const char* name : {"ShowWindow", "Wait"}) {
    EXPECT_FALSE(IsStoredProp(process, *GetPropInfo(TProcess::StaticClass(), name))) << name;
  }
  // The command is kept as written, its quotes and space included.
  SetPropValue(process, "Command", "\"/opt/my tools/run\" -x");
  SetPropValue(process, "Directory", "/srv/in");
  SetPropValue(process, "ShowWindow", "swShowMinNoActive");
  SetPropValue(process, "Wait", "True");
  EXPECT_EQ(process.Command(), "\"/opt/my tools/run\" -x");
  EXPECT_EQ(process.Directory(), "/srv/in");
  EXPECT_EQ(process.ShowWindow(), swShowMinNoActive);
  EXPECT_TRUE(process.Wait());
  // OnFinished is a property of method kind, which is how an event is reached by name.
  EXPECT_EQ(GetPropInfo(TProcess::StaticClass(), "OnFinished")->Kind(), tkMethod);
}

}  // namespace
