// The `ostwick` program as unattended runs meet it, run as a child process against vsftpd, proftpd,
// pure-ftpd and the scriptable server: a settings folder that cannot be made, servers that name listed files
// differently, names with apostrophes, programs found on PATH, keywords followed by a tab, a resumed download
// onto a longer file, text-mode line ends, a resumed upload without a remote name, a name that begins with
// a blank, signals while a box waits in a real window, and the loss of that window's X server.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <future>
#include <iostream>
#include <thread>

#include "tests/display/XSession.h"
#include "tests/fills/XScreen.h"
#include "tests/runner/ProgramProcess.h"
#include "tests/runner/RunnerHarness.h"
#include "tests/runner/ScriptServers.h"
#include "tests/support/FtpServers.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestData.h"

namespace {

using namespace runnertest;
namespace fs = std::filesystem;

constexpr long kDay = 24 * 3600;

// The lines of the log that begin with `prefix`.
std::vector<std::string> LinesStartingWith(const std::string& log, const std::string& prefix) {
  std::vector<std::string> found;
  for (const std::string& line : SplitLines(log)) {
    if (line.rfind(prefix, 0) == 0) {
      found.push_back(line);
    }
  }
  return found;
}

using Server = ScriptServer;

// False, and said, when a server of the kind cannot run here for want of root; a missing program is not
// left out, so that the server's start fails the test.
bool CanRunHere(Server::Kind kind) {
  bool toolMissing = false;
  const std::string why = Server::Unavailable(kind, &toolMissing);
  if (why.empty() || toolMissing) {
    return true;
  }
  std::cout << "[     INFO ] left out: " << why << "\n";
  return false;
}

std::string Script(const std::vector<std::string>& lines) {
  return Join(lines, "\r\n") + "\r\n";
}

// A service account whose settings folder cannot be made: HOME and the XDG folders lie below a regular
// file, so that no folder can be made there. Tests run as root here, and root may write into any folder
// whatever its mode; a path through a file fails for every user alike (ENOTDIR).
std::vector<std::string> UnwritableHome(const testsupport::TempDir& dir) {
  const std::string file = dir.Write("not-a-folder", "a file where a folder would be");
  return {"HOME=" + file + "/home", "XDG_CONFIG_HOME=" + file + "/config", "XDG_DATA_HOME=" + file + "/data",
          "XDG_CACHE_HOME=" + file + "/cache"};
}

// With its settings folder out of reach the runner says once that it keeps no copy of the listings, and
// every listing still serves: a wildcard GET, a GETTREE and REMOTE-EXISTS( fetch every file. The tree's
// log names the local files where they went.
TEST(NightRunTest, ASettingsFolderThatCannotBeMadeLosesNoListing) {
  Server server(Server::kVsftpd);
  ASSERT_TRUE(server.Started()) << server.Error();
  server.Put("a.txt", "alpha\n");
  server.Put("b.txt", "bravo\n");
  server.Put("tree/x.txt", "x-ray\n");
  server.Put("tree/s1/y.txt", "yankee\n");
  testsupport::TempDir dir;
  testsupport::TempDir account;
  fs::create_directories(dir.File("In"));
  dir.Write("night.ftp",
            server.Login() + Script({"GET pub/*.txt In", "GETTREE /pub/tree/*.* " + dir.File("Tree"),
                                     "REMOTE-EXISTS(pub/a.txt)", "GET pub/b.txt after.txt"}));
  const ProgramRun run = RunProgram({dir.File("night.ftp")}, dir.Path(), {}, UnwritableHome(account));
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output.find("Error"), std::string::npos) << run.output;
  EXPECT_EQ(testsupport::ReadFile(dir.File("In/a.txt")), "alpha\n");
  EXPECT_EQ(testsupport::ReadFile(dir.File("In/b.txt")), "bravo\n");
  EXPECT_EQ(testsupport::ReadFile(dir.File("Tree/x.txt")), "x-ray\n");
  EXPECT_EQ(testsupport::ReadFile(dir.File("Tree/s1/y.txt")), "yankee\n");
  EXPECT_EQ(testsupport::ReadFile(dir.File("after.txt")), "bravo\n");
  const std::vector<std::string> told =
      LinesStartingWith(run.output, "   ---> The listing copy could not be saved (");
  ASSERT_EQ(told.size(), 1u) << run.output;
  EXPECT_NE(told[0].find("Remote.dir"), std::string::npos) << told[0];
  // The tree's files are logged where they landed.
  const std::vector<std::string> downloads = LinesStartingWith(run.output, "   ---> ");
  int treeLines = 0;
  for (const std::string& line : downloads) {
    if (line.find(": Downloading ") != std::string::npos) {
      ++treeLines;
      const std::string local = line.substr(line.find("  ", 8) + 2);
      EXPECT_TRUE(local == dir.File("Tree/x.txt") || local == dir.File("Tree/s1/y.txt")) << line;
    }
  }
  EXPECT_EQ(treeLines, 2) << run.output;
}

