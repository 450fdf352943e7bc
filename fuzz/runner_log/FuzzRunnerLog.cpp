// The run log on arbitrary bytes: texts of any bytes (NUL, lone CR and LF, escapes, invalid UTF-8) logged
// through the runner window, moved to its memo and saved as the history. The saved history holds every
// logged line, in order, as the log line shows it, and no line loses what follows a byte in it.
//
// Input: a sequence of texts, each a length byte followed by that many bytes (a short last text takes
// what is left).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "framework/controls/Forms.h"
#include "framework/stdctrls/StdCtrls.h"
#include "runner/HistoryFile.h"
#include "runner/LogLine.h"
#include "runner/ScriptVantorelF.h"
#include "tests/support/TempDir.h"

namespace {

class SilentDesktop : public RunnerDesktop {
 public:
  void ShowMessage(const std::string&) override {}
  bool InputQuery(const std::string&, const std::string&, std::string&) override { return false; }
};

struct LogRoom {
  LogRoom() {
    setenv("VANTOREL_DISPLAY", "headless", 1);
    RegisterStdControls();
    Application->Initialize();
    window = std::make_unique<TScriptVantorel>(
        nullptr,
        TScriptVantorel::Setup{{dir.File("ostwick"), dir.File("fuzz.ftp")}, dir.Path() + "/", {}, &desktop});
    window->FormCreate(nullptr);
  }
  testsupport::TempDir dir;
  SilentDesktop desktop;
  std::unique_ptr<TScriptVantorel> window;
};

std::vector<std::string> Texts(const uint8_t* data, size_t size) {
  std::vector<std::string> texts;
  std::size_t at = 0;
  while (at < size) {
    const std::size_t length = std::min<std::size_t>(data[at], size - at - 1);
    texts.emplace_back(reinterpret_cast<const char*>(data + at + 1), length);
    at += 1 + length;
  }
  return texts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static LogRoom room;
  TScriptVantorel& window = *room.window;
  const std::vector<std::string> texts = Texts(data, size);
  std::vector<std::string> seen;
  window.OnLogLine = [&seen](const std::string& line) { seen.push_back(line); };
  window.Memo2->Lines()->Clear();
  std::string expected;
  for (const std::string& text : texts) {
    window.Log().AddLogLine(text);
    const std::string line = LogLineText(text);
    if (seen.empty() || seen.back() != line || line.find('\0') != std::string::npos) {
      __builtin_trap();  // what the log shows is the text made safe, with no NUL left in it
    }
    expected += line + "\r\n";
  }
  window.Log().Flush();
  const std::string history = room.dir.File("fuzz.History.txt");
  WriteHistoryFile(history, window.Memo2->Lines()->Text());
  if (testsupport::ReadFile(history) != expected) {
    __builtin_trap();  // a line lost, cut or split off on its way to the history
  }
  window.OnLogLine = nullptr;
  return 0;
}
