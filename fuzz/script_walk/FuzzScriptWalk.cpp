// The whole walk of a script file: the input is the file's bytes, read as the runner reads a script (UTF-16
// with its mark read as its text, the byte-order mark, protected fields) and walked by the runner window with
// its variables, rewriting, IF and ENDIF nesting, GOTO and labels, ALLPARAMS over three parameters and the
// settings commands. The walk ends, whatever the lines, after a bounded number of commands, and nothing it
// does throws anything but the runner's own Exception (which ends a run with "Error: ").
//
// The run must not reach the outside world: the command table keeps only the commands that set values,
// move through the script or read (an allow-list below); CONNECT goes ahead only to a loopback host with no
// proxy, and every FTP wait is cut short. Every other command is echoed and does nothing. The walk runs in
// a temporary folder, which LOCAL-CD may leave; the folder that was current before is current again when
// the input ends.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include "framework/controls/Forms.h"
#include "framework/rtl/SysUtils.h"
#include "fuzz/support/SilentDesktop.h"
#include "fuzz/support/WorkingFolder.h"
#include "runner/CommandTable.h"
#include "runner/ScriptVantorelF.h"
#include "script/ProtectedFields.h"
#include "script/ScriptFile.h"
#include "tests/support/TempDir.h"

namespace {

// Commands carried out per input; a GOTO loop ends here.
constexpr int kMaxCommands = 200;
constexpr int kFtpWaitMs = 50;

// What may run: settings, variables, control, the mail and dial-up values (stored, never used), and the
// commands that only read, locally or from a loopback server.
const std::set<CommandCode> kAllowed = {
    kCmdHost,
    kCmdUser,
    kCmdPassword,
    kCmdPort,
    kCmdProxy,
    kCmdProxyPort,
    kCmdProxyUser,
    kCmdProxyPassword,
    kCmdTimeout,
    kCmdServerType,
    kCmdTransTimeout,
    kCmdNoDialogs,
    kCmdShowDialogs,
    kCmdSilent,
    kCmdRestore,
    kCmdNumVariable,
    kCmdCharVariable,
    kCmdRealVariable,
    kCmdLet,
    kCmdMessage,
    kCmdInput,
    kCmdIf,
    kCmdGoto,
    kCmdAscii,
    kCmdBinary,
    kCmdForceLowerOn,
    kCmdForceLowerOff,
    kCmdForceUpperOn,
    kCmdForceUpperOff,
    kCmdConnect,
    kCmdDisconnect,
    kCmdRemoteCd,
    kCmdRemoteExists,
    kCmdLocalCd,
    kCmdLocalExists,
    kCmdHostTzDiff,
    kCmdAddRecipient,
    kCmdAddCcRecipient,
    kCmdDialEntry,
    kCmdDialLoginUser,
    kCmdDialLoginPassword,
};

bool IsLoopback(const std::string& host) {
  return host == "127.0.0.1" || host == "::1" || host == "localhost";
}

struct Room {
  Room() {
    setenv("VANTOREL_DISPLAY", "headless", 1);
    RegisterStdControls();
    Application->Initialize();
    folder = dir.Path();
  }
  testsupport::TempDir dir;
  std::string folder;
  fuzzsupport::SilentDesktop desktop;
};

// Keeps the allowed handlers, each counted and with the FTP waits cut short; CONNECT only to loopback.
void Restrict(CommandTable& table, TScriptVantorel*& window, int& commands) {
  for (int code = 0; code < kCommandCodeLimit; ++code) {
    const auto command = static_cast<CommandCode>(code);
    CommandHandler handler = table.Take(command);
    if (!handler || kAllowed.count(command) == 0) {
      continue;
    }
    table.Add(command, [handler = std::move(handler), command, &window, &commands](const ScriptCommand& c) {
      if (++commands > kMaxCommands) {
        window->Run().State().aborted = true;
        return;
      }
      TNetFTP& ftp = *window->FTP;
      ftp.SetTimeout(std::min(ftp.Timeout() > 0 ? ftp.Timeout() : kFtpWaitMs, kFtpWaitMs));
      ftp.SetDataTimeout(kFtpWaitMs);
      if (command == kCmdConnect && (!IsLoopback(ftp.Host()) || !ftp.Proxy().empty())) {
        window->Run().State().success = false;
        return;
      }
      handler(c);
    });
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Room room;
  fuzzsupport::WorkingFolderScope folder(room.folder);
  const std::string script = room.dir.File("walk.ftp");
  room.dir.Write("walk.ftp", std::string(reinterpret_cast<const char*>(data), size));
  TScriptVantorel* window = nullptr;
  int commands = 0;
  TScriptVantorel::Setup setup{
      {room.dir.File("ostwick"), script, "first", "second.txt", ""}, room.folder + "/", {}, &room.desktop};
  auto owned = std::make_unique<TScriptVantorel>(nullptr, std::move(setup));
  window = owned.get();
  Restrict(window->Run().Commands(), window, commands);
  window->FormCreate(nullptr);
  TStringList lines;
  try {
    LoadScriptFile(script, lines);
    SkipByteOrderMark(lines);
    UnscrambleScriptFields(lines);
    window->Run().ExecuteScriptLines(lines);
  } catch (const Exception&) {
    // The run would end here with "Error: " and the message.
  }
  if (commands > kMaxCommands + 1) {
    __builtin_trap();  // a command ran after the walk was told to end
  }
  return 0;
}
