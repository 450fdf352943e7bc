// The history and the success flag tell the truth about a night: `ostwick` run as a process against
// vsftpd, proftpd, pure-ftpd and the scriptable server. A folder that is not there is a failure, not a
// mask that matches nothing; one failed file fails a command that moves several; a refused login is
// named; the existence and size tests find files whatever the server makes of LIST's argument and read
// names as the transfers do; the server's reason for a broken upload reaches the history; and a cancelled
// run says so, and which file it left partial.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <functional>

#include "tests/runner/ProgramProcess.h"
#include "tests/runner/RunnerHarness.h"
#include "tests/runner/ScriptServers.h"
#include "tests/support/RequiredTools.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestData.h"

namespace {

using namespace runnertest;
namespace fs = std::filesystem;
using Kind = ScriptServer::Kind;

constexpr long kDay = 24 * 3600;

// A line of the history given by a part of it only (the rest is a date or the server's own wording).
std::string Containing(const std::string& text) {
  return '\x01' + text;
}

bool LineMatches(const std::string& line, const std::string& expected) {
  if (!expected.empty() && expected.front() == '\x01') {
    return line.find(expected.substr(1)) != std::string::npos;
  }
  return line == expected;
}

// The lines that report the success flag after a command: " CHARVARIABLE what: True" or "...: False".
std::vector<std::string> Flag(const std::string& what) {
  return {"LET flag = success", "CHARVARIABLE " + what + ": %%flag%%"};
}

struct TruthCase {
  std::string name;
  Kind server;
  ScriptServer::Options options{};
  // Puts the files of the case in place: on the server and in the run's folder.
  std::function<void(const ScriptServer&, const testsupport::TempDir&)> setup{};
  std::vector<std::string> script{};  // the lines after the login
  // Lines the history holds in this order (others may come between); <dir> is the run's folder.
  std::vector<std::string> expected{};
  std::vector<std::string> absent{};   // texts no line of the history holds
  std::vector<std::string> account{};  // another login than the server's: user and password
  std::function<void(const ScriptServer&, const testsupport::TempDir&)> check{};
};

void PrintTo(const TruthCase& c, std::ostream* out) {
  *out << c.name;
}

std::string Joined(const std::vector<std::vector<std::string>>& parts) {
  std::string text;
  for (const auto& part : parts) {
    for (const std::string& line : part) {
      text += line + "\r\n";
    }
  }
  return text;
}

class TruthfulRunTest : public testing::TestWithParam<TruthCase> {};

TEST_P(TruthfulRunTest, HistoryAndFlagTellWhatHappened) {
  const TruthCase& c = GetParam();
  bool toolMissing = false;
  const std::string unavailable = ScriptServer::Unavailable(c.server, &toolMissing);
  if (!unavailable.empty()) {
    if (toolMissing) {
      OSTWICK_SKIP_WITHOUT_TOOL(unavailable);
    }
    GTEST_SKIP() << unavailable;
  }
  ScriptServer server(c.server, c.options);
  ASSERT_TRUE(server.Started()) << server.Error();
  testsupport::TempDir dir;
  testsupport::TempHome home;
  if (c.setup) {
    c.setup(server, dir);
  }
  const std::string login = c.account.empty() ? server.Login() : server.LoginAs(c.account[0], c.account[1]);
  dir.Write("night.ftp", login + Joined({c.script}));
  // Listing dates and local dates are read in one zone, whatever the machine's.
  const ProgramRun run = RunProgram({dir.File("night.ftp")}, dir.Path(), {}, {"TZ=UTC"});
  EXPECT_EQ(run.status, 0) << run.output;
  const std::vector<std::string> log = SplitLines(testsupport::ReadFile(dir.File("night.History.txt")));
  auto at = log.begin();
  for (const std::string& wanted : c.expected) {
    const std::string line = ReplaceAll(wanted, "<dir>", dir.Path());
    at = std::find_if(at, log.end(), [&](const std::string& l) { return LineMatches(l, line); });
    ASSERT_NE(at, log.end()) << "no line \"" << line << "\" (in this order) in\n" << run.output;
    ++at;
  }
  for (const std::string& text : c.absent) {
    EXPECT_EQ(run.output.find(text), std::string::npos) << text << " in\n" << run.output;
  }
  if (c.check) {
    c.check(server, dir);
  }
}

std::string CaseName(const testing::TestParamInfo<TruthCase>& info) {
  std::string name = info.param.name;
  std::replace_if(
      name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
  return name;
}

const char* ServerName(Kind kind) {
  static const char* const kNames[] = {"vsftpd", "paths", "scriptable", "proftpd", "pureftpd"};
  return kNames[kind];
}

// ---- 1. A folder that is not there
// -------------------------------------------------------------------------

// Each command is preceded by a REMOTE-CD that succeeds, so that each sets the flag False itself. A mask
// that matches nothing in a folder that is there leaves the flag as it was, True or False.
TruthCase MissingFolders(Kind kind) {
  std::vector<std::string> script;
  std::vector<std::string> expected;
  const auto command = [&](const std::string& line, const std::string& what, const std::string& failed) {
    script.insert(script.end(), {"REMOTE-CD .", line});
    const std::vector<std::string> flag = Flag(what);
    script.insert(script.end(), flag.begin(), flag.end());
    if (!failed.empty()) {
      expected.push_back(" " + line);
      expected.push_back(failed);
    }
    expected.push_back(" CHARVARIABLE " + what + (failed.empty() ? ": True" : ": False"));
  };
  const std::string remote = "   ---> Failed: pub/missing (the folder cannot be entered)";
  const std::string local =
      "   ---> Failed: Missing (the folder cannot be opened: No such file or directory)";
  command("GET pub/*.zip In", "nothing matched", "");
  command("GET pub/missing/*.txt In", "GET", remote);
  command("GETIFNEWER pub/missing/*.txt In", "GETIFNEWER", remote);
  command("GETIFOLDER pub/missing/*.txt In", "GETIFOLDER", remote);
  command("GETIFNEW pub/missing/*.txt In", "GETIFNEW", remote);
  command("INCREMENTAL-GET pub/missing/*.txt In", "INCREMENTAL-GET", remote);
  command("REMOTE-DELETE pub/missing/*.tmp", "REMOTE-DELETE", remote);
  command("SEND Missing/*.txt pub", "SEND", local);
  command("SENDIFNEWER Missing/*.txt pub", "SENDIFNEWER", local);
  command("SENDIFOLDER Missing/*.txt pub", "SENDIFOLDER", local);
  command("INCREMENTAL-SEND Missing/*.txt pub", "INCREMENTAL-SEND", local);
  command("SEND Empty/*.txt pub", "nothing to send", "");
  // After a failure, a mask that matches nothing leaves the flag False.
  script.insert(script.end(), {"GET pub/missing/*.txt In", "GET pub/*.zip In", "SEND Empty/*.txt pub"});
  const std::vector<std::string> flag = Flag("after nothing");
  script.insert(script.end(), flag.begin(), flag.end());
  expected.push_back(" CHARVARIABLE after nothing: False");
  return {.name = std::string(ServerName(kind)) + "_missing_folders",
          .server = kind,
          .setup =
              [](const ScriptServer& server, const testsupport::TempDir& dir) {
                server.Put("keep.dat", "kept\n");
                fs::create_directories(dir.File("In"));
                fs::create_directories(dir.File("Empty"));
              },
          .script = script,
          .expected = expected,
          .check = [](const ScriptServer& server,
                      const testsupport::TempDir&) { EXPECT_TRUE(fs::exists(server.Pub() + "/keep.dat")); }};
}

// ---- 2. One failed file in a command that moves several
// -----------------------------------------------------

// In each command b.txt fails and c.txt, after it, arrives: the flag ends False all the same. b.txt fails
// because a folder holds its name where it should land, or (SENDIFOLDER) because the server may not write
// over it: a file it may not write, or a quota it would exceed (pure-ftpd stores an upload under another
// name first and would replace a read-only file).
TruthCase PartialFailures(Kind kind) {
  const std::string processing(23, ' ');
  return {
      .name = std::string(ServerName(kind)) + "_one_failed_file",
      .server = kind,
      .options = {.quotaMegabytes = kind == ScriptServer::kPureFtpd ? 1 : 0},
      .setup =
          [kind](const ScriptServer& server, const testsupport::TempDir& dir) {
            for (const char* name :
                 {"tree/a.txt", "tree/b.txt", "tree/c.txt", "dated/b.txt", "dated/c.txt"}) {
              SetFileAge(server.Put(name, std::string("remote ") + name + "\n"), 2 * kDay);
            }
            fs::create_directories(dir.File("Back/b.txt"));
            fs::create_directories(dir.File("In/b.txt"));
            SetFileAge(dir.File("In/b.txt"), 10 * kDay);
            fs::create_directories(dir.File("In2/b.txt"));
            dir.Write("In2/c.txt", "local In2/c.txt\n");
            dir.Write("Out/b.txt", "local Out/b.txt\n");
            dir.Write("Out/c.txt", "local Out/c.txt\n");
            server.Put("up/keep", "");
            fs::create_directories(server.Pub() + "/up/b.txt");
            ::chmod((server.Pub() + "/up/b.txt").c_str(), 0777);
            const bool quota = kind == ScriptServer::kPureFtpd;
            dir.Write("Out2/b.txt", quota ? testsupport::RandomBytes(3 << 20, 7) : "local Out2/b.txt\n");
            dir.Write("Out2/c.txt", "local Out2/c.txt\n");
            for (const char* name : {"Out2/b.txt", "Out2/c.txt"}) {
              SetFileAge(dir.File(name), 10 * kDay);
            }
            for (const char* name : {"up2/b.txt", "up2/c.txt"}) {
              SetFileAge(server.Put(name, std::string("remote ") + name + "\n"), 2 * kDay);
            }
            if (!quota) {
              ::chmod((server.Pub() + "/up2/b.txt").c_str(), 0444);
            }
          },
      .script =
          {
              "GETTREE pub/tree/*.* Back",
              "LET flag = success",
              "CHARVARIABLE GETTREE: %%flag%%",
              "GETIFNEWER pub/dated/*.txt In",
              "LET flag = success",
              "CHARVARIABLE GETIFNEWER: %%flag%%",
              "GETIFOLDER pub/dated/*.txt In2",
              "LET flag = success",
              "CHARVARIABLE GETIFOLDER: %%flag%%",
              "SENDIFNEWER Out/*.txt pub/up",
              "LET flag = success",
              "CHARVARIABLE SENDIFNEWER: %%flag%%",
              "SENDIFOLDER Out2/*.txt pub/up2",
              "LET flag = success",
              "CHARVARIABLE SENDIFOLDER: %%flag%%",
          },
      .expected =
          {
              Containing("   ---> Fail message: Cannot create file \"b.txt\""),
              Containing(": *** ERROR Downloading "),
              " CHARVARIABLE GETTREE: False",
              // Each file fetched or failed is named, beside the lines that were there.
              processing + "Processing NEWER:  pub/dated/b.txt to <dir>/In/b.txt",
              "  ---> BINARY mode transfer: ",
              Containing("   ---> Fail message: Cannot create file \"<dir>/In/b.txt\""),
              processing + "Failed:  pub/dated/b.txt to <dir>/In/b.txt",
              processing + "Processing NEWER:  pub/dated/c.txt to <dir>/In/c.txt",
              " CHARVARIABLE GETIFNEWER: False",
              processing + "Processing OLDER:  pub/dated/b.txt to <dir>/In2/b.txt",
              processing + "Failed:  pub/dated/b.txt to <dir>/In2/b.txt",
              processing + "Processing OLDER:  pub/dated/c.txt to <dir>/In2/c.txt",
              " CHARVARIABLE GETIFOLDER: False",
              processing + "Processing NEWER:  b.txt to pub/up/b.txt",
              "   ---> Failed to upload item.",
              processing + "Processing NEWER:  c.txt to pub/up/c.txt",
              " CHARVARIABLE SENDIFNEWER: False",
              processing + "Processing OLDER:  b.txt to pub/up2/b.txt",
              "   ---> Failed to upload item.",
              processing + "Processing OLDER:  c.txt to pub/up2/c.txt",
              " CHARVARIABLE SENDIFOLDER: False",
          },
      .check =
          [](const ScriptServer& server, const testsupport::TempDir& dir) {
            EXPECT_EQ(testsupport::ReadFile(dir.File("Back/c.txt")), "remote tree/c.txt\n");
            EXPECT_EQ(testsupport::ReadFile(dir.File("In/c.txt")), "remote dated/c.txt\n");
            EXPECT_EQ(testsupport::ReadFile(dir.File("In2/c.txt")), "remote dated/c.txt\n");
            EXPECT_EQ(testsupport::ReadFile(server.Pub() + "/up/c.txt"), "local Out/c.txt\n");
            EXPECT_EQ(testsupport::ReadFile(server.Pub() + "/up2/c.txt"), "local Out2/c.txt\n");
          },
  };
}

// ---- 3. A refused login
// --------------------------------------------------------------------------------------

TruthCase RefusedLogin(Kind kind, const std::string& user, const std::string& password,
                       const std::vector<std::string>& faults, const std::string& refusal) {
  return {.name = std::string(ServerName(kind)) + "_refused_login",
          .server = kind,
          .options = {.faults = faults},
          .script = {"LET flag = success", "CHARVARIABLE CONNECT: %%flag%%"},
          .expected = {" CONNECT", refusal, "   ---> Unable to Connect. Quitting...",
                       " CHARVARIABLE CONNECT: False"},
          .account = {user, password}};
}

// ---- 4 to 6. The existence and size tests ----------------------------------------------------------------

// proftpd answers a LIST of a missing name "150" and then "450": that is "no such file", as when the
// refusal comes first, for the operand, the guard and REMOTE-DELETE alike; the run goes on and ends
// normally.
TruthCase MissingFileOnProftpd() {
  return {
      .name = "proftpd_missing_file_is_no_error",
      .server = ScriptServer::kProftpd,
      .setup = [](const ScriptServer& server,
                  const testsupport::TempDir&) { server.Put("here.txt", "here\n"); },
      .script = {"REMOTE-CD pub", "IF remote-exists(missing.txt)", "CHARVARIABLE wrongly found", "ENDIF",
                 "IF remote-exists(nofolder/missing.txt)", "CHARVARIABLE wrongly found", "ENDIF",
                 "REMOTE-DELETE missing.tmp", "LET flag = success", "CHARVARIABLE REMOTE-DELETE: %%flag%%",
                 "REMOTE-EXISTS(missing.txt)", "CHARVARIABLE after a missing file"},
      .expected = {"   ---> No Remote file \"missing.txt\"!",
                   "   ---> No Remote file \"nofolder/missing.txt\"!", " CHARVARIABLE REMOTE-DELETE: True",
                   " REMOTE-EXISTS(missing.txt)", "   ---> No Remote file \"missing.txt\"!"},
      .absent = {"wrongly found", "after a missing file", "Error"},
      .check =
          [](const ScriptServer& server, const testsupport::TempDir&) {
            // The listings that proftpd refuses after their "150" were asked.
            const std::vector<std::string> commands = server.Commands();
            for (const char* listing : {"LIST nofolder", "LIST missing.tmp"}) {
              EXPECT_NE(std::find(commands.begin(), commands.end(), listing), commands.end()) << listing;
            }
          }};
}

// Names with an apostrophe, with blanks, with a leading dash and with brackets are found by every test,
// whatever the server makes of LIST's argument (pure-ftpd reads options and patterns there).
TruthCase PlainNames(Kind kind) {
  return {.name = std::string(ServerName(kind)) + "_plain_names",
          .server = kind,
          .setup =
              [](const ScriptServer& server, const testsupport::TempDir& dir) {
                for (const char* name : {"John's report.txt", "Monthly report.pdf", "-dash.txt", "[x].txt"}) {
                  server.Put(name, "7 bytes");
                }
                dir.Write("John's report.txt", "7 bytes");
              },
          .script =
              {
                  "REMOTE-CD pub",
                  "IF remote-exists(\"John's report.txt\")",
                  "CHARVARIABLE found John's",
                  "ENDIF",
                  "IF remote-filesize(\"John's report.txt\") = 7",
                  "CHARVARIABLE remote size 7",
                  "ENDIF",
                  "IF local-exists(\"John's report.txt\")",
                  "CHARVARIABLE found John's here",
                  "ENDIF",
                  "IF local-filesize(\"John's report.txt\") = 7",
                  "CHARVARIABLE local size 7",
                  "ENDIF",
                  "LOCAL-EXISTS(\"John's report.txt\")",
                  "REMOTE-EXISTS(\"John's report.txt\")",
                  "IF remote-exists(\"Monthly report.pdf\")",
                  "CHARVARIABLE found the blank",
                  "ENDIF",
                  "IF remote-exists(-dash.txt)",
                  "CHARVARIABLE found the dash",
                  "ENDIF",
                  "IF remote-exists([x].txt)",
                  "CHARVARIABLE found the brackets",
                  "ENDIF",
                  "IF remote-exists([y].txt)",
                  "CHARVARIABLE wrongly found",
                  "ENDIF",
                  "REMOTE-EXISTS(\"Monthly report.pdf\")",
                  "CHARVARIABLE after the guards",
              },
          .expected = {" CHARVARIABLE found John's", " CHARVARIABLE remote size 7",
                       " CHARVARIABLE found John's here", " CHARVARIABLE local size 7",
                       "   ---> Local file \"<dir>/John's report.txt\" exists!",
                       "   ---> Remote file \"John's report.txt\" exists!", " CHARVARIABLE found the blank",
                       " CHARVARIABLE found the dash", " CHARVARIABLE found the brackets",
                       "   ---> No Remote file \"[y].txt\"!", " CHARVARIABLE after the guards"},
          .absent = {"wrongly found", "Error"}};
}

// A server that does not know SIZE is asked MDTM.
TruthCase WithoutSize() {
  return {.name = "scriptable_exists_without_size",
          .server = ScriptServer::kScriptable,
          .options = {.faults = {"size-500"}},
          .setup = [](const ScriptServer& server,
                      const testsupport::TempDir&) { server.Put("a.txt", "alpha\n"); },
          .script = {"REMOTE-EXISTS(pub/a.txt)", "CHARVARIABLE after the guard"},
          .expected = {"   ---> Remote file \"pub/a.txt\" exists!", " CHARVARIABLE after the guard"},
          .check =
              [](const ScriptServer& server, const testsupport::TempDir&) {
                const std::vector<std::string> commands = server.Commands();
                EXPECT_NE(std::find(commands.begin(), commands.end(), "MDTM pub/a.txt"), commands.end());
                EXPECT_EQ(std::find(commands.begin(), commands.end(), "LIST pub/a.txt"), commands.end());
              }};
}

// ---- 7. The server's reason for a broken upload --------------------------------------------------------

// pure-ftpd over its quota breaks the data connection and then answers 552: that reply is the reason.
TruthCase QuotaRefusal() {
  return {.name = "pureftpd_quota_reason",
          .server = ScriptServer::kPureFtpd,
          .options = {.quotaMegabytes = 1},
          .setup =
              [](const ScriptServer&, const testsupport::TempDir& dir) {
                dir.Write("big.bin", testsupport::RandomBytes(32 << 20, 3));
              },
          .script = {"SEND big.bin pub/big.bin", "LET flag = success", "CHARVARIABLE SEND: %%flag%%"},
          .expected = {"   ---> Failed to upload item.", Containing("   ---> Fail message: 552 "),
                       " CHARVARIABLE SEND: False"},
          .absent = {"Unknown Error"},
          .check = [](const ScriptServer& server,
                      const testsupport::TempDir&) { EXPECT_FALSE(fs::exists(server.Pub() + "/big.bin")); }};
}

std::vector<TruthCase> Cases() {
  std::vector<TruthCase> cases;
  for (const Kind kind :
       {ScriptServer::kVsftpd, ScriptServer::kScriptable, ScriptServer::kProftpd, ScriptServer::kPureFtpd}) {
    cases.push_back(MissingFolders(kind));
    cases.push_back(PlainNames(kind));
  }
  for (const Kind kind : {ScriptServer::kVsftpd, ScriptServer::kProftpd, ScriptServer::kPureFtpd}) {
    cases.push_back(PartialFailures(kind));
  }
  cases.push_back(
      RefusedLogin(ScriptServer::kVsftpd, "user", "secret", {},
                   "   ---> The server refused the login: 530 This FTP server is anonymous only."));
  cases.push_back(RefusedLogin(ScriptServer::kProftpd, "user", "wrong", {},
                               "   ---> The server refused the login: 530 Login incorrect."));
  cases.push_back(RefusedLogin(ScriptServer::kPureFtpd, "user", "wrong", {},
                               "   ---> The server refused the login: 530 Login authentication failed"));
  cases.push_back(RefusedLogin(ScriptServer::kScriptable, "user", "secret", {"greeting-421"},
                               "   ---> The server refused the connection: 421 Too many users, try later."));
  cases.push_back(MissingFileOnProftpd());
  cases.push_back(WithoutSize());
  cases.push_back(QuotaRefusal());
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Servers, TruthfulRunTest, testing::ValuesIn(Cases()), CaseName);

}  // namespace

// ---- 8. A cancelled run ----------------------------------------------------------------------------------

// SIGTERM and SIGINT act as the Cancel button. Cancelled while a GET receives its file, the run says that
// it was cancelled and which file it left partial; the file keeps what had arrived, and nothing after the
// GET runs.
TEST(TruthfulRunSignals, ACancelledDownloadNamesItsPartialFile) {
  struct Case {
    int signal;
    int status;
    const char* name;
  };
  for (const Case& c : {Case{SIGTERM, 143, "SIGTERM"}, Case{SIGINT, 130, "SIGINT"}}) {
    SCOPED_TRACE(c.name);
    // The server sends half of the file and then neither sends nor closes.
    ScriptServer server(ScriptServer::kScriptable, {.faults = {"stall"}});
    ASSERT_TRUE(server.Started()) << server.Error();
    server.Put("big.bin", testsupport::RandomBytes(70000, 1));
    testsupport::TempDir dir;
    testsupport::TempHome home;
    dir.Write("night.ftp",
              server.Login() + Joined({{"GET pub/big.bin big.bin", "CHARVARIABLE not reached"}}));
    bool signalled = false;
    const ProgramRun run =
        RunProgram({dir.File("night.ftp")}, dir.Path(), [&](const std::string& line, pid_t pid) {
          if (line == "   ---> Starting transaction..." && !signalled) {
            signalled = true;
            kill(pid, c.signal);
          }
        });
    EXPECT_EQ(run.status, c.status) << run.output;
    const std::string history = testsupport::ReadFile(dir.File("night.History.txt"));
    const std::string told = "   ---> Cancelled by the user: " + dir.File("big.bin") +
                             " is left partial\r\n" + "   ---> The run was cancelled by the user (" + c.name +
                             ")\r\n";
    EXPECT_NE(history.find(told), std::string::npos) << history;
    EXPECT_EQ(history.find("not reached"), std::string::npos) << history;
    EXPECT_LE(fs::file_size(dir.File("big.bin")), 35000u);
  }
}
