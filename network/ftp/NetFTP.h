// TNetFTP: the FTP client. Its own socket is the control connection; it logs in directly or through a
// proxy, sends single commands with their reply checks, and moves listings and files over active-mode
// data connections (a TNetSock per operation that takes the server's connection from the listening socket
// the control connection keeps for its transfers). Every listing fills the parallel result lists of
// directories and files.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/rtl/Classes.h"
#include "network/ftp/NetFtpListing.h"
#include "network/tcp/NetSock.h"

// A reply in a failure range; the message is the reply line as received (line end included). It also
// tells which command the reply answered, whether it was the final reply after a data phase and whether
// data had arrived before it, so that a caller can tell "no such file" from a listing that failed.
class FTPException : public Exception {
 public:
  explicit FTPException(std::string replyLine, std::string command = "", bool finalReply = false,
                        bool dataArrived = false);
  const char* ClassName() const noexcept override { return "FTPException"; }

  // The number at the start of the reply line, 0 when it has none.
  int ReplyCode() const noexcept { return fReplyCode; }
  // The command the reply answered ("LIST", "PORT", "RETR", ...); empty when not known (the greeting).
  const std::string& Command() const noexcept { return fCommand; }
  // The reply that ends a data transfer, after its data phase.
  bool FinalReply() const noexcept { return fFinalReply; }
  // A final reply that came after some of the data had arrived.
  bool DataArrived() const noexcept { return fDataArrived; }

 private:
  int fReplyCode;
  std::string fCommand;
  bool fFinalReply;
  bool fDataArrived;
};

// True when a listing failed only because its name or mask matches nothing: the LIST command was answered
// 550, or 450 (which some servers give for "no files found"), either at once or, with no listing line
// before it, after the data connection opened (as proftpd answers "150" and then "450" for a missing
// name). Every other failure of a listing (a refused PORT, 425, 426 or 451 instead of or after the data, a
// refusal after some lines, a reply cut off, a time-out) is a failure.
bool ListingMatchedNothing(const FTPException& failure);

// The kind of operation passed with the failure, success and unsupported-function events.
enum TCmdType {
  cmdChangeDir = 0,
  cmdMakeDir = 1,
  cmdDelete = 2,
  cmdRemoveDir = 3,
  cmdList = 4,
  cmdRename = 5,
  cmdUploadRestart = 6,
  cmdDownloadRestart = 7,
  cmdDownload = 8,
  cmdUpload = 9,
  cmdAllocate = 12,
  cmdOther = 14,
  cmdCurrentDir = 15,
};

// The form of a login through a proxy.
OSTWICK_ENUM(TMFtpProxyType, proxyUserAfterLogin, proxyProxyUserLoginUser)

// Transfer types of TNetFTP.SetTransferType.
inline constexpr int kTypeAscii = 1;   // "TYPE A"
inline constexpr int kTypeBinary = 2;  // "TYPE I"
inline constexpr int kTypeLocal8 = 3;  // "TYPE L 8"

using TFailureEvent = std::function<void(TNetSock* Sender, bool& Handled, TCmdType Trans_Type)>;
using TSuccessEvent = std::function<void(TNetSock* Sender, TCmdType Trans_Type)>;
using TNetListItem = std::function<void(TNetSock* Sender, const std::string& Listing)>;
using TUnsupportedEvent = std::function<void(TNetSock* Sender, TCmdType Trans_Type)>;
using TListingCopyEvent = std::function<void(TNetSock* Sender, const std::string& Reason)>;

class TNetFTP : public TNetSock {
  OSTWICK_CLASS(TNetFTP, TNetSock)

 public:
  explicit TNetFTP(TComponent* owner = nullptr);
  ~TNetFTP() override;
  // The packet, error, connection-required and login events, UserID, Password, Passive, ProxyType,
  // ProxyUser, ProxyPassword, the transaction, authentication, failure, success, list-item and
  // unsupported-function events, Proxy and ProxyPort.
  static void Publish(Publisher<TNetFTP>& p);

