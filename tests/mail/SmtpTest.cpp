// The SMTP client against the recording sink on loopback (scripted to misbehave), and against Postfix for
// one end-to-end delivery into a Maildir.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>

#include "network/mail/MsSMTP.h"
#include "platform/core/EventLoop.h"
#include "tests/mail/MailTestUtil.h"
#include "tests/support/RequiredTools.h"
#include "tests/support/StringLists.h"
#include "tests/support/TestData.h"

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
      OSTWICK_SKIP_WITHOUT_TOOL("python3-aiosmtpd is not installed");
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
  const std::string kMixedCodes =
      "Reply lines change their code: \"220-sink.test first line\", ..., then \"221 sink.test other code\"";
  struct Case {
    std::vector<std::string> faults;
    std::string failure;
    std::string firstError;  // what OnError received first
    int messages;
    Lines verbs{};  // the commands the server saw (not checked when empty)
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
       0,
       {"HELO", "MAIL", "RCPT", "QUIT"}},
      // Replies of a code alone are replies (the greeting, MAIL, 354, the final 250 and QUIT's 221).
      {{"short-mail-reply"}, "", "", 1},
      {{"bare-codes"}, "", "", 1, {"HELO", "MAIL", "RCPT", "DATA", "QUIT"}},
      {{"long-greeting"}, "ESocketError: Reply line too long", "Reply line too long", 0},
      // A reply of endless lines ends at the bound of lines; nothing more is said to that server.
      {{"flood-greeting"}, "ESocketError: Reply has too many lines", "Reply has too many lines", 0, {}},
      // A drop before the server's 250 to the end of the message is a failure; after it, a success.
      {{"drop-after-data"}, "ESocketError: Connection closed by server", "Connection closed by server", 1},
      {{"drop-at-quit"}, "", "", 1, {"HELO", "MAIL", "RCPT", "DATA", "QUIT"}},
      // Replies must answer their commands: a second reply to MAIL puts the conversation out of step and
      // ends it at once; a 250 to DATA is no go-ahead.
      {{"extra-mail-reply"},
       "ESocketError: Reply out of step with its command",
       "Reply out of step with its command",
       0,
       {"HELO", "MAIL"}},
      {{"data-250"}, "ESocketError: 250 OK", "250 OK", 0, {"HELO", "MAIL", "RCPT", "DATA", "QUIT"}},
      // Every line of a reply carries its code: a line of another code ends the conversation at once,
      // the reply's lines in the failure, without waiting for the time-out.
      {{"mixed-code-greeting"}, "ESocketError: " + kMixedCodes, kMixedCodes, 0, {}},
  };
  for (const Case& c : cases) {
    fErrors.clear();
    auto& sink = Sink(c.faults);
    EXPECT_EQ(SendFailure(), c.failure) << c.faults[0];
    EXPECT_EQ(fErrors.empty() ? "" : fErrors[0], c.firstError) << c.faults[0];
    EXPECT_EQ(sink.MessageCount(), c.messages) << c.faults[0];
    EXPECT_FALSE(fSmtp->HasSocket()) << c.faults[0];
    EXPECT_TRUE(FilesIn(fTempFolder.Path()).empty()) << c.faults[0];
    if (!c.verbs.empty() || c.faults[0] == "flood-greeting" || c.faults[0] == "mixed-code-greeting") {
      EXPECT_EQ(Verbs(sink), c.verbs) << c.faults[0];
    }
  }
  // The server that refuses "HELO name" saw the bare "HELO" next.
  auto& sink = Sink({"reject-helo-name"});
  EXPECT_EQ(SendFailure(), "");
  Lines verbs = Verbs(sink);
  ASSERT_GE(verbs.size(), 2u);
  EXPECT_EQ(sink.Commands()[1], "HELO");
}

