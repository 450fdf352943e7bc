// Scripts that move files, run through the runner library against the scriptable FTP server and vsftpd
// on loopback. Each case is a folder under tests/data/runner/transfers: script.ftp, expected.log, and
// optionally local/ (copied into the test folder) and server/ (copied into the served folder). In the
// script and the expected log, <dir> is the test folder, <root> the served folder and <port> the
// server's port. Set OSTWICK_RECORD_GOLDEN=1 to write the logs of a run as the expected ones.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <algorithm>
#include <ctime>

#include <filesystem>
#include <fstream>
#include <functional>

#include "framework/controls/Timer.h"
#include "framework/rtl/SysUtils.h"
#include "tests/runner/RunnerHarness.h"
#include "tests/support/FtpServers.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestData.h"

namespace {

using namespace runnertest;
using testsupport::FtpTestServer;
using testsupport::WriteBytes;
namespace fs = std::filesystem;

enum class Server { None, Scriptable, Vsftpd };

struct CaseRun;

struct TransferCase {
  std::string name{};
  // The fixture folder (the name when empty) and, for cases that share a fixture, their expected log.
  std::string fixture{};
  std::string expected{"expected.log"};
  Server server = Server::Scriptable;
  std::vector<std::string> faults{};
  std::function<void(CaseRun&)> setup{};  // after the fixture files are in place
  std::function<void(CaseRun&)> check{};  // after the run
  std::function<void(CaseRun&, const std::string& line)> onLogLine{};
};

struct CaseRun {
  testsupport::TempDir dir;
  std::string root;
  int port = 0;
  std::unique_ptr<FtpTestServer> scriptable;
  std::unique_ptr<testsupport::VsftpdServer> vsftpd;
  TScriptVantorel* window = nullptr;
  std::unique_ptr<TTimer> timer;

