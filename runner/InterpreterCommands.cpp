/*
 * Registers the interpreter's own commands in a CommandTable as lambdas that capture this, so both
 * objects must outlive the table. SettingsCommands writes connection settings, time-outs and
 * server type into the FTP client and the shared RunState; it also switches error dialogs and
 * minimises or restores the window. ControlCommands handles variables, MESSAGE, INPUT, IF and GOTO
 * through VariableStore, Conditions and WalkControl. It moves the walk only through
 * WalkControl::JumpTo. WalkStarting puts back the defaults that earlier commands may have changed.
 */
#include "runner/InterpreterCommands.h"

#include <climits>

#include "framework/rtl/SysUtils.h"
#include "script/ScriptArguments.h"

namespace {

constexpr int kDefaultPort = 21;

// Seconds from a setting as milliseconds, 0 meaning no limit; the fall-back when the value is no
// integer, negative or too large for 32 bits in milliseconds.
std::int32_t SecondsToMilliseconds(const std::string& value, std::int32_t fallback) {
  int seconds = 0;
  // INT32_MAX / 1000 is 2147483 seconds, so the multiplication cannot overflow. For example, "30"
  // gives 30000, "0" gives 0, and "-5" or "abc" give the fall-back.
  if (!TryStrToInt(value, seconds) || seconds < 0 || seconds > INT32_MAX / 1000) {
    return fallback;
  }
  return seconds * 1000;
}

struct ServerTypeName {
  const char* name;
  std::uint8_t listingType;
};

// Names must match exactly, case included. An unknown name yields kListingAutomatic.
constexpr ServerTypeName kServerTypes[] = {
    {"UNIX", kListingUnix},     {"NT/Dos", kListingNtDos},  {"VMSMultinet", kListingVmsMultinet},
    {"VMSUCX", kListingVmsUcx}, {"MVS", kListingMvs},       {"Mac", kListingMac},
    {"QVT", kListingQvt},       {"NCSA", kListingNcsa},     {"VM", kListingVm},
    {"VMVPS", kListingVmVps},   {"HP3000", kListingHp3000},
};

// The second value is discarded, so an extra value after a SERVERTYPE name or a GOTO label is
// ignored.
std::string FirstValue(const std::string& argument) {
  std::string first;
  std::string second;
  GetTwoArguments(argument, first, second);
  return first;
}

}  // namespace

// ---- Settings -------------------------------------------------------------------------------------------

SettingsCommands::SettingsCommands(TNetFTP& ftp, RunState& state, RunLog& log, RunnerDesktop& desktop,
                                   plat::EventLoop& loop)
    : fFtp(ftp), fState(state), fLog(log), fDesktop(desktop), fLoop(loop) {}

void SettingsCommands::Register(CommandTable& table) {
  table.Add(kCmdHost, [this](const ScriptCommand& c) { fFtp.SetHost(GetOneArgument(c.argument)); });
  table.Add(kCmdUser, [this](const ScriptCommand& c) { fFtp.SetUserID(GetOneArgument(c.argument)); });
  table.Add(kCmdPassword, [this](const ScriptCommand& c) { fFtp.SetPassword(GetOneArgument(c.argument)); });
  // A port that is not an integer becomes 21.
  table.Add(kCmdPort, [this](const ScriptCommand& c) {
    fFtp.SetPort(StrToIntDef(GetOneArgument(c.argument), kDefaultPort));
  });
  table.Add(kCmdProxy, [this](const ScriptCommand& c) { fFtp.SetProxy(GetOneArgument(c.argument)); });
  table.Add(kCmdProxyPort, [this](const ScriptCommand& c) {
    fFtp.SetProxyPort(StrToIntDef(GetOneArgument(c.argument), kDefaultPort));
  });
  table.Add(kCmdTimeout, [this](const ScriptCommand& c) {
    fFtp.SetTimeout(SecondsToMilliseconds(GetOneArgument(c.argument), kDefaultFtpTimeout));
  });
  table.Add(kCmdTransTimeout, [this](const ScriptCommand& c) {
    fState.transferTimeout = SecondsToMilliseconds(GetOneArgument(c.argument), kDefaultFtpTimeout);
    // The data time-out follows every TRANSTIMEOUT, including the fall-back value used when the
    // argument is invalid.
    fFtp.SetDataTimeout(fState.transferTimeout);  // a listing's data pauses no longer than a transfer's
  });
  table.Add(kCmdServerType, [this](const ScriptCommand& c) { ServerType(c); });
  table.Add(kCmdNoDialogs, [this](const ScriptCommand&) { Dialogs(false); });
  table.Add(kCmdShowDialogs, [this](const ScriptCommand&) { Dialogs(true); });
  table.Add(kCmdSilent, [this](const ScriptCommand&) { Minimize(true); });
  table.Add(kCmdRestore, [this](const ScriptCommand&) { Minimize(false); });
}

