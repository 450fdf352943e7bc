// The dial-up and mail commands of scripts, run through the runner library: SENDEMAIL against the
// recording SMTP sink and Postfix on loopback, DIAL and HANGUP with the dialer program on the file-driven
// phone book, and with no dial-up service at all. Each case is a folder under tests/data/runner/mail:
// script.ftp, expected.log, and optionally local/ (copied into the test folder) and dialup/ (the phone
// book folder). In the script and the expected log, <dir> is the test folder, <port> the mail server's port
// and <closed> a loopback port nobody listens on. Set OSTWICK_RECORD_GOLDEN=1 to write the logs of a run as
// the expected ones.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "framework/controls/Timer.h"
#include "framework/rtl/SysUtils.h"
#include "platform/sys/Process.h"
#include "runner/DialUpCommands.h"
#include "runner/MailCommands.h"
#include "tests/runner/RunnerHarness.h"
#include "tests/support/MailServers.h"
#include "tests/support/RequiredTools.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestData.h"

namespace {

using namespace runnertest;
using testsupport::ReadFile;
using testsupport::WriteBytes;
namespace fs = std::filesystem;

enum class Mail { None, Sink, Postfix };
enum class DialUp { PhoneBook, Missing };

struct CaseRun;

struct MailCase {
  std::string name{};
  Mail server = Mail::None;
  std::vector<std::string> faults{};  // of the SMTP sink
  DialUp dialUp = DialUp::PhoneBook;
  std::string cancelAfter{};  // Cancel is pressed once a log line beginning with this text was logged
  std::function<void(CaseRun&)> check{};
};

struct CaseRun {
  testsupport::TempDir dir;
  int port = 0;
  int closedPort = testsupport::FreeLoopbackPort();
  std::unique_ptr<testsupport::SmtpSink> sink;
  std::unique_ptr<testsupport::PostfixServer> postfix;
  TScriptVantorel* window = nullptr;
  std::unique_ptr<TTimer> cancel;

