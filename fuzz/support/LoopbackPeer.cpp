#include "fuzz/support/LoopbackPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/core/EventLoop.h"

namespace fuzzsupport {

int ListenOnLoopback(int& port, std::function<void()> onConnection) {
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener, 1) != 0 ||
      ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    __builtin_trap();
  }
  port = ntohs(address.sin_port);
  plat::MainLoop().WatchFd(listener, plat::kFdRead,
                           [onConnection = std::move(onConnection)](int, unsigned) { onConnection(); });
  return listener;
}

int TakeConnection(int& listener, std::function<void()> onReadable) {
  const int connection = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (connection < 0) {
    return -1;
  }
  CloseWatched(listener);
  const int on = 1;
  ::setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  plat::MainLoop().WatchFd(connection, plat::kFdRead,
                           [onReadable = std::move(onReadable)](int, unsigned) { onReadable(); });
  return connection;
}

void CloseWatched(int& fd) {
  if (fd >= 0) {
    plat::MainLoop().UnwatchFd(fd);
    ::close(fd);
    fd = -1;
  }
}

}  // namespace fuzzsupport
