// Non-blocking IPv4 stream sockets whose readiness becomes window messages (see WinSock.h).
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "platform/core/EventLoop.h"
#include "platform/net/WinSock.h"

namespace plat {

namespace {

// Each thread keeps its own last error, read back by WSAGetLastError.
thread_local int tLastError = 0;

// Returning SOCKET_ERROR lets callers record an error and return in one statement.
int Fail(int libraryError) {
  tLastError = libraryError;
  return SOCKET_ERROR;
}

int FailErrno() {
  return Fail(TranslateErrno(errno));
}

// The flags here decide which readiness the event loop watches for (see Interest) and which
// messages may be posted.
struct SocketState {
  SOCKET handle = INVALID_SOCKET;
  int fd = -1;
  HWND hwnd = nullptr;
  UINT msg = 0;
  long events = 0;
  bool watched = false;
  bool listening = false;
  bool connecting = false;
  bool connected = false;
  bool readNotified = false;  // FD_READ or FD_ACCEPT posted; the next recv or accept re-enables it
  bool writeArmed = false;    // a send would have blocked; FD_WRITE comes when space is free
  bool closed = false;        // FD_CLOSE was posted: the socket's reads are not watched any more
  bool quiet = false;         // an error or hang-up nobody asked about: wait for the next call
  int pipe[2] = {-1, -1};     // for recvfile, made on first use
};

// A single table maps handles to socket state and descriptors to handles. Handles come from a
// counter that only increases, so a handle is not a descriptor number.
class SocketTable {
 public:
  static SocketTable& Instance() {
    static SocketTable table;
    return table;
  }

  SocketState* Find(SOCKET s) {
    auto it = fSockets.find(s);
    return it == fSockets.end() ? nullptr : it->second.get();
  }

  SOCKET Add(int fd) {
    auto state = std::make_unique<SocketState>();
    state->handle = fNext++;
    state->fd = fd;
    SOCKET handle = state->handle;
    // The event loop reports descriptors, and OnReady uses this map to get back to the handle.
    fByFd[fd] = handle;
    fSockets.emplace(handle, std::move(state));
    return handle;
  }

  void Remove(SocketState& state) {
    // The watch is dropped before the descriptor is closed, so the loop never holds a closed
    // descriptor that the system may hand out again.
    if (state.watched) {
      MainLoop().UnwatchFd(state.fd);
    }
    fByFd.erase(state.fd);
    ::close(state.fd);
    if (state.pipe[0] >= 0) {
      ::close(state.pipe[0]);
      ::close(state.pipe[1]);
    }
    // Erasing destroys the state that `state` refers to, so this must be the last step.
    fSockets.erase(state.handle);
  }

  void Update(SocketState& state) {
    unsigned interest = Interest(state);
    // The first watch is registered only once some interest exists. If WatchFd fails, `watched`
    // stays false and the next Update tries again. Later changes go through ModifyFd, including a
    // change to no interest at all.
    if (!state.watched) {
      if (interest == 0) {
        return;
      }
      state.watched = MainLoop().WatchFd(state.fd, interest,
                                         [](int fd, unsigned events) { Instance().OnReady(fd, events); });
      return;
    }
    MainLoop().ModifyFd(state.fd, interest);
  }

  void Post(const SocketState& state, long event, int error) {
    // A message goes out only when a window is set and the event was selected. The low word of
    // lParam is the event and the high word is the error.
    if (state.hwnd == nullptr || (state.events & event) == 0) {
      return;
    }
    MainLoop().PostMessage(state.hwnd, state.msg, static_cast<WPARAM>(state.handle),
                           MAKELPARAM(static_cast<WORD>(event), static_cast<WORD>(error)));
  }

 private:
  static unsigned Interest(const SocketState& state) {
    // With no window, no selected events, or a quiet socket, nothing is watched.
    if (state.hwnd == nullptr || state.events == 0 || state.quiet) {
      return 0;
    }
    unsigned interest = 0;
    // Listening and connected sockets are watched for reads until a read or accept notification is
    // pending or FD_CLOSE has gone out. Writes are watched while a connect is under way, because
    // completion shows as writability, or after a send would have blocked.
    bool wantRead = state.listening || state.connected;
    if (wantRead && !state.readNotified && !state.closed) {
      interest |= kFdRead;
    }
    if (state.connecting || (state.writeArmed && state.connected)) {
      interest |= kFdWrite;
    }
    return interest;
  }