  // --- Published properties ---
  const std::string& UserID() const { return fUserID; }
  void SetUserID(const std::string& value) { fUserID = value; }
  const std::string& Password() const { return fPassword; }
  void SetPassword(const std::string& value) { fPassword = value; }
  bool Passive() const { return fPassive; }  // stored only: transfers are always active-mode
  void SetPassive(bool value) { fPassive = value; }
  TMFtpProxyType ProxyType() const { return fProxyType; }
  void SetProxyType(TMFtpProxyType value) { fProxyType = value; }
  const std::string& ProxyUser() const { return fProxyUser; }
  void SetProxyUser(const std::string& value) { fProxyUser = value; }
  const std::string& ProxyPassword() const { return fProxyPassword; }
  void SetProxyPassword(const std::string& value) { fProxyPassword = value; }

  // --- Events (OnConnect is the client's own: the login finished) ---
  TNetNotifyEvent OnConnect;
  TNetNotifyEvent OnTransactionStart;
  TNetNotifyEvent OnTransactionStop;
  THandlerEvent OnAuthenticationNeeded;
  THandlerEvent OnAuthenticationFailed;  // never fired
  TFailureEvent OnFailure;
  TSuccessEvent OnSuccess;
  TNetListItem OnListItem;
  TUnsupportedEvent OnUnSupportedFunction;
  // The file copy of the listings ("Remote.dir") could not be written: fired once per client, with the
  // reason. The listing itself is read from memory all the same.
  TListingCopyEvent OnListingCopyFailed;

  // --- Listing style and results ---
  std::uint8_t ListingType() const { return fListingType; }
  void SetListingType(std::uint8_t value) {
    fListingType = value;
    fListingRecord = {};  // a listing read in another style gives other results
  }
  TStringList& DirNames() { return fDirNames; }
  TStringList& ListingLines() { return fListingLines; }
  TStringList& DirSizes() { return fDirSizes; }
  TStringList& DirDates() { return fDirDates; }
  TStringList& DirAttributes() { return fDirAttributes; }
  TStringList& DirLinks() { return fDirLinks; }
  TStringList& FileNames() { return fFileNames; }
  TStringList& FileSizes() { return fFileSizes; }
  TStringList& FileDates() { return fFileDates; }
  TStringList& FileAttributes() { return fFileAttributes; }
  TStringList& FileLinks() { return fFileLinks; }
  // The lines of the last filled listing that gave no entry and are neither a header nor a total.
  TStringList& UnreadLines() { return fUnreadLines; }
  // The single last line of a listing made with fill false.
  const std::string& LastListLine() const { return fLastListLine; }
  // The file every filled listing is written to ("Remote.dir" in the data folder), and the folder of
  // the listing cache ("dircache/" beside it).
  const std::string& RemoteDirFile() const { return fRemoteDirFile; }
  void SetRemoteDirFile(const std::string& value) {
    fRemoteDirFile = value;
    fListingRecord = {};  // the next listing writes the new file
  }
  const std::string& CacheFolder() const { return fCacheFolder; }
  void SetCacheFolder(const std::string& value) { fCacheFolder = value; }
  // How long a listing's data may pause, in milliseconds, before the listing fails; 0 takes Timeout
  // (and when that is 0 too, a listing waits for its data without a bound).
  int DataTimeout() const { return fDataTimeout; }
  void SetDataTimeout(int value) { fDataTimeout = value; }

  // --- Login and commands ---
  void Connect() override;
  void Disconnect() override;
  std::string Transaction(const std::string& command) override;
  void Abort() override;
  bool IsConnected() const { return Connected(); }
  void SendCommand(const std::string& line);
  void ChangeDir(const std::string& directory);
  // ChangeDir to an absolute folder, for a walk that comes back to where it was: when the last command was
  // a successful CWD to that folder, it is not sent again (its status lines are given again).
  void ReturnToDir(const std::string& directory);
  void MakeDirectory(const std::string& name);
  void Delete(const std::string& name);
  void Rename(const std::string& oldName, const std::string& newName);
  std::string CurrentDir();
  std::int64_t RemoteFileSize(const std::string& name);
  // The modification time of a remote file as MDTM gives it ("YYYYMMDDhhmmss"); the reply's failure is
  // raised as for any command.
  std::string RemoteFileTime(const std::string& name);
  void SetTransferType(int type);

