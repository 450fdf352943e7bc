// What every transfer shares: the inactivity timer (the window's TTimeOut), a scope object that runs it
// around one transfer, and the transfer step itself (type, mode line, success flag, timer, operation).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/controls/Timer.h"
#include "network/ftp/NetFTP.h"
#include "runner/RemoteListing.h"
#include "runner/RunServices.h"
#include "runner/RunState.h"

// The inactivity limit of transfers: each packet of data starts it again, so it counts time without data,
// not the whole transfer. An interval of 0 never fires.
class TransferTimer {
 public:
  TransferTimer(TTimer& timer, RunState& state);
  // Interval := milliseconds; success flag := True; the timer runs.
  void Start(std::int32_t milliseconds);
  void Stop();
  // Data moved: starts the running timer again with the transfer time-out.
  void Restart();
  // The interval in whole seconds, for the time-out's message.
  unsigned IntervalSeconds() const;

 private:
  TTimer& fTimer;
  RunState& fState;
};

// Runs the transfer timer from its construction to its end, however the transfer in between ends.
class TransferTimerScope {
 public:
  TransferTimerScope(TransferTimer& timer, std::int32_t milliseconds) : fTimer(timer) {
    fTimer.Start(milliseconds);
  }
  ~TransferTimerScope() { fTimer.Stop(); }
  TransferTimerScope(const TransferTimerScope&) = delete;
  TransferTimerScope& operator=(const TransferTimerScope&) = delete;

 private:
  TransferTimer& fTimer;
};

// The success flag of a command that moves or deletes several files: False when any of them failed,
// whatever came after. Each file's step sets the flag as it goes; when the command's loop is left (the tally
// ends), a failure counted before clears it again.
class FailureTally {
 public:
  explicit FailureTally(RunState& state) : fState(state) {}
  ~FailureTally() {
    if (fFailed) {
      fState.success = false;
    }
  }
  FailureTally(const FailureTally&) = delete;
  FailureTally& operator=(const FailureTally&) = delete;
  void Count(bool ok) { fFailed = fFailed || !ok; }

 private:
  RunState& fState;
  bool fFailed = false;
};

// The parts of a transfer the command families share.
class TransferSteps {
 public:
  TransferSteps(TNetFTP& ftp, RunState& state, RunLog& log, TransferTimer& timer);

  // "  ---> BINARY mode transfer: " or "  ---> ASCII mode transfer: ".
  void LogTransferMode();
  // The transfer type of the run state sent to the server.
  void SetTransferType();
  // The name of an uploaded file in the case FORCELOWERON and FORCEUPPERON ask for.
  std::string ForcedCase(const std::string& name) const;
  // The transfer step: type, mode line, success flag True, the timer around the operation. False, with
  // the success flag False, when the operation failed; a time-out during the transfer leaves the flag
  // False even when the transfer completes.
  bool Step(const std::function<void()>& operation);
  // Runs an operation of the FTP client or the file system: false when it failed with one of the system's
  // failures (the command reports it through the success flag); any other fault is raised.
  static bool Try(const std::function<void()>& operation);
  // Lists the files of mask for a loop of transfers (ListRemoteFiles) and sets the transfer type once for
  // them, logging it: false when there is nothing to transfer (no file listed) or the listing, its folder
  // or the type failed (the success flag cleared).
  bool ListForTransfers(const std::string& mask, RemoteListing& listing);
  // The local files a mask matches, for a loop of uploads: false, with the success flag cleared, when the
  // mask's folder cannot be read (LocalMaskFolderReadable), which is no mask that matches nothing.
  bool LocalFilesToSend(const std::string& mask, std::vector<std::string>& files);
  // Runs one transfer of the FTP client: false when it failed. Every failure (the server's refusal, the
  // local file, the data or control connection, a reply that never came or had no code) leaves its reason
  // in the log as "   ---> Fail message: " and the text, after the failure event's line; a cancel or
  // time-out is logged by whoever aborted.
  bool Transfer(const std::function<void()>& operation);
  // The timer scope of one transfer with the run's transfer time-out.
  TransferTimer& Timer() { return fTimer; }
  std::int32_t TimeoutMs() const { return fState.transferTimeout; }

 private:
  TNetFTP& fFtp;
  RunState& fState;
  RunLog& fLog;
  TransferTimer& fTimer;
};