void SettingsCommands::WalkStarting() {
  // Restores the transfer time-out, data time-out, connection time-out, listing type and wildcard,
  // so a walk never inherits them from an earlier one; the "*" here undoes an HP3000 "@".
  fState.transferTimeout = kDefaultTransferTimeout;
  fFtp.SetDataTimeout(kDefaultTransferTimeout);
  fFtp.SetTimeout(kDefaultFtpTimeout);
  fFtp.SetListingType(kListingAutomatic);
  fState.wildcardChar = '*';
}

int SettingsCommands::ServerTypeToListingType(const std::string& value) {
  for (const ServerTypeName& type : kServerTypes) {
    if (value == type.name) {
      return type.listingType;
    }
  }
  return kListingAutomatic;
}

// HP3000 servers take "@" as their wildcard character, until the next DISCONNECT.
void SettingsCommands::ServerType(const ScriptCommand& command) {
  fFtp.SetListingType(static_cast<std::uint8_t>(ServerTypeToListingType(FirstValue(command.argument))));
  // The listing type is read back from the client, and only HP3000 changes the wildcard. A later
  // SERVERTYPE with another name leaves "@" in place.
  if (fFtp.ListingType() == kListingHp3000) {
    fState.wildcardChar = '@';
  }
}

void SettingsCommands::Dialogs(bool shown) {
  // Pending window messages are processed before the flag changes and the line is logged.
  fLoop.ProcessMessages();
  fState.errorDialogs = shown;
  fLog.AddLogLine(shown ? "   ---> Error dialogs will be shown" : "   ---> No error dialogs will be shown");
}

void SettingsCommands::Minimize(bool minimize) {
  if (minimize) {
    fDesktop.Minimize();
  } else {
    fDesktop.Restore();
  }
  // Messages are processed after the window change, so it takes effect before the log line and
  // before the walk goes on.
  fLoop.ProcessMessages();
  fLog.AddLogLine(minimize ? "   ---> SILENT: Minimized application to taskbar"
                           : "   ---> RESTORE: Restored application From taskbar");
}

// ---- Control ----------------------------------------------------------------------------------------------

ControlCommands::ControlCommands(WalkControl& walk, Conditions& conditions, VariableStore& variables,
                                 RunnerDesktop& desktop)
    : fWalk(walk), fConditions(conditions), fVariables(variables), fDesktop(desktop) {}

void ControlCommands::Register(CommandTable& table) {
  // The whole argument, upper-cased, is the name. LET upper-cases its name too, so the case used
  // in the script does not matter.
  table.Add(kCmdNumVariable,
            [this](const ScriptCommand& c) { fVariables.DeclareNumericVariable(UpperCase(c.argument)); });
  table.Add(kCmdLet, [this](const ScriptCommand& c) { Let(c); });
  table.Add(kCmdMessage,
            [this](const ScriptCommand& c) { fDesktop.ShowMessage(GetOneArgument(c.argument)); });
  table.Add(kCmdInput, [this](const ScriptCommand& c) { Input(c); });
  table.Add(kCmdIf, [this](const ScriptCommand& c) { If(c); });
  table.Add(kCmdGoto, [this](const ScriptCommand& c) { Goto(c); });
}

// LET name = value: an expression for a numeric variable, an operand's value for any other.
void ControlCommands::Let(const ScriptCommand& command) {
  const std::size_t equals = command.line.find('=');
  if (equals == std::string::npos) {
    return;  // no assignment: nothing to do, like any misspelt line
  }
  const std::string valueText = UnquoteValue(command.line.substr(equals + 1));
  // Cuts "LET" from the left of the first "=". For example, "LET count = 5" yields the name COUNT
  // and the value text 5.
  const std::string name = UpperCase(Trim(Trim(command.line.substr(0, equals)).substr(3)));
  if (fVariables.IsNumericVariable(name)) {
    // A numeric variable receives the raw value text; any other variable receives the value that
    // Conditions computes for the operand.
    fVariables.AssignNumericVariable(name, valueText);
    return;
  }
  fVariables.SetCharVariable(name, fConditions.EvaluateOperand(valueText).value);
}

void ControlCommands::Input(const ScriptCommand& command) {
  std::string name;
  std::string prompt;
  GetTwoArguments(command.argument, name, prompt);
  std::string text;
  // When the dialog is cancelled, the variable is still set, to the empty string.
  if (!fDesktop.InputQuery("Please provide...", prompt, text)) {
    text.clear();
  }
  fVariables.SetCharVariable(name, text);
}

void ControlCommands::If(const ScriptCommand& command) {
  if (!fConditions.EvaluateCondition(command.argument)) {
    // Only a false condition moves the walk, to the index SkipToEndIf finds after the current
    // line; a true condition lets the block run.
    fWalk.JumpTo(fWalk.SkipToEndIf(fWalk.LineIndex()));
  }
}

void ControlCommands::Goto(const ScriptCommand& command) {
  const int index = fWalk.FindLabel(FirstValue(command.argument));
  // An unknown label gives a negative index and the walk simply goes on.
  if (index >= 0) {
    fWalk.JumpTo(index);
  }
}
