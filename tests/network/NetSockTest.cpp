// TNetSock against plain loopback peers: connecting, lines and replies, bounds of the waits, timers and
// Cancel inside them, and handlers that raise inside socket handling.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "framework/rtl/SysUtils.h"
#include "network/tcp/NetSock.h"
#include "platform/core/EventLoop.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestData.h"

namespace {

// A listening socket on loopback that a test thread serves with blocking calls.
class Peer {
 public:
  explicit Peer(int backlog = 4) {
    fListener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fListener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(fListener, backlog);
    socklen_t length = sizeof address;
    ::getsockname(fListener, reinterpret_cast<sockaddr*>(&address), &length);
    fPort = ntohs(address.sin_port);
  }
  ~Peer() {
    if (fThread.joinable()) {
      fThread.join();
    }
    ::close(fListener);
  }
  int Port() const { return fPort; }
  int Listener() const { return fListener; }
  // Accepts one connection and runs `serve` with it on a thread; the connection is closed afterwards.
  void Serve(std::function<void(int)> serve) {
    fThread = std::thread([this, serve] {
      int fd = ::accept(fListener, nullptr, nullptr);
      if (fd >= 0) {
        serve(fd);
        ::close(fd);
      }
    });
  }

 private:
  int fListener = -1;
  int fPort = 0;
  std::thread fThread;
};

using testsupport::SameBytes;

void SendAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
    if (n <= 0) {
      return;
    }
    done += static_cast<std::size_t>(n);
  }
}

