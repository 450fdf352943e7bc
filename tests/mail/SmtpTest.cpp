// The SMTP client against the recording sink on loopback (scripted to misbehave), and against Postfix for
// one end-to-end delivery into a Maildir.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "network/MsSMTP.h"
#include "platform/core/EventLoop.h"
#include "tests/mail/MailTestUtil.h"
#include "tests/support/StringLists.h"

namespace {

using Lines = std::vector<std::string>;

// The temporary message files ("ms...") in a folder, with their permission bits.
std::vector<std::pair<std::string, unsigned>> FilesIn(const std::string& folder) {
  std::vector<std::pair<std::string, unsigned>> files;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (dirent* e = ::readdir(dir)) {
      std::string name = e->d_name;
      struct stat st {};
      if (name.rfind("ms", 0) == 0 && ::stat((folder + "/" + name).c_str(), &st) == 0) {
        files.emplace_back(name, st.st_mode & 0777);
      }
    }
    ::closedir(dir);
  }
  return files;
}

class SmtpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testsupport::HavePythonModule("aiosmtpd")) {
      GTEST_SKIP() << "python3-aiosmtpd is not installed";
    }
    fTmp = std::make_unique<testsupport::ScopedEnv>("TMPDIR", fTempFolder.Path());
    fMessage = new TmsMessage(&fOwner);
    fMessage->Sender()->SetAddress("me@example.test");
    fMessage->Sender()->SetName("Me");
    fMessage->Recipients()->AddAddress("to@example.test", "");
    fMessage->SetSubject("Hello");
    fMessage->Body()->Add("Hi there.");
    fSmtp = new TmsSMTP(&fOwner);
    fSmtp->SetWinsockLoaded(true);
    fSmtp->SetMailMessage(fMessage);
    fSmtp->SetTimeOut(10);
    fSmtp->OnError = [this](TObject*, std::string& message) { fErrors.push_back(message); };
  }

  // Starts a sink with the faults and points the client at it.
  testsupport::SmtpSink& Sink(std::vector<std::string> faults = {}) {
    fSink = std::make_unique<testsupport::SmtpSink>(testsupport::SmtpSink::Options{std::move(faults)});
    EXPECT_TRUE(fSink->Started()) << fSink->Error();
    fSmtp->SetServer(fSink->Server());
    return *fSink;
  }

  // Sends and returns the failure's class and message ("" when it worked).
  std::string SendFailure() {
    try {
      fSmtp->Send();
    } catch (const Exception& e) {
      return std::string(e.ClassName()) + ": " + e.Message();
    }
    return {};
  }

  static Lines Verbs(const testsupport::SmtpSink& sink) {
    Lines verbs;
    for (const std::string& line : sink.Commands()) {
      verbs.push_back(line.substr(0, line.find(' ')));
    }
    return verbs;
  }

  testsupport::TempDir fTempFolder;
  std::unique_ptr<testsupport::ScopedEnv> fTmp;
  TComponent fOwner{nullptr};
  TmsMessage* fMessage = nullptr;
  TmsSMTP* fSmtp = nullptr;
  std::unique_ptr<testsupport::SmtpSink> fSink;
  Lines fErrors;
};

