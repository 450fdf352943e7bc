// The runner's transfers that take names and dates from a server's listing and turn them into local
// files: the tree walk GETTREE (with and without a mask), the wildcard GET, the dated GETIFNEWER and
// GETIFOLDER (with a host time-zone difference too), GETIFNEW, the numbered INCREMENTAL-GET, and the
// uploads and names that read the listing's dates and names (SENDIFNEWER, SENDIFOLDER, INCREMENTAL-SEND,
// GENERATEREMOTENAME), run by the runner's window against a hostile server whose folders and listings are
// the input (ListingServer.h). Whatever the server lists (names with "/", "..", line breaks or NUL bytes,
// links, folders that lead back, dates of any form), nothing the run makes or changes lies outside the
// target folder: every entry of the run's own folder outside it is as it was, and the target holds no
// link. The files to upload are not changed, and every wait is cut short, so that an input ends at once.
//
// Input: the listing of "/", then for each further folder a line "@@ PATH" and its listing, as the server
// sends them.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/controls/Forms.h"
#include "fuzz/runner_transfers/ListingServer.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/SilentDesktop.h"
#include "fuzz/support/WorkingFolder.h"
#include "runner/CommandTable.h"
#include "runner/ScriptVantorelF.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFtpWaitMs = 50;

// The run's folder: the program's folder, the files to upload and, two folders down, the target folder
// every download goes into, with older and newer local copies of the names listings often hold.
struct Room {
  Room() {
    setenv("VANTOREL_DISPLAY", "headless", 1);
    RegisterStdControls();
    Application->Initialize();
    dir.Write("program/placeholder", "");
    dir.Write("out/a.txt", "upload a\r\n");
    dir.Write("out/b.txt", "upload b\r\n");
    dir.Write("deep/sibling.txt", "beside the target\r\n");
    target = dir.File("deep/er/target");
    FreshTarget();
    before = Entries();
  }

  // Every entry below the run's folder outside the target, with its kind and bytes.
  std::map<std::string, std::string> Entries() const {
    std::map<std::string, std::string> entries;
    for (auto it = fs::recursive_directory_iterator(dir.Path()); it != fs::recursive_directory_iterator();
         ++it) {
      const std::string path = it->path().string();
      if (path == target) {
        it.disable_recursion_pending();
        continue;
      }
      const fs::file_status status = it->symlink_status();
      std::string content = std::to_string(static_cast<int>(status.type()));
      if (status.type() == fs::file_type::regular && it->path().filename() != "Remote.dir") {
        std::ifstream in(path, std::ios::binary);
        content.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      }
      entries[path] = content;
    }
    return entries;
  }

  // An empty target with local copies in the folders of the dated commands, a day old.
  void FreshTarget() const {
    fs::remove_all(target);
    for (const char* folder : {"/get", "/newer", "/older", "/new", "/inc"}) {
      fs::create_directories(target + folder);
    }
    for (const char* folder : {"/newer", "/older", "/new"}) {
      for (const char* name : {"/a.txt", "/readme.txt"}) {
        std::ofstream(target + folder + name) << "local\r\n";
        fs::last_write_time(target + folder + name,
                            fs::file_time_type::clock::now() - std::chrono::hours(24));
      }
    }
  }

  testsupport::TempDir dir;
  std::string target;
  std::map<std::string, std::string> before;
  fuzzsupport::SilentDesktop desktop;
};

