// TNetFTP: listings and file transfers over active-mode data connections, and the analysis of listings.
#include <fcntl.h>

#include <algorithm>
#include <cstring>

#include "framework/rtl/SysUtils.h"
#include "network/ftp/NetFTP.h"
#include "network/tcp/ReplyReader.h"
#include "platform/core/Check.h"
#include "platform/core/EventLoop.h"
#include "platform/core/Finally.h"
#include "platform/sys/FileHandle.h"

namespace {

// The most lines and bytes one listing may bring: far beyond any folder, and still a bound on memory.
constexpr int kMaxListingLines = 1000000;
constexpr std::int64_t kMaxListingBytes = std::int64_t{256} << 20;

// How long a cancelled download waits for the server's leftover reply (1.1e-5 day).
constexpr std::int64_t kLeftoverReplyMs = 950;

// How long a transfer whose data phase failed waits for the server's final reply to begin. A server may
// send none at all (pure-ftpd, when its data connection was reset, goes back to reading commands without a
// word), so the wait is short; a reply that comes later is dropped as stale before the next command.
constexpr int kFailedTransferReplyMs = 2000;

// Every listing and transfer, what it needs and what it sends. The frame of RunData reads this table and
// nothing else to tell the operations apart.
constexpr TNetFTP::TransferOp kTransferOps[] = {
    // op, direction, kind, verb, local file, REST first, append locally, unsupported events
    {TNetFTP::DataOp::List, TNetFTP::Direction::Listing, cmdList, "LIST", TNetFTP::LocalFile::None, false,
     false, true},
    {TNetFTP::DataOp::Download, TNetFTP::Direction::Download, cmdDownload, "RETR", TNetFTP::LocalFile::None,
     false, false, true},
    {TNetFTP::DataOp::DownloadAppend, TNetFTP::Direction::Download, cmdDownload, "RETR",
     TNetFTP::LocalFile::MustBeWritable, false, true, true},
    {TNetFTP::DataOp::DownloadRestart, TNetFTP::Direction::Download, cmdDownload, "RETR",
     TNetFTP::LocalFile::SizeIsOffset, true, true, false},
    {TNetFTP::DataOp::Upload, TNetFTP::Direction::Upload, cmdUpload, "STOR", TNetFTP::LocalFile::SizeIsTotal,
     false, false, true},
    {TNetFTP::DataOp::UploadAppend, TNetFTP::Direction::Upload, cmdUpload, "APPE",
     TNetFTP::LocalFile::SizeIsTotal, false, false, true},
    {TNetFTP::DataOp::UploadRestart, TNetFTP::Direction::Upload, cmdUploadRestart, "STOR",
     TNetFTP::LocalFile::MustBeReadable, true, false, false},
};

const TNetFTP::TransferOp& OperationOf(TNetFTP::DataOp op) {
  return kTransferOps[static_cast<std::size_t>(op)];
}

// Opens a local file once to prove it can be read or written; raises the file-open error otherwise.
void ProbeFile(const std::string& fileName, int flags) {
  plat::FileHandle file = plat::FileHandle::Open(fileName, flags);
  if (!file.Valid()) {
    throw EFOpenError("Cannot open file \"" + fileName + "\". " + std::strerror(file.Error()));
  }
}

std::int64_t LocalFileSize(const std::string& fileName) {
  ProbeFile(fileName, O_RDONLY);
  return FileSizeByName(fileName);
}

std::string CacheFileName(const std::string& text) {
  std::string name = text;
  for (char& c : name) {
    if (std::strchr(" &./<>\\^|", c) != nullptr) {
      c = '_';
    } else if (c == '*' || c == ':' || c == '?') {
      c = '!';
    }
  }
  return name;
}

// A resume offset counts the bytes of one side's copy, and text mode makes the two copies differ in size
// (CR LF on the wire, LF here): no offset could be trusted to fall where the other copy ends.
void RefuseTextResume(int transferType) {
  if (transferType == kTypeAscii) {
    throw EInvalidOperation("A transfer in ASCII mode cannot resume: its line ends differ on the two sides");
  }
}

}  // namespace

// ---- Public operations ---------------------------------------------------------------------------------