TEST_F(SmtpTest, EnvelopeOrderTemporaryFileAndWireSequence) {
  auto& sink = Sink();
  fMessage->Recipients()->AddAddress("second@example.test", "Second");
  fMessage->CC()->AddAddress("copy@example.test", "");
  fMessage->BCC()->AddAddress("blind@example.test", "");
  std::vector<std::pair<std::string, unsigned>> during;
  fSmtp->OnSending = [&](TObject*) { during = FilesIn(fTempFolder.Path()); };
  EXPECT_EQ(SendFailure(), "");
  ASSERT_EQ(during.size(), 1u);
  EXPECT_EQ(during[0].second, 0600u);
  EXPECT_TRUE(FilesIn(fTempFolder.Path()).empty());

  Lines commands = sink.Commands();
  ASSERT_EQ(commands.size(), 8u) << sink.CommandLog();
  EXPECT_EQ(commands[0], "HELO " + fSmtp->LocalHostName());
  EXPECT_EQ(
      Lines(commands.begin() + 1, commands.end()),
      (Lines{"MAIL FROM:<me@example.test>", "RCPT TO:<to@example.test>", "RCPT TO:<second@example.test>",
             "RCPT TO:<copy@example.test>", "RCPT TO:<blind@example.test>", "DATA", "QUIT"}));
  ASSERT_EQ(sink.MessageCount(), 1);
  EXPECT_EQ(
      sink.Envelope(1),
      "{\"mail_from\": \"me@example.test\", \"rcpt_tos\": [\"to@example.test\", \"second@example.test\", "
      "\"copy@example.test\", \"blind@example.test\"], \"size\": " +
          std::to_string(sink.Message(1).size()) + "}");
  EXPECT_EQ(sink.Message(1).find("blind@"), std::string::npos);
  EXPECT_TRUE(fErrors.empty());
}

TEST_F(SmtpTest, LinesBeginningWithADotArriveUnchanged) {
  auto& sink = Sink();
  fMessage->Body()->SetText(".x\r\n.\r\n..\r\n...dots\r\nplain\r\n");
  EXPECT_EQ(SendFailure(), "");
  TmsMessage received(nullptr);
  mailtest::Decode(sink.Message(1), received);
  EXPECT_EQ(testsupport::LinesOf(*received.Body()), (Lines{".x", ".", "..", "...dots", "plain"}));
  EXPECT_EQ(testsupport::LinesOf(*fMessage->Body()), (Lines{".x", ".", "..", "...dots", "plain"}));
}

TEST_F(SmtpTest, RepliesTheServerMisbehavesWith) {
  struct Case {
    std::vector<std::string> faults;
    std::string failure;
    std::string firstError;  // what OnError received first
    int messages;
  };
  const Case cases[] = {
      {{"multiline"}, "", "", 1},
      {{"reject-helo-name"}, "", "", 1},
      {{"greeting-421"},
       "ESocketError: 421 sink.test Service not available, closing",
       "421 sink.test Service not available, closing",
       0},
      {{"reject-rcpt=to@example.test"},
       "ESocketError: 550 5.1.1 <to@example.test>: Recipient address rejected",
       "550 5.1.1 <to@example.test>: Recipient address rejected",
       0},
      {{"short-mail-reply"}, "ESocketError: 250", "250", 0},
      {{"long-greeting"}, "ESocketError: Reply line too long", "Reply line too long", 0},
      {{"drop-after-data"}, "ESocketError: Connection closed by server", "Connection closed by server", 1},
  };
  for (const Case& c : cases) {
    fErrors.clear();
    auto& sink = Sink(c.faults);
    EXPECT_EQ(SendFailure(), c.failure) << c.faults[0];
    EXPECT_EQ(fErrors.empty() ? "" : fErrors[0], c.firstError) << c.faults[0];
    EXPECT_EQ(sink.MessageCount(), c.messages) << c.faults[0];
    EXPECT_FALSE(fSmtp->HasSocket()) << c.faults[0];
    EXPECT_TRUE(FilesIn(fTempFolder.Path()).empty()) << c.faults[0];
  }
  // The server that refuses "HELO name" saw the bare "HELO" next.
  auto& sink = Sink({"reject-helo-name"});
  EXPECT_EQ(SendFailure(), "");
  Lines verbs = Verbs(sink);
  ASSERT_GE(verbs.size(), 2u);
  EXPECT_EQ(sink.Commands()[1], "HELO");
}