// A mask with a folder reaches the same files whether the server lists bare names or names with the
// folder, on every server: GET, APPEND-GET, the conditional downloads and REMOTE-DELETE. GETIFNEWER fetches a
// missing local file however old the remote one is, and compares a present one by its date.
TEST(NightRunTest, AMaskWithAFolderWorksWhateverTheServerListsAndOldMissingFilesAreFetched) {
  for (const Server::Kind kind :
       {Server::kVsftpd, Server::kListsPaths, Server::kProftpd, Server::kPureFtpd}) {
    if (!CanRunHere(kind)) {
      continue;
    }
    Server server(kind);
    SCOPED_TRACE(server.Name());
    ASSERT_TRUE(server.Started()) << server.Error();
    server.Put("r1.txt", "one\n");
    server.Put("r2.txt", "two\n");
    SetFileAge(server.Put("old.csv", "old\n"), 1000 * kDay);
    SetFileAge(server.Put("new.csv", "new\n"), kDay);
    SetFileAge(server.Put("kept.csv", "remote kept\n"), 3 * kDay);
    testsupport::TempDir dir;
    fs::create_directories(dir.File("Dl"));
    testsupport::WriteBytes(dir.File("Newer/kept.csv"), "local kept\n");
    SetFileAge(dir.File("Newer/kept.csv"), kDay);
    testsupport::WriteBytes(dir.File("Append/r1.txt"), "head\n");
    dir.Write("mask.ftp", server.Login() + Script({
                                               "GET pub/*.txt Dl",
                                               "APPEND-GET pub/r1.txt Append/r1.txt",
                                               "GETIFNEW pub/*.txt New",
                                               "GETIFNEWER pub/*.csv Newer",
                                               "IF success = False",
                                               "CHARVARIABLE flag_cleared",
                                               "ENDIF",
                                               "REMOTE-CD pub",
                                               "REMOTE-DELETE trash/*.tmp",
                                           }));
    fs::create_directories(dir.File("New"));
    server.Put("trash/x.tmp", "rubbish\n");
    server.Put("x.tmp", "a file of the same name one folder up\n");
    const ProgramRun run = RunProgram({dir.File("mask.ftp")}, dir.Path());
    EXPECT_EQ(run.status, 0) << run.output;
    for (const char* folder : {"Dl", "New"}) {
      EXPECT_EQ(testsupport::ReadFile(dir.File(std::string(folder) + "/r1.txt")), "one\n") << folder;
      EXPECT_EQ(testsupport::ReadFile(dir.File(std::string(folder) + "/r2.txt")), "two\n") << folder;
    }
    EXPECT_EQ(testsupport::ReadFile(dir.File("Append/r1.txt")), "head\none\n");
    EXPECT_EQ(testsupport::ReadFile(dir.File("Newer/old.csv")), "old\n");
    EXPECT_EQ(testsupport::ReadFile(dir.File("Newer/new.csv")), "new\n");
    EXPECT_EQ(testsupport::ReadFile(dir.File("Newer/kept.csv")), "local kept\n");
    EXPECT_EQ(run.output.find("flag_cleared"), std::string::npos) << run.output;
    // The delete reaches the listed file, never one of the same name in the current folder.
    EXPECT_FALSE(fs::exists(server.Pub() + "/trash/x.tmp"));
    EXPECT_TRUE(fs::exists(server.Pub() + "/x.tmp"));
  }
}

