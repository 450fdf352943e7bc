// Event-loop figures: how fast PumpUntil wakes when a socket becomes readable, how much CPU an idle wait
// costs, and what an empty ProcessMessages costs. Each figure is printed next to a peer measured in the
// same run (a bare poll() doing the same job).
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "platform/core/EventLoop.h"

namespace {

using Clock = std::chrono::steady_clock;

double Micros(Clock::duration d) {
  return std::chrono::duration<double, std::micro>(d).count();
}

// Counts only the calling thread's user plus system time (RUSAGE_THREAD), so the writer thread's
// work is left out. Seconds and microseconds are summed separately and then combined.
double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Stats {
  double median, p99, max;
};

// Takes the figures by index into a sorted copy. With 400 samples the median is v[200], the 99th
// percentile v[396] and the maximum v[399].
Stats Summarize(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return {v[v.size() / 2], v[v.size() * 99 / 100], v.back()};
}

// A writer thread that, on request, waits a little (so the reader is really asleep) and then writes one
// byte, remembering when.
class Writer {
 public:
  // fThread is declared last, so the thread starts running Body only after the mutex, the
  // condition variable and the counters exist.
  explicit Writer(int fd) : fFd(fd), fThread([this] { Body(); }) {}
  // fStop is set under the lock before the notify, so a waiting Body cannot miss it. Body checks
  // fStop before fRequests, so requests still pending are dropped.
  ~Writer() {
    {
      std::lock_guard lock(fMutex);
      fStop = true;
    }
    fCv.notify_one();
    fThread.join();
  }
  // Requests are counted, so several made before the thread wakes still produce one write each.
  void Request() {
    {
      std::lock_guard lock(fMutex);
      ++fRequests;
    }
    fCv.notify_one();
  }
  Clock::time_point WrittenAt() const { return fWrittenAt.load(); }

 private:
  // The fixed seed gives the same 200 to 1500 microsecond pauses on every run. The lock is
  // released before the sleep, so Request never waits on it. The time is stored before write(), so
  // the measured latency includes the write call.
  void Body() {
    std::mt19937 random(42);
    std::uniform_int_distribution<int> pause(200, 1500);
    for (;;) {
      std::unique_lock lock(fMutex);
      fCv.wait(lock, [this] { return fStop || fRequests > 0; });
      if (fStop) {
        return;
      }
      --fRequests;
      lock.unlock();
      std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
      fWrittenAt.store(Clock::now());
      char c = 'x';
      if (write(fFd, &c, 1) != 1) {
        return;
      }
    }
  }

  int fFd;
  std::mutex fMutex;
  std::condition_variable fCv;
  int fRequests = 0;
  bool fStop = false;
  // Atomic because the main thread reads it while this thread stores it.
  std::atomic<Clock::time_point> fWrittenAt{};
  std::thread fThread;
};

// Each round clears got, asks for one byte and pumps until the read callback sets got. The latency
// is the callback's read time minus the writer's stamp. The writer's scope ends, joining the
// thread, before the sockets close.
Stats LoopWakeLatency(int rounds) {
  int sv[2];
  socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, sv);
  plat::EventLoop loop;
  Clock::time_point readAt{};
  bool got = false;
  loop.WatchFd(sv[0], plat::kFdRead, [&](int fd, unsigned) {
    char c;
    if (read(fd, &c, 1) == 1) {
      readAt = Clock::now();
      got = true;
    }
  });
  std::vector<double> latencies;
  {
    Writer writer(sv[1]);
    for (int i = 0; i < rounds; ++i) {
      got = false;
      writer.Request();
      loop.PumpUntil([&] { return got; }, plat::kNoDeadline);
      latencies.push_back(Micros(readAt - writer.WrittenAt()));
    }
  }
  close(sv[0]);
  close(sv[1]);
  return Summarize(latencies);
}

