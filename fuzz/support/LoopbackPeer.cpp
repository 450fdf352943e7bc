/*
 * Runs the scripted peer's side of one loopback TCP conversation on the main loop. The listener's
 * read event accepts the single client and calls Greet. Each later read event appends the bytes to
 * fReceived and cuts them into command lines for Answer, or, after ExpectMessage, into one
 * dot-ended message for TakeMessage. Free helpers close watched descriptors and handle an FTP
 * peer's PORT argument and data connections.
 */
#include "fuzz/support/LoopbackPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "platform/core/EventLoop.h"

namespace fuzzsupport {

LoopbackPeer::LoopbackPeer() {
  fListener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // sin_port is still 0, so bind picks a free port; getsockname then reads that port back into
  // address.
  socklen_t length = sizeof address;
  if (fListener < 0 || ::bind(fListener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fListener, 1) != 0 ||
      ::getsockname(fListener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    __builtin_trap();
  }
  fPort = ntohs(address.sin_port);
  plat::MainLoop().WatchFd(fListener, plat::kFdRead, [this](int, unsigned) { Accept(); });
}

LoopbackPeer::~LoopbackPeer() {
  CloseWatched(fConnection);
  CloseWatched(fListener);
}

void LoopbackPeer::TakeMessage(const std::string&) {}

void LoopbackPeer::Send(const std::string& bytes) {
  if (fConnection >= 0 && !bytes.empty()) {
    [[maybe_unused]] ssize_t sent = ::send(fConnection, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  }
}

void LoopbackPeer::HangUp() {
  CloseWatched(fConnection);
}

void LoopbackPeer::Accept() {
  const int connection = ::accept4(fListener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (connection < 0) {
    return;
  }
  // The first accepted connection closes the listener, so any later client finds nothing
  // listening.
  CloseWatched(fListener);
  const int on = 1;
  ::setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  fConnection = connection;
  plat::MainLoop().WatchFd(fConnection, plat::kFdRead, [this](int, unsigned) { Receive(); });
  Greet();
}

void LoopbackPeer::Receive() {
  char buffer[65536];
  const ssize_t n = ::recv(fConnection, buffer, sizeof buffer, 0);
  // End of stream (0) or any receive error ends the connection.
  if (n <= 0) {
    HangUp();
    return;
  }
  fReceived.append(buffer, static_cast<std::size_t>(n));
  // Answer or TakeMessage may call HangUp, which closes fConnection; this test stops the loop
  // then.
  while (fConnection >= 0) {
    if (fInMessage) {
      // The message may end at once, in a line of one "." right after the line end before it.
      const std::size_t end = ("\r\n" + fReceived).find("\r\n.\r\n");
      if (end == std::string::npos) {
        return;
      }
      const std::string message = fReceived.substr(0, end);
      fReceived.erase(0, end + 3);
      fInMessage = false;
      TakeMessage(message);
      continue;
    }
    const std::size_t end = fReceived.find('\n');
    if (end == std::string::npos) {
      return;
    }
    const std::string line = fReceived.substr(0, end + 1);
    fReceived.erase(0, end + 1);
    Answer(line);
  }
}

void CloseWatched(int& fd) {
  if (fd >= 0) {
    plat::MainLoop().UnwatchFd(fd);
    ::close(fd);
    fd = -1;
  }
}

int LoopbackPort(const std::string& argument) {
  int h[4] = {};
  int p[2] = {};
  if (std::sscanf(argument.c_str(), "%d,%d,%d,%d,%d,%d", &h[0], &h[1], &h[2], &h[3], &p[0], &p[1]) != 6 ||
      h[0] != 127 || h[1] != 0 || h[2] != 0 || h[3] != 1 || p[0] < 0 || p[0] > 255 || p[1] < 0 ||
      p[1] > 255) {
    return 0;
  }
  // "127,0,0,1,4,1" gives 4 * 256 + 1 = 1025.
  return p[0] * 256 + p[1];
}

int ConnectToLoopback(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    return -1;
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  // A non-blocking connect usually reports EINPROGRESS; the descriptor is still returned and
  // finishes connecting later.
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 && errno != EINPROGRESS) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace fuzzsupport
