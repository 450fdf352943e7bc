/*
 * Carries out TmsSMTP's protocol steps and provides the stream that doubles leading dots.
 * TransmitMessage validates the message and encodes it through a TDotStuffingStream into a
 * temporary file stream before any command is sent. It then sends the envelope under one BusyStep
 * and the data under a second, so the busy flag is set while either runs and a step begun
 * meanwhile fails. ReadReply consumes a reply's lines and keeps the last one in fLastReply, while
 * CheckReply decides whether a single line is accepted. Notification clears fMailMessage when the
 * message component goes away.
 */
#include "network/MsSMTP.h"

#include <cstring>

#include "network/MsCls.h"

namespace {

// Holds the component's busy flag for one protocol step; a step that finds it set fails with "Server is
// busy".
class BusyStep {
 public:
  explicit BusyStep(TmsSMTP& smtp, const std::function<void(bool)>& setBusy) : fSetBusy(setBusy) {
    if (smtp.Busy()) {
      smtp.RaiseSocketError(kErrServerBusy);
    }
    fSetBusy(true);
  }
  ~BusyStep() { fSetBusy(false); }
  BusyStep(const BusyStep&) = delete;
  BusyStep& operator=(const BusyStep&) = delete;

 private:
  std::function<void(bool)> fSetBusy;
};

}  // namespace

// ---- TDotStuffingStream --------------------------------------------------------------------------------

std::int64_t TDotStuffingStream::Read(void*, std::int64_t) {
  return 0;
}

// fAtLineStart carries over between calls, so a dot that opens a line is still doubled across
// writes: "a\n" then ".b" writes "a\n..b".
std::int64_t TDotStuffingStream::Write(const void* buffer, std::int64_t count) {
  const char* p = static_cast<const char*>(buffer);
  const char* end = p + count;
  while (p < end) {
    if (fAtLineStart && *p == '.') {
      fTarget.WriteBuffer(".", 1);
    }
    const auto* lineFeed = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    const char* segmentEnd = lineFeed != nullptr ? lineFeed + 1 : end;
    fTarget.WriteBuffer(p, segmentEnd - p);
    fAtLineStart = lineFeed != nullptr;
    p = segmentEnd;
  }
  // fWritten counts the caller's bytes, not the added dots, and it is the value Seek reports.
  fWritten += count;
  return count;
}

std::int64_t TDotStuffingStream::Seek(std::int64_t offset, int origin) {
  // Only the position query, offset 0 from the current position or the end, is answered; every
  // other seek throws.
  if (offset == 0 && (origin == soFromCurrent || origin == soFromEnd)) {
    return fWritten;
  }
  throw EStreamError("Stream seek error");
}

// ---- TmsSMTP -------------------------------------------------------------------------------------------

TmsSMTP::TmsSMTP(TComponent* owner) : TmsMailBase(owner) {
  SetServiceName("smtp");
  SetDefaultPort(25);
}

TmsSMTP::~TmsSMTP() = default;

void TmsSMTP::Publish(Publisher<TmsSMTP>& p) {
  p.Property("MailMessage", &TmsSMTP::MailMessage, &TmsSMTP::SetMailMessage);
  p.Property("DefaultPort", &TmsSMTP::DefaultPort, &TmsSMTP::SetDefaultPort).Default(25);
  p.Event<void(TObject*, int)>("OnProgress", &TmsSMTP::OnProgress);
  p.Event("OnPrepare", &TmsSMTP::OnPrepare);
  p.Event("OnSending", &TmsSMTP::OnSending);
  p.Event("OnMailSent", &TmsSMTP::OnMailSent);
}

void TmsSMTP::SetMailMessage(TmsMessage* value) {
  // FreeNotification makes Notification run when the message is destroyed, so the pointer is
  // cleared.
  fMailMessage = value;
  if (value != nullptr) {
    value->FreeNotification(this);
  }
}

void TmsSMTP::Notification(TComponent* component, TOperation operation) {
  TmsMailBase::Notification(component, operation);
  if (operation == opRemove && component == fMailMessage) {
    fMailMessage = nullptr;
  }
}

