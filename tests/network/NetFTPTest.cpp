// TNetFTP against the scriptable test server: login forms, commands and their reply checks, transfers,
// listings, and the faults a server can commit.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

#include "framework/rtl/SysUtils.h"
#include "network/ftp/NetFTP.h"
#include "platform/core/EventLoop.h"
#include "tests/support/FtpServers.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestData.h"

namespace {

// A name whose first label is longer than names allow: the resolver refuses it without asking any name
// server, so the failed look-up never leaves this machine.
const char* const kUnresolvableHost =
    "no-such-host-with-a-label-longer-than-sixty-three-characters-is-never-asked-for.invalid";

using testsupport::FtpTestServer;
using testsupport::RandomBytes;
using testsupport::SameBytes;
using testsupport::WriteBytes;

class NetFtpTest : public ::testing::Test {
 protected:
  void Start(FtpTestServer::Options options = {}) {
    fServer = std::make_unique<FtpTestServer>(options);
    ASSERT_TRUE(fServer->Started()) << fServer->Error();
    fFtp = std::make_unique<TNetFTP>();
    fFtp->SetHost("127.0.0.1");
    fFtp->SetPort(fServer->Port());
    fFtp->SetUserID("user");
    fFtp->SetPassword("secret");
    fFtp->SetTimeout(20000);
    fFtp->SetReportLevel(kReportReplies);
    fFtp->OnStatus = [this](TNetSock*, const std::string& s) { fStatus.push_back(s); };
    fFtp->OnFailure = [this](TNetSock*, bool&, TCmdType kind) { fFailures.push_back(kind); };
    fFtp->OnSuccess = [this](TNetSock*, TCmdType kind) { fSuccesses.push_back(kind); };
    fFtp->OnUnSupportedFunction = [this](TNetSock*, TCmdType kind) { fUnsupported.push_back(kind); };
    fFtp->OnDisconnect = [this](TNetSock*) { ++fDisconnects; };
  }

  void Login() {
    ASSERT_NO_THROW(fFtp->Connect());
    ASSERT_TRUE(fFtp->IsConnected());
  }

  std::string Remote(const std::string& name) const { return fServer->Root() + "/" + name; }
  std::string Local(const std::string& name) const { return fLocal.File(name); }

  // Fires `action` from a timer once the loop is inside a wait; counts the timer's calls.
  void FireSoon(std::function<void()> action) {
    fTimer = std::make_unique<TThreadTimer>();
    fTimer->SetInterval(50);
    fTimer->SetOnTimer([this, action](TThreadTimer* timer) {
      ++fTimerCalls;
      timer->SetEnabled(false);
      action();
    });
  }

