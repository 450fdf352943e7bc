// What idle windows cost: a window with a blinking caret and a one-second timer, left alone for a few
// seconds, against the bare event loop with the same timer. Prints processor time as a share of one core.
//
//   window_idle_bench [SECONDS]     (default 5; the backend is chosen as everywhere, VANTOREL_DISPLAY)
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/display/Displays.h"
#include "platform/display/headless/HeadlessDisplay.h"
#include "platform/window/Window.h"

namespace {

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Figures {
  double wall = 0;
  double cpu = 0;
};

// Pumps the main loop for `seconds` and measures it.
Figures Idle(int seconds) {
  auto start = std::chrono::steady_clock::now();
  double cpu0 = CpuSeconds();
  plat::MainLoop().PumpUntil(nullptr, plat::MainLoop().Deadline(seconds * 1000));
  Figures f;
  f.cpu = CpuSeconds() - cpu0;
  f.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return f;
}

void Print(const char* what, const Figures& f, int ticks, int blinks) {
  std::printf("%-44s wall %.2f s  cpu %.1f ms  %.3f %% of a core  timer ticks %d  pictures presented %d\n",
              what, f.wall, f.cpu * 1000.0, 100.0 * f.cpu / f.wall, ticks, blinks);
}

int gTicks = 0;

}  // namespace

int main(int argc, char** argv) {
  int seconds = argc > 1 ? std::atoi(argv[1]) : 5;
  if (seconds <= 0) {
    seconds = 5;
  }
  plat::Display& display = plat::InitDisplay();

  // The peer: the bare loop with a one-second timer on a message-only window.
  HWND bare = plat::AllocateHWnd([](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
    gTicks += msg == WM_TIMER;
    return 0;
  });
  plat::SetTimer(bare, 1, 1000);
  Figures peer = Idle(seconds);
  int peerTicks = gTicks;
  plat::DeallocateHWnd(bare);

  // The window: classic frame, a focused child with a blinking caret, a one-second timer.
  plat::WNDCLASS cls;
  cls.lpszClassName = "BenchFrame";
  cls.hbrBackground = static_cast<TColor>(0x80000000 | COLOR_BTNFACE);
  plat::RegisterClass(cls);
  cls.lpszClassName = "BenchEdit";
  cls.hbrBackground = static_cast<TColor>(0x80000000 | COLOR_WINDOW);
  plat::RegisterClass(cls);
  HWND top = plat::CreateWindowEx(0, "BenchFrame", "Idle window", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 60,
                                  400, 300, nullptr);
  HWND edit =
      plat::CreateWindowEx(WS_EX_CLIENTEDGE, "BenchEdit", "", WS_CHILD | WS_VISIBLE, 10, 10, 200, 24, top);
  int blinks = 0;
  gTicks = 0;
  plat::AddWindowProc(top, [&](HWND h, plat::Message& m, plat::ProcId self) {
    if (m.msg == WM_TIMER) {
      ++gTicks;
    }
    plat::CallPreviousProc(h, self, m);
  });
  plat::SetFocus(edit);
  plat::CreateCaret(edit, nullptr, 1, 14);
  plat::SetCaretPos(4, 3);
  plat::ShowCaret(edit);
  plat::SetTimer(top, 1, 1000);
  plat::UpdateAllWindows();
  // The caret's blinks show as presented pictures (counted by the headless backend).
  plat::HeadlessDisplay* headless = plat::CurrentHeadless();
  int presents0 = headless ? headless->Presents() : 0;
  Figures window = Idle(seconds);
  blinks = headless ? headless->Presents() - presents0 : -1;

  std::printf("backend: %s, %d s each\n", display.Name(), seconds);
  Print("bare event loop, 1 s timer", peer, peerTicks, 0);
  // Caret changes: -1 where the backend does not count presented pictures.
  Print("window, blinking caret, 1 s timer", window, gTicks, blinks);
  std::printf("ratio window / bare loop cpu: %.2f\n", peer.cpu > 0 ? window.cpu / peer.cpu : 0.0);
  plat::DestroyWindow(top);
  plat::ShutdownDisplay();
  return 0;
}
