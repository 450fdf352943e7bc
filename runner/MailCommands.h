// The mail commands: SENDEMAIL sends the window's message through its SMTP client with the character
// variables EmailServer, EmailPort, EmailSender, EmailAddress, EmailCC, EmailSubject and EmailText;
// ADDATTACHMENT, ADDRECIPIENT and ADDCCRECIPIENT add to the message, which keeps what they added until a
// SENDEMAIL succeeds or a walk starts. Every failure is logged and clears the success flag; only a failure
// while Cancel is pending ends the walk.
#pragma once

#include <string>

#include "network/mail/MsMsg.h"
#include "network/mail/MsSMTP.h"
#include "runner/CommandTable.h"
#include "runner/RunServices.h"
#include "runner/RunState.h"
#include "runner/VariableStore.h"

// The port of EmailPort: its number when it is one from 1 to 65535, else 25.
std::uint16_t EmailPortNumber(const std::string& value);

class MailCommands : public CommandFamily {
 public:
  struct Services {
    RunState& state;
    RunLog& log;
    VariableStore& variables;
    TmsMessage& message;     // the window's msMessage1
    TmsSMTP& smtp;           // the window's SendEmailMessage, sending message
    std::string scriptName;  // the script's file name without folder, for the sender's name
  };

  explicit MailCommands(Services services);
  void Register(CommandTable& table) override;
  // Each walk starts with an empty body and no recipients, copies, blind copies or attachments.
  void WalkStarting() override;
  // Cancel ends a running send.
  void Cancel() override;

 private:
  void SendEmail();
  void PrepareAndSend();
  void ClearMessage();
  void AddAttachment(const std::string& argument);
  void AddRecipient(const std::string& argument, bool copy);
  std::string Variable(const char* name) const;

  Services fServices;
  RunState& fState;
  RunLog& fLog;
  TmsMessage& fMessage;
};
