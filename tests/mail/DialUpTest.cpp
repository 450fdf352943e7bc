// The dial-up component on the file-driven phone book, on a stand-in nmcli that answers like the real
// one, and without any dial-up service; and the dialer program.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "framework/classes/Properties.h"
#include "network/dialup/AgRasCmp.h"
#include "network/mail/MsSMTP.h"
#include "platform/core/EventLoop.h"
#include "tests/mail/MailTestUtil.h"
#include "tests/support/RequiredTools.h"
#include "tests/support/StringLists.h"

namespace {

using Lines = std::vector<std::string>;

// The phone book the file-driven service reads, four entries in this order. The tests expect
// Office to dial only with the password s3cret. They expect Home to carry a stored user name,
// password and address, Broken to fail every dial, and Hanging never to finish one, so only a
// timeout or Cancel ends it.
constexpr const char* kPhoneBook =
    "[Office]\nUserName=stored-user\nAccept=s3cret\n"
    "[Home]\nUserName=home-user\nPassword=saved-pass\nAddress=10.9.8.7\n"
    "[Broken]\nDial=fail\n"
    "[Hanging]\nDial=never\n";

// Splits a log file at LF. A final LF adds no empty line, so "a\nb\n" gives {"a", "b"}, while
// "a\n\nb" keeps the empty middle line.
Lines LogLines(const std::string& path) {
  Lines lines;
  std::string text = testsupport::ReadFile(path);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    // With no LF left, end is npos and substr takes the rest; moving start to the end then stops
    // the loop.
    start = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

// Calls fn from a timer 10 ms after the next pump starts.
class Later {
 public:
  // Each instance has its own window with timer 1 at 10 ms, and the timer only fires while a
  // message loop pumps, as during a blocking Dial. It is killed before fn runs, so fn runs once.
  // The callback captures this, so the object has to stay in place while its window exists.
  explicit Later(std::function<void()> fn) : fFn(std::move(fn)) {
    fWindow = plat::AllocateHWnd([this](HWND hwnd, UINT msg, WPARAM, LPARAM) {
      if (msg == WM_TIMER) {
        plat::KillTimer(hwnd, 1);
        fFn();
      }
      return LRESULT{0};
    });
    plat::SetTimer(fWindow, 1, 10);
  }
  // Freeing the window also drops a timer that has not fired yet, so fn then never runs.
  ~Later() { plat::DeallocateHWnd(fWindow); }

 private:
  std::function<void()> fFn;
  HWND fWindow = nullptr;
};

// Each test gets a fresh temporary directory holding the phone book, with VANTOREL_DIALUP_DIR
// pointing there while fEnv lives. The service writes calls.log and connections.ini into the same
// directory.
class FileDialUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fDir.Write("phonebook.ini", kPhoneBook);
    fEnv = std::make_unique<testsupport::ScopedEnv>("VANTOREL_DIALUP_DIR", fDir.Path());
  }
  // One entry per call the service logs, such as store, dial or hangup.
  Lines Calls() const { return LogLines(fDir.File("calls.log")); }

  testsupport::TempDir fDir;
  std::unique_ptr<testsupport::ScopedEnv> fEnv;
};

// Service names match case-insensitively and take the phone book's spelling. A name not in the
// book, or an empty one, leaves Service empty.
TEST_F(FileDialUpTest, EntriesAndServiceNames) {
  TagRas ras(nullptr);
  EXPECT_TRUE(ras.ServiceAvailable());
  EXPECT_EQ(testsupport::LinesOf(*ras.GetEntries()), (Lines{"Office", "Home", "Broken", "Hanging"}));
  ras.SetService("oFFICE");
  EXPECT_EQ(ras.Service(), "Office");
  ras.SetService("Elsewhere");
  EXPECT_EQ(ras.Service(), "");
  ras.SetService("Home");
  ras.SetService("");
  EXPECT_EQ(ras.Service(), "");

  // A component made after the book is rewritten sees the new, empty book.
  fDir.Write("phonebook.ini", "");
  TagRas empty(nullptr);
  EXPECT_FALSE(empty.HasEntries());
  empty.SetService("Office");
  EXPECT_EQ(empty.Service(), "");
}

