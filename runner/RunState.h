// The run state the runner's parts share: one set of values for the run, held by the run (ScriptRun) and
// handed by reference to the rooms and command families that read or write it; the window reaches it
// through the run. The success flag is the only result channel from commands to scripts (IF success).
#pragma once

#include <cstdint>
#include <string>

#include "network/ftp/NetFTP.h"

// The transfer time-out of a walk until TRANSTIMEOUT= sets another (milliseconds without data).
inline constexpr std::int32_t kDefaultTransferTimeout = 120000;

struct RunState {
  bool aborted = false;        // Cancel: ends the walk and every wait of the runner
  bool success = true;         // the result of the last command that reports one
  bool errorDialogs = true;    // SHOWDIALOGS / NODIALOGS: the local copies and renames raise
  bool disconnecting = false;  // the runner itself closes the FTP connection
  bool forceLower = false;     // case of uploaded names
  bool forceUpper = false;
  std::string currentLocalDir;                             // completes local names that hold no folder
  int transferMode = kTypeBinary;                          // kTypeAscii or kTypeBinary
  std::int32_t transferTimeout = kDefaultTransferTimeout;  // 0: no limit
  char wildcardChar = '*';                                 // marks a remote name as a mask
  bool programFinished = false;                            // set when Process1's program has ended
  bool dialerFinished = false;                             // set when ExecDial's program has ended
  std::int32_t hostTzDiff = 0;                             // hours added to listed dates, for one walk
};