void TNetFTP::List(const std::string& mask, bool fill, const std::string& cacheName) {
  DataRequest request{&OperationOf(DataOp::List)};
  request.mask = mask;
  request.fill = fill;
  request.cacheName = cacheName;
  fListingRecord = {};
  if (!fill || !cacheName.empty() || OnListItem) {
    RunData(request);
    return;
  }
  RecordListing(request);
}

bool TNetFTP::RepeatListing(const std::string& mask) {
  if (!fListingRecord.valid || fListingRecord.mask != mask || !Connected()) {
    return false;
  }
  ReplayListing();
  return true;
}

// Runs a listing and keeps the status lines and transaction events it gave, in their order.
void TNetFTP::RecordListing(DataRequest& request) {
  ListingRecord record;
  record.mask = request.mask;
  const TOnStatus status = OnStatus;
  const TNetNotifyEvent start = OnTransactionStart;
  const TNetNotifyEvent stop = OnTransactionStop;
  OnStatus = [&record, status](TNetSock* sender, const std::string& text) {
    record.steps.push_back({ListingStep::Status, text});
    if (status) {
      status(sender, text);
    }
  };
  OnTransactionStart = [&record, start](TNetSock* sender) {
    record.steps.push_back({ListingStep::TransactionStart, {}});
    if (start) {
      start(sender);
    }
  };
  OnTransactionStop = [&record, stop](TNetSock* sender) {
    record.steps.push_back({ListingStep::TransactionStop, {}});
    if (stop) {
      stop(sender);
    }
  };
  {
    plat::Finally restore([&] {
      OnStatus = status;
      OnTransactionStart = start;
      OnTransactionStop = stop;
    });
    RunData(request);
  }
  record.bytes = BytesTotal();
  record.valid = true;
  fListingRecord = std::move(record);
}

void TNetFTP::ReplayListing() {
  ClearCanceled();
  for (const ListingStep& step : fListingRecord.steps) {
    switch (step.kind) {
      case ListingStep::Status:
        if (OnStatus) {
          OnStatus(this, step.text);
        }
        break;
      case ListingStep::TransactionStart:
        if (OnTransactionStart) {
          OnTransactionStart(this);
        }
        break;
      case ListingStep::TransactionStop:
        if (OnTransactionStop) {
          OnTransactionStop(this);
        }
        break;
    }
  }
  SetBytesTotal(fListingRecord.bytes);
  if (OnSuccess) {
    OnSuccess(this, cmdList);
  }
}

void TNetFTP::Download(const std::string& remoteName, const std::string& localName) {
  RunData(FileRequest(DataOp::Download, remoteName, localName.empty() ? remoteName : localName));
}

void TNetFTP::DownloadAppend(const std::string& remoteName, const std::string& localName) {
  RunData(FileRequest(DataOp::DownloadAppend, remoteName, localName));
}

void TNetFTP::DownloadRestart(const std::string& remoteName, const std::string& localName) {
  RefuseTextResume(fTransferType);
  RunData(FileRequest(DataOp::DownloadRestart, remoteName, localName.empty() ? remoteName : localName));
}

void TNetFTP::Upload(const std::string& localName, const std::string& remoteName) {
  RunData(FileRequest(DataOp::Upload, UploadName(localName, remoteName), localName));
}

void TNetFTP::UploadAppend(const std::string& localName, const std::string& remoteName) {
  RunData(FileRequest(DataOp::UploadAppend, UploadName(localName, remoteName), localName));
}

void TNetFTP::UploadRestart(const std::string& localName, const std::string& remoteName,
                            std::int64_t offset) {
  RefuseTextResume(fTransferType);
  DataRequest request = FileRequest(DataOp::UploadRestart, UploadName(localName, remoteName), localName);
  request.offset = offset;
  RunData(request);
}

std::int64_t TNetFTP::DataBytesReceived() const {
  return fDataLink ? fDataLink->BytesReceived() : 0;
}
std::int64_t TNetFTP::DataBytesSent() const {
  return fDataLink ? fDataLink->BytesSent() : 0;
}
std::int64_t TNetFTP::ReplyByteCount(const std::string& line) {
  return ReplyByteCountOf(line);
}

TNetFTP::DataRequest TNetFTP::FileRequest(DataOp op, const std::string& remote, const std::string& local) {
  DataRequest request{&OperationOf(op)};
  request.remote = remote;
  request.local = local;
  return request;
}

