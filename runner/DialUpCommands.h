// The dial-up commands: DIALENTRY=, DIALLOGINUSER= and DIALLOGINPASSWORD= set the entry, user and password
// of the window's dial-up component; DIAL brings a connection up through the external dialer `zumalink`
// when none is up, and owns what the dialer made; HANGUP hangs up only a connection this run owns. A dial
// that ends without a connection ends the walk with "Dial failed: ENTRY / USER".
//
// The dialer is started through the window's launcher ExecDial and waited for while the loop runs; the
// run decides by asking the dial-up component whether a connection is up, not by the dialer's status.
#pragma once

#include <string>

#include "network/dialup/AgRasCmp.h"
#include "platform/core/EventLoop.h"
#include "runner/CommandTable.h"
#include "runner/Process.h"
#include "runner/RunServices.h"
#include "runner/RunState.h"

class DialUpCommands : public CommandFamily {
 public:
  struct Services {
    RunState& state;  // reads the abort and dialer-finished flags
    RunLog& log;
    TagRas& dialUp;             // the window's DialUp
    TProcess& dialer;           // the window's ExecDial
    std::string programFolder;  // where the dialer lies, with its trailing "/"
    plat::EventLoop& loop;
  };

  explicit DialUpCommands(Services services);
  void Register(CommandTable& table) override;
  // The run ends with an error or a disconnect that hangs: an owned connection is hung up.
  void CloseAfterFailure() override;

  // Starts the dialer for the entry unless a connection is up, waits for it, and owns the connection it
  // made; raises "Dial failed: ENTRY / USER" when none is up afterwards.
  void DialWithDialer(const std::string& entry, const std::string& user, const std::string& password);
  // The dial-up component reported a dial state.
  void StatusChange(const std::string& status);

  // The dialer's command line: the quoted program, the quoted entry, user and password argument, then
  // " /nodlg". Each value is quoted so that the dialer's split gives it back unchanged, a double quote or
  // a trailing backslash included. The password argument is "" for no password, otherwise
  // "/passwordfile=" and the private file that holds it (network/dialup/DialerPassword.h): a command line is
  // visible to every local user.
  static std::string DialerCommandLine(const std::string& programFolder, const std::string& entry,
                                       const std::string& user, const std::string& passwordArgument);

 private:
  void Dial();
  void HangUp();
  void WaitForDialer();
  // The dialer's password argument; a password goes into a new private file.
  std::string PasswordArgument(const std::string& password);
  void RemovePasswordFile();

  Services fServices;
  RunState& fState;
  TagRas& fDialUp;
  std::string fPasswordFile;  // handed to a dialer that has not ended yet
};
