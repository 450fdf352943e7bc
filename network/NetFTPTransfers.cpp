// TNetFTP: listings and file transfers over active-mode data connections, and the analysis of listings.
#include <fcntl.h>

#include <unistd.h>
#include "platform/core/Finally.h"

#include <cerrno>
#include <cstring>

#include "framework/rtl/SysUtils.h"
#include "network/FtpReply.h"
#include "network/NetFTP.h"
#include "platform/core/EventLoop.h"

namespace {

// How long a cancelled download waits for the server's leftover reply (1.1e-5 day).
constexpr std::int64_t kLeftoverReplyMs = 950;

// Opens a local file once to prove it can be read or written; raises the file-open error otherwise.
void ProbeFile(const std::string& fileName, int flags) {
  // O_CLOEXEC keeps the probe descriptor out of any child process started before the close below.
  int file = ::open(fileName.c_str(), flags | O_CLOEXEC);
  if (file < 0) {
    throw EFOpenError("Cannot open file \"" + fileName + "\". " + std::strerror(errno));
  }
  ::close(file);
}

std::int64_t LocalFileSize(const std::string& fileName) {
  // The open check comes first, so a missing or unreadable file reports EFOpenError rather than
  // some size.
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

bool IsDownload(int op) {
  // Tests the numeric value of a DataOp against the inclusive range 1 to 3, so it depends on the
  // order of the enumeration's values.
  return op >= 1 && op <= 3;
}

}  // namespace

// ---- Public operations ---------------------------------------------------------------------------------

void TNetFTP::List(const std::string& mask, bool fill, const std::string& cacheName) {
  // Only List sets mask, fill and cacheName; fill decides whether the lines are kept and analysed,
  // or whether only the last line is remembered.
  DataRequest request;
  request.op = DataOp::List;
  request.mask = mask;
  request.fill = fill;
  request.cacheName = cacheName;
  RunData(std::move(request));
}

void TNetFTP::Download(const std::string& remoteName, const std::string& localName) {
  // An empty local name saves the file under the remote name.
  RunData({DataOp::Download, remoteName, localName.empty() ? remoteName : localName, "", "", true, 0});
}

void TNetFTP::DownloadAppend(const std::string& remoteName, const std::string& localName) {
  RunData({DataOp::DownloadAppend, remoteName, localName, "", "", true, 0});
}

void TNetFTP::DownloadRestart(const std::string& remoteName, const std::string& localName) {
  RunData({DataOp::DownloadRestart, remoteName, localName.empty() ? remoteName : localName, "", "", true, 0});
}

void TNetFTP::Upload(const std::string& localName, const std::string& remoteName) {
  // An empty remote name stores the file under the file-name part of the local path, so
  // "dir/a.txt" uploads as "a.txt".
  RunData({DataOp::Upload, remoteName.empty() ? ExtractFileName(localName) : remoteName, localName, "", "",
           true, 0});
}

void TNetFTP::UploadAppend(const std::string& localName, const std::string& remoteName) {
  RunData({DataOp::UploadAppend, remoteName.empty() ? ExtractFileName(localName) : remoteName, localName, "",
           "", true, 0});
}

void TNetFTP::UploadRestart(const std::string& localName, const std::string& remoteName,
                            std::int64_t offset) {
  // The offset is sent with REST and given to the data link before STOR.
  RunData({DataOp::UploadRestart, remoteName.empty() ? ExtractFileName(localName) : remoteName, localName, "",
           "", true, offset});
}

std::int64_t TNetFTP::DataBytesReceived() const {
  // Zero at any moment outside RunData, because its cleanup always drops the link.
  return fDataLink ? fDataLink->BytesReceived() : 0;
}
std::int64_t TNetFTP::DataBytesSent() const {
  return fDataLink ? fDataLink->BytesSent() : 0;
}
std::int64_t TNetFTP::ReplyByteCount(const std::string& line) {
  return ReplyByteCountOf(line);
}

// ---- The common frame ----------------------------------------------------------------------------------

TCmdType TNetFTP::KindOf(DataOp op) {
  // Every download form, append and restart included, falls to the default cmdDownload;
  // UploadAppend shares cmdUpload.
  switch (op) {
    case DataOp::List:
      return cmdList;
    case DataOp::Upload:
    case DataOp::UploadAppend:
      return cmdUpload;
    case DataOp::UploadRestart:
      return cmdUploadRestart;
    default:
      return cmdDownload;
  }
}

const char* TNetFTP::CommandWord(DataOp op) {
  // UploadRestart still sends STOR, because its offset goes out in an earlier REST; the word names
  // the command for the final reply's check.
  switch (op) {
    case DataOp::List:
      return "LIST";
    case DataOp::Upload:
    case DataOp::UploadRestart:
      return "STOR";
    case DataOp::UploadAppend:
      return "APPE";
    default:
      return "RETR";
  }
}

// Runs one transfer in a fixed order: local file checks, PORT, the transfer command, accepting the
// server's data connection, the data phase, and then the final reply in FinishData.
void TNetFTP::RunData(DataRequest request) {
  TCmdType kind = KindOf(request.op);
  bool download = IsDownload(static_cast<int>(request.op));
  ClearCanceled();
  if (request.op == DataOp::List && request.fill) {
    // A listing that fails leaves no entries behind, never those of an earlier listing.
    ClearListing();
    fListingLines.Clear();
  }
  // The connection is checked after the old listing is cleared, so even a missing connection
  // leaves an empty listing.
  RequireConnection();
  fDataLink = std::make_unique<TNetSock>();
  // Runs on every exit, exceptions included: a cancelled download first takes the server's reply
  // to the cancel, and then the data link is dropped.
  plat::Finally cleanup([this, download] {
    if (download && Canceled()) {
      CollectLeftoverReply();
    }
    fDataLink.reset();
  });
  DropStaleData();
  fDataLink->SetTimeout(Timeout());
  // Port 0 lets the system choose a free port, and SendPort announces the port the listener
  // actually got.
  fDataLink->SetPort(0);
  plat::sockaddr_in_ local;
  if (plat::getsockname(Socket(), &local) == 0) {
    fDataLink->SetBindAddress(local.sin_addr);  // the control connection's own address, as PORT tells
  }
  // Listening starts before PORT is sent, so the announced port is already open when the server
  // connects.
  fDataLink->Listen(true);
  // Local files are checked before any transfer command, so a missing or unwritable file fails
  // before anything has started on the server.
  CheckLocalFile(request);
  SendPort(kind);
  if (download) {
    fDataLink->OnPacketRecvd = OnPacketRecvd;
  } else if (request.op != DataOp::List) {
    fDataLink->OnPacketSent = OnPacketSent;
  }
  std::int64_t announced = 0;
  SendTransferCommands(request, kind);
  // The server's announced size is saved here because FinishData later overwrites BytesTotal with
  // the bytes actually counted.
  announced = BytesTotal();
  AcceptData(request);
  if (OnTransactionStart) {
    OnTransactionStart(this);
  }
  // A cancel or time-out during the commands or the accept skips the data phase, and FinishData
  // then skips the final reply as well.
  if (!Canceled() && !TimedOut()) {
    try {
      DataPhase(request);
    } catch (const EAbortError&) {
      throw;  // a cancel leaves its reply to CollectLeftoverReply
    } catch (...) {
      DrainFailedTransfer();
      throw;
    }
  }
  if (OnTransactionStop) {
    OnTransactionStop(this);
  }
  FinishData(request, kind, announced);
}

void TNetFTP::CheckLocalFile(DataRequest& request) {
  // For DownloadRestart the offset becomes the local file's size, so a 4096-byte partial file is
  // continued with REST 4096; plain uploads and appends take their file size as BytesTotal; the
  // others only prove that the file opens.
  switch (request.op) {
    case DataOp::Upload:
    case DataOp::UploadAppend:
      SetBytesTotal(LocalFileSize(request.local));
      break;
    case DataOp::DownloadRestart:
      request.offset = LocalFileSize(request.local);
      break;
    case DataOp::DownloadAppend:
      ProbeFile(request.local, O_WRONLY);
      break;
    case DataOp::UploadRestart:
      ProbeFile(request.local, O_RDONLY);
      break;
    default:
      break;
  }
}

void TNetFTP::SendPort(TCmdType kind) {
  std::string port = "PORT " + GetLocalAddress() + fDataLink->GetLocalPort();
  ReportStatus(1, port);
  std::string reply = Transaction(port);
  CheckReply(ReplyNumber(), 301, kind, reply, false, "PORT");
}

void TNetFTP::SendTransferCommands(const DataRequest& request, TCmdType kind) {
  std::string reply;
  switch (request.op) {
    case DataOp::List: {
      // Trim drops the trailing space when the mask is empty, so the command becomes plain "LIST".
      std::string command = Trim("LIST " + request.mask);
      ReportStatus(1, command);
      reply = Transaction(command);
      // The total is taken from the last reply line before the reply is checked.
      SetBytesTotal(ReplyByteCountOf(LastReply()));
      CheckReply(ReplyNumber(), 301, kind, reply, true, "LIST");
      return;
    }
    case DataOp::DownloadRestart:
      // The status shows "REST RETR name", while the wire gets REST with the offset and then RETR.
      ReportStatus(1, "REST RETR " + request.remote);
      reply = Transaction("REST " + std::to_string(request.offset));
      CheckReply(ReplyNumber(), 400, kind, reply, false, "REST");
      SendRetr(request, kind);
      return;
    case DataOp::Download:
    case DataOp::DownloadAppend:
      ReportStatus(1, "RETR " + request.remote);
      SendRetr(request, kind);
      return;
    case DataOp::UploadRestart:
      ReportStatus(1, "REST " + std::to_string(request.offset) + " STOR " + request.remote);
      reply = Transaction("REST " + std::to_string(request.offset));
      CheckReply(ReplyNumber(), 400, kind, reply, false, "REST");
      // The data link gets the offset before STOR is sent.
      fDataLink->SetResume(true, request.offset);
      reply = Transaction("STOR " + request.remote);
      CheckReply(ReplyNumber(), 301, kind, reply, false, "STOR");
      return;
    default: {
      std::string verb = request.op == DataOp::Upload ? "STOR" : "APPE";
      std::string command = verb + " " + request.remote;
      ReportStatus(1, command);
      reply = Transaction(command);
      CheckReply(ReplyNumber(), 301, kind, reply, true, verb);
      return;
    }
  }
}

// RETR's reply is read line by line: each continuation line is checked against the number of the first
// line again, and the announced byte count is taken from the first line that has one.
void TNetFTP::SendRetr(const DataRequest& request, TCmdType kind) {
  // Reset so that a first line without a byte count leaves 0, letting the loop take the count from
  // a later line.
  SetBytesTotal(0);
  // The base class's Transaction gives back the first raw line with its line end, which the
  // newline check below depends on.
  std::string line = TNetSock::Transaction("RETR " + request.remote);
  // The cancel flag is cleared here, so the cleanup in RunData does not also try to collect a
  // leftover reply.
  if (line.empty() && Canceled()) {
    ClearCanceled();
    throw EAbortError("Socket send aborted");
  }
  if (line.empty() || line.back() != '\n') {
    throw ESockError("Connection closed before a complete reply");
  }
  int number = ReplyNumber();
  SetBytesTotal(ReplyByteCountOf(line));
  CheckReply(number, 301, kind, line, false, "RETR");
  bool unsupported = request.op != DataOp::DownloadRestart;
  std::string code = line.substr(0, 3);
  // A dash after the code marks a numbered multi-line reply, which ends at the line with the same
  // code and a space (for example "150-Opening" up to "150 Done"); otherwise IsContinuationLine
  // decides.
  bool numbered = line.size() >= 4 && line[3] == '-';
  // On the numbered path the first pass always reads, because the first line had the dash.
  for (bool first = true;
       numbered ? (first || !(line.compare(0, 3, code) == 0 && line.size() >= 4 && line[3] == ' '))
                : IsContinuationLine(line);
       first = false) {
    line = ReadReplyLine();
    ReportStatus(1, TrimRight(line));
    CheckReply(number, 301, kind, line, unsupported, "RETR");
    if (BytesTotal() == 0) {
      SetBytesTotal(ReplyByteCountOf(line));
    }
  }
}

void TNetFTP::AcceptData(const DataRequest& request) {
  plat::SOCKET accepted = fDataLink->Accept();
  // The link takes over the accepted socket, and the data phase works on it.
  fDataLink->AdoptSocket(accepted);
  // Only the two downloads that continue an existing local file put the link in resume mode before
  // CaptureFile.
  if (request.op == DataOp::DownloadAppend || request.op == DataOp::DownloadRestart) {
    fDataLink->SetResume(true);
  }
}

void TNetFTP::DataPhase(const DataRequest& request) {
  switch (request.op) {
    case DataOp::List:
      ListLines(request);
      break;
    case DataOp::Download:
    case DataOp::DownloadAppend:
    case DataOp::DownloadRestart:
      fDataLink->CaptureFile(request.local);
      break;
    default:
      fDataLink->SendFile(request.local);
      break;
  }
}

// Takes the listing's lines as they arrive. A cancelled listing keeps the lines read so far and fails.
void TNetFTP::ListLines(const DataRequest& request) {
  TNetSock& link = *fDataLink;
  // Counts raw bytes, line ends included; FinishData makes this the BytesTotal of a listing.
  fListBytes = 0;
  plat::EventLoop& loop = plat::MainLoop();
  // Keeps going while data may still come or lines remain buffered after the server has closed,
  // and stops at once on a cancel.
  while ((link.Connected() || link.Buffered() > 0) && !link.Canceled()) {
    if (!link.HasLine() && link.Connected()) {
      loop.PumpUntil([&link] { return link.HasLine() || !link.Connected() || link.Canceled(); },
                     plat::kNoDeadline);
      continue;
    }
    std::string line = link.ReadLn();
    // An empty read ends the listing.
    if (line.empty()) {
      break;
    }
    fListBytes += static_cast<std::int64_t>(line.size());
    line = StripLineEnd(line);
    // Without fill only the newest line is kept; with fill, blank lines are dropped, yet
    // OnListItem still sees every line.
    if (!request.fill) {
      fLastListLine = line;
    } else if (!Trim(line).empty()) {
      fListingLines.Add(line);
    }
    if (OnListItem) {
      OnListItem(this, line);
    }
  }
  if (link.Canceled()) {
    throw EAbortError("Socket send aborted");
  }
}

void TNetFTP::FinishData(const DataRequest& request, TCmdType kind, std::int64_t announced) {
  bool upload = request.op == DataOp::Upload || request.op == DataOp::UploadAppend ||
                request.op == DataOp::UploadRestart;
  if (upload) {
    // An upload closes the data connection without lingering, which ends the file for the server.
    fDataLink->SetLinger(false, 0);
    fDataLink->CloseConnection();
  } else {
    // Downloads and listings replace the announced total with what arrived; a listing of three
    // 20-byte lines gives 60.
    SetBytesTotal(request.op == DataOp::List ? fListBytes : fDataLink->BytesReceived());
    if (request.op != DataOp::List || request.fill) {
      ReportStatus(1, "Received " + std::to_string(BytesTotal()) + " Bytes");
    }
  }
  // After a cancel or time-out the final reply is not awaited; for a cancelled download the
  // cleanup takes it instead.
  if (!Canceled() && !TimedOut()) {
    std::string first;
    std::string reply = ReadReply(&first);
    CheckReply(ReplyNumberOf(first), 400, kind, reply, false, CommandWord(request.op), true);
  }
  bool binary = fTransferType != 1;
  // A restart counts its offset as already present: announced 10000, offset 4000, received 6000
  // gives 10000 and passes; received 5000 gives 9000 and fails. Transfer type 1 is exempt.
  std::int64_t arrived = BytesTotal() + (request.op == DataOp::DownloadRestart ? request.offset : 0);
  if (IsDownload(static_cast<int>(request.op)) && binary && announced > 0 && arrived < announced) {
    Fail(kind,
         "Data connection closed after " + std::to_string(BytesTotal()) + " of " + std::to_string(announced) +
             " bytes",
         "RETR", true);
  }
  fDataLink->SetResume(false);
  // A listing without fill ends here, with no analysis and no OnSuccess.
  if (request.op == DataOp::List) {
    if (!request.fill) {
      return;
    }
    AnalyseListing(request);
  }
  // The link is dropped before OnSuccess, so inside the handler the DataBytes counters read 0.
  fDataLink.reset();
  if (OnSuccess) {
    OnSuccess(this, kind);
  }
}

// A data phase that failed on our side (a local file that cannot be written, a full disk) leaves the
// server's final reply on its way: the data connection is closed so that the server ends the transfer, and
// that reply is taken (bounded by the time-out) so that the next command does not read it as its own.
void TNetFTP::DrainFailedTransfer() {
  // Errors are swallowed so that the caller's rethrow carries the data phase's own exception.
  try {
    fDataLink->CloseConnection();
    ReadReply();
  } catch (...) {
  }
}

// After a cancelled download: the server's reply to the cancel is taken and dropped, waiting briefly.
void TNetFTP::CollectLeftoverReply() {
  // Runs inside RunData's cleanup, possibly while an exception unwinds, so every error is
  // swallowed.
  ClearCanceled();
  try {
    plat::EventLoop& loop = plat::MainLoop();
    // Waits at most kLeftoverReplyMs for any byte or a close; an empty read afterwards reports
    // nothing.
    loop.PumpUntil([this] { return Buffered() > 0 || !Connected(); }, loop.Deadline(kLeftoverReplyMs));
    std::string leftover = Read(0);
    if (!leftover.empty()) {
      ReportStatus(1, TrimRight(leftover));
    }
  } catch (...) {
  }
}

// ---- Listing analysis ----------------------------------------------------------------------------------

void TNetFTP::ClearListing() {
  // Ten parallel lists, five for directories and five for files; AddEntry fills them so that index
  // i in each describes the same entry.
  for (TStringList* list : {&fDirNames, &fDirSizes, &fDirDates, &fDirAttributes, &fDirLinks, &fFileNames,
                            &fFileSizes, &fFileDates, &fFileAttributes, &fFileLinks}) {
    list->Clear();
  }
}

void TNetFTP::DetectListingType() {
  // A type already detected or set is kept, so only the first filled listing in automatic mode
  // detects and later ones reuse its result.
  if (fListingType != kListingAutomatic) {
    return;
  }
  std::vector<std::string> lines;
  // At most the first 16 lines are sampled.
  for (int i = 0; i < fListingLines.Count() && lines.size() < 16; ++i) {
    lines.push_back(fListingLines[i]);
  }
  fListingType = DetectListingStyle(lines, kListingAutomatic);
}

bool TNetFTP::ParseListingLine(std::uint8_t listingType, const std::string& line, TListingEntry& entry) {
  // Supplies Now() as the reference time that the free parser takes.
  return ::ParseListingLine(listingType, line, entry, Now());
}

void TNetFTP::AnalyseListing(const DataRequest& request) {
  // The raw listing is always saved to fRemoteDirFile after its directory is created.
  ForceDirectories(ExtractFileDir(fRemoteDirFile));
  fListingLines.SaveToFile(fRemoteDirFile);
  DetectListingType();
  // The cache name joins host, user, cacheName and mask and is flattened: host h, user u, cache c
  // and mask *.txt give "h_u_c_!_txt".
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
  // Each entry the splitter yields goes to AddEntry in order.
  SplitListingLines(fListingType, lines, Now(), [this](const TListingEntry& entry) { AddEntry(entry); });
}

void TNetFTP::AddEntry(const TListingEntry& entry) {
  // The link column always receives an empty string, which keeps it aligned with the other
  // columns.
  bool directory = entry.IsDirectory;
  (directory ? fDirNames : fFileNames).Add(entry.Name);
  (directory ? fDirSizes : fFileSizes).Add(entry.Size);
  (directory ? fDirDates : fFileDates).Add(entry.Date);
  (directory ? fDirAttributes : fFileAttributes).Add(entry.Attributes);
  (directory ? fDirLinks : fFileLinks).Add("");
}