// An upload without a remote name stores the file under its own name, without folder.
std::string TNetFTP::UploadName(const std::string& localName, const std::string& remoteName) {
  return remoteName.empty() ? ExtractFileName(localName) : remoteName;
}

// ---- The common frame ----------------------------------------------------------------------------------

void TNetFTP::RunData(DataRequest request) {
  OSTWICK_CHECK(request.op != nullptr, "a data request names its operation");
  const TransferOp& op = *request.op;
  ClearCanceled();
  if (op.direction == Direction::Listing && request.fill) {
    // A listing that fails leaves no entries behind, never those of an earlier listing.
    ClearListing();
    fListingLines.Clear();
  }
  RequireConnection();
  fDataLink = std::make_unique<TNetSock>();
  fRunningRequest = &request;
  fInDataPhase = false;
  bool completed = false;
  plat::Finally cleanup([this, &op, &completed] {
    if (op.direction == Direction::Download && Canceled()) {
      CollectLeftoverReply();
    }
    fRunningRequest = nullptr;
    fInDataPhase = false;
    fDataLink.reset();
    if (!completed) {
      ForgetServerState();  // whatever the failure left behind, nothing the server said is relied on
    }
    if (!completed || op.direction != Direction::Upload) {
      DropDataListener();
    }
  });
  DropStaleData();
  ListenForData();
  CheckLocalFile(request);
  SendPort(op.kind);
  if (op.direction == Direction::Download) {
    fDataLink->OnPacketRecvd = OnPacketRecvd;
  } else if (op.direction == Direction::Upload) {
    fDataLink->OnPacketSent = OnPacketSent;
  }
  SendTransferCommands(request);
  const std::int64_t announced = BytesTotal();
  AcceptData(op);
  if (OnTransactionStart) {
    OnTransactionStart(this);
  }
  if (!Canceled() && !TimedOut()) {
    fInDataPhase = true;
    try {
      DataPhase(request);
    } catch (const EAbortError&) {
      throw;  // a cancel leaves its reply to CollectLeftoverReply
    } catch (const ESockError&) {
      DrainFailedTransfer(request, op.direction == Direction::Upload);
      throw;
    } catch (...) {
      DrainFailedTransfer(request, false);
      throw;
    }
  }
  if (OnTransactionStop) {
    OnTransactionStop(this);
  }
  FinishData(request, announced);
  completed = true;
}

// The data listener listens on the control connection's own address, which PORT tells the server. A port
// that cannot be had fails the transfer with a reason that says so.
void TNetFTP::ListenForData() {
  fDataLink->SetTimeout(Timeout());
  if (!fDataListener) {
    auto listener = std::make_unique<TNetSock>();
    listener->SetPort(0);
    plat::sockaddr_in_ local;
    if (plat::getsockname(Socket(), &local) == 0) {
      listener->SetBindAddress(local.sin_addr);
    }
    try {
      listener->Listen(true);
    } catch (const ESockError& failure) {
      throw ESockError("No data port can be opened (" + failure.Message() + ")");
    }
    fDataListener = std::move(listener);
  }
  fDataListener->SetTimeout(Timeout());
  fDataListener->ExpectConnection();
}

void TNetFTP::DropDataListener() {
  fDataListener.reset();
}

void TNetFTP::CheckLocalFile(DataRequest& request) {
  switch (request.op->localFile) {
    case LocalFile::SizeIsTotal:
      SetBytesTotal(LocalFileSize(request.local));
      break;
    case LocalFile::SizeIsOffset:
      request.offset = LocalFileSize(request.local);
      break;
    case LocalFile::MustBeWritable:
      ProbeFile(request.local, O_WRONLY);
      break;
    case LocalFile::MustBeReadable:
      ProbeFile(request.local, O_RDONLY);
      break;
    case LocalFile::None:
      break;
  }
}

void TNetFTP::SendPort(TCmdType kind) {
  const std::string port = "PORT " + GetLocalAddress() + fDataListener->GetLocalPort();
  ReportStatus(kReportReplies, port);
  const std::string reply = Transaction(port);
  CheckReply(ReplyNumber(), reply, {301, kind, false, "PORT"});
}

