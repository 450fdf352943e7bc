/*
 * Handlers that the FTP client calls back into. Each one writes an indented "--->" log line about
 * the connection or the transfer. Some also clear the shared success flag in RunState or raise an
 * Exception, which breaks off the command that is running. The packet events show the running byte
 * count and restart the transfer timer, so the time-out only fires when no data arrives for a
 * whole interval. The closing test and the disconnecting flag decide whether a dropped connection
 * is only logged or raised.
 */
#include "runner/FtpEvents.h"

#include "framework/rtl/SysUtils.h"
#include "platform/core/Check.h"
#include "runner/TransferNames.h"

FtpEvents::FtpEvents(Services services)
    : fServices(std::move(services)), fFtp(fServices.ftp), fState(fServices.state), fLog(fServices.log) {
  // The handlers call the clock, showBytes and closing without testing them, so the constructor
  // refuses Services in which any of the three is empty.
  OSTWICK_CHECK(fServices.clock && fServices.showBytes && fServices.closing,
                "the FTP events are wired with the clock, the byte counter and the closing test");
}

// Gives the text that Failure puts after "Failed to ". A kind with no case here returns the empty
// string, so its log line reads "   ---> Failed to .".
const char* FtpEvents::FailureText(TCmdType kind) {
  switch (kind) {
    case cmdChangeDir:
      return "change remote directory";
    case cmdMakeDir:
      return "make remote directory";
    case cmdDelete:
      return "relete remote item";
    case cmdRemoveDir:
      return "remove remote directory";
    case cmdList:
      return "retrieve remote file list";
    case cmdRename:
      return "rename remote file";
    case cmdUploadRestart:
      return "finish resumed upload";
    case cmdDownloadRestart:
      return "finish resumed download";
    case cmdDownload:
      return "download item";
    case cmdUpload:
      return "upload item";
    case cmdAllocate:
      return "allocation space for remote file";
    case cmdOther:
      return "finish requested command";
    default:
      return "";
  }
}

void FtpEvents::HostResolved() {
  fLog.AddLogLine("   ---> Resolving host " + fFtp.Host());
}

void FtpEvents::InvalidHost(bool& handled) {
  fLog.AddLogLine("   ---> Host " + fFtp.Host() + " invalid!");
  // After logging, the handled flag is reported back as false.
  handled = false;
}

void FtpEvents::ConnectionFailed() {
  fLog.AddLogLine("   ---> Connection to " + fFtp.Host() + " Failed!");
  // The log line is written first, then the exception ends the running command with "Connection
  // failed!".
  throw Exception("Connection failed!");
}

void FtpEvents::AuthenticationNeeded(bool& handled) {
  fLog.AddLogLine("   ---> No authentication!");
  handled = false;
}

void FtpEvents::AuthenticationFailed(bool& handled) {
  fLog.AddLogLine("   ---> Authentication to " + fFtp.Host() + " Failed!");
  handled = false;
}

void FtpEvents::Connected() {
  fLog.AddLogLine("   ---> " + DateTimeText(fServices.clock) + ": Connected to " + fFtp.Host());
}

void FtpEvents::TransactionStart() {
  fLog.AddLogLine("   ---> Starting transaction...");
}

void FtpEvents::TransactionStop() {
  fLog.AddLogLine("   ---> Transaction finished...");
}

void FtpEvents::PacketReceived() {
  fServices.showBytes(IntToStr(fFtp.DataBytesReceived()) + " bytes received...");
  // The timer is restarted on every packet, so TransferTimedOut only runs after a full interval in
  // which no data moved.
  fServices.timer.Restart();
}

void FtpEvents::PacketSent() {
  fServices.showBytes(IntToStr(fFtp.DataBytesSent()) + " bytes sent...");
  fServices.timer.Restart();
}

void FtpEvents::Failure(bool& handled, TCmdType kind) {
  fLog.AddLogLine(std::string("   ---> Failed to ") + FailureText(kind) + ".");
  handled = false;
}

void FtpEvents::Error(std::uint16_t errorNumber, const std::string& errorMessage) {
  // Error 10038 is dropped with no log line and no change to the success flag.
  if (errorNumber == 10038) {
    return;
  }
  fLog.AddLogLine("   ---> Error " + IntToStr(errorNumber) + " - Message: " + LogMessage(errorMessage));
  // Among error numbers, only 530 clears the success flag; every other error is only logged.
  if (errorNumber == 530) {
    fState.success = false;
  }
}

// A close the runner asked for is logged; one by the server raises, which the socket layer drops, so that
// the next command fails for want of a connection.
void FtpEvents::Disconnected() {
  // While the window or the program is closing, a disconnect is neither logged nor raised.
  if (fServices.closing()) {
    return;
  }
  // The runner itself set disconnecting, so the close is expected and only logged.
  if (fState.disconnecting) {
    fLog.AddLogLine("   ---> FTP connection closed!");
    return;
  }
  throw Exception("Disconnected by peer!");
}

void FtpEvents::Status(const std::string& status) {
  fLog.AddLogLine("   ---> " + status);
  // A status line that begins "530-" clears the success flag, in the same way that error 530 does.
  if (status.compare(0, 4, "530-") == 0) {
    fState.success = false;
  }
  if (status.compare(0, 4, "421 ") == 0) {
    fLog.AddLogLine("   ---> FTP-connection was terminated (Code: 421)!");
  }
  // The banner is trimmed and upper-cased before the comparison, so neither letter case nor
  // surrounding spaces stop it from matching.
  if (Trim(UpperCase(status)) == "220 VOSTRELIN'S HALLGATE READY") {
    fLog.AddLogLine("   ---> Vostrelin's \"Hallgate\" is the remote FTP Server!");
  }
}

void FtpEvents::ListingCopyFailed(const std::string& reason) {
  fLog.AddLogLine("   ---> The listing copy could not be saved (" + LogMessage(reason) +
                  "); listings are read all the same");
}

void FtpEvents::TransferTimedOut() {
  // The timer is stopped first, so it cannot tick again while the abort runs.
  fServices.timer.Stop();
  fState.success = false;
  const std::string message = "Transfer timed out! (" +
                              IntToStr(static_cast<std::int64_t>(fServices.timer.IntervalSeconds())) +
                              " seconds)";
  fLog.AddLogLine("   ---> " + message);
  // A failing Abort is ignored, so the time-out message below is still raised.
  IgnoreFailures([this] { fFtp.Abort(); });  // the transfer then fails, which its command reports
  throw Exception(message);
}
