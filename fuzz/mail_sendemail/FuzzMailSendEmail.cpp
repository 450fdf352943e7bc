// SENDEMAIL building its message from script values: the sender, the address and copy, the subject and
// the text, recipients and copies added by ADDRECIPIENT and ADDCCRECIPIENT (addresses and names as a
// script line gives them), attachments added by ADDATTACHMENT (files of any name) whose content types come
// from a mime.types file that is the input's too; sent through the runner's mail family to a recording
// SMTP server on loopback. Whatever the values:
// - every line the server receives outside the message is a command the client sends (HELO, MAIL, RCPT,
//   DATA, QUIT, RSET), so that no value adds a command or a recipient of its own;
// - the message is lines that end in CR LF, each at most 998 bytes besides it, without NUL bytes, and the
//   end of the message comes once;
// - its header holds only the fields the client writes, one per line (continuations begin with a blank),
//   and never a "Bcc" field.
//
// Input: pieces, each a length byte and that many bytes: EmailSender, EmailAddress, EmailCC, EmailSubject,
// EmailText, the mime.types text, then commands: a piece beginning with "R" or "C" adds a recipient or
// copy with the rest as its argument, one beginning with "A" an attachment whose file name is the rest,
// one beginning with "S" or "T" adds its rest to the subject or the text (so that they grow long).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/LoopbackPeer.h"
#include "network/mail/MimeDatabase.h"
#include "network/mail/MsSMTP.h"
#include "platform/core/EventLoop.h"
#include "runner/CommandTable.h"
#include "runner/MailCommands.h"
#include "runner/expr/Parser10.h"
#include "tests/support/TempDir.h"

namespace {

constexpr std::size_t kMaxLine = 998;

// An SMTP server that takes every command and every message and keeps what it received.
class RecordingServer : public fuzzsupport::LoopbackPeer {
 public:
  const std::vector<std::string>& Commands() const { return fCommands; }
  const std::vector<std::string>& Messages() const { return fMessages; }

 private:
  void Greet() override { Send("220 recorder.test ready\r\n"); }

  void Answer(const std::string& line) override {
    fCommands.push_back(line);
    if (line.rfind("DATA", 0) == 0) {
      ExpectMessage();
      Send("354 Go ahead\r\n");
    } else if (line.rfind("QUIT", 0) == 0) {
      Send("221 Bye\r\n");
      HangUp();
    } else {
      Send("250 OK\r\n");
    }
  }

  void TakeMessage(const std::string& message) override {
    fMessages.push_back(message);
    Send("250 Queued\r\n");
  }

  std::vector<std::string> fCommands;
  std::vector<std::string> fMessages;
};

class NoLog : public RunLog {
 public:
  void AddLogLine(const std::string&) override {}
};

bool IsControl(char c) {
  return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
}

// A command line as the client sends them: a known verb, one line end at its end and no other control
// byte; MAIL and RCPT name one address in angle brackets and nothing after it.
bool IsClientCommand(const std::string& line) {
  static const char* const kVerbs[] = {"HELO", "EHLO", "DATA", "QUIT", "RSET", "NOOP"};
  if (line.size() < 2 || line.compare(line.size() - 2, 2, "\r\n") != 0) {
    return false;
  }
  const std::string body = line.substr(0, line.size() - 2);
  if (std::any_of(body.begin(), body.end(), IsControl)) {
    return false;
  }
  for (const std::string verb : {"MAIL FROM:<", "RCPT TO:<"}) {
    if (body.rfind(verb, 0) == 0) {
      const std::string address = body.substr(verb.size());
      return !address.empty() && address.back() == '>' && address.find_first_of("<> ") == address.size() - 1;
    }
  }
  return std::any_of(std::begin(kVerbs), std::end(kVerbs),
                     [&](const char* verb) { return body.rfind(verb, 0) == 0; });
}

// The header fields the client writes, in lower case.
const std::set<std::string> kFields = {"from",         "to",
                                       "cc",           "subject",
                                       "x-priority",   "return-receipt-to",
                                       "mime-version", "x-encoding",
                                       "content-type", "content-transfer-encoding",
                                       "date",         "message-id"};

void CheckMessage(const std::string& message) {
  fuzzsupport::Check(message.find('\0') == std::string::npos);
  bool header = true;
  std::size_t start = 0;
  while (start < message.size()) {
    const std::size_t end = message.find("\r\n", start);
    fuzzsupport::Check(end != std::string::npos);
    const std::string line = message.substr(start, end - start);
    start = end + 2;
    fuzzsupport::Check(line.size() <= kMaxLine);
    fuzzsupport::Check(line.find('\r') == std::string::npos && line.find('\n') == std::string::npos);
    if (!header) {
      continue;
    }
    if (line.empty()) {
      header = false;
      continue;
    }
    if (line[0] == ' ' || line[0] == '\t') {
      continue;  // a folded field goes on
    }
    const std::size_t colon = line.find(':');
    fuzzsupport::Check(colon != std::string::npos);
    std::string name = line.substr(0, colon);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    fuzzsupport::Check(kFields.count(name) == 1);
  }
  // The content type of the message and of each of its parts.
  for (std::size_t at = message.find("\r\nContent-Type: "); at != std::string::npos;
       at = message.find("\r\nContent-Type: ", at + 1)) {
    const std::size_t from = at + 16;
    const std::size_t end = message.find_first_of(";\r", from);
    fuzzsupport::Check(::IsMediaType(message.substr(from, end - from)));
  }
}

struct Room {
  Room() {
    setenv("TMPDIR", dir.Path().c_str(), 1);
    setenv("XDG_DATA_HOME", dir.File("data").c_str(), 1);
    setenv("XDG_DATA_DIRS", dir.File("data").c_str(), 1);
    UseMimeTypesFile(dir.File("mime.types"));
  }
  testsupport::TempDir dir;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Room room;
  std::vector<std::string> pieces = fuzzsupport::Pieces(data, size);
  pieces.resize(std::max<std::size_t>(pieces.size(), 6));
  room.dir.Write("mime.types", pieces[5]);
  UseMimeTypesFile(room.dir.File("mime.types"));
  const testsupport::TempDir attachments;

