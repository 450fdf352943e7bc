// Name look-ups on worker threads. A worker resolves, stores its result and posts to a relay window on
// the loop's thread; the relay writes the caller's buffer (unless the request was cancelled meanwhile)
// and posts the caller's message. Workers never touch the caller's memory.
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/EventLoop.h"
#include "platform/net/WinSock.h"

namespace plat {

namespace {

constexpr UINT kLookupDone = WM_USER + 1;

struct Request {
  HANDLE handle = 0;
  HWND hwnd = nullptr;
  UINT msg = 0;
  char* buffer = nullptr;
  int bufferLength = 0;
  bool service = false;
  // Written by the worker before it posts, read on the loop's thread after the post.
  std::vector<std::uint32_t> addresses;
  std::uint16_t port = 0;
  int error = 0;
};

// A worker can still be resolving when the process ends, after the loop it posts to is gone. The gate
// closes at exit, before the loop is destroyed (it is registered after the loop is made), and a worker
// posts only while holding it open; the gate itself is never destroyed, so a late worker can still ask.
struct ExitGate {
  std::mutex mutex;
  bool closed = false;
};

ExitGate& Gate() {
  static ExitGate* const gate = [] {
    auto* made = new ExitGate;
    std::atexit([] {
      std::lock_guard lock(Gate().mutex);
      Gate().closed = true;
    });
    return made;
  }();
  return *gate;
}

class Lookups {
 public:
  static Lookups& Instance() {
    static Lookups lookups;
    return lookups;
  }

  HANDLE Start(std::shared_ptr<Request> request, std::string name, std::string proto) {
    if (fRelay == nullptr) {
      fRelay = MainLoop().AllocateHWnd([this](HWND, UINT msg, WPARAM wParam, LPARAM) -> LRESULT {
        if (msg == kLookupDone) {
          Finish(static_cast<HANDLE>(wParam));
        }
        return 0;
      });
    }
    request->handle = fNext++;
    {
      std::lock_guard lock(fMutex);
      fRequests[request->handle] = request;
    }
    HWND relay = fRelay;
    ExitGate& gate = Gate();
    std::thread([request, name = std::move(name), proto = std::move(proto), relay, &gate] {
      Resolve(*request, name, proto);
      std::lock_guard lock(gate.mutex);
      if (!gate.closed) {
        MainLoop().PostMessage(relay, kLookupDone, static_cast<WPARAM>(request->handle), 0);
      }
    }).detach();
    return request->handle;
  }

  bool Cancel(HANDLE handle) {
    std::lock_guard lock(fMutex);
    return fRequests.erase(handle) != 0;
  }

 private:
  static void Resolve(Request& request, const std::string& name, const std::string& proto) {
    if (name.empty() || name.size() > kMaxHostNameLength) {
      request.error = request.service ? WSANO_DATA : WSAHOST_NOT_FOUND;
      return;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = proto == "udp" ? SOCK_DGRAM : SOCK_STREAM;
    addrinfo* result = nullptr;
    int rc = request.service ? ::getaddrinfo(nullptr, name.c_str(), &hints, &result)
                             : ::getaddrinfo(name.c_str(), nullptr, &hints, &result);
    if (rc != 0) {
      request.error = TranslateLookupError(rc);
      return;
    }
    for (addrinfo* ai = result; ai != nullptr; ai = ai->ai_next) {
      auto* in = reinterpret_cast<sockaddr_in*>(ai->ai_addr);
      if (request.service) {
        request.port = in->sin_port;
        break;
      }
      if (std::find(request.addresses.begin(), request.addresses.end(), in->sin_addr.s_addr) ==
          request.addresses.end()) {
        request.addresses.push_back(in->sin_addr.s_addr);
      }
    }
    ::freeaddrinfo(result);
    if (!request.service && request.addresses.empty()) {
      request.error = WSANO_DATA;
    }
  }

  void Finish(HANDLE handle) {
    std::shared_ptr<Request> request;
    {
      std::lock_guard lock(fMutex);
      auto it = fRequests.find(handle);
      if (it == fRequests.end()) {
        return;  // cancelled
      }
      request = it->second;
      fRequests.erase(it);
    }
    int error = request->error;
    if (error == 0 && !WriteResult(*request)) {
      error = WSAENOBUFS;
    }
    MainLoop().PostMessage(request->hwnd, request->msg, static_cast<WPARAM>(handle),
                           MAKELPARAM(0, static_cast<WORD>(error)));
  }

  static bool WriteResult(const Request& request) {
    if (request.service) {
      if (request.bufferLength < static_cast<int>(sizeof request.port)) {
        return false;
      }
      std::memcpy(request.buffer, &request.port, sizeof request.port);
      return true;
    }
    std::size_t header = offsetof(HostEntry, addresses);
    if (request.bufferLength < static_cast<int>(header + sizeof(std::uint32_t))) {
      return false;
    }
    std::size_t room = (static_cast<std::size_t>(request.bufferLength) - header) / sizeof(std::uint32_t);
    auto count = static_cast<std::uint32_t>(std::min(room, request.addresses.size()));
    std::memcpy(request.buffer, &count, sizeof count);
    std::memcpy(request.buffer + header, request.addresses.data(), count * sizeof(std::uint32_t));
    return true;
  }

  std::mutex fMutex;
  std::map<HANDLE, std::shared_ptr<Request>> fRequests;
  HWND fRelay = nullptr;
  HANDLE fNext = 1;
};

HANDLE StartLookup(HWND hwnd, UINT msg, std::string name, std::string proto, char* buffer, int bufferLength,
                   bool service) {
  if (buffer == nullptr || bufferLength <= 0) {
    WSASetLastError(WSAEFAULT);
    return 0;
  }
  auto request = std::make_shared<Request>();
  request->hwnd = hwnd;
  request->msg = msg;
  request->buffer = buffer;
  request->bufferLength = bufferLength;
  request->service = service;
  return Lookups::Instance().Start(std::move(request), std::move(name), std::move(proto));
}

}  // namespace

HANDLE WSAAsyncGetHostByName(HWND hwnd, UINT msg, const std::string& name, char* buffer, int bufferLength) {
  return StartLookup(hwnd, msg, name, "tcp", buffer, bufferLength, false);
}

HANDLE WSAAsyncGetServByName(HWND hwnd, UINT msg, const std::string& name, const std::string& proto,
                             char* buffer, int bufferLength) {
  return StartLookup(hwnd, msg, name, proto, buffer, bufferLength, true);
}

int WSACancelAsyncRequest(HANDLE request) {
  if (!Lookups::Instance().Cancel(request)) {
    WSASetLastError(WSAEINVAL);
    return SOCKET_ERROR;
  }
  return 0;
}

}  // namespace plat