// Reads until the peer closes (or `until` is seen).
std::string ReceiveUntil(int fd, const std::string& until = "") {
  std::string text;
  char buffer[4096];
  for (;;) {
    if (!until.empty() && text.find(until) != std::string::npos) {
      return text;
    }
    ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) {
      return text;
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
}

TEST(ExtractFieldTest, Fields) {
  struct Case {
    const char* text;
    char separator;
    int n;
    const char* field;
  } cases[] = {
      {"CWD /x", ' ', 1, "CWD"},
      {"213 1234\r\n", ' ', 2, "1234\r\n"},
      {"a  b", ' ', 2, ""},
      {"a  b", ' ', 3, "b"},
      {"257 \"/d\" ok", '"', 2, "/d"},
      {"none", '"', 2, ""},
      {"x", ' ', 0, ""},
      {"", ' ', 1, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExtractField(c.text, c.separator, c.n), c.field) << c.text << " / " << c.n;
  }
}

class NetSockTest : public ::testing::Test {
 protected:
  void Connect(TNetSock& sock, int port) {
    sock.SetHost("127.0.0.1");
    sock.SetPort(port);
    sock.Connect();
  }
  // Cancels `sock` from a timer after it has fired `ticks` times.
  void CancelAfterTicks(TNetSock& sock, int ticks) {
    fTimer.SetInterval(20);
    fTimer.SetOnTimer([this, &sock, ticks](TThreadTimer*) {
      if (++fTicks == ticks) {
        sock.Cancel();
      }
    });
  }
  TThreadTimer fTimer;
  int fTicks = 0;
};

TEST_F(NetSockTest, DottedAddressConnectsWithoutLookupAndNameIsResolved) {
  Peer peer;
  peer.Serve([](int fd) { ReceiveUntil(fd); });
  TNetSock sock;
  int resolved = 0;
  int connected = 0;
  sock.OnHostResolved = [&resolved](TNetSock*) { ++resolved; };
  sock.OnConnect = [&connected](TNetSock*) { ++connected; };
  Connect(sock, peer.Port());
  EXPECT_TRUE(sock.Connected());
  EXPECT_EQ(resolved, 0);
  EXPECT_EQ(connected, 1);
  EXPECT_THROW(sock.Connect(), ESockError);  // already connected
  sock.Disconnect();

  Peer second;
  second.Serve([](int fd) { ReceiveUntil(fd); });
  sock.SetHost("localhost");
  sock.SetPort(second.Port());
  sock.Connect();
  EXPECT_EQ(resolved, 1);
  sock.Disconnect();
}

TEST_F(NetSockTest, LinesRepliesAndReads) {
  Peer peer;
  peer.Serve([](int fd) {
    ReceiveUntil(fd, "HELLO\r\n");
    SendAll(fd, "250-first\r\nno digits\r\npartial");
    ReceiveUntil(fd);
  });
  TNetSock sock;
  Connect(sock, peer.Port());
  EXPECT_EQ(sock.Read(0), "");  // nothing buffered: at once
  EXPECT_EQ(sock.Transaction("HELLO"), "250-first\r\n");
  EXPECT_EQ(sock.ReplyNumber(), 250);
  EXPECT_EQ(sock.ReadLn(), "no digits\r\n");
  EXPECT_EQ(sock.Read(3), "par");
  EXPECT_EQ(sock.Read(0), "tial");
  sock.Disconnect();
}

TEST_F(NetSockTest, ReadLnEndsWhenThePeerClosesOrTheTimeoutRunsOut) {
  Peer peer;
  peer.Serve([](int fd) { SendAll(fd, "cut off"); });
  TNetSock sock;
  int disconnects = 0;
  sock.OnDisconnect = [&disconnects](TNetSock*) { ++disconnects; };
  Connect(sock, peer.Port());
  EXPECT_EQ(sock.ReadLn(), "cut off");  // what came before the close, without a line feed
  EXPECT_FALSE(sock.Connected());
  EXPECT_EQ(disconnects, 1);

  Peer silent;
  silent.Serve([](int fd) { ReceiveUntil(fd); });
  TNetSock quiet;
  quiet.SetTimeout(100);
  Connect(quiet, silent.Port());
  EXPECT_THROW(quiet.ReadLn(), ESockError);
  quiet.Disconnect();
}

TEST_F(NetSockTest, TimerFiresAndCancelWorksInsideReadLn) {
  Peer peer;
  peer.Serve([](int fd) { ReceiveUntil(fd); });
  TNetSock sock;
  Connect(sock, peer.Port());
  CancelAfterTicks(sock, 3);
  EXPECT_EQ(sock.ReadLn(), "");
  EXPECT_EQ(fTicks, 3);
  EXPECT_TRUE(sock.Canceled());
  sock.Disconnect();
}

TEST_F(NetSockTest, TimeoutAndCancelOfAConnectThatHangs) {
  // A listener whose queue is full leaves further connects unanswered.
  Peer full(0);
  std::vector<int> fillers;
  for (int i = 0; i < 8; ++i) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(full.Port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    fillers.push_back(fd);
  }
  TNetSock sock;
  int failed = 0;
  sock.OnConnectionFailed = [&failed](TNetSock*) { ++failed; };
  sock.SetTimeout(200);
  try {
    Connect(sock, full.Port());
    ADD_FAILURE() << "connected to a full queue";
  } catch (const ESockError& e) {
    EXPECT_EQ(e.Message(), "Connection Timed Out");
  }
  sock.SetTimeout(0);  // no time-out: only Cancel ends the wait
  CancelAfterTicks(sock, 2);
  try {
    Connect(sock, full.Port());
    ADD_FAILURE();
  } catch (const ESockError& e) {
    EXPECT_EQ(e.Message(), "Connection Canceled");
  }
  EXPECT_EQ(failed, 2);
  for (int fd : fillers) {
    ::close(fd);
  }
}

// A look-up that Cancel ends is given up at once: the host is not offered to OnInvalidHost as one that
// could not be found.
TEST_F(NetSockTest, ACancelledLookupIsNotOfferedAsAnInvalidHost) {
  TNetSock sock;
  int asked = 0;
  sock.OnInvalidHost = [&asked](TNetSock*, bool& handled) {
    ++asked;
    handled = true;
  };
  // Posted before the look-up starts, so that the loop delivers it before the look-up's answer.
  HWND canceller = plat::MainLoop().AllocateHWnd([&sock](HWND, UINT, WPARAM, LPARAM) -> LRESULT {
    sock.Cancel();
    return 0;
  });
  plat::MainLoop().PostMessage(canceller, WM_USER, 0, 0);
  sock.SetHost("localhost");
  sock.SetPort(1);
  try {
    sock.Connect();
    ADD_FAILURE() << "connected after Cancel";
  } catch (const ESockError& e) {
    EXPECT_EQ(e.Message(), "Host Lookup Canceled");
    EXPECT_EQ(e.Kind(), SockFailure::LookupCanceled);
  }
  EXPECT_EQ(asked, 0);
  plat::MainLoop().DeallocateHWnd(canceller);
}

TEST_F(NetSockTest, ListenAcceptWithTimerAndCancel) {
  TNetSock listener;
  listener.SetPort(0);
  listener.Listen(true);
  CancelAfterTicks(listener, 2);
  EXPECT_THROW(listener.Accept(), ESockError);
  EXPECT_EQ(fTicks, 2);

  TNetSock server;
  server.SetPort(0);
  server.Listen(true);
  std::string port = server.GetLocalPort();
  int number = StrToInt(ExtractField(port, ',', 2)) * 256 + StrToInt(ExtractField(port, ',', 3));
  TNetSock client;
  Connect(client, number);
  plat::SOCKET accepted = server.Accept();
  server.AdoptSocket(accepted);
  client.WriteLn("over the accepted socket");
  EXPECT_EQ(server.ReadLn(), "over the accepted socket\r\n");
  EXPECT_EQ(server.GetLocalAddress(), "127,0,0,1");
}

// A socket error shows its number and what it means, as the mail client's do: listening on a port another
// socket holds.
TEST_F(NetSockTest, SocketErrorsSayWhatFailed) {
  Peer holder;
  TNetSock listener;
  listener.SetPort(holder.Port());
  listener.SetBindAddress(plat::inet_addr("127.0.0.1"));
  std::vector<std::string> reported;
  listener.OnError = [&reported](TNetSock*, std::uint16_t number, const std::string& text) {
    reported.push_back(std::to_string(number) + " " + text);
  };
  try {
    listener.Listen(false);
    ADD_FAILURE();
  } catch (const ESockError& e) {
    EXPECT_EQ(e.Message(), "Unknown Error No. 10048: address already in use");
  }
  EXPECT_EQ(reported, (std::vector<std::string>{"10048 Unknown Error No. 10048: address already in use"}));
}

TEST_F(NetSockTest, HandlerThatRaisesInsideSocketHandlingIsSwallowed) {
  Peer peer;
  peer.Serve([](int fd) { SendAll(fd, "bye\r\n"); });
  TNetSock sock;
  int calls = 0;
  sock.OnDisconnect = [&calls](TNetSock*) {
    ++calls;
    throw Exception("Disconnected by peer!");
  };
  Connect(sock, peer.Port());
  EXPECT_EQ(sock.ReadLn(), "bye\r\n");
  plat::MainLoop().PumpUntil([&sock] { return !sock.Connected(); }, plat::kNoDeadline);
  EXPECT_EQ(calls, 1);
  // The component has a fresh socket and connects again.
  Peer again;
  again.Serve([](int fd) { SendAll(fd, "hello again\r\n"); });
  sock.OnDisconnect = nullptr;
  Connect(sock, again.Port());
  EXPECT_EQ(sock.ReadLn(), "hello again\r\n");
}

TEST_F(NetSockTest, SendAndCaptureFiles) {
  testsupport::TempDir dir;
  std::string bytes(5 * 1024 * 1024 + 3, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<char>(i * 7 + i / 1000);
  }
  std::string source = dir.Write("source.bin", bytes);
  std::string empty = dir.Write("empty.bin", "");

  std::string received;
  {
    Peer sink;
    sink.Serve([&received](int fd) { received = ReceiveUntil(fd); });
    TNetSock sender;
    Connect(sender, sink.Port());
    sender.SendFile(empty);  // nothing to send: returns at once
    sender.SendFile(source);
    EXPECT_EQ(sender.BytesSent(), static_cast<std::int64_t>(bytes.size()));
    sender.SetLinger(false, 0);  // the first socket resets its connection on close otherwise
    sender.Disconnect();
  }
  EXPECT_TRUE(SameBytes(received, bytes));

  Peer source2;
  source2.Serve([&bytes](int fd) { SendAll(fd, bytes); });
  TNetSock receiver;
  Connect(receiver, source2.Port());
  receiver.CaptureFile(dir.File("captured.bin"));
  EXPECT_EQ(receiver.BytesReceived(), static_cast<std::int64_t>(bytes.size()));
  EXPECT_TRUE(SameBytes(testsupport::ReadFile(dir.File("captured.bin")), bytes));
}

// A peer with a small receive buffer makes nearly every send of a large file block: the byte counter
// still matches the bytes that arrive, in the events and at the end, whether the send completes or a
// timer cancels it while the peer reads nothing.
TEST_F(NetSockTest, SendFileThatKeepsBlockingCountsEveryByteAndCanBeCancelled) {
  testsupport::TempDir dir;
  std::string bytes(24 * 1024 * 1024 + 5, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<char>(i * 13 + i / 4096);
  }
  std::string source = dir.Write("source.bin", bytes);
  for (bool cancel : {false, true}) {
    SCOPED_TRACE(cancel ? "cancelled" : "complete");
    std::atomic<bool> release{!cancel};
    std::string received;
    std::vector<std::int64_t> counts;
    std::int64_t sent = 0;
    {
      Peer peer;
      int small = 16 * 1024;
      ::setsockopt(peer.Listener(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
      peer.Serve([&release, &received](int fd) {
        release.wait(false);
        received = ReceiveUntil(fd);
      });
      TNetSock sender;
      sender.OnPacketSent = [&counts](TNetSock* s) { counts.push_back(s->BytesSent()); };
      Connect(sender, peer.Port());
      if (cancel) {
        CancelAfterTicks(sender, 3);
        EXPECT_THROW(sender.SendFile(source), EAbortError);
        EXPECT_EQ(fTicks, 3);
        fTimer.SetEnabled(false);
      } else {
        sender.SendFile(source);
      }
      sent = sender.BytesSent();
      sender.SetLinger(false, 0);  // a graceful close delivers what was handed to the socket
      sender.Disconnect();
      release = true;
      release.notify_one();
    }  // the peer has read up to the close
    if (cancel) {
      EXPECT_LT(sent, static_cast<std::int64_t>(bytes.size()));
    } else {
      EXPECT_EQ(sent, static_cast<std::int64_t>(bytes.size()));
    }
    EXPECT_GT(counts.size(), 1u);
    EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end()));
    EXPECT_EQ(std::adjacent_find(counts.begin(), counts.end()), counts.end());  // no event without bytes
    EXPECT_EQ(counts.empty() ? -1 : counts.back(), sent);
    EXPECT_TRUE(SameBytes(received, bytes.substr(0, static_cast<std::size_t>(sent))));
  }
}

TEST_F(NetSockTest, RequireConnectionAsksOnce) {
  TNetSock sock;
  int asked = 0;
  sock.OnConnectionRequired = [&asked](TNetSock*, bool&) { ++asked; };
  EXPECT_THROW(sock.RequireConnection(), Exception);
  EXPECT_EQ(asked, 1);
}

TEST_F(NetSockTest, StatusFilter) {
  std::vector<std::string> seen;  // outlives the socket, which reports while it is destroyed
  TNetSock sock;
  sock.OnStatus = [&seen](TNetSock*, const std::string& s) { seen.push_back(s); };
  sock.ReportStatus(1, "one");
  sock.SetReportLevel(kReportBuffers);
  sock.ReportStatus(4, "four");
  sock.ReportStatus(8, "eight");
  EXPECT_EQ(seen, std::vector<std::string>{"four"});
  EXPECT_EQ(sock.StatusText(), "four");
}

}  // namespace