// A resumed download onto a local file longer than the remote one is another file: the step fails with
// its reason and the flag cleared, and the local file keeps its bytes and its date.
TEST(NightRunTest, AResumedDownloadOntoALongerLocalFileFailsAndLeavesIt) {
  Server server(Server::kVsftpd);
  ASSERT_TRUE(server.Started()) << server.Error();
  server.Put("short.bin", "short\n");
  testsupport::TempDir dir;
  const std::string local = dir.Write("long.bin", "a local file much longer than the remote one\n");
  SetFileAge(local, kDay);
  const auto before = fs::last_write_time(local);
  dir.Write("resume.ftp", server.Login() + Script({"RESUME-GET pub/short.bin long.bin", "IF success = False",
                                                   "CHARVARIABLE flag_cleared", "ENDIF"}));
  const ProgramRun run = RunProgram({dir.File("resume.ftp")}, dir.Path());
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find(" CHARVARIABLE flag_cleared"), std::string::npos) << run.output;
  EXPECT_NE(
      run.output.find("   ---> Fail message: Local file of 45 bytes is longer than the remote file of 6 "
                      "bytes\n"),
      std::string::npos)
      << run.output;
  EXPECT_EQ(testsupport::ReadFile(local), "a local file much longer than the remote one\n");
  EXPECT_EQ(fs::last_write_time(local), before);
}

// ASCII mode on either server: the scriptable one converts TYPE A data (it stores LF), vsftpd stores what
// the wire carries (CR LF). Every download writes LF whatever the server sends (CR LF or bare LF), every
// upload sends CR LF without doubling the CR of a line that has one; appends convert the same way. A resume
// cannot count its offset in ASCII mode (the copies differ in size): it transfers the whole file and says
// so, and never sends REST. Binary mode leaves the bytes alone.
TEST(NightRunTest, TextModeConvertsLineEndsAndResumesWithTheWholeFile) {
  for (const Server::Kind kind : {Server::kListsPaths, Server::kVsftpd}) {
    Server server(kind);
    SCOPED_TRACE(server.Name());
    ASSERT_TRUE(server.Started()) << server.Error();
    const bool storesWire = kind == Server::kVsftpd;
    auto stored = [storesWire](const std::string& lf) {
      return storesWire ? ReplaceAll(lf, "\n", "\r\n") : lf;
    };
    server.Put("lines.txt", "alpha\nbravo\ncharlie\n");
    server.Put("resume.txt", stored("resumed\n"));
    testsupport::TempDir dir;
    dir.Write("up.txt", "one\ntwo\r\nthree\n");
    dir.Write("head.txt", "head\n");
    dir.Write("more.txt", "more\n");
    dir.Write("part.txt", "alpha\n");
    dir.Write("resume.txt", "resumed\ntext\n");
    dir.Write("ascii.ftp", server.Login() + Script({
                                                "REMOTE-CD pub",
                                                "ASCII",
                                                "GET lines.txt lines.txt",
                                                "SEND up.txt up.txt",
                                                "APPEND-GET lines.txt head.txt",
                                                "APPEND-SEND more.txt up.txt",
                                                "GET up.txt back.txt",
                                                "RESUME-GET lines.txt part.txt",
                                                "RESUME-SEND resume.txt",
                                                "IF success = False",
                                                "CHARVARIABLE flag_cleared",
                                                "ENDIF",
                                                "BINARY",
                                                "GET up.txt wire.txt",
                                            }));
    const ProgramRun run = RunProgram({dir.File("ascii.ftp")}, dir.Path());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("Fail message"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("flag_cleared"), std::string::npos) << run.output;
    EXPECT_EQ(testsupport::ReadFile(dir.File("lines.txt")), "alpha\nbravo\ncharlie\n");
    EXPECT_EQ(testsupport::ReadFile(server.Pub() + "/up.txt"), stored("one\ntwo\nthree\nmore\n"));
    EXPECT_EQ(testsupport::ReadFile(dir.File("head.txt")), "head\nalpha\nbravo\ncharlie\n");
    EXPECT_EQ(testsupport::ReadFile(dir.File("back.txt")), "one\ntwo\nthree\nmore\n");
    EXPECT_EQ(testsupport::ReadFile(dir.File("part.txt")), "alpha\nbravo\ncharlie\n");
    EXPECT_EQ(testsupport::ReadFile(server.Pub() + "/resume.txt"), stored("resumed\ntext\n"));
    EXPECT_EQ(testsupport::ReadFile(dir.File("wire.txt")), stored("one\ntwo\nthree\nmore\n"));
    const std::vector<std::string> log = SplitLines(run.output);
    for (const char* line : {"   ---> ASCII mode does not resume: the whole file is retrieved",
                             "   ---> ASCII mode does not resume: the whole file is sent"}) {
      EXPECT_EQ(std::count(log.begin(), log.end(), line), 1) << line << "\n" << run.output;
    }
    if (kind == Server::kVsftpd) {
      for (const std::string& command : server.Commands()) {
        EXPECT_FALSE(command.starts_with("REST")) << command;
      }
    }
  }
}

