// The command families without a window: each is made with only the services it uses, its handlers are
// reached through the command table, and what it does shows in its services.
#include <gtest/gtest.h>
#include <sys/time.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "framework/rtl/SysUtils.h"
#include "runner/CommandTable.h"
#include "runner/Conditions.h"
#include "runner/DatedTransfers.h"
#include "runner/InterpreterCommands.h"
#include "runner/LineRewriter.h"
#include "runner/LocalFileCommands.h"
#include "runner/ScriptWalk.h"
#include "runner/TransferStep.h"
#include "tests/runner/RunnerHarness.h"
#include "tests/support/FtpServers.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

class RecordingLog : public RunLog {
 public:
  void AddLogLine(const std::string& text) override { lines.push_back(text); }
  std::vector<std::string> lines;
};

// A walk of `count` lines that records where the commands send it.
class RecordingWalk : public WalkControl {
 public:
  int LineIndex() const override { return index; }
  void JumpTo(int line) override { index = line; }
  void EndWalk() override { ended = true; }
  int FindLabel(const std::string& name) const override { return name == "there" ? 7 : -1; }
  int SkipToEndIf(int) const override { return 5; }

  int index = 0;
  bool ended = false;
};

// Recognises a line and calls its handler from the table; false when the code has none.
bool RunCommand(const CommandTable& table, const std::string& line) {
  std::size_t keywordLength = 0;
  ScriptCommand command;
  command.code = RecognizeCommand(line, keywordLength);
  command.line = line;
  command.argument = Trim(line.substr(keywordLength));
  const CommandHandler* handler = table.Find(command.code);
  if (handler == nullptr) {
    return false;
  }
  (*handler)(command);
  return true;
}

RunClock FixedClock() {
  return [] { return runnertest::FixedNow(); };
}

TEST(FamilyTest, LocalFilesWithoutAWindow) {
  runnertest::InitRunnerApplication();
  testsupport::TempDir dir;
  RunState state;
  state.currentLocalDir = dir.Path();
  RecordingLog log;
  RecordingWalk walk;
  TParser numbers;
  VariableStore variables(numbers);
  TProcess launcher(nullptr);
  LocalFileCommands local({state, log, FixedClock(), variables, walk, launcher, plat::MainLoop()});
  CommandTable table;
  local.Register(table);

  ASSERT_TRUE(RunCommand(table, "LOCAL-MD made"));
  EXPECT_TRUE(fs::is_directory(dir.File("made")));
  dir.Write("a.txt", "a");
  state.success = false;
  ASSERT_TRUE(RunCommand(table, "LOCAL-RENAME a.txt b.txt"));
  EXPECT_TRUE(state.success);
  EXPECT_TRUE(fs::exists(dir.File("b.txt")));
  ASSERT_TRUE(RunCommand(table, "LOCAL-RENAME missing.txt c.txt"));
  EXPECT_FALSE(state.success);
  ASSERT_TRUE(RunCommand(table, "LOCAL-EXISTS(b.txt)"));
  EXPECT_FALSE(walk.ended);
  ASSERT_TRUE(RunCommand(table, "LOCAL-EXISTS(missing.txt)"));
  EXPECT_TRUE(walk.ended);
  EXPECT_EQ(log.lines.back(), "   ---> No Local file \"" + dir.File("missing.txt") + "\"!");
  // A code of another family has no handler here.
  EXPECT_FALSE(RunCommand(table, "GET a b"));
}

// A probe of files that answers from a table, for conditions without a window.
class TableProbes : public OperandProbes {
 public:
  std::string MakeLocalPath(const std::string& name) const override { return "/in/" + name; }
  bool LocalFileExists(const std::string& name) override { return name == "/in/here"; }
  bool RemoteFileExists(const std::string& name) override { return name == "there"; }
  std::int64_t LocalFileSize(const std::string&) override { return 7; }
  std::int64_t QueryRemoteFileSize(const std::string&) override { return 3000000000; }
};

TEST(FamilyTest, ControlCommandsMoveTheWalkAndSetVariables) {
  RunState state;
  TableProbes probes;
  Conditions conditions(state, probes);
  RecordingWalk walk;
  TParser numbers;
  VariableStore variables(numbers);
  runnertest::ScriptedDesktop desktop;
  ControlCommands control(walk, conditions, variables, desktop);
  CommandTable table;
  control.Register(table);

  walk.index = 2;
  ASSERT_TRUE(RunCommand(table, "IF local-exists(here)"));
  EXPECT_EQ(walk.index, 2);
  ASSERT_TRUE(RunCommand(table, "IF remote-filesize(x) < local-filesize(y)"));
  EXPECT_EQ(walk.index, 5);  // skipped to the matching ENDIF
  ASSERT_TRUE(RunCommand(table, "GOTO there"));
  EXPECT_EQ(walk.index, 7);
  ASSERT_TRUE(RunCommand(table, "LET found = remote-exists(there)"));
  EXPECT_EQ(variables.GetCharVariable("FOUND"), "True");
  ASSERT_TRUE(RunCommand(table, "NUMVARIABLE n"));
  ASSERT_TRUE(RunCommand(table, "LET n = 6 * 7"));
  EXPECT_EQ(variables.NumericVariableText("n"), "42");
}

