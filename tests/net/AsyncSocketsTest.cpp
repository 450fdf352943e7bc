// The asynchronous sockets: which notifications come, when they come again, and the library's error
// numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/core/EventLoop.h"
#include "platform/net/WinSock.h"

namespace {

// A name whose first label is longer than names allow: the resolver refuses it without asking any name
// server, so the failed look-up never leaves this machine.
const char* const kUnresolvableHost =
    "no-such-host-with-a-label-longer-than-sixty-three-characters-is-never-asked-for.invalid";

using namespace plat;

constexpr UINT kNotify = WM_USER + 101;
constexpr UINT kLookup = WM_USER + 102;

struct Note {
  SOCKET socket;
  WORD event;
  WORD error;
};

class AsyncSocketsTest : public ::testing::Test {
 protected:
  AsyncSocketsTest() {
    fWindow = MainLoop().AllocateHWnd([this](HWND, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
      if (msg == kNotify || msg == kLookup) {
        fNotes.push_back({static_cast<SOCKET>(wParam), WSAGETSELECTEVENT(lParam), WSAGETSELECTERROR(lParam)});
      }
      return 0;
    });
  }
  ~AsyncSocketsTest() override {
    for (SOCKET s : fSockets) {
      closesocket(s);
    }
    MainLoop().DeallocateHWnd(fWindow);
  }

  SOCKET New() {
    SOCKET s = socket(AF_INET_, SOCK_STREAM_, 0);
    fSockets.push_back(s);
    return s;
  }
  // A listening socket on loopback and its port.
  SOCKET Listener(int& port) {
    SOCKET s = New();
    sockaddr_in_ address;
    address.sin_addr = inet_addr("127.0.0.1");
    EXPECT_EQ(bind(s, address), 0);
    EXPECT_EQ(WSAAsyncSelect(s, fWindow, kNotify, FD_ACCEPT), 0);
    EXPECT_EQ(listen(s, 4), 0);
    getsockname(s, &address);
    port = ntohs(address.sin_port);
    return s;
  }
  SOCKET ConnectTo(int port) {
    SOCKET s = New();
    WSAAsyncSelect(s, fWindow, kNotify, FD_ALL_EVENTS);
    sockaddr_in_ address;
    address.sin_addr = inet_addr("127.0.0.1");
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    connect(s, address);
    return s;
  }
  // Pumps until a notification of `event` for `s` is queued; false when none comes before the others
  // run out (a short bound: the loop is idle otherwise).
  bool WaitFor(SOCKET s, WORD event, std::int64_t boundMs = 5000) {
    auto seen = [&] { return Count(s, event) > 0; };
    return MainLoop().PumpUntil(seen, MainLoop().Deadline(boundMs)) == PumpResult::Condition;
  }
  int Count(SOCKET s, WORD event) const {
    int n = 0;
    for (const Note& note : fNotes) {
      n += note.socket == s && note.event == event;
    }
    return n;
  }
  // Runs everything that is ready now.
  void Settle() {
    for (int i = 0; i < 5; ++i) {
      MainLoop().ProcessMessages();
    }
  }