// RESUME-SEND without a remote name resumes the remote file of the local file's name, as SEND names it:
// the remote copy's first bytes (here unlike the local file's, to show that they stay) are kept and the
// rest follows them.
TEST(NightRunTest, AResumedUploadWithoutARemoteNameResumesTheFileOfTheLocalName) {
  for (const Server::Kind kind : {Server::kListsPaths, Server::kVsftpd}) {
    Server server(kind);
    SCOPED_TRACE(server.Name());
    ASSERT_TRUE(server.Started()) << server.Error();
    const std::string bytes = testsupport::RandomBytes(70000, 5);
    server.Put("big.bin", std::string(500, 'x'));
    testsupport::TempDir dir;
    dir.Write("big.bin", bytes);
    dir.Write("resume.ftp",
              server.Login() + Script({"REMOTE-CD pub", "RESUME-SEND big.bin", "IF success = False",
                                       "CHARVARIABLE flag_cleared", "ENDIF"}));
    const ProgramRun run = RunProgram({dir.File("resume.ftp")}, dir.Path());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("flag_cleared"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("   ---> Check \"big.bin\" existence and size...\n"), std::string::npos)
        << run.output;
    EXPECT_TRUE(testsupport::SameBytes(testsupport::ReadFile(server.Pub() + "/big.bin"),
                                       std::string(500, 'x') + bytes.substr(500)));
  }
}

// A name that begins with a blank keeps it (vsftpd lists it after the one blank that follows the date):
// a wildcard GET and GETTREE fetch the file under its own name.
TEST(NightRunTest, ANameThatBeginsWithABlankIsFetched) {
  Server server(Server::kVsftpd);
  ASSERT_TRUE(server.Started()) << server.Error();
  server.Put(" lead.txt", "leading blank\n");
  server.Put("plain.txt", "plain\n");
  server.Put("tree/ lead.txt", "in the tree\n");
  testsupport::TempDir dir;
  fs::create_directories(dir.File("In"));
  dir.Write("lead.ftp",
            server.Login() + Script({"GET pub/*.txt In", "GETTREE /pub/tree/*.* " + dir.File("Tree"),
                                     "IF success = False", "CHARVARIABLE flag_cleared", "ENDIF"}));
  const ProgramRun run = RunProgram({dir.File("lead.ftp")}, dir.Path());
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output.find("flag_cleared"), std::string::npos) << run.output;
  EXPECT_EQ(testsupport::ReadFile(dir.File("In/ lead.txt")), "leading blank\n");
  EXPECT_EQ(testsupport::ReadFile(dir.File("In/plain.txt")), "plain\n");
  EXPECT_FALSE(fs::exists(dir.File("In/lead.txt")));
  EXPECT_EQ(testsupport::ReadFile(dir.File("Tree/ lead.txt")), "in the tree\n");
  const std::vector<std::string> commands = server.Commands();
  EXPECT_NE(std::find(commands.begin(), commands.end(), "RETR pub/ lead.txt"), commands.end())
      << testing::PrintToString(commands);
}

