// The transfers that decide per file whether and under which name to transfer: HOSTTZDIFF with the
// date-conditional GETIFNEWER, GETIFOLDER, SENDIFNEWER and SENDIFOLDER, GETIFNEW, and the numbered names of
// INCREMENTAL-GET, INCREMENTAL-SEND, GENERATELOCALNAME and GENERATEREMOTENAME. A listing that fails, or a
// folder of a name or mask that cannot be entered or read, clears the success flag; per-file failures clear
// it, the loop goes on, and the flag stays False after a later file that succeeds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/rtl/DateTime.h"
#include "network/ftp/NetFTP.h"
#include "runner/CommandTable.h"
#include "runner/RunServices.h"
#include "runner/RunState.h"
#include "runner/TransferStep.h"
#include "runner/VariableStore.h"

class DatedTransfers : public CommandFamily {
 public:
  struct Services {
    TNetFTP& ftp;
    RunState& state;
    RunLog& log;
    RunClock clock;
    VariableStore& variables;
    TransferSteps& steps;
  };

  explicit DatedTransfers(Services services);
  void Register(CommandTable& table) override;
  // The host time-zone difference is 0 at the start of each walk.
  void WalkStarting() override;

  static TDateTime AdjustHostTime(std::int32_t hours, TDateTime value);
  // name.n with the first free n among the listed names that match name + wildcard; sets LastFileNumber.
  std::string GenerateRemoteName(const std::string& name);
  // name.n with the first free n among the local entries that match name + ".*"; sets LastFileNumber.
  std::string GenerateLocalName(const std::string& name);
  // The same, with the entries of the local folder given (as a folder search lists them).
  std::string GenerateLocalName(const std::string& name, const std::vector<std::string>& existing);

 private:
  void HostTzDiff(const ScriptCommand& command);
  void GetIfDated(const ScriptCommand& command, bool newer);
  void GetIfNew(const ScriptCommand& command);
  void SendIfDated(const ScriptCommand& command, bool newer);
  void GenerateName(const ScriptCommand& command);
  void IncrementalGet(const ScriptCommand& command);
  void IncrementalGetWildcard(const std::string& remote, const std::string& local);
  void IncrementalSend(const ScriptCommand& command);
  void IncrementalSendWildcard(const std::string& mask, const std::string& remoteFolder);
  TDateTime ListedDate(const std::string& text, TDateTime unreadable) const;
  // The date-time text of log lines.
  std::string Stamp() const;

  Services fServices;
  TNetFTP& fFtp;
  RunState& fState;
  RunLog& fLog;
  TransferSteps& fSteps;
};
