// TNetSock: one TCP socket that looks blocking to its caller. The socket reports its readiness to a
// hidden window of the event loop; every operation that has to wait (look-up, connect, send, reading a
// line, accept, receiving a file) pumps the loop until its condition holds, Cancel is called or its bound
// runs out, so timers, the Cancel button and other handlers run re-entrantly inside the waits.
//
// TThreadTimer is the socket's time-out timer: a timer with a hidden window of its own.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/classes/Component.h"
#include "framework/classes/Properties.h"
#include "framework/rtl/Classes.h"
#include "framework/rtl/Exception.h"
#include "network/tcp/LineBuffer.h"
#include "network/tcp/TextLineEnds.h"
#include "platform/core/Clock.h"
#include "platform/core/WinTypes.h"
#include "platform/net/WinSock.h"
#include "platform/sys/FileHandle.h"

// What a socket failure was, where a caller acts on it: a host look-up ended by its time-out or by Cancel
// is given up at once, any other look-up failure may be answered through OnInvalidHost.
enum class SockFailure { Other, LookupTimedOut, LookupCanceled };

class ESockError : public Exception {
 public:
  explicit ESockError(std::string message, SockFailure kind = SockFailure::Other)
      : Exception(std::move(message)), fKind(kind) {}
  SockFailure Kind() const noexcept { return fKind; }
  const char* ClassName() const noexcept override { return "ESockError"; }

 private:
  SockFailure fKind;
};

OSTWICK_EXCEPTION_CLASS(EAbortError, Exception);

// Raises the EAbortError of a socket wait (sending, reading, accepting, receiving a file or a listing)
// that Cancel ended.
[[noreturn]] void RaiseSocketAborted();

class TNetSock;
class TThreadTimer;

// Carries nothing; the component's "About" property.
class TNetReg : public TPersistent {
  OSTWICK_CLASS(TNetReg, TPersistent)
};

using TNetNotifyEvent = std::function<void(TNetSock* Sender)>;
using THandlerEvent = std::function<void(TNetSock* Sender, bool& Handled)>;
using TOnErrorEvent = std::function<void(TNetSock* Sender, std::uint16_t Errno, const std::string& Errmsg)>;
using TOnHostResolved = std::function<void(TNetSock* Sender)>;
using TOnStatus = std::function<void(TNetSock* Sender, const std::string& Status)>;
using TTimerEvent = std::function<void(TThreadTimer* Sender)>;

// Messages of the socket window.
inline constexpr UINT kSocketNotify = WM_USER + 101;  // readiness of the socket
inline constexpr UINT kLookupNotify = WM_USER + 102;  // look-up finished, or a connection waits
inline constexpr UINT kSendNext = WM_USER + 103;      // send the next chunk
inline constexpr UINT kReadNext = WM_USER + 104;      // read the next chunk

// Status levels: a status is reported when ReportLevel is at least its level.
inline constexpr int kReportReplies = 1;  // commands and replies of the FTP client, byte totals
inline constexpr int kReportBuffers = 4;  // "Sending Buffer", "Accepting", "Request Close Socket"
inline constexpr int kReportTrace = 8;    // the trace of every operation
inline constexpr int kReportErrors = 16;  // "Checking Error In Error Manager"

// The longest line ReadLn takes; a longer one is an error.
inline constexpr std::size_t kMaxLineLength = 256 * 1024;
// Reading pauses while this much is buffered and not taken (memory mode only).
inline constexpr std::size_t kMaxBuffered = 4 * 1024 * 1024;
// The most Write sends of one text (WriteLn: line end included); the rest is cut off.
inline constexpr std::size_t kMaxWriteText = 16384;

// The n-th field (1-based) of text split at every occurrence of separator; runs of separators make empty
// fields; no n-th field gives "".
std::string ExtractField(const std::string& text, char separator, int n);

class TThreadTimer : public TComponent {
  OSTWICK_CLASS(TThreadTimer, TComponent)

 public:
  explicit TThreadTimer(TComponent* owner = nullptr);
  ~TThreadTimer() override;
  // Interval (default 1000), Enabled (default True), OnTimer.
  static void Publish(Publisher<TThreadTimer>& p);

  unsigned Interval() const { return fInterval; }
  void SetInterval(unsigned value);
  bool Enabled() const { return fEnabled; }
  void SetEnabled(bool value);
  const TTimerEvent& OnTimer() const { return fOnTimer; }
  void SetOnTimer(TTimerEvent value);

 protected:
  void Loaded() override;

