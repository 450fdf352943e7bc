// The sockets library binding of the TCP client base: one process-wide TagWinsock through which the
// client reaches the sockets calls by name. On Linux the calls are those of platform/net (always
// present); "loading" makes them available and "unloading" withdraws them, so that a client that forgot
// to load gets "Winsock is not loaded" as it would with the library missing.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "framework/rtl/Exception.h"
#include "platform/net/WinSock.h"

OSTWICK_EXCEPTION_CLASS(EWinsockDLLError, Exception);

class TagWinsock {
 public:
  TagWinsock();
  ~TagWinsock();
  TagWinsock(const TagWinsock&) = delete;
  TagWinsock& operator=(const TagWinsock&) = delete;

  bool IsLoaded() const { return fLoaded; }
  void Load();
  void Unload();
  // Raises "Winsock is not loaded" or "Function <name> not found"; otherwise the entry point exists.
  void GetProc(const std::string& name) const;
  // Withdraws one entry point, as a library without it would lack it.
  void RemoveEntryPoint(const std::string& name) { fEntryPoints.erase(name); }

  int closesocket(plat::SOCKET s);
  int connect(plat::SOCKET s, const plat::sockaddr_in_& address);
  std::uint16_t htons(std::uint16_t v);
  std::uint32_t inet_addr(const std::string& text);
  int recv(plat::SOCKET s, void* buffer, std::size_t length);
  int send(plat::SOCKET s, const void* buffer, std::size_t length);
  plat::SOCKET socket(int af, int type, int protocol);
  int gethostname(char* name, int length);
  int WSAStartup(WORD version, plat::WSADATA* data);
  int WSACleanup();
  int WSAGetLastError();
  bool WSAIsBlocking();
  int WSACancelBlockingCall();
  plat::HANDLE WSAAsyncGetServByName(HWND hwnd, UINT msg, const std::string& name, const std::string& proto,
                                     char* buffer, int length);
  plat::HANDLE WSAAsyncGetHostByName(HWND hwnd, UINT msg, const std::string& name, char* buffer, int length);
  int WSACancelAsyncRequest(plat::HANDLE request);
  int WSAAsyncSelect(plat::SOCKET s, HWND hwnd, UINT msg, long events);

 private:
  void ResetEntryPoints();

  bool fLoaded = false;
  std::set<std::string> fEntryPoints;
};

// The process-wide instance.
TagWinsock& Winsock();

// The parts of an asynchronous completion message's parameter: the error is its high 16 bits, the event
// the parameter itself.
inline WORD WSAGetAsyncError(LPARAM lParam) {
  return HIWORD(static_cast<std::uintptr_t>(lParam));
}
inline LPARAM WSAGetSelectEvent(LPARAM lParam) {
  return lParam;
}
