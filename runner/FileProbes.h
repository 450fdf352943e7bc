// The file tests behind the operands of IF and LET, made of the local file commands and the FTP client:
// local names are completed with the run's current local directory, remote sizes asked in its transfer
// mode, and the existence tests logged.
#pragma once

#include <cstdint>
#include <string>

#include "network/ftp/NetFTP.h"
#include "runner/Conditions.h"
#include "runner/LocalFileCommands.h"
#include "runner/RunServices.h"
#include "runner/RunState.h"

class FileProbes : public OperandProbes {
 public:
  // Only keeps what it is given: `local` may be made after the probes.
  FileProbes(const RunState& state, RunLog& log, LocalFileCommands& local, TNetFTP& ftp);

  std::string MakeLocalPath(const std::string& name) const override;
  // True when a local entry other than "." and ".." matches the name or mask (logged).
  bool LocalFileExists(const std::string& name) override;
  // True when the listing of the name holds a file (logged); a listing that fails raises.
  bool RemoteFileExists(const std::string& name) override;
  // The size of a local file, -1 when there is none.
  std::int64_t LocalFileSize(const std::string& name) override;
  // The size of a remote file: -1 when it has none, 0 when a server without SIZE lists nothing.
  std::int64_t QueryRemoteFileSize(const std::string& name) override;

 private:
  const RunState& fState;
  RunLog& fLog;
  LocalFileCommands& fLocal;
  TNetFTP& fFtp;
};
