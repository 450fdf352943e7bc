// TNetFTP: login, replies and single commands.
#include "network/NetFTP.h"

#include <cstdlib>

#include "framework/rtl/SysUtils.h"
#include "network/FtpReply.h"
#include "platform/core/EventLoop.h"

namespace {

// Continuation lines of one reply, at most; a server that sends more is not answering.
constexpr int kMaxReplyLines = 100000;

// Counts a running control wait, so that Abort can end it.
class ControlWait {
 public:
  // fControlWaits counts the waits now running, nested ones included. Abort calls Cancel only
  // while it is above zero, and the destructor lowers the count however the wait ends.
  explicit ControlWait(int& count) : fCount(count) { ++fCount; }
  ~ControlWait() { --fCount; }
  ControlWait(const ControlWait&) = delete;
  ControlWait& operator=(const ControlWait&) = delete;

 private:
  int& fCount;
};

bool InRange(int number, int low, int high) {
  return number >= low && number <= high;
}

// The folder where the client keeps "Remote.dir" and its listing cache.
std::string DataFolder() {
  // XDG_CONFIG_HOME is used only when it is an absolute path, otherwise HOME plus "/.config" is
  // used. So XDG_CONFIG_HOME=/cfg gives "/cfg/vantorel/", and HOME=/home/u with no XDG value gives
  // "/home/u/.config/vantorel/".
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  if (config != nullptr && config[0] == '/') {
    base = config;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home != nullptr ? home : "") + "/.config";
  }
  return IncludeTrailingPathDelimiter(base) + "vantorel/";
}

TCmdType CommandKind(const std::string& line) {
  // The first word of the line, with a blank added, picks the kind. PWD counts only as the whole
  // line, and every other command is cmdOther.
  std::string word = ExtractField(line, ' ', 1) + " ";
  if (word == "CWD ") {
    return cmdChangeDir;
  }
  if (word == "DELE ") {
    return cmdDelete;
  }
  if (word == "MKD ") {
    return cmdMakeDir;
  }
  if (word == "RMD ") {
    return cmdRemoveDir;
  }
  return line == "PWD" ? cmdCurrentDir : cmdOther;
}

}  // namespace

// The reply code is parsed from the reply line, which is held as the message.
FTPException::FTPException(std::string replyLine, std::string command, bool finalReply)
    : Exception(std::move(replyLine)),
      fReplyCode(ReplyNumberOf(Message())),
      fCommand(std::move(command)),
      fFinalReply(finalReply) {}

// This is true only for a LIST failure on a non-final reply with code 550 or 450.
bool ListingMatchedNothing(const FTPException& failure) {
  return failure.Command() == "LIST" && !failure.FinalReply() &&
         (failure.ReplyCode() == 550 || failure.ReplyCode() == 450);
}

void TNetFTP::Publish(Publisher<TNetFTP>& p) {
  p.Event<void(TNetSock*)>("OnPacketRecvd", &TNetFTP::OnPacketRecvd);
  p.Event<void(TNetSock*)>("OnPacketSent", &TNetFTP::OnPacketSent);
  p.Event<void(TNetSock*, std::uint16_t, const std::string&)>("OnError", &TNetFTP::OnError);
  p.Event<void(TNetSock*, bool&)>("OnConnectionRequired", &TNetFTP::OnConnectionRequired);
  p.Event("OnConnect", &TNetFTP::OnConnect);
  p.Property("UserID", &TNetFTP::UserID, &TNetFTP::SetUserID);
  p.Property("Password", &TNetFTP::Password, &TNetFTP::SetPassword);
  p.Property("Passive", &TNetFTP::Passive, &TNetFTP::SetPassive);
  p.Property("ProxyType", &TNetFTP::ProxyType, &TNetFTP::SetProxyType);
  p.Property("ProxyUser", &TNetFTP::ProxyUser, &TNetFTP::SetProxyUser);
  p.Property("ProxyPassword", &TNetFTP::ProxyPassword, &TNetFTP::SetProxyPassword);
  p.Event("OnTransactionStart", &TNetFTP::OnTransactionStart);
  p.Event("OnTransactionStop", &TNetFTP::OnTransactionStop);
  p.Event("OnAuthenticationNeeded", &TNetFTP::OnAuthenticationNeeded);
  p.Event("OnAuthenticationFailed", &TNetFTP::OnAuthenticationFailed);
  p.Event("OnFailure", &TNetFTP::OnFailure);
  p.Event("OnSuccess", &TNetFTP::OnSuccess);
  p.Event("OnListItem", &TNetFTP::OnListItem);
  p.Event("OnUnSupportedFunction", &TNetFTP::OnUnSupportedFunction);
  p.Property("Proxy", &TNetFTP::Proxy, &TNetFTP::SetProxy);
  p.Property("ProxyPort", &TNetFTP::ProxyPort, &TNetFTP::SetProxyPort);
}