// A full dial reports these states in this order, and the component owns the connection it made.
// HangUp fires OnDisconnected exactly once.
TEST_F(FileDialUpTest, DialConnectsOwnsReportsAndHangsUp) {
  TagRas ras(nullptr);
  ras.SetService("Office");
  ras.SetUserName("bob");
  ras.SetPassword("s3cret");
  Lines states;
  ras.OnStatusChange = [&](TObject*, const std::string& text) { states.push_back(text); };
  int disconnected = 0;
  ras.OnDisconnected = [&](TObject*) { ++disconnected; };
  ras.Dial();
  EXPECT_EQ(states, (Lines{"Opening port...", "Connecting device...", "Connecting device...",
                           "Verifying user name and password...", "Authenticated", "Connected"}));
  EXPECT_TRUE(ras.Connected());
  EXPECT_TRUE(ras.OwnsConnection());
  EXPECT_TRUE(ras.IsConnected());
  ras.HangUp();
  EXPECT_EQ(disconnected, 1);
  EXPECT_FALSE(ras.IsConnected());
  // The store line logs the user name but only that the password was removed.
  EXPECT_EQ(Calls(),
            (Lines{"store Office user bob password removed", "dial Office user bob", "hangup Office"}));
  // The password may appear only as the Accept= entry of the phone book. The search starts 13
  // characters past that entry, the length of "Accept=s3cret", and from 0 in files without it.
  for (const char* file : {"calls.log", "phonebook.ini", "connections.ini"}) {
    std::string text = testsupport::ReadFile(fDir.File(file));
    std::size_t accepted = text.find("Accept=s3cret");
    EXPECT_EQ(text.find("s3cret", accepted == std::string::npos ? 0 : accepted + 13), std::string::npos)
        << file;
  }
  // An entry with a stored password dials with it and its stored user name.
  ras.SetUserName("");
  ras.SetService("Home");
  ras.Dial();
  EXPECT_TRUE(ras.IsConnected());
  EXPECT_EQ(Calls().back(), "dial Home user home-user");
}

// Exceptions thrown by OnStatusChange go to the main loop's exception handler, one per failing
// state in order, and the dial still ends connected.
TEST_F(FileDialUpTest, AStatusHandlersExceptionReachesTheLoopsHandlerAndTheDialGoesOn) {
  TagRas ras(nullptr);
  ras.SetService("Office");
  ras.SetUserName("bob");
  ras.SetPassword("s3cret");
  Lines states;
  ras.OnStatusChange = [&](TObject*, const std::string& text) {
    states.push_back(text);
    if (text == "Connected" || text == "Authenticated") {
      throw std::runtime_error("handler failed at " + text);
    }
  };
  Lines reported;
  plat::MainLoop().SetExceptionHandler([&](std::exception_ptr error) {
    try {
      std::rethrow_exception(error);
    } catch (const std::runtime_error& e) {
      reported.push_back(e.what());
    }
  });
  ras.Dial();
  // Removes the handler before the captured reported vector goes out of scope.
  plat::MainLoop().SetExceptionHandler(nullptr);
  EXPECT_EQ(reported, (Lines{"handler failed at Authenticated", "handler failed at Connected"}));
  EXPECT_EQ(states.back(), "Connected");
  EXPECT_TRUE(ras.Connected());  // the event counted although its handler failed
  EXPECT_TRUE(ras.IsConnected());
  ras.HangUp();
}

