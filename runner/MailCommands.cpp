/*
 * Carries out the mail commands on a shared message and SMTP client. ADDRECIPIENT, ADDCCRECIPIENT
 * and ADDATTACHMENT add to the message. SENDEMAIL fills in the server, port, sender, recipients,
 * subject and body from character variables, sends, and clears the message only after a successful
 * send. Each command sets the run's success flag, and the message is also cleared at the start of
 * each walk.
 */
#include "runner/MailCommands.h"

#include "framework/rtl/SysUtils.h"
#include "network/mail/MailHeaderText.h"
#include "runner/TransferNames.h"
#include "script/ScriptArguments.h"

namespace {

constexpr std::uint16_t kDefaultEmailPort = 25;

// A value in a log line: a line break or other control byte in it shows as a blank, so that a log line
// shows what was sent without raw control bytes.
std::string QuotedOneLine(const std::string& text) {
  return Quoted(OneLineText(text));
}

// The lines of a text that may hold CR LF, lone CR or lone LF; one empty line for empty text.
void AppendLines(TStrings& body, const std::string& text) {
  if (text.empty()) {
    body.Add("");
    return;
  }
  TStringList lines;
  lines.SetText(text);
  body.AddStrings(lines);
}

}  // namespace

// Any value that is not an integer from 1 to 65535 gives 25: "587" gives 587, while "0", "70000"
// and "abc" all give 25.
std::uint16_t EmailPortNumber(const std::string& value) {
  int port = 0;
  if (!TryStrToInt(value, port) || port < 1 || port > 0xFFFF) {
    return kDefaultEmailPort;
  }
  return static_cast<std::uint16_t>(port);
}

MailCommands::MailCommands(Services services)
    : fServices(std::move(services)),
      fState(fServices.state),
      fLog(fServices.log),
      fMessage(fServices.message) {}

void MailCommands::Register(CommandTable& table) {
  table.Add(kCmdSendEmail, [this](const ScriptCommand&) { SendEmail(); });
  table.Add(kCmdAddAttachment, [this](const ScriptCommand& c) { AddAttachment(c.argument); });
  table.Add(kCmdAddRecipient, [this](const ScriptCommand& c) { AddRecipient(c.argument, false); });
  table.Add(kCmdAddCcRecipient, [this](const ScriptCommand& c) { AddRecipient(c.argument, true); });
}

void MailCommands::WalkStarting() {
  ClearMessage();
}

void MailCommands::Cancel() {
  // Failures of the SMTP cancel are ignored.
  IgnoreFailures([this] { fServices.smtp.Cancel(); });
}

std::string MailCommands::Variable(const char* name) const {
  return fServices.variables.GetCharVariable(name);
}

// Sender and subject are not cleared; the next send sets them again.
void MailCommands::ClearMessage() {
  fMessage.Body()->Clear();
  fMessage.Recipients()->Clear();
  fMessage.Attachments()->Clear();
  fMessage.CC()->Clear();
  fMessage.BCC()->Clear();
}

// A failed send keeps what the message holds: a later SENDEMAIL sends it again, with EmailAddress and
// EmailCC added once more.
void MailCommands::SendEmail() {
  try {
    PrepareAndSend();
  } catch (const Exception& error) {
    fLog.AddLogLine("   ---> ** Error preparing email to " + QuotedOneLine(Variable("EmailAddress")) +
                    ", Subject \"" + OneLineText(Variable("EmailSubject")) + "... !");
    fLog.AddLogLine("           Error message: " + OneLineText(error.Message()));
    fState.success = false;
    // Rethrown only when the run was aborted, so a Cancel during a send stops the run while an
    // ordinary failure lets the walk go on.
    if (fState.aborted) {
      throw;
    }
  }
}

void MailCommands::PrepareAndSend() {
  TmsSMTP& smtp = fServices.smtp;
  smtp.SetServer(Variable("EmailServer"));
  smtp.SetDefaultPort(EmailPortNumber(Variable("EmailPort")));
  fMessage.Sender()->SetAddress(Variable("EmailSender"));
  fMessage.Sender()->SetName("FTP Script - " + fServices.scriptName);
  fMessage.Recipients()->AddAddress(Variable("EmailAddress"), "");
  const std::string copy = Variable("EmailCC");
  if (!copy.empty()) {
    // EmailCC goes into the recipient list, not the CC list that ADDCCRECIPIENT fills.
    fMessage.Recipients()->AddAddress(copy, "");
  }
  fMessage.SetSubject(Variable("EmailSubject"));
  // The body is appended to, not replaced, so it grows on each send attempt until it is cleared.
  AppendLines(*fMessage.Body(), Variable("EmailText"));
  smtp.Send();
  // The subject's quote is left open, as the run logs have always shown it.
  const std::string subject = "\"" + OneLineText(fMessage.Subject());
  if (fMessage.Recipients()->GetCount() > 0) {
    // The first recipient is whoever ADDRECIPIENT added first, or EmailAddress when there was
    // none.
    const TmsMailAddress* first = fMessage.Recipients()->GetItem(0);
    fLog.AddLogLine("   ---> Email sent to " + QuotedOneLine(first->Name() + "<" + first->Address() + ">") +
                    ", Subject " + subject + "... !");
  } else {
    fLog.AddLogLine("   ---> Email with subject " + subject + "... !");
  }
  ClearMessage();
  fState.success = true;
}

void MailCommands::AddAttachment(const std::string& argument) {
  // The file is resolved against the current local folder; AddFile reports a failure by raising.
  const std::string file = MakeLocalPath(fState.currentLocalDir, GetOneArgument(argument));
  try {
    fMessage.Attachments()->AddFile(file);
    fState.success = true;
    fLog.AddLogLine("   ---> Added " + QuotedOneLine(file) + " as attachment to an email message... !");
  } catch (const Exception& error) {
    fLog.AddLogLine("   ---> *** Unable to attach " + QuotedOneLine(file) + " to an email message... !");
    fLog.AddLogLine("           Error message: " + error.Message());
    fState.success = false;
  }
}

void MailCommands::AddRecipient(const std::string& argument, bool copy) {
  std::string address;
  std::string name;
  GetTwoArguments(argument, address, name);
  const std::string kind = copy ? " as a CC Recipient of " : " as Recipient of ";
  try {
    (copy ? fMessage.CC() : fMessage.Recipients())->AddAddress(address, name);
    fState.success = true;
    fLog.AddLogLine("   ---> Added " + QuotedOneLine(address) + kind + "an email message... !");
  } catch (const Exception& error) {
    fLog.AddLogLine("   ---> *** Unable to add " + QuotedOneLine(address) + kind + "the email message... !");
    fLog.AddLogLine("           Error message: " + error.Message());
    fState.success = false;
  }
}
