// A whole conversation of the FTP client with a scripted peer on loopback that answers every command line
// with the next piece of arbitrary reply bytes. Whatever the peer sends, commands and replies never fall
// out of step: a command that succeeds took its reply from the piece sent for it, and a command that
// leaves the connection in doubt ends it, so that no further command reaches the peer.
//
// Input: pieces, each a length byte and that many bytes; the first piece is the greeting.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/LoopbackPeer.h"
#include "network/ftp/NetFTP.h"
#include "platform/core/EventLoop.h"

namespace {

constexpr int kCommands = 6;
constexpr int kReplyTimeoutMs = 30;

// The peer: sends the greeting, and answers each command line it receives with the next piece (nothing
// once the pieces are used up). It records the command lines.
class ScriptedPeer : public fuzzsupport::LoopbackPeer {
 public:
  explicit ScriptedPeer(std::vector<std::string> pieces) : fPieces(std::move(pieces)) {}

  const std::vector<std::string>& Commands() const { return fCommands; }
  // The piece that answered the n-th command line (0-based); the greeting is piece 0.
  const std::string& AnswerTo(std::size_t n) const { return n + 1 < fPieces.size() ? fPieces[n + 1] : fNone; }

 private:
  void Greet() override { SendPiece(0); }

  void Answer(const std::string& line) override {
    fCommands.push_back(line);
    SendPiece(fCommands.size());
  }

  void SendPiece(std::size_t piece) {
    if (piece < fPieces.size()) {
      Send(fPieces[piece]);
    }
  }

  std::vector<std::string> fPieces;
  std::vector<std::string> fCommands;
  std::string fNone;
};

// Runs one client command; true when it succeeded. A failure that is not the server's refusal must have
// ended the connection.
bool Run(TNetFTP& ftp, const std::function<void()>& command) {
  try {
    command();
    return true;
  } catch (const FTPException&) {
    return false;
  } catch (const Exception&) {
    fuzzsupport::Check(!ftp.IsConnected());
    return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ScriptedPeer peer(fuzzsupport::Pieces(data, size));
  TNetFTP ftp;
  ftp.SetHost("127.0.0.1");
  ftp.SetPort(peer.Port());
  ftp.SetUserID("user");
  ftp.SetPassword("secret");
  ftp.SetTimeout(kReplyTimeoutMs);
  if (!Run(ftp, [&ftp] { ftp.Connect(); }) || !ftp.IsConnected()) {
    fuzzsupport::Check(!ftp.IsConnected());
    return 0;
  }
  const std::size_t loginCommands = peer.Commands().size();
  fuzzsupport::Check(loginCommands == 1 || loginCommands == 2);
  for (int i = 0; i < kCommands && ftp.IsConnected(); ++i) {
    const std::size_t index = peer.Commands().size();
    const std::string line = "NOOP " + std::to_string(i);
    const bool ok = Run(ftp, [&ftp, &line] { ftp.SendCommand(line); });
    if (!ftp.IsConnected()) {
      break;
    }
    // The command reached the peer as the next line, and its reply came from the piece sent for it.
    fuzzsupport::Check(peer.Commands().size() == index + 1 && peer.Commands()[index] == line + "\r\n");
    if (ok) {
      fuzzsupport::Check(peer.AnswerTo(index).find(ftp.LastReply()) != std::string::npos);
    }
  }
  // Nothing was sent after the connection ended.
  const std::size_t last = peer.Commands().size();
  plat::MainLoop().ProcessMessages();
  fuzzsupport::Check(peer.Commands().size() == last);
  return 0;
}