  HWND fWindow = nullptr;
  std::vector<SOCKET> fSockets;
  std::vector<Note> fNotes;
};

TEST_F(AsyncSocketsTest, ConnectAcceptReadAndCloseNotifications) {
  int port = 0;
  SOCKET listener = Listener(port);
  SOCKET client = ConnectTo(port);
  ASSERT_TRUE(WaitFor(listener, FD_ACCEPT));
  ASSERT_TRUE(WaitFor(client, FD_CONNECT));
  EXPECT_TRUE(WaitFor(client, FD_WRITE));  // a connected socket can write at once
  SOCKET second = ConnectTo(port);
  Settle();
  EXPECT_EQ(Count(listener, FD_ACCEPT), 1);  // not again until accept
  SOCKET server = accept(listener, nullptr);
  ASSERT_NE(server, INVALID_SOCKET);
  fSockets.push_back(server);
  fNotes.clear();
  ASSERT_TRUE(WaitFor(listener, FD_ACCEPT));  // the second connection waits: accept re-enables
  fSockets.push_back(accept(listener, nullptr));
  (void)second;

  WSAAsyncSelect(server, fWindow, kNotify, FD_ALL_EVENTS);
  ASSERT_EQ(send(client, "0123456789", 10), 10);
  ASSERT_TRUE(WaitFor(server, FD_READ));
  Settle();
  EXPECT_EQ(Count(server, FD_READ), 1);  // once, until recv
  char buffer[16];
  ASSERT_EQ(recv(server, buffer, 4), 4);
  fNotes.clear();
  ASSERT_TRUE(WaitFor(server, FD_READ));  // data remains: it comes again
  ASSERT_EQ(recv(server, buffer, sizeof buffer), 6);
  fNotes.clear();
  Settle();
  EXPECT_EQ(Count(server, FD_READ), 0);  // nothing left: nothing comes

  closesocket(client);
  fSockets.erase(std::find(fSockets.begin(), fSockets.end(), client));
  ASSERT_TRUE(WaitFor(server, FD_CLOSE));
  Settle();
  EXPECT_EQ(Count(server, FD_CLOSE), 1);  // once
  EXPECT_EQ(recv(server, buffer, sizeof buffer), 0);
  Settle();
  EXPECT_EQ(Count(server, FD_CLOSE), 1);
}

TEST_F(AsyncSocketsTest, WriteNotificationAfterAWouldBlockSend) {
  int port = 0;
  SOCKET listener = Listener(port);
  SOCKET client = ConnectTo(port);
  ASSERT_TRUE(WaitFor(listener, FD_ACCEPT));
  SOCKET server = accept(listener, nullptr);
  fSockets.push_back(server);
  ASSERT_TRUE(WaitFor(client, FD_WRITE));
  std::vector<char> block(1 << 20, 'x');
  int sent = 0;
  while (send(client, block.data(), block.size()) > 0) {
    ++sent;
  }
  EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
  fNotes.clear();
  Settle();
  EXPECT_EQ(Count(client, FD_WRITE), 0);  // full: nothing yet
  std::vector<char> sink(1 << 20);
  while (recv(server, sink.data(), sink.size()) > 0) {
  }
  EXPECT_TRUE(WaitFor(client, FD_WRITE));
}

TEST_F(AsyncSocketsTest, ErrorsHaveTheLibraryNumbers) {
  int port = 0;
  SOCKET listener = Listener(port);
  closesocket(listener);
  fSockets.erase(std::find(fSockets.begin(), fSockets.end(), listener));
  SOCKET client = ConnectTo(port);
  ASSERT_TRUE(WaitFor(client, FD_CONNECT));
  EXPECT_EQ(fNotes.back().error, WSAECONNREFUSED);

  char buffer[4];
  EXPECT_EQ(recv(987654321, buffer, 4), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
  EXPECT_EQ(socket(AF_INET_ + 1, SOCK_STREAM_, 0), INVALID_SOCKET);
  EXPECT_EQ(WSAGetLastError(), WSAEAFNOSUPPORT);

  struct Case {
    int system;
    int library;
  } cases[] = {{EAGAIN, 10035},      {EBADF, 10038},        {EADDRINUSE, 10048},   {EADDRNOTAVAIL, 10049},
               {ENETUNREACH, 10051}, {ECONNRESET, 10054},   {EPIPE, 10054},        {ENOTCONN, 10057},
               {ETIMEDOUT, 10060},   {ECONNREFUSED, 10061}, {EHOSTUNREACH, 10065}, {0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(TranslateErrno(c.system), c.library) << std::strerror(c.system);
  }
}

// The one mapping from error numbers to words that every socket error text goes through: the number stays,
// the words follow; a number without words is shown alone.
TEST(SocketErrorWordsTest, NumbersKeepTheirNumberAndGainWords) {
  const std::pair<int, const char*> cases[] = {
      {WSAECONNREFUSED, "Error #10061: connection refused"},
      {WSAETIMEDOUT, "Error #10060: timed out"},
      {WSAHOST_NOT_FOUND, "Error #11001: host not found"},
      {WSAECONNRESET, "Error #10054: connection reset by peer"},
      {WSAEHOSTUNREACH, "Error #10065: host unreachable"},
      {12345, "Error #12345"},
  };
  for (const auto& [error, text] : cases) {
    EXPECT_EQ(SocketErrorWithWords("Error #" + std::to_string(error), error), text);
  }
  EXPECT_EQ(SocketErrorWords(0), "");
}

TEST_F(AsyncSocketsTest, LookupsOnAWorkerThread) {
  std::vector<char> buffer(1024);
  HANDLE found = WSAAsyncGetHostByName(fWindow, kLookup, "localhost", buffer.data(), 1024);
  ASSERT_NE(found, 0u);
  ASSERT_TRUE(WaitFor(found, 0, 20000));
  EXPECT_EQ(fNotes.back().error, 0);
  HostEntry entry;
  std::memcpy(&entry, buffer.data(), sizeof entry);
  ASSERT_GE(entry.count, 1u);
  EXPECT_EQ(inet_ntoa(entry.addresses[0]).substr(0, 4), "127.");

  HANDLE missing = WSAAsyncGetHostByName(fWindow, kLookup, kUnresolvableHost, buffer.data(), 1024);
  ASSERT_TRUE(WaitFor(missing, 0, 20000));
  EXPECT_GE(fNotes.back().error, WSAHOST_NOT_FOUND);
  EXPECT_LE(fNotes.back().error, WSANO_DATA);

  std::vector<char> untouched(1024, 'u');
  HANDLE cancelled = WSAAsyncGetHostByName(fWindow, kLookup, "localhost", untouched.data(), 1024);
  EXPECT_EQ(WSACancelAsyncRequest(cancelled), 0);
  HANDLE after = WSAAsyncGetHostByName(fWindow, kLookup, "localhost", buffer.data(), 1024);
  ASSERT_TRUE(WaitFor(after, 0, 20000));
  Settle();
  EXPECT_EQ(Count(cancelled, 0), 0);  // no message, and its buffer was left alone
  EXPECT_EQ(untouched, std::vector<char>(1024, 'u'));
}

}  // namespace