  RecordingServer server;
  RunState state;
  state.currentLocalDir = attachments.Path();
  NoLog log;
  TParser numbers;
  VariableStore variables(numbers);
  TmsMessage message(nullptr);
  TmsSMTP smtp(nullptr);
  smtp.SetWinsockLoaded(true);
  smtp.SetMailMessage(&message);
  smtp.SetTimeOut(5);  // never reached: the server answers every command at once
  MailCommands mail({state, log, variables, message, smtp, "night.ftp"});
  CommandTable table;
  mail.Register(table);
  variables.SetCharVariable("EmailServer", "127.0.0.1");
  variables.SetCharVariable("EmailPort", std::to_string(server.Port()));
  const char* const kValues[] = {"EmailSender", "EmailAddress", "EmailCC", "EmailSubject", "EmailText"};
  for (std::size_t k = 0; k < 5; ++k) {
    variables.SetCharVariable(kValues[k], pieces[k]);
  }
  for (std::size_t k = 6; k < pieces.size(); ++k) {
    if (pieces[k].empty()) {
      continue;
    }
    const std::string argument = pieces[k].substr(1);
    switch (pieces[k][0]) {
      case 'R':
        (*table.Find(kCmdAddRecipient))({kCmdAddRecipient, "ADDRECIPIENT " + argument, argument});
        break;
      case 'C':
        (*table.Find(kCmdAddCcRecipient))({kCmdAddCcRecipient, "ADDCCRECIPIENT " + argument, argument});
        break;
      case 'S':
        variables.SetCharVariable("EmailSubject", variables.GetCharVariable("EmailSubject") + argument);
        break;
      case 'T':
        variables.SetCharVariable("EmailText", variables.GetCharVariable("EmailText") + argument);
        break;
      case 'A':
        // A file of that name where the script's local folder is, when it can be one.
        if (!argument.empty() && argument != "." && argument != ".." &&
            argument.find_first_of(std::string("/\0", 2)) == std::string::npos) {
          attachments.Write(argument, "attached " + argument + "\r\n");
        }
        (*table.Find(kCmdAddAttachment))(
            {kCmdAddAttachment, "ADDATTACHMENT \"" + argument + "\"", "\"" + argument + "\""});
        break;
      default:
        break;
    }
  }
  (*table.Find(kCmdSendEmail))({kCmdSendEmail, "SENDEMAIL", ""});
  plat::MainLoop().ProcessMessages();
  for (const std::string& command : server.Commands()) {
    fuzzsupport::Check(IsClientCommand(command));
  }
  fuzzsupport::Check(server.Messages().size() <= 1);
  for (const std::string& sent : server.Messages()) {
    CheckMessage(sent);
  }
  return 0;
}
