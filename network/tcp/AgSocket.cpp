/*
 * Implements the TCP client base: Open resolves the host (a dotted address at once, otherwise by
 * an asynchronous lookup) and the port, then makes the socket. ConnectSocket, ReadLineBefore and
 * SendAll start non-blocking calls and pump the main loop until a flag is raised. WindowProc turns
 * lookup completions, socket events and one-second timer ticks into the shared flags fHostFound,
 * fServiceFound, fConnected, fReadable, fWritable, fClosed, fError and fTimedOut, and Cancel sets
 * fCancelled. The wait loops test these flags and leave through the Raise methods, which stop the
 * timer, fire OnError and throw. ResetState clears the flags before the next operation.
 */
#include "network/tcp/AgSocket.h"

#include <cmath>
#include <cstring>

#include "network/tcp/AgWsock.h"
#include "platform/core/EventLoop.h"

namespace {

// Identifier of the one-second countdown timer; WindowProc recognises its WM_TIMER messages by
// this value.
constexpr std::uintptr_t kStepTimer = 1;
constexpr UINT kStepTimerMs = 1000;
// Size of fLookupBuffer, which the asynchronous host and service lookups fill and ResolveHost and
// ResolveService read from its start.
constexpr int kLookupBufferSize = 1024;
constexpr int kHostNameBuffer = 512;
// recv asks for at most this much per call; a completely filled block means more may be waiting.
constexpr std::size_t kReceiveBlock = 64 * 1024;
// A stream is read and sent in blocks of whole progress pieces.
constexpr std::int64_t kSendBlock = 32 * kStreamChunk;
// The events WSAAsyncSelect posts to the hidden window as kSocketMessage; SocketEvent maps each
// one to a flag.
constexpr long kSelectEvents = plat::FD_READ | plat::FD_WRITE | plat::FD_CONNECT | plat::FD_CLOSE;

}  // namespace

std::string SocketErrorText(int code) {
  switch (code) {
    case kErrTimedOut:
      return kSOperationTimedOut;
    case kErrCanceled:
      return kSOperationCanceled;
    case kErrServerRequired:
      return "Server property is required";
    case kErrWinsockVersion:
      return "Invalid Winsock version";
    case kErrResolveHost:
      return "Error resolving remote host";
    case kErrServiceRequired:
      return "Service name is required";
    case kErrNotConnected:
      return "You have to connect to the server first";
    case kErrServerBusy:
      return "Server is busy";
    case kErrMailMessageRequired:
      return "MailMessage property must be assigned";
    default:
      return plat::SocketErrorWithWords("Error #" + std::to_string(code), code);
  }
}

// The lookup buffer is sized once and reused by every lookup; the hidden window forwards every
// message to WindowProc through the captured this pointer, and the destructor deallocates that
// window.
TagSocket::TagSocket(TComponent* owner) : TComponent(owner), fLookupBuffer(kLookupBufferSize) {
  fWindow = plat::AllocateHWnd(
      [this](HWND, UINT msg, WPARAM wParam, LPARAM lParam) { return WindowProc(msg, wParam, lParam); });
}

// Stops the timer and cancels a pending lookup before the window goes, closes a socket still open,
// then balances each WSAStartup that Open counted in fStartups with one WSACleanup.
TagSocket::~TagSocket() {
  StopTimer();
  if (fRequest != 0) {
    plat::WSACancelAsyncRequest(fRequest);
  }
  if (fSocket != plat::INVALID_SOCKET) {
    plat::closesocket(fSocket);
  }
  plat::DeallocateHWnd(fWindow);
  for (; fStartups > 0; --fStartups) {
    try {
      Winsock().WSACleanup();
    } catch (...) {
      // a destructor must not throw, and a failed cleanup leaves nothing to undo
    }
  }
}

// Publishes WinsockLoaded with default false, read and written through WinsockLoaded and
// SetWinsockLoaded.
void TagSocket::Publish(Publisher<TagSocket>& p) {
  p.Property("WinsockLoaded", &TagSocket::WinsockLoaded, &TagSocket::SetWinsockLoaded).Default(false);
}

bool TagSocket::WinsockLoaded() const {
  return Winsock().IsLoaded();
}