TNetFTP::TNetFTP(TComponent* owner) : TNetSock(owner) {
  SetPort(21);
  fRemoteDirFile = DataFolder() + "Remote.dir";
  fCacheFolder = DataFolder() + "dircache/";
}

// Cancel first ends any running wait, and a failing QUIT is swallowed so the destructor does not
// throw.
TNetFTP::~TNetFTP() {
  Cancel();
  if (Connected()) {
    try {
      Disconnect();
    } catch (...) {
    }
  }
}

// ---- Replies -------------------------------------------------------------------------------------------

// One line of a reply. A wait ended by Abort raises EAbortError; a line cut off by the close of the
// connection is a failure, never a reply.
std::string TNetFTP::ReadReplyLine() {
  std::string line = ReadLn();
  // Clearing the flag keeps this cancel from also aborting the next operation.
  if (line.empty() && Canceled()) {
    ClearCanceled();
    throw EAbortError("Socket send aborted");
  }
  // A line that does not end in LF was cut off by the close of the connection.
  if (line.empty() || line.back() != '\n') {
    throw ESockError("Connection closed before a complete reply");
  }
  return line;
}

// Reads the rest of a multi-line reply; the result is its last line. A reply whose first line is a
// number and "-" ends with the line that starts with the same number and a blank; other lines that
// start with a blank or have "-" as their fourth character are followed by one more line.
std::string TNetFTP::SkipContinuation(const std::string& first, bool echo) {
  std::string code = first.size() >= 4 && first[3] == '-' ? first.substr(0, 3) : std::string();
  bool numbered = code.size() == 3 && ReplyNumberOf(code) >= 100;
  std::string line = first;
  // For the numbered reply "230-Welcome", "hello", "230 Done", the loop reads two more lines and
  // returns "230 Done"; count > 0 keeps the first line from ending it. Other replies follow
  // IsContinuationLine, and more than kMaxReplyLines reads fail.
  for (int count = 0;
       numbered ? !(line.size() >= 4 && line.compare(0, 3, code) == 0 && line[3] == ' ' && count > 0)
                : IsContinuationLine(line);
       ++count) {
    if (count >= kMaxReplyLines) {
      throw ESockError("Reply Too Long");
    }
    line = ReadReplyLine();
    if (echo) {
      ReportStatus(1, TrimRight(line));
    }
  }
  return line;
}

std::string TNetFTP::ReadReply(std::string* firstLine) {
  ControlWait wait(fControlWaits);
  std::string first = ReadReplyLine();
  ReportStatus(1, TrimRight(first));
  // The caller gets the first line, whose number Login checks, while the result is the reply's
  // last line.
  if (firstLine != nullptr) {
    *firstLine = first;
  }
  return SkipContinuation(first, true);
}

std::string TNetFTP::Transaction(const std::string& command) {
  ControlWait wait(fControlWaits);
  std::string first = TNetSock::Transaction(command);
  if (first.empty() && Canceled()) {
    ClearCanceled();
    throw EAbortError("Socket send aborted");
  }
  // The first line from the socket transaction gets the same cancel and cut-off checks as
  // ReadReplyLine.
  if (first.empty() || first.back() != '\n') {
    throw ESockError("Connection closed before a complete reply");
  }
  return SkipContinuation(first, true);
}

void TNetFTP::DropStaleData() {
  // Runs pending events and calls Read(0) before each command is sent.
  plat::MainLoop().ProcessMessages();
  Read(0);
}