  std::string Local(const std::string& name) const { return dir.File(name); }
  std::string PhoneBook(const std::string& name) const { return dir.File("dialup/" + name); }
  std::string Substitute(std::string text) const {
    text = ReplaceAll(text, "<dir>", dir.Path());
    text = ReplaceAll(text, "<closed>", std::to_string(closedPort));
    return ReplaceAll(text, "<port>", std::to_string(port));
  }
  std::string Placeholders(std::string text) const {
    text = ReplaceAll(text, dir.Path(), "<dir>");
    text = ReplaceAll(text, std::to_string(closedPort), "<closed>");
    text = ReplaceAll(text, ":" + std::to_string(port), ":<port>");
    return ReplaceAll(text, "= " + std::to_string(port), "= <port>");
  }
};

void PrintTo(const MailCase& c, std::ostream* out) {
  *out << c.name;
}

void CopyTree(const std::string& source, const std::string& target) {
  if (fs::exists(source)) {
    fs::create_directories(target);
    fs::copy(source, target, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
}

std::string ProgramFolder() {
  return testsupport::BinaryDir() + "/bin/";
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class MailDialTest : public testing::TestWithParam<MailCase> {
 protected:
  testsupport::TempHome fHome;
};

void StartServer(const MailCase& c, CaseRun& run, const testsupport::TempHome& home) {
  if (c.server == Mail::Sink) {
    run.sink = std::make_unique<testsupport::SmtpSink>(testsupport::SmtpSink::Options{c.faults});
    ASSERT_TRUE(run.sink->Started()) << run.sink->Error();
    run.port = run.sink->Port();
  } else if (c.server == Mail::Postfix) {
    std::string reason;
    bool toolMissing = false;
    if (!testsupport::PostfixServer::Available(&reason, &toolMissing)) {
      if (toolMissing) {
        OSTWICK_SKIP_WITHOUT_TOOL(reason);
      }
      GTEST_SKIP() << reason;
    }
    // Postfix's daemons run as their own user and must pass through the temporary home to its folder.
    for (const std::string& folder : {home.Path(), home.Path() + "/tmp"}) {
      ::chmod(folder.c_str(), 0711);
    }
    run.postfix = std::make_unique<testsupport::PostfixServer>();
    ASSERT_TRUE(run.postfix->Started()) << run.postfix->Error();
    run.port = run.postfix->Port();
  }
}

TEST_P(MailDialTest, LogAndEffectsMatch) {
  const MailCase& c = GetParam();
  CaseRun run;
  StartServer(c, run, fHome);
  if (HasFatalFailure() || IsSkipped()) {
    return;
  }
  const std::string fixture = testsupport::SourceDir() + "/tests/data/runner/mail/" + c.name;
  CopyTree(fixture + "/local", run.dir.Path());
  CopyTree(fixture + "/dialup", run.PhoneBook(""));
  WriteBytes(run.Local("script.ftp"), run.Substitute(ReadFile(fixture + "/script.ftp")));
  // Without a phone-book folder and without nmcli on PATH the machine has no dial-up service.
  const bool missing = c.dialUp == DialUp::Missing;
  testsupport::ScopedEnv phoneBook("VANTOREL_DIALUP_DIR", missing ? "" : run.PhoneBook(""));
  fs::create_directories(run.Local("empty-path"));
  std::unique_ptr<testsupport::ScopedEnv> path;
  if (missing) {
    path = std::make_unique<testsupport::ScopedEnv>("PATH", run.Local("empty-path"));
  }

  ScopedCurrentDir current(run.dir.Path());
  std::vector<std::string> arguments = {ProgramFolder() + "ostwick", run.Local("script.ftp")};
  ScriptedDesktop desktop;
  InitRunnerApplication();
  auto window = std::make_unique<TScriptVantorel>(
      nullptr, TScriptVantorel::Setup{arguments, ProgramFolder(), [] { return FixedNow(); }, &desktop});
  window->OnEndProcess = [](int) {};
  run.window = window.get();
  if (!c.cancelAfter.empty()) {
    // The button is pressed from a timer, inside the wait of the command that logged the line.
    window->OnLogLine = [&run, &c](const std::string& line) {
      if (line.rfind(c.cancelAfter, 0) == 0 && !run.cancel) {
        run.cancel = std::make_unique<TTimer>(nullptr);
        run.cancel->SetInterval(10);
        run.cancel->OnTimer = [&run](TObject*) {
          run.cancel->SetEnabled(false);
          run.window->Button1Click(nullptr);
        };
      }
    };
  }
  window->FormCreate(nullptr);
  window->StartaTimer(nullptr);

  const std::vector<std::string> log = LogOf(*window);
  const std::string actual = run.Placeholders(Join(MaskLog(log), "\n"));
  if (!GetEnvironmentVariable("OSTWICK_RECORD_GOLDEN").empty()) {
    std::ofstream(fixture + "/expected.log", std::ios::binary) << actual << "\n";
  }
  EXPECT_EQ(TrimRight(actual), TrimRight(ReadFile(fixture + "/expected.log")));
  EXPECT_EQ(ReadFile(run.Local("script.History.txt")), Join(log, "\r\n") + "\r\n");
  if (c.check) {
    c.check(run);
  }
  run.cancel.reset();
  window->FormDestroy(nullptr);
}

std::string CaseName(const testing::TestParamInfo<MailCase>& info) {
  return info.param.name;
}

// Checks the dialer's command line of a run: the program in the program folder, the entry and user as
// given, the password never (a private file named in its place, gone once the dialer has ended).
void ExpectDialerCommand(const std::string& command, const std::string& entry, const std::string& user) {
  const std::vector<std::string> argv = plat::SplitCommandLine(command);
  ASSERT_EQ(argv.size(), 5u) << command;
  EXPECT_EQ(argv[0], ProgramFolder() + "zumalink");
  EXPECT_EQ(argv[1], entry);
  EXPECT_EQ(argv[2], user);
  EXPECT_EQ(argv[3].rfind("/passwordfile=", 0), 0u) << command;
  EXPECT_FALSE(fs::exists(argv[3].substr(std::string("/passwordfile=").size()))) << command;
  EXPECT_EQ(argv[4], "/nodlg");
}

const MailCase kCases[] = {
    // EmailAddress and EmailCC both receive one message, sent to the port of EmailPort; a second SENDEMAIL
    // goes without the attachment and the recipients the first one added; recipients added by name come
    // first, copies after them.
    {.name = "send_to_and_cc",
     .server = Mail::Sink,
     .check =
         [](CaseRun& run) {
           ASSERT_EQ(run.sink->MessageCount(), 3);
           EXPECT_TRUE(
               Contains(run.sink->Envelope(1), R"("rcpt_tos": ["to@example.test", "cc@example.test"])"))
               << run.sink->Envelope(1);
           EXPECT_TRUE(Contains(run.sink->Envelope(1), R"("mail_from": "runner@example.test")"));
           const std::string first = run.sink->Message(1);
           EXPECT_TRUE(Contains(first, "\"FTP Script - script.ftp\" <runner@example.test>")) << first;
           EXPECT_TRUE(Contains(first, "Nightly result")) << first;
           EXPECT_TRUE(Contains(first, "report.txt")) << first;
           EXPECT_TRUE(Contains(first, "Everything was copied.")) << first;
           EXPECT_TRUE(
               Contains(run.sink->Envelope(2), R"("rcpt_tos": ["to@example.test", "cc@example.test"])"));
           EXPECT_FALSE(Contains(run.sink->Message(2), "report.txt"));
           EXPECT_TRUE(Contains(run.sink->Envelope(3),
                                R"("rcpt_tos": ["extra@example.test", "to@example.test", )"
                                R"("cc@example.test", "copy@example.test"])"))
               << run.sink->Envelope(3);
         }},
    // A file that cannot be attached is reported and left out; the message goes without it.
    {.name = "missing_attachment",
     .server = Mail::Sink,
     .check =
         [](CaseRun& run) {
           ASSERT_EQ(run.sink->MessageCount(), 1);
           const std::string message = run.sink->Message(1);
           EXPECT_TRUE(Contains(message, "present.txt")) << message;
           EXPECT_FALSE(Contains(message, "missing.txt")) << message;
         }},
    // A send that fails keeps the message: the next SENDEMAIL sends to EmailAddress twice.
    {.name = "send_fails",
     .server = Mail::Sink,
     .check =
         [](CaseRun& run) {
           ASSERT_EQ(run.sink->MessageCount(), 1);
           EXPECT_TRUE(
               Contains(run.sink->Envelope(1), R"("rcpt_tos": ["to@example.test", "to@example.test"])"))
               << run.sink->Envelope(1);
         }},
    // A server whose reply changes its code between lines is out of step: the send fails at once, the
    // reply's lines in the history, and nothing is said to the server.
    {.name = "mixed_code_reply",
     .server = Mail::Sink,
     .faults = {"mixed-code-greeting"},
     .check =
         [](CaseRun& run) {
           EXPECT_EQ(run.sink->MessageCount(), 0);
           EXPECT_EQ(run.sink->CommandLog(), "");
         }},
    // Cancel during a send that waits for a silent server ends the send and, as a failure while Cancel is
    // pending, the walk.
    {.name = "cancel_send",
     .server = Mail::Sink,
     .faults = {"silent"},
     .cancelAfter = " SENDEMAIL",
     .check =
         [](CaseRun& run) {
           EXPECT_TRUE(run.window->Run().State().aborted);
           EXPECT_TRUE(run.window->Run().RunFailed());
           EXPECT_EQ(run.sink->MessageCount(), 0);
         }},
    // A connection that is already up is left alone: no dialer, and HANGUP does not take it down.
    {.name = "dial_already_up",
     .check =
         [](CaseRun& run) {
           EXPECT_EQ(run.window->ExecDial->Command(), "");
           EXPECT_FALSE(fs::exists(run.PhoneBook("calls.log")));
           EXPECT_TRUE(Contains(ReadFile(run.PhoneBook("connections.ini")), "State=up"));
         }},
    // DIAL starts the dialer, which dials with the script's entry, user and password (the phone book
    // accepts only that password); the runner owns the connection and HANGUP takes it down.
    {.name = "dial_owned",
     .check =
         [](CaseRun& run) {
           ExpectDialerCommand(run.window->ExecDial->Command(), "Office", "joe");
           EXPECT_FALSE(Contains(run.window->ExecDial->Command(), "s3cret"));
           const std::string calls = ReadFile(run.PhoneBook("calls.log"));
           EXPECT_EQ(calls, "store Office user joe password removed\ndial Office user joe\nhangup Office\n");
           EXPECT_FALSE(Contains(calls, "s3cret"));
           // A dial state the component reports reaches the log.
           run.window->DialUp->OnStatusChange(run.window->DialUp, "Connected");
           EXPECT_EQ(LogOf(*run.window).back(), "   ---> Dial: Connected");
         }},
    // A dial that ends without a connection ends the run, which still saves its history.
    {.name = "dial_fails",
     .check =
         [](CaseRun& run) {
           EXPECT_TRUE(run.window->Run().RunFailed());
           ExpectDialerCommand(run.window->ExecDial->Command(), "Broken", "joe");
         }},
    // A run that fails after DIAL hangs up the connection it made.
    {.name = "dial_error_path",
     .check =
         [](CaseRun& run) {
           EXPECT_TRUE(run.window->Run().RunFailed());
           EXPECT_EQ(ReadFile(run.PhoneBook("calls.log")),
                     "store Office user joe password removed\ndial Office user joe\nhangup Office\n");
         }},
    // Without a dial-up service no entry is known and nothing is connected: HANGUP does nothing, DIAL
    // starts the dialer with an empty entry, which cannot dial, and the run ends.
    {.name = "no_dialup_service",
     .dialUp = DialUp::Missing,
     .check =
         [](CaseRun& run) {
           EXPECT_TRUE(run.window->Run().RunFailed());
           ExpectDialerCommand(run.window->ExecDial->Command(), "", "joe");
         }},
    // A real mail server delivers SENDEMAIL with its attachment into its Maildir.
    {.name = "postfix_delivery",
     .server = Mail::Postfix,
     .check =
         [](CaseRun& run) {
           const std::vector<std::string> delivered = run.postfix->WaitForMessages(1, 20000);
           ASSERT_EQ(delivered.size(), 1u) << run.postfix->Log();
           TmsMessage received(nullptr);
           TStringStream stream(delivered[0]);
           received.LoadFromStream(stream);
           EXPECT_EQ(received.Subject(), "Delivered result");
           EXPECT_EQ(received.Sender()->Name(), "FTP Script - script.ftp");
           ASSERT_EQ(received.Attachments()->GetCount(), 1);
           EXPECT_EQ(received.Attachments()->GetItem(0)->ContentBytes(), ReadFile(run.Local("result.bin")));
         }},
};

INSTANTIATE_TEST_SUITE_P(Scripts, MailDialTest, testing::ValuesIn(kCases), CaseName);

// Each value comes back from the dialer's command line as it was given, also with quotes, blanks and
// trailing backslashes.
TEST(DialerCommandLineTest, ValuesSurviveTheSplit) {
  const std::vector<std::string> values[] = {
      {"Office", "joe", "s3cret"},
      {"My ISP", "", ""},
      {"a\"b", "back\\slash\\", "\\\"mixed\\\\\""},
  };
  for (const std::vector<std::string>& v : values) {
    const std::string line = DialUpCommands::DialerCommandLine("/opt/x y/", v[0], v[1], v[2]);
    EXPECT_EQ(plat::SplitCommandLine(line),
              (std::vector<std::string>{"/opt/x y/zumalink", v[0], v[1], v[2], "/nodlg"}))
        << line;
  }
  EXPECT_EQ(DialUpCommands::DialerCommandLine("/p/", "Office", "joe", "/passwordfile=/t/f"),
            "\"/p/zumalink\" \"Office\" \"joe\" \"/passwordfile=/t/f\" /nodlg");
}

// DIAL and HANGUP on NetworkManager (the tests' stand-in nmcli) in each state of the machine's network:
// a local network up never counts as connected, the entry itself or another dial-up link does. The
// dialer, when started, dials with the script's password, which its command line never shows (the
// stand-in records the command line of the program that brings the profile up).
TEST(NmcliDialTest, EachNetworkState) {
  if (!testsupport::HavePythonModule("json")) {
    OSTWICK_SKIP_WITHOUT_TOOL("Debian's python3 is needed for the stand-in nmcli");
  }
  struct Case {
    const char* name;
    const char* activeProfile;  // "" for none
    bool dials;
  };
  const Case cases[] = {
      {"nothing up", "", true},
      {"LAN up", "Wired", true},
      {"Wi-Fi up", "Home Wi-Fi", true},
      {"the entry itself up", "Mobile: Work", false},
      {"another dial-up link up", "Other DSL", false},
  };
  InitRunnerApplication();
  testsupport::TempHome home;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TempDir dir;
    const std::string profiles[][4] = {
        {"Mobile: Work", "11111111-aaaa", "gsm", "10.64.0.5"},
        {"Wired", "22222222-bbbb", "802-3-ethernet", "192.168.1.20"},
        {"Home Wi-Fi", "33333333-cccc", "802-11-wireless", "192.168.2.30"},
        {"Lo", "44444444-dddd", "loopback", "127.0.0.1"},
        {"Other DSL", "55555555-eeee", "pppoe", "10.77.0.9"},
    };
    std::string state = R"({"connections": [)";
    for (const auto& p : profiles) {
      const bool active = p[0] == std::string(c.activeProfile) || p[2] == std::string("loopback");
      state += std::string(state.back() == '[' ? "" : ", ") + R"({"name": ")" + p[0] + R"(", "uuid": ")" +
               p[1] + R"(", "type": ")" + p[2] + R"(", "address": ")" + p[3] + R"(", "active": )" +
               (active ? "true" : "false") + (p[2] == std::string("gsm") ? R"(, "accept": "s3cret")" : "") +
               "}";
    }
    WriteBytes(dir.File("state.json"), state + "]}");
    WriteBytes(dir.File("script.ftp"),
               "DIALENTRY=\"Mobile: Work\"\r\nDIALLOGINUSER=joe\r\nDIALLOGINPASSWORD=s3cret\r\nDIAL\r\n"
               "CHARVARIABLE after dial\r\nHANGUP\r\n");
    const char* oldPath = std::getenv("PATH");
    testsupport::ScopedEnv noBook("VANTOREL_DIALUP_DIR", "");
    testsupport::ScopedEnv path("PATH", testsupport::SourceDir() + "/tests/data/mail/nmcli-standin:" +
                                            (oldPath != nullptr ? oldPath : ""));
    testsupport::ScopedEnv stateFile("NMCLI_STANDIN_STATE", dir.File("state.json"));
    testsupport::ScopedEnv logFile("NMCLI_STANDIN_LOG", dir.File("nmcli.log"));
    ScopedCurrentDir current(dir.Path());
    ScriptedDesktop desktop;
    auto window = std::make_unique<TScriptVantorel>(
        nullptr, TScriptVantorel::Setup{{ProgramFolder() + "ostwick", dir.File("script.ftp")},
                                        ProgramFolder(),
                                        [] { return FixedNow(); },
                                        &desktop});
    window->OnEndProcess = [](int) {};
    window->FormCreate(nullptr);
    window->StartaTimer(nullptr);
    const std::string log = Join(LogOf(*window), "\n");
    EXPECT_FALSE(window->Run().RunFailed()) << log;
    EXPECT_TRUE(Contains(log, " CHARVARIABLE after dial")) << log;
    const std::string calls = ReadFile(dir.File("nmcli.log"));
    EXPECT_EQ(Contains(calls, "connection up uuid 11111111-aaaa"), c.dials) << calls;
    EXPECT_EQ(Contains(calls, "connection down uuid 11111111-aaaa"), c.dials) << calls;
    EXPECT_FALSE(Contains(calls, "connection down uuid 22222222") ||
                 Contains(calls, "connection down uuid 3333") || Contains(calls, "connection down uuid 5555"))
        << calls;
    if (c.dials) {
      ExpectDialerCommand(window->ExecDial->Command(), "Mobile: Work", "joe");
      EXPECT_TRUE(Contains(calls, "caller " + ProgramFolder() + "zumalink Mobile: Work joe /passwordfile="))
          << calls;
      EXPECT_TRUE(Contains(calls, "secret gsm.password")) << calls;
    } else {
      EXPECT_EQ(window->ExecDial->Command(), "");
    }
    EXPECT_FALSE(Contains(calls, "s3cret")) << calls;
    window->FormDestroy(nullptr);
  }
}

TEST(EmailPortTest, NumbersInRangeOthersGiveTwentyFive) {
  const std::pair<const char*, int> cases[] = {{"2525", 2525},   {"", 25},      {"smtp", 25}, {"0", 25},
                                               {"65535", 65535}, {"65536", 25}, {"-1", 25}};
  for (const auto& [text, port] : cases) {
    EXPECT_EQ(EmailPortNumber(text), port) << text;
  }
}

// The mail commands without a window: EmailText's line breaks become lines of the body.
TEST(MailFamilyTest, EmailTextLinesBecomeBodyLines) {
  InitRunnerApplication();
  testsupport::TempHome home;
  testsupport::SmtpSink sink;
  ASSERT_TRUE(sink.Started()) << sink.Error();
  class Log : public RunLog {
   public:
    void AddLogLine(const std::string& text) override { lines.push_back(text); }
    std::vector<std::string> lines;
  } log;
  RunState state;
  TParser numbers;
  VariableStore variables(numbers);
  TmsMessage message(nullptr);
  TmsSMTP smtp(nullptr);
  smtp.SetWinsockLoaded(true);
  smtp.SetMailMessage(&message);
  MailCommands mail({state, log, variables, message, smtp, "night.ftp"});
  CommandTable table;
  mail.Register(table);
  variables.SetCharVariable("EmailServer", "127.0.0.1");
  variables.SetCharVariable("EmailPort", std::to_string(sink.Port()));
  variables.SetCharVariable("EmailSender", "me@example.test");
  variables.SetCharVariable("EmailAddress", "you@example.test");
  variables.SetCharVariable("EmailSubject", "Lines");
  variables.SetCharVariable("EmailText", "one\rtwo\r\nthree");
  (*table.Find(kCmdSendEmail))({kCmdSendEmail, "SENDEMAIL", ""});
  EXPECT_TRUE(state.success);
  ASSERT_EQ(log.lines,
            std::vector<std::string>{"   ---> Email sent to \"<you@example.test>\", Subject \"Lines... !"});
  ASSERT_EQ(sink.MessageCount(), 1);
  EXPECT_TRUE(Contains(sink.Message(1), "one\r\ntwo\r\nthree\r\n")) << sink.Message(1);
  EXPECT_EQ(message.Body()->Count(), 0);

  // A line break in the subject (%%NewLine%% or one read by INPUT) starts no header of its own, and the
  // log line shows it as a blank.
  log.lines.clear();
  variables.SetCharVariable("EmailSubject", "Report\rBcc: evil@example.test");
  (*table.Find(kCmdSendEmail))({kCmdSendEmail, "SENDEMAIL", ""});
  EXPECT_TRUE(state.success);
  EXPECT_EQ(log.lines,
            std::vector<std::string>{"   ---> Email sent to \"<you@example.test>\", Subject \"Report "
                                     "Bcc: evil@example.test... !"});
  ASSERT_EQ(sink.MessageCount(), 2);
  EXPECT_TRUE(Contains(sink.Message(2), "Subject:  Report Bcc: evil@example.test\r\n")) << sink.Message(2);
  EXPECT_FALSE(Contains(sink.Message(2), "\nBcc:")) << sink.Message(2);
  EXPECT_FALSE(Contains(sink.Envelope(2), "evil")) << sink.Envelope(2);
}

}  // namespace