  std::string Local(const std::string& name) const { return dir.File(name); }
  std::string Remote(const std::string& name) const { return root + "/" + name; }
  std::string CommandLog() const { return scriptable ? scriptable->CommandLog() : ""; }
  std::string Substitute(std::string text) const {
    text = ReplaceAll(text, "<root>", root);
    text = ReplaceAll(text, "<dir>", dir.Path());
    return ReplaceAll(text, "<port>", std::to_string(port));
  }
  std::string Placeholders(std::string text) const {
    if (!root.empty()) {
      text = ReplaceAll(text, root, "<root>");
    }
    text = ReplaceAll(text, dir.Path(), "<dir>");
    return ReplaceAll(text, "PORT=" + std::to_string(port), "PORT=<port>");
  }
};

// Sets a file's modification time to `secondsAgo` before now.
void SetAge(const std::string& path, long secondsAgo) {
  const long when = static_cast<long>(std::time(nullptr)) - secondsAgo;
  const timeval times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(utimes(path.c_str(), times), 0) << path;
}

constexpr long kHour = 3600;
constexpr long kDay = 24 * kHour;

// Every file below a folder with its bytes, by path relative to the folder.
std::vector<std::pair<std::string, std::string>> TreeFiles(const std::string& folder) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) {
      files.emplace_back(fs::relative(entry.path(), folder).string(),
                         testsupport::ReadFile(entry.path().string()));
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

void CopyTree(const std::string& source, const std::string& target) {
  if (fs::exists(source)) {
    fs::create_directories(target);
    fs::copy(source, target, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
}

// The lines of the log joined with LF, with the test's folders as placeholders.
std::string LogText(const CaseRun& run, const std::vector<std::string>& log) {
  return run.Placeholders(Join(MaskLog(log), "\n"));
}

void PrintTo(const TransferCase& c, std::ostream* out) {
  *out << c.name;
}

class TransferTest : public testing::TestWithParam<TransferCase> {
 protected:
  void SetUp() override { tzset(); }
  void TearDown() override {
    fZone.reset();
    tzset();
  }

  testsupport::TempHome fHome;
  // The test server lists dates in UTC; local file dates are compared in the same zone.
  std::unique_ptr<testsupport::ScopedEnv> fZone = std::make_unique<testsupport::ScopedEnv>("TZ", "UTC");
};

void StartServer(const TransferCase& c, CaseRun& run) {
  if (c.server == Server::Scriptable) {
    FtpTestServer::Options options;
    for (const std::string& fault : c.faults) {
      options.faults.push_back(ReplaceAll(fault, "<dir>", run.dir.Path()));
    }
    run.scriptable = std::make_unique<FtpTestServer>(options);
    ASSERT_TRUE(run.scriptable->Started()) << run.scriptable->Error();
    run.root = run.scriptable->Root();
    run.port = run.scriptable->Port();
  } else if (c.server == Server::Vsftpd) {
    run.vsftpd = std::make_unique<testsupport::VsftpdServer>();
    ASSERT_TRUE(run.vsftpd->Started()) << run.vsftpd->Error();
    run.root = run.vsftpd->Pub();
    run.port = run.vsftpd->Port();
  } else {
    run.port = testsupport::FreeLoopbackPort();
  }
}

TEST_P(TransferTest, LogAndFilesMatch) {
  const TransferCase& c = GetParam();
  CaseRun run;
  StartServer(c, run);
  if (HasFatalFailure()) {
    return;
  }
  const std::string fixture =
      testsupport::SourceDir() + "/tests/data/runner/transfers/" + (c.fixture.empty() ? c.name : c.fixture);
  CopyTree(fixture + "/local", run.dir.Path());
  if (!run.root.empty()) {
    CopyTree(fixture + "/server", run.root);
  }
  if (c.setup) {
    c.setup(run);
  }
  WriteBytes(run.Local("script.ftp"), run.Substitute(testsupport::ReadFile(fixture + "/script.ftp")));

  ScopedCurrentDir current(run.dir.Path());
  {
    std::vector<std::string> arguments = {testsupport::BinaryDir() + "/bin/ostwick", run.Local("script.ftp")};
    ScriptedDesktop desktop;
    InitRunnerApplication();
    std::unique_ptr<TScriptVantorel> form = std::make_unique<TScriptVantorel>(
        nullptr,
        TScriptVantorel::Setup{arguments, run.Local("program/"), [] { return FixedNow(); }, &desktop});
    TScriptVantorel& window = *form;
    window.OnEndProcess = [](int) {};
    if (c.onLogLine) {
      window.OnLogLine = [&run, &c](const std::string& line) { c.onLogLine(run, line); };
    }
    run.window = &window;
    window.FormCreate(nullptr);
    window.StartaTimer(nullptr);

    const std::vector<std::string> log = LogOf(window);
    const std::string actual = LogText(run, log);
    if (!GetEnvironmentVariable("OSTWICK_RECORD_GOLDEN").empty()) {
      std::ofstream(fixture + "/" + c.expected, std::ios::binary) << actual << "\n";
    }
    const std::string expected = testsupport::ReadFile(fixture + "/" + c.expected);
    EXPECT_EQ(TrimRight(actual), TrimRight(expected));
    // The history file holds the same lines.
    EXPECT_EQ(testsupport::ReadFile(run.Local("script.History.txt")), Join(log, "\r\n") + "\r\n");
    if (c.check) {
      c.check(run);
    }
    run.timer.reset();
    window.FormDestroy(nullptr);
  }
}

std::string CaseName(const testing::TestParamInfo<TransferCase>& info) {
  std::string name = info.param.name;
  for (char& ch : name) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) {
      ch = '_';
    }
  }
  return name;
}

// The position of `what` in the server's command log, npos when missing.
std::size_t CommandAt(const CaseRun& run, const std::string& what) {
  return run.CommandLog().find(what);
}

const std::string kBinary = testsupport::RandomBytes(70000, 1);

// Arms Cancel (the button) to fire `delayMs` after a log line that begins with `prefix`, as soon as the
// loop runs.
std::function<void(CaseRun&, const std::string&)> CancelAfter(const std::string& prefix,
                                                              unsigned delayMs = 10) {
  return [prefix, delayMs](CaseRun& run, const std::string& line) {
    if (line.rfind(prefix, 0) != 0 || run.timer) {
      return;
    }
    run.timer = std::make_unique<TTimer>(nullptr);
    run.timer->SetInterval(delayMs);
    run.timer->OnTimer = [&run](TObject*) {
      run.timer->SetEnabled(false);
      run.window->Button1Click(nullptr);
    };
  };
}

const TransferCase kFtpCases[] = {
    {.name = "get_default_binary",
     .setup = [](CaseRun& run) { WriteBytes(run.Remote("data.bin"), kBinary); },
     .check =
         [](CaseRun& run) {
           EXPECT_EQ(testsupport::ReadFile(run.Local("In/data.bin")), kBinary);
           // A wildcard download without a local folder lands in the current local directory.
           EXPECT_EQ(testsupport::ReadFile(run.Local("data.bin")), kBinary);
           EXPECT_LT(CommandAt(run, "TYPE I"), CommandAt(run, "RETR data.bin"));
         }},
    {.name = "get_wildcard_stops",
     .check =
         [](CaseRun& run) {
           EXPECT_EQ(testsupport::ReadFile(run.Local("In/a.txt")), "alpha\n");
           EXPECT_FALSE(fs::exists(run.Local("In/c.txt")));
           EXPECT_EQ(CommandAt(run, "RETR c.txt"), std::string::npos);
         }},
    {.name = "send_wildcard_goes_on",
     .check =
         [](CaseRun& run) {
           EXPECT_EQ(testsupport::ReadFile(run.Remote("up/a.txt")), "alpha\n");
           EXPECT_EQ(testsupport::ReadFile(run.Remote("up/c.txt")), "charlie\n");
         }},
    {.name = "force_lower",
     .check =
         [](CaseRun& run) {
           EXPECT_TRUE(fs::exists(run.Remote("data.txt")));
           EXPECT_FALSE(fs::exists(run.Remote("Data.TXT")));
           EXPECT_TRUE(fs::exists(run.Remote("OTHER.TXT")));
           EXPECT_TRUE(fs::exists(run.Remote("Same.Txt")));
         }},
    {.name = "resume_send",
     .setup =
         [](CaseRun& run) {
           WriteBytes(run.Local("big.bin"), kBinary);
           WriteBytes(run.Remote("big.bin"), kBinary.substr(0, 500));
           WriteBytes(run.Local("new.bin"), kBinary.substr(0, 3000));
         },
     .check =
         [](CaseRun& run) {
           EXPECT_EQ(testsupport::ReadFile(run.Remote("big.bin")), kBinary);
           EXPECT_NE(CommandAt(run, "REST 500"), std::string::npos);
           EXPECT_EQ(testsupport::ReadFile(run.Remote("new.bin")), kBinary.substr(0, 3000));
         }},
    {.name = "resume_append_get",
     .setup =
         [](CaseRun& run) {
           WriteBytes(run.Remote("full.bin"), kBinary);
           WriteBytes(run.Local("partial.bin"), kBinary.substr(0, 400));
         },
     .check =
         [](CaseRun& run) {
           EXPECT_EQ(testsupport::ReadFile(run.Local("partial.bin")), kBinary);
           EXPECT_NE(CommandAt(run, "REST 400"), std::string::npos);
           EXPECT_EQ(testsupport::ReadFile(run.Local("log.txt")), "local head\nremote tail\n");
           EXPECT_EQ(testsupport::ReadFile(run.Local("Adds/x.add")), "local x\nadded x\n");
         }},
    {.name = "stalled_transfer",
     .faults = {"stall"},
     .setup = [](CaseRun& run) { WriteBytes(run.Remote("big.bin"), kBinary); }},
    // With TRANSTIMEOUT=0 a transfer that stalls has no limit: it goes on until Cancel, well past the
    // one second an earlier TRANSTIMEOUT= line asked for.
    {.name = "stalled_without_limit",
     .faults = {"stall"},
     .setup = [](CaseRun& run) { WriteBytes(run.Remote("big.bin"), kBinary); },
     .check = [](CaseRun& run) { EXPECT_TRUE(run.window->Run().State().aborted); },
     .onLogLine = CancelAfter("   ---> Starting transaction...", 2500)},
    {.name = "cancel_download",
     .faults = {"stall"},
     .setup = [](CaseRun& run) { WriteBytes(run.Remote("big.bin"), kBinary); },
     .check = [](CaseRun& run) { EXPECT_TRUE(run.window->Run().State().aborted); },
     .onLogLine = CancelAfter("   ---> Starting transaction...")},
    {.name = "connect_fails", .server = Server::None},
    {.name = "login_refused"},
    {.name = "greeting_421", .faults = {"greeting-421"}},
    // Transfers that fail without a refusal of the server say why: a final reply without a code (which
    // ends the connection), the missing connection, a local file that cannot be created.
    {.name = "fail_reasons",
     .faults = {"final-nocode"},
     .check =
         [](CaseRun& run) {
           EXPECT_EQ(testsupport::ReadFile(run.Local("a.txt")), "alpha\n");
           EXPECT_FALSE(fs::exists(run.Local("b.txt")));
           const std::string log = run.CommandLog();
           const std::size_t first = log.find("RETR a.txt");
           ASSERT_NE(first, std::string::npos);
           const std::size_t second = log.find("RETR a.txt", first + 1);
           ASSERT_NE(second, std::string::npos);
           EXPECT_EQ(log.find("RETR a.txt", second + 1), std::string::npos);  // the GET without a connection
         }},
    {.name = "remote_commands",
     .check =
         [](CaseRun& run) {
           EXPECT_TRUE(fs::is_directory(run.Remote("sub")));
           EXPECT_TRUE(fs::exists(run.Remote("new.txt")));
           EXPECT_FALSE(fs::exists(run.Remote("a.tmp")));
           EXPECT_FALSE(fs::exists(run.Remote("b.tmp")));
           EXPECT_TRUE(fs::exists(run.Remote("keep.txt")));
           EXPECT_NE(CommandAt(run, "SITE CHMOD 600 new.txt"), std::string::npos);
           // The command list's CHMOD names the file first: the mode still goes first.
           EXPECT_NE(CommandAt(run, "SITE CHMOD 640 new.txt"), std::string::npos);
           struct stat info {};
           ASSERT_EQ(stat(run.Remote("new.txt").c_str(), &info), 0);
           EXPECT_EQ(info.st_mode & 0777, 0640u);
         }},
    {.name = "size_fallback", .faults = {"size-500"}},
    {.name = "local_commands",
     .server = Server::None,
     .setup = [](CaseRun& run) { fs::create_directories(run.Local("empty")); },
     .check =
         [](CaseRun& run) {
           // With error dialogs on, a copy onto an existing file got a new name; with them off it replaced
           // it.
           EXPECT_EQ(testsupport::ReadFile(run.Local("moved/a.txt")), "bravo\n");
           EXPECT_EQ(testsupport::ReadFile(run.Local("moved/a (2).txt")), "bravo\n");
           EXPECT_EQ(testsupport::ReadFile(run.Local("b.txt")), "bravo\n");
           EXPECT_EQ(testsupport::ReadFile(run.Local("c.txt")), "alpha\n");
           EXPECT_FALSE(fs::exists(run.Local("one.log")));
           EXPECT_FALSE(fs::exists(run.Local("two.log")));
         }},
    {.name = "cancel_wait_for_file",
     .server = Server::None,
     .check = [](CaseRun& run) { EXPECT_TRUE(run.window->Run().State().aborted); },
     .onLogLine = CancelAfter("   ---> Waiting for the file")},
    {.name = "cancel_wait_seconds",
     .server = Server::None,
     .check = [](CaseRun& run) { EXPECT_TRUE(run.window->Run().State().aborted); },
     .onLogLine = CancelAfter("   ---> Waiting 3600 seconds")},
    {.name = "cancel_exec_and_wait",
     .server = Server::None,
     .check = [](CaseRun& run) { EXPECT_TRUE(run.window->Run().State().aborted); },
     .onLogLine = CancelAfter(" LOCAL-EXECANDWAIT")},
    {.name = "local_programs",
     .server = Server::None,
     .setup =
         [](CaseRun& run) {
           WriteBytes(run.Local("exit3.sh"), "#!/bin/sh\nexit 3\n");
           chmod(run.Local("exit3.sh").c_str(), 0755);
         }},
};

const TransferCase kConditionalCases[] = {
    {.name = "numbered_names",
     .check =
         [](CaseRun& run) {
           EXPECT_EQ(testsupport::ReadFile(run.Remote("up.txt.2")), "alpha\n");
           EXPECT_EQ(testsupport::ReadFile(run.Remote("b.txt.3")), "bravo\n");
           EXPECT_EQ(testsupport::ReadFile(run.Local("Logs/data.txt.1")), "data\n");
           EXPECT_EQ(testsupport::ReadFile(run.Local("Logs/data.txt.2")), "data\n");
           EXPECT_EQ(testsupport::ReadFile(run.Local("Logs/x.dat.2")), "x\n");
           EXPECT_EQ(testsupport::ReadFile(run.Local("Logs/y.dat.1")), "y\n");
         }},
    {.name = "dated_transfers",
     .setup =
         [](CaseRun& run) {
           const std::pair<std::string, long> remote[] = {
               {"old.txt", 10 * kDay}, {"new.txt", kHour}, {"same.txt", kHour}, {"up/a.txt", 0}};
           for (const auto& [name, age] : remote) {
             WriteBytes(run.Remote(name), "remote " + name + "\n");
             SetAge(run.Remote(name), age);
           }
           const std::pair<std::string, long> local[] = {
               {"In/old.txt", kDay}, {"In/same.txt", 2 * kHour}, {"Out/a.txt", kHour}, {"Out/b.txt", kHour}};
           for (const auto& [name, age] : local) {
             WriteBytes(run.Local(name), "local " + name + "\n");
             SetAge(run.Local(name), age);
           }
           fs::create_directories(run.Local("In3"));
         },
     .check =
         [](CaseRun& run) {
           EXPECT_EQ(testsupport::ReadFile(run.Local("In/old.txt")), "local In/old.txt\n");
           EXPECT_EQ(testsupport::ReadFile(run.Local("In/new.txt")), "remote new.txt\n");
           EXPECT_EQ(testsupport::ReadFile(run.Local("In/same.txt")), "remote same.txt\n");
           EXPECT_EQ(testsupport::ReadFile(run.Local("In2/new.txt")), "kept\n");
           EXPECT_EQ(testsupport::ReadFile(run.Local("In2/old.txt")), "remote old.txt\n");
           EXPECT_EQ(testsupport::ReadFile(run.Local("In3/old.txt")), "remote old.txt\n");
           EXPECT_EQ(testsupport::ReadFile(run.Remote("up/a.txt")), "local Out/a.txt\n");
           EXPECT_EQ(testsupport::ReadFile(run.Remote("up/b.txt")), "local Out/b.txt\n");
         }},
    {.name = "trees",
     .setup = [](CaseRun& run) { WriteBytes(run.Local("Out/s1/s2/e.bin"), kBinary); },
     .check =
         [](CaseRun& run) {
           EXPECT_EQ(TreeFiles(run.Local("Out")).size(), 5u);
           EXPECT_EQ(TreeFiles(run.Remote("tree")), TreeFiles(run.Local("Out")));
           EXPECT_EQ(TreeFiles(run.Local("Back")), TreeFiles(run.Local("Out")));
         }},
    {.name = "tree_failures",
     .setup =
         [](CaseRun& run) {
           for (const char* name : {"tree/a.txt", "tree/b.txt", "tree/s1/c.txt"}) {
             WriteBytes(run.Remote(name), std::string("remote ") + name + "\n");
           }
           fs::create_directories(run.Local("Back/b.txt"));  // where b.txt should go: it cannot be written
           for (const char* name : {"Out/x.txt", "Out/y.txt"}) {
             WriteBytes(run.Local(name), std::string("local ") + name + "\n");
           }
           fs::create_directories(run.Remote("up/x.txt"));  // where x.txt should go
         },
     .check =
         [](CaseRun& run) {
           EXPECT_EQ(testsupport::ReadFile(run.Local("Back/a.txt")), "remote tree/a.txt\n");
           EXPECT_EQ(testsupport::ReadFile(run.Local("Back/s1/c.txt")), "remote tree/s1/c.txt\n");
           EXPECT_EQ(testsupport::ReadFile(run.Remote("up/y.txt")), "local Out/y.txt\n");
         }},
    {.name = "hostile_listing",
     .faults = {"listing=<dir>/hostile.lst"},
     .check =
         [](CaseRun& run) {
           EXPECT_EQ(testsupport::ReadFile(run.Local("In/good.txt")), "good\n");
           EXPECT_EQ(testsupport::ReadFile(run.Local("Tree/good.txt")), "good\n");
           EXPECT_FALSE(fs::exists(run.Local("In/escape.txt")));
           EXPECT_FALSE(fs::exists(fs::path(run.dir.Path()).parent_path() / "escape.txt"));
           EXPECT_FALSE(fs::exists(run.Local("up")));
         }},
    {.name = "tree_link_loop",
     .faults = {"listing=<dir>/loop.lst"},
     .setup = [](CaseRun& run) { fs::create_directory_symlink(".", run.Remote("loop")); },
     .check = [](CaseRun& run) { EXPECT_TRUE(fs::is_directory(run.Local("Loop/loop/loop"))); }},
    // SENDTREE past a folder the server cannot make or enter (a file holds its name there): the failed
    // folder is logged, the folders after it are still sent, and the walk ends with the success flag False.
    {.name = "sendtree_siblings",
     .setup =
         [](CaseRun& run) {
           for (const char* name : {"Out/a1/x.txt", "Out/b2/y.txt", "Out/c3/z.txt"}) {
             WriteBytes(run.Local(name), std::string("local ") + name + "\n");
           }
           WriteBytes(run.Remote("up/b2"), "a file where a folder should go\n");
         },
     .check =
         [](CaseRun& run) {
           EXPECT_EQ(testsupport::ReadFile(run.Remote("up/a1/x.txt")), "local Out/a1/x.txt\n");
           EXPECT_EQ(testsupport::ReadFile(run.Remote("up/c3/z.txt")), "local Out/c3/z.txt\n");
           EXPECT_EQ(testsupport::ReadFile(run.Remote("up/b2")), "a file where a folder should go\n");
         }},
    // Real links in the served tree: a link to a file is fetched as the file it names, links to the folder
    // and to the one above are left out, a dangling link fails as a file, and the sibling folders after
    // them are still walked; the walk then ends with the success flag False. Two links to "." per level
    // would otherwise make 2^32 folders.
    {.name = "tree_links",
     .setup =
         [](CaseRun& run) {
           WriteBytes(run.Remote("tree/a.txt"), "alpha\n");
           WriteBytes(run.Remote("tree/s1/c.txt"), "charlie\n");
           WriteBytes(run.Remote("tree/z9/d.txt"), "delta\n");
           fs::create_symlink("a.txt", run.Remote("tree/afile.txt"));
           fs::create_symlink("missing", run.Remote("tree/ghost.txt"));
           fs::create_directory_symlink(".", run.Remote("tree/self"));
           fs::create_directory_symlink(".", run.Remote("tree/s1/again"));
           fs::create_directory_symlink("..", run.Remote("tree/s1/up"));
           fs::create_directory_symlink("s1", run.Remote("tree/s1link"));
         },
     .check =
         [](CaseRun& run) {
           EXPECT_EQ(TreeFiles(run.Local("Back")),
                     (std::vector<std::pair<std::string, std::string>>{{"a.txt", "alpha\n"},
                                                                       {"afile.txt", "alpha\n"},
                                                                       {"s1/c.txt", "charlie\n"},
                                                                       {"s1link/c.txt", "charlie\n"},
                                                                       {"z9/d.txt", "delta\n"}}));
           EXPECT_FALSE(fs::exists(run.Local("Back/self")));
           EXPECT_FALSE(fs::exists(run.Local("Back/s1/up")));
           EXPECT_EQ(TreeFiles(run.Local("Texts")),
                     (std::vector<std::pair<std::string, std::string>>{{"a.txt", "alpha\n"},
                                                                       {"afile.txt", "alpha\n"},
                                                                       {"s1/c.txt", "charlie\n"},
                                                                       {"s1link/c.txt", "charlie\n"},
                                                                       {"z9/d.txt", "delta\n"}}));
         }},
};

// Every command that lists, against listings that fail in each way a server can fail them. Only a LIST
// answered 550 or 450 ("no such file") is an empty listing; every other failure clears the success flag,
// and the REMOTE-EXISTS( guard and the remote-exists( operand end the walk with an error.
TransferCase ListingCase(const std::string& name, const std::string& fault, std::string expected) {
  return {.name = name,
          .fixture = "listing_failures",
          .expected = std::move(expected),
          .faults = {fault},
          .check = [fault](CaseRun& run) {
            const bool empty = fault == "list-fail=550" || fault == "list-fail=450";
            // Nothing was fetched; with an empty listing SENDIFNEWER sent what the server lacks.
            EXPECT_FALSE(fs::exists(run.Local("In/a.txt"))) << fault;
            EXPECT_EQ(fs::exists(run.Remote("up/a.txt")), empty) << fault;
            EXPECT_TRUE(fs::exists(run.Remote("x.tmp"))) << fault;
          }};
}

const TransferCase kListingCases[] = {
    ListingCase("nothing_matches_550", "list-fail=550", "expected-nothing.log"),
    ListingCase("nothing_matches_450", "list-fail=450", "expected-nothing.log"),
    ListingCase("port_refused", "port-refused", "expected-port-refused.log"),
    ListingCase("list_425", "list-fail=425", "expected-425.log"),
    ListingCase("list_426_after_data", "list-final=426", "expected-426.log"),
    ListingCase("list_451_after_data", "list-final=451", "expected-451.log"),
    ListingCase("list_reply_cut", "list-cut", "expected-cut.log"),
    {.name = "listing_timeout", .faults = {"never-connect"}},
};

// Files the test writes into vsftpd's folder must be writable by the server's anonymous user.
void PutServerFile(CaseRun& run, const std::string& name, const std::string& bytes) {
  WriteBytes(run.Remote(name), bytes);
  chmod(run.Remote(name).c_str(), 0666);
}

const TransferCase kVsftpdCases[] = {
    {.name = "vsftpd_round_trip",
     .server = Server::Vsftpd,
     .setup =
         [](CaseRun& run) {
           PutServerFile(run, "data.bin", kBinary);
           PutServerFile(run, "a.txt", "alpha\n");
           PutServerFile(run, "b.txt", "bravo\n");
           PutServerFile(run, "big.bin", kBinary.substr(0, 500));
           WriteBytes(run.Local("big.bin"), kBinary);
           PutServerFile(run, "full.bin", kBinary);
           WriteBytes(run.Local("partial.bin"), kBinary.substr(0, 400));
           WriteBytes(run.Local("Out/a.txt"), "alpha\n");
           WriteBytes(run.Local("Out/s1/b.txt"), "bravo\n");
           WriteBytes(run.Local("Out/s1/s2/c.bin"), kBinary);
         },
     .check =
         [](CaseRun& run) {
           EXPECT_EQ(testsupport::ReadFile(run.Local("In/data.bin")), kBinary);
           EXPECT_EQ(testsupport::ReadFile(run.Local("In/b.txt")), "bravo\n");
           EXPECT_EQ(testsupport::ReadFile(run.Remote("big.bin")), kBinary);
           EXPECT_EQ(testsupport::ReadFile(run.Local("partial.bin")), kBinary);
           EXPECT_EQ(TreeFiles(run.Local("Back")), TreeFiles(run.Local("Out")));
         }},
    // A real daemon with real links in the tree: the link to a file is fetched as that file, the links
    // back up are not followed, a folder the server refuses to enter is logged and its siblings are still
    // walked; the walk ends with the success flag False.
    {.name = "vsftpd_tree_links",
     .server = Server::Vsftpd,
     .setup =
         [](CaseRun& run) {
           PutServerFile(run, "tree/a.txt", "alpha\n");
           PutServerFile(run, "tree/m1/c.txt", "charlie\n");
           PutServerFile(run, "tree/z9/d.txt", "delta\n");
           fs::create_directories(run.Remote("tree/locked"));
           PutServerFile(run, "tree/locked/secret.txt", "secret\n");
           chmod(run.Remote("tree/locked").c_str(), 0700);
           fs::create_symlink("a.txt", run.Remote("tree/afile.txt"));
           fs::create_directory_symlink(".", run.Remote("tree/m1/again"));
           fs::create_directory_symlink("..", run.Remote("tree/m1/up"));
         },
     .check =
         [](CaseRun& run) {
           EXPECT_EQ(TreeFiles(run.Local("Back")),
                     (std::vector<std::pair<std::string, std::string>>{{"a.txt", "alpha\n"},
                                                                       {"afile.txt", "alpha\n"},
                                                                       {"m1/c.txt", "charlie\n"},
                                                                       {"z9/d.txt", "delta\n"}}));
         }},
};

INSTANTIATE_TEST_SUITE_P(Vsftpd, TransferTest, testing::ValuesIn(kVsftpdCases), CaseName);

INSTANTIATE_TEST_SUITE_P(Conditional, TransferTest, testing::ValuesIn(kConditionalCases), CaseName);

INSTANTIATE_TEST_SUITE_P(Listings, TransferTest, testing::ValuesIn(kListingCases), CaseName);

INSTANTIATE_TEST_SUITE_P(Ftp, TransferTest, testing::ValuesIn(kFtpCases), CaseName);

}  // namespace
