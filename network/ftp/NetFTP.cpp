// TNetFTP: login, replies and single commands.
#include "network/ftp/NetFTP.h"

#include <algorithm>
#include <exception>
#include <iterator>

#include "framework/rtl/SysUtils.h"
#include "network/tcp/ReplyReader.h"
#include "platform/core/Ascii.h"
#include "platform/core/EventLoop.h"
#include "platform/core/Finally.h"
#include "platform/sys/Profile.h"

namespace {

// Counts a running control wait, so that Abort can end it.
class ControlWait {
 public:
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

// The kind of a raw command line: its first word decides, as written (so "cwd x" is another command).
TCmdType KindOfCommandLine(const std::string& line) {
  static const struct {
    const char* word;
    TCmdType kind;
  } kKinds[] = {{"CWD", cmdChangeDir}, {"DELE", cmdDelete}, {"MKD", cmdMakeDir}, {"RMD", cmdRemoveDir}};
  const std::string word = ExtractField(line, ' ', 1);
  for (const auto& k : kKinds) {
    if (word == k.word) {
      return k.kind;
    }
  }
  return line == "PWD" ? cmdCurrentDir : cmdOther;
}

}  // namespace

FTPException::FTPException(std::string replyLine, std::string command, bool finalReply, bool dataArrived)
    : Exception(std::move(replyLine)),
      fReplyCode(ReplyNumberOf(Message())),
      fCommand(std::move(command)),
      fFinalReply(finalReply),
      fDataArrived(dataArrived) {}

bool ListingMatchedNothing(const FTPException& failure) {
  return failure.Command() == "LIST" && !failure.DataArrived() &&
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
  fRemoteDirFile = plat::WindowsFolder() + "Remote.dir";
  fCacheFolder = plat::WindowsFolder() + "dircache/";
}

TNetFTP::~TNetFTP() {
  Cancel();
  if (Connected()) {
    IgnoreFailures([this] { Disconnect(); });  // QUIT as the client goes; a refused QUIT changes nothing
  }
}

// ---- Replies: one reader for every reply of the control connection ---------------------------------------

// One line of a reply. A wait ended by Abort raises EAbortError; a line cut off by the close of the
// connection is a failure, never a reply.
std::string TNetFTP::CompleteReplyLine(const std::string& line) {
  if (line.empty() && Canceled()) {
    ClearCanceled();
    RaiseSocketAborted();
  }
  if (line.empty() || line.back() != '\n') {
    throw ESockError("Connection closed before a complete reply");
  }
  return line;
}

// The first line of a reply must carry its code: anything else is not an answer to the command.
std::string TNetFTP::FirstReplyLine(const std::string& line) {
  CompleteReplyLine(line);
  if (!HasReplyCode(line)) {
    throw ESockError("Reply Without A Code");
  }
  return line;
}

// The rest of a reply whose first line is `first`; the result is its last line. A reply whose first line
// is a number and "-" ends with the line that starts with the same number and a blank; any other first
// line is the whole reply. Each further line is echoed and handed to `onLine`. The whole reply must have
// arrived by `deadline`.
std::string TNetFTP::ReadContinuation(const std::string& first, plat::TimePoint deadline,
                                      const ReplyLineCheck& onLine) {
  std::optional<std::string> last = ReadReplyRest(first, [&] {
    std::string line = CompleteReplyLine(ReadLnBefore(deadline));
    ReportStatus(kReportReplies, TrimRight(line));
    if (onLine) {
      onLine(line, false);
    }
    return line;
  });
  if (!last) {
    throw ESockError("Reply Too Long");
  }
  return *last;
}

// A reply that cannot be read whole (not in time, cut off, too long, without a code) leaves the
// connection out of step with its commands: whatever arrives later would be taken as the answer to the
// next command. The connection is ended, so that later commands fail for want of one.
std::string TNetFTP::InStep(const std::function<std::string()>& read) {
  try {
    return read();
  } catch (const ESockError&) {
    ForgetServerState();
    EndControlConnection();
    throw;
  } catch (...) {
    ForgetServerState();
    throw;
  }
}

// ---- Answers that cannot differ ------------------------------------------------------------------------

namespace {

// Commands after which a listing of the same folder cannot read differently.
bool ChangesNothing(const std::string& verb) {
  static const char* const kVerbs[] = {"TYPE", "PORT", "LIST", "RETR", "REST", "PWD", "SIZE", "MDTM", "NOOP"};
  return std::find(std::begin(kVerbs), std::end(kVerbs), verb) != std::end(kVerbs);
}

}  // namespace

void TNetFTP::ForgetServerState() {
  fAcceptedType = 0;
  fTypeExchange = {};
  fLastExchange = {};
  fRecordedDir.clear();
  fListingRecord = {};
}

// Every command sent ends what the last one told; one that may change the server's folders also ends the
// recorded listing.
void TNetFTP::NoteCommand(const std::string& command) {
  fLastExchange = {};
  if (!ChangesNothing(ExtractField(command, ' ', 1))) {
    fListingRecord = {};
  }
}

void TNetFTP::NoteReplyNumber(int number) {
  if (number >= 400) {
    ForgetServerState();
  }
}

// True when `command` is the one the last reply answered, with success, on the open connection.
bool TNetFTP::RepeatsAnswer(const std::string& command) const {
  return Connected() && !fLastExchange.command.empty() && fLastExchange.command == command;
}

// The status lines of a command and its reply, as they were reported when it was sent.
void TNetFTP::Replay(const Exchange& exchange) {
  ClearCanceled();
  ReportStatus(kReportReplies, exchange.command);
  for (const std::string& line : exchange.replyLines) {
    ReportStatus(kReportReplies, line);
  }
}

void TNetFTP::EndControlConnection() {
  if (!Connected()) {
    return;  // the server closed it: the socket layer has already
  }
  IgnoreFailures([this] { CloseConnection(); });  // the reply's failure is the one raised
  ReportStatus(kReportReplies, "Disconnected");
}

// A command line the socket layer would cut (longer than its send bound, or holding a zero byte) or that
// would read as more than one line is refused before anything is sent.
void TNetFTP::CheckCommandLine(const std::string& command) {
  if (command.size() + 2 > kMaxWriteText) {
    throw ESockError("Command Too Long");
  }
  if (command.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) {
    throw ESockError("Line End In Command");
  }
}

// A line that fails its check still lets the rest of its reply be read, so that the next command does not
// take that rest for its own reply; the failure is raised once the reply is complete. Lines after the
// failing one are not checked.
std::string TNetFTP::CommandReply(const std::string& command, const ReplyLineCheck& onLine) {
  CheckCommandLine(command);
  ControlWait wait(fControlWaits);
  NoteCommand(command);
  Exchange exchange{command, {}};
  const std::string last = InStep([&] {
    std::exception_ptr failure;
    const ReplyLineCheck check = [&](const std::string& line, bool first) {
      exchange.replyLines.push_back(TrimRight(line));
      if (!onLine || failure) {
        return;
      }
      try {
        onLine(line, first);
      } catch (const FTPException&) {
        failure = std::current_exception();
      }
    };
    const plat::TimePoint deadline = TimeoutDeadline();
    const std::string first = FirstReplyLine(TransactionBefore(command, deadline));
    NoteReplyNumber(ReplyNumberOf(first));
    check(first, true);
    const std::string reply = ReadContinuation(first, deadline, check);
    if (failure) {
      std::rethrow_exception(failure);
    }
    return reply;
  });
  if (ReplyNumber() < 400) {
    fLastExchange = std::move(exchange);
  }
  return last;
}

std::string TNetFTP::Transaction(const std::string& command) {
  return CommandReply(command, nullptr);
}

std::string TNetFTP::ReadReply(std::string* firstLine) {
  ControlWait wait(fControlWaits);
  return InStep([&] {
    const plat::TimePoint deadline = TimeoutDeadline();
    const std::string line = ReadLnBefore(deadline);
    if (!line.empty()) {
      ReportStatus(kReportReplies, TrimRight(line));
    }
    const std::string first = FirstReplyLine(line);
    NoteReplyNumber(ReplyNumberOf(first));
    if (firstLine != nullptr) {
      *firstLine = first;
    }
    return ReadContinuation(first, deadline, nullptr);
  });
}

void TNetFTP::DropStaleData() {
  plat::MainLoop().ProcessMessages();
  Read(0);
}

void TNetFTP::Fail(const ReplyCheck& check, const std::string& line) {
  bool handled = false;
  if (OnFailure) {
    OnFailure(this, handled, check.kind);
  }
  if (!handled) {
    throw FTPException(line, check.command, check.finalReply, check.dataArrived);
  }
}

// A reply from check.low to 599 fails; 500 to 502 first fire OnUnSupportedFunction when the check says so.
void TNetFTP::CheckReply(int number, const std::string& line, const ReplyCheck& check) {
  if (!InRange(number, check.low, 599)) {
    return;
  }
  if (check.unsupported && InRange(number, 500, 502) && OnUnSupportedFunction) {
    OnUnSupportedFunction(this, check.kind);
  }
  Fail(check, line);
}

// ---- Login ---------------------------------------------------------------------------------------------

std::string TNetFTP::LoginCommand(bool password) const {
  const bool throughProxy = !Proxy().empty();
  const bool proxyLogin = throughProxy && fProxyType == proxyProxyUserLoginUser;
  if (password) {
    return "PASS " + fPassword + (proxyLogin ? "@" + fProxyPassword : "");
  }
  if (proxyLogin) {
    return "USER " + fUserID + "@" + fProxyUser + "@" + Host();
  }
  return "USER " + fUserID + (throughProxy ? "@" + Host() : "");
}

void TNetFTP::Connect() {
  ClearCanceled();
  if (Connected()) {
    return;
  }
  ForgetServerState();
  DropDataListener();
  ClearReceived();
  {
    ControlWait wait(fControlWaits);
    TNetSock::Connect();
  }
  try {
    Login();
  } catch (...) {
    IgnoreFailures([this] { Disconnect(); });  // the login's own failure is the one raised
    ReportStatus(kReportReplies, "Disconnected");
    throw;
  }
  if (OnConnect) {
    // A failing handler does not undo the login.
    IgnoreFailures([this] { OnConnect(this); });
  }
}

void TNetFTP::Login() {
  std::string first;
  const std::string greeting = ReadReply(&first);
  if (InRange(ReplyNumberOf(first), 400, 599)) {
    throw FTPException(greeting);
  }
  if ((fUserID.empty() || fPassword.empty()) && OnAuthenticationNeeded) {
    bool handled = false;
    OnAuthenticationNeeded(this, handled);
  }
  ReportStatus(kReportReplies, "USER " + fUserID);
  std::string reply = Transaction(LoginCommand(false));
  if (InRange(ReplyNumber(), 401, 599)) {
    throw FTPException(reply, "USER");
  }
  if (ReplyNumber() != 331) {
    return;
  }
  ReportStatus(kReportReplies, "PASS ");
  reply = Transaction(LoginCommand(true));
  if (InRange(ReplyNumber(), 401, 599)) {
    throw FTPException(reply, "PASS");
  }
}

void TNetFTP::Disconnect() {
  ClearCanceled();
  ForgetServerState();
  DropDataListener();
  if (!Connected()) {
    return;
  }
  ReportStatus(kReportReplies, "QUIT");
  std::string reply;
  try {
    DropStaleData();
    reply = Transaction("QUIT");
  } catch (...) {
    if (Connected()) {
      TNetSock::Disconnect();
    }
    throw;
  }
  const int number = ReplyNumber();
  if (Connected()) {  // a server that closed first has already been disconnected
    TNetSock::Disconnect();
  }
  if (InRange(number, 301, 599)) {
    throw FTPException(reply, "QUIT");
  }
}

void TNetFTP::Abort() {
  if (fDataLink) {
    fDataLink->Cancel();
    if (fDataListener) {
      fDataListener->Cancel();  // ends a wait for the server's data connection
    }
    if (OnTransactionStop) {
      OnTransactionStop(this);
    }
    IgnoreFailures([this] { fDataLink->CloseConnection(); });  // the transfer fails by the cancel
  }
  if (fControlWaits > 0) {
    Cancel();  // ends the wait for a control reply (or for the connection)
  }
}

// ---- Commands ------------------------------------------------------------------------------------------

void TNetFTP::RunCommand(TCmdType kind, const std::string& line) {
  ClearCanceled();
  RequireConnection();
  ReportStatus(kReportReplies, line);
  DropStaleData();
  const std::string reply = Transaction(line);
  if (InRange(ReplyNumber(), 400, 599)) {
    CheckReply(ReplyNumber(), reply, {400, kind, true, ExtractField(line, ' ', 1)});
    return;  // handled by OnFailure: the command goes on as if it had worked
  }
  if (OnSuccess) {
    OnSuccess(this, kind);
  }
}

// A raw command may change anything the client knows of the server's state (a TYPE of its own, a folder).
void TNetFTP::SendCommand(const std::string& line) {
  ForgetServerState();
  plat::Finally forget([this] { ForgetServerState(); });
  RunCommand(KindOfCommandLine(line), line);
}

void TNetFTP::ChangeDir(const std::string& directory) {
  RunCommand(cmdChangeDir, "CWD " + directory);
}

void TNetFTP::ReturnToDir(const std::string& directory) {
  const std::string command = "CWD " + directory;
  if (!directory.empty() && directory[0] == '/' && RepeatsAnswer(command)) {
    RequireConnection();
    Replay(fLastExchange);
    if (OnSuccess) {
      OnSuccess(this, cmdChangeDir);
    }
    return;
  }
  RunCommand(cmdChangeDir, command);
}

void TNetFTP::MakeDirectory(const std::string& name) {
  RunCommand(cmdMakeDir, "MKD " + name);
}

void TNetFTP::Delete(const std::string& name) {
  RunCommand(cmdDelete, "DELE " + name);
}

void TNetFTP::Rename(const std::string& oldName, const std::string& newName) {
  ClearCanceled();
  RequireConnection();
  DropStaleData();
  ReportStatus(kReportReplies, "RNFR " + oldName);
  std::string reply = Transaction("RNFR " + oldName);
  CheckReply(ReplyNumber(), reply, {352, cmdRename, false, "RNFR"});
  ReportStatus(kReportReplies, "RNTO " + newName);
  reply = Transaction("RNTO " + newName);
  if (InRange(ReplyNumber(), 301, 599)) {
    CheckReply(ReplyNumber(), reply, {301, cmdRename, true, "RNTO"});
    return;
  }
  if (OnSuccess) {
    OnSuccess(this, cmdRename);
  }
}

// A PWD right after a PWD is answered by the first one.
std::string TNetFTP::CurrentDir() {
  if (RepeatsAnswer("PWD")) {
    Replay(fLastExchange);
    if (OnSuccess) {
      OnSuccess(this, cmdCurrentDir);
    }
    return fRecordedDir;
  }
  try {
    RunCommand(cmdCurrentDir, "PWD");
    fRecordedDir = QuotedFolderOf(LastReply());
    return fRecordedDir;
  } catch (const Exception&) {
    return "/";  // never fails: the root stands for a folder the server does not tell
  }
}

std::int64_t TNetFTP::RemoteFileSize(const std::string& name) {
  RunCommand(cmdOther, "SIZE " + name);
  std::string digits;
  for (char c : ExtractField(LastReply(), ' ', 2)) {
    if (plat::IsAsciiDigit(c)) {
      digits += c;
    }
  }
  std::int64_t size = -1;
  return plat::ParseDecimal(digits, size) ? size : -1;
}

std::string TNetFTP::RemoteFileTime(const std::string& name) {
  RunCommand(cmdOther, "MDTM " + name);
  return Trim(ExtractField(LastReply(), ' ', 2));
}

void TNetFTP::SetTransferType(int type) {
  static const char* const kCommands[] = {nullptr, "TYPE A", "TYPE I", "TYPE L 8"};
  if (type < kTypeAscii || type > kTypeLocal8) {
    return;
  }
  if (type == fAcceptedType && Connected()) {
    Replay(fTypeExchange);
    if (OnSuccess) {
      OnSuccess(this, cmdOther);
    }
    fTransferType = type;
    return;
  }
  RunCommand(cmdOther, kCommands[type]);
  fTransferType = type;
  if (RepeatsAnswer(kCommands[type])) {
    fAcceptedType = type;
    fTypeExchange = fLastExchange;
  }
}