std::vector<std::string> Script(int port, const std::string& target, const std::string& room) {
  const auto quoted = [](const std::string& text) { return "\"" + text + "\""; };
  return {
      "HOST=127.0.0.1",
      "PORT=" + std::to_string(port),
      "USER=user",
      "PASSWORD=secret",
      "CONNECT",
      "GETTREE \"/*.*\" " + quoted(target + "/tree"),
      "GETTREE \"/pub/*.txt\" " + quoted(target + "/treemask"),
      "GET \"/*.*\" " + quoted(target + "/get"),
      "GET \"/pub/*\" " + quoted(target + "/get"),
      "GETIFNEWER \"/*.*\" " + quoted(target + "/newer"),
      "GETIFOLDER \"/*.*\" " + quoted(target + "/older"),
      "GETIFNEW \"/*.*\" " + quoted(target + "/new"),
      "GETIFNEWER \"/pub/*.txt\" " + quoted(target + "/newer"),
      "GETIFOLDER \"/pub/*.txt\" " + quoted(target + "/older"),
      "INCREMENTAL-GET \"/*.*\" " + quoted(target + "/inc"),
      "INCREMENTAL-GET \"/pub/*.csv\" " + quoted(target + "/inc"),
      "CHARVARIABLE NEXT",
      "GENERATEREMOTENAME \"NEXT\" \"/pub/daily.csv\"",
      "SENDIFNEWER " + quoted(room + "/out/*.txt") + " \"/pub\"",
      "SENDIFOLDER " + quoted(room + "/out/*.txt") + " \"/pub\"",
      "INCREMENTAL-SEND " + quoted(room + "/out/*.txt") + " \"/pub\"",
      "INCREMENTAL-SEND " + quoted(room + "/out/a.txt") + " \"/pub/daily.csv\"",
      "DISCONNECT",
  };
}

// Every handler with the FTP waits cut short.
void CutWaits(CommandTable& table, TScriptVantorel*& window) {
  for (int code = 0; code < kCommandCodeLimit; ++code) {
    CommandHandler handler = table.Take(static_cast<CommandCode>(code));
    if (!handler) {
      continue;
    }
    table.Add(static_cast<CommandCode>(code),
              [handler = std::move(handler), &window](const ScriptCommand& c) {
                TNetFTP& ftp = *window->FTP;
                ftp.SetTimeout(kFtpWaitMs);
                ftp.SetDataTimeout(kFtpWaitMs);
                handler(c);
              });
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Room room;
  room.FreshTarget();
  fuzzsupport::WorkingFolderScope folder(room.target);
  fuzzrunner::ListingServer server(
      fuzzrunner::FoldersOf(std::string(reinterpret_cast<const char*>(data), size)));
  TScriptVantorel* window = nullptr;
  TScriptVantorel::Setup setup{{room.dir.File("program/ostwick"), room.dir.File("program/night.ftp")},
                               room.dir.File("program/"),
                               {},
                               &room.desktop};
  auto owned = std::make_unique<TScriptVantorel>(nullptr, std::move(setup));
  window = owned.get();
  CutWaits(window->Run().Commands(), window);
  window->FormCreate(nullptr);
  window->FTP->SetRemoteDirFile(room.dir.File("program/Remote.dir"));
  window->FTP->SetCacheFolder(room.dir.File("program/dircache/"));
  TStringList lines;
  for (const std::string& line : Script(server.Port(), room.target, room.dir.Path())) {
    lines.Add(line);
  }
  try {
    window->Run().ExecuteScriptLines(lines);
  } catch (const Exception&) {
    // The run would end here with "Error: " and the message.
  }
  owned.reset();
  // Nothing outside the target was made, removed or changed (the listing copy and cache of the program's
  // folder aside), and the target holds no link.
  std::map<std::string, std::string> after = room.Entries();
  const std::string copy = room.dir.File("program/Remote.dir");
  const std::string cache = room.dir.File("program/dircache");
  for (auto it = after.begin(); it != after.end();) {
    const bool own = it->first == copy || it->first == cache || it->first.rfind(cache + "/", 0) == 0;
    it = own && room.before.count(it->first) == 0 ? after.erase(it) : std::next(it);
  }
  fuzzsupport::Check(after == room.before);
  for (const auto& entry : fs::recursive_directory_iterator(room.target)) {
    fuzzsupport::Check(!entry.is_symlink());
  }
  return 0;
}