// Load does nothing when the binding is already loaded; Unload clears it in every case.
void TagSocket::SetWinsockLoaded(bool value) {
  if (value) {
    Winsock().Load();
  } else {
    Winsock().Unload();
  }
}

// ---- Errors --------------------------------------------------------------------------------------------

void TagSocket::RaiseSocketError(int code) {
  RaiseSocketError(SocketErrorText(code));
}

// The message is a mutable copy so an OnError handler can rewrite the text the exception carries;
// the timer is stopped first so the countdown does not keep running after the failure.
void TagSocket::RaiseSocketError(const std::string& text) {
  StopTimer();
  std::string message = text;
  if (OnError) {
    OnError(this, message);
  }
  throw ESocketError(message);
}

// Here the handler's copy does not reach the thrown text, and the socket is closed before the
// throw, which fires OnClosing and OnClosed.
void TagSocket::RaiseTimedOut() {
  StopTimer();
  if (OnError) {
    std::string message = kSOperationTimedOut;
    OnError(this, message);
  }
  Close();
  throw ETimedOutError(kSOperationTimedOut);
}

// Leaves the socket as it is; Cancel closes it itself.
void TagSocket::RaiseCanceled() {
  StopTimer();
  if (OnError) {
    std::string message = kSOperationCanceled;
    OnError(this, message);
  }
  throw ECanceledError(kSOperationCanceled);
}

// ---- Timer and waits -----------------------------------------------------------------------------------

void TagSocket::StartTimer() {
  // With TimeOut below 1, fSecondsLeft starts at 0 or less and TimerTick never reaches its expiry
  // branch; fTimerOn records whether SetTimer succeeded.
  fSecondsLeft = fTimeOut;
  if (!fTimerOn) {
    fTimerOn = plat::SetTimer(fWindow, kStepTimer, kStepTimerMs) != 0;
  }
}

void TagSocket::StopTimer() {
  if (fTimerOn) {
    plat::KillTimer(fWindow, kStepTimer);
    fTimerOn = false;
  }
}

// Restarting the timer only resets the count, so a tick may come early by up to a second; the count of
// whole seconds bounds the step.
void TagSocket::TimerTick() {
  // Example: TimeOut 3 sets the count to 3; ticks leave 2, 1, then 0, and that third tick cancels
  // any lookup, stops the timer and sets fTimedOut for the wait loops to see.
  if (fSecondsLeft > 0 && --fSecondsLeft == 0) {
    ForgetRequest();
    StopTimer();
    fTimedOut = true;
  }
}

// No deadline is given, so the condition is the only way out and must include fTimedOut or
// fCancelled.
void TagSocket::WaitUntil(const std::function<bool()>& condition) {
  plat::MainLoop().PumpUntil(condition, plat::kNoDeadline);
}

// Handles the pending messages once without waiting, so Cancel and timer ticks can run between
// stream blocks.
void TagSocket::PumpOnce() {
  plat::MainLoop().ProcessMessages();
}

// Zeroing the handle makes a completion that still arrives fail the wParam test in WindowProc.
void TagSocket::ForgetRequest() {
  if (fRequest != 0) {
    plat::WSACancelAsyncRequest(fRequest);
    fRequest = 0;
  }
}

// Every message returns 0.
LRESULT TagSocket::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  WORD error = WSAGetAsyncError(lParam);
  switch (msg) {
    case kHostFoundMessage:
    case kServiceFoundMessage:
      // Only the completion of the current request counts; a late reply to a cancelled or
      // timed-out lookup is dropped.
      if (wParam != fRequest || fRequest == 0) {
        break;
      }
      // A failed lookup still marks its step found, so the wait ends and the caller checks fError.
      if (error != 0) {
        fError = true;
        fErrorCode = error;
      }
      (msg == kHostFoundMessage ? fHostFound : fServiceFound) = true;
      break;
    case kSocketMessage:
      SocketEvent(wParam, lParam);
      break;
    case WM_TIMER:
      if (wParam == kStepTimer) {
        TimerTick();
      }
      break;
    default:
      break;
  }
  return 0;
}

