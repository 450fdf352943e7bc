/*
 * Puts the platform/net sockets calls behind one process-wide TagWinsock that acts like a library
 * loaded by name. Every wrapper but inet_addr first calls GetProc, which throws EWinsockDLLError
 * when the binding is not loaded or the name is missing from fEntryPoints, then forwards to the
 * plat:: call of the same name. Load refills the entry-point set from kEntryPoints, undoing any
 * RemoveEntryPoint, while Unload only clears the flag. Winsock() makes the instance on its first
 * call.
 */
#include "network/tcp/AgWsock.h"

namespace {

// The names GetProc accepts; RemoveEntryPoint can take one away until the next Load refills the
// set.
constexpr const char* kEntryPoints[] = {
    "closesocket",
    "connect",
    "htons",
    "inet_addr",
    "recv",
    "send",
    "socket",
    "gethostname",
    "WSAStartup",
    "WSACleanup",
    "WSAGetLastError",
    "WSAIsBlocking",
    "WSACancelBlockingCall",
    "WSAAsyncGetServByName",
    "WSAAsyncGetHostByName",
    "WSACancelAsyncRequest",
    "WSAAsyncSelect",
};

}  // namespace

TagWinsock::TagWinsock() {
  ResetEntryPoints();
}

TagWinsock::~TagWinsock() {
  // Wrapped so the static instance's destructor does not throw at process exit.
  IgnoreFailures([this] { Unload(); });  // the process-wide binding goes with the process
}

void TagWinsock::ResetEntryPoints() {
  fEntryPoints = std::set<std::string>(std::begin(kEntryPoints), std::end(kEntryPoints));
}

// Only a change from unloaded refills the set; loading a second time keeps any names removed
// since.
void TagWinsock::Load() {
  if (!fLoaded) {
    ResetEntryPoints();
    fLoaded = true;
  }
}

void TagWinsock::Unload() {
  // The entry-point set is kept as it is, removals included.
  fLoaded = false;
}

void TagWinsock::GetProc(const std::string& name) const {
  // The loaded test comes first, so an unloaded binding reports "not loaded" even for an unknown
  // name.
  if (!fLoaded) {
    throw EWinsockDLLError("Winsock is not loaded");
  }
  if (fEntryPoints.count(name) == 0) {
    throw EWinsockDLLError("Function " + name + " not found");
  }
}

int TagWinsock::closesocket(plat::SOCKET s) {
  GetProc("closesocket");
  return plat::closesocket(s);
}

int TagWinsock::connect(plat::SOCKET s, const plat::sockaddr_in_& address) {
  GetProc("connect");
  return plat::connect(s, address);
}

std::uint16_t TagWinsock::htons(std::uint16_t v) {
  GetProc("htons");
  return plat::htons(v);
}

// Looked up without the "not loaded" test, as the binding always did.
std::uint32_t TagWinsock::inet_addr(const std::string& text) {
  // Succeeds while unloaded, as long as the name has not been removed.
  if (fEntryPoints.count("inet_addr") == 0) {
    throw EWinsockDLLError("Function inet_addr not found");
  }
  return plat::inet_addr(text);
}

int TagWinsock::recv(plat::SOCKET s, void* buffer, std::size_t length) {
  GetProc("recv");
  return plat::recv(s, buffer, length);
}

int TagWinsock::send(plat::SOCKET s, const void* buffer, std::size_t length) {
  GetProc("send");
  return plat::send(s, buffer, length);
}

plat::SOCKET TagWinsock::socket(int af, int type, int protocol) {
  GetProc("socket");
  return plat::socket(af, type, protocol);
}

int TagWinsock::gethostname(char* name, int length) {
  GetProc("gethostname");
  return plat::gethostname(name, length);
}

int TagWinsock::WSAStartup(WORD version, plat::WSADATA* data) {
  GetProc("WSAStartup");
  return plat::WSAStartup(version, data);
}

int TagWinsock::WSACleanup() {
  GetProc("WSACleanup");
  return plat::WSACleanup();
}

int TagWinsock::WSAGetLastError() {
  GetProc("WSAGetLastError");
  return plat::WSAGetLastError();
}

bool TagWinsock::WSAIsBlocking() {
  GetProc("WSAIsBlocking");
  return plat::WSAIsBlocking();
}

int TagWinsock::WSACancelBlockingCall() {
  GetProc("WSACancelBlockingCall");
  return plat::WSACancelBlockingCall();
}

plat::HANDLE TagWinsock::WSAAsyncGetServByName(HWND hwnd, UINT msg, const std::string& name,
                                               const std::string& proto, char* buffer, int length) {
  GetProc("WSAAsyncGetServByName");
  return plat::WSAAsyncGetServByName(hwnd, msg, name, proto, buffer, length);
}

plat::HANDLE TagWinsock::WSAAsyncGetHostByName(HWND hwnd, UINT msg, const std::string& name, char* buffer,
                                               int length) {
  GetProc("WSAAsyncGetHostByName");
  return plat::WSAAsyncGetHostByName(hwnd, msg, name, buffer, length);
}

int TagWinsock::WSACancelAsyncRequest(plat::HANDLE request) {
  GetProc("WSACancelAsyncRequest");
  return plat::WSACancelAsyncRequest(request);
}

int TagWinsock::WSAAsyncSelect(plat::SOCKET s, HWND hwnd, UINT msg, long events) {
  GetProc("WSAAsyncSelect");
  return plat::WSAAsyncSelect(s, hwnd, msg, events);
}

TagWinsock& Winsock() {
  // A function-local static, made on the first call and destroyed at exit, when its destructor
  // unloads.
  static TagWinsock instance;
  return instance;
}
