// The runner's walk over a generated script of one million lines (settings, IF/ENDIF, LET and comment
// lines, and a GOTO loop), headless, with the message pump before every line. Prints lines per second
// for the walk and for the whole run (load, includes, protected fields, walk, history file), and the
// pump alone as its peer: the cost of ProcessMessages with nothing pending.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "framework/controls/Forms.h"
#include "framework/rtl/SysUtils.h"
#include "framework/stdctrls/StdCtrls.h"
#include "runner/ScriptVantorelF.h"
#include "runner/ScriptWalk.h"

namespace {

using Clock = std::chrono::steady_clock;

class SilentDesktop : public RunnerDesktop {
 public:
  void ShowMessage(const std::string&) override {}
  bool InputQuery(const std::string&, const std::string&, std::string&) override { return false; }
};

constexpr int kScriptLines = 1'000'000;
constexpr int kLoopRounds = 2000;

// A loop of five lines run kLoopRounds times, then blocks of ten lines up to kScriptLines.
std::string GenerateScript() {
  std::string text =
      "HOST=\"ftp.example.com\"\r\nUSER=\"bench\"\r\nTIMEOUT=30\r\nLET count = \"\"\r\n"
      ":again\r\nLET count = %%count%%x\r\nIF LENGTH(%%count%%) < " +
      std::to_string(kLoopRounds) + "\r\nGOTO again\r\nENDIF\r\n";
  int lines = 9;
  for (int block = 0; lines + 10 <= kScriptLines; ++block, lines += 10) {
    const std::string n = std::to_string(block);
    text += "; block " + n + "\r\nHOST=\"host" + n + ".example.com\"\r\nTIMEOUT=30\r\nLET v = value" + n +
            "\r\nIF %%v%% = value" + n +
            "\r\n  PORT=2121\r\nENDIF\r\nIF success = False\r\n  USER=never\r\n" + "ENDIF\r\n";
  }
  while (lines++ < kScriptLines) {
    text += "; end\r\n";
  }
  return text;
}

double Seconds(Clock::time_point from) {
  return std::chrono::duration<double>(Clock::now() - from).count();
}

}  // namespace

int main() {
  FormatSettings = TFormatSettings::Invariant();
  char folder[] = "/tmp/ostwick-bench-XXXXXX";
  if (mkdtemp(folder) == nullptr) {
    return 1;
  }
  const std::string script = std::string(folder) + "/bench.ftp";
  std::ofstream(script, std::ios::binary) << GenerateScript();

  setenv("VANTOREL_DISPLAY", "headless", 1);
  RegisterStdControls();
  Application->Initialize();
  plat::EventLoop& loop = plat::MainLoop();
  SilentDesktop desktop;

  // The peer: the pump alone, as often as the walk pumps.
  const auto pumpStart = Clock::now();
  for (int i = 0; i < kScriptLines; ++i) {
    loop.ProcessMessages();
  }
  const double pumpSeconds = Seconds(pumpStart);

  TScriptVantorel window(
      nullptr, {{std::string(folder) + "/ostwick", script}, std::string(folder) + "/", {}, &desktop});
  window.FormCreate(nullptr);
  const auto runStart = Clock::now();
  window.StartaTimer(nullptr);
  const double runSeconds = Seconds(runStart);
  const int logLines = window.Memo2->Lines()->Count();

  TStringList lines;
  lines.LoadFromFile(script);
  const auto walkStart = Clock::now();
  window.Run().ExecuteScriptLines(lines);
  const double walkSeconds = Seconds(walkStart);

  // As the program runs: the loop also watches a descriptor (the program's signal descriptor), so every
  // pump polls it.
  int idle[2];
  if (pipe(idle) != 0) {
    return 1;
  }
  loop.WatchFd(idle[0], plat::kFdRead, [](int, unsigned) {});
  const auto watchedStart = Clock::now();
  window.Run().ExecuteScriptLines(lines);
  const double watchedSeconds = Seconds(watchedStart);
  loop.UnwatchFd(idle[0]);
  close(idle[0]);
  close(idle[1]);

  const double walked = static_cast<double>(window.Run().Walk().LinesWalked()) / 3;
  std::printf("script lines             %d\n", kScriptLines);
  std::printf("lines walked per run     %.0f\n", walked);
  std::printf("log lines per run        %d\n", logLines);
  std::printf("walk                     %.3f s  %.0f lines/s\n", walkSeconds, walked / walkSeconds);
  std::printf("walk, descriptor watched %.3f s  %.0f lines/s\n", watchedSeconds, walked / watchedSeconds);
  std::printf("whole run (with history) %.3f s  %.0f lines/s\n", runSeconds, walked / runSeconds);
  std::printf("pump alone (peer)        %.1f ns per call, %.1f%% of the walk\n",
              pumpSeconds * 1e9 / kScriptLines, 100.0 * pumpSeconds / walkSeconds);
  std::printf("run failed               %s\n", window.Run().RunFailed() ? "yes" : "no");
  unlink(script.c_str());
  unlink((std::string(folder) + "/bench.History.txt").c_str());
  rmdir(folder);
  return window.Run().RunFailed() ? 1 : 0;
}