// Cancel during one pass of an ALLPARAMS line ends the walk there: no later pass of the line begins, and
// neither does any later line.
TEST(FamilyTest, CancelInAnAllParamsPassEndsThePasses) {
  RunState state;
  RecordingLog log;
  TParser numbers;
  VariableStore variables(numbers);
  LineRewriter rewriter(variables, log, FixedClock());
  const CommandLine commandLine({"ostwick", "night.ftp", "a.txt", "b.txt", "c.txt"});
  variables.DefineRunnerVariables(commandLine, "/program/", runnertest::FixedNow());
  CommandTable table;
  std::vector<std::string> passes;
  table.Add(kCmdLocalDelete, [&](const ScriptCommand& c) {
    passes.push_back(c.argument);
    state.aborted = true;  // as Cancel pressed while the command runs
  });
  ScriptWalk walk(rewriter, table, state, log, commandLine, plat::MainLoop());
  TStringList script;
  script.Add("ALLPARAMS LOCAL-DELETE %%ALLPAR%%");
  script.Add("LOCAL-DELETE after");
  walk.Run(script);
  EXPECT_EQ(passes, (std::vector<std::string>{"a.txt"}));
}

// Against the scriptable server with an FTP client of its own: SENDIFNEWER compares each local file with
// the listed file of its own name, GETIFNEWER skips what is up to date locally.
TEST(FamilyTest, DatedTransfersWithoutAWindow) {
  runnertest::InitRunnerApplication();
  testsupport::TempHome home;
  testsupport::ScopedEnv zone("TZ", "UTC");
  tzset();
  testsupport::FtpTestServer server;
  ASSERT_TRUE(server.Started()) << server.Error();
  testsupport::TempDir dir;
  const long now = static_cast<long>(std::time(nullptr));
  auto write = [](const std::string& path, const std::string& bytes, long when) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    const timeval times[2] = {{when, 0}, {when, 0}};
    utimes(path.c_str(), times);
  };
  // a.txt is newer here, b.txt newer there, c.txt only here.
  write(server.Root() + "/up/a.txt", "old a\n", now - 86400);
  write(server.Root() + "/up/b.txt", "new b\n", now - 60);
  write(dir.File("Out/a.txt"), "new a\n", now - 3600);
  write(dir.File("Out/b.txt"), "old b\n", now - 86400);
  write(dir.File("Out/c.txt"), "only c\n", now - 3600);

  TNetFTP ftp;
  ftp.SetHost("127.0.0.1");
  ftp.SetPort(server.Port());
  ftp.SetUserID("user");
  ftp.SetPassword("secret");
  ftp.SetTimeout(20000);
  ftp.Connect();
  RunState state;
  state.currentLocalDir = dir.Path();
  RecordingLog log;
  TParser numbers;
  VariableStore variables(numbers);
  TTimer timeout(nullptr);
  timeout.SetEnabled(false);
  TransferTimer timer(timeout, state);
  TransferSteps steps(ftp, state, log, timer);
  DatedTransfers dated({ftp, state, log, FixedClock(), variables, steps});
  CommandTable table;
  dated.Register(table);

  ASSERT_TRUE(RunCommand(table, "SENDIFNEWER " + dir.File("Out") + "/*.txt up"));
  EXPECT_TRUE(state.success);
  EXPECT_EQ(testsupport::ReadFile(server.Root() + "/up/a.txt"), "new a\n");
  EXPECT_EQ(testsupport::ReadFile(server.Root() + "/up/b.txt"), "new b\n");
  EXPECT_EQ(testsupport::ReadFile(server.Root() + "/up/c.txt"), "only c\n");

  // The local a.txt is now the newer copy; b.txt is still older here.
  const timeval later[2] = {{now + 3600, 0}, {now + 3600, 0}};
  utimes(dir.File("Out/a.txt").c_str(), later);
  ftp.ChangeDir("up");
  ASSERT_TRUE(RunCommand(table, "GETIFNEWER *.txt " + dir.File("Out")));
  EXPECT_TRUE(state.success);
  EXPECT_EQ(testsupport::ReadFile(dir.File("Out/b.txt")), "new b\n");
  EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), "   ---> Skipped: a.txt"), log.lines.end());
  EXPECT_FALSE(timeout.Enabled());
  ftp.Disconnect();
}

}  // namespace
