// TagSocket: the TCP client base of the mail components. It gives its descendants a blocking-style
// client over the asynchronous sockets of the process-wide binding (network/tcp/AgWsock.h): it resolves the
// server's host and port, connects, reads reply lines and writes lines and streams, each step bounded by
// TimeOut seconds and ended at once by Cancel. Every wait pumps the event loop, so timers and the Cancel
// button run re-entrantly inside it.
//
// The port: "host:port" names it; otherwise DefaultPort; only when DefaultPort is 0 is the service name
// (for example "smtp") looked up.
//
// Reading: received bytes are buffered; ReadLine returns the next line without its line end and passes
// it to CheckReply. ReadLineBefore bounds the wait by a deadline as well, so that a reply of many lines
// is bounded as a whole. A line longer than kMaxReplyLine, or a connection that the server closes before a
// complete line, is an error.
//
// Failures: every failure fires OnError with its text (for ESocketError the handler may change it) and
// leaves as ESocketError, ETimedOutError (the socket is closed) or ECanceledError.
//
// Dialing: a socket given a dial-up step (SetDialUp) dials before it connects and cancels the dial after
// it closes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/classes/Component.h"
#include "framework/controls/Graphics.h"
#include "framework/rtl/Classes.h"
#include "framework/rtl/Exception.h"
#include "network/tcp/LineBuffer.h"
#include "network/tcp/SocketDialUp.h"
#include "network/tcp/WaitErrors.h"
#include "platform/core/Clock.h"
#include "platform/net/WinSock.h"

OSTWICK_EXCEPTION_CLASS(ESocketError, Exception);

using TmsProgressEvent = std::function<void(TObject* Sender, int Perc)>;
using TmsErrorEvent = std::function<void(TObject* Sender, std::string& Msg)>;

// Error codes with texts of their own.
inline constexpr int kErrTimedOut = 57000;
inline constexpr int kErrCanceled = 57001;
inline constexpr int kErrServerRequired = 57002;
inline constexpr int kErrWinsockVersion = 57003;
inline constexpr int kErrResolveHost = 57004;
inline constexpr int kErrServiceRequired = 57005;
inline constexpr int kErrNotConnected = 57008;
inline constexpr int kErrServerBusy = 57009;
inline constexpr int kErrMailMessageRequired = 57102;

inline constexpr const char* kSConnectionClosed = "Connection closed by server";
inline constexpr const char* kSReplyTooLong = "Reply line too long";
inline constexpr const char* kSReplyTooManyLines = "Reply has too many lines";
inline constexpr const char* kSReplyOutOfStep = "Reply out of step with its command";

// The longest reply line taken (with its line end).
inline constexpr std::size_t kMaxReplyLine = 64 * 1024;
// Progress is reported after each piece of this many bytes of a stream.
inline constexpr std::int64_t kStreamChunk = 2047;

// Messages of the hidden window.
inline constexpr UINT kHostFoundMessage = 1172;
inline constexpr UINT kServiceFoundMessage = 1173;
inline constexpr UINT kSocketMessage = 1174;

// The text of an error code: the component's own texts; "Error #" and the number for the others, followed
// by ": " and the socket error's words when it has any ("Error #10061: connection refused").
std::string SocketErrorText(int code);

class TagSocket : public TComponent {
  OSTWICK_CLASS(TagSocket, TComponent)

 public:
  explicit TagSocket(TComponent* owner);
  ~TagSocket() override;
  static void Publish(Publisher<TagSocket>& p);

  // ---- Properties ----
  // A host name or dotted address, optionally followed by ":" and a port number.
  const std::string& Server() const { return fServer; }
  void SetServer(const std::string& value) { fServer = value; }
  // Seconds each step may take; below 1 never expires.
  int TimeOut() const { return fTimeOut; }
  void SetTimeOut(int value) { fTimeOut = value; }
  std::uint16_t DefaultPort() const { return fDefaultPort; }
  void SetDefaultPort(std::uint16_t value) { fDefaultPort = value; }
  // Whether the process-wide sockets binding is loaded; True loads it, False unloads it for every user.
  bool WinsockLoaded() const;
  void SetWinsockLoaded(bool value);
  // The dial-up step that Open dials and Close cancels (hangs up); null for none. The socket does not own
  // it: whoever gives it takes it back (null) before it goes.
  SocketDialUp* DialUp() const { return fDialUp; }
  void SetDialUp(SocketDialUp* value) { fDialUp = value; }