  // --- Listings and transfers ---
  void List(const std::string& mask, bool fill = true, const std::string& cacheName = "");
  // The last filled listing given again, with its status lines and transaction events, when it listed
  // mask and only commands that change nothing on the server followed it; false (and nothing done)
  // otherwise. For a caller that needs the same folder's listing twice within one operation: a listing
  // asked for later may well differ, as others change the folder.
  bool RepeatListing(const std::string& mask);
  void Download(const std::string& remoteName, const std::string& localName);
  void DownloadAppend(const std::string& remoteName, const std::string& localName);
  void DownloadRestart(const std::string& remoteName, const std::string& localName);
  void Upload(const std::string& localName, const std::string& remoteName);
  void UploadAppend(const std::string& localName, const std::string& remoteName);
  void UploadRestart(const std::string& localName, const std::string& remoteName, std::int64_t offset);
  std::int64_t DataBytesReceived() const;
  std::int64_t DataBytesSent() const;
  static std::int64_t ReplyByteCount(const std::string& line);
  // The data link of the running listing or transfer, or null.
  TNetSock* DataLink() const { return fDataLink.get(); }
  // The file transfer that runs, as a canceller reports it: its local and remote names, whether it is a
  // download, and whether its data phase has begun (a download's local file then holds what arrived).
  struct RunningTransfer {
    bool running = false;
    bool download = false;
    bool dataPhase = false;
    std::string local{};
    std::string remote{};
  };
  RunningTransfer Running() const;

  // --- Listing analysis ---
  void DetectListingType();
  bool ParseListingLine(std::uint8_t listingType, const std::string& line, TListingEntry& entry);

  // --- The kinds of listings and transfers (rows of one table in NetFTPTransfers.cpp) ---
  enum class DataOp { List, Download, DownloadAppend, DownloadRestart, Upload, UploadAppend, UploadRestart };
  enum class Direction { Listing, Download, Upload };
  // What is done with the local file before any command is sent.
  enum class LocalFile {
    None,
    SizeIsTotal,     // read it: its size is the byte total (uploads)
    SizeIsOffset,    // read it: its size is the restart offset (resumed downloads)
    MustBeWritable,  // it must exist and take bytes (appending downloads)
    MustBeReadable,  // it must exist and be readable (resumed uploads)
  };
  struct TransferOp {
    DataOp op;
    Direction direction;
    TCmdType kind;
    const char* verb;  // the transfer command: "LIST", "RETR", "STOR" or "APPE"
    LocalFile localFile;
    bool restart;            // "REST offset" goes first
    bool appendLocal;        // received bytes are appended to the local file
    bool unsupportedEvents;  // 500 to 502 to the transfer command fire OnUnSupportedFunction
  };

 private:
  struct DataRequest {
    const TransferOp* op = nullptr;
    std::string remote{};
    std::string local{};
    std::string mask{};
    std::string cacheName{};
    bool fill = true;
    std::int64_t offset = 0;
  };
  // How a reply is checked: a number from `low` to 599 fails with `kind`; `command` names the command
  // the reply answered; `unsupported` fires OnUnSupportedFunction for 500 to 502 first.
  struct ReplyCheck {
    int low;
    TCmdType kind;
    bool unsupported;
    std::string command;
    bool finalReply = false;
    bool dataArrived = false;
  };
  // Called with each line of a reply as it is read (`first` for its first line).
  using ReplyLineCheck = std::function<void(const std::string& line, bool first)>;

  std::string CompleteReplyLine(const std::string& line);
  std::string FirstReplyLine(const std::string& line);
  std::string ReadContinuation(const std::string& first, plat::TimePoint deadline,
                               const ReplyLineCheck& onLine);
  std::string InStep(const std::function<std::string()>& read);
  void EndControlConnection();
  static void CheckCommandLine(const std::string& command);
  std::string CommandReply(const std::string& command, const ReplyLineCheck& onLine);
  std::string ReadReply(std::string* firstLine = nullptr);
  void DropStaleData();
  void Fail(const ReplyCheck& check, const std::string& line);
  void CheckReply(int number, const std::string& line, const ReplyCheck& check);
  void RunCommand(TCmdType kind, const std::string& line);
  std::string LoginCommand(bool password) const;
  void Login();