// One deadline bounds a whole reply: a greeting that goes on with a line every half second times out
// after TimeOut seconds like a silent one. (The timer below ends a send that hangs, so that a fault fails
// the test instead of stopping it.)
TEST_F(SmtpTest, AReplyThatNeverEndsTimesOut) {
  fSmtp->SetTimeOut(2);
  auto& sink = Sink({"endless-greeting"});
  HWND window = plat::AllocateHWnd([this](HWND hwnd, UINT msg, WPARAM, LPARAM) {
    if (msg == WM_TIMER) {
      plat::KillTimer(hwnd, 1);
      fSmtp->Cancel();
    }
    return LRESULT{0};
  });
  plat::SetTimer(window, 1, 20000);
  EXPECT_EQ(SendFailure(), "ETimedOutError: Operation timed out");
  plat::DeallocateHWnd(window);
  EXPECT_FALSE(fSmtp->HasSocket());
  EXPECT_EQ(sink.CommandLog(), "");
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
  EXPECT_EQ(SendFailure(), "ESocketError: Error #10061: connection refused");
  EXPECT_EQ(fErrors, (Lines{"Error #10061: connection refused"}));
  // A name the resolver refuses without asking anyone: the number, what failed, and for which name.
  const std::string unknown =
      "no-such-host-with-a-label-longer-than-sixty-three-characters-is-never-asked-for.invalid";
  fSmtp->SetServer(unknown);
  EXPECT_EQ(SendFailure(), "ESocketError: Error #11001: host not found: " + unknown);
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

std::string JoinLines(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line + "\n";
  }
  return text;
}

// A text as Python's json.dumps(..., ensure_ascii=False) writes it (the texts below hold no control bytes).
std::string Json(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
    }
    out += c;
  }
  return out + "\"";
}

std::string Part(const std::string& name, const std::string& type, const std::string& charset,
                 const std::string& bytes) {
  return "part=" + (name.empty() ? std::string("null") : Json(name)) + "|" + type + "|" +
         (charset.empty() ? std::string("null") : Json(charset)) + "|" + mailtest::Hex(bytes);
}

