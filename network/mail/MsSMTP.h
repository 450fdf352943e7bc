// TmsSMTP: sends one TmsMessage over one SMTP connection. Send connects, reads the greeting, says HELO
// with the local host name (bare "HELO" when the server rejects that), sends the envelope (MAIL FROM, one
// RCPT TO per recipient, copy and blind copy, in that order), the message after DATA, and QUIT; the
// connection is closed afterwards whatever happened. The message is encoded into a temporary file
// (mode 0600, removed on every path) and streamed from there; every line that begins with "." goes out
// with the dot doubled. No authentication and no other command is sent.
//
// Replies: every line begins with a three-digit code, with or without text after it; a code followed by
// "-" starts a multi-line reply that the line with the same code and a blank (or nothing) after it ends.
// One reply is read as a whole within TimeOut seconds and at most kMaxReplyLines lines, by the reader the
// FTP client uses too. Each reply must answer its command: 2xx for the greeting, HELO, MAIL, RCPT and
// QUIT, 354 for DATA, 250 for the end of the message; any other code fails with ESocketError whose
// message is the reply line (after OnError). A line without a code, a reply of too many lines, or bytes
// the server sent beyond its reply put the conversation out of step: the connection is closed without
// QUIT and the send fails. A reply cut short by the server closing the connection is a failure too.
//
// Once the server has answered the message's end with 250 the send has succeeded: a QUIT that fails or
// goes unanswered changes nothing.
#pragma once

#include <string>

#include "network/mail/MsMsg.h"
#include "network/mail/Msmb.h"

class TmsSMTP : public TmsMailBase {
  OSTWICK_CLASS(TmsSMTP, TmsMailBase)

 public:
  explicit TmsSMTP(TComponent* owner);
  ~TmsSMTP() override;
  static void Publish(Publisher<TmsSMTP>& p);

  TmsMessage* MailMessage() const { return fMailMessage; }
  void SetMailMessage(TmsMessage* value);

  TNotifyEvent OnPrepare;
  TNotifyEvent OnSending;
  TNotifyEvent OnMailSent;

  // Connect, TransmitMessage, then Disconnect whatever happened; raises the first failure.
  void Send();
  void TransmitMessage();
  const std::string& LastReply() const { return fLastReply; }

  void Open() override;
  void Login() override;
  void Logout() override;
  void CheckReply(const std::string& line) override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  // What a command's reply must be: any 2xx, the 354 that lets the message follow DATA, or the 250 that
  // accepts the message.
  enum class ReplyKind { Positive, GoAhead, Accepted };
  // Reads one whole reply and checks it against what the command expects.
  void ReadReply(ReplyKind expected);
  [[noreturn]] void Reject(const std::string& text);
  [[noreturn]] void EndOutOfStep(const std::string& text);
  void SendEnvelope();
  void SendData(TStream& message);

  TmsMessage* fMailMessage = nullptr;
  bool fSilenceErrors = false;
  bool fAccepted = false;  // the server accepted the message with 250
  std::string fLastReply;
};

// A stream that writes through to another one, doubling the "." that begins a line.
class TDotStuffingStream : public TStream {
 public:
  explicit TDotStuffingStream(TStream& target) : fTarget(target) {}
  std::int64_t Read(void* buffer, std::int64_t count) override;
  std::int64_t Write(const void* buffer, std::int64_t count) override;
  std::int64_t Seek(std::int64_t offset, int origin) override;
  using TStream::Seek;
  // Whether the bytes written so far end with a line end.
  bool AtLineStart() const { return fAtLineStart; }

 private:
  TStream& fTarget;
  bool fAtLineStart = true;
  std::int64_t fWritten = 0;
};
