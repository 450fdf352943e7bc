#include "network/mail/MsSMTP.h"

#include <cstring>
#include <optional>

#include "network/mail/MailHeaderText.h"
#include "network/mail/MsCls.h"
#include "network/tcp/ReplyReader.h"
#include "platform/core/Finally.h"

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

// The failure of a reply whose lines change their code: its first line, and the line with another code
// (`between` when lines came between them).
std::string CodeChangedText(const std::string& first, const std::string& other, bool between) {
  return "Reply lines change their code: \"" + OneLineText(first) + "\"" + (between ? ", ..." : "") +
         ", then \"" + OneLineText(other) + "\"";
}

}  // namespace

// ---- TDotStuffingStream --------------------------------------------------------------------------------

std::int64_t TDotStuffingStream::Read(void*, std::int64_t) {
  return 0;
}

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
  fWritten += count;
  return count;
}

std::int64_t TDotStuffingStream::Seek(std::int64_t offset, int origin) {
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
    IgnoreFailures([this] { Disconnect(); });  // the send's own failure is the one the caller hears of
    throw;
  }
  Disconnect();
}

void TmsSMTP::Open() {
  if (Server().empty()) {
    RaiseSocketError(kErrServerRequired);
  }
  fAccepted = false;
  ResetState();
  TmsMailBase::Open();
}

// Every line of a reply carries its code; a line without one is not an answer to the command.
void TmsSMTP::CheckReply(const std::string& line) {
  if (!HasReplyCode(line)) {
    EndOutOfStep(line);
  }
}

void TmsSMTP::Reject(const std::string& text) {
  std::string message = text;
  if (!fSilenceErrors && OnError) {
    OnError(this, message);
  }
  throw ESocketError(message);
}

// A conversation whose replies no longer match its commands cannot go on: anything the server sends
// later would be taken as the answer to the next command. The connection is closed without QUIT.
void TmsSMTP::EndOutOfStep(const std::string& text) {
  Close();
  Reject(text);
}

// One whole reply, bounded by one deadline and a number of lines, whose code must be the one the command
// expects. Every line of a reply carries the reply's code: "250-" lines go on, a "250 " line (or "250"
// alone) ends it. A line of another code is no part of the reply, and a server that has sent more than the
// reply (an extra line) is out of step.
void TmsSMTP::ReadReply(ReplyKind expected) {
  const plat::TimePoint deadline = ReplyDeadline();
  const std::string first = ReadLineBefore(deadline);
  std::string last = first;
  for (int count = 0; last.size() >= 4 && last[3] == '-'; ++count) {
    if (count >= kMaxReplyLines) {
      EndOutOfStep(kSReplyTooManyLines);
    }
    std::string line = ReadLineBefore(deadline);
    if (line.compare(0, 3, first, 0, 3) != 0) {
      EndOutOfStep(CodeChangedText(first, line, count > 0));
    }
    last = std::move(line);
  }
  fLastReply = last;
  const int code = ReplyNumberOf(fLastReply.substr(0, 3));
  const bool matches = expected == ReplyKind::Positive  ? code / 100 == 2
                       : expected == ReplyKind::GoAhead ? code == 354
                                                        : code == 250;
  if (matches && expected == ReplyKind::Accepted) {
    fAccepted = true;
  }
  if (HasUnreadBytes()) {
    if (fAccepted) {
      Close();  // the message is taken; nothing more is said to a server out of step
      return;
    }
    EndOutOfStep(kSReplyOutOfStep);
  }
  if (!matches) {
    Reject(fLastReply);
  }
}

void TmsSMTP::Login() {
  BusyStep step(*this, [this](bool busy) { SetBusy(busy); });
  ConnectSocket();
  SetBusy(true);
  ReadReply(ReplyKind::Positive);
  fSilenceErrors = true;
  try {
    WriteLine("HELO " + LocalHostName());
    ReadReply(ReplyKind::Positive);
    fSilenceErrors = false;
  } catch (const ESocketError&) {
    // A rejected greeting with the host name is tried again without it; a time-out or Cancel is not.
    fSilenceErrors = false;
    if (!HasSocket()) {
      throw;
    }
    WriteLine("HELO");
    ReadReply(ReplyKind::Positive);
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
  fAccepted = false;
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
  if (!stuffed.AtLineStart()) {
    WriteLine("");
  }
  WriteLine(".");
  ReadReply(ReplyKind::Accepted);
}

void TmsSMTP::SendEnvelope() {
  // Addresses go on one line, as in the headers: a line break in one cannot add a command.
  const std::string sender = OneLineText(fMailMessage->Sender()->Address());
  if (!sender.empty()) {
    WriteLine("MAIL FROM:<" + sender + ">");
    ReadReply(ReplyKind::Positive);
  }
  for (const TmsAddressList* list : {fMailMessage->Recipients(), fMailMessage->CC(), fMailMessage->BCC()}) {
    for (int i = 0; i < list->GetCount(); ++i) {
      const std::string address = OneLineText(list->GetItem(i)->Address());
      if (!address.empty()) {
        WriteLine("RCPT TO:<" + address + ">");
        ReadReply(ReplyKind::Positive);
      }
    }
  }
  WriteLine("DATA");
  ReadReply(ReplyKind::GoAhead);
}

void TmsSMTP::SendData(TStream& message) {
  WriteStream(message);
}

void TmsSMTP::Logout() {
  BusyStep step(*this, [this](bool busy) { SetBusy(busy); });
  PumpOnce();
  if (fAccepted) {
    // The server took the message with its 250: the send has succeeded whatever QUIT gets (a server that
    // drops the connection instead of answering must not make a retrying script send it twice).
    TmsErrorEvent onError = std::move(OnError);
    OnError = nullptr;
    plat::Finally restore([&] { OnError = std::move(onError); });
    try {
      WriteLine("QUIT");
      ReadReply(ReplyKind::Positive);
    } catch (const Exception&) {
      Close();
    }
  } else {
    WriteLine("QUIT");
    ReadReply(ReplyKind::Positive);
  }
  if (OnMailSent) {
    OnMailSent(this);
  }
}