// Names with an apostrophe, written plain and in double quotes, go up and come back on every server; a
// SEND that the server refuses or of a file that is not there clears the flag and says why.
TEST(NightRunTest, NamesWithAnApostropheTransfer) {
  for (const Server::Kind kind :
       {Server::kVsftpd, Server::kListsPaths, Server::kProftpd, Server::kPureFtpd}) {
    if (!CanRunHere(kind)) {
      continue;
    }
    Server server(kind);
    SCOPED_TRACE(server.Name());
    ASSERT_TRUE(server.Started()) << server.Error();
    testsupport::TempDir dir;
    dir.Write("it's.txt", "plain\n");
    dir.Write("John's report.txt", "quoted\n");
    dir.Write("apostrophe.ftp", server.Login() + Script({
                                                     "REMOTE-CD pub",
                                                     "SEND it's.txt",
                                                     "SEND \"John's report.txt\" \"John's report.txt\"",
                                                     "GET it's.txt back's.txt",
                                                     "GET \"John's report.txt\" \"Back/John's.txt\"",
                                                     "SEND it's.txt \"no folder/it's.txt\"",
                                                     "SEND \"nobody's.txt\"",
                                                     "IF success = False",
                                                     "CHARVARIABLE flag_cleared",
                                                     "ENDIF",
                                                 }));
    fs::create_directories(dir.File("Back"));
    const ProgramRun run = RunProgram({dir.File("apostrophe.ftp")}, dir.Path());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(testsupport::ReadFile(server.Pub() + "/it's.txt"), "plain\n");
    EXPECT_EQ(testsupport::ReadFile(server.Pub() + "/John's report.txt"), "quoted\n");
    EXPECT_EQ(testsupport::ReadFile(dir.File("back's.txt")), "plain\n");
    EXPECT_EQ(testsupport::ReadFile(dir.File("Back/John's.txt")), "quoted\n");
    EXPECT_NE(run.output.find("   ---> Fail message: Cannot open file \"" + dir.File("nobody's.txt") + "\""),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find(" CHARVARIABLE flag_cleared"), std::string::npos) << run.output;
    // A refusal of the server is logged with the server's reason.
    EXPECT_NE(run.output.find("   ---> Failed to upload item.\n   ---> Fail message: 55"), std::string::npos)
        << run.output;
  }
}

