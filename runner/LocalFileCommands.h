// The commands on the local file system: LOCAL-CD, LOCAL-MD, LOCAL-DELETE, LOCAL-RENAME, LOCAL-COPY, the
// program starts LOCAL-EXEC and LOCAL-EXECANDWAIT, the LOCAL-EXISTS( guard and the waits WAITFORFILE and
// WAITSECONDS; and the local tests behind the IF operands.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/EventLoop.h"
#include "runner/CommandTable.h"
#include "runner/Process.h"
#include "runner/RunServices.h"
#include "runner/RunState.h"
#include "runner/VariableStore.h"

class LocalFileCommands : public CommandFamily {
 public:
  struct Services {
    RunState& state;
    RunLog& log;
    RunClock clock;
    VariableStore& variables;
    WalkControl& walk;
    TProcess& launcher;  // the window's Process1
    plat::EventLoop& loop;
  };

  explicit LocalFileCommands(Services services);
  void Register(CommandTable& table) override;

  // True when a local entry other than "." and ".." matches the name or mask.
  static bool LocalEntryExists(const std::string& name);
  // LocalEntryExists, logged (the wording says Remote also for this local test).
  bool LocalFileExists(const std::string& name);
  // The size of a local file, -1 when there is none.
  static std::int64_t LocalFileSize(const std::string& name);
  // The failure message of a copy or a rename of files matching a mask ("" when it worked); raised
  // instead when error dialogs are on.
  std::string LocalCopy(const std::string& source, const std::string& target);
  std::string LocalRenameFiles(const std::string& source, const std::string& target);
  // Looks about five times per second, pumping the loop in between; ends at Cancel or termination.
  void WaitForFile(const std::string& name);
  // Pumps the loop until the time is over, Cancel or termination.
  void WaitSeconds(std::int64_t seconds);

 private:
  std::string Local(const std::string& name) const;
  std::string ProgramCommand(const std::string& value) const;
  void ChangeDir(const std::string& argument);
  void MakeDir(const std::string& argument);
  void Delete(const std::string& argument);
  void Rename(const std::string& argument);
  void Copy(const std::string& argument);
  void Execute(const std::string& argument, bool wait);
  void Exists(const ScriptCommand& command);
  void Wait(const ScriptCommand& command);

  Services fServices;
  RunState& fState;
  RunLog& fLog;
};