TEST_F(SmtpTest, ValidationFailsAfterLoginAndStillSaysQuit) {
  auto& sink = Sink();
  fMessage->Recipients()->Clear();
  fMessage->Recipients()->AddAddress("", "No address");
  EXPECT_EQ(SendFailure(), "EMessageError: At least one Recipient, CC or BCC must be entered");
  EXPECT_EQ(Verbs(sink), (Lines{"HELO", "QUIT"}));
}

TEST_F(SmtpTest, SilentServersTimeOutAndGetNoMoreCommands) {
  fSmtp->SetTimeOut(1);
  auto& silent = Sink({"silent"});
  EXPECT_EQ(SendFailure(), "ETimedOutError: Operation timed out");
  EXPECT_EQ(fErrors, (Lines{"Operation timed out"}));
  EXPECT_FALSE(fSmtp->HasSocket());
  EXPECT_EQ(silent.CommandLog(), "");
  // A time-out while waiting for the HELO reply is reported as it is: no bare HELO, no QUIT.
  auto& mute = Sink({"silent-helo"});
  EXPECT_EQ(SendFailure(), "ETimedOutError: Operation timed out");
  EXPECT_EQ(Verbs(mute), (Lines{"HELO"}));
  EXPECT_NE(mute.Commands()[0], "HELO");
}

TEST_F(SmtpTest, CancelFromATimerDuringData) {
  auto& sink = Sink();
  auto* item = new TmsAttItem();
  item->SetFileName("big.bin");
  item->SetContentBytes(mailtest::BinaryBytes(24 << 20));
  fMessage->Attachments()->Add(item);
  HWND window = plat::AllocateHWnd([this](HWND hwnd, UINT msg, WPARAM, LPARAM) {
    if (msg == WM_TIMER) {
      plat::KillTimer(hwnd, 1);
      fSmtp->Cancel();
    }
    return LRESULT{0};
  });
  bool cancelled = false;
  fSmtp->OnCancel = [&](TObject*) { cancelled = true; };
  int firstProgress = -1;
  fSmtp->OnProgress = [&](TObject*, int percent) {
    if (firstProgress < 0) {
      firstProgress = percent;
      plat::SetTimer(window, 1, 10);
    }
  };
  EXPECT_EQ(SendFailure(), "ECanceledError: Operation has been canceled");
  plat::DeallocateHWnd(window);
  EXPECT_TRUE(cancelled);
  EXPECT_GE(firstProgress, 0);
  EXPECT_EQ(Verbs(sink), (Lines{"HELO", "MAIL", "RCPT", "DATA"}));
  EXPECT_EQ(sink.MessageCount(), 0);
  EXPECT_TRUE(FilesIn(fTempFolder.Path()).empty());
}

TEST_F(SmtpTest, PortsAndRefusedConnections) {
  auto& sink = Sink();
  const int closedPort = testsupport::FreeLoopbackPort();
  // A port in the server text needs no service look-up and wins over DefaultPort.
  fSmtp->SetDefaultPort(static_cast<std::uint16_t>(closedPort));
  EXPECT_EQ(SendFailure(), "");
  EXPECT_EQ(fSmtp->Port(), sink.Port());
  // Without a port in the server text, DefaultPort is used.
  fSmtp->SetServer("127.0.0.1");
  fSmtp->SetDefaultPort(static_cast<std::uint16_t>(sink.Port()));
  EXPECT_EQ(SendFailure(), "");
  EXPECT_EQ(sink.MessageCount(), 2);
  // Nobody listens: the connect fails at once with its error number, not after the time-out.
  fSmtp->SetServer("127.0.0.1:" + std::to_string(closedPort));
  fSmtp->SetTimeOut(0);
  fErrors.clear();
  EXPECT_EQ(SendFailure(), "ESocketError: Error #10061");
  EXPECT_EQ(fErrors, (Lines{"Error #10061"}));
  // A name the resolver refuses without asking anyone.
  fSmtp->SetServer("no-such-host-with-a-label-longer-than-sixty-three-characters-is-never-asked-for.invalid");
  EXPECT_EQ(SendFailure().rfind("ESocketError: Error #110", 0), 0u);
  fSmtp->SetServer("");
  EXPECT_EQ(SendFailure(), "ESocketError: Server property is required");
  fSmtp->SetServer(sink.Server());
  fSmtp->SetMailMessage(nullptr);
  EXPECT_EQ(SendFailure(), "ESocketError: MailMessage property must be assigned");
}