// Each failing dial raises its own exception class, compared as ClassName and Message, and leaves
// no State= line in connections.ini.
TEST_F(FileDialUpTest, FailedDialsRaiseAndLeaveNothingUp) {
  struct Case {
    const char* entry;
    const char* password;
    int timeOut;
    bool cancel;
    std::string failure;
  };
  // A time-out of 1 against the entry that never finishes gives the timeout. The cancel case
  // instead relies on the Later timer calling Cancel 10 ms into the dial.
  const Case cases[] = {
      {"Broken", "", 120, false, "ERASError: The connection could not be brought up"},
      {"Office", "wrong", 120, false, "ERASError: Access was denied: the user name or password is not valid"},
      {"Hanging", "", 1, false, "ETimedOutError: Operation timed out"},
      {"Hanging", "", 0, true, "ECanceledError: Operation has been canceled"},
  };
  for (const Case& c : cases) {
    TagRas ras(nullptr);
    ras.SetService(c.entry);
    ras.SetPassword(c.password);
    ras.SetTimeOut(c.timeOut);
    // Declared inside the loop so its window, and any timer not yet fired, goes at the end of each
    // case.
    std::unique_ptr<Later> cancel;
    if (c.cancel) {
      cancel = std::make_unique<Later>([&ras] { ras.Cancel(); });
    }
    std::string failure;
    try {
      ras.Dial();
    } catch (const Exception& e) {
      failure = std::string(e.ClassName()) + ": " + e.Message();
    }
    EXPECT_EQ(failure, c.failure) << c.entry;
    // Only the timed-out dial leaves a connection the component still owns, and it is hung up
    // before the connections.ini check.
    if (!c.cancel && c.timeOut == 1) {
      EXPECT_TRUE(ras.OwnsConnection());  // the caller may hang the pending dial up
      ras.HangUp();
    }
    EXPECT_EQ(testsupport::ReadFile(fDir.File("connections.ini")).find("State="), std::string::npos)
        << c.entry;
  }
}

// A connection made by another component counts for IsConnected only when ForceService is off. It
// is not owned, so HangUp leaves it up.
TEST_F(FileDialUpTest, ConnectionsMadeElsewhereAreNotOwned) {
  TagRas other(nullptr);
  other.SetService("Home");
  other.Dial();
  TagRas ras(nullptr);
  ras.SetService("Office");
  EXPECT_FALSE(ras.IsConnected());
  ras.SetForceService(false);
  EXPECT_TRUE(ras.IsConnected());  // Home has an IP address
  ras.HangUp();
  EXPECT_TRUE(other.IsConnected());
  ras.SetOwnsConnection(true);  // the hang-up forgot the handle: nothing to own
  EXPECT_FALSE(ras.OwnsConnection());
  EXPECT_TRUE(ras.IsConnected());
  // The IsConnected call just before found the connection again, so ownership can now be taken and
  // HangUp ends Home.
  ras.SetOwnsConnection(true);
  ras.HangUp();
  EXPECT_FALSE(other.IsConnected());

  TagRas nothing(nullptr);
  nothing.Dial();  // no Service: at once, nothing owned
  EXPECT_FALSE(nothing.OwnsConnection());
  // The last logged call is still the Home hang-up, because the dial without a Service logged
  // nothing.
  EXPECT_EQ(Calls().back(), "hangup Home");
}

// Fourteen entries, all dialled by one component, stay up together, and a new component finds the
// last one connected.
TEST_F(FileDialUpTest, AnyNumberOfEntriesAndConnections) {
  std::string book;
  for (int i = 1; i <= 14; ++i) {
    book += "[Line " + std::to_string(i) + "]\n";
  }
  fDir.Write("phonebook.ini", book);
  TagRas ras(nullptr);
  EXPECT_EQ(ras.GetEntries()->Count(), 14);
  for (int i = 1; i <= 14; ++i) {
    ras.SetService("Line " + std::to_string(i));
    ras.Dial();
  }
  TagRas last(nullptr);
  last.SetService("Line 14");
  EXPECT_TRUE(last.IsConnected());
}

// LoadEntryCredentials copies an entry's stored user name and password into the component. An
// entry not in the book raises ERASError with message "623".
TEST_F(FileDialUpTest, StoredCredentials) {
  TagRas ras(nullptr);
  ras.LoadEntryCredentials("Home");
  EXPECT_EQ(ras.UserName(), "home-user");
  EXPECT_EQ(ras.Password(), "saved-pass");
  try {
    ras.LoadEntryCredentials("Nowhere");
    ADD_FAILURE();
  } catch (const ERASError& e) {
    EXPECT_EQ(e.Message(), "623");
  }
}