void TagSocket::SocketEvent(WPARAM socket, LPARAM lParam) {
  // Events for any socket but the current one, such as one Close has already released, are
  // ignored.
  if (socket != fSocket || fSocket == plat::INVALID_SOCKET) {
    return;
  }
  WORD error = plat::WSAGETSELECTERROR(lParam);
  // An event with an error sets only fError and raises no event flag, so the waits end through
  // their fError test.
  if (error != 0) {
    fError = true;
    fErrorCode = error;
    return;
  }
  switch (plat::WSAGETSELECTEVENT(lParam)) {
    case plat::FD_READ:
      fReadable = true;
      break;
    case plat::FD_WRITE:
      fWritable = true;
      break;
    case plat::FD_CONNECT:
      fConnected = true;
      break;
    case plat::FD_CLOSE:
      fClosed = true;
      break;
    default:
      break;
  }
}

// ---- Opening -------------------------------------------------------------------------------------------

void TagSocket::Open() {
  // OnOpen runs before the Server check, so a Server set by the handler is used.
  if (fDialUp != nullptr) {
    fDialUp->Dial();
  }
  if (OnOpen) {
    OnOpen(this);
  }
  if (fServer.empty()) {
    RaiseSocketError(kErrServerRequired);
  }
  plat::WSADATA data;
  // A failed startup is not counted in fStartups, so the destructor cleans up only startups that
  // succeeded.
  if (Winsock().WSAStartup(0x0101, &data) != 0) {
    RaiseSocketError(kErrWinsockVersion);
  }
  ++fStartups;
  char name[kHostNameBuffer] = {};
  // The local name falls back to the server's host part when gethostname fails or returns an empty
  // name.
  if (Winsock().gethostname(name, kHostNameBuffer) == 0 && name[0] != '\0') {
    fLocalHost = name;
  } else {
    fLocalHost = HostPart();
  }
  // Host, then port, then socket; the socket is made here but connected only by ConnectSocket.
  ResolveHost();
  ResolveService();
  CreateSocket();
}

std::string TagSocket::HostPart() const {
  // Everything before the first ':'; with no colon, find returns npos and substr keeps the whole
  // string, so "host:25" and "host" both give "host".
  return fServer.substr(0, fServer.find(':'));
}

void TagSocket::ResolveHost() {
  fBusy = true;
  std::string host = HostPart();
  // A dotted address needs no lookup; inet_ntoa writes it back as text for RemoteAddressText.
  std::uint32_t dotted = Winsock().inet_addr(host);
  if (dotted != plat::INADDR_NONE_) {
    fRemoteAddress = dotted;
    fRemoteAddressText = plat::inet_ntoa(dotted);
    fBusy = false;
    return;
  }
  // Empty names and names longer than plat::kMaxHostNameLength are refused before any lookup
  // starts.
  if (host.empty() || host.size() > plat::kMaxHostNameLength) {
    fBusy = false;
    RaiseSocketError(kErrResolveHost);
  }
  fHostFound = false;
  // The lookup fills fLookupBuffer and posts kHostFoundMessage with fRequest as wParam, which
  // WindowProc matches.
  fRequest = Winsock().WSAAsyncGetHostByName(fWindow, kHostFoundMessage, host, fLookupBuffer.data(),
                                             kLookupBufferSize);
  if (fRequest == 0) {
    fBusy = false;
    RaiseSocketError(Winsock().WSAGetLastError());
  }
  StartTimer();
  // fError is not in the condition because a failed lookup also sets fHostFound.
  WaitUntil([this] { return fHostFound || fTimedOut || fCancelled; });
  StopTimer();
  ForgetRequest();
  fBusy = false;
  // fError is tested before fTimedOut and fCancelled, so a failed lookup reports its error text
  // with the host name appended.
  if (fError) {
    RaiseSocketError(SocketErrorText(fErrorCode) + ": " + host);
  }
  if (fTimedOut) {
    RaiseTimedOut();
  }
  if (fCancelled) {
    RaiseCanceled();
  }
  plat::HostEntry entry;
  // The buffer's start is read as a plat::HostEntry; the first address is turned to text and back,
  // so fRemoteAddress and its text agree.
  std::memcpy(&entry, fLookupBuffer.data(), sizeof entry);
  fRemoteAddressText = entry.count > 0 ? plat::inet_ntoa(entry.addresses[0]) : std::string();
  fRemoteAddress = Winsock().inet_addr(fRemoteAddressText);
  // No addresses, or an address that does not convert back, counts as a resolve failure.
  if (entry.count == 0 || fRemoteAddress == plat::INADDR_NONE_) {
    RaiseSocketError(kErrResolveHost);
  }
}