// Runs the same rounds without the event loop: poll blocks with no timeout and the time is taken
// after the read returns.
Stats BarePollLatency(int rounds) {
  int sv[2];
  socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, sv);
  std::vector<double> latencies;
  {
    Writer writer(sv[1]);
    for (int i = 0; i < rounds; ++i) {
      writer.Request();
      pollfd p{sv[0], POLLIN, 0};
      poll(&p, 1, -1);
      char c;
      if (read(sv[0], &c, 1) != 1) {
        break;
      }
      latencies.push_back(Micros(Clock::now() - writer.WrittenAt()));
    }
  }
  close(sv[0]);
  close(sv[1]);
  return Summarize(latencies);
}

// A socket that never becomes readable and a 5 s timer give the 1 s wait both kinds of source, but
// nothing fires. CPU over wall time is the share of the wait spent running.
void IdleWait() {
  plat::EventLoop loop;
  int sv[2];
  socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv);
  loop.WatchFd(sv[0], plat::kFdRead, [](int, unsigned) {});
  HWND w = loop.AllocateHWnd([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
  loop.SetTimer(w, 1, 5000);  // a timer that stays in the future
  double cpu0 = CpuSeconds();
  auto t0 = Clock::now();
  loop.PumpUntil([] { return false; }, loop.Deadline(1000));
  double wall = std::chrono::duration<double>(Clock::now() - t0).count();
  double cpu = CpuSeconds() - cpu0;
  std::printf("idle PumpUntil of 1 s (one socket, one timer): wall %.3f s, CPU %.6f s (%.4f%% of the wait)\n",
              wall, cpu, 100.0 * cpu / wall);
  close(sv[0]);
  close(sv[1]);
}

// Averages wall time over all calls, with no warm-up round.
template <typename F>
double NanosPerCall(long calls, F f) {
  auto t0 = Clock::now();
  for (long i = 0; i < calls; ++i) {
    f();
  }
  return std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / static_cast<double>(calls);
}

// Adds one source at a time and times ProcessMessages after each: none, a 60 s timer, then a
// watched socket. The peer polls the loop's waker descriptor and the socket with a zero timeout.
void EmptyProcessMessages() {
  constexpr long kCalls = 5'000'000;
  plat::EventLoop loop;
  double bare = NanosPerCall(kCalls, [&] { loop.ProcessMessages(); });
  HWND w = loop.AllocateHWnd([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
  loop.SetTimer(w, 1, 60000);
  double withTimer = NanosPerCall(kCalls, [&] { loop.ProcessMessages(); });
  int sv[2];
  socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv);
  loop.WatchFd(sv[0], plat::kFdRead, [](int, unsigned) {});
  constexpr long kPollCalls = 1'000'000;
  double withSocket = NanosPerCall(kPollCalls, [&] { loop.ProcessMessages(); });
  pollfd p[2] = {{loop.GetWaker()->Fd(), POLLIN, 0}, {sv[0], POLLIN, 0}};
  double barePoll = NanosPerCall(kPollCalls, [&] { poll(p, 2, 0); });
  std::printf(
      "empty ProcessMessages: nothing registered %.1f ns/call; one timer %.1f ns/call; one watched socket "
      "%.1f ns/call (peer: bare poll() of the same two descriptors %.1f ns/call, ratio %.2f)\n",
      bare, withTimer, withSocket, barePoll, withSocket / barePoll);
  close(sv[0]);
  close(sv[1]);
}

}  // namespace

// The loop's latency is measured before the bare poll's, each over 400 writes.
int main() {
  constexpr int kRounds = 400;
  Stats loop = LoopWakeLatency(kRounds);
  Stats peer = BarePollLatency(kRounds);
  std::printf("wake-up latency over %d writes from another thread to a socketpair:\n", kRounds);
  std::printf("  PumpUntil:  median %.1f us, p99 %.1f us, max %.1f us\n", loop.median, loop.p99, loop.max);
  std::printf("  bare poll:  median %.1f us, p99 %.1f us, max %.1f us (ratio of medians %.2f)\n", peer.median,
              peer.p99, peer.max, loop.median / peer.median);
  IdleWait();
  EmptyProcessMessages();
  return 0;
}