// LOCAL-EXEC and LOCAL-EXECANDWAIT find a program named without a folder on PATH unless it lies in the
// current local folder, where it is taken from as before.
TEST(NightRunTest, ProgramsWithoutAFolderAreFoundOnPath) {
  testsupport::TempDir dir;
  dir.Write("data.txt", "squeeze me\n");
  dir.Write("here.sh", "#!/bin/sh\necho here > here.out\n");
  chmod(dir.File("here.sh").c_str(), 0755);
  dir.Write("exec.ftp", Script({
                            "LOCAL-EXECANDWAIT \"sh -c 'echo ran > sh.out'\"",
                            "LOCAL-EXECANDWAIT \"gzip data.txt\"",
                            "LOCAL-EXECANDWAIT here.sh",
                            "LOCAL-EXEC \"true\"",
                        }));
  const ProgramRun run = RunProgram({dir.File("exec.ftp")}, dir.Path());
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output.find("could not Execute"), std::string::npos) << run.output;
  EXPECT_EQ(testsupport::ReadFile(dir.File("sh.out")), "ran\n");
  EXPECT_TRUE(fs::exists(dir.File("data.txt.gz")));
  EXPECT_FALSE(fs::exists(dir.File("data.txt")));
  EXPECT_EQ(testsupport::ReadFile(dir.File("here.out")), "here\n");
  EXPECT_NE(run.output.find("   ---> Local Executed: " + dir.File("here.sh") + "\n"), std::string::npos);
  EXPECT_NE(run.output.find("   ---> Local Executed: sh -c \"echo ran > sh.out\"\n"), std::string::npos);
  EXPECT_NE(run.output.find("   ---> Local Executed: true\n"), std::string::npos);
}