  // Declared in the order that lets the client (destroyed first) still reach its handlers' state and
  // send QUIT to a running server.
  testsupport::TempHome fHome;
  testsupport::TempDir fLocal;
  std::vector<std::string> fStatus;
  std::vector<TCmdType> fFailures;
  std::vector<TCmdType> fSuccesses;
  std::vector<TCmdType> fUnsupported;
  int fDisconnects = 0;
  int fTimerCalls = 0;
  std::unique_ptr<FtpTestServer> fServer;
  std::unique_ptr<TNetFTP> fFtp;
  std::unique_ptr<TThreadTimer> fTimer;
};

// ---- Login ---------------------------------------------------------------------------------------------

TEST_F(NetFtpTest, LoginWithMultiLineGreetingAndQuit) {
  Start({{"greeting-multi"}});
  int connects = 0;
  fFtp->OnConnect = [&connects](TNetSock*) { ++connects; };
  Login();
  EXPECT_EQ(connects, 1);
  EXPECT_EQ(fFtp->CurrentDir(), "/");
  fFtp->Disconnect();
  EXPECT_FALSE(fFtp->IsConnected());
  EXPECT_EQ(fDisconnects, 1);
  EXPECT_EQ(fServer->CommandLog(), "USER user\nPASS secret\nPWD\nQUIT\n");
  // Disconnecting again sends nothing and fires nothing.
  fFtp->Disconnect();
  EXPECT_EQ(fDisconnects, 1);
}

TEST_F(NetFtpTest, LoginForms) {
  struct Case {
    std::vector<std::string> faults;
    std::string proxy;
    TMFtpProxyType type;
    std::string serverUser;
    std::string log;
  } cases[] = {
      {{"user-230"}, "", proxyUserAfterLogin, "user:x", "USER user\nQUIT\n"},
      {{},
       "127.0.0.1",
       proxyUserAfterLogin,
       "user@ftp.example.test:secret",
       "USER user@ftp.example.test\nPASS secret\nQUIT\n"},
      {{},
       "127.0.0.1",
       proxyProxyUserLoginUser,
       "user@puser@ftp.example.test:secret@ppass",
       "USER user@puser@ftp.example.test\nPASS secret@ppass\nQUIT\n"},
  };
  for (const auto& c : cases) {
    FtpTestServer::Options options;
    options.faults = c.faults;
    options.users = {c.serverUser};
    Start(options);
    if (!c.proxy.empty()) {
      fFtp->SetHost("ftp.example.test");  // never looked up: the proxy is
      fFtp->SetProxy(c.proxy);
      fFtp->SetProxyPort(fServer->Port());
      fFtp->SetPort(1);
      fFtp->SetProxyType(c.type);
      fFtp->SetProxyUser("puser");
      fFtp->SetProxyPassword("ppass");
    }
    Login();
    fFtp->Disconnect();
    EXPECT_EQ(fServer->CommandLog(), c.log) << c.serverUser;
  }
}

TEST_F(NetFtpTest, FailedLoginsLeaveTheClientDisconnected) {
  struct Case {
    std::vector<std::string> faults;
    std::string password;
    std::string reply;
  } cases[] = {
      {{}, "wrong", "530"},
      {{"greeting-421"}, "secret", "421"},
  };
  for (const auto& c : cases) {
    Start({c.faults});
    fFtp->SetPassword(c.password);
    try {
      fFtp->Connect();
      ADD_FAILURE() << "login succeeded";
    } catch (const FTPException& e) {
      EXPECT_EQ(e.Message().substr(0, 3), c.reply);
    }
    EXPECT_FALSE(fFtp->IsConnected());
  }
}

TEST_F(NetFtpTest, QuitAnswered421ClosesThenRaises) {
  Start({{"quit-421"}});
  Login();
  EXPECT_THROW(fFtp->Disconnect(), FTPException);
  EXPECT_FALSE(fFtp->IsConnected());
  EXPECT_EQ(fDisconnects, 1);
}

TEST_F(NetFtpTest, ConnectionRefusedAndUnknownHost) {
  Start();
  int failed = 0;
  fFtp->OnConnectionFailed = [&failed](TNetSock*) { ++failed; };
  fFtp->SetPort(testsupport::FreeLoopbackPort());
  try {
    fFtp->Connect();
    ADD_FAILURE();
  } catch (const ESockError& e) {
    EXPECT_EQ(e.Message(), "Connection Failed");
  }
  EXPECT_EQ(failed, 1);
  // The same client connects once the port is right.
  fFtp->SetPort(fServer->Port());
  Login();
  fFtp->Disconnect();
  fFtp->SetHost(kUnresolvableHost);
  int asked = 0;
  fFtp->OnInvalidHost = [&asked](TNetSock*, bool& handled) {
    ++asked;
    handled = false;
  };
  try {
    fFtp->Connect();
    ADD_FAILURE();
  } catch (const ESockError& e) {
    EXPECT_EQ(e.Message(), "Null Remote Address");
  }
  EXPECT_EQ(asked, 1);
}

// ---- Commands ------------------------------------------------------------------------------------------

TEST_F(NetFtpTest, CommandsAndTheirKinds) {
  Start();
  Login();
  fFtp->MakeDirectory("sub");
  fFtp->ChangeDir("sub");
  EXPECT_EQ(fFtp->CurrentDir(), "/sub");
  fFtp->SendCommand("cwd /");  // lower case: sent unchanged, reported as another command
  WriteBytes(Remote("a.txt"), "12345");
  fFtp->SetTransferType(kTypeBinary);
  EXPECT_EQ(fFtp->RemoteFileSize("a.txt"), 5);
  fFtp->Rename("a.txt", "b.txt");
  EXPECT_TRUE(FileExists(Remote("b.txt")));
  fFtp->Delete("b.txt");
  fFtp->SendCommand("RMD sub");
  EXPECT_FALSE(DirectoryExists(Remote("sub")));
  std::vector<TCmdType> expected{cmdMakeDir, cmdChangeDir, cmdCurrentDir, cmdOther,    cmdOther,
                                 cmdOther,   cmdRename,    cmdDelete,     cmdRemoveDir};
  EXPECT_EQ(fSuccesses, expected);
  EXPECT_TRUE(fFailures.empty());
}

// PWD doubles a double quote in the folder's name; the folder read back is the one changed to, so that a
// walk that returns to it lands where it was.
TEST_F(NetFtpTest, CurrentDirReadsDoubledQuotes) {
  Start();
  Login();
  fFtp->MakeDirectory("say \"hi\" now");
  fFtp->ChangeDir("say \"hi\" now");
  const std::string folder = fFtp->CurrentDir();
  EXPECT_EQ(folder, "/say \"hi\" now");
  fFtp->ChangeDir("/");
  fFtp->ChangeDir(folder);
  EXPECT_EQ(fFtp->CurrentDir(), folder);
}

TEST_F(NetFtpTest, FailingRepliesFireFailureAndRaise) {
  Start();
  Login();
  EXPECT_THROW(fFtp->ChangeDir("missing"), FTPException);
  EXPECT_THROW(fFtp->SendCommand("XYZZY"), FTPException);
  EXPECT_THROW(fFtp->Rename("missing", "other"), FTPException);
  std::vector<TCmdType> failures{cmdChangeDir, cmdOther, cmdRename};
  EXPECT_EQ(fFailures, failures);
  EXPECT_EQ(fUnsupported, std::vector<TCmdType>{cmdOther});
  // A handler that sets Handled lets the operation go on as if the reply had been good.
  fFtp->OnFailure = [](TNetSock*, bool& handled, TCmdType) { handled = true; };
  EXPECT_NO_THROW(fFtp->ChangeDir("missing"));
  // The failure of PWD gives "/", the connection stays usable.
  EXPECT_TRUE(fFtp->IsConnected());
}

TEST_F(NetFtpTest, ServerQuirksInReplies) {
  struct Case {
    const char* fault;
    std::function<void(TNetFTP&)> check;
  } cases[] = {
      {"size-500", [](TNetFTP& ftp) { EXPECT_THROW(ftp.RemoteFileSize("x"), FTPException); }},
      {"pwd-noquote", [](TNetFTP& ftp) { EXPECT_EQ(ftp.CurrentDir(), ""); }},
      // The folder runs to the end of the line, and the line end is not part of it.
      {"pwd-unclosed", [](TNetFTP& ftp) { EXPECT_EQ(ftp.CurrentDir(), "/"); }},
      {"rnfr-352", [](TNetFTP& ftp) { EXPECT_THROW(ftp.Rename("a", "b"), FTPException); }},
      {"multiline",
       [](TNetFTP& ftp) {
         ftp.ChangeDir("/");  // the whole reply is read, so the next command gets its own reply
         EXPECT_EQ(ftp.CurrentDir(), "/");
       }},
      {"long-reply",
       [](TNetFTP& ftp) {
         try {
           ftp.SendCommand("NOOP");
           ADD_FAILURE();
         } catch (const ESockError& e) {
           EXPECT_EQ(e.Message(), "Line Too Long");
         }
       }},
  };
  for (const auto& c : cases) {
    Start({{c.fault}});
    Login();
    c.check(*fFtp);
  }
}

// ---- Transfers -----------------------------------------------------------------------------------------

TEST_F(NetFtpTest, DownloadAndUploadAreByteExact) {
  Start();
  Login();
  std::string bytes = RandomBytes(3 * 1024 * 1024 + 17, 1);
  WriteBytes(Remote("data.bin"), bytes);
  std::int64_t packets = 0;
  std::int64_t lastCount = 0;
  fFtp->OnPacketRecvd = [&](TNetSock*) {
    ++packets;
    lastCount = fFtp->DataBytesReceived();
  };
  fFtp->SetTransferType(kTypeBinary);
  fFtp->Download("data.bin", Local("copy.bin"));
  EXPECT_TRUE(SameBytes(testsupport::ReadFile(Local("copy.bin")), bytes));
  EXPECT_EQ(fFtp->BytesTotal(), static_cast<std::int64_t>(bytes.size()));
  EXPECT_GT(packets, 0);
  EXPECT_EQ(lastCount, static_cast<std::int64_t>(bytes.size()));
  EXPECT_EQ(fFtp->DataLink(), nullptr);

  std::int64_t sent = 0;
  fFtp->OnPacketSent = [&](TNetSock*) { sent = fFtp->DataBytesSent(); };
  fFtp->Upload(Local("copy.bin"), "");  // an empty remote name stores the file under its own name
  EXPECT_TRUE(SameBytes(testsupport::ReadFile(Remote("copy.bin")), bytes));
  EXPECT_EQ(sent, static_cast<std::int64_t>(bytes.size()));
  EXPECT_EQ(fSuccesses.back(), cmdUpload);
}

TEST_F(NetFtpTest, DownloadWithoutLocalNameUsesTheRemoteName) {
  Start();
  Login();
  WriteBytes(Remote("plain.txt"), "hello\n");
  fFtp->SetTransferType(kTypeBinary);
  std::string saved = GetCurrentDir();
  ASSERT_TRUE(SetCurrentDir(fLocal.Path()));
  fFtp->Download("plain.txt", "");
  SetCurrentDir(saved);
  EXPECT_EQ(testsupport::ReadFile(Local("plain.txt")), "hello\n");
}

TEST_F(NetFtpTest, AppendAndResumeBothWays) {
  Start();
  Login();
  fFtp->SetTransferType(kTypeBinary);
  std::string bytes = RandomBytes(200000, 2);
  WriteBytes(Remote("whole.bin"), bytes);
  WriteBytes(Local("part.bin"), bytes.substr(0, 1000));
  fFtp->DownloadRestart("whole.bin", Local("part.bin"));
  EXPECT_TRUE(SameBytes(testsupport::ReadFile(Local("part.bin")), bytes));
  EXPECT_NE(fServer->CommandLog().find("REST 1000\nRETR whole.bin\n"), std::string::npos);

  WriteBytes(Local("head.bin"), "head-");
  fFtp->DownloadAppend("whole.bin", Local("head.bin"));
  EXPECT_TRUE(SameBytes(testsupport::ReadFile(Local("head.bin")), "head-" + bytes));

  WriteBytes(Remote("up.bin"), bytes.substr(0, 500));
  WriteBytes(Local("full.bin"), bytes);
  std::int64_t firstCount = -1;
  fFtp->OnPacketSent = [&](TNetSock*) {
    if (firstCount < 0) {
      firstCount = fFtp->DataBytesSent();
    }
  };
  fFtp->UploadRestart(Local("full.bin"), "up.bin", 500);
  EXPECT_TRUE(SameBytes(testsupport::ReadFile(Remote("up.bin")), bytes));
  EXPECT_GT(firstCount, 500);  // counts from the offset
  EXPECT_EQ(fSuccesses.back(), cmdUploadRestart);

  fFtp->UploadAppend(Local("full.bin"), "up.bin");
  EXPECT_TRUE(SameBytes(testsupport::ReadFile(Remote("up.bin")), bytes + bytes));
}

// ASCII mode against a server that converts TYPE A data (CR LF on the wire): a text of several MiB, so that
// line ends fall on every edge of the network's and the file's chunks, comes down with the LF line ends it
// has on the server and goes back up unchanged; appending converts too. Binary mode moves it byte for
// byte. A resume in ASCII mode is refused before any command: the sizes of the two copies differ.
TEST_F(NetFtpTest, AsciiModeConvertsLineEndsAndBinaryModeDoesNot) {
  Start();
  Login();
  std::mt19937 random(7);
  std::string text;
  std::int64_t lines = 0;
  while (text.size() < 3 * 1024 * 1024) {
    text += std::string(random() % 120, static_cast<char>('a' + random() % 26)) + "\n";
    ++lines;
  }
  WriteBytes(Remote("lines.txt"), text);
  fFtp->SetTransferType(kTypeAscii);
  fFtp->Download("lines.txt", Local("lines.txt"));
  EXPECT_TRUE(SameBytes(testsupport::ReadFile(Local("lines.txt")), text));
  EXPECT_EQ(fFtp->BytesTotal(), static_cast<std::int64_t>(text.size()) + lines);  // counted on the wire
  fFtp->Upload(Local("lines.txt"), "back.txt");
  EXPECT_TRUE(SameBytes(testsupport::ReadFile(Remote("back.txt")), text));

  WriteBytes(Local("log.txt"), "local\n");
  WriteBytes(Remote("tail.txt"), "remote 1\nremote 2\n");
  fFtp->DownloadAppend("tail.txt", Local("log.txt"));
  EXPECT_EQ(testsupport::ReadFile(Local("log.txt")), "local\nremote 1\nremote 2\n");
  fFtp->UploadAppend(Local("log.txt"), "tail.txt");
  EXPECT_EQ(testsupport::ReadFile(Remote("tail.txt")), "remote 1\nremote 2\nlocal\nremote 1\nremote 2\n");

  fFtp->SetTransferType(kTypeBinary);
  fFtp->Download("lines.txt", Local("binary.txt"));
  EXPECT_TRUE(SameBytes(testsupport::ReadFile(Local("binary.txt")), text));

  fFtp->SetTransferType(kTypeAscii);
  const std::string commands = fServer->CommandLog();
  EXPECT_THROW(fFtp->DownloadRestart("lines.txt", Local("log.txt")), EInvalidOperation);
  EXPECT_THROW(fFtp->UploadRestart(Local("lines.txt"), "tail.txt", 6), EInvalidOperation);
  EXPECT_EQ(fServer->CommandLog(), commands);
  EXPECT_EQ(testsupport::ReadFile(Local("log.txt")), "local\nremote 1\nremote 2\n");
}

// Offsets beyond 2 GiB: sparse files, so only the tails move.
TEST_F(NetFtpTest, ResumeBeyondTwoGigabytes) {
  Start();
  Login();
  fFtp->SetTransferType(kTypeBinary);
  const std::int64_t big = (std::int64_t{1} << 31) + 1000;
  const std::int64_t have = (std::int64_t{1} << 31) + 500;
  auto sparse = [](const std::string& path, std::int64_t size, const std::string& tail) {
    WriteBytes(path, "");
    std::filesystem::resize_file(path,
                                 static_cast<std::uintmax_t>(size - static_cast<std::int64_t>(tail.size())));
    std::ofstream(path, std::ios::binary | std::ios::app) << tail;
  };
  std::string tail(1000, 't');
  sparse(Remote("huge.bin"), big, tail);
  sparse(Local("huge.bin"), have, tail.substr(0, 500));
  fFtp->DownloadRestart("huge.bin", Local("huge.bin"));
  EXPECT_NE(fServer->CommandLog().find("REST " + std::to_string(have) + "\n"), std::string::npos);
  EXPECT_EQ(FileSizeByName(Local("huge.bin")), big);
  EXPECT_EQ(fFtp->BytesTotal(), 500);

  sparse(Local("up.bin"), big, tail);
  sparse(Remote("up.bin"), have, tail.substr(0, 500));
  fFtp->UploadRestart(Local("up.bin"), "up.bin", have);
  EXPECT_EQ(FileSizeByName(Remote("up.bin")), big);
}

TEST_F(NetFtpTest, MissingFilesFailBeforeAnyCommand) {
  Start();
  Login();
  EXPECT_THROW(fFtp->Upload(Local("absent"), "x"), EFOpenError);
  EXPECT_THROW(fFtp->DownloadAppend("x", Local("absent")), EFOpenError);
  EXPECT_THROW(fFtp->DownloadRestart("x", Local("absent")), EFOpenError);
  EXPECT_THROW(fFtp->UploadRestart(Local("absent"), "x", 1), EFOpenError);
  EXPECT_EQ(fServer->CommandLog(), "USER user\nPASS secret\n");
  // A RETR refused with 550 fails before any data connection is accepted.
  EXPECT_THROW(fFtp->Download("absent", Local("absent")), FTPException);
  EXPECT_EQ(fFailures, std::vector<TCmdType>{cmdDownload});
  EXPECT_EQ(fFtp->DataLink(), nullptr);
  EXPECT_TRUE(fFtp->IsConnected());
}

TEST_F(NetFtpTest, AnnouncedByteCount) {
  struct Case {
    std::vector<std::string> faults;
    std::int64_t announced;
  } cases[] = {{{}, 1234}, {{"no-bytes"}, 0}};
  for (const auto& c : cases) {
    Start({c.faults});
    Login();
    WriteBytes(Remote("f"), std::string(1234, 'x'));
    std::int64_t seen = -1;
    fFtp->OnTransactionStart = [&](TNetSock*) { seen = fFtp->BytesTotal(); };
    fFtp->Download("f", Local("f"));
    EXPECT_EQ(seen, c.announced);
  }
  EXPECT_EQ(TNetFTP::ReplyByteCount("150 Opening (1234 bytes)"), 1234);
  EXPECT_EQ(TNetFTP::ReplyByteCount("150 Opening data connection"), 0);
  EXPECT_EQ(TNetFTP::ReplyByteCount("150 file 9 of (5000000000 Bytes)"), 5000000000);
}

// ---- Faults after the data phase -----------------------------------------------------------------------

TEST_F(NetFtpTest, FinalReplyFailuresFailTheTransfer) {
  for (const char* fault : {"final-426", "final-451", "final-552", "final-150"}) {
    Start({{fault}});
    Login();
    WriteBytes(Remote("f"), "data");
    WriteBytes(Local("up"), "data");
    try {
      fFtp->Download("f", Local("f"));
      ADD_FAILURE() << fault;
    } catch (const FTPException& e) {
      EXPECT_EQ(e.Message().substr(0, 3), std::string(fault + 6));
    }
    EXPECT_THROW(fFtp->Upload(Local("up"), "up"), FTPException) << fault;
    EXPECT_EQ(fFailures, (std::vector<TCmdType>{cmdDownload, cmdUpload}));
    EXPECT_TRUE(fFtp->IsConnected());
    fFailures.clear();
  }
}

TEST_F(NetFtpTest, DataConnectionClosedBeforeTheAnnouncedSize) {
  Start({{"close-early"}});
  Login();
  fFtp->SetTransferType(kTypeBinary);
  WriteBytes(Remote("f"), std::string(100000, 'y'));
  EXPECT_THROW(fFtp->Download("f", Local("f")), FTPException);
  EXPECT_EQ(testsupport::ReadFile(Local("f")).size(), 50000u);
}

// ---- Waits: bounds, timers and Cancel ------------------------------------------------------------------

TEST_F(NetFtpTest, AcceptIsBoundedByTimeout) {
  Start({{"never-connect"}});
  Login();
  WriteBytes(Remote("f"), "data");
  fFtp->SetTimeout(300);
  try {
    fFtp->Download("f", Local("f"));
    ADD_FAILURE();
  } catch (const ESockError& e) {
    EXPECT_EQ(e.Message(), "Accepting Timed Out");
  }
  EXPECT_EQ(fFtp->DataLink(), nullptr);
}

TEST_F(NetFtpTest, TimerAndAbortInsideAccept) {
  Start({{"never-connect"}});
  Login();
  WriteBytes(Remote("f"), "data");
  fFtp->SetTimeout(0);
  FireSoon([this] { fFtp->Abort(); });
  try {
    fFtp->Download("f", Local("f"));
    ADD_FAILURE();
  } catch (const ESockError& e) {
    EXPECT_EQ(e.Message(), "Accepting Canceled");
  }
  EXPECT_EQ(fTimerCalls, 1);
  EXPECT_EQ(fFtp->DataLink(), nullptr);
}

TEST_F(NetFtpTest, TimerAndAbortInsideAStalledTransfer) {
  Start({{"stall"}});
  Login();
  WriteBytes(Remote("f"), std::string(200000, 'z'));
  int stops = 0;
  fFtp->OnTransactionStop = [&stops](TNetSock*) { ++stops; };
  // Abort once the first bytes have arrived.
  fFtp->OnPacketRecvd = [this](TNetSock*) {
    if (!fTimer) {
      FireSoon([this] { fFtp->Abort(); });
    }
  };
  try {
    fFtp->Download("f", Local("f"));
    ADD_FAILURE();
  } catch (const EAbortError& e) {
    EXPECT_EQ(e.Message(), "Socket send aborted");
  }
  EXPECT_EQ(fTimerCalls, 1);
  EXPECT_GE(stops, 1);
  EXPECT_EQ(fFtp->DataLink(), nullptr);
  EXPECT_EQ(testsupport::ReadFile(Local("f")).size(), 100000u);  // the partial file stays
  EXPECT_TRUE(fFtp->IsConnected());
}

TEST_F(NetFtpTest, AbortEndsAWaitForAControlReply) {
  Start({{"never-connect"}});
  Login();
  // The listing waits for the accept, which never comes; Abort ends it, and the control connection
  // stays usable afterwards.
  fFtp->SetTimeout(0);
  FireSoon([this] { fFtp->Abort(); });
  EXPECT_THROW(fFtp->List("", true), ESockError);
  fFtp->SendCommand("PWD");
  EXPECT_EQ(fFtp->ReplyNumber(), 257);
}

TEST_F(NetFtpTest, ControlRepliesAreBoundedAndAbortEndsTheirWait) {
  Start({{"silent-noop"}});
  Login();
  fFtp->SetTimeout(200);
  try {
    fFtp->SendCommand("NOOP");
    ADD_FAILURE();
  } catch (const ESockError& e) {
    EXPECT_EQ(e.Message(), "Read Timed Out");
  }
  EXPECT_FALSE(fFtp->IsConnected());  // a reply that did not come ends the connection
  Login();
  fFtp->SetTimeout(0);  // no bound: only Abort ends the wait, from a timer inside it
  FireSoon([this] { fFtp->Abort(); });
  EXPECT_THROW(fFtp->SendCommand("NOOP"), EAbortError);
  EXPECT_EQ(fTimerCalls, 1);
  EXPECT_TRUE(fFtp->IsConnected());
  fFtp->SendCommand("PWD");  // the connection goes on after the cancel
  EXPECT_EQ(fFtp->ReplyNumber(), 257);
}

TEST_F(NetFtpTest, PeerClosingMidUploadFailsTheUpload) {
  Start({{"upload-close-early"}});
  Login();
  fFtp->SetTransferType(kTypeBinary);
  WriteBytes(Local("big"), RandomBytes(32 * 1024 * 1024, 5));
  // The reset ends the send; the server's final reply, read after it, says why.
  try {
    fFtp->Upload(Local("big"), "big");
    ADD_FAILURE() << "the upload did not fail";
  } catch (const FTPException& e) {
    EXPECT_EQ(e.ReplyCode(), 426);
    EXPECT_EQ(e.Command(), "STOR");
    EXPECT_TRUE(e.FinalReply());
  }
  EXPECT_EQ(fFailures, std::vector<TCmdType>{cmdUpload});
  EXPECT_EQ(fFtp->DataLink(), nullptr);
  EXPECT_TRUE(fFtp->IsConnected());
}

// A download that fails on our side breaks off its data connection. A server that then sends no final
// reply at all (as pure-ftpd does) costs a short wait, not the time-out, and not the connection: the next
// transfer works.
TEST_F(NetFtpTest, AFailedDownloadDoesNotWaitForAReplyThatNeverComes) {
  Start({{"reset-silent"}});
  fFtp->SetTimeout(60000);
  Login();
  fFtp->SetTransferType(kTypeBinary);
  const std::string big = RandomBytes(16 * 1024 * 1024, 9);
  WriteBytes(Remote("big.bin"), big);
  ASSERT_TRUE(CreateDir(Local("folder")));
  const auto started = std::chrono::steady_clock::now();
  EXPECT_THROW(fFtp->Download("big.bin", Local("folder")), EFCreateError);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
  EXPECT_TRUE(fFtp->IsConnected());
  fFtp->Download("big.bin", Local("big.bin"));
  EXPECT_TRUE(SameBytes(testsupport::ReadFile(Local("big.bin")), big));
}

// ---- Listings ------------------------------------------------------------------------------------------

TEST_F(NetFtpTest, ListingFillsTheListsAndWritesRemoteDir) {
  Start();
  Login();
  WriteBytes(Remote("one.txt"), "1");
  WriteBytes(Remote("name with  blanks.txt"), "22");
  WriteBytes(Remote("-dash"), "333");
  WriteBytes(Remote("arrow -> not a link"), "4444");
  WriteBytes(Remote("skip.bin"), "55555");
  ASSERT_TRUE(CreateDir(Remote("folder")));
  fFtp->SetListingType(kListingAutomatic);
  std::vector<std::string> items;
  fFtp->OnListItem = [&items](TNetSock*, const std::string& line) { items.push_back(line); };
  fFtp->List("", true);
  EXPECT_EQ(fFtp->ListingType(), kListingUnix);
  TStringList& names = fFtp->FileNames();
  std::vector<std::string> files;
  for (int i = 0; i < names.Count(); ++i) {
    files.push_back(names[i]);
  }
  std::vector<std::string> expected{"-dash", "arrow", "name with  blanks.txt", "one.txt", "skip.bin"};
  EXPECT_EQ(files, expected);
  EXPECT_EQ(fFtp->FileSizes()[3], "1");
  EXPECT_EQ(fFtp->DirNames().Count(), 1);
  EXPECT_EQ(fFtp->DirNames()[0], "folder");
  EXPECT_EQ(fFtp->FileDates().Count(), 5);
  EXPECT_EQ(items.size(), 6u);
  EXPECT_EQ(fSuccesses.back(), cmdList);
  std::string saved = testsupport::ReadFile(fFtp->RemoteDirFile());
  EXPECT_NE(saved.find("one.txt\r\n"), std::string::npos);

  fFtp->List("*.txt", true);  // server-side mask
  EXPECT_EQ(fFtp->FileNames().Count(), 2);
}

TEST_F(NetFtpTest, ListingStylesFromTheServer) {
  struct Case {
    const char* fixture;
    std::uint8_t detected;
    int files;
    int dirs;
  } cases[] = {
      {"ntdos.txt", kListingNtDos, 4, 1}, {"mvs.txt", kListingMvs, 4, 0}, {"unix.txt", kListingUnix, 7, 3}};
  for (const auto& c : cases) {
    Start(
        {{std::string("listing=") + testsupport::SourceDir() + "/tests/data/network/listings/" + c.fixture}});
    Login();
    fFtp->SetListingType(kListingAutomatic);
    fFtp->List("", true);
    EXPECT_EQ(fFtp->ListingType(), c.detected) << c.fixture;
    EXPECT_EQ(fFtp->FileNames().Count(), c.files) << c.fixture;
    EXPECT_EQ(fFtp->DirNames().Count(), c.dirs) << c.fixture;
  }
}

TEST_F(NetFtpTest, EmptyListingKeepsDetectionAndTypeNineGivesNoEntries) {
  Start();
  Login();
  fFtp->SetListingType(kListingAutomatic);
  fFtp->List("", true);
  EXPECT_EQ(fFtp->ListingType(), kListingAutomatic);
  WriteBytes(Remote("a"), "1");
  fFtp->SetListingType(kListingMac);
  fFtp->List("", true);
  EXPECT_EQ(fFtp->FileNames().Count(), 0);
  EXPECT_EQ(fFtp->ListingLines().Count(), 1);
}

// A failed listing tells which reply failed it; only LIST answered 550 or 450 means "nothing matches",
// whether the refusal comes at once or, with no line before it, after the data connection opened (as
// proftpd refuses a missing name). Either way no entry of an earlier listing is left in the lists.
TEST_F(NetFtpTest, FailedListingsTellWhichReplyFailedThem) {
  struct Case {
    std::string fault;
    std::string command;
    int code;
    bool finalReply;
    bool matchedNothing;
    std::string mask = "*.txt";  // a.txt is there
  };
  for (const Case& c : std::vector<Case>{
           {"list-fail=550", "LIST", 550, false, true},
           {"list-fail=450", "LIST", 450, false, true},
           {"list-fail=425", "LIST", 425, false, false},
           {"list-fail=426", "LIST", 426, false, false},
           {"port-refused", "PORT", 500, false, false},
           {"list-final=426", "LIST", 426, true, false},
           {"list-final=451", "LIST", 451, true, false},
           {"list-final=450", "LIST", 450, true, true, "*.zip"},
           {"list-final=550", "LIST", 550, true, true, "*.zip"},
           {"list-final=450", "LIST", 450, true, false},  // after a line: the listing broke off
           {"list-final=426", "LIST", 426, true, false, "*.zip"},
       }) {
    Start({{c.fault}});
    Login();
    WriteBytes(Remote("a.txt"), "a");
    fFtp->FileNames().Add("stale.txt");
    try {
      fFtp->List(c.mask, true);
      ADD_FAILURE() << c.fault;
    } catch (const FTPException& e) {
      EXPECT_EQ(e.Command(), c.command) << c.fault;
      EXPECT_EQ(e.ReplyCode(), c.code) << c.fault;
      EXPECT_EQ(e.FinalReply(), c.finalReply) << c.fault;
      EXPECT_EQ(ListingMatchedNothing(e), c.matchedNothing) << c.fault << " " << c.mask;
    }
    EXPECT_EQ(fFtp->FileNames().Count(), 0) << c.fault;
    EXPECT_EQ(fFtp->DataLink(), nullptr) << c.fault;
    EXPECT_TRUE(fFtp->IsConnected()) << c.fault;
  }
}

TEST_F(NetFtpTest, VeryLongListingLineIsAnError) {
  testsupport::TempDir dir;
  std::string fixture =
      dir.Write("long.txt", "-rw-r--r-- 1 a b 1 Jan 1 12:00 " + std::string(400000, 'n') + "\r\n");
  Start({{"listing=" + fixture}});
  Login();
  try {
    fFtp->List("", true);
    ADD_FAILURE();
  } catch (const ESockError& e) {
    EXPECT_EQ(e.Message(), "Line Too Long");
  }
  EXPECT_TRUE(fFtp->IsConnected());
}

// ---- Replies that leave the connection out of step --------------------------------------------------

// A reply that does not arrive whole in time, or that has no code, is no answer to its command: the
// connection ends, so that a late or spoiled reply is never taken as the answer to the next command, and
// later commands fail for want of a connection without sending anything.
TEST_F(NetFtpTest, RepliesThatCannotBeReadEndTheConnection) {
  struct Case {
    const char* fault;
    int timeout;
    bool login;  // the failure is the login's
    std::function<void(TNetFTP&)> action;
    const char* message;
    const char* log;  // the server's command log afterwards
  } cases[] = {
      {"late-cwd", 300, false, [](TNetFTP& ftp) { ftp.ChangeDir("missing"); }, "Read Timed Out",
       "USER user\nPASS secret\nCWD missing\n"},
      // 20 lines, one every 100 ms: each line is in time, the whole reply is not.
      {"trickle-noop", 700, false, [](TNetFTP& ftp) { ftp.SendCommand("NOOP"); }, "Read Timed Out",
       "USER user\nPASS secret\nNOOP\n"},
      {"greeting-garbage", 20000, true, [](TNetFTP& ftp) { ftp.Connect(); }, "Reply Without A Code", ""},
      {"user-garbage", 20000, true, [](TNetFTP& ftp) { ftp.Connect(); }, "Reply Without A Code",
       "USER user\n"},
      {"final-nocode", 20000, false, [this](TNetFTP& ftp) { ftp.Download("f", Local("f")); },
       "Reply Without A Code", "USER user\nPASS secret\nTYPE I\nPORT"},
  };
  for (const auto& c : cases) {
    Start({{c.fault}});
    WriteBytes(Remote("f"), "data");
    fFtp->SetTimeout(c.timeout);
    if (!c.login) {
      Login();
      if (std::string(c.fault) == "final-nocode") {
        fFtp->SetTransferType(kTypeBinary);
      }
    }
    try {
      c.action(*fFtp);
      ADD_FAILURE() << c.fault;
    } catch (const ESockError& e) {
      EXPECT_EQ(e.Message(), c.message) << c.fault;
    }
    EXPECT_FALSE(fFtp->IsConnected()) << c.fault;
    EXPECT_EQ(fFtp->DataLink(), nullptr) << c.fault;
    const std::string log = fServer->CommandLog();
    if (c.login) {
      EXPECT_EQ(log, c.log) << c.fault;
      continue;
    }
    EXPECT_EQ(log.rfind(c.log, 0), 0u) << c.fault << ": " << log;
    try {
      fFtp->ChangeDir("/");
      ADD_FAILURE() << c.fault;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "Not Connected") << c.fault;
    }
    EXPECT_EQ(fServer->CommandLog(), log) << c.fault;
    EXPECT_TRUE(fSuccesses.empty() || fSuccesses.back() != cmdChangeDir) << c.fault;
  }
}