// The echo of the transfer commands: a resumed download is "REST RETR name", a resumed upload
// "REST offset STOR name", anything else the command itself.
std::string TNetFTP::TransferEcho(const DataRequest& request) {
  const TransferOp& op = *request.op;
  const std::string command = std::string(op.verb) + " " + request.remote;
  if (!op.restart) {
    return command;
  }
  return op.direction == Direction::Download ? "REST " + command
                                             : "REST " + std::to_string(request.offset) + " " + command;
}

void TNetFTP::SendTransferCommands(const DataRequest& request) {
  const TransferOp& op = *request.op;
  if (op.direction == Direction::Listing) {
    const std::string command = Trim("LIST " + request.mask);
    ReportStatus(kReportReplies, command);
    const std::string reply = Transaction(command);
    SetBytesTotal(ReplyByteCountOf(LastReply()));
    CheckReply(ReplyNumber(), reply, {301, op.kind, op.unsupportedEvents, "LIST"});
    return;
  }
  ReportStatus(kReportReplies, TransferEcho(request));
  if (op.restart) {
    const std::string reply = Transaction("REST " + std::to_string(request.offset));
    CheckReply(ReplyNumber(), reply, {400, op.kind, false, "REST"});
    if (op.direction == Direction::Upload) {
      fDataLink->SetResume(true, request.offset);
    }
  }
  if (op.direction == Direction::Download) {
    SendRetr(request);
    return;
  }
  const std::string reply = Transaction(std::string(op.verb) + " " + request.remote);
  CheckReply(ReplyNumber(), reply, {301, op.kind, op.unsupportedEvents, op.verb});
}

// RETR's reply: its first line is checked without the unsupported event, each continuation line against
// the number of the first line again, and the announced byte count is taken from the first line that has
// one.
void TNetFTP::SendRetr(const DataRequest& request) {
  const TransferOp& op = *request.op;
  SetBytesTotal(0);
  int number = 0;
  CommandReply("RETR " + request.remote, [&](const std::string& line, bool first) {
    if (first) {
      number = ReplyNumber();
    }
    if (BytesTotal() == 0) {
      SetBytesTotal(ReplyByteCountOf(line));
    }
    CheckReply(number, line, {301, op.kind, !first && op.unsupportedEvents, "RETR"});
  });
}

void TNetFTP::AcceptData(const TransferOp& op) {
  plat::SOCKET accepted = fDataListener->Accept();
  fDataLink->AdoptSocket(accepted);
  if (op.appendLocal) {
    fDataLink->SetResume(true);
  }
}

void TNetFTP::DataPhase(const DataRequest& request) {
  // In ASCII mode a file's line ends are CR LF on the wire and LF here.
  fDataLink->SetTextMode(request.op->direction != Direction::Listing && fTransferType == kTypeAscii);
  switch (request.op->direction) {
    case Direction::Listing:
      ListLines(request);
      break;
    case Direction::Download:
      fDataLink->CaptureFile(request.local);
      break;
    case Direction::Upload:
      fDataLink->SendFile(request.local);
      break;
  }
}

// Takes the listing's lines as they arrive. A cancelled listing keeps the lines read so far and fails. A
// listing whose data pauses for longer than DataTimeout (else Timeout), or that grows beyond a bound no
// folder reaches, fails too: a server that stalls or never ends its listing cannot hold the client.
void TNetFTP::ListLines(const DataRequest& request) {
  TNetSock& link = *fDataLink;
  fListBytes = 0;
  fListLines = 0;
  plat::TimePoint deadline = DataDeadline();
  while ((link.Connected() || link.Buffered() > 0) && !link.Canceled()) {
    if (!link.HasLine() && link.Connected()) {
      WaitForListingData(deadline);
      continue;
    }
    std::string line = link.ReadLn();
    if (line.empty()) {
      break;
    }
    deadline = DataDeadline();
    TakeListingLine(request, std::move(line));
  }
  if (link.Canceled()) {
    RaiseSocketAborted();
  }
}

// Waits for the next line of the listing; bytes of a line still arriving count as data.
void TNetFTP::WaitForListingData(plat::TimePoint& deadline) {
  TNetSock& link = *fDataLink;
  const std::size_t before = link.Buffered();
  const plat::PumpResult result = plat::MainLoop().PumpUntil(
      [&link] { return link.HasLine() || !link.Connected() || link.Canceled(); }, deadline);
  if (result != plat::PumpResult::Deadline) {
    return;
  }
  if (link.Buffered() == before) {
    throw ESockError("Listing Timed Out");
  }
  deadline = DataDeadline();
}