 private:
  void UpdateTimer();
  LRESULT WindowProc(UINT msg, WPARAM wParam);

  unsigned fInterval = 1000;
  bool fEnabled = true;
  TTimerEvent fOnTimer;
  HWND fWindow = nullptr;
};

class TNetSock : public TComponent {
  OSTWICK_CLASS(TNetSock, TComponent)

 public:
  explicit TNetSock(TComponent* owner = nullptr);
  ~TNetSock() override;
  // About, the connect, disconnect, host, status and failure events, Timeout (default 0), ReportLevel
  // (streaming default 1; 0 when made in code), Port and Host.
  static void Publish(Publisher<TNetSock>& p);

  // --- Published properties ---
  TNetReg* About() { return &fAbout; }
  const std::string& Host() const { return fHost; }
  void SetHost(const std::string& value) { fHost = value; }
  int Port() const { return fPort; }
  void SetPort(int value) { fPort = value; }
  // Milliseconds; bounds look-up and connect, and (as reply and accept bounds) ReadLn and Accept. 0: none.
  int Timeout() const { return fTimeout; }
  void SetTimeout(int value) { fTimeout = value; }
  int ReportLevel() const { return fReportLevel; }
  void SetReportLevel(int value) { fReportLevel = value; }
  const std::string& Proxy() const { return fProxy; }
  void SetProxy(const std::string& value) { fProxy = value; }
  int ProxyPort() const { return fProxyPort; }
  void SetProxyPort(int value) { fProxyPort = value; }

  // --- Events ---
  TNetNotifyEvent OnConnect;
  TNetNotifyEvent OnDisconnect;
  TOnErrorEvent OnError;
  THandlerEvent OnInvalidHost;
  TOnHostResolved OnHostResolved;
  THandlerEvent OnConnectionRequired;
  TOnStatus OnStatus;
  TNetNotifyEvent OnConnectionFailed;
  TNetNotifyEvent OnPacketRecvd;
  TNetNotifyEvent OnPacketSent;

  // --- State ---
  bool Connected() const { return fConnected; }
  bool Canceled() const { return fCanceled; }
  bool TimedOut() const { return fTimedOut; }
  bool Counting() const { return fCounting; }
  bool Busy() const { return fBusy; }
  bool NoError() const { return fNoError; }
  bool Notified() const { return fNotified; }
  bool SendDone() const { return fSendDone; }
  bool FileMode() const { return fFileMode; }
  std::int64_t BytesSent() const { return fBytesSent; }
  std::int64_t BytesReceived() const { return fBytesReceived; }
  std::int64_t BytesTotal() const { return fBytesTotal; }
  void SetBytesTotal(std::int64_t value) { fBytesTotal = value; }
  int LastErrorNo() const { return fLastErrorNo; }
  const std::string& StatusText() const { return fStatusText; }
  const std::string& LastReply() const { return fLastReply; }
  int ReplyNumber() const { return fReplyNumber; }
  TStringList& WinsockInfo() { return fWinsockInfo; }
  // Bytes received and not yet read.
  std::size_t Buffered() const { return fReceived.Size(); }
  bool HasLine() const;
  plat::SOCKET Socket() const { return fSocket; }
  HWND SocketWindow() const { return fWindow; }

  // The resume switch of file transfers: a capture appends to its file, a send starts at the offset.
  void SetResume(bool on, std::int64_t offset = 0);
  bool Resume() const { return fResume; }
  // The text mode of file transfers (FTP's TYPE A): a capture writes LF where CR LF arrives, a send sends
  // CR LF for each LF of its file (TextLineEnds). Off, bytes move untouched. BytesReceived and BytesSent
  // count the bytes on the wire either way.
  void SetTextMode(bool on) { fTextMode = on; }
  bool TextMode() const { return fTextMode; }
  // Listen binds to this address (network order) instead of any address.
  void SetBindAddress(std::uint32_t address) { fBindAddress = address; }

  // --- Operations ---
  // Waits for the pending connection of a listening socket and accepts it: the new socket's handle.
  virtual plat::SOCKET Accept();
  virtual void Connect();
  virtual void Disconnect();
  virtual std::string Transaction(const std::string& command);
  virtual void Abort() {}

