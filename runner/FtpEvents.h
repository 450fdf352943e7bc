// What the runner does when its FTP client reports: the handlers of the window's FTP events write most of
// a transfer's log lines, show the byte counter and set the success flag; and the inactivity timer's tick
// ends a transfer that moves no data.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "network/ftp/NetFTP.h"
#include "runner/RunServices.h"
#include "runner/RunState.h"
#include "runner/TransferStep.h"

class FtpEvents {
 public:
  struct Services {
    TNetFTP& ftp;
    RunState& state;
    RunLog& log;
    RunClock clock;
    TransferTimer& timer;
    std::function<void(const std::string& caption)> showBytes;  // the byte counter under the log
    std::function<bool()> closing;                              // the window or the program is going
  };

  explicit FtpEvents(Services services);

  void HostResolved();
  void InvalidHost(bool& handled);
  void ConnectionFailed();
  void AuthenticationNeeded(bool& handled);
  void AuthenticationFailed(bool& handled);
  void Connected();
  void TransactionStart();
  void TransactionStop();
  void PacketReceived();
  void PacketSent();
  void Failure(bool& handled, TCmdType kind);
  void Error(std::uint16_t errorNumber, const std::string& errorMessage);
  void Disconnected();
  void Status(const std::string& status);
  // The FTP client could not write its file copy of a listing (told once).
  void ListingCopyFailed(const std::string& reason);
  // The transfer time-out ran out: the success flag goes False and the running transfer is aborted (a
  // transfer that neither moves data nor ends would hold an unattended run for ever). Raises the time-out
  // message, which the application's exception handler takes.
  void TransferTimedOut();

  // The text of a failure by its operation kind; empty for kinds without one.
  static const char* FailureText(TCmdType kind);

 private:
  Services fServices;
  TNetFTP& fFtp;
  RunState& fState;
  RunLog& fLog;
};