plat::TimePoint TNetFTP::DataDeadline() const {
  const int limit = fDataTimeout > 0 ? fDataTimeout : Timeout();
  return plat::MainLoop().Deadline(limit > 0 ? limit : -1);
}

void TNetFTP::TakeListingLine(const DataRequest& request, std::string line) {
  fListBytes += static_cast<std::int64_t>(line.size());
  if (++fListLines > kMaxListingLines || fListBytes > kMaxListingBytes) {
    throw ESockError("Listing Too Long");
  }
  line = StripLineEnd(line);
  if (!request.fill) {
    fLastListLine = line;
  } else if (!Trim(line).empty()) {
    fListingLines.Add(line);
  }
  if (OnListItem) {
    OnListItem(this, line);
  }
}

void TNetFTP::FinishData(const DataRequest& request, std::int64_t announced) {
  const TransferOp& op = *request.op;
  if (op.direction == Direction::Upload) {
    fDataLink->SetLinger(false, 0);  // the close waits for the data to leave
    fDataLink->CloseConnection();
  } else {
    SetBytesTotal(op.direction == Direction::Listing ? fListBytes : fDataLink->BytesReceived());
    if (op.direction != Direction::Listing || request.fill) {
      ReportStatus(kReportReplies, "Received " + std::to_string(BytesTotal()) + " Bytes");
    }
  }
  if (!Canceled() && !TimedOut()) {
    std::string first;
    const std::string reply = ReadReply(&first);
    const bool arrived = op.direction == Direction::Upload ? fDataLink->BytesSent() > 0 : BytesTotal() > 0;
    const ReplyCheck check{400, op.kind, false, op.verb, true, arrived};
    // A preliminary reply where the final one belongs does not say that the transfer completed.
    if (const int number = ReplyNumberOf(first); number >= 100 && number < 200) {
      Fail(check, reply);
    }
    CheckReply(ReplyNumberOf(first), reply, check);
  }
  CheckArrivedBytes(request, announced);
  fDataLink->SetResume(false);
  if (op.direction == Direction::Listing) {
    if (!request.fill) {
      return;
    }
    AnalyseListing(request);
  }
  fDataLink.reset();
  if (OnSuccess) {
    OnSuccess(this, op.kind);
  }
}

// A binary download that ends before the byte count its reply announced has lost data. A resumed download
// that brought nothing onto a local file longer than the remote file the reply announced resumed nothing:
// the local file is another file, and is left as it was.
void TNetFTP::CheckArrivedBytes(const DataRequest& request, std::int64_t announced) {
  const TransferOp& op = *request.op;
  if (op.direction == Direction::Download && op.restart && BytesTotal() == 0 && announced > 0 &&
      request.offset > announced) {
    Fail({301, op.kind, false, op.verb, true}, "Local file of " + std::to_string(request.offset) +
                                                   " bytes is longer than the remote file of " +
                                                   std::to_string(announced) + " bytes");
  }
  const std::int64_t arrived = BytesTotal() + (op.restart ? request.offset : 0);
  if (op.direction == Direction::Download && fTransferType != kTypeAscii && announced > 0 &&
      arrived < announced) {
    Fail({301, op.kind, false, op.verb, true}, "Data connection closed after " +
                                                   std::to_string(BytesTotal()) + " of " +
                                                   std::to_string(announced) + " bytes");
  }
}

// A data phase that failed leaves the server's final reply on its way: the data connection is closed so
// that the server ends the transfer, and that reply is taken so that the next command does not read it as
// its own. The reply must begin within a short wait (and end within the time-out). A failure on our side
// (a local file that cannot be written, a full disk) is the one reported. When the server broke an
// upload's data connection, its refusal ("552 Quota exceeded") says why, where the socket's error only
// says that the connection went: the refusal is then reported instead.
void TNetFTP::DrainFailedTransfer(const DataRequest& request, bool dataConnectionFailed) {
  std::string first;
  std::string reply;
  IgnoreFailures([&] {
    fDataLink->CloseConnection();
    plat::EventLoop& loop = plat::MainLoop();
    const int wait = Timeout() > 0 ? std::min(Timeout(), kFailedTransferReplyMs) : kFailedTransferReplyMs;
    loop.PumpUntil([this] { return HasLine() || !Connected() || Canceled(); }, loop.Deadline(wait));
    if (HasLine()) {
      reply = ReadReply(&first);
    }
  });
  const int number = ReplyNumberOf(first);
  if (dataConnectionFailed && number >= 400 && number <= 599) {
    const TransferOp& op = *request.op;
    Fail({400, op.kind, false, op.verb, true, true}, reply);
  }
}