// A reply that fails on its first line is still read to its end, so that its late last line is not taken
// as the answer to the next command (here a CWD answered after a second, well after that last line).
TEST_F(NetFtpTest, RefusedMultiLineReplyIsReadToItsEnd) {
  Start({{"retr-late-end", "late-cwd"}});
  Login();
  try {
    fFtp->Download("f", Local("f"));
    ADD_FAILURE();
  } catch (const FTPException& e) {
    EXPECT_EQ(e.Message(), "550-Not this one.\r\n");
  }
  EXPECT_EQ(fFailures, std::vector<TCmdType>{cmdDownload});
  ASSERT_TRUE(fFtp->IsConnected());
  try {
    fFtp->ChangeDir("x");
    ADD_FAILURE();
  } catch (const FTPException& e) {
    EXPECT_EQ(e.Message(), "550 No such directory.\r\n");
  }
}

// A command line the socket layer would cut or split is refused before anything is sent; the connection
// stays in step. One at the bound goes out whole.
TEST_F(NetFtpTest, CommandLinesBeyondTheSendBoundAreRefused) {
  Start();
  Login();
  const std::size_t longest = kMaxWriteText - 2;  // the line end fills the rest
  struct Case {
    std::string line;
    const char* message;  // null: sent, and refused by the server
  } cases[] = {
      {"SITE " + std::string(20000, 's'), "Command Too Long"},
      {"CWD " + std::string(longest - 3, 'd'), "Command Too Long"},
      {"CWD " + std::string(longest - 4, 'd'), nullptr},
      {"CWD a\r\nDELE f", "Line End In Command"},
      {std::string("CWD a\0b", 7), "Line End In Command"},
  };
  for (const auto& c : cases) {
    const std::string before = fServer->CommandLog();
    try {
      fFtp->SendCommand(c.line);
      ADD_FAILURE() << c.line.size();
    } catch (const ESockError& e) {
      ASSERT_NE(c.message, nullptr) << c.line.size();
      EXPECT_EQ(e.Message(), c.message);
      EXPECT_EQ(fServer->CommandLog(), before);
    } catch (const FTPException& e) {
      EXPECT_EQ(c.message, nullptr) << c.line.size();
      EXPECT_EQ(fServer->CommandLog(), before + c.line + "\n");
    }
    EXPECT_TRUE(fFtp->IsConnected());
    fFtp->SendCommand("PWD");
    EXPECT_EQ(fFtp->ReplyNumber(), 257);
  }
}

