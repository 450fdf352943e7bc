#include "platform/sys/SignalWatch.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/core/EventLoop.h"

namespace {

// Each case runs in a process of its own, which the signal is for.
class SignalWatchTest : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// A signal is handled on the loop's thread between other events; the process goes on, however long after
// the signal the loop turns.
TEST_F(SignalWatchTest, ASignalTheLoopTakesIsHandledOnTheLoopsThread) {
  EXPECT_EXIT(
      {
        plat::EventLoop& loop = plat::MainLoop();
        plat::SignalWatch watch(loop, {SIGINT, SIGTERM, SIGHUP});
        const std::thread::id loopThread = std::this_thread::get_id();
        int taken = 0;
        bool onLoopThread = false;
        watch.OnSignal = [&](int signal) {
          taken = signal;
          onLoopThread = std::this_thread::get_id() == loopThread;
        };
        ::kill(::getpid(), SIGTERM);
        loop.PumpUntil([&] { return taken != 0; }, loop.Deadline(30000));
        loop.PumpUntil([] { return false; }, loop.Deadline(2 * plat::SignalWatch::kTakeWithin.count()));
        std::_Exit(taken == SIGTERM && onLoopThread ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// A loop that does not turn (a call that waits for ever, as for an event an X server never sends) cannot
// take a signal: the process ends all the same, at once, with status 128 + the signal, and says why.
TEST_F(SignalWatchTest, ASignalTheLoopDoesNotTakeEndsTheProcessAtOnce) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EXIT(
        {
          plat::SignalWatch watch(plat::MainLoop(), {SIGINT, SIGTERM, SIGHUP});
          watch.OnSignal = [](int) { std::_Exit(0); };
          ::kill(::getpid(), signal);
          int never[2];
          char byte = 0;
          if (::pipe(never) == 0) {
            (void)!::read(never[0], &byte, 1);
          }
          std::_Exit(0);
        },
        ::testing::ExitedWithCode(128 + signal),
        "SIG" + std::string(sigabbrev_np(signal)) + " ends the program at once: it did not take it in time");
    // Generous for a loaded machine: the watch gives the loop a second.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
  }
}

// A program that took the signal and is on its way out stops there for ever (its window is being shown
// under a window manager that no longer answers): it is ended all the same, once the time it gave itself
// has passed.
TEST_F(SignalWatchTest, AWayOutThatStopsIsEndedOnceItsTimeHasPassed) {
  EXPECT_EXIT(
      {
        plat::EventLoop& loop = plat::MainLoop();
        plat::SignalWatch watch(loop, {SIGINT, SIGTERM, SIGHUP});
        bool taken = false;
        watch.OnSignal = [&](int signal) {
          taken = true;
          watch.EndBy(std::chrono::milliseconds(300), signal);
        };
        ::kill(::getpid(), SIGHUP);
        loop.PumpUntil([&] { return taken; }, loop.Deadline(30000));
        int never[2];
        char byte = 0;
        if (taken && ::pipe(never) == 0) {
          (void)!::read(never[0], &byte, 1);
        }
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(128 + SIGHUP), "SIGHUP ends the program at once: it did not end in time");
}

}  // namespace