  TNotifyEvent OnOpen;
  TNotifyEvent OnClosing;
  TNotifyEvent OnClosed;
  TNotifyEvent OnCancel;
  TmsProgressEvent OnProgress;
  TmsErrorEvent OnError;

  // ---- Operations ----
  virtual void ResetState();
  // Every line read is passed here; a descendant raises on a line it rejects.
  virtual void CheckReply(const std::string& line) = 0;
  // Dials (with the dial-up step), fires OnOpen, starts the library, resolves host and port, makes the
  // socket.
  virtual void Open();
  // Closes the socket (OnClosing, OnClosed), then cancels the dial-up step.
  virtual void Close();
  // Ends the running wait with ECanceledError and closes the socket.
  virtual void Cancel();
  void ConnectSocket();
  std::string ReadLine();
  // ReadLine whose wait also ends at `deadline` (as a time-out), however often bytes arrive before it.
  std::string ReadLineBefore(plat::TimePoint deadline);
  // TimeOut seconds from now: the bound of one whole reply; none when TimeOut is below 1.
  plat::TimePoint ReplyDeadline() const;
  // Whether received bytes wait that no ReadLine has taken (what the socket holds now included).
  bool HasUnreadBytes();
  void WriteLine(const std::string& text);
  // Sends the stream's bytes unchanged from its beginning; OnProgress after each kStreamChunk bytes and
  // at the end, then 0.
  void WriteStream(TStream& stream);

  [[noreturn]] void RaiseSocketError(int code);
  [[noreturn]] void RaiseSocketError(const std::string& text);
  [[noreturn]] void RaiseTimedOut();
  [[noreturn]] void RaiseCanceled();

  // ---- State ----
  bool HasSocket() const { return fSocket != plat::INVALID_SOCKET; }
  // A socket exists and its connect completed.
  bool SocketConnected() const { return HasSocket() && fConnected; }
  bool Busy() const { return fBusy; }
  bool CancelPending() const { return fCancelled; }
  bool TimedOutFlag() const { return fTimedOut; }
  std::uint16_t Port() const { return fPort; }
  const std::string& RemoteAddressText() const { return fRemoteAddressText; }
  const std::string& LocalHostName() const { return fLocalHost; }

 protected:
  void SetServiceName(const std::string& name) { fServiceName = name; }
  const std::string& ServiceName() const { return fServiceName; }
  void SetBusy(bool busy) { fBusy = busy; }
  void PumpOnce();

 private:
  std::string HostPart() const;
  void ResolveHost();
  void ResolveService();
  bool PortFromServer();
  void CreateSocket();
  void StartTimer();
  void StopTimer();
  void TimerTick();
  void WaitUntil(const std::function<bool()>& condition);
  void ForgetRequest();
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
  void SocketEvent(WPARAM socket, LPARAM lParam);
  bool ReceiveAvailable();
  void SendAll(const char* data, std::size_t length);
  void ReportProgress(std::int64_t position, std::int64_t size);

  std::string fServer;
  int fTimeOut = 60;
  std::uint16_t fDefaultPort = 0;
  bool fBusy = false;
  std::string fServiceName;
  SocketDialUp* fDialUp = nullptr;
  HWND fWindow = nullptr;
  plat::SOCKET fSocket = plat::INVALID_SOCKET;
  plat::HANDLE fRequest = 0;
  std::vector<char> fLookupBuffer;
  std::uint32_t fRemoteAddress = 0;
  std::string fRemoteAddressText;
  std::string fLocalHost;
  std::uint16_t fPort = 0;
  bool fTimerOn = false;
  int fSecondsLeft = 0;
  int fStartups = 0;
  LineBuffer fReceived;
  bool fPeerClosed = false;

  bool fTimedOut = false;
  bool fCancelled = false;
  bool fHostFound = false;
  bool fServiceFound = false;
  bool fConnected = false;
  bool fReadable = false;
  bool fWritable = false;
  bool fClosed = false;
  bool fError = false;
  int fErrorCode = 0;
};