void TNetFTP::Fail(TCmdType kind, const std::string& line, const std::string& command, bool finalReply) {
  bool handled = false;
  // An OnFailure handler that sets handled stops the FTPException, and the caller then returns
  // without firing OnSuccess.
  if (OnFailure) {
    OnFailure(this, handled, kind);
  }
  if (!handled) {
    throw FTPException(line, command, finalReply);
  }
}

// A reply from `low` to 599 fails; 500 to 502 first fire OnUnSupportedFunction when `unsupported`.
void TNetFTP::CheckReply(int number, int low, TCmdType kind, const std::string& line, bool unsupported,
                         const std::string& command, bool finalReply) {
  // Codes below low or above 599 pass, so with low 352 the 350 reply to RNFR passes while 352 to
  // 599 fail. OnUnSupportedFunction fires before OnFailure, even when that handler then absorbs
  // the failure.
  if (!InRange(number, low, 599)) {
    return;
  }
  if (unsupported && InRange(number, 500, 502) && OnUnSupportedFunction) {
    OnUnSupportedFunction(this, kind);
  }
  Fail(kind, line, command, finalReply);
}

// ---- Login ---------------------------------------------------------------------------------------------

std::string TNetFTP::LoginCommand(bool password) const {
  // With user u, host h and proxy user p, the command is USER u@p@h through a
  // proxyProxyUserLoginUser proxy, USER u@h through any other proxy, and USER u with no proxy.
  // Only that proxy type adds "@" and the proxy password to PASS.
  bool throughProxy = !Proxy().empty();
  bool proxyLogin = throughProxy && fProxyType == proxyProxyUserLoginUser;
  if (password) {
    return "PASS " + fPassword + (proxyLogin ? "@" + fProxyPassword : "");
  }
  if (proxyLogin) {
    return "USER " + fUserID + "@" + fProxyUser + "@" + Host();
  }
  return "USER " + fUserID + (throughProxy ? "@" + Host() : "");
}

void TNetFTP::Connect() {
  // Cleared first so an earlier Cancel does not end this connection; an open connection is kept as
  // it is.
  ClearCanceled();
  if (Connected()) {
    return;
  }
  ClearReceived();
  {
    // The connection attempt counts as a control wait, so Abort can cancel it.
    ControlWait wait(fControlWaits);
    TNetSock::Connect();
  }
  try {
    Login();
  } catch (...) {
    // A failed login closes the socket, dropping any errors from closing it, and rethrows the
    // login failure.
    try {
      Disconnect();
    } catch (...) {
    }
    ReportStatus(1, "Disconnected");
    throw;
  }
  // Failures thrown by OnConnect are swallowed, and the connection stays open.
  try {
    if (OnConnect) {
      OnConnect(this);
    }
  } catch (...) {
  }
}

void TNetFTP::Login() {
  std::string first;
  std::string greeting = ReadReply(&first);
  if (InRange(ReplyNumberOf(first), 400, 599)) {
    throw FTPException(greeting, "");
  }
  // The handler is asked when the user ID or password is empty; its handled flag is not read.
  if ((fUserID.empty() || fPassword.empty()) && OnAuthenticationNeeded) {
    bool handled = false;
    OnAuthenticationNeeded(this, handled);
  }
  ReportStatus(1, "USER " + fUserID);
  std::string reply = Transaction(LoginCommand(false));
  // USER fails only from 401 up. A 331 reply asks for PASS, and any other success code ends the
  // login without one.
  if (InRange(ReplyNumber(), 401, 599)) {
    throw FTPException(reply, "USER");
  }
  if (ReplyNumber() != 331) {
    return;
  }
  // The status line shows "PASS " without the password.
  ReportStatus(1, "PASS ");
  reply = Transaction(LoginCommand(true));
  if (InRange(ReplyNumber(), 401, 599)) {
    throw FTPException(reply, "PASS");
  }
}

