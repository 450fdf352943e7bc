// The dialer's use of nmcli's records: the phone book and the active links listed from nmcli's terse
// output, each entry's stored user name and password, the change of a user name, a dial (whose nmcli run
// goes on a worker thread) and its hang-up, and the address of a link, with every run of nmcli answered by
// the input in place of the program. Whatever nmcli prints:
// - the password given for a dial is never on a command line; it reaches nmcli whole in a file of the
//   dial's own, readable by its owner alone, which is gone once the dial has ended;
// - every profile named on a command line is one nmcli listed (by its UUID), and a link's address holds
//   no prefix length, blank or line end;
// - the dial's last message is its end: connected, or an error.
//
// Input: pieces, each a length byte and that many bytes, one per run of nmcli in the order of the runs: the
// first byte is nmcli's exit status (0 when the piece is empty), the rest its standard output. Runs after the
// pieces are used up end with status 0 and print nothing.
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "fuzz/support/FuzzInput.h"
#include "platform/core/EventLoop.h"
#include "platform/sys/DialUp.h"
#include "tests/support/TempDir.h"

namespace {

using fuzzsupport::Check;

constexpr const char* kPassword = "pa:ss\\w0rd";
constexpr UINT kDialMessage = 0x8001;

// nmcli as the input tells it, with what it was asked.
class ScriptedNmcli {
 public:
  explicit ScriptedNmcli(std::vector<std::string> pieces) : fPieces(std::move(pieces)) {}

  plat::NmcliResult Run(const std::vector<std::string>& argv) {
    std::lock_guard<std::mutex> lock(fMutex);
    CheckCommandLine(argv);
    plat::NmcliResult result{true, 0, {}};
    if (fNext < fPieces.size()) {
      const std::string& piece = fPieces[fNext++];
      result.status = piece.empty() ? 0 : static_cast<unsigned char>(piece[0]);
      result.out = piece.empty() ? std::string() : piece.substr(1);
    }
    if (argv.size() > 1 && argv[1] == "-t") {
      fListings.push_back(result.out);  // the profiles of this run, for the UUIDs the later runs may name
    }
    return result;
  }

  // The secrets files the dials named.
  std::vector<std::string> Secrets() {
    std::lock_guard<std::mutex> lock(fMutex);
    return fSecrets;
  }

 private:
  void CheckCommandLine(const std::vector<std::string>& argv) {
    // The password is on no command line (a profile's UUID that nmcli listed may hold anything).
    for (const std::string& word : argv) {
      Check(word.find(kPassword) == std::string::npos || Listed(word));
    }
    // A dial: "connection up uuid UUID", and "passwd-file FILE" when it has a password to hand over.
    if (argv.size() > 2 && argv[1] == "connection" && argv[2] == "up") {
      Check(argv.size() == 5 || (argv.size() == 7 && argv[5] == "passwd-file"));
      if (argv.size() == 7) {
        struct stat info {};
        Check(::stat(argv[6].c_str(), &info) == 0 && (info.st_mode & 0777) == 0600);
        Check(testsupport::ReadFile(argv[6]).find(std::string(":") + kPassword + "\n") != std::string::npos);
        fSecrets.push_back(argv[6]);
      }
    }
    const auto uuid = std::find(argv.begin(), argv.end(), "uuid");
    if (uuid != argv.end()) {
      Check(uuid + 1 != argv.end());
      Check(Listed(uuid[1]));
    }
  }

  // Whether a listing nmcli printed holds the UUID as the field after a profile's name.
  bool Listed(const std::string& uuid) const {
    for (const std::string& listing : fListings) {
      for (const std::vector<std::string>& record : plat::ReadNmcliTerse(listing)) {
        if (record.size() >= 3 && record[1] == uuid) {
          return true;
        }
      }
    }
    return false;
  }

  std::mutex fMutex;
  std::vector<std::string> fPieces;
  std::size_t fNext = 0;
  std::vector<std::string> fListings;
  std::vector<std::string> fSecrets;
};

struct Room {
  Room() {
    setenv("TMPDIR", dir.Path().c_str(), 1);
    window = plat::AllocateHWnd([this](HWND, UINT msg, WPARAM state, LPARAM error) {
      if (msg == kDialMessage) {
        states.push_back({static_cast<int>(state), static_cast<int>(error)});
      }
      return LRESULT{0};
    });
  }
  testsupport::TempDir dir;
  HWND window = nullptr;
  std::vector<std::pair<int, int>> states;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Room room;
  room.states.clear();
  ScriptedNmcli nmcli(fuzzsupport::Pieces(data, size));
  {
    std::unique_ptr<plat::DialUpService> service = plat::OpenNmcliDialUpService(
        "/usr/bin/nmcli",
        [&nmcli](const std::vector<std::string>& argv, int, std::atomic<pid_t>*) { return nmcli.Run(argv); });
    std::vector<std::string> entries;
    service->EnumEntries(entries);
    std::vector<plat::DialUpConnectionInfo> connections;
    service->EnumConnections(connections);
    std::set<plat::DialConnection> handles;
    for (const plat::DialUpConnectionInfo& link : connections) {
      handles.insert(link.handle);
      std::string address;
      if (service->GetIpAddress(link.handle, address) == 0) {
        Check(address.find_first_of("/ |\r\n") == std::string::npos);
      }
    }
    entries.resize(std::min<std::size_t>(entries.size(), 3));
    entries.push_back("Not listed");
    for (const std::string& entry : entries) {
      plat::DialParams params{entry, "", ""};
      bool saved = false;
      service->GetEntryDialParams(params, saved);
      service->SetEntryDialParams({entry, "joe", kPassword}, entry.size() % 2 == 0);
      plat::DialConnection connection = plat::kNoConnection;
      const std::size_t before = room.states.size();
      if (service->Dial({entry, "joe", kPassword}, room.window, kDialMessage, connection) != 0) {
        continue;
      }
      // The dial ends with a message of its own: connected, or an error.
      plat::MainLoop().PumpUntil(
          [&] {
            return room.states.size() > before + 2 &&
                   (room.states.back().first == plat::kDialConnected || room.states.back().second != 0);
          },
          plat::MainLoop().Deadline(10000));
      Check(room.states.size() > before + 2);
      service->HangUp(connection);
    }
  }
  // Every secrets file is gone once its dial has ended.
  for (const std::string& file : nmcli.Secrets()) {
    struct stat info {};
    Check(::stat(file.c_str(), &info) != 0);
  }
  return 0;
}
