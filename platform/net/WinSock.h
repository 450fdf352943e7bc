// Asynchronous IPv4 stream sockets with the calling conventions of the sockets library the network
// components were written against. Every socket is non-blocking. WSAAsyncSelect turns readiness into
// window messages of the event loop (platform/core/EventLoop.h): the message's wParam is the socket, the
// low word of lParam the event (FD_READ, FD_WRITE, FD_ACCEPT, FD_CONNECT, FD_CLOSE), the high word an
// error number. Notifications follow the library's re-enabling rules:
//   FD_READ    once; again after the next recv (or sendfile-free read) while data remains unread
//   FD_WRITE   after a connect completes and after a send that would have blocked, once space is free
//   FD_ACCEPT  once; again after the next accept while connections wait
//   FD_CONNECT once per connect, with the error of a failed connect
//   FD_CLOSE   once, after the data that arrived before the close has been announced
// Name look-ups run on a worker thread and post their completion. Errors are the library's numbers
// (WSAGetLastError), translated from the system's.
//
// Socket handles are numbers of our own that are never reused, so a notification still queued for a
// closed socket can be told from one for its successor. Everything runs on the event loop's thread.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/WinTypes.h"

namespace plat {

using SOCKET = std::uintptr_t;
inline constexpr SOCKET INVALID_SOCKET = ~static_cast<SOCKET>(0);
inline constexpr int SOCKET_ERROR = -1;
using HANDLE = std::uintptr_t;  // asynchronous request handle; 0 is none

// Address families, types and options with the library's values.
inline constexpr int AF_INET_ = 2;
inline constexpr int SOCK_STREAM_ = 1;
inline constexpr int IPPROTO_TCP_ = 6;
inline constexpr int SOL_SOCKET_ = 0xFFFF;
inline constexpr int SO_LINGER_ = 0x0080;
inline constexpr std::uint32_t INADDR_ANY_ = 0;
inline constexpr std::uint32_t INADDR_NONE_ = 0xFFFFFFFF;

// Notification events.
inline constexpr long FD_READ = 0x01;
inline constexpr long FD_WRITE = 0x02;
inline constexpr long FD_OOB = 0x04;
inline constexpr long FD_ACCEPT = 0x08;
inline constexpr long FD_CONNECT = 0x10;
inline constexpr long FD_CLOSE = 0x20;
inline constexpr long FD_ALL_EVENTS = 0x3F;

constexpr WORD WSAGETSELECTEVENT(LPARAM lParam) {
  return LOWORD(static_cast<std::uintptr_t>(lParam));
}
constexpr WORD WSAGETSELECTERROR(LPARAM lParam) {
  return HIWORD(static_cast<std::uintptr_t>(lParam));
}
constexpr WORD WSAGETASYNCERROR(LPARAM lParam) {
  return HIWORD(static_cast<std::uintptr_t>(lParam));
}

// Error numbers.
inline constexpr int WSAEINTR = 10004;
inline constexpr int WSAEBADF = 10009;
inline constexpr int WSAEACCES = 10013;
inline constexpr int WSAEFAULT = 10014;
inline constexpr int WSAEINVAL = 10022;
inline constexpr int WSAEMFILE = 10024;
inline constexpr int WSAEWOULDBLOCK = 10035;
inline constexpr int WSAEINPROGRESS = 10036;
inline constexpr int WSAEALREADY = 10037;
inline constexpr int WSAENOTSOCK = 10038;
inline constexpr int WSAEDESTADDRREQ = 10039;
inline constexpr int WSAEMSGSIZE = 10040;
inline constexpr int WSAEPROTONOSUPPORT = 10043;
inline constexpr int WSAEOPNOTSUPP = 10045;
inline constexpr int WSAEAFNOSUPPORT = 10047;
inline constexpr int WSAEADDRINUSE = 10048;
inline constexpr int WSAEADDRNOTAVAIL = 10049;
inline constexpr int WSAENETDOWN = 10050;
inline constexpr int WSAENETUNREACH = 10051;
inline constexpr int WSAENETRESET = 10052;
inline constexpr int WSAECONNABORTED = 10053;
inline constexpr int WSAECONNRESET = 10054;
inline constexpr int WSAENOBUFS = 10055;
inline constexpr int WSAEISCONN = 10056;
inline constexpr int WSAENOTCONN = 10057;
inline constexpr int WSAESHUTDOWN = 10058;
inline constexpr int WSAETIMEDOUT = 10060;
inline constexpr int WSAECONNREFUSED = 10061;
inline constexpr int WSAENAMETOOLONG = 10063;
inline constexpr int WSAEHOSTDOWN = 10064;
inline constexpr int WSAEHOSTUNREACH = 10065;
inline constexpr int WSASYSNOTREADY = 10091;
inline constexpr int WSAVERNOTSUPPORTED = 10092;
inline constexpr int WSANOTINITIALISED = 10093;
inline constexpr int WSAHOST_NOT_FOUND = 11001;
inline constexpr int WSATRY_AGAIN = 11002;
inline constexpr int WSANO_RECOVERY = 11003;
inline constexpr int WSANO_DATA = 11004;

// The system's error number (errno) as the library's number; 0 stays 0.
int TranslateErrno(int error);
// A getaddrinfo() result code as the library's number.
int TranslateLookupError(int code);

// What a socket error number means, in a few lower-case words ("connection refused", "timed out", "host
// not found"); "" for a number without words. Every text that shows a socket error number adds these
// words through SocketErrorWithWords, so that the mail and FTP clients say the same.
std::string SocketErrorWords(int error);
// `numbered` (a text that shows the number) followed by ": " and the error's words, when it has any.
std::string SocketErrorWithWords(const std::string& numbered, int error);

struct WSADATA {
  WORD wVersion = 0;
  WORD wHighVersion = 0;
  std::string szDescription;
  std::string szSystemStatus;
  unsigned short iMaxSockets = 0;
  unsigned short iMaxUdpDg = 0;
};

// An IPv4 socket address; port and address in network order, as the library keeps them.
struct sockaddr_in_ {
  short sin_family = AF_INET_;
  std::uint16_t sin_port = 0;
  std::uint32_t sin_addr = 0;
};

struct linger_ {
  std::uint16_t l_onoff = 0;
  std::uint16_t l_linger = 0;
};

// The result a completed look-up writes into the caller's buffer: the host's IPv4 addresses in network
// order (at most as many as fit the buffer).
struct HostEntry {
  std::uint32_t count = 0;
  std::uint32_t addresses[1];
};
inline constexpr int kMaxHostNameLength = 255;

// --- Library start-up ---
int WSAStartup(WORD versionRequested, WSADATA* data);
int WSACleanup();
int WSAGetLastError();
void WSASetLastError(int error);

// --- Sockets ---
// Only AF_INET stream sockets; protocol 0 or IPPROTO_TCP.
SOCKET socket(int af, int type, int protocol);
int closesocket(SOCKET s);
int bind(SOCKET s, const sockaddr_in_& address);
int listen(SOCKET s, int backlog);
// The peer's address goes to *address when given.
SOCKET accept(SOCKET s, sockaddr_in_* address);
// Starts a connect; SOCKET_ERROR with WSAEWOULDBLOCK while it runs (FD_CONNECT reports the end).
int connect(SOCKET s, const sockaddr_in_& address);
int send(SOCKET s, const void* buffer, std::size_t length);
int recv(SOCKET s, void* buffer, std::size_t length);
// Moves up to count received bytes into the file at its position, through a pipe, so that they are not
// copied through user memory where the file system allows it. Re-arms FD_READ like recv. Returns the
// bytes taken from the socket, 0 when the peer has closed, or SOCKET_ERROR; when the file refuses bytes
// that were already taken, *fileError is the system's error number (otherwise 0).
std::int64_t recvfile(SOCKET s, int fileFd, std::int64_t count, int* fileError);
// Sends up to count bytes of the file descriptor from *offset (advanced by what was sent). Re-arms
// FD_WRITE like send. Returns the bytes sent or SOCKET_ERROR.
std::int64_t sendfile(SOCKET s, int fileFd, std::int64_t* offset, std::int64_t count);
// Only SOL_SOCKET_ / SO_LINGER_ is supported.
int setsockopt(SOCKET s, int level, int option, const linger_& value);
int getsockname(SOCKET s, sockaddr_in_* address);
int getpeername(SOCKET s, sockaddr_in_* address);
// The underlying descriptor, -1 for an unknown handle.
int SocketDescriptor(SOCKET s);
// Whether the socket is known (not closed).
bool IsSocket(SOCKET s);

// Posts `msg` to `hwnd` for each event of `events` (0 turns notifications off).
int WSAAsyncSelect(SOCKET s, HWND hwnd, UINT msg, long events);

// Starts a look-up of `name` (a host name or dotted address). On completion a HostEntry is written into
// buffer (unless the request was cancelled) and `msg` is posted to `hwnd` with wParam = the handle and
// the error in the high word of lParam. Returns 0 and sets the last error when it cannot start.
HANDLE WSAAsyncGetHostByName(HWND hwnd, UINT msg, const std::string& name, char* buffer, int bufferLength);
// The same for a service name: the port (network order) is written as a 16-bit value.
HANDLE WSAAsyncGetServByName(HWND hwnd, UINT msg, const std::string& name, const std::string& proto,
                             char* buffer, int bufferLength);
// Forgets a running look-up: its buffer is not written and no message is posted.
int WSACancelAsyncRequest(HANDLE request);

// No call blocks here, so none is ever in progress.
inline bool WSAIsBlocking() {
  return false;
}
inline int WSACancelBlockingCall() {
  return 0;
}

// --- Conversions ---
std::uint16_t htons(std::uint16_t v);
std::uint16_t ntohs(std::uint16_t v);
std::uint32_t htonl(std::uint32_t v);
std::uint32_t ntohl(std::uint32_t v);
// A dotted IPv4 address in network order; INADDR_NONE_ when the text is not one.
std::uint32_t inet_addr(const std::string& text);
std::string inet_ntoa(std::uint32_t address);
int gethostname(char* name, int length);

}  // namespace plat
