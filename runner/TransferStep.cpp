/*
 * Wraps the window's timer and runs the FTP client's operations for every command family.
 * TransferTimer sets the timer's interval from the milliseconds it is given or from the run
 * state's transfer time-out. TransferSteps brackets one operation in two ways: Try quietly turns
 * an Exception into false, and Transfer also logs the failure's message. Step puts the type, the
 * mode line and a timer scope around one Transfer. The run state's success flag is shared by all
 * of them: it is set True before each operation and cleared when that operation fails.
 */
#include "runner/TransferStep.h"

#include "framework/rtl/SysUtils.h"
#include "platform/sys/ShellFileOp.h"
#include "runner/TransferNames.h"

TransferTimer::TransferTimer(TTimer& timer, RunState& state) : fTimer(timer), fState(state) {}

void TransferTimer::Start(std::int32_t milliseconds) {
  fTimer.SetInterval(static_cast<UINT>(milliseconds));
  // The flag is set before the timer is enabled, so any change made to it once the timer runs is
  // not overwritten here.
  fState.success = true;
  fTimer.SetEnabled(true);
}

void TransferTimer::Stop() {
  fTimer.SetEnabled(false);
}

void TransferTimer::Restart() {
  // A stopped timer is left stopped, so data moving outside a transfer does not start it; a
  // running one restarts with transferTimeout, not with the interval Start was given.
  if (!fTimer.Enabled()) {
    return;
  }
  fTimer.SetEnabled(false);
  fTimer.SetInterval(static_cast<UINT>(fState.transferTimeout));
  fTimer.SetEnabled(true);
}

unsigned TransferTimer::IntervalSeconds() const {
  // Whole seconds by integer division: 1500 ms gives 1 and 999 gives 0.
  return fTimer.Interval() / 1000;
}

TransferSteps::TransferSteps(TNetFTP& ftp, RunState& state, RunLog& log, TransferTimer& timer)
    : fFtp(ftp), fState(state), fLog(log), fTimer(timer) {}

void TransferSteps::LogTransferMode() {
  fLog.AddLogLine(fState.transferMode == kTypeBinary ? "  ---> BINARY mode transfer: "
                                                     : "  ---> ASCII mode transfer: ");
}

void TransferSteps::SetTransferType() {
  fFtp.SetTransferType(fState.transferMode);
}

std::string TransferSteps::ForcedCase(const std::string& name) const {
  if (fState.forceLower) {
    return AnsiLowerCase(name);
  }
  if (fState.forceUpper) {
    return AnsiUpperCase(name);
  }
  return name;
}

bool TransferSteps::Step(const std::function<void()>& operation) {
  const bool ok = Transfer([&] {
    SetTransferType();
    LogTransferMode();
    fState.success = true;
    // The scope's destructor stops the timer even when the operation throws, before Transfer
    // catches the failure.
    TransferTimerScope timer(fTimer, fState.transferTimeout);
    operation();
  });
  if (!ok) {
    fState.success = false;
  }
  return ok;
}

bool TransferSteps::ListForTransfers(const std::string& mask, RemoteListing& listing) {
  if (!Try([&] { listing = ListRemoteFiles(fFtp, fLog, mask); })) {
    fState.success = false;
    return false;
  }
  // An empty listing returns false but leaves the flag as the listing left it.
  if (listing.fileNames.empty()) {
    return false;
  }
  if (!Try([this] { SetTransferType(); })) {
    fState.success = false;
    return false;
  }
  LogTransferMode();
  fState.success = true;
  return true;
}

bool TransferSteps::LocalFilesToSend(const std::string& mask, std::vector<std::string>& files) {
  files = plat::MatchingFiles(mask);
  // The folder is checked only when nothing matched: an empty match in a readable folder returns
  // true with no files.
  if (files.empty() && !LocalMaskFolderReadable(fLog, mask)) {
    fState.success = false;
    return false;
  }
  return true;
}

bool TransferSteps::Try(const std::function<void()>& operation) {
  try {
    operation();
    return true;
  } catch (const Exception&) {
    return false;
  }
}

bool TransferSteps::Transfer(const std::function<void()>& operation) {
  try {
    operation();
    return true;
  } catch (const EAbortError&) {
    return false;
  } catch (const Exception& failure) {
    // Why it failed, the server's refusal included ("553 Could not create file."): the line of the
    // failure event names only the kind of operation.
    fLog.AddLogLine("   ---> Fail message: " + LogMessage(failure.Message()));
    return false;
  }
}