// A bare client of the TCP base that sends a stream and reports its progress.
class RawClient : public TagSocket {
 public:
  RawClient() : TagSocket(nullptr) {}
  void CheckReply(const std::string&) override {}
};

TEST_F(SmtpTest, StreamProgressAfterEachPiece) {
  auto& sink = Sink();
  RawClient client;
  client.SetWinsockLoaded(true);
  client.SetServer(sink.Server());
  std::vector<int> progress;
  client.OnProgress = [&](TObject*, int percent) { progress.push_back(percent); };
  client.Open();
  client.ConnectSocket();
  TStringStream data(std::string(5000, 'x'));
  client.WriteStream(data);
  EXPECT_EQ(progress, (std::vector<int>{41, 82, 100, 0}));
  EXPECT_EQ(client.ReadLine().substr(0, 4), "220 ");
  client.Close();
}

TEST(PostfixTest, DeliversAMessageWithAttachmentsIntoAMaildir) {
  std::string reason;
  if (!testsupport::PostfixServer::Available(&reason)) {
    GTEST_SKIP() << reason;
  }
  testsupport::PostfixServer postfix;
  ASSERT_TRUE(postfix.Started()) << postfix.Error();
  testsupport::TempDir dir;
  const std::string binary = mailtest::BinaryBytes(100000);
  const std::string text = "Report line one\r\n.hidden dot line\r\nlast line\r\n";
  TComponent owner(nullptr);
  auto* message = new TmsMessage(&owner);
  message->Sender()->SetAddress("runner@sender.test");
  message->Sender()->SetName("FTP Script - demo.ftp");
  message->Recipients()->AddAddress("rcpt@example.test", "");
  message->SetSubject("Result of the run");
  message->Body()->SetText("The run ended.\r\n.x line\r\n");
  message->Attachments()->AddFile(dir.Write("result.bin", binary));
  message->Attachments()->AddFile(dir.Write("report.txt", text));
  auto* smtp = new TmsSMTP(&owner);
  smtp->SetWinsockLoaded(true);
  smtp->SetServer("127.0.0.1:" + std::to_string(postfix.Port()));
  smtp->SetMailMessage(message);
  smtp->Send();

  std::vector<std::string> delivered = postfix.WaitForMessages(1, 20000);
  ASSERT_EQ(delivered.size(), 1u) << postfix.Log();
  TmsMessage received(nullptr);
  mailtest::Decode(delivered[0], received);
  EXPECT_EQ(received.Subject(), "Result of the run");
  EXPECT_EQ(received.Sender()->Name(), "FTP Script - demo.ftp");
  EXPECT_EQ(testsupport::LinesOf(*received.Body()), (Lines{"The run ended.", ".x line"}));
  ASSERT_EQ(received.Attachments()->GetCount(), 2);
  EXPECT_EQ(received.Attachments()->GetItem(0)->ContentBytes(), binary);
  EXPECT_EQ(received.Attachments()->GetItem(1)->ContentBytes(), text);
  if (mailtest::HavePythonEmail()) {
    Lines parsed = mailtest::PythonParse(dir.Write("delivered.eml", delivered[0]));
    EXPECT_NE(std::find(parsed.begin(), parsed.end(),
                        "attachment=result.bin|application/octet-stream|" + mailtest::Hex(binary)),
              parsed.end());
    EXPECT_NE(std::find(parsed.begin(), parsed.end(), "body=\"The run ended.\\n.x line\\n\""), parsed.end());
  }
}

}  // namespace