  void Cancel();
  void RequireConnection();
  void Write(const std::string& text);
  void WriteLn(const std::string& text);
  void SendBuffer(const char* buffer, std::uint16_t length);
  void SendBuffer(const std::string& bytes);
  std::string Read(std::uint16_t count);
  std::string ReadLn();
  // ReadLn whose wait ends at `deadline` instead of after Timeout: "Read Timed Out" then.
  std::string ReadLnBefore(plat::TimePoint deadline);
  // Timeout from now; none when Timeout is 0.
  plat::TimePoint TimeoutDeadline() const;
  void SendFile(const std::string& fileName);
  void CaptureFile(const std::string& fileName);
  void Listen(bool acceptNotification);
  // Readies a listening socket that already took a connection for its next one: the notice of the last
  // connection and any cancel are cleared, so that Accept waits for a new arrival.
  void ExpectConnection();
  // Makes an accepted socket this component's socket: the listening one is closed.
  void AdoptSocket(plat::SOCKET socket);
  std::string GetLocalAddress();
  std::string GetLocalPort();
  void ReportStatus(int level, const std::string& text);
  void CloseConnection();
  std::string CheckSocketError(int expected);
  // Sets the linger option of the current socket (on with 0 seconds resets the connection on close).
  void SetLinger(bool on, int seconds);

 protected:
  void ClearCanceled();
  // Transaction whose reply line is waited for until `deadline`.
  std::string TransactionBefore(const std::string& command, plat::TimePoint deadline);
  // Drops the received bytes.
  void ClearReceived() { fReceived.Clear(); }
  void ResumeReading();
  static std::string ErrorText(int error);

 private:
  void InitializeSocket();
  void CreateSocket(bool resetOnClose);
  void ReplaceFailedSocket();
  void ResolveRemoteHost();
  void TimerOn();
  void TimerOff();
  void TimerTriggered(TThreadTimer* sender);
  bool WaitFor(const std::function<bool()>& condition, std::int64_t boundMs = -1);
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
  void SocketWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  void SocketEvent(WORD event);
  void HandleClose();
  void ReadToStream();
  void ReceiveChunk();
  std::int64_t ReceiveIntoFile();
  std::int64_t ReceiveTextIntoFile();
  void WriteCaptured(const char* data, std::size_t length);
  void FinishCapturedText();
  void CountReceived(std::int64_t received);
  void WriteFromStream();
  bool SendWaiting() const;
  void SendChunk();
  std::int64_t SendFromFile();
  bool FileSent() const;
  bool ReadTextChunk();
  void PostSelf(UINT msg);
  char* Chunk();

  TNetReg fAbout;
  std::string fHost;
  int fPort = 0;
  int fTimeout = 0;
  int fReportLevel = 0;
  std::string fProxy;
  int fProxyPort = 0;
  std::string fStatusText;

  bool fConnected = false;
  bool fCanceled = false;
  bool fSelectOff = false;  // a read while cancelled switched the notifications off
  bool fTimedOut = false;
  bool fCounting = false;
  bool fBusy = false;
  bool fReadAgain = false;
  bool fWriteAgain = false;
  bool fReadPaused = false;
  bool fNoError = true;
  bool fNotified = false;
  bool fSendDone = false;
  bool fSendFailed = false;
  bool fWriteFailed = false;
  int fWriteErrno = 0;
  bool fFileMode = false;
  bool fDestroying = false;
  bool fStarted = false;
  bool fResume = false;
  std::int64_t fResumeOffset = 0;
  std::uint32_t fBindAddress = plat::INADDR_ANY_;

  std::int64_t fBytesSent = 0;
  std::int64_t fBytesReceived = 0;
  std::int64_t fBytesTotal = 0;
  int fLastErrorNo = 0;
  std::string fLastReply;
  int fReplyNumber = 0;
  TStringList fWinsockInfo;

  plat::SOCKET fSocket = plat::INVALID_SOCKET;
  HWND fWindow = nullptr;
  std::unique_ptr<TThreadTimer> fTimer;
  plat::sockaddr_in_ fRemote;
  std::uint32_t fAddress = 0;
  plat::HANDLE fLookup = 0;
  int fLookupError = 0;
  std::vector<char> fLookupBuffer;

  LineBuffer fReceived;
  std::string fSendBuffer;
  plat::FileHandle fFile;  // the file of SendFile or CaptureFile
  std::int64_t fFileSize = 0;
  std::size_t fPendingStart = 0;  // the part of the chunk buffer read from the file and not yet sent
  std::size_t fPendingEnd = 0;
  std::vector<char> fChunk;
  bool fTextMode = false;
  TextFromWire fFromWire;
  TextToWire fToWire;
  std::vector<char> fTextBuffer;  // text mode: the converted bytes of a capture, the file bytes of a send
  std::int64_t fFileRead = 0;     // text mode: the bytes of the file read so far by a send
};