  static DataRequest FileRequest(DataOp op, const std::string& remote, const std::string& local);
  static std::string UploadName(const std::string& localName, const std::string& remoteName);
  void RunData(DataRequest request);
  void ListenForData();
  void DropDataListener();
  void CheckLocalFile(DataRequest& request);
  void SendPort(TCmdType kind);
  static std::string TransferEcho(const DataRequest& request);
  void SendTransferCommands(const DataRequest& request);
  void SendRetr(const DataRequest& request);
  void AcceptData(const TransferOp& op);
  void DataPhase(const DataRequest& request);
  void ListLines(const DataRequest& request);
  void WaitForListingData(plat::TimePoint& deadline);
  plat::TimePoint DataDeadline() const;
  void TakeListingLine(const DataRequest& request, std::string line);
  void FinishData(const DataRequest& request, std::int64_t announced);
  void CheckArrivedBytes(const DataRequest& request, std::int64_t announced);
  void CollectLeftoverReply();
  void DrainFailedTransfer(const DataRequest& request, bool dataConnectionFailed);
  void AnalyseListing(const DataRequest& request);

  // What the server answered on this connection and cannot answer differently while nothing changed:
  // the transfer type it accepted last, the current folder told by a PWD just before (or entered by a CWD
  // just before, for ReturnToDir), and the last filled listing while only commands that change nothing on
  // the server followed it (for RepeatListing). A repeat of such a command is not sent again; its status
  // lines and events are given again as they came. All of it is forgotten on connect and disconnect,
  // after a raw command and after any failed reply.
  struct Exchange {
    std::string command;
    std::vector<std::string> replyLines;  // as reported
  };
  struct ListingStep {
    enum Kind { Status, TransactionStart, TransactionStop } kind;
    std::string text;
  };
  struct ListingRecord {
    bool valid = false;
    std::string mask;
    std::vector<ListingStep> steps;
    std::int64_t bytes = 0;
  };
  void ForgetServerState();
  void NoteCommand(const std::string& command);
  void NoteReplyNumber(int number);
  void Replay(const Exchange& exchange);
  bool RepeatsAnswer(const std::string& command) const;
  void RecordListing(DataRequest& request);
  void ReplayListing();
  void SaveListingCopy();
  void AddEntry(const TListingEntry& entry);
  void ClearListing();

  std::string fUserID;
  std::string fPassword;
  bool fPassive = false;
  TMFtpProxyType fProxyType = proxyUserAfterLogin;
  std::string fProxyUser;
  std::string fProxyPassword;
  std::uint8_t fListingType = 0;
  int fTransferType = 0;
  int fAcceptedType = 0;  // 0: not known
  Exchange fTypeExchange;
  Exchange fLastExchange;  // the last command sent and its reply, when it succeeded
  std::string fRecordedDir;
  ListingRecord fListingRecord;
  int fControlWaits = 0;  // login and reply waits running: Abort ends them
  std::unique_ptr<TNetSock> fDataLink;
  const DataRequest* fRunningRequest = nullptr;  // the request of the running listing or transfer
  bool fInDataPhase = false;
  // The listening socket PORT names. It stays from one upload to the next: our side ends an upload's data
  // connection and keeps that pair of ports in TIME_WAIT, which a fresh listener per upload would pay with
  // one local port each (a long run of uploads would use up the ephemeral range). A data connection the
  // server ends (a listing, a download) leaves the pair waiting on the server's side instead, where a
  // server that sends from a fixed port could not make the same pair again: the next transfer then listens
  // on a fresh port. Any failure drops it too, so that no connection of a failed transfer stays queued.
  std::unique_ptr<TNetSock> fDataListener;
  std::string fLastListLine;
  std::int64_t fListBytes = 0;
  int fListLines = 0;
  int fDataTimeout = 0;
  std::string fRemoteDirFile;
  bool fListingCopyFailed = false;
  std::string fCacheFolder;

  TStringList fDirNames;
  TStringList fListingLines;
  TStringList fDirSizes;
  TStringList fDirDates;
  TStringList fDirAttributes;
  TStringList fDirLinks;
  TStringList fFileNames;
  TStringList fFileSizes;
  TStringList fFileDates;
  TStringList fFileAttributes;
  TStringList fFileLinks;
  TStringList fUnreadLines;
};
