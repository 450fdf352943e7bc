// TmsSMTP: sends one TmsMessage over one SMTP connection. Send connects, reads the greeting, says HELO
// with the local host name (bare "HELO" when the server rejects that), sends the envelope (MAIL FROM, one
// RCPT TO per recipient, copy and blind copy, in that order), the message after DATA, and QUIT; the
// connection is closed afterwards whatever happened. The message is encoded into a temporary file
// (mode 0600, removed on every path) and streamed from there; every line that begins with "." goes out
// with the dot doubled. No authentication and no other command is sent.
//
// Replies: a line whose fourth character is "-" continues a reply; a reply is accepted when it begins
// with "2" or is "354"; anything else fails with ESocketError whose message is the reply line (after
// OnError). A reply cut short by the server closing the connection is a failure too.
#pragma once

#include <string>

#include "network/MsMsg.h"
#include "network/Msmb.h"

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
  // Reads reply lines until the last line of the reply.
  void ReadReply();
  void SendEnvelope();
  void SendData(TStream& message);

  TmsMessage* fMailMessage = nullptr;
  bool fSilenceErrors = false;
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