void TNetFTP::Disconnect() {
  ClearCanceled();
  if (!Connected()) {
    return;
  }
  ReportStatus(1, "QUIT");
  std::string reply;
  try {
    DropStaleData();
    reply = Transaction("QUIT");
  } catch (...) {
    // If the QUIT exchange fails, the socket is closed anyway before the error is passed on.
    if (Connected()) {
      TNetSock::Disconnect();
    }
    throw;
  }
  // The number is taken before the socket is closed; a 301 to 599 reply to QUIT fails after
  // closing.
  int number = ReplyNumber();
  if (Connected()) {  // a server that closed first has already been disconnected
    TNetSock::Disconnect();
  }
  if (InRange(number, 301, 599)) {
    throw FTPException(reply, "QUIT");
  }
}

void TNetFTP::Abort() {
  if (fDataLink) {
    // Errors while cancelling or closing the data link are dropped, so OnTransactionStop and the
    // control cancel still happen.
    try {
      fDataLink->Cancel();
    } catch (...) {
    }
    if (OnTransactionStop) {
      OnTransactionStop(this);
    }
    try {
      fDataLink->CloseConnection();
    } catch (...) {
    }
  }
  if (fControlWaits > 0) {
    Cancel();  // ends the wait for a control reply (or for the connection)
  }
}

// ---- Commands ------------------------------------------------------------------------------------------

void TNetFTP::SendCommand(const std::string& line) {
  TCmdType kind = CommandKind(line);
  ClearCanceled();
  RequireConnection();
  ReportStatus(1, line);
  DropStaleData();
  std::string reply = Transaction(line);
  // Only replies from 400 to 599 fail, with the command word as the exception's command; anything
  // else fires OnSuccess.
  if (InRange(ReplyNumber(), 400, 599)) {
    CheckReply(ReplyNumber(), 400, kind, reply, true, ExtractField(line, ' ', 1));
    return;
  }
  if (OnSuccess) {
    OnSuccess(this, kind);
  }
}

void TNetFTP::ChangeDir(const std::string& directory) {
  SendCommand("CWD " + directory);
}
void TNetFTP::MakeDirectory(const std::string& name) {
  SendCommand("MKD " + name);
}
void TNetFTP::Delete(const std::string& name) {
  SendCommand("DELE " + name);
}

void TNetFTP::Rename(const std::string& oldName, const std::string& newName) {
  ClearCanceled();
  RequireConnection();
  DropStaleData();
  ReportStatus(1, "RNFR " + oldName);
  std::string reply = Transaction("RNFR " + oldName);
  // RNFR replies from 352 to 599 fail, so a 350 reply lets RNTO follow; RNTO fails from 301 up.
  CheckReply(ReplyNumber(), 352, cmdRename, reply, false, "RNFR");
  ReportStatus(1, "RNTO " + newName);
  reply = Transaction("RNTO " + newName);
  if (InRange(ReplyNumber(), 301, 599)) {
    CheckReply(ReplyNumber(), 301, cmdRename, reply, true, "RNTO");
    return;
  }
  if (OnSuccess) {
    OnSuccess(this, cmdRename);
  }
}

std::string TNetFTP::CurrentDir() {
  try {
    SendCommand("PWD");
    // Returns the text inside the first pair of double quotes, so "257 "/home/u" is current" gives
    // "/home/u"; any exception gives "/".
    return ExtractField(LastReply(), '"', 2);
  } catch (...) {
    return "/";
  }
}

std::int64_t TNetFTP::RemoteFileSize(const std::string& name) {
  SendCommand("SIZE " + name);
  std::string digits;
  // Digits are gathered from the second blank-separated field and other characters are dropped, so
  // "213 1234" gives 1234. No digits, or more than 18, give -1, which keeps stoll within range.
  for (char c : ExtractField(LastReply(), ' ', 2)) {
    if (c >= '0' && c <= '9') {
      digits += c;
    }
  }
  if (digits.empty() || digits.size() > 18) {
    return -1;
  }
  return std::stoll(digits);
}

void TNetFTP::SetTransferType(int type) {
  static const char* const kCommands[] = {nullptr, "TYPE A", "TYPE I", "TYPE L 8"};
  if (type < 1 || type > 3) {
    return;
  }
  SendCommand(kCommands[type]);
  // The type is recorded after SendCommand returns, including after a failure absorbed by
  // OnFailure; a thrown failure leaves the old type.
  fTransferType = type;
}