// The SMTP client's RAS, set by name as a form sets it, is its socket's dial-up step: the entry is dialled
// before the client connects and hung up once it has closed; a dial that fails sends nothing. A RAS that
// goes is taken off the client.
TEST_F(FileDialUpTest, TheSmtpClientDialsItsRasAroundEachSend) {
  // The SMTP sink needs Python's aiosmtpd; without it the test is skipped.
  if (!testsupport::HavePythonModule("aiosmtpd")) {
    OSTWICK_SKIP_WITHOUT_TOOL("python3-aiosmtpd is not installed");
  }
  testsupport::SmtpSink sink;
  ASSERT_TRUE(sink.Started()) << sink.Error();
  TmsMessage message(nullptr);
  message.Sender()->SetAddress("me@example.test");
  message.Recipients()->AddAddress("to@example.test", "");
  message.Body()->Add("Hi there.");
  TmsSMTP smtp(nullptr);
  smtp.SetWinsockLoaded(true);
  smtp.SetMailMessage(&message);
  smtp.SetServer(sink.Server());
  // Returns "" on success or "ClassName: Message" of the exception, so each case compares one
  // string.
  auto send = [&smtp] {
    try {
      smtp.Send();
    } catch (const Exception& e) {
      return std::string(e.ClassName()) + ": " + e.Message();
    }
    return std::string();
  };
  struct Case {
    const char* entry;
    std::string failure;
    Lines calls;  // those of this send
    int messages;
  };
  // The message count is cumulative across cases. The failed Broken dial sends nothing, so the
  // count stays at 1, and its log has a store line with the empty user and no hangup.
  const Case cases[] = {
      {"Home", "", {"dial Home user home-user", "hangup Home"}, 1},
      {"Broken",
       "ERASError: The connection could not be brought up",
       {"store Broken user  password removed", "dial Broken user "},
       1},
  };
  // Set through the published RAS property by name and freed by hand below.
  auto* ras = new TagRas(nullptr);
  SetObjectProp(smtp, *GetPropInfo(TmsSMTP::StaticClass(), "RAS"), ras);
  EXPECT_EQ(smtp.RAS(), ras);
  for (const Case& c : cases) {
    ras->SetService(c.entry);
    // Counts the calls logged before this send, so only the lines it adds are compared.
    const std::size_t before = Calls().size();
    EXPECT_EQ(send(), c.failure) << c.entry;
    const Lines calls = Calls();
    EXPECT_EQ(Lines(calls.begin() + static_cast<std::ptrdiff_t>(before), calls.end()), c.calls) << c.entry;
    EXPECT_EQ(sink.MessageCount(), c.messages) << c.entry;
  }
  // Freeing the component clears the client's RAS, so the next send dials nothing and delivers the
  // second message.
  ras->Free();
  EXPECT_EQ(smtp.RAS(), nullptr);
  const std::size_t before = Calls().size();
  EXPECT_EQ(send(), "");
  EXPECT_EQ(Calls().size(), before);
  EXPECT_EQ(sink.MessageCount(), 2);
}

// There is no phone-book directory, and PATH holds only an empty directory, so no nmcli is found.
// The component then reports no service and lists no entries, and Dial and HangUp do nothing
// without throwing.
TEST(DialUpMissingTest, WithoutAServiceNothingHappens) {
  testsupport::TempDir emptyPath;
  testsupport::ScopedEnv dir("VANTOREL_DIALUP_DIR", "");
  testsupport::ScopedEnv path("PATH", emptyPath.Path());
  TagRas ras(nullptr);
  EXPECT_FALSE(ras.ServiceAvailable());
  EXPECT_EQ(ras.GetEntries()->Count(), 0);
  ras.SetService("Office");
  EXPECT_FALSE(ras.IsConnected());
  EXPECT_NO_THROW(ras.Dial());
  EXPECT_NO_THROW(ras.HangUp());
  EXPECT_FALSE(ras.OwnsConnection());
}

class NmcliDialUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testsupport::HavePythonModule("json")) {
      OSTWICK_SKIP_WITHOUT_TOOL("Debian's python3 is needed for the stand-in nmcli");
    }
    // Three profiles: a gsm one that dials with s3cret and not with another password, an active
    // wired link with an address, and a pppoe one in hang mode.
    fDir.Write("state.json",
               R"({"connections": [
  {"name": "Mobile: Work", "uuid": "11111111-aaaa", "type": "gsm", "username": "old", "password": "",
   "accept": "s3cret", "address": "10.64.0.5", "active": false},
  {"name": "Wired", "uuid": "22222222-bbbb", "type": "802-3-ethernet", "address": "192.168.1.20", "active": true},
  {"name": "Stuck", "uuid": "33333333-cccc", "type": "pppoe", "mode": "hang", "active": false}]})");
    // An unset PATH counts as empty.
    const char* oldPath = std::getenv("PATH");
    fEnv.push_back(std::make_unique<testsupport::ScopedEnv>("VANTOREL_DIALUP_DIR", ""));
    fEnv.push_back(std::make_unique<testsupport::ScopedEnv>(
        "PATH", testsupport::SourceDir() + "/tests/data/mail/nmcli-standin:" + (oldPath ? oldPath : "")));
    fEnv.push_back(std::make_unique<testsupport::ScopedEnv>("NMCLI_STANDIN_STATE", fDir.File("state.json")));
    fEnv.push_back(std::make_unique<testsupport::ScopedEnv>("NMCLI_STANDIN_LOG", fDir.File("nmcli.log")));
    // TMPDIR points at fTemp, so any secrets file the component writes lands there and the test
    // can check that it is gone.
    fEnv.push_back(std::make_unique<testsupport::ScopedEnv>("TMPDIR", fTemp.Path()));
  }
  std::string Log() const { return testsupport::ReadFile(fDir.File("nmcli.log")); }

  testsupport::TempDir fDir;
  testsupport::TempDir fTemp;
  std::vector<std::unique_ptr<testsupport::ScopedEnv>> fEnv;
};

// With ForceService off the active wired link still does not count, and a rejected password raises
// ERASError with error code 651.
TEST_F(NmcliDialUpTest, ProfilesDialWithASecretsFileAndHangUp) {
  TagRas ras(nullptr);
  EXPECT_EQ(testsupport::LinesOf(*ras.GetEntries()), (Lines{"Mobile: Work", "Wired", "Stuck"}));
  ras.SetService("mobile: work");
  EXPECT_EQ(ras.Service(), "Mobile: Work");
  EXPECT_FALSE(ras.IsConnected());
  ras.SetForceService(false);
  EXPECT_FALSE(ras.IsConnected());  // the wired link has an address, but a local network is no dial-up link
  ras.SetForceService(true);

  ras.SetUserName("bob");
  ras.SetPassword("wrong");
  try {
    ras.Dial();
    ADD_FAILURE();
  } catch (const ERASError& e) {
    EXPECT_EQ(e.ErrorCode(), 651);
  }
  ras.SetPassword("s3cret");
  Lines states;
  ras.OnStatusChange = [&](TObject*, const std::string& text) { states.push_back(text); };
  ras.Dial();
  EXPECT_EQ(states.back(), "Connected");
  EXPECT_TRUE(ras.IsConnected());
  ras.HangUp();
  EXPECT_FALSE(ras.IsConnected());

  // The password never reaches the log. The user name is set by connection modify and the password
  // goes through a secrets file.
  std::string log = Log();
  EXPECT_EQ(log.find("s3cret"), std::string::npos) << log;
  EXPECT_NE(log.find("connection modify uuid 11111111-aaaa gsm.username bob"), std::string::npos) << log;
  EXPECT_NE(log.find("secret gsm.password"), std::string::npos) << log;
  EXPECT_NE(log.find("connection down uuid 11111111-aaaa"), std::string::npos) << log;
  int status = -1;
  EXPECT_EQ(testsupport::RunProgramOutput({"/bin/ls", "-A", fTemp.Path()}, &status), "");  // secrets removed

  // The user name set for the dial was stored on the profile and reads back instead of the old
  // one.
  ras.LoadEntryCredentials("Mobile: Work");
  EXPECT_EQ(ras.UserName(), "bob");
}