// A ":" followed by a decimal number whose low 16 bits are not zero names the port.
bool TagSocket::PortFromServer() {
  std::size_t colon = fServer.find(':');
  if (colon == std::string::npos) {
    return false;
  }
  std::string digits = fServer.substr(colon + 1);
  // At most nine digits keeps stoul in range; "host:65561" gives 65561 & 0xFFFF = 25, while
  // "host:65536" gives 0 and is refused.
  if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  auto port = static_cast<std::uint16_t>(std::stoul(digits) & 0xFFFF);
  if (port == 0) {
    return false;
  }
  fPort = port;
  return true;
}

void TagSocket::ResolveService() {
  if (PortFromServer()) {
    return;
  }
  // A non-zero DefaultPort means no service lookup is made, even when ServiceName is set.
  if (fDefaultPort != 0) {
    fPort = fDefaultPort;
    return;
  }
  fBusy = true;
  if (fServiceName.empty()) {
    fBusy = false;
    RaiseSocketError(kErrServiceRequired);
  }
  if (fCancelled) {
    fBusy = false;
    RaiseCanceled();
  }
  fServiceFound = false;
  fRequest = Winsock().WSAAsyncGetServByName(fWindow, kServiceFoundMessage, fServiceName, "tcp",
                                             fLookupBuffer.data(), kLookupBufferSize);
  // fPort holds DefaultPort, 0 on this path, until a successful lookup replaces it; a request that
  // cannot start returns with that value and no error.
  fPort = fDefaultPort;
  if (fRequest == 0) {
    fBusy = false;
    return;
  }
  StartTimer();
  // After this wait only Cancel raises; on a time-out or a failed lookup fPort keeps DefaultPort's
  // value.
  WaitUntil([this] { return fServiceFound || fTimedOut || fCancelled; });
  StopTimer();
  ForgetRequest();
  fBusy = false;
  if (fCancelled) {
    RaiseCanceled();
  }
  if (fServiceFound && !fError) {
    std::uint16_t networkPort = 0;
    // The buffer's first two bytes are taken as the port in network order, and ntohs converts
    // them.
    std::memcpy(&networkPort, fLookupBuffer.data(), sizeof networkPort);
    fPort = plat::ntohs(networkPort);
  }
  // Clears the lookup's error so ConnectSocket's wait, which ends on fError, is not ended by it.
  fError = false;
  fErrorCode = 0;
}

void TagSocket::CreateSocket() {
  // An IPv4 stream socket; the receive buffer and the peer-closed mark are reset so nothing from
  // an earlier connection is read.
  fSocket = Winsock().socket(plat::AF_INET_, plat::SOCK_STREAM_, 0);
  if (fSocket == plat::INVALID_SOCKET) {
    RaiseSocketError(Winsock().WSAGetLastError());
  }
  fReceived.Clear();
  fPeerClosed = false;
}

void TagSocket::ConnectSocket() {
  if (fCancelled) {
    RaiseCanceled();
  }
  plat::sockaddr_in_ address;
  address.sin_port = Winsock().htons(fPort);
  address.sin_addr = fRemoteAddress;
  // The select is set before connect, so completion arrives as FD_CONNECT; WSAEWOULDBLOCK from
  // connect only means the connect is still in progress.
  if (Winsock().WSAAsyncSelect(fSocket, fWindow, kSocketMessage, kSelectEvents) != 0) {
    RaiseSocketError(Winsock().WSAGetLastError());
  }
  StartTimer();
  if (Winsock().connect(fSocket, address) != 0) {
    int error = Winsock().WSAGetLastError();
    if (error != plat::WSAEWOULDBLOCK) {
      RaiseSocketError(error);
    }
  }
  fBusy = true;
  // fConnected comes from SocketEvent; a refused connection arrives as an error on the event and
  // ends the wait through fError.
  WaitUntil([this] { return fConnected || fCancelled || fTimedOut || fError; });
  fBusy = false;
  StopTimer();
  if (fCancelled) {
    RaiseCanceled();
  }
  if (fTimedOut) {
    RaiseTimedOut();
  }
  if (fError) {
    RaiseSocketError(fErrorCode);
  }
}

