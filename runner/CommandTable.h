// How the interpreter reaches the commands: each command family registers the final handler of each of
// its command codes in one table, and the walk calls the handler of a recognised line directly. A code
// without a handler is recognised and echoed and does nothing more.
//
// Families take the services they use when they are made (see RunServices.h and RunState.h), and the walk
// offers those that move through the script (WalkControl). A new family (the dial-up and mail commands,
// say) is one more CommandFamily: it registers its codes and takes part in the points of a run below.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "script/Keywords.h"

// One recognised script line as the command handlers receive it.
struct ScriptCommand {
  CommandCode code = kCmdNone;
  std::string line;      // the rewritten line
  std::string argument;  // the text after the keyword, trimmed
};

using CommandHandler = std::function<void(const ScriptCommand& command)>;

class CommandTable {
 public:
  // Registers the handler of a code; a code has one handler (checked).
  void Add(CommandCode code, CommandHandler handler);
  // The handler of a code, or null when the code only echoes.
  const CommandHandler* Find(CommandCode code) const;
  // Removes the handler of a code and returns it (empty when it had none): the code then only echoes. A
  // caller that restricts what a run may do wraps or drops handlers this way.
  CommandHandler Take(CommandCode code);

 private:
  std::array<CommandHandler, kCommandCodeLimit> fHandlers{};
};

// What the walk offers the commands that move through the script or end it.
class WalkControl {
 public:
  virtual ~WalkControl() = default;
  // The index of the line being carried out.
  virtual int LineIndex() const = 0;
  // The walk goes on after line `index`.
  virtual void JumpTo(int index) = 0;
  // The walk ends after this line, normally.
  virtual void EndWalk() = 0;
  // The line of the first label that begins with the name (":" put in front when missing); -1 for none.
  virtual int FindLabel(const std::string& name) const = 0;
  // The ENDIF that closes the IF at `index` (nested pairs skipped), or the line count when there is none.
  virtual int SkipToEndIf(int index) const = 0;
};

// A family of commands: the handlers it registers and what it does at the points of a run that concern
// it. The run (ScriptRun) makes each family once and calls these hooks.
class CommandFamily {
 public:
  virtual ~CommandFamily() = default;
  virtual void Register(CommandTable& table) = 0;
  // A walk begins: the family sets its part of the run state to the walk's defaults.
  virtual void WalkStarting() {}
  // Cancel was pressed: the family stops what it runs (the walk ends before its next line).
  virtual void Cancel() {}
  // The run ends with an error or a disconnect that hangs: the family closes what it opened itself.
  virtual void CloseAfterFailure() {}
};