TNetFTP::RunningTransfer TNetFTP::Running() const {
  RunningTransfer running;
  if (!fDataLink || fRunningRequest == nullptr || fRunningRequest->op->direction == Direction::Listing) {
    return running;
  }
  running.running = true;
  running.download = fRunningRequest->op->direction == Direction::Download;
  running.dataPhase = fInDataPhase;
  running.local = fRunningRequest->local;
  running.remote = fRunningRequest->remote;
  return running;
}

// After a cancelled download: the server's reply to the cancel is taken and dropped, waiting briefly.
void TNetFTP::CollectLeftoverReply() {
  ClearCanceled();
  IgnoreFailures([this] {
    plat::EventLoop& loop = plat::MainLoop();
    loop.PumpUntil([this] { return Buffered() > 0 || !Connected(); }, loop.Deadline(kLeftoverReplyMs));
    const std::string leftover = Read(0);
    if (!leftover.empty()) {
      ReportStatus(kReportReplies, TrimRight(leftover));
    }
  });
}

// ---- Listing analysis ----------------------------------------------------------------------------------

void TNetFTP::ClearListing() {
  for (TStringList* list : {&fDirNames, &fDirSizes, &fDirDates, &fDirAttributes, &fDirLinks, &fFileNames,
                            &fFileSizes, &fFileDates, &fFileAttributes, &fFileLinks, &fUnreadLines}) {
    list->Clear();
  }
}

void TNetFTP::DetectListingType() {
  if (fListingType != kListingAutomatic) {
    return;
  }
  std::vector<std::string> lines;
  for (int i = 0; i < fListingLines.Count() && lines.size() < 16; ++i) {
    lines.push_back(fListingLines[i]);
  }
  fListingType = DetectListingStyle(lines, kListingAutomatic);
}

bool TNetFTP::ParseListingLine(std::uint8_t listingType, const std::string& line, TListingEntry& entry) {
  return ::ParseListingLine(listingType, line, entry, Now());
}

// The file is a copy of the listing for people and other programs to read; the listing is analysed from
// memory. A copy that cannot be written (a settings folder that cannot be made, say) fails no listing: it
// is told once through OnListingCopyFailed.
void TNetFTP::SaveListingCopy() {
  try {
    ForceDirectories(ExtractFileDir(fRemoteDirFile));
    fListingLines.SaveToFile(fRemoteDirFile);
  } catch (const Exception& failure) {
    if (!fListingCopyFailed) {
      fListingCopyFailed = true;
      if (OnListingCopyFailed) {
        OnListingCopyFailed(this, failure.Message());
      }
    }
  }
}

void TNetFTP::AnalyseListing(const DataRequest& request) {
  SaveListingCopy();
  DetectListingType();
  if (!request.cacheName.empty()) {
    fListingLines.SaveToFile(
        IncludeTrailingPathDelimiter(fCacheFolder) +
        CacheFileName(Host() + "/" + fUserID + "/" + request.cacheName + "/" + request.mask));
  }
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(fListingLines.Count()));
  for (int i = 0; i < fListingLines.Count(); ++i) {
    lines.push_back(fListingLines[i]);
  }
  SplitListingLines(
      fListingType, lines, Now(), [this](const TListingEntry& entry) { AddEntry(entry); },
      [this](const std::string& line) { fUnreadLines.Add(line); });
}

void TNetFTP::AddEntry(const TListingEntry& entry) {
  const bool directory = entry.IsDirectory;
  (directory ? fDirNames : fFileNames).Add(entry.Name);
  (directory ? fDirSizes : fFileSizes).Add(entry.Size);
  (directory ? fDirDates : fFileDates).Add(entry.Date);
  (directory ? fDirAttributes : fFileAttributes).Add(entry.Attributes);
  (directory ? fDirLinks : fFileLinks).Add("");
}