// ---- Lines and streams ---------------------------------------------------------------------------------

// Takes every byte the socket holds now; false when the peer has closed. Raises on a receive error.
bool TagSocket::ReceiveAvailable() {
  char block[kReceiveBlock];
  for (;;) {
    int n = Winsock().recv(fSocket, block, sizeof block);
    if (n > 0) {
      fReceived.Append(block, static_cast<std::size_t>(n));
      // A short read means the socket is drained for now; a full block means more may be waiting,
      // so it reads again.
      if (static_cast<std::size_t>(n) < sizeof block) {
        return true;
      }
      continue;
    }
    if (n == 0) {
      fPeerClosed = true;
      return false;
    }
    int error = Winsock().WSAGetLastError();
    // WSAEWOULDBLOCK means nothing more is waiting; after Cancel a receive error is passed over so
    // the caller's cancellation check reports instead.
    if (error == plat::WSAEWOULDBLOCK || fCancelled) {
      return true;
    }
    RaiseSocketError(error);
  }
}

std::string TagSocket::ReadLine() {
  return ReadLineBefore(plat::kNoDeadline);
}

plat::TimePoint TagSocket::ReplyDeadline() const {
  // TimeOut 30 gives a deadline 30000 ms ahead; the value is widened to 64 bits before
  // multiplying.
  return fTimeOut < 1 ? plat::kNoDeadline : plat::MainLoop().Deadline(std::int64_t{fTimeOut} * 1000);
}

bool TagSocket::HasUnreadBytes() {
  // Drains the socket first, so bytes that arrived before their FD_READ was handled are counted.
  if (fSocket != plat::INVALID_SOCKET && !fPeerClosed) {
    ReceiveAvailable();
  }
  return !fReceived.Empty();
}

std::string TagSocket::ReadLineBefore(plat::TimePoint deadline) {
  if (fSocket == plat::INVALID_SOCKET) {
    RaiseSocketError(kErrNotConnected);
  }
  // The countdown bounds the time without progress and restarts when new bytes arrive, while
  // deadline bounds the whole call.
  StartTimer();
  for (;;) {
    std::size_t length = 0;
    // Looks for a line feed in the first kMaxReplyLine buffered bytes, so a line already buffered
    // is returned without any wait.
    LineBuffer::LineState state = fReceived.FindLine(kMaxReplyLine, length);
    if (state == LineBuffer::LineState::Complete) {
      std::string line = fReceived.Take(length);
      // Strips every trailing CR and LF, so "250 OK\r\n" becomes "250 OK"; a bare LF ending is
      // accepted too.
      while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.pop_back();
      }
      StopTimer();
      // CheckReply may raise; by then the line has left the buffer and the timer is stopped.
      CheckReply(line);
      return line;
    }
    if (state == LineBuffer::LineState::TooLong) {
      // The buffer is dropped before raising, so a later read does not start inside the overlong
      // line.
      fReceived.Clear();
      RaiseSocketError(kSReplyTooLong);
    }
    // When the peer has closed with only part of a line buffered, that part is discarded and the
    // read fails.
    if (fPeerClosed) {
      fReceived.Clear();
      RaiseSocketError(kSConnectionClosed);
    }
    // ready is false when the deadline passes first, and that is reported as a time-out like the
    // countdown.
    bool ready = plat::MainLoop().PumpUntil(
                     [this] { return fReadable || fClosed || fCancelled || fTimedOut || fError; },
                     deadline) == plat::PumpResult::Condition;
    if (fCancelled) {
      RaiseCanceled();
    }
    if (fTimedOut || !ready) {
      RaiseTimedOut();
    }
    if (fError) {
      RaiseSocketError(fErrorCode);
    }
    // Cleared before reading, so an FD_READ posted during recv raises it again for the next pass.
    fReadable = false;
    std::size_t before = fReceived.Size();
    ReceiveAvailable();
    // Only a read that added bytes restarts the countdown; an FD_READ with nothing to take leaves
    // it running.
    if (fReceived.Size() > before) {
      StartTimer();
    }
  }
}

