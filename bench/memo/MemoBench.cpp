// What a growing log costs a memo: appends lines one by one to a shown memo on the headless backend and
// reads Count and the last line after each append, as a log view does. Prints the time per line around
// the first checkpoint and around the last one, so that a cost growing with the text shows.
//
//   bench_memo [LINES]     (default 20000; runs on the headless backend)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "framework/controls/Forms.h"
#include "framework/stdctrls/StdCtrls.h"
#include "platform/display/Displays.h"
#include "platform/display/headless/HeadlessDisplay.h"

namespace {

constexpr int kFirstCheckpoint = 1000;
constexpr int kWindow = 200;  // lines measured around each checkpoint

using Clock = std::chrono::steady_clock;

// Appends line `index` and reads it back; answers false when the memo disagrees.
bool AppendAndRead(TMemo* memo, int index) {
  std::string line = "log line " + std::to_string(index) + ": something happened";
  memo->Lines()->Add(line);
  return memo->Lines()->Count() == index + 1 && memo->Lines()->Strings(index) == line;
}

}  // namespace

int main(int argc, char** argv) {
  const int total = argc > 1 ? std::max(kFirstCheckpoint + kWindow, std::atoi(argv[1])) : 20000;
  setenv("VANTOREL_DISPLAY", "headless", 1);
  plat::InitHeadlessDisplay();
  Application->Initialize();
  auto* form = new TForm(Application);
  form->SetBounds(0, 0, 400, 300);
  auto* memo = new TMemo(form);
  memo->SetParent(form);
  memo->SetBounds(0, 0, 380, 280);
  memo->SetScrollBars(ssVertical);
  form->Show();

  auto start = Clock::now();
  double firstPerLine = 0;
  double lastPerLine = 0;
  Clock::time_point windowStart;
  for (int i = 0; i < total; ++i) {
    if (i == kFirstCheckpoint - kWindow / 2 || i == total - kWindow) {
      windowStart = Clock::now();
    }
    if (!AppendAndRead(memo, i)) {
      std::fprintf(stderr, "line %d reads back wrong\n", i);
      return 1;
    }
    const auto perLine = [&] {
      return std::chrono::duration<double, std::micro>(Clock::now() - windowStart).count() / kWindow;
    };
    if (i == kFirstCheckpoint + kWindow / 2 - 1) {
      firstPerLine = perLine();
    } else if (i == total - 1) {
      lastPerLine = perLine();
    }
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("memo append + Count + last line, %d lines of about 35 bytes, headless\n", total);
  std::printf("  per line at %6d lines: %10.1f us\n", kFirstCheckpoint, firstPerLine);
  std::printf("  per line at %6d lines: %10.1f us\n", total, lastPerLine);
  std::printf("  whole run: %.2f s\n", seconds);
  return 0;
}
