/*
 * Turns system error numbers and getaddrinfo() result codes into the library's error numbers, and
 * gives each library number a few words of text. Both lookups are linear scans of constant tables,
 * and the first matching entry wins. SocketErrorWithWords builds on SocketErrorWords, and
 * TranslateLookupError hands EAI_SYSTEM on to TranslateErrno.
 */
#include <netdb.h>

#include <cerrno>
#include <string>

#include "platform/net/WinSock.h"

namespace plat {

namespace {

struct ErrorPair {
  int system;
  int library;
};

// Several system numbers fold into one library number: EPERM and EACCES both give WSAEACCES, EPIPE
// gives WSAECONNRESET, and EAGAIN and EINPROGRESS both give WSAEWOULDBLOCK. EBADF maps to
// WSAENOTSOCK, not to WSAEBADF.
constexpr ErrorPair kErrnoTable[] = {
    {EINTR, WSAEINTR},
    {EBADF, WSAENOTSOCK},
    {EACCES, WSAEACCES},
    {EPERM, WSAEACCES},
    {EFAULT, WSAEFAULT},
    {EINVAL, WSAEINVAL},
    {EMFILE, WSAEMFILE},
    {ENFILE, WSAEMFILE},
    {EAGAIN, WSAEWOULDBLOCK},
    {EINPROGRESS, WSAEWOULDBLOCK},
    {EALREADY, WSAEALREADY},
    {ENOTSOCK, WSAENOTSOCK},
    {EDESTADDRREQ, WSAEDESTADDRREQ},
    {EMSGSIZE, WSAEMSGSIZE},
    {EPROTONOSUPPORT, WSAEPROTONOSUPPORT},
    {EOPNOTSUPP, WSAEOPNOTSUPP},
    {EAFNOSUPPORT, WSAEAFNOSUPPORT},
    {EADDRINUSE, WSAEADDRINUSE},
    {EADDRNOTAVAIL, WSAEADDRNOTAVAIL},
    {ENETDOWN, WSAENETDOWN},
    {ENETUNREACH, WSAENETUNREACH},
    {ENETRESET, WSAENETRESET},
    {ECONNABORTED, WSAECONNABORTED},
    {ECONNRESET, WSAECONNRESET},
    {EPIPE, WSAECONNRESET},
    {ENOBUFS, WSAENOBUFS},
    {ENOMEM, WSAENOBUFS},
    {EISCONN, WSAEISCONN},
    {ENOTCONN, WSAENOTCONN},
    {ESHUTDOWN, WSAESHUTDOWN},
    {ETIMEDOUT, WSAETIMEDOUT},
    {ECONNREFUSED, WSAECONNREFUSED},
    {ENAMETOOLONG, WSAENAMETOOLONG},
    {EHOSTDOWN, WSAEHOSTDOWN},
    {EHOSTUNREACH, WSAEHOSTUNREACH},
};

struct ErrorWords {
  int error;
  const char* words;
};

// A number with no entry here has no words, and SocketErrorWords returns "" for it.
constexpr ErrorWords kWordsTable[] = {
    {WSAEINTR, "interrupted"},
    {WSAEBADF, "bad file descriptor"},
    {WSAEACCES, "permission denied"},
    {WSAEFAULT, "bad address"},
    {WSAEINVAL, "invalid argument"},
    {WSAEMFILE, "too many open files"},
    {WSAEWOULDBLOCK, "operation would block"},
    {WSAEINPROGRESS, "operation in progress"},
    {WSAEALREADY, "operation already in progress"},
    {WSAENOTSOCK, "not a socket"},
    {WSAEDESTADDRREQ, "destination address required"},
    {WSAEMSGSIZE, "message too long"},
    {WSAEPROTONOSUPPORT, "protocol not supported"},
    {WSAEOPNOTSUPP, "operation not supported"},
    {WSAEAFNOSUPPORT, "address family not supported"},
    {WSAEADDRINUSE, "address already in use"},
    {WSAEADDRNOTAVAIL, "address not available"},
    {WSAENETDOWN, "network is down"},
    {WSAENETUNREACH, "network unreachable"},
    {WSAENETRESET, "connection dropped by the network"},
    {WSAECONNABORTED, "connection aborted"},
    {WSAECONNRESET, "connection reset by peer"},
    {WSAENOBUFS, "no buffer space"},
    {WSAEISCONN, "already connected"},
    {WSAENOTCONN, "not connected"},
    {WSAESHUTDOWN, "connection shut down"},
    {WSAETIMEDOUT, "timed out"},
    {WSAECONNREFUSED, "connection refused"},
    {WSAENAMETOOLONG, "name too long"},
    {WSAEHOSTDOWN, "host is down"},
    {WSAEHOSTUNREACH, "host unreachable"},
    {WSASYSNOTREADY, "network system not ready"},
    {WSAVERNOTSUPPORTED, "version not supported"},
    {WSANOTINITIALISED, "sockets not started"},
    {WSAHOST_NOT_FOUND, "host not found"},
    {WSATRY_AGAIN, "host not found, try again later"},
    {WSANO_RECOVERY, "name server failure"},
    {WSANO_DATA, "no address for the name"},
};

}  // namespace

std::string SocketErrorWords(int error) {
  for (const auto& entry : kWordsTable) {
    if (entry.error == error) {
      return entry.words;
    }
  }
  return {};
}

// For example, ("error 10061", 10061) gives "error 10061: connection refused". A number without
// words returns `numbered` unchanged, with no dangling ": ".
std::string SocketErrorWithWords(const std::string& numbered, int error) {
  std::string words = SocketErrorWords(error);
  return words.empty() ? numbered : numbered + ": " + words;
}

int TranslateErrno(int error) {
  if (error == 0) {
    return 0;
  }
  for (const auto& pair : kErrnoTable) {
    if (pair.system == error) {
      return pair.library;
    }
  }
  // A system number that is not in the table becomes WSAEINVAL. A nonzero error therefore never
  // comes back as 0, which would read as success.
  return WSAEINVAL;
}

int TranslateLookupError(int code) {
  switch (code) {
    case 0:
      return 0;
    case EAI_NONAME:
      return WSAHOST_NOT_FOUND;
    case EAI_AGAIN:
      return WSATRY_AGAIN;
    case EAI_FAIL:
      return WSANO_RECOVERY;
#ifdef EAI_NODATA
    // EAI_NODATA and EAI_ADDRFAMILY are defined only on some systems. Where they exist, they fall
    // through with EAI_SERVICE to WSANO_DATA.
    case EAI_NODATA:
#endif
#ifdef EAI_ADDRFAMILY
    case EAI_ADDRFAMILY:
#endif
    case EAI_SERVICE:
      return WSANO_DATA;
    case EAI_MEMORY:
      return WSAENOBUFS;
    // With EAI_SYSTEM the cause is in errno. It is read here, so this must run right after the
    // failing getaddrinfo() call, before anything else can change errno.
    case EAI_SYSTEM:
      return TranslateErrno(errno);
    // Any other code, including one a system adds, is reported as WSANO_RECOVERY.
    default:
      return WSANO_RECOVERY;
  }
}

}  // namespace plat
