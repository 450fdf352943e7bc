/*
 * Drives one TCP socket through a hidden window. The platform posts socket events and host lookups
 * to that window, and the component posts itself kSendNext and kReadNext messages so that sending
 * and reading go on in bounded passes. Calls such as Connect, SendBuffer, SendFile, Read, ReadLn,
 * CaptureFile and Accept set flags and then pump the event loop until the window handler changes
 * the shared state (fConnected, fSendDone, fNotified, fCanceled, fTimedOut and others). A
 * TThreadTimer calls Abort when a wait runs past Timeout. Outgoing bytes come from fSendBuffer or
 * a file, and incoming bytes go into a LineBuffer or a capture file, converted in text mode; fBusy
 * keeps a send pass and a read pass from nesting.
 */
#include "network/tcp/NetSock.h"

#include "platform/core/Finally.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "framework/rtl/SysUtils.h"
#include "network/tcp/ReplyReader.h"
#include "platform/core/EventLoop.h"

namespace {

// The same size is used to allocate fLookupBuffer and is passed to the lookup request, so the two
// always agree.
constexpr int kLookupBufferSize = 1024;
// Bounds each recv and each send from fSendBuffer. Chunk() allocates at least this many bytes.
constexpr std::size_t kChunkSize = 1024 * 1024;  // one receive
// One read of the file being sent: small enough to stay in the processor's cache between the read and
// the send that copies it again, large enough to make the system calls few.
constexpr std::int64_t kFileSendChunk = 512 * 1024;
// A text-mode send converts one read of the file into the chunk buffer, where it may double.
static_assert(kChunkSize >= 2 * kFileSendChunk);
// The most one write notification sends before it lets other messages, timers and Cancel run.
constexpr std::int64_t kSendPassBytes = 16 << 20;
// Each window holds only this one timer, so KillTimer, SetTimer and the WM_TIMER test all use this
// id.
constexpr int kTimerId = 1;

// Shared by every component. The library is started when the count goes from 0 to 1, and cleaned
// up when it drops back to 0.
int startedSockets = 0;  // live components that started the sockets library

// Used for the file-open and file-write errors, whose numbers come from errno rather than from the
// sockets library.
std::string SystemReason(int error) {
  return std::strerror(error);
}

// Writes all bytes; false with the system's error number when the file refuses them.
bool WriteAll(int file, const char* data, std::size_t length, int& error) {
  // A partial write advances the pointer and writes the rest. An interrupted call is retried, and
  // any other error ends the loop with that errno.
  while (length > 0) {
    ssize_t n = ::write(file, data, length);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      error = errno;
      return false;
    }
    data += n;
    length -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

// Raised by the send, read, capture and accept paths after a cancel. Each of them clears the
// cancel first.
void RaiseSocketAborted() {
  throw EAbortError("Socket send aborted");
}

// Fields are counted from 1. For text "a,b,c" and separator ',', n=2 skips past the first comma to
// start 2, ends at the comma at 3 and gives "b". n=3 gives "c", and n=4 gives "" because the third
// search finds no separator; n below 1 is empty too.
std::string ExtractField(const std::string& text, char separator, int n) {
  if (n < 1) {
    return {};
  }
  std::size_t start = 0;
  for (int field = 1; field < n; ++field) {
    std::size_t at = text.find(separator, start);
    if (at == std::string::npos) {
      return {};
    }
    start = at + 1;
  }
  std::size_t end = text.find(separator, start);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// ---- TThreadTimer --------------------------------------------------------------------------------------

TThreadTimer::TThreadTimer(TComponent* owner) : TComponent(owner) {
  // The window procedure captures this, so the window must be freed before the object is; the
  // destructor does that.
  fWindow = plat::MainLoop().AllocateHWnd(
      [this](HWND, UINT msg, WPARAM wParam, LPARAM) { return WindowProc(msg, wParam); });
}

// Stops the timer before freeing the window it is bound to.
TThreadTimer::~TThreadTimer() {
  plat::MainLoop().KillTimer(fWindow, kTimerId);
  plat::MainLoop().DeallocateHWnd(fWindow);
}

void TThreadTimer::Publish(Publisher<TThreadTimer>& p) {
  // The published defaults are 1000 for Interval and true for Enabled.
  p.Property("Interval", &TThreadTimer::Interval, &TThreadTimer::SetInterval).Default(1000u);
  p.Property("Enabled", &TThreadTimer::Enabled, &TThreadTimer::SetEnabled).Default(true);
  p.Event("OnTimer", &TThreadTimer::fOnTimer);
}

// A timer read from a form resource starts once its handler is bound.
void TThreadTimer::Loaded() {
  // While csLoading is set, UpdateTimer returns without starting anything, so the timer is started
  // here once all properties are read.
  TComponent::Loaded();
  UpdateTimer();
}

void TThreadTimer::SetInterval(unsigned value) {
  fInterval = value;
  UpdateTimer();
}

void TThreadTimer::SetEnabled(bool value) {
  fEnabled = value;
  UpdateTimer();
}

void TThreadTimer::SetOnTimer(TTimerEvent value) {
  fOnTimer = std::move(value);
  UpdateTimer();
}

// The timer is always killed first, so any change of interval, state or handler restarts the count
// from zero. It starts again only when the interval is nonzero, the timer is enabled and a handler
// is bound; a refused SetTimer raises.
void TThreadTimer::UpdateTimer() {
  plat::MainLoop().KillTimer(fWindow, kTimerId);
  if (ComponentState().Contains(csLoading)) {
    return;
  }
  if (fInterval != 0 && fEnabled && fOnTimer) {
    if (plat::MainLoop().SetTimer(fWindow, kTimerId, fInterval) == 0) {
      throw Exception("No Timer");
    }
  }
}

// Only this component's timer id is handled, and only while a handler is bound. Exceptions from
// the handler go to the loop's HandleException instead of leaving the window procedure, and the
// result is always 0.
LRESULT TThreadTimer::WindowProc(UINT msg, WPARAM wParam) {
  if (msg == WM_TIMER && wParam == kTimerId && fOnTimer) {
    try {
      // A copy is called, so a handler that replaces fOnTimer through SetOnTimer does not destroy
      // the callable that is running.
      TTimerEvent handler = fOnTimer;
      handler(this);
    } catch (...) {
      plat::MainLoop().HandleException(std::current_exception());
    }
  }
  return 0;
}

// ---- Life cycle ----------------------------------------------------------------------------------------

void TNetSock::Publish(Publisher<TNetSock>& p) {
  p.Property("About", &TNetSock::About);
  p.Event("OnConnect", &TNetSock::OnConnect);
  p.Event("OnDisconnect", &TNetSock::OnDisconnect);
  p.Event("OnInvalidHost", &TNetSock::OnInvalidHost);
  p.Event("OnHostResolved", &TNetSock::OnHostResolved);
  p.Event("OnStatus", &TNetSock::OnStatus);
  p.Event("OnConnectionFailed", &TNetSock::OnConnectionFailed);
  p.Property("Timeout", &TNetSock::Timeout, &TNetSock::SetTimeout).Default(0);
  p.Property("ReportLevel", &TNetSock::ReportLevel, &TNetSock::SetReportLevel).Default(1);
  p.Property("Port", &TNetSock::Port, &TNetSock::SetPort);
  p.Property("Host", &TNetSock::Host, &TNetSock::SetHost);
}

// The window comes first, because the timer's handler and the socket's notifications both depend
// on it. The timer is disabled before its handler is bound, so binding the handler (which calls
// UpdateTimer) cannot start it. InitializeSocket then starts the library if needed and creates the
// first socket.
TNetSock::TNetSock(TComponent* owner) : TComponent(owner), fLookupBuffer(kLookupBufferSize) {
  fWindow = plat::MainLoop().AllocateHWnd(
      [this](HWND, UINT msg, WPARAM wParam, LPARAM lParam) { return WindowProc(msg, wParam, lParam); });
  fTimer = std::make_unique<TThreadTimer>();
  fTimer->SetEnabled(false);
  fTimer->SetOnTimer([this](TThreadTimer* sender) { TimerTriggered(sender); });
  ReportStatus(kReportTrace, "Create");
  InitializeSocket();
}

// Order matters here. Cancel ends any wait, an outstanding lookup is withdrawn, and the timer goes
// so Abort cannot fire. fDestroying stops CloseConnection from creating a replacement socket, and
// the window is freed last.
TNetSock::~TNetSock() {
  ReportStatus(kReportTrace, "Destroy");
  Cancel();
  if (fLookup != 0) {
    plat::WSACancelAsyncRequest(fLookup);
  }
  fTimer.reset();
  fDestroying = true;
  IgnoreFailures([this] { CloseConnection(); });  // a socket that fails to close is gone all the same
  // fStarted is cleared when InitializeSocket fails, so a failed start is not counted down twice.
  if (fStarted && --startedSockets == 0) {
    plat::WSACleanup();
  }
  plat::MainLoop().DeallocateHWnd(fWindow);
}

// The count rises before the try block, so every failure inside it, including one raised by
// CreateSocket through CheckSocketError, takes the count back down and cleans up if this was the
// last user. It then raises one general ESockError. Only the component that starts the library
// fills fWinsockInfo; later components leave it as it was.
void TNetSock::InitializeSocket() {
  ReportStatus(kReportTrace, "Initializing Winsock");
  ++startedSockets;
  fStarted = true;
  try {
    if (startedSockets == 1) {
      plat::WSADATA data;
      if (plat::WSAStartup(0x0101, &data) != 0) {
        throw ESockError("start-up");
      }
      // Each version is written as its low byte, a dot, then its high byte.
      fWinsockInfo.Add("Version= " + std::to_string(data.wVersion & 0xFF) + "." +
                       std::to_string(data.wVersion >> 8));
      fWinsockInfo.Add("High Version= " + std::to_string(data.wHighVersion & 0xFF) + "." +
                       std::to_string(data.wHighVersion >> 8));
      fWinsockInfo.Add("Description= " + data.szDescription);
      fWinsockInfo.Add("System= " + data.szSystemStatus);
      fWinsockInfo.Add("Max Sockets= " + std::to_string(data.iMaxSockets));
      fWinsockInfo.Add("Max Udp pack size= " + std::to_string(data.iMaxUdpDg));
    }
    CreateSocket(true);
  } catch (const Exception&) {
    fStarted = false;
    if (--startedSockets == 0) {
      plat::WSACleanup();
    }
    throw ESockError("Initializaton of windows sockets failed");
  }
}

// A fresh stream socket selected for every notification. The first socket of a component resets its
// connection on close; later ones close gracefully.
void TNetSock::CreateSocket(bool resetOnClose) {
  fSelectOff = false;
  // The first socket is created with IPPROTO_TCP and later ones with protocol 0. fSelectOff was
  // cleared above because the new socket is selected for every event below.
  fSocket = plat::socket(plat::AF_INET_, plat::SOCK_STREAM_, resetOnClose ? plat::IPPROTO_TCP_ : 0);
  if (fSocket == plat::INVALID_SOCKET) {
    // CheckSocketError raises unless the last error passes its test against WSAEWOULDBLOCK. In
    // that case this returns with fSocket invalid.
    CheckSocketError(plat::WSAEWOULDBLOCK);
    return;
  }
  if (resetOnClose) {
    // Linger on with a zero timeout makes the close reset the connection.
    plat::setsockopt(fSocket, plat::SOL_SOCKET_, plat::SO_LINGER_, plat::linger_{1, 0});
  }
  plat::WSAAsyncSelect(fSocket, fWindow, kSocketNotify, plat::FD_ALL_EVENTS);
}

// A socket whose connect failed, timed out or was cancelled cannot connect again: it is replaced.
void TNetSock::ReplaceFailedSocket() {
  // The old handle is closed first. Notifications still queued for it then fail the socket match
  // in SocketWindowMessage and are dropped.
  if (fSocket != plat::INVALID_SOCKET) {
    plat::closesocket(fSocket);
    fSocket = plat::INVALID_SOCKET;
  }
  CreateSocket(false);
}

// ---- Status, errors, timer -----------------------------------------------------------------------------

void TNetSock::ReportStatus(int level, const std::string& text) {
  // A message whose level is above fReportLevel is dropped entirely, and fStatusText keeps its
  // previous value. With the default level 1, trace messages are dropped.
  if (fReportLevel < level) {
    return;
  }
  fStatusText = text;
  if (OnStatus) {
    OnStatus(this, text);
  }
}

// The number as the system wrote it, and what it means where there are words for it.
std::string TNetSock::ErrorText(int error) {
  return plat::SocketErrorWithWords("Unknown Error No. " + std::to_string(error), error);
}

// Reads the last error itself, so it must be called straight after the failing call. It returns
// empty when every bit of expected is set in that error. Otherwise OnError gets the number cut to
// 16 bits with its text, and ESockError is raised.
std::string TNetSock::CheckSocketError(int expected) {
  ReportStatus(kReportErrors, "Checking Error In Error Manager");
  fLastErrorNo = plat::WSAGetLastError();
  if ((fLastErrorNo & expected) == expected) {
    return {};
  }
  std::string text = ErrorText(fLastErrorNo);
  if (OnError) {
    OnError(this, static_cast<std::uint16_t>(fLastErrorNo), text);
  }
  throw ESockError(text);
}

// fTimedOut is cleared even when Timeout is 0. In that case no timer runs and the wait is bounded
// only by its other conditions.
void TNetSock::TimerOn() {
  fTimedOut = false;
  if (fTimeout > 0) {
    fTimer->SetInterval(static_cast<unsigned>(fTimeout));
    fTimer->SetEnabled(true);
    ReportStatus(kReportTrace, "Timer On");
  }
}

void TNetSock::TimerOff() {
  fTimer->SetEnabled(false);
  ReportStatus(kReportTrace, "Timer Off");
}

// Works as a one-shot: the timer is stopped before fTimedOut is set and Abort is called, so each
// TimerOn gives at most one trigger.
void TNetSock::TimerTriggered(TThreadTimer*) {
  ReportStatus(kReportTrace, "Timer Triggered");
  TimerOff();
  fTimedOut = true;
  Abort();
}

// Clears the cancel, and gives back the notifications a read switched off while it was set, so that a
// connection that goes on after a cancel still hears from its peer.
void TNetSock::ClearCanceled() {
  fCanceled = false;
  // Notifications are selected again only when a read switched them off and a socket exists.
  if (fSelectOff && fSocket != plat::INVALID_SOCKET) {
    plat::WSAAsyncSelect(fSocket, fWindow, kSocketNotify, plat::FD_ALL_EVENTS);
  }
  fSelectOff = false;
}

// Only sets the flag. Each pumping wait sees it on its next check, and it stays set until
// ClearCanceled.
void TNetSock::Cancel() {
  ReportStatus(kReportTrace, "Canceling");
  fCanceled = true;
}

// The offset is kept only while resume is on. SendFile clamps it to the file size, and CaptureFile
// ignores it and appends at the file's end.
void TNetSock::SetResume(bool on, std::int64_t offset) {
  fResume = on;
  fResumeOffset = on ? offset : 0;
}

// Applies only to the socket that exists now. The sockets CreateSocket makes later are created
// with false and set no linger.
void TNetSock::SetLinger(bool on, int seconds) {
  if (fSocket != plat::INVALID_SOCKET) {
    plat::setsockopt(
        fSocket, plat::SOL_SOCKET_, plat::SO_LINGER_,
        plat::linger_{static_cast<std::uint16_t>(on ? 1 : 0), static_cast<std::uint16_t>(seconds)});
  }
}

// Pumps the event loop until the condition holds or the bound (milliseconds, negative: none) runs out.
bool TNetSock::WaitFor(const std::function<bool()>& condition, std::int64_t boundMs) {
  // True only when the condition held, false when the deadline came first. Several callers ignore
  // the result and decide from their flags instead.
  plat::EventLoop& loop = plat::MainLoop();
  return loop.PumpUntil(condition, loop.Deadline(boundMs)) == plat::PumpResult::Condition;
}

// ---- Connecting ----------------------------------------------------------------------------------------

void TNetSock::ResolveRemoteHost() {
  ReportStatus(kReportTrace, "Resolve Host");
  // When a proxy is set, its name is resolved instead of Host.
  const std::string& name = fProxy.empty() ? fHost : fProxy;
  // A dotted address needs no lookup, so no timer is started and no wait happens.
  std::uint32_t dotted = plat::inet_addr(name);
  if (dotted != plat::INADDR_NONE_) {
    fAddress = dotted;
    return;
  }
  // 0 marks the address as unresolved, and Connect tests for that value.
  fAddress = 0;
  TimerOn();
  fNotified = false;
  fLookupError = 0;
  fLookup =
      plat::WSAAsyncGetHostByName(fWindow, kLookupNotify, name, fLookupBuffer.data(), kLookupBufferSize);
  // A request refused at once (handle 0) is not waited on and ends as "Host Lookup Failed" below.
  if (fLookup != 0) {
    WaitFor([this] { return fNotified || fTimedOut || fCanceled; });
  }
  TimerOff();
  bool started = fLookup != 0;
  // A request still outstanding after a timeout or cancel is withdrawn before the handle is
  // cleared.
  if (started && !fNotified) {
    plat::WSACancelAsyncRequest(fLookup);
  }
  fLookup = 0;
  // Timeout and cancel are tested before the result and carry kinds that Connect passes on
  // unchanged.
  if (fTimedOut) {
    throw ESockError("Host Lookup Timed Out", SockFailure::LookupTimedOut);
  }
  if (fCanceled) {
    throw ESockError("Host Lookup Canceled", SockFailure::LookupCanceled);
  }
  plat::HostEntry entry;
  // The entry is copied out of the byte buffer the lookup filled. With no addresses the lookup
  // counts as failed; otherwise the first address is used.
  std::memcpy(&entry, fLookupBuffer.data(), sizeof entry);
  if (!started || fLookupError != 0 || entry.count == 0) {
    throw ESockError("Host Lookup Failed");
  }
  fAddress = entry.addresses[0];
  if (OnHostResolved) {
    OnHostResolved(this);
  }
}

// The cancel is cleared first, so a cancel left from an earlier operation cannot end this connect.
// A lookup failure other than a timeout or cancel gives OnInvalidHost one chance: if it sets
// handled, the lookup runs once more. A second failure, or an unhandled first one, raises "Null
// Remote Address".
void TNetSock::Connect() {
  ReportStatus(kReportTrace, "Connecting");
  ClearCanceled();
  if (fConnected) {
    throw ESockError("Already connected");
  }
  for (bool retried = false;;) {
    try {
      ResolveRemoteHost();
    } catch (const ESockError& e) {
      if (e.Kind() == SockFailure::LookupTimedOut || e.Kind() == SockFailure::LookupCanceled) {
        throw;
      }
      fAddress = 0;
    }
    if (fAddress != 0) {
      break;
    }
    bool handled = false;
    if (!retried && OnInvalidHost) {
      OnInvalidHost(this, handled);
    }
    if (retried || !handled) {
      throw ESockError("Null Remote Address");
    }
    retried = true;
  }
  fRemote = plat::sockaddr_in_();
  // The proxy's port takes the place of Port whenever a proxy name is set.
  fRemote.sin_port = plat::htons(static_cast<std::uint16_t>(fProxy.empty() ? fPort : fProxyPort));
  fRemote.sin_addr = fAddress;
  fNotified = false;
  fNoError = true;
  // The socket does not block, so WSAEWOULDBLOCK is the normal result. FD_CONNECT later sets
  // fConnected through SocketEvent.
  if (plat::connect(fSocket, fRemote) != 0 && plat::WSAGetLastError() != plat::WSAEWOULDBLOCK) {
    fLastErrorNo = plat::WSAGetLastError();
    fNoError = false;  // refused at once: no notification will come
  }
  TimerOn();
  // SocketWindowMessage recomputes fNoError for every message on this socket, so an FD_CONNECT
  // that carries an error also ends this wait.
  WaitFor([this] { return fConnected || fTimedOut || fCanceled || !fNoError; });
  TimerOff();
  // Success needs a connection with no timeout, cancel or error. Anything else replaces the
  // socket, so a later Connect gets a socket that can still connect.
  if (fConnected && !fTimedOut && !fCanceled && fNoError) {
    return;
  }
  fConnected = false;
  ReplaceFailedSocket();
  if (OnConnectionFailed) {
    OnConnectionFailed(this);
  }
  // The message chooses timeout over cancel over other failures.
  throw ESockError(fTimedOut   ? "Connection Timed Out"
                   : fCanceled ? "Connection Canceled"
                               : "Connection Failed");
}

void TNetSock::Disconnect() {
  ReportStatus(kReportTrace, "Disconnecting");
  CloseConnection();
}

// OnConnectionRequired may connect. The handled flag it sets is not read; only fConnected decides.
void TNetSock::RequireConnection() {
  if (fConnected) {
    return;
  }
  if (OnConnectionRequired) {
    bool handled = false;
    OnConnectionRequired(this, handled);
    if (fConnected) {
      return;
    }
  }
  throw Exception("Not Connected");
}

// fSocket is cleared before closesocket. A nested call then returns at once, and messages still
// queued for the old handle are dropped. When the close fails, CheckSocketError decides, and
// neither a fresh socket nor OnDisconnect follows.
void TNetSock::CloseConnection() {
  ReportStatus(kReportBuffers, "Request Close Socket");
  fConnected = false;
  if (fSocket == plat::INVALID_SOCKET) {
    return;
  }
  plat::SOCKET closing = fSocket;
  fSocket = plat::INVALID_SOCKET;
  if (plat::closesocket(closing) != 0) {
    CheckSocketError(plat::WSAEWOULDBLOCK);
    return;
  }
  // The fresh socket comes first, so that a handler that raises cannot leave the component without one.
  if (!fDestroying) {
    CreateSocket(false);
  }
  // Runs for a local Disconnect and for a peer's close reached through HandleClose.
  if (OnDisconnect) {
    OnDisconnect(this);
  }
}

// ---- Sending -------------------------------------------------------------------------------------------

void TNetSock::Write(const std::string& text) {
  ReportStatus(kReportTrace, "Write");
  // The text stops at its first NUL and at kMaxWriteText. find gives npos when there is no NUL, so
  // it never wins the min. For "ab\0cd", 2 bytes "ab" are sent.
  std::size_t length = std::min({text.size(), kMaxWriteText, text.find('\0')});
  SendBuffer(text.substr(0, length));
}

void TNetSock::WriteLn(const std::string& text) {
  ReportStatus(kReportTrace, "Writeln");
  // Adds CR LF before Write's truncation is applied.
  Write(text + "\r\n");
}

void TNetSock::SendBuffer(const char* buffer, std::uint16_t length) {
  // A length of 0 means the buffer ends with a NUL and is measured with strlen.
  std::size_t size = length != 0 ? length : std::strlen(buffer);
  SendBuffer(std::string(buffer, size));
}

void TNetSock::SendBuffer(const std::string& bytes) {
  ReportStatus(kReportBuffers, "Sending Buffer");
  // When a cancel is already set, nothing is queued and the call goes straight to the abort below.
  if (!fCanceled) {
    fSendBuffer += bytes;
    fSendDone = false;
    fSendFailed = false;
    // Sending starts from the window handler, which the wait below pumps.
    PostSelf(kSendNext);
    WaitFor([this] { return fSendDone || fCanceled || fSendFailed || !fConnected; });
  }
  if (fCanceled) {
    ClearCanceled();
    RaiseSocketAborted();
  }
  // The failure text uses the socket error when a send failed. Otherwise the connection ended
  // first. Unsent bytes are dropped so they do not go out ahead of a later send.
  if (!fSendDone) {
    fSendBuffer.clear();
    throw ESockError(fSendFailed ? ErrorText(fLastErrorNo) : "Not Connected");
  }
}

// Guards against nesting with ReadToStream. A send pass put off while a read runs is reposted by
// the read's cleanup, and this pass's cleanup reposts a read that was put off.
void TNetSock::WriteFromStream() {
  if (fBusy) {
    fWriteAgain = true;
    return;
  }
  fBusy = true;
  plat::Finally done([this] {
    fBusy = false;
    if (fReadAgain) {
      fReadAgain = false;
      PostSelf(kReadNext);
    }
  });
  ReportStatus(kReportTrace, "WriteFromStream");
  SendChunk();
}

bool TNetSock::SendWaiting() const {
  // Sending continues only while bytes or file data remain and no cancel, send failure or
  // disconnect has happened.
  bool waiting = fFileMode ? !FileSent() : !fSendBuffer.empty();
  return waiting && !fCanceled && !fSendFailed && fConnected;
}

// Sends until the socket would block (its write notification resumes), everything is sent, or one pass's
// bytes are reached (the next pass is posted, so that the loop delivers timers and Cancel in between).
// OnPacketSent follows every chunk handed to the socket.
void TNetSock::SendChunk() {
  std::int64_t passed = 0;
  while (SendWaiting()) {
    if (passed >= kSendPassBytes) {
      PostSelf(kSendNext);
      return;
    }
    // A file send goes through the chunk buffer. A buffered send offers at most kChunkSize bytes
    // of fSendBuffer at a time.
    std::int64_t sent =
        fFileMode ? SendFromFile()
                  : plat::send(fSocket, fSendBuffer.data(), std::min(fSendBuffer.size(), kChunkSize));
    if (sent < 0) {
      fLastErrorNo = plat::WSAGetLastError();
      // A would-block result is not a failure: the next FD_WRITE resumes the pass. Any other error
      // sets fSendFailed, which ends the waits.
      fSendFailed = fLastErrorNo != plat::WSAEWOULDBLOCK;
      return;
    }
    fBytesSent += sent;
    passed += sent;
    if (!fFileMode) {
      fSendBuffer.erase(0, static_cast<std::size_t>(sent));
    }
    // Recomputed after every chunk, so the waiting call sees completion as soon as the last byte
    // is handed over.
    fSendDone = fFileMode ? FileSent() : fSendBuffer.empty();
    if (fCounting && OnPacketSent) {
      OnPacketSent(this);
    }
  }
}

// One chunk of the file from the next byte to send: read into the chunk buffer, then sent. (sendfile would
// spare this process a copy, but over loopback the receiver then copies from page-cache pages that no
// processor touched lately instead of from bytes just written, and the receiver is the slower side.)
std::int64_t TNetSock::SendFromFile() {
  // Bytes from fPendingStart to fPendingEnd are left from a partial send. They go out before the
  // file is read again.
  if (fPendingStart == fPendingEnd && fTextMode) {
    if (!ReadTextChunk()) {
      return -1;
    }
  } else if (fPendingStart == fPendingEnd) {
    char* buffer = Chunk();
    // Example: a 1,300,000-byte file with 1,048,576 bytes sent has 251,424 left, which is under
    // kFileSendChunk, so one read of 251,424 bytes finishes it. In binary mode fBytesSent is also
    // the offset of the next unread byte, because reads happen only once the pending bytes are
    // gone.
    std::size_t wanted = static_cast<std::size_t>(
        std::min({fFileSize - fBytesSent, kFileSendChunk, static_cast<std::int64_t>(fChunk.size())}));
    ssize_t n = ::pread(fFile.Get(), buffer, wanted, fBytesSent);
    // A read that gives nothing or fails counts as a send failure with WSAEINVAL, so the waiting
    // SendFile raises.
    if (n <= 0) {
      fSendFailed = true;
      fLastErrorNo = plat::WSAEINVAL;
      return -1;
    }
    fPendingStart = 0;
    fPendingEnd = static_cast<std::size_t>(n);
  }
  // On a negative result the pending range is left unchanged, and SendChunk reads the socket
  // error.
  int sent = plat::send(fSocket, fChunk.data() + fPendingStart, fPendingEnd - fPendingStart);
  if (sent > 0) {
    fPendingStart += static_cast<std::size_t>(sent);
  }
  return sent;
}

// Every byte of the file is on its way: in text mode, every byte read and its converted form sent.
bool TNetSock::FileSent() const {
  // In text mode fBytesSent counts converted bytes on the wire and cannot be compared with the
  // file size. Completion is judged by bytes read plus an empty pending range.
  return fTextMode ? fFileRead >= fFileSize && fPendingStart == fPendingEnd : fBytesSent >= fFileSize;
}

// Text mode: the next read of the file, converted into the chunk buffer as the pending bytes.
bool TNetSock::ReadTextChunk() {
  // Converted output goes into the chunk buffer. The static_assert on kChunkSize gives it room for
  // output up to twice one read.
  fTextBuffer.resize(static_cast<std::size_t>(kFileSendChunk));
  const auto wanted = static_cast<std::size_t>(std::min(fFileSize - fFileRead, kFileSendChunk));
  ssize_t n = ::pread(fFile.Get(), fTextBuffer.data(), wanted, fFileRead);
  if (n <= 0) {
    fSendFailed = true;
    fLastErrorNo = plat::WSAEINVAL;
    return false;
  }
  // fFileRead counts file bytes read, not the converted bytes.
  fFileRead += n;
  fPendingStart = 0;
  fPendingEnd = fToWire.Convert(fTextBuffer.data(), static_cast<std::size_t>(n), Chunk());
  return true;
}

// The file opens read-only and its size comes from fstat. The cleanup closes the file and leaves
// file mode however the call ends.
void TNetSock::SendFile(const std::string& fileName) {
  ReportStatus(kReportTrace, "SendFile");
  plat::FileHandle file = plat::FileHandle::Open(fileName, O_RDONLY);
  if (!file.Valid()) {
    throw EFOpenError("Cannot open file \"" + fileName + "\". " + SystemReason(file.Error()));
  }
  struct stat info {};
  ::fstat(file.Get(), &info);
  ::posix_fadvise(file.Get(), 0, 0, POSIX_FADV_SEQUENTIAL);  // the whole file is read once, in order
  fFile = std::move(file);
  fFileSize = info.st_size;
  fCounting = true;
  fFileMode = true;
  plat::Finally cleanup([this] {
    fFile.Close();
    fCounting = false;
    fFileMode = false;
  });
  // With resume on, sending starts at the clamped offset. For example, an offset of 5000 into a
  // 3000-byte file starts at 3000, so fSendDone is true before anything is posted.
  fBytesSent = fResume ? std::min(fResumeOffset, fFileSize) : 0;
  fFileRead = fBytesSent;
  // Each file gets a fresh converter, so no state carries over from an earlier send.
  fToWire = TextToWire();
  fPendingStart = fPendingEnd = 0;
  fSendDone = FileSent();
  fSendFailed = false;
  // Part of the wait condition: a zero-length file ends the wait at once.
  fBytesTotal = fFileSize;
  PostSelf(kSendNext);
  WaitFor([this] { return fSendDone || fCanceled || fBytesTotal <= 0 || fSendFailed || !fConnected; });
  if (fCanceled) {
    ClearCanceled();
    RaiseSocketAborted();
  }
  if (fSendFailed) {
    throw ESockError(ErrorText(fLastErrorNo));
  }
  // The count reported is file bytes consumed: bytes read in text mode, bytes sent otherwise.
  if (!fSendDone && fBytesTotal > 0) {
    throw ESockError("Connection closed after " + std::to_string(fTextMode ? fFileRead : fBytesSent) +
                     " of " + std::to_string(fFileSize) + " bytes");
  }
}

// ---- Receiving -----------------------------------------------------------------------------------------

char* TNetSock::Chunk() {
  // Allocated once, on first use, at the larger of the two sizes. The same buffer holds received
  // chunks, binary file reads and text-mode conversion output.
  if (fChunk.empty()) {
    fChunk.resize(std::max(kChunkSize, static_cast<std::size_t>(kFileSendChunk)));
  }
  return fChunk.data();
}

void TNetSock::ReadToStream() {
  // While a cancel is set, this socket's notifications are switched off, so further data waits in
  // the socket until ClearCanceled selects them again.
  if (fCanceled && fSocket != plat::INVALID_SOCKET) {
    plat::WSAAsyncSelect(fSocket, fWindow, 0, 0);
    fSelectOff = true;
  }
  // Mirrors WriteFromStream: a read put off here is reposted by the send pass's cleanup.
  if (fBusy) {
    fReadAgain = true;
    return;
  }
  fBusy = true;
  plat::Finally done([this] {
    fBusy = false;
    if (fWriteAgain) {
      fWriteAgain = false;
      PostSelf(kSendNext);
    }
  });
  ReportStatus(kReportTrace, "ReadToStream");
  ReceiveChunk();
}

void TNetSock::ReceiveChunk() {
  // A full line buffer pauses reading. ResumeReading restarts it once Read or ReadLn take bytes
  // out.
  if (!fFileMode && fReceived.Size() >= kMaxBuffered) {
    fReadPaused = true;  // taking bytes resumes reading
    return;
  }
  std::int64_t received = fFileMode ? ReceiveIntoFile() : plat::recv(fSocket, Chunk(), kChunkSize);
  if (received < 0) {
    int error = plat::WSAGetLastError();
    if (error == plat::WSAEWOULDBLOCK) {
      return;  // nothing there (a second notification for data already taken)
    }
    fLastErrorNo = error;
    // Other errors are reported to OnError but leave the connection open; only FD_CLOSE ends it.
    if (OnError) {
      OnError(this, static_cast<std::uint16_t>(error), ErrorText(error));
    }
    return;
  }
  // 0 bytes is not treated as the end here; the close arrives as FD_CLOSE.
  if (received == 0) {
    return;
  }
  if (!fFileMode) {
    fReceived.Append(fChunk.data(), static_cast<std::size_t>(received));
  }
  CountReceived(received);
  // A full chunk may mean more data waits, so another pass is posted instead of waiting for the
  // next FD_READ. A shorter read waits for that notification.
  if (received == static_cast<std::int64_t>(kChunkSize)) {
    PostSelf(kReadNext);
  }
}

// One chunk from the socket straight into the capture file.
std::int64_t TNetSock::ReceiveIntoFile() {
  if (fTextMode) {
    return ReceiveTextIntoFile();
  }
  int fileError = 0;
  // recvfile moves socket bytes into the file. A file-side error is kept apart from the socket
  // result and sets fWriteFailed, which ends CaptureFile's wait.
  std::int64_t moved =
      plat::recvfile(fSocket, fFile.Get(), static_cast<std::int64_t>(kChunkSize), &fileError);
  if (fileError != 0) {
    fWriteFailed = true;
    fWriteErrno = fileError;
  }
  return moved;
}

// Text mode: one chunk from the socket, converted on its way into the capture file.
std::int64_t TNetSock::ReceiveTextIntoFile() {
  // Text mode goes through the chunk buffer, because the bytes must be converted before they are
  // written.
  const int received = plat::recv(fSocket, Chunk(), kChunkSize);
  if (received > 0) {
    WriteCaptured(fChunk.data(), static_cast<std::size_t>(received));
  }
  return received;
}

// Received bytes into the capture file, converted in text mode. After a failed write nothing more is
// written: the capture ends with that failure.
void TNetSock::WriteCaptured(const char* data, std::size_t length) {
  if (fWriteFailed) {
    return;
  }
  if (!fTextMode) {
    fWriteFailed = !WriteAll(fFile.Get(), data, length, fWriteErrno);
    return;
  }
  if (fTextBuffer.size() < length + 1) {
    fTextBuffer.resize(length + 1);
  }
  const std::size_t converted = fFromWire.Convert(data, length, fTextBuffer.data());
  fWriteFailed = !WriteAll(fFile.Get(), fTextBuffer.data(), converted, fWriteErrno);
}

// Text mode: a CR that ended the data is data.
void TNetSock::FinishCapturedText() {
  // Finish reports how many bytes the converter still held. That byte is written only when no
  // earlier write failed.
  char held = 0;
  if (fFromWire.Finish(&held) > 0 && !fWriteFailed) {
    fWriteFailed = !WriteAll(fFile.Get(), &held, 1, fWriteErrno);
  }
}

// Bytes are counted only during a file send or capture, where fCounting is set. OnPacketRecvd then
// follows every chunk.
void TNetSock::CountReceived(std::int64_t received) {
  if (fCounting) {
    fBytesReceived += received;
    if (OnPacketRecvd) {
      OnPacketRecvd(this);
    }
  }
}

// Reading restarts only after a pause and once the buffer is back under its limit.
void TNetSock::ResumeReading() {
  if (fReadPaused && fReceived.Size() < kMaxBuffered) {
    fReadPaused = false;
    PostSelf(kReadNext);
  }
}

bool TNetSock::HasLine() const {
  std::size_t length = 0;
  // TooLong also counts as ready, so a waiting ReadLn wakes and raises instead of waiting forever.
  return fReceived.FindLine(kMaxLineLength, length) != LineBuffer::LineState::Incomplete;
}

// A count of 0 returns whatever is buffered now, without waiting. Otherwise the wait ends with
// count bytes or with the connection gone, and Take then gives fewer bytes: with 4 buffered and
// the peer closed, Read(10) returns 4.
std::string TNetSock::Read(std::uint16_t count) {
  ReportStatus(kReportTrace, "Read( " + std::to_string(count) + " )");
  WaitFor([this, count] { return count == 0 || fReceived.Size() >= count || fCanceled || !fConnected; });
  if (fCanceled) {
    ClearCanceled();
    RaiseSocketAborted();
  }
  std::string bytes = count == 0 ? fReceived.TakeAll() : fReceived.Take(count);
  ResumeReading();
  return bytes;
}

std::string TNetSock::ReadLn() {
  return ReadLnBefore(TimeoutDeadline());
}

// A Timeout of 0 gives -1, meaning no deadline.
plat::TimePoint TNetSock::TimeoutDeadline() const {
  return plat::MainLoop().Deadline(fTimeout > 0 ? fTimeout : -1);
}

// After a cancel the result is empty and the cancel stays set. Otherwise a too-long line raises, a
// whole line is returned with its line feed, a missed deadline raises, and a closed connection
// gives the remaining bytes, which may be none.
std::string TNetSock::ReadLnBefore(plat::TimePoint deadline) {
  ReportStatus(kReportTrace, "ReadLn");
  bool ready = plat::MainLoop().PumpUntil([this] { return HasLine() || fCanceled || !fConnected; },
                                          deadline) == plat::PumpResult::Condition;
  if (fCanceled) {
    return {};
  }
  std::size_t length = 0;
  LineBuffer::LineState state = fReceived.FindLine(kMaxLineLength, length);
  if (state == LineBuffer::LineState::TooLong) {
    throw ESockError("Line Too Long");
  }
  if (state == LineBuffer::LineState::Complete) {
    std::string line = fReceived.Take(length);
    ResumeReading();
    return line;
  }
  if (!ready) {
    throw ESockError("Read Timed Out");
  }
  return fReceived.TakeAll();  // closed before a line feed: what is left
}

void TNetSock::CaptureFile(const std::string& fileName) {
  ReportStatus(kReportTrace, "CaptureFile");
  // With resume on, the existing file is opened without truncating or creating it.
  const int flags = fResume ? O_WRONLY : O_WRONLY | O_CREAT | O_TRUNC;
  plat::FileHandle file = plat::FileHandle::Open(fileName, flags);
  if (!file.Valid()) {
    const char* form = fResume ? "Cannot open file \"" : "Cannot create file \"";
    throw EFCreateError(form + fileName + "\". " + SystemReason(file.Error()));
  }
  if (fResume) {
    ::lseek(file.Get(), 0, SEEK_END);  // appends (splicing into a file refuses O_APPEND)
  }
  fFile = std::move(file);
  fCounting = true;
  fFileMode = true;
  fWriteFailed = false;
  // Closes the file however the call ends, and records a close error in fWriteErrno unless an
  // earlier write failed.
  plat::Finally cleanup([this] {
    const int closeError = fFile.Close();
    if (closeError != 0 && !fWriteFailed) {
      fWriteFailed = true;
      fWriteErrno = closeError;
    }
    fCounting = false;
    fFileMode = false;
  });
  fBytesReceived = 0;
  // Each capture gets a fresh converter, so no CR held from an earlier capture is written.
  fFromWire = TextFromWire();
  // Bytes already in the line buffer arrived before the capture began, so they are written first.
  // fBytesReceived counts them as received, before conversion.
  if (!fReceived.Empty()) {
    std::string early = fReceived.TakeAll();
    WriteCaptured(early.data(), early.size());
    fBytesReceived = static_cast<std::int64_t>(early.size());
  }
  // The capture ends only when the connection ends, a cancel comes or a write fails.
  WaitFor([this] { return !fConnected || fCanceled || fWriteFailed; });
  // The held CR is written only when the capture was not cancelled.
  if (fTextMode && !fCanceled) {
    FinishCapturedText();
  }
  if (fCanceled) {
    ClearCanceled();
    RaiseSocketAborted();
  }
  if (fWriteFailed) {
    throw EWriteError("Cannot write file \"" + fileName + "\". " + SystemReason(fWriteErrno));
  }
}

// ---- Listening -----------------------------------------------------------------------------------------

void TNetSock::Listen(bool acceptNotification) {
  ReportStatus(kReportTrace, "Listening");
  fNotified = false;
  plat::sockaddr_in_ local;
  local.sin_port = plat::htons(static_cast<std::uint16_t>(fPort));
  local.sin_addr = fBindAddress;
  if (plat::bind(fSocket, local) != 0) {
    CheckSocketError(plat::WSAEWOULDBLOCK);
  }
  plat::WSAAsyncSelect(fSocket, fWindow, acceptNotification ? kLookupNotify : kSocketNotify, plat::FD_ACCEPT);
  if (plat::listen(fSocket, 1) != 0) {
    CheckSocketError(plat::WSAEWOULDBLOCK);
  }
}

// Resets the arrival flag and the cancel before a new Accept.
void TNetSock::ExpectConnection() {
  fNotified = false;
  ClearCanceled();
}

plat::SOCKET TNetSock::Accept() {
  // A Timeout of 0 waits without a bound. fNoError was set by the notification that marked the
  // arrival.
  bool arrived = WaitFor([this] { return fNotified || fCanceled; }, fTimeout > 0 ? fTimeout : -1);
  if (fCanceled) {
    throw ESockError("Accepting Canceled");
  }
  if (!arrived) {
    throw ESockError("Accepting Timed Out");
  }
  if (!fNoError) {
    throw ESockError("Error creating Data Connection");
  }
  ReportStatus(kReportBuffers, "Accepting");
  // The peer's address is written into fRemote.
  plat::SOCKET accepted = plat::accept(fSocket, &fRemote);
  if (accepted == plat::INVALID_SOCKET) {
    fLastErrorNo = plat::WSAGetLastError();
    throw ESockError("Error creating Data Connection");
  }
  // A cancel that came during the accept closes the new socket rather than returning it.
  if (fCanceled) {
    plat::closesocket(accepted);
    ClearCanceled();
    RaiseSocketAborted();
  }
  return accepted;
}

// The current socket is closed and replaced. The component is marked connected and selected for
// every event, so reads and sends work on the adopted socket.
void TNetSock::AdoptSocket(plat::SOCKET socket) {
  if (fSocket != plat::INVALID_SOCKET) {
    plat::closesocket(fSocket);
  }
  fSocket = socket;
  fConnected = true;
  fSelectOff = false;
  plat::WSAAsyncSelect(fSocket, fWindow, kSocketNotify, plat::FD_ALL_EVENTS);
}

std::string TNetSock::GetLocalAddress() {
  plat::sockaddr_in_ local;
  if (plat::getsockname(fSocket, &local) != 0) {
    CheckSocketError(plat::WSAEWOULDBLOCK);
  }
  std::string text = plat::inet_ntoa(local.sin_addr);
  std::replace(text.begin(), text.end(), '.', ',');
  return text;
}

std::string TNetSock::GetLocalPort() {
  plat::sockaddr_in_ local;
  if (plat::getsockname(fSocket, &local) != 0) {
    CheckSocketError(plat::WSAEWOULDBLOCK);
  }
  int port = plat::ntohs(local.sin_port);
  // The port is split into its high and low bytes, each after a comma: 5001 gives 19 and 137, so
  // ",19,137".
  return "," + std::to_string(port / 256) + "," + std::to_string(port % 256);
}

// ---- Transaction ---------------------------------------------------------------------------------------

std::string TNetSock::Transaction(const std::string& command) {
  return TransactionBefore(command, TimeoutDeadline());
}

std::string TNetSock::TransactionBefore(const std::string& command, plat::TimePoint deadline) {
  ReportStatus(kReportTrace, "Transaction");
  // Reset before sending, so a send or read that raises leaves the reply number at 0.
  fReplyNumber = 0;
  WriteLn(command);
  std::string line = ReadLnBefore(deadline);
  fLastReply = line;
  // An empty result, such as after a cancel, is not reported.
  if (!line.empty()) {
    ReportStatus(kReportReplies, TrimRight(line));
  }
  fReplyNumber = ReplyNumberOf(line);
  return line;
}

// ---- The socket window ---------------------------------------------------------------------------------

void TNetSock::PostSelf(UINT msg) {
  // wParam carries the current socket. A message posted before the socket was replaced then fails
  // the match in SocketWindowMessage and is dropped.
  plat::MainLoop().PostMessage(fWindow, msg, static_cast<WPARAM>(fSocket), 0);
}

LRESULT TNetSock::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  // Only message ids from kSocketNotify to kReadNext reach the socket handler; all others return 0
  // here.
  if (msg < kSocketNotify || msg > kReadNext) {
    return 0;
  }
  // The component's own failures while a notification is handled (event handlers included) end with the
  // notification: the operation that waits sees the socket's state instead.
  IgnoreFailures([&] { SocketWindowMessage(msg, wParam, lParam); });
  return 0;
}

void TNetSock::SocketWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  bool forSocket = static_cast<plat::SOCKET>(wParam) == fSocket && fSocket != plat::INVALID_SOCKET;
  // A lookup completion is matched by its request handle, not by a socket, so it is tested before
  // forSocket.
  if (msg == kLookupNotify && fLookup != 0 && static_cast<plat::HANDLE>(wParam) == fLookup) {
    fNoError = plat::WSAGETASYNCERROR(lParam) == 0;
    fLookupError = plat::WSAGETASYNCERROR(lParam);
    fNotified = true;
    return;
  }
  if (!forSocket) {
    return;  // a notification still queued for a socket that has been closed
  }
  // Recomputed on every message for this socket. Self-posted messages carry lParam 0, so they
  // always set fNoError to true.
  fNoError = plat::WSAGETSELECTERROR(lParam) == 0;
  switch (msg) {
    case kSocketNotify:
      SocketEvent(plat::WSAGETSELECTEVENT(lParam));
      break;
    case kLookupNotify:  // a connection waits on the listening socket
      fNotified = true;
      fConnected = true;
      break;
    case kSendNext:
      WriteFromStream();
      break;
    case kReadNext:
      ReadToStream();
      break;
    default:
      break;
  }
}

// FD_CONNECT with an error leaves fConnected false. Connect's wait then ends through fNoError,
// which SocketWindowMessage has just cleared.
void TNetSock::SocketEvent(WORD event) {
  switch (event) {
    case plat::FD_READ:
      ReadToStream();
      break;
    case plat::FD_WRITE:
      WriteFromStream();
      break;
    case plat::FD_ACCEPT:
      fConnected = true;
      break;
    case plat::FD_CONNECT:
      if (fNoError) {
        fConnected = true;
        if (OnConnect) {
          OnConnect(this);
        }
      }
      break;
    case plat::FD_CLOSE:
      HandleClose();
      break;
    default:
      break;
  }
}

// The peer closed: what it sent before the close is taken first.
void TNetSock::HandleClose() {
  // Drains until the socket gives nothing more or fails, a cancel comes, or a capture write fails.
  // Data that came ahead of the close is therefore kept before the close is handled.
  while (!fCanceled && !fWriteFailed) {
    std::int64_t received = fFileMode ? ReceiveIntoFile() : plat::recv(fSocket, Chunk(), kChunkSize);
    if (received <= 0) {
      break;
    }
    if (!fFileMode) {
      fReceived.Append(fChunk.data(), static_cast<std::size_t>(received));
    }
    CountReceived(received);
  }
  // Cleared before CloseConnection, so waits watching fConnected end even when the close fails and
  // raises.
  fConnected = false;
  CloseConnection();
}
