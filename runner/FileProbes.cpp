/*
 * Forwards each IF and LET file test to the local file commands or to the shared remote routines
 * over the FTP client, reading the run state's local directory, wildcard and transfer mode at each
 * call rather than copying them.
 */
#include "runner/FileProbes.h"

#include "runner/RemoteListing.h"
#include "runner/TransferNames.h"

FileProbes::FileProbes(const RunState& state, RunLog& log, LocalFileCommands& local, TNetFTP& ftp)
    : fState(state), fLog(log), fLocal(local), fFtp(ftp) {}

std::string FileProbes::MakeLocalPath(const std::string& name) const {
  return ::MakeLocalPath(fState.currentLocalDir, name);
}

bool FileProbes::LocalFileExists(const std::string& name) {
  return fLocal.LocalFileExists(name);
}

bool FileProbes::RemoteFileExists(const std::string& name) {
  // The wildcard is read per call, so a DISCONNECT that resets it to "*" applies to later tests.
  return ::RemoteFileExists(fFtp, fLog, name, fState.wildcardChar, fState.transferMode);
}

std::int64_t FileProbes::LocalFileSize(const std::string& name) {
  return LocalFileCommands::LocalFileSize(name);
}

std::int64_t FileProbes::QueryRemoteFileSize(const std::string& name) {
  return ::QueryRemoteFileSize(fFtp, fLog, fState.transferMode, name);
}