// Messages as the runner sends them, to the sink, read back by Python's email package with its default
// policy: no defect in any header or part, and every text, name and byte as it was given.
TEST_F(SmtpTest, MessagesReadBackByAStrictParser) {
  if (!mailtest::HavePythonEmail()) {
    OSTWICK_SKIP_WITHOUT_TOOL("Python's email package is needed");
  }
  testsupport::TempDir files;
  const std::string binary = mailtest::BinaryBytes(5000);
  const std::string text = "line one\r\nline two\r\n";
  std::string longFolder = files.Path();
  while (longFolder.size() < 290) {
    longFolder += "/" + std::string(60, 'd');
    ::mkdir(longFolder.c_str(), 0700);
  }
  // "Zeile 1", a line end and "ä" in UTF-16 with its byte-order mark: CR and LF bytes inside characters.
  static constexpr char kUtf16[] = "\xFF\xFEZ\0e\0i\0l\0e\0 \0001\0\r\0\n\0\xE4\0\r\0\n\0";
  const std::string utf16(kUtf16, sizeof kUtf16 - 1);
  // Text parts come back in the parser's own line-end form (LF); base64 parts byte for byte.
  const std::string helloBody = "Hi there.\n";
  const std::string textRead = "line one\nline two\n";
  struct Case {
    std::string name;
    std::function<void(TmsMessage&)> build;
    Lines facts;  // each must be among Python's facts
  };
  const std::vector<Case> cases = {
      {"ascii with a text and a binary attachment",
       [&](TmsMessage& m) {
         m.Attachments()->AddFile(files.Write("report.txt", text));
         m.Attachments()->AddFile(files.Write("data.bin", binary));
       },
       {"subject=\"Hello\"", "from=\"Me\"|me@example.test", "to=\"\"|to@example.test",
        Part("", "text/plain", "us-ascii", helloBody), Part("report.txt", "text/plain", "", textRead),
        Part("data.bin", "application/octet-stream", "", binary)}},
      {"umlauts in text, subject, names and file names",
       [&](TmsMessage& m) {
         m.Body()->Clear();
         m.Body()->Add("Grüße aus Köln, 100 € = ÄÖÜ");
         m.SetSubject("Prüfung der Übertragung – Ärger mit Umlauten und einem recht langen Betreff dazu");
         m.Sender()->SetName("Jürgen Müller");
         m.Recipients()->Clear();
         m.Recipients()->AddAddress("zoe@example.test", "Zoë Ångström");
         m.Attachments()->AddFile(files.Write("Übersicht für März.txt", "Zeile ä\r\n"));
         m.Attachments()->AddFile(files.Write("Größe.bin", binary));
       },
       {"subject=" + Json("Prüfung der Übertragung – Ärger mit Umlauten und einem recht langen Betreff dazu"),
        "from=" + Json("Jürgen Müller") + "|me@example.test",
        "to=" + Json("Zoë Ångström") + "|zoe@example.test",
        Part("", "text/plain", "utf-8", "Grüße aus Köln, 100 € = ÄÖÜ\n"),
        Part("Übersicht für März.txt", "text/plain", "utf-8", "Zeile ä\n"),
        Part("Größe.bin", "application/octet-stream", "", binary)}},
      {"commas, quotes and other specials in names",
       [&](TmsMessage& m) {
         m.Sender()->SetName("Back\\slash (Team) Ärger");
         m.Recipients()->Clear();
         m.Recipients()->AddAddress("john@example.test", "Smith, John");
         m.Recipients()->AddAddress("quote@example.test", "Say \"hi\" <now>");
         m.Recipients()->AddAddress("plain@example.test", "Plain Name");
         m.Attachments()->AddFile(files.Write("Ärger \"quoted\".bin", binary));
         m.Attachments()->AddFile(files.Write("plain \"q\";x.bin", binary));
       },
       {"from=" + Json("Back\\slash (Team) Ärger") + "|me@example.test",
        "to=" + Json("Smith, John") + "|john@example.test",
        "to=" + Json("Say \"hi\" <now>") + "|quote@example.test", "to=\"Plain Name\"|plain@example.test",
        Part("Ärger \"quoted\".bin", "application/octet-stream", "", binary),
        Part("plain \"q\";x.bin", "application/octet-stream", "", binary)}},
      {"a path of 300 bytes",
       [&](TmsMessage& m) {
         const std::string path = longFolder + "/summary-of-the-night.txt";
         ASSERT_GT(path.size(), 300u);
         testsupport::WriteBytes(path, text);
         m.Attachments()->AddFile(path);
       },
       {Part("summary-of-the-night.txt", "text/plain", "", textRead)}},
      {"a UTF-16 text attachment, and text in another character set",
       [&](TmsMessage& m) {
         m.Attachments()->AddFile(files.Write("windows.txt", utf16));
         m.Attachments()->AddFile(files.Write("latin1.txt",
                                              "Gr\xFC\xDF"
                                              "e\r\n"));
       },
       {Part("windows.txt", "text/plain", "", utf16), Part("latin1.txt", "text/plain", "",
                                                           "Gr\xFC\xDF"
                                                           "e\r\n")}},
      {"line breaks in the subject and names start no header",
       [&](TmsMessage& m) {
         m.SetSubject("Report\r\nBcc: evil@example.test");
         m.Sender()->SetName("Me\r\nBcc: evil@example.test");
       },
       {"subject=\"Report Bcc: evil@example.test\"", "from=\"Me Bcc: evil@example.test\"|me@example.test"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fMessage->Attachments()->Clear();
    fMessage->Recipients()->Clear();
    fMessage->Recipients()->AddAddress("to@example.test", "");
    fMessage->Sender()->SetName("Me");
    fMessage->SetSubject("Hello");
    fMessage->Body()->Clear();
    fMessage->Body()->Add("Hi there.");
    c.build(*fMessage);
    auto& sink = Sink();
    ASSERT_EQ(SendFailure(), "");
    ASSERT_EQ(sink.MessageCount(), 1);
    const std::string received = sink.Message(1);
    EXPECT_EQ(received.find("\nBcc:"), std::string::npos) << received;
    Lines facts = mailtest::PythonParse(files.Write("received.eml", received), "strict");
    for (const std::string& fact : facts) {
      EXPECT_NE(fact.rfind("defect=", 0), 0u) << fact << "\n" << received;
    }
    for (const std::string& fact : c.facts) {
      EXPECT_NE(std::find(facts.begin(), facts.end(), fact), facts.end()) << fact << "\n"
                                                                          << JoinLines(facts) << "\n"
                                                                          << received;
    }
  }
}

TEST(PostfixTest, DeliversAMessageWithAttachmentsIntoAMaildir) {
  std::string reason;
  bool toolMissing = false;
  if (!testsupport::PostfixServer::Available(&reason, &toolMissing)) {
    if (toolMissing) {
      OSTWICK_SKIP_WITHOUT_TOOL(reason);
    }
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