// Each partial send restarts the countdown; WSAEWOULDBLOCK waits for FD_WRITE and the loop tries
// again.
void TagSocket::SendAll(const char* data, std::size_t length) {
  std::size_t sent = 0;
  StartTimer();
  while (sent < length) {
    if (fCancelled) {
      RaiseCanceled();
    }
    if (fTimedOut) {
      RaiseTimedOut();
    }
    int n = Winsock().send(fSocket, data + sent, length - sent);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
      StartTimer();
      continue;
    }
    int error = Winsock().WSAGetLastError();
    if (fCancelled) {
      RaiseCanceled();
    }
    if (error != plat::WSAEWOULDBLOCK) {
      RaiseSocketError(error);
    }
    fWritable = false;
    WaitUntil([this] { return fWritable || fCancelled || fTimedOut || fError; });
    // Cancel and time-out are left to the checks at the loop's top, so they take precedence over
    // an error.
    if (fError && !fCancelled && !fTimedOut) {
      RaiseSocketError(fErrorCode);
    }
  }
  StopTimer();
}

void TagSocket::WriteLine(const std::string& text) {
  if (fSocket == plat::INVALID_SOCKET) {
    RaiseSocketError(kErrNotConnected);
  }
  std::string line = text + "\r\n";
  SendAll(line.data(), line.size());
}

void TagSocket::WriteStream(TStream& stream) {
  if (fSocket == plat::INVALID_SOCKET) {
    RaiseSocketError(kErrNotConnected);
  }
  // Rewinds the stream, so bytes the caller had already read are sent too.
  stream.SetPosition(0);
  std::int64_t size = stream.Size();
  std::vector<char> block(static_cast<std::size_t>(kSendBlock));
  std::int64_t position = 0;
  std::int64_t reported = 0;
  for (;;) {
    std::int64_t n = stream.Read(block.data(), kSendBlock);
    if (n <= 0) {
      break;
    }
    SendAll(block.data(), static_cast<std::size_t>(n));
    position += n;
    // Reports each whole piece crossed: a first block of 65504 bytes gives 32 calls, at 2047, 4094
    // and so on up to 65504.
    for (; reported + kStreamChunk <= position; reported += kStreamChunk) {
      ReportProgress(reported + kStreamChunk, size);
    }
    // The Cancel button and timers run between blocks even when the socket never has to wait.
    PumpOnce();
  }
  // A final short piece is reported at the exact position: a 5000-byte stream reports 2047, 4094,
  // then 5000.
  if (reported < position) {
    ReportProgress(position, size);
  }
  // A Cancel caught by the last PumpOnce has no later send to raise it, so it is checked here.
  if (fCancelled) {
    RaiseCanceled();
  }
  if (OnProgress) {
    OnProgress(this, 0);
  }
}

void TagSocket::ReportProgress(std::int64_t position, std::int64_t size) {
  // Empty streams are skipped so there is no division by zero; 2047 of 5000 bytes gives
  // lround(40.94) = 41.
  if (OnProgress && size > 0) {
    OnProgress(this, static_cast<int>(std::lround(static_cast<double>(position) * 100.0 / size)));
  }
}

// ---- Closing -------------------------------------------------------------------------------------------

void TagSocket::Close() {
  // OnClosing still sees the socket; fSocket is invalidated before closesocket, so OnClosed and
  // any late event see none.
  if (fSocket != plat::INVALID_SOCKET) {
    if (OnClosing) {
      OnClosing(this);
    }
    plat::SOCKET socket = fSocket;
    fSocket = plat::INVALID_SOCKET;
    Winsock().closesocket(socket);
    if (OnClosed) {
      OnClosed(this);
    }
    fBusy = false;
  }
  // The dial-up step is cancelled even when no socket was open.
  if (fDialUp != nullptr) {
    fDialUp->Cancel();
  }
}

// Only sets the flag and closes; the running wait sees fCancelled at its next check and raises
// ECanceledError there.
void TagSocket::Cancel() {
  fCancelled = true;
  if (OnCancel) {
    OnCancel(this);
  }
  ForgetRequest();
  Close();
}

// Clears every wait flag and any pending lookup; the socket, the receive buffer and the timer are
// left as they are.
void TagSocket::ResetState() {
  fCancelled = false;
  fTimedOut = false;
  ForgetRequest();
  fError = false;
  fErrorCode = 0;
  fHostFound = false;
  fServiceFound = false;
  fConnected = false;
  fReadable = false;
  fWritable = false;
  fClosed = false;
  fBusy = false;
}
