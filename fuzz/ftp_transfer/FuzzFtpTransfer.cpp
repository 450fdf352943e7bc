// The FTP session after login, with a scripted peer on loopback: PWD's quoted folder, SIZE, MDTM, MKD,
// CWD, RNFR and RNTO, DELE, then LIST, RETR and STOR each with PORT and a data connection that the peer
// opens to the client's PORT address (loopback only) and over which it sends arbitrary bytes or takes
// the upload, between the 150 and 226 of the control connection. Whatever the peer sends, the client
// neither fails nor waits beyond its time-outs, a download it reports as done holds exactly the bytes
// the peer sent over the data connection and came with a final positive reply after them, and no
// local file other than the ones named is made.
//
// Input: pieces, each a length byte and that many bytes. The first piece is the greeting, the next ones
// answer USER and PASS; then each command line takes the next piece as its reply. A transfer command
// (LIST, RETR, STOR) takes three: its first reply, the data (sent after the data connection is made; for
// STOR, unused) and the final reply (sent once the data connection is closed).
#include <sys/socket.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/LoopbackPeer.h"
#include "network/ftp/NetFTP.h"
#include "platform/core/EventLoop.h"
#include "tests/support/TempDir.h"

namespace {

constexpr int kReplyTimeoutMs = 100;

bool BeginsWith(const std::string& text, const char* prefix) {
  return text.rfind(prefix, 0) == 0;
}

// The peer: answers each command line of the control connection with the next piece. It opens the data
// connection of a transfer command to the address of the last PORT, when that is loopback.
class ScriptedPeer : public fuzzsupport::LoopbackPeer {
 public:
  explicit ScriptedPeer(std::vector<std::string> pieces) : fPieces(std::move(pieces)) {}
  ~ScriptedPeer() override { fuzzsupport::CloseWatched(fData); }

  const std::vector<std::string>& Commands() const { return fCommands; }
  // What the peer sent over the data connection of the last RETR, and whether a final reply beginning
  // with "2" followed it.
  const std::string& RetrData() const { return fRetrData; }
  bool RetrEndedWell() const { return fRetrEndedWell; }
  bool RetrDataSent() const { return fRetrDataSent; }

 private:
  std::string Next() { return fNext < fPieces.size() ? fPieces[fNext++] : std::string(); }

  void Greet() override { Send(Next()); }

  void Answer(const std::string& line) override {
    fCommands.push_back(line);
    if (BeginsWith(line, "PORT ")) {
      fDataPort = fuzzsupport::LoopbackPort(line.substr(5));
    }
    const bool download = BeginsWith(line, "RETR ") || BeginsWith(line, "LIST");
    const bool upload = BeginsWith(line, "STOR ") || BeginsWith(line, "APPE ");
    const bool retr = BeginsWith(line, "RETR ");
    const std::string first = Next();
    Send(first);
    if (!download && !upload) {
      return;
    }
    const std::string data = Next();
    const std::string final = Next();
    const int port = fDataPort;
    fuzzsupport::CloseWatched(fData);
    if (retr) {
      fRetrData.clear();
      // A positive reply already sent behind the first one counts as the final one.
      fRetrEndedWell = first.find("\n2") != std::string::npos;
      fRetrDataSent = false;
    }
    fDataPort = 0;
    if (port != 0) {
      fData = fuzzsupport::ConnectToLoopback(port);
    }
    if (fData < 0) {
      EndTransfer(final, retr);
      return;
    }
    if (download) {
      [[maybe_unused]] ssize_t sent = ::send(fData, data.data(), data.size(), MSG_NOSIGNAL);
      if (retr) {
        fRetrData = data;
        fRetrDataSent = sent == static_cast<ssize_t>(data.size());
      }
      fuzzsupport::CloseWatched(fData);
      EndTransfer(final, retr);
      return;
    }
    // The upload is taken as it comes; the final reply goes once the client has closed its end.
    plat::MainLoop().WatchFd(fData, plat::kFdRead, [this, final](int, unsigned) {
      char buffer[65536];
      if (::recv(fData, buffer, sizeof buffer, 0) <= 0) {
        fuzzsupport::CloseWatched(fData);
        EndTransfer(final, false);
      }
    });
  }

  void EndTransfer(const std::string& final, bool retr) {
    Send(final);
    if (retr) {
      fRetrEndedWell = fRetrEndedWell || (!final.empty() && final[0] == '2');
    }
  }

  std::vector<std::string> fPieces;
  std::size_t fNext = 0;
  std::vector<std::string> fCommands;
  std::string fRetrData;
  bool fRetrEndedWell = false;
  bool fRetrDataSent = false;
  int fData = -1;
  int fDataPort = 0;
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
  testsupport::TempDir dir;
  const std::string upload = dir.Write("up.bin", "upload bytes\r\n");
  const std::string download = dir.File("down.bin");
  ScriptedPeer peer(fuzzsupport::Pieces(data, size));
  TNetFTP ftp;
  ftp.SetHost("127.0.0.1");
  ftp.SetPort(peer.Port());
  ftp.SetUserID("user");
  ftp.SetPassword("secret");
  ftp.SetTimeout(kReplyTimeoutMs);
  ftp.SetDataTimeout(kReplyTimeoutMs);
  ftp.SetRemoteDirFile(dir.File("Remote.dir"));
  ftp.SetCacheFolder(dir.File("dircache/"));
  if (!Run(ftp, [&ftp] { ftp.Connect(); }) || !ftp.IsConnected()) {
    return 0;
  }
  const std::vector<std::function<void()>> steps = {
      [&ftp] { fuzzsupport::Check(ftp.CurrentDir().find('\n') == std::string::npos); },
      [&ftp] { ftp.RemoteFileSize("data.csv"); },
      [&ftp] { ftp.SendCommand("MDTM data.csv"); },
      [&ftp] { ftp.MakeDirectory("new"); },
      [&ftp] { ftp.ChangeDir("new"); },
      [&ftp] { ftp.Rename("a.txt", "b.txt"); },
      [&ftp] { ftp.Delete("b.txt"); },
      [&ftp] { ftp.SetTransferType(kTypeBinary); },
      [&ftp] { ftp.List("*.csv"); },
      [&ftp, &download, &peer] {
        ftp.Download("data.csv", download);
        // A download reported done holds what came over its data connection, and a final positive
        // reply followed that.
        fuzzsupport::Check(peer.RetrDataSent() && peer.RetrEndedWell());
        fuzzsupport::Check(testsupport::ReadFile(download) == peer.RetrData());
      },
      [&ftp, &upload] { ftp.Upload(upload, "up.bin"); },
  };
  for (std::size_t i = 0; i < steps.size() && ftp.IsConnected(); ++i) {
    Run(ftp, steps[i]);
  }
  // No local file but those named was made.
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
    const std::string name = entry.path().filename().string();
    fuzzsupport::Check(name == "up.bin" || name == "down.bin" || name == "Remote.dir" || name == "dircache");
  }
  Run(ftp, [&ftp] { ftp.Disconnect(); });
  plat::MainLoop().ProcessMessages();
  return 0;
}
