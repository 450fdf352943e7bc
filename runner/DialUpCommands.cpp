#include "runner/DialUpCommands.h"

#include <unistd.h>

#include "framework/rtl/Exception.h"
#include "network/dialup/DialerPassword.h"
#include "script/ScriptArguments.h"

namespace {

constexpr const char* kDialerProgram = "zumalink";

std::string FirstValue(const std::string& argument) {
  std::string first;
  std::string second;
  GetTwoArguments(argument, first, second);
  return first;
}

// One argument in double quotes as the command-line split reads it back: a quote inside is preceded by a
// backslash, and backslashes that come before a quote (an inner one or the closing one) are doubled.
std::string QuotedArgument(const std::string& value) {
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (char ch : value) {
    if (ch == '\\') {
      ++backslashes;
      continue;
    }
    if (ch == '"') {
      quoted.append(backslashes * 2 + 1, '\\');
    } else {
      quoted.append(backslashes, '\\');
    }
    backslashes = 0;
    quoted += ch;
  }
  quoted.append(backslashes * 2, '\\');
  return quoted + "\"";
}

}  // namespace

DialUpCommands::DialUpCommands(Services services)
    : fServices(std::move(services)), fState(fServices.state), fDialUp(fServices.dialUp) {}

void DialUpCommands::Register(CommandTable& table) {
  table.Add(kCmdDialEntry, [this](const ScriptCommand& c) { fDialUp.SetService(FirstValue(c.argument)); });
  table.Add(kCmdDialLoginUser,
            [this](const ScriptCommand& c) { fDialUp.SetUserName(FirstValue(c.argument)); });
  table.Add(kCmdDialLoginPassword,
            [this](const ScriptCommand& c) { fDialUp.SetPassword(FirstValue(c.argument)); });
  table.Add(kCmdDial, [this](const ScriptCommand&) { Dial(); });
  table.Add(kCmdHangUp, [this](const ScriptCommand&) { HangUp(); });
}

void DialUpCommands::CloseAfterFailure() {
  if (fDialUp.OwnsConnection()) {
    IgnoreFailures([this] { fDialUp.HangUp(); });
  }
}

std::string DialUpCommands::DialerCommandLine(const std::string& programFolder, const std::string& entry,
                                              const std::string& user, const std::string& passwordArgument) {
  return QuotedArgument(programFolder + kDialerProgram) + " " + QuotedArgument(entry) + " " +
         QuotedArgument(user) + " " + QuotedArgument(passwordArgument) + " /nodlg";
}

std::string DialUpCommands::PasswordArgument(const std::string& password) {
  RemovePasswordFile();
  if (password.empty()) {
    return {};
  }
  std::string error;
  fPasswordFile = WriteDialerPasswordFile(password, &error);
  if (fPasswordFile.empty()) {
    throw Exception("Cannot hand the password to the dialer: " + error);
  }
  return kPasswordFileSwitch + fPasswordFile;
}

// The dialer removes the file once it has read it; one it never read (it could not start, or it failed
// before) goes here.
void DialUpCommands::RemovePasswordFile() {
  if (!fPasswordFile.empty()) {
    ::unlink(fPasswordFile.c_str());
    fPasswordFile.clear();
  }
}

void DialUpCommands::Dial() {
  DialWithDialer(fDialUp.Service(), fDialUp.UserName(), fDialUp.Password());
}

// Only a connection this run made is hung up; one that was up before DIAL stays up.
void DialUpCommands::HangUp() {
  if (fDialUp.OwnsConnection()) {
    fDialUp.HangUp();
  }
}

void DialUpCommands::DialWithDialer(const std::string& entry, const std::string& user,
                                    const std::string& password) {
  if (fDialUp.IsConnected()) {
    return;
  }
  TProcess& dialer = fServices.dialer;
  dialer.SetCommand(DialerCommandLine(fServices.programFolder, entry, user, PasswordArgument(password)));
  fState.dialerFinished = false;
  dialer.Execute();
  WaitForDialer();
  if (fState.dialerFinished || dialer.CouldNotStart()) {
    RemovePasswordFile();  // a dialer still running (after Cancel) reads and removes it itself
  } else {
    fPasswordFile.clear();
  }
  if (!fDialUp.IsConnected()) {
    throw Exception("Dial failed: " + entry + " / " + user);
  }
  fDialUp.SetOwnsConnection(true);
}

// Until the dialer has ended (or could not start), Cancel, or the program ends; the dialer itself is left
// to finish on its own.
void DialUpCommands::WaitForDialer() {
  TProcess& dialer = fServices.dialer;
  plat::EventLoop& loop = fServices.loop;
  loop.PumpUntil(
      [&] { return fState.dialerFinished || dialer.CouldNotStart() || fState.aborted || loop.Terminated(); },
      plat::kNoDeadline);
}

void DialUpCommands::StatusChange(const std::string& status) {
  fServices.log.AddLogLine("   ---> Dial: " + status);
}