void TmsSMTP::Send() {
  try {
    Connect();
    TransmitMessage();
  } catch (...) {
    // A failure while disconnecting after an earlier failure is dropped, so the first failure is
    // the one rethrown; on success, a Disconnect failure propagates.
    try {
      Disconnect();
    } catch (...) {
    }
    throw;
  }
  Disconnect();
}

void TmsSMTP::Open() {
  if (Server().empty()) {
    RaiseSocketError(kErrServerRequired);
  }
  ResetState();
  TmsMailBase::Open();
}

void TmsSMTP::CheckReply(const std::string& line) {
  // A continuation line passes. A final line passes when it starts with 2 or has code 354, and any
  // line shorter than four characters fails.
  if (line.size() >= 4 && line[3] == '-') {
    return;
  }
  if (line.size() >= 4 && (line[0] == '2' || line.compare(0, 3, "354") == 0)) {
    return;
  }
  std::string message = line;
  if (!fSilenceErrors && OnError) {
    OnError(this, message);
  }
  throw ESocketError(message);
}

void TmsSMTP::ReadReply() {
  for (;;) {
    std::string line = ReadLine();
    if (line.size() < 4 || line[3] != '-') {
      fLastReply = line;
      return;
    }
  }
}

void TmsSMTP::Login() {
  BusyStep step(*this, [this](bool busy) { SetBusy(busy); });
  ConnectSocket();
  SetBusy(true);
  ReadReply();
  // While this is set, CheckReply skips OnError, so a rejected first HELO is not reported before
  // the bare retry.
  fSilenceErrors = true;
  try {
    WriteLine("HELO " + LocalHostName());
    ReadReply();
    fSilenceErrors = false;
  } catch (const ESocketError&) {
    // A rejected greeting with the host name is tried again without it; a time-out or Cancel is not.
    fSilenceErrors = false;
    if (!HasSocket()) {
      throw;
    }
    WriteLine("HELO");
    ReadReply();
  } catch (...) {
    fSilenceErrors = false;
    throw;
  }
}

void TmsSMTP::TransmitMessage() {
  if (fMailMessage == nullptr) {
    RaiseSocketError(kErrMailMessageRequired);
  }
  fMailMessage->Validate();
  TTempFileStream message;
  if (OnPrepare) {
    OnPrepare(this);
  }
  TDotStuffingStream stuffed(message);
  fMailMessage->SaveToStream(stuffed);
  message.FlushBuffer();
  {
    BusyStep step(*this, [this](bool busy) { SetBusy(busy); });
    if (OnSending) {
      OnSending(this);
    }
    SendEnvelope();
  }
  BusyStep step(*this, [this](bool busy) { SetBusy(busy); });
  SendData(message);
  // The terminating dot must stand on its own line, so a message that does not end in a line end
  // gets one first.
  if (!stuffed.AtLineStart()) {
    WriteLine("");
  }
  WriteLine(".");
  ReadReply();
}

void TmsSMTP::SendEnvelope() {
  const std::string& sender = fMailMessage->Sender()->Address();
  // An empty sender sends no MAIL FROM, and empty recipient addresses are skipped.
  if (!sender.empty()) {
    WriteLine("MAIL FROM:<" + sender + ">");
    ReadReply();
  }
  for (const TmsAddressList* list : {fMailMessage->Recipients(), fMailMessage->CC(), fMailMessage->BCC()}) {
    for (int i = 0; i < list->GetCount(); ++i) {
      const std::string& address = list->GetItem(i)->Address();
      if (!address.empty()) {
        WriteLine("RCPT TO:<" + address + ">");
        ReadReply();
      }
    }
  }
  WriteLine("DATA");
  ReadReply();
}

void TmsSMTP::SendData(TStream& message) {
  WriteStream(message);
}

void TmsSMTP::Logout() {
  BusyStep step(*this, [this](bool busy) { SetBusy(busy); });
  PumpOnce();
  WriteLine("QUIT");
  ReadReply();
  // OnMailSent fires only after the QUIT reply has been read.
  if (OnMailSent) {
    OnMailSent(this);
  }
}