// Cancel, called from a Later timer while the hanging activation waits, raises ECanceledError and
// takes the profile down.
TEST_F(NmcliDialUpTest, CancelEndsAHangingActivation) {
  TagRas ras(nullptr);
  ras.SetService("Stuck");
  Later cancel([&ras] { ras.Cancel(); });
  EXPECT_THROW(ras.Dial(), ECanceledError);
  EXPECT_NE(Log().find("connection down uuid 33333333-cccc"), std::string::npos);
}

// The dialer program, as the runner starts it.
class DialerProgramTest : public FileDialUpTest {
 protected:
  int RunDialer(const Lines& args) {
    Lines argv{testsupport::BinaryDir() + "/bin/zumalink"};
    argv.insert(argv.end(), args.begin(), args.end());
    int status = -1;
    testsupport::RunProgramOutput(argv, &status);
    return status;
  }
};

// The dialer exits with 1 for a wrong password, an unknown entry, a failing entry, a refused
// password file and a missing service. It exits with 0 once connected. Options match
// case-insensitively, as /nodlg and /NODLG show.
TEST_F(DialerProgramTest, ExitsWithZeroOnlyWhenConnected) {
  testsupport::ScopedEnv display("VANTOREL_DISPLAY", "headless");
  EXPECT_EQ(RunDialer({"Office", "bob", "wrong", "/nodlg"}), 1);
  EXPECT_EQ(RunDialer({"Nowhere", "bob", "s3cret", "/nodlg"}), 1);
  EXPECT_EQ(RunDialer({"Broken", "", ""}), 1);
  EXPECT_EQ(RunDialer({"Office", "bob", "s3cret", "/nodlg"}), 0);
  // The connection stays up after the dialer has ended, and this process does not own it.
  TagRas ras(nullptr);
  ras.SetService("Office");
  EXPECT_TRUE(ras.IsConnected());
  ras.HangUp();
  EXPECT_TRUE(ras.IsConnected());
  EXPECT_EQ(RunDialer({"Home", "", "", "/NODLG"}), 0);
  EXPECT_EQ(RunDialer({"Office", "bob", "s3cret"}), 0);  // already up: the status window's dial ends at once
  EXPECT_EQ(testsupport::ReadFile(fDir.File("calls.log")).find("s3cret"), std::string::npos);

  // The password in a private file instead of on the command line: read, used and removed. A file that
  // others may read is refused and left alone.
  TagRas owner(nullptr);  // takes the connection of the dials above down first
  owner.SetService("Office");
  ASSERT_TRUE(owner.IsConnected());
  // IsConnected just found the connection, so ownership can be taken and HangUp ends it before the
  // next dial.
  owner.SetOwnsConnection(true);
  owner.HangUp();
  // The file is made owner-only (0600) just below; the dialer reads it, dials with it and deletes
  // it.
  const std::string secret = fDir.Write("secret", "s3cret");
  ::chmod(secret.c_str(), 0600);
  EXPECT_EQ(RunDialer({"Office", "bob", "/PasswordFile=" + secret, "/nodlg"}), 0);
  EXPECT_NE(::access(secret.c_str(), F_OK), 0);
  ASSERT_TRUE(owner.IsConnected());
  owner.SetOwnsConnection(true);
  owner.HangUp();
  // Mode 0644 lets others read the file, so the dialer refuses it with status 1 and leaves it in
  // place.
  const std::string shared = fDir.Write("shared", "s3cret");
  ::chmod(shared.c_str(), 0644);
  EXPECT_EQ(RunDialer({"Office", "bob", "/passwordfile=" + shared, "/nodlg"}), 1);
  EXPECT_EQ(::access(shared.c_str(), F_OK), 0);
  EXPECT_EQ(testsupport::ReadFile(fDir.File("calls.log")).find("s3cret"), std::string::npos);

  // Without a phone book or nmcli the dialer cannot dial and exits with 1.
  testsupport::TempDir emptyPath;
  testsupport::ScopedEnv noDir("VANTOREL_DIALUP_DIR", "");
  testsupport::ScopedEnv path("PATH", emptyPath.Path());
  EXPECT_EQ(RunDialer({"Office", "bob", "s3cret", "/nodlg"}), 1);
}

}  // namespace
