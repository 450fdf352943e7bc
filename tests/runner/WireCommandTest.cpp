// The commands a script puts on the wire, read from vsftpd's protocol log: a command whose answer the
// client already has on this connection (the transfer type, the folder it just asked for or entered, the
// listing it just read) is not sent again, and what may have changed it (a raw command, a failed reply)
// makes the client ask again.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>

#include "tests/runner/RunnerHarness.h"
#include "tests/support/FtpServers.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestData.h"

namespace {

using namespace runnertest;
namespace fs = std::filesystem;

constexpr int kFiles = 6;

struct WireCase {
  std::string name{};
  std::string script{};  // after CONNECT; <dir> is the local folder
  // Prepares the served folder (pub) and the local folder.
  std::function<void(const std::string& pub, const std::string& dir)> setup{};
  // The most commands of each verb the script may send.
  std::map<std::string, int> atMost{};
  // Exactly this many commands of each verb.
  std::map<std::string, int> exactly{};
  // Commands that must come in this order (not necessarily next to each other).
  std::vector<std::string> inOrder{};
};

void PrintTo(const WireCase& c, std::ostream* out) {
  *out << c.name;
}

void Write(const std::string& path, const std::string& bytes, long ageSeconds) {
  fs::create_directories(fs::path(path).parent_path());
  testsupport::WriteBytes(path, bytes);
  ::chmod(path.c_str(), 0666);
  const long when = static_cast<long>(std::time(nullptr)) - ageSeconds;
  const timeval times[2] = {{when, 0}, {when, 0}};
  utimes(path.c_str(), times);
}

std::string Name(int i) {
  return "f" + std::to_string(i) + ".dat";
}

// Files on the server a day old, local copies of them an hour old.
void ServerOlderThanLocal(const std::string& pub, const std::string& dir) {
  for (int i = 0; i < kFiles; ++i) {
    Write(pub + "/flat/" + Name(i), "server " + std::to_string(i), 24 * 3600);
    Write(dir + "/got/" + Name(i), "local " + std::to_string(i), 3600);
  }
}

// Two folders of three files below a folder of none, on the server and locally.
void Trees(const std::string& pub, const std::string& dir) {
  for (int i = 0; i < kFiles; ++i) {
    const std::string sub = i < kFiles / 2 ? "/a/" : "/b/";
    Write(pub + "/tree" + sub + Name(i), "remote " + std::to_string(i), 3600);
    Write(dir + "/tree" + sub + Name(i), "local " + std::to_string(i), 3600);
  }
  fs::create_directories(pub + "/up");
  ::chmod((pub + "/up").c_str(), 0777);
  for (const char* folder : {"/tree", "/tree/a", "/tree/b"}) {
    ::chmod((pub + folder).c_str(), 0777);
  }
}

void TwoFiles(const std::string& pub, const std::string&) {
  Write(pub + "/x.bin", std::string("x\r\ny", 4), 3600);
  Write(pub + "/y.bin", std::string("y\r\nz", 4), 3600);
}

// Runs a script through the runner library on the main loop, as the program does.
void RunScript(const testsupport::TempDir& dir, const std::string& script) {
  testsupport::WriteBytes(dir.File("script.ftp"), script);
  ScopedCurrentDir current(dir.Path());
  ScriptedDesktop desktop;
  InitRunnerApplication();
  TScriptVantorel window(
      nullptr, TScriptVantorel::Setup{{testsupport::BinaryDir() + "/bin/ostwick", dir.File("script.ftp")},
                                      dir.File("program/"),
                                      [] { return FixedNow(); },
                                      &desktop});
  window.OnEndProcess = [](int) {};
  window.FormCreate(nullptr);
  window.StartaTimer(nullptr);
  window.FormDestroy(nullptr);
}

const WireCase kCases[] = {
    // Nothing is fetched: one TYPE for the whole listing, none per file.
    {.name = "getifnewer_unchanged",
     .script = "GETIFNEWER pub/flat/*.dat <dir>/got\r\n",
     .setup = ServerOlderThanLocal,
     .atMost = {{"TYPE", 1}},
     .exactly = {{"LIST", 1}, {"RETR", 0}}},
    // One listing per folder, one TYPE in all, one PORT and RETR per file.
    {.name = "gettree",
     .script = "GETTREE /pub/tree/*.* <dir>/copy\r\n",
     .setup = Trees,
     .atMost = {{"TYPE", 1}, {"PWD", 4}},
     .exactly = {{"LIST", 3}, {"RETR", kFiles}, {"PORT", 3 + kFiles}}},
    {.name = "sendtree",
     .script = "REMOTE-CD pub\r\nSENDTREE <dir>/tree/*.* up\r\n",
     .setup = Trees,
     .atMost = {{"TYPE", 1}, {"PWD", 5}},
     .exactly = {{"STOR", kFiles}, {"PORT", kFiles}, {"LIST", 0}}},
    // Each command lists for itself: between two commands others may change the folder.
    {.name = "listing_per_command",
     .script = "REMOTE-CD pub\r\nGET *.bin <dir>\r\nGET *.bin <dir>\r\n",
     .setup = TwoFiles,
     .exactly = {{"LIST", 2}, {"RETR", 4}, {"TYPE", 1}}},
    // A raw command may set a type of its own: the next transfer sets its type again.
    {.name = "type_after_docommand",
     .script = "GET pub/x.bin <dir>/x.bin\r\nDOCOMMAND TYPE A\r\nGET pub/y.bin <dir>/y.bin\r\n",
     .setup = TwoFiles,
     .exactly = {{"TYPE", 3}},
     .inOrder = {"TYPE I", "RETR pub/x.bin", "TYPE A", "TYPE I", "RETR pub/y.bin"}},
    // A refused command may leave the server in any state: the type is sent again.
    {.name = "type_after_failed_reply",
     .script =
         "GET pub/x.bin <dir>/x.bin\r\nGET pub/none.bin <dir>/none.bin\r\nGET pub/y.bin <dir>/y.bin\r\n",
     .setup = TwoFiles,
     .exactly = {{"TYPE", 2}},
     .inOrder = {"TYPE I", "RETR pub/x.bin", "RETR pub/none.bin", "TYPE I", "RETR pub/y.bin"}},
    // A changed mode is a changed type; going back to it sends it again.
    {.name = "type_follows_mode",
     .script = "GET pub/x.bin <dir>/x.bin\r\nASCII\r\nGET pub/y.bin <dir>/y.txt\r\nBINARY\r\n"
               "GET pub/y.bin <dir>/y.bin\r\nGET pub/x.bin <dir>/x2.bin\r\n",
     .setup = TwoFiles,
     .exactly = {{"TYPE", 3}},
     .inOrder = {"TYPE I", "RETR pub/x.bin", "TYPE A", "RETR pub/y.bin", "TYPE I", "RETR pub/y.bin",
                 "RETR pub/x.bin"}},
};

class WireCommandTest : public testing::TestWithParam<WireCase> {
 protected:
  testsupport::TempHome fHome;
};

TEST_P(WireCommandTest, SendsWhatCannotBeKnown) {
  const WireCase& c = GetParam();
  testsupport::VsftpdServer server;
  ASSERT_TRUE(server.Started()) << server.Error();
  testsupport::TempDir dir;
  c.setup(server.Pub(), dir.Path());
  const std::string script = "HOST=127.0.0.1\r\nPORT=" + std::to_string(server.Port()) +
                             "\r\nUSER=anonymous\r\nPASSWORD=test\r\nCONNECT\r\n" +
                             ReplaceAll(c.script, "<dir>", dir.Path()) + "DISCONNECT\r\n";
  RunScript(dir, script);

  const std::vector<std::string> commands = server.Commands();
  std::map<std::string, int> counts;
  for (const std::string& command : commands) {
    ++counts[command.substr(0, command.find(' '))];
  }
  std::string trace;
  for (const std::string& command : commands) {
    trace += command + "\n";
  }
  SCOPED_TRACE(trace);
  for (const auto& [verb, most] : c.atMost) {
    EXPECT_LE(counts[verb], most) << verb;
  }
  for (const auto& [verb, count] : c.exactly) {
    EXPECT_EQ(counts[verb], count) << verb;
  }
  auto at = commands.begin();
  for (const std::string& next : c.inOrder) {
    at = std::find(at, commands.end(), next);
    ASSERT_NE(at, commands.end()) << next;
    ++at;
  }
}

// What the trees and the downloads brought is what the server and the local side hold.
TEST(WireCommandResults, TreesAndTypesStillMoveTheRightBytes) {
  testsupport::TempHome home;
  testsupport::VsftpdServer server;
  ASSERT_TRUE(server.Started()) << server.Error();
  testsupport::TempDir dir;
  Trees(server.Pub(), dir.Path());
  TwoFiles(server.Pub(), dir.Path());
  const std::string script = "HOST=127.0.0.1\r\nPORT=" + std::to_string(server.Port()) +
                             "\r\nUSER=anonymous\r\nPASSWORD=test\r\nCONNECT\r\nGETTREE /pub/tree/*.* " +
                             dir.File("copy") + "\r\nREMOTE-CD pub\r\nSENDTREE " + dir.File("tree") +
                             "/*.* up\r\nASCII\r\nGET x.bin " + dir.File("x.txt") +
                             "\r\nBINARY\r\nGET y.bin " + dir.File("y.bin") + "\r\nDISCONNECT\r\n";
  RunScript(dir, script);
  for (int i = 0; i < kFiles; ++i) {
    const std::string sub = i < kFiles / 2 ? "/a/" : "/b/";
    EXPECT_EQ(testsupport::ReadFile(dir.File("copy" + sub + Name(i))), "remote " + std::to_string(i));
    EXPECT_EQ(testsupport::ReadFile(server.Pub() + "/up" + sub + Name(i)), "local " + std::to_string(i));
  }
  // vsftpd sends ASCII downloads as they are stored unless told otherwise: the ASCII download writes the
  // CR LF it receives as LF, the binary one keeps every byte.
  EXPECT_EQ(testsupport::ReadFile(dir.File("x.txt")), "x\ny");
  EXPECT_EQ(testsupport::ReadFile(dir.File("y.bin")), std::string("y\r\nz", 4));
}

std::string CaseName(const testing::TestParamInfo<WireCase>& info) {
  return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Scripts, WireCommandTest, testing::ValuesIn(kCases), CaseName);

}  // namespace