  void OnReady(int fd, unsigned events) {
    auto it = fByFd.find(fd);
    // A descriptor already removed by closesocket is ignored.
    if (it == fByFd.end()) {
      return;
    }
    // Add and Remove always update both maps together, so a known descriptor always has a state.
    SocketState& state = *Find(it->second);
    bool handled = false;
    if (state.connecting && (events & (kFdWrite | kFdError | kFdHangup))) {
      FinishConnect(state);
      handled = true;
    } else if ((events & kFdWrite) && state.writeArmed) {
      state.writeArmed = false;
      Post(state, FD_WRITE, 0);
      handled = true;
    }
    // This is the same read condition that Interest uses, so only readiness the socket actually
    // asked for is probed.
    bool readWatched = (state.listening || state.connected) && !state.readNotified && !state.closed;
    if (readWatched && (events & (kFdRead | kFdHangup | kFdError))) {
      handled = ProbeRead(state) || handled;
    }
    // An error or hang-up that produced no message sets quiet, so the loop stops reporting it
    // until the next socket call clears the flag.
    if (!handled && (events & (kFdError | kFdHangup | kFdInvalid))) {
      state.quiet = true;
    }
    Update(state);
  }

  void FinishConnect(SocketState& state) {
    int error = 0;
    socklen_t length = sizeof error;
    // SO_ERROR holds the outcome of the non-blocking connect; zero means it succeeded.
    if (::getsockopt(state.fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
      error = errno;
    }
    state.connecting = false;
    if (error != 0) {
      Post(state, FD_CONNECT, TranslateErrno(error));
      return;
    }
    state.connected = true;
    Post(state, FD_CONNECT, 0);
    // A freshly connected socket can write at once, so FD_WRITE follows FD_CONNECT.
    Post(state, FD_WRITE, 0);
  }

  // Tells data from a close without taking any byte. True when something was posted or decided.
  bool ProbeRead(SocketState& state) {
    // For a listening socket, readability means a pending connection.
    if (state.listening) {
      state.readNotified = true;
      Post(state, FD_ACCEPT, 0);
      return true;
    }
    char probe;
    // Peeking one byte without removing it tells data (n > 0) from an orderly close (n == 0) or an
    // error (n < 0).
    ssize_t n = ::recv(state.fd, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
    if (n > 0) {
      state.readNotified = true;  // also without FD_READ asked for, so that unread data cannot spin
      Post(state, FD_READ, 0);
      return true;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
      return false;
    }
    // An orderly close posts FD_CLOSE with error 0. Setting closed stops all further read
    // watching.
    state.closed = true;
    Post(state, FD_CLOSE, n == 0 ? 0 : TranslateErrno(errno));
    return true;
  }

  std::unordered_map<SOCKET, std::unique_ptr<SocketState>> fSockets;
  std::unordered_map<int, SOCKET> fByFd;
  SOCKET fNext = 1;
};

// Unknown handles set WSAENOTSOCK here, so callers only have to return their own failure value.
SocketState* Lookup(SOCKET s) {
  SocketState* state = SocketTable::Instance().Find(s);
  if (state == nullptr) {
    tLastError = WSAENOTSOCK;
  }
  return state;
}

// Port and address are copied unchanged, so callers must already hold them in network byte order.
sockaddr_in ToSystem(const sockaddr_in_& address) {
  sockaddr_in out{};
  out.sin_family = AF_INET;
  out.sin_port = address.sin_port;
  out.sin_addr.s_addr = address.sin_addr;
  return out;
}

sockaddr_in_ FromSystem(const sockaddr_in& address) {
  sockaddr_in_ out;
  out.sin_family = AF_INET_;
  out.sin_port = address.sin_port;
  out.sin_addr = address.sin_addr.s_addr;
  return out;
}

// Counts WSAStartup calls that are not yet balanced, so that an extra WSACleanup fails.
int startupCount = 0;

}  // namespace

int WSAStartup(WORD versionRequested, WSADATA* data) {
  // Only the low byte, the major version, is checked; zero is refused.
  if ((versionRequested & 0xFF) < 1) {
    return WSAVERNOTSUPPORTED;
  }
  ++startupCount;
  if (data != nullptr) {
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    data->wVersion = 0x0101;
    data->wHighVersion = 0x0202;
    data->szDescription = "Ostwick IPv4 sockets";
    data->szSystemStatus = "Running";
    // The soft descriptor limit is capped to fit in 16 bits. If getrlimit fails, the limit stays
    // zero.
    data->iMaxSockets = static_cast<unsigned short>(limit.rlim_cur > 0xFFFF ? 0xFFFF : limit.rlim_cur);
    data->iMaxUdpDg = 65507;
  }
  return 0;
}

int WSACleanup() {
  if (startupCount == 0) {
    return Fail(WSANOTINITIALISED);
  }
  --startupCount;
  return 0;
}

int WSAGetLastError() {
  return tLastError;
}
void WSASetLastError(int error) {
  tLastError = error;
}

SOCKET socket(int af, int type, int protocol) {
  if (af != AF_INET_ || type != SOCK_STREAM_ || (protocol != 0 && protocol != IPPROTO_TCP_)) {
    // The address family is checked before the type and protocol when choosing the error.
    tLastError = af != AF_INET_ ? WSAEAFNOSUPPORT : WSAEPROTONOSUPPORT;
    return INVALID_SOCKET;
  }
  // Sockets are non-blocking from the start, which lets connect, send and recv report would-block
  // instead of waiting.
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
  if (fd < 0) {
    FailErrno();
    return INVALID_SOCKET;
  }
  return SocketTable::Instance().Add(fd);
}

int closesocket(SOCKET s) {
  SocketState* state = Lookup(s);
  if (state == nullptr) {
    return SOCKET_ERROR;
  }
  SocketTable::Instance().Remove(*state);
  return 0;
}

int bind(SOCKET s, const sockaddr_in_& address) {
  SocketState* state = Lookup(s);
  if (state == nullptr) {
    return SOCKET_ERROR;
  }
  sockaddr_in system = ToSystem(address);
  if (::bind(state->fd, reinterpret_cast<sockaddr*>(&system), sizeof system) != 0) {
    return FailErrno();
  }
  return 0;
}

int listen(SOCKET s, int backlog) {
  SocketState* state = Lookup(s);
  if (state == nullptr) {
    return SOCKET_ERROR;
  }
  if (::listen(state->fd, backlog) != 0) {
    return FailErrno();
  }
  state->listening = true;
  // Clearing readNotified lets FD_ACCEPT be posted for the first pending connection.
  state->readNotified = false;
  SocketTable::Instance().Update(*state);
  return 0;
}

SOCKET accept(SOCKET s, sockaddr_in_* address) {
  SocketState* state = Lookup(s);
  if (state == nullptr) {
    return INVALID_SOCKET;
  }
  sockaddr_in peer{};
  socklen_t length = sizeof peer;
  int fd = ::accept4(state->fd, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
  // errno is saved first, because Update calls into the event loop and may change errno.
  int error = errno;
  // The notification is re-armed even when accept fails, for example with nothing pending.
  state->readNotified = false;  // accept re-enables FD_ACCEPT while connections wait
  state->quiet = false;
  SocketTable::Instance().Update(*state);
  if (fd < 0) {
    Fail(TranslateErrno(error));
    return INVALID_SOCKET;
  }
  if (address != nullptr) {
    *address = FromSystem(peer);
  }
  SOCKET handle = SocketTable::Instance().Add(fd);
  // The accepted socket counts as connected but watches nothing until WSAAsyncSelect gives it a
  // window.
  SocketTable::Instance().Find(handle)->connected = true;
  return handle;
}

int connect(SOCKET s, const sockaddr_in_& address) {
  SocketState* state = Lookup(s);
  if (state == nullptr) {
    return SOCKET_ERROR;
  }
  if (state->connected || state->connecting) {
    return Fail(state->connected ? WSAEISCONN : WSAEALREADY);
  }
  sockaddr_in system = ToSystem(address);
  int rc = ::connect(state->fd, reinterpret_cast<sockaddr*>(&system), sizeof system);
  // A connect that completes at once posts its messages right away instead of waiting for
  // writability.
  if (rc == 0) {
    state->connected = true;
    SocketTable::Instance().Post(*state, FD_CONNECT, 0);
    SocketTable::Instance().Post(*state, FD_WRITE, 0);
    SocketTable::Instance().Update(*state);
    return 0;
  }
  if (errno != EINPROGRESS) {
    return FailErrno();
  }
  // While connecting, the socket is watched for writability, and FinishConnect later posts
  // FD_CONNECT; the call itself reports WSAEWOULDBLOCK.
  state->connecting = true;
  SocketTable::Instance().Update(*state);
  return Fail(WSAEWOULDBLOCK);
}

int send(SOCKET s, const void* buffer, std::size_t length) {
  SocketState* state = Lookup(s);
  if (state == nullptr) {
    return SOCKET_ERROR;
  }
  // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE signal.
  ssize_t n = ::send(state->fd, buffer, length, MSG_NOSIGNAL | MSG_DONTWAIT);
  int error = errno;
  state->quiet = false;
  if (n < 0 && (error == EAGAIN || error == EWOULDBLOCK)) {
    // A send that would block arms writability, so FD_WRITE is posted once there is room again.
    state->writeArmed = true;
  }
  SocketTable::Instance().Update(*state);
  if (n < 0) {
    return Fail(TranslateErrno(error));
  }
  return static_cast<int>(n);
}

std::int64_t sendfile(SOCKET s, int fileFd, std::int64_t* offset, std::int64_t count) {
  SocketState* state = Lookup(s);
  if (state == nullptr) {
    return SOCKET_ERROR;
  }
  // The system call advances its own copy of the position; the caller's offset is updated only on
  // success.
  off_t position = static_cast<off_t>(*offset);
  ssize_t n = ::sendfile(state->fd, fileFd, &position, static_cast<std::size_t>(count));
  int error = errno;
  state->quiet = false;
  if (n < 0 && (error == EAGAIN || error == EWOULDBLOCK)) {
    state->writeArmed = true;
  }
  SocketTable::Instance().Update(*state);
  if (n < 0) {
    return Fail(TranslateErrno(error));
  }
  *offset = position;
  return n;
}

int recv(SOCKET s, void* buffer, std::size_t length) {
  SocketState* state = Lookup(s);
  if (state == nullptr) {
    return SOCKET_ERROR;
  }
  ssize_t n = ::recv(state->fd, buffer, length, MSG_DONTWAIT);
  int error = errno;
  // A return of 0 means the peer closed in order.
  state->readNotified = false;  // recv re-enables FD_READ: it comes again while data remains
  state->quiet = false;
  SocketTable::Instance().Update(*state);
  if (n < 0) {
    return Fail(TranslateErrno(error));
  }
  return static_cast<int>(n);
}

namespace {

// Each recvfile call moves at most this many bytes, since the pipe may hold no more; a 3 MiB
// request takes at least three calls.
constexpr int kPipeSize = 1 << 20;

bool MakePipe(SocketState& state) {
  // The pipe is made once per socket and closed in Remove.
  if (state.pipe[0] >= 0) {
    return true;
  }
  if (::pipe2(state.pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    state.pipe[0] = state.pipe[1] = -1;
    return false;
  }
  ::fcntl(state.pipe[1], F_SETPIPE_SZ, kPipeSize);
  return true;
}

// Empties the pipe into the file; false with the file's error number when it refuses.
bool DrainPipe(int pipeFd, int fileFd, std::int64_t length, int* fileError) {
  char buffer[64 * 1024];
  while (length > 0) {
    ssize_t moved =
        ::splice(pipeFd, nullptr, fileFd, nullptr, static_cast<std::size_t>(length), SPLICE_F_MOVE);
    // On EINVAL, the same bytes are copied through a 64 KiB buffer with read and write.
    if (moved < 0 && errno == EINVAL) {  // a file system without splice: copy
      ssize_t n =
          ::read(pipeFd, buffer, static_cast<std::size_t>(std::min<std::int64_t>(length, sizeof buffer)));
      moved = n <= 0 ? -1 : ::write(fileFd, buffer, static_cast<std::size_t>(n));
      // A short write to the file is reported as ENOSPC.
      if (moved >= 0 && moved != n) {
        errno = ENOSPC;
        moved = -1;
      }
    }
    if (moved < 0) {
      // An interrupted transfer is retried. Any other error stops with the file's errno in
      // *fileError.
      if (errno == EINTR) {
        continue;
      }
      *fileError = errno;
      return false;
    }
    length -= moved;
  }
  return true;
}

}  // namespace

// The return value counts bytes taken from the socket, even when the file refused them. Callers
// must check *fileError separately.
std::int64_t recvfile(SOCKET s, int fileFd, std::int64_t count, int* fileError) {
  *fileError = 0;
  SocketState* state = Lookup(s);
  if (state == nullptr) {
    return SOCKET_ERROR;
  }
  if (!MakePipe(*state)) {
    return FailErrno();
  }
  // The socket side of the transfer never blocks, so an empty socket yields would-block through
  // Fail.
  ssize_t n = ::splice(state->fd, nullptr, state->pipe[1], nullptr,
                       static_cast<std::size_t>(std::min<std::int64_t>(count, kPipeSize)),
                       SPLICE_F_MOVE | SPLICE_F_NONBLOCK);
  int error = errno;
  // As in recv, reading re-enables read notification.
  state->readNotified = false;
  state->quiet = false;
  SocketTable::Instance().Update(*state);
  if (n < 0) {
    return Fail(TranslateErrno(error));
  }
  if (n > 0 && !DrainPipe(state->pipe[0], fileFd, n, fileError)) {
    // What the pipe still holds is lost with the file: empty it so later reads start clean.
    char discard[4096];
    while (::read(state->pipe[0], discard, sizeof discard) > 0) {
    }
  }
  return n;
}

int setsockopt(SOCKET s, int level, int option, const linger_& value) {
  SocketState* state = Lookup(s);
  if (state == nullptr) {
    return SOCKET_ERROR;
  }
  // Only SO_LINGER at SOL_SOCKET is accepted; any other option fails with WSAEINVAL.
  if (level != SOL_SOCKET_ || option != SO_LINGER_) {
    return Fail(WSAEINVAL);
  }
  ::linger system{value.l_onoff != 0 ? 1 : 0, value.l_linger};
  if (::setsockopt(state->fd, SOL_SOCKET, SO_LINGER, &system, sizeof system) != 0) {
    return FailErrno();
  }
  return 0;
}

int getsockname(SOCKET s, sockaddr_in_* address) {
  SocketState* state = Lookup(s);
  if (state == nullptr) {
    return SOCKET_ERROR;
  }
  sockaddr_in system{};
  socklen_t length = sizeof system;
  if (::getsockname(state->fd, reinterpret_cast<sockaddr*>(&system), &length) != 0) {
    return FailErrno();
  }
  *address = FromSystem(system);
  return 0;
}

int getpeername(SOCKET s, sockaddr_in_* address) {
  SocketState* state = Lookup(s);
  if (state == nullptr) {
    return SOCKET_ERROR;
  }
  sockaddr_in system{};
  socklen_t length = sizeof system;
  if (::getpeername(state->fd, reinterpret_cast<sockaddr*>(&system), &length) != 0) {
    return FailErrno();
  }
  *address = FromSystem(system);
  return 0;
}

int SocketDescriptor(SOCKET s) {
  SocketState* state = SocketTable::Instance().Find(s);
  return state == nullptr ? -1 : state->fd;
}

bool IsSocket(SOCKET s) {
  return SocketTable::Instance().Find(s) != nullptr;
}

int WSAAsyncSelect(SOCKET s, HWND hwnd, UINT msg, long events) {
  SocketState* state = Lookup(s);
  if (state == nullptr) {
    return SOCKET_ERROR;
  }
  // Selecting no events clears the window, which makes Interest zero and stops all watching and
  // posting.
  state->hwnd = events == 0 ? nullptr : hwnd;
  state->msg = msg;
  state->events = events;
  state->readNotified = false;
  state->quiet = false;
  if (state->connected && !state->closed) {
    // Post still drops this unless FD_WRITE was selected.
    SocketTable::Instance().Post(*state, FD_WRITE, 0);  // a connected socket can write at once
  }
  SocketTable::Instance().Update(*state);
  return 0;
}

std::uint32_t inet_addr(const std::string& text) {
  in_addr address{};
  // The result is in network byte order; text that is not a dotted IPv4 address yields
  // INADDR_NONE_.
  if (::inet_pton(AF_INET, text.c_str(), &address) != 1) {
    return INADDR_NONE_;
  }
  return address.s_addr;
}

std::string inet_ntoa(std::uint32_t address) {
  char text[INET_ADDRSTRLEN] = {};
  in_addr in{};
  in.s_addr = address;
  ::inet_ntop(AF_INET, &in, text, sizeof text);
  // The text is copied into the returned string, so no static buffer is shared between calls.
  return text;
}

int gethostname(char* name, int length) {
  if (name == nullptr || length <= 0) {
    return Fail(WSAEFAULT);
  }
  if (::gethostname(name, static_cast<std::size_t>(length)) != 0) {
    return FailErrno();
  }
  // A name cut short to fit `length` may lack its terminator, so the last byte is always set to
  // one.
  name[length - 1] = '\0';
  return 0;
}

}  // namespace plat
