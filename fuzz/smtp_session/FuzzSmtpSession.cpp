// The SMTP conversation of the mail client with a scripted peer on loopback: the greeting, HELO, MAIL,
// RCPT, DATA, the message and its end, QUIT, with replies split, merged, cut short and sent ahead of
// their commands. Whatever the peer sends, sending ends (the peer never leaves the client waiting for
// bytes it will not send), and it is reported as done only when a positive reply (a code "2" and two
// digits) came after the peer received the end of the message.
//
// Input: pieces, each a length byte and that many bytes. The first piece is the greeting; each command
// line, and the end of the message, takes the next piece as its reply. After a piece that does not end
// in a whole reply line, and when the pieces are used up, the peer closes the connection, so that the
// client never waits for its time-out.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/LoopbackPeer.h"
#include "network/mail/MsSMTP.h"
#include "platform/core/EventLoop.h"
#include "tests/support/TempDir.h"

namespace {

// Whether the bytes end in a whole reply line that ends its reply (not a "250-" continuation).
bool EndsInWholeReply(const std::string& bytes) {
  if (bytes.empty() || bytes.back() != '\n') {
    return false;
  }
  const std::size_t start = bytes.rfind('\n', bytes.size() - 2);
  const std::string last = bytes.substr(start == std::string::npos ? 0 : start + 1);
  return last.size() < 4 || last[3] != '-';
}

// Whether a line of the bytes begins with a positive completion code: "2" and two more digits.
bool HoldsPositiveReply(const std::string& bytes) {
  for (std::size_t start = 0; start < bytes.size(); start = bytes.find('\n', start) + 1) {
    if (bytes.size() - start >= 3 && bytes[start] == '2' &&
        std::isdigit(static_cast<unsigned char>(bytes[start + 1])) &&
        std::isdigit(static_cast<unsigned char>(bytes[start + 2]))) {
      return true;
    }
    if (bytes.find('\n', start) == std::string::npos) {
      break;
    }
  }
  return false;
}

class ScriptedPeer : public fuzzsupport::LoopbackPeer {
 public:
  explicit ScriptedPeer(std::vector<std::string> pieces) : fPieces(std::move(pieces)) {}

  // Whether the end of the message arrived and a positive reply went after it.
  bool EndAnsweredPositively() const { return fEndAnsweredPositively; }

 private:
  void Greet() override { SendNext(); }

  void Answer(const std::string& line) override {
    const std::string reply = SendNext();
    if (line.rfind("DATA", 0) == 0 && reply.rfind("354", 0) == 0) {
      ExpectMessage();
    }
  }

  void TakeMessage(const std::string&) override {
    const std::string reply = SendNext();
    fEndAnsweredPositively = HoldsPositiveReply(reply);
  }

  // Sends the next piece; ends the connection after a piece that leaves a reply unfinished, or when none
  // is left. Returns the piece sent.
  std::string SendNext() {
    if (fNext >= fPieces.size()) {
      HangUp();
      return {};
    }
    const std::string piece = fPieces[fNext++];
    Send(piece);
    if (!EndsInWholeReply(piece)) {
      HangUp();
    }
    return piece;
  }

  std::vector<std::string> fPieces;
  std::size_t fNext = 0;
  bool fEndAnsweredPositively = false;
};

struct Room {
  Room() { setenv("TMPDIR", dir.Path().c_str(), 1); }
  testsupport::TempDir dir;
  TComponent owner{nullptr};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Room room;
  ScriptedPeer peer(fuzzsupport::Pieces(data, size));
  auto* message = new TmsMessage(&room.owner);
  message->Sender()->SetAddress("night@example.test");
  message->Recipients()->AddAddress("ops@example.test", "");
  message->CC()->AddAddress("copy@example.test", "");
  message->SetSubject("Nightly run");
  message->Body()->Add("The run ended.");
  message->Body()->Add(".a line that begins with a dot");
  auto* smtp = new TmsSMTP(&room.owner);
  smtp->SetWinsockLoaded(true);
  smtp->SetMailMessage(message);
  smtp->SetTimeOut(10);  // never reached: the peer always answers or closes
  smtp->SetServer("127.0.0.1:" + std::to_string(peer.Port()));
  bool sent = false;
  try {
    smtp->Send();
    sent = true;
  } catch (const Exception&) {
    // a failed send is an expected outcome; the check below covers both
  }
  fuzzsupport::Check(!sent || peer.EndAnsweredPositively());
  delete smtp;
  delete message;
  plat::MainLoop().ProcessMessages();
  return 0;
}