// ---- Listings that stall or never end ----------------------------------------------------------------

// A listing whose data pauses beyond the data time-out (else Timeout) fails, and so does one that never
// ends, once it passes its bound; the client stays in step either way.
TEST_F(NetFtpTest, StalledAndEndlessListingsFail) {
  struct Case {
    const char* fault;
    int timeout;
    int dataTimeout;
    const char* message;
  } cases[] = {
      {"list-stall", 20000, 300, "Listing Timed Out"},
      {"list-stall", 300, 0, "Listing Timed Out"},
      {"list-endless", 20000, 0, "Listing Too Long"},
  };
  for (const auto& c : cases) {
    Start({{c.fault}});
    Login();
    fFtp->SetTimeout(c.timeout);
    fFtp->SetDataTimeout(c.dataTimeout);
    try {
      fFtp->List("", true);
      ADD_FAILURE() << c.fault;
    } catch (const ESockError& e) {
      EXPECT_EQ(e.Message(), c.message) << c.fault;
    }
    EXPECT_EQ(fFtp->DataLink(), nullptr) << c.fault;
    EXPECT_EQ(fFtp->FileNames().Count(), 0) << c.fault;
    if (fFtp->IsConnected()) {
      fFtp->SendCommand("PWD");
      EXPECT_EQ(fFtp->ReplyNumber(), 257) << c.fault;
    }
  }
}

TEST_F(NetFtpTest, HundredThousandEntryListingIsWhole) {
  testsupport::TempDir dir;
  std::string text;
  const int entries = 100000;
  for (int i = 0; i < entries; ++i) {
    text += "-rw-r--r-- 1 a b 7 Jan 1 12:00 file" + std::to_string(i) + "\r\n";
  }
  Start({{"listing=" + dir.Write("big.txt", text)}});
  Login();
  fFtp->SetListingType(kListingAutomatic);
  fFtp->List("", true);
  ASSERT_EQ(fFtp->FileNames().Count(), entries);
  EXPECT_EQ(fFtp->FileNames()[entries - 1], "file" + std::to_string(entries - 1));
}

}  // namespace