// A tab after a keyword counts as its blank: the commands run, and an IF so written nests inside a false
// IF.
TEST(NightRunTest, AKeywordFollowedByATabRuns) {
  testsupport::TempDir dir;
  dir.Write("tabs.ftp", Script({
                            "LET\tx = 2",
                            "MESSAGE\t\"tabbed message\"",
                            "CHARVARIABLE\tseen %%x%%",
                            "IF %%x%% = 1",
                            "IF\t%%x%% = 2",
                            "CHARVARIABLE inner",
                            "ENDIF",
                            "CHARVARIABLE skipped",
                            "ENDIF",
                            "CHARVARIABLE after",
                        }));
  const ProgramRun run = RunProgram({dir.File("tabs.ftp")}, dir.Path());
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find(" LET\tx = 2\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find(" CHARVARIABLE\tseen 2\n"), std::string::npos) << run.output;
  EXPECT_NE(run.errors.find("tabbed message"), std::string::npos) << run.errors;
  EXPECT_EQ(run.output.find("skipped"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find(" CHARVARIABLE after\n"), std::string::npos) << run.output;
}

// A run that ends with a server's reply as its error logs that reply as one line: the end follows after
// one empty line, as after any other error.
TEST(NightRunTest, AnErrorReplyIsOneLineOfTheHistory) {
  testsupport::FtpTestServer server({{"list-fail=425"}});
  ASSERT_TRUE(server.Started()) << server.Error();
  testsupport::TempDir dir;
  dir.Write("reply.ftp", "HOST=127.0.0.1\r\nPORT=" + std::to_string(server.Port()) +
                             "\r\nUSER=user\r\nPASSWORD=secret\r\nCONNECT\r\nREMOTE-EXISTS(a.txt)\r\n");
  const ProgramRun run = RunProgram({dir.File("reply.ftp")}, dir.Path());
  EXPECT_EQ(run.status, 1);
  const std::vector<std::string> log = SplitLines(run.output);
  const auto error = std::find(log.begin(), log.end(), "Error: 425 Can't open data connection.");
  ASSERT_NE(error, log.end()) << run.output;
  ASSERT_NE(error + 1, log.end());
  EXPECT_EQ(error[1], "   ---> FTP connection closed!");
  EXPECT_EQ(testsupport::ReadFile(dir.File("reply.History.txt")), ReplaceAll(run.output, "\n", "\r\n"));
}

// Runs a program (named with its folder) and returns its exit status (-1 when it could not run); its output
// is read and dropped.
int RunCommand(const std::vector<std::string>& argv) {
  int out = -1;
  const pid_t pid = testsupport::SpawnProgram(argv, &out);
  if (pid <= 0) {
    return -1;
  }
  char buffer[256];
  while (read(out, buffer, sizeof buffer) > 0) {
  }
  close(out);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// In a real window (SDL on Xvfb) a signal closes the box that waits for a person as Cancel would: the run
// ends, the history is saved with the end line, and the status tells the signal.
TEST(NightRunTest, ASignalClosesAWaitingBoxAndEndsTheRunWithItsHistory) {
  fillstest::VirtualScreen screen(1024, 768);
  ASSERT_FALSE(screen.Name().empty()) << "Xvfb did not start";
  struct Case {
    std::string name;
    std::string line;
    std::string title;  // of the box's window
    int signal;
    int status;
    std::string cancelled;  // the log's line for the cancel
  };
  const Case cases[] = {
      {"message", "MESSAGE \"Waiting for a person\"", "FTP Scripts vantorel...", SIGTERM, 143,
       "   ---> The run was cancelled by the user (SIGTERM)"},
      {"input", "INPUT answer \"Your answer?\"", "Please provide...", SIGINT, 130,
       "   ---> The run was cancelled by the user (SIGINT)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TempDir dir;
    testsupport::TempHome home;
    dir.Write(c.name + ".ftp", Script({"CHARVARIABLE before", c.line, "CHARVARIABLE never"}));
    std::vector<std::string> environment = HeadlessEnvironment({"DISPLAY=" + screen.Name()});
    std::erase(environment, std::string("VANTOREL_DISPLAY=headless"));
    std::thread signaller;
    bool boxSeen = false;
    std::promise<void> ended;
    std::future<void> endedSeen = ended.get_future();
    const ProgramRun run =
        RunProgramWith(testsupport::BinaryDir() + "/bin/ostwick", {dir.File(c.name + ".ftp")}, dir.Path(),
                       environment, {}, [&](pid_t pid) {
                         signaller = std::thread([&, pid] {
                           // xdotool looks until the box's window is shown; timeout bounds the look on a
                           // loaded machine.
                           boxSeen = RunCommand({"/usr/bin/env", "DISPLAY=" + screen.Name(), "timeout", "60",
                                                 "xdotool", "search", "--sync", "--onlyvisible", "--name",
                                                 "^" + ReplaceAll(c.title, ".", "\\.") + "$"}) == 0;
                           kill(pid, boxSeen ? c.signal : SIGKILL);
                           // A process that the signal does not end is ended, so that the test fails instead
                           // of hanging.
                           if (endedSeen.wait_for(std::chrono::seconds(60)) == std::future_status::timeout) {
                             kill(pid, SIGKILL);
                           }
                         });
                       });
    ended.set_value();
    signaller.join();
    EXPECT_TRUE(boxSeen);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.errors, "cancelled\n");
    const std::vector<std::string> log =
        MaskLog(SplitLines(testsupport::ReadFile(dir.File(c.name + ".History.txt"))));
    EXPECT_EQ(log, (std::vector<std::string>{"**** <date time>: Start script " + c.name + ".ftp ****", "",
                                             " CHARVARIABLE before", " " + c.line, c.cancelled, "",
                                             "**** <date time>: End script " + c.name + ".ftp ****", ""}));
  }
}

// Waits until the file `name` in `folder` is written to (a download under way has brought bytes), at most
// `ms` milliseconds; whether it was.
bool WaitForWrite(const std::string& folder, const std::string& name, int ms) {
  const int watch = inotify_init1(IN_CLOEXEC);
  if (watch < 0 || inotify_add_watch(watch, folder.c_str(), IN_MODIFY) < 0) {
    return false;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  bool written = fs::exists(fs::path(folder) / name) && fs::file_size(fs::path(folder) / name) > 0;
  while (!written) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{watch, POLLIN, 0};
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) {
      break;
    }
    alignas(inotify_event) char buffer[4096];
    const ssize_t got = read(watch, buffer, sizeof buffer);
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      written = written || (event->len > 0 && name == event->name);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  close(watch);
  return written;
}

// The X server ends under the runner's window (a logout, a dropped remote session, a crash of the server)
// while a box waits for a person, and while a download is under way: the run ends at once as a hang-up
// cancels it, its history is saved with the lines so far and a line that says why, and the status is that
// of a run cancelled by SIGHUP. The process once ended through Xlib's exit(), whose exit handlers waited
// on the dead connection for ever at a full core, and the run saved no history.
TEST(NightRunTest, LosingTheDisplayEndsTheRunAtOnceWithItsHistorySayingWhy) {
  testsupport::FtpTestServer server({{"stall"}});
  ASSERT_TRUE(server.Started()) << server.Error();
  std::filesystem::copy_file(testsupport::TempDir().Write("big.bin", std::string(2000000, 'x')),
                             server.Root() + "/big.bin");
  const std::string login = "HOST=127.0.0.1\r\nPORT=" + std::to_string(server.Port()) +
                            "\r\nUSER=user\r\nPASSWORD=secret\r\nCONNECT\r\n";
  struct Case {
    std::string name;
    std::string script;
    std::string line;  // the last line run, whose work the display's loss cuts short
  };
  const Case cases[] = {
      {"message", Script({"CHARVARIABLE before", "MESSAGE \"Waiting for a person\"", "CHARVARIABLE never"}),
       " MESSAGE \"Waiting for a person\""},
      {"download", login + Script({"GET big.bin big.bin", "CHARVARIABLE never"}), " GET big.bin big.bin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::XSession session;
    ASSERT_TRUE(session.Ok()) << session.Error();
    testsupport::TempDir dir;
    testsupport::TempHome home;
    dir.Write(c.name + ".ftp", c.script);
    std::vector<std::string> environment = HeadlessEnvironment({"DISPLAY=" + session.Name()});
    std::erase(environment, std::string("VANTOREL_DISPLAY=headless"));
    std::thread ender;
    bool underWay = false;
    std::chrono::steady_clock::time_point lost{};
    std::promise<void> ended;
    std::future<void> endedSeen = ended.get_future();
    const ProgramRun run = RunProgramWith(
        testsupport::BinaryDir() + "/bin/ostwick", {dir.File(c.name + ".ftp")}, dir.Path(), environment, {},
        [&](pid_t pid) {
          ender = std::thread([&, pid] {
            // The box shows, or the download has brought bytes; bounded for a loaded machine.
            underWay = c.name == "message"
                           ? RunCommand({"/usr/bin/env", "DISPLAY=" + session.Name(), "timeout", "60",
                                         "xdotool", "search", "--sync", "--onlyvisible", "--name",
                                         "^FTP Scripts vantorel\\.\\.\\.$"}) == 0
                           : WaitForWrite(dir.Path(), "big.bin", 60000);
            lost = std::chrono::steady_clock::now();
            session.EndServer();
            // A process that does not end is ended, so that the test fails instead of hanging.
            if (!underWay || endedSeen.wait_for(std::chrono::seconds(60)) == std::future_status::timeout) {
              kill(pid, SIGKILL);
            }
          });
        });
    const auto afterLoss = std::chrono::steady_clock::now() - lost;
    ended.set_value();
    ender.join();
    ASSERT_TRUE(underWay);
    EXPECT_LT(afterLoss, std::chrono::seconds(10));
    EXPECT_EQ(run.status, 128 + SIGHUP);
    EXPECT_EQ(run.errors, "ostwick: the display " + session.Name() + " was lost\ncancelled\n");
    const std::vector<std::string> log =
        MaskLog(SplitLines(testsupport::ReadFile(dir.File(c.name + ".History.txt"))));
    ASSERT_GE(log.size(), 7u);
    EXPECT_EQ(log.front(), "**** <date time>: Start script " + c.name + ".ftp ****");
    EXPECT_NE(std::find(log.begin(), log.end(), c.line), log.end());
    EXPECT_EQ(std::vector<std::string>(log.end() - 4, log.end()),
              (std::vector<std::string>{"   ---> The display was lost: the run is cancelled", "",
                                        "**** <date time>: End script " + c.name + ".ftp ****", ""}));
    EXPECT_EQ(std::find(log.begin(), log.end(), " CHARVARIABLE never"), log.end());
  }
}

}  // namespace
