/*
 * Tests plat::EventLoop on a manual clock: posted and sent messages, timers, descriptor watchers,
 * nested pumps through PumpUntil, PeekMessage filters, quit, registered messages and replaced
 * procedures. The LoopTest fixture builds a loop on a ManualClock and installs an exception
 * handler that collects each what() text in errors. Window() allocates a window whose procedure
 * appends a readable name to log before running an optional extra action, so most tests assert the
 * order of log. Time moves only when a test calls clock.Advance, so timers fire at exact steps. A
 * few tests use the system clock and real sockets, and the last one sets the process-wide main
 * loop clock.
 */
#include "platform/core/EventLoop.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// A loop on a manual clock that records what its window procedures see and what exceptions reach it.
class LoopTest : public ::testing::Test {
 public:
  // The loop gets a pointer to clock, which is declared before loop, so members are initialised in
  // that order and the clock exists before the loop uses it.
  LoopTest() : loop(&clock) {
    // The handler rethrows the captured exception only to read its text. Only std::exception types
    // are caught here; any other type propagates out of this handler.
    loop.SetExceptionHandler([this](std::exception_ptr e) {
      try {
        std::rethrow_exception(e);
      } catch (const std::exception& ex) {
        errors.push_back(ex.what());
      }
    });
  }

  // A window whose procedure logs "<message>" and then runs `extra`.
  HWND Window(std::function<void(HWND, UINT, WPARAM)> extra = nullptr) {
    // extra is captured by value, so it lives as long as the window's procedure. The procedure
    // always returns 0, which the "sent" exception case expects from SendMessage.
    return loop.AllocateHWnd([this, extra](HWND h, UINT m, WPARAM w, LPARAM) -> LRESULT {
      // Logging comes before extra runs, so a message whose handler throws or deallocates the
      // window still appears in log.
      log.push_back(Name(m, w));
      if (extra) {
        extra(h, m, w);
      }
      return 0;
    });
  }

  // Maps a message to a tag: WM_TIMER becomes "timer" plus the id from wParam, WM_USER+n becomes
  // "usern", and anything else becomes "msg" plus its number. For example, WM_USER+10 gives
  // "user10".
  static std::string Name(UINT m, WPARAM w) {
    if (m == WM_TIMER)
      return "timer" + std::to_string(w);
    if (m >= WM_USER)
      return "user" + std::to_string(m - WM_USER);
    return "msg" + std::to_string(m);
  }

  // Declared before loop on purpose, since loop's constructor takes its address.
  plat::ManualClock clock;
  plat::EventLoop loop;
  std::vector<std::string> log;
  std::vector<std::string> errors;
};

// Trace: the queue holds user0 and user10; user0 posts user1 behind user10, and user1 then posts
// user2 and user2 posts user3. user3 is not below WM_USER+3 and posts nothing. One ProcessMessages
// call therefore also drains messages posted during it, in FIFO order.
TEST_F(LoopTest, MessagesPostedByHandlersRunInTheSameProcessMessages) {
  HWND w = Window([this](HWND h, UINT m, WPARAM) {
    if (m < WM_USER + 3)
      loop.PostMessage(h, m + 1, 0, 0);
  });
  loop.PostMessage(w, WM_USER, 0, 0);
  loop.PostMessage(w, WM_USER + 10, 0, 0);
  loop.ProcessMessages();
  EXPECT_EQ(log, (std::vector<std::string>{"user0", "user10", "user1", "user2", "user3"}));
  MSG msg;
  // A null window with a 0,0 range matches any message, so this proves the queue is empty.
  EXPECT_FALSE(loop.PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
}

TEST_F(LoopTest, TimersFireWhenTheManualClockPassesTheirInterval) {
  HWND w = Window();
  // On success SetTimer returns the id it was given.
  ASSERT_EQ(loop.SetTimer(w, 1, 100), 1u);
  ASSERT_EQ(loop.SetTimer(w, 2, 250), 2u);
  loop.ProcessMessages();
  EXPECT_TRUE(log.empty());
  // At 100 ms timer 1 fires; at 250 ms timer 1 fires again (it was due at 200) together with timer
  // 2.
  clock.Advance(100ms);
  loop.ProcessMessages();
  clock.Advance(150ms);
  loop.ProcessMessages();
  EXPECT_EQ(log, (std::vector<std::string>{"timer1", "timer1", "timer2"}));
  EXPECT_TRUE(loop.KillTimer(w, 1));
  // A second kill of the same timer reports false.
  EXPECT_FALSE(loop.KillTimer(w, 1));
  clock.Advance(1000ms);
  loop.ProcessMessages();  // the killed timer stays quiet; a late timer fires once, not once per interval
  EXPECT_EQ(log, (std::vector<std::string>{"timer1", "timer1", "timer2", "timer2"}));
}

// Trace: timer 5 is set at 0 ms and reset at 90 ms, so it is due at 190 ms. Timer 6 is set at 180
// ms and is due at 180 ms plus the minimum. Neither fires one millisecond before the last step and
// both fire at it, which holds only when the minimum is 10 ms.
TEST_F(LoopTest, SetTimerAgainRestartsTheIntervalAndZeroIsRaisedToTheMinimum) {
  HWND w = Window();
  loop.SetTimer(w, 5, 100);
  clock.Advance(90ms);
  loop.SetTimer(w, 5, 100);  // restart: now due 100 ms from here
  clock.Advance(90ms);
  loop.ProcessMessages();
  EXPECT_TRUE(log.empty());
  loop.SetTimer(w, 6, 0);
  clock.Advance(std::chrono::milliseconds(plat::kMinTimerInterval - 1));
  loop.ProcessMessages();
  EXPECT_TRUE(log.empty());
  clock.Advance(1ms);  // both are due now, timer 5 since the restart and timer 6 after the minimum
  loop.ProcessMessages();
  EXPECT_EQ(log, (std::vector<std::string>{"timer5", "timer6"}));
  // A handle this loop never allocated gets no timer and the call returns 0.
  EXPECT_EQ(loop.SetTimer(reinterpret_cast<HWND>(0x42), 1, 10), 0u);
}

// Timer 1 fires at 100 ms and moves the clock to 600 ms, past timer 2 and past its own rescheduled
// time, before pumping in a nested loop. The log.size() check limits the nesting to the first
// call.
TEST_F(LoopTest, ATimerFiresInsideAnotherTimersNestedPumpButNeverReentersItself) {
  int depthA = 0;
  int maxDepthA = 0;
  HWND w = Window([&](HWND /*h*/, UINT m, WPARAM id) {
    if (m != WM_TIMER || id != 1)
      return;
    ++depthA;
    maxDepthA = std::max(maxDepthA, depthA);
    if (depthA == 1 && log.size() == 1) {
      // Inside timer 1: let time pass beyond both timers and wait for timer 2 in a nested pump.
      clock.Advance(500ms);
      // Only timer 2 can end this pump; timer 1 is overdue, but its handler is still on the stack.
      auto r = loop.PumpUntil([&] { return log.size() >= 2; }, plat::kNoDeadline);
      EXPECT_EQ(r, plat::PumpResult::Condition);
      // Even a plain ProcessMessages inside the handler leaves the overdue timer 1 alone.
      loop.ProcessMessages();
    }
    --depthA;
  });
  loop.SetTimer(w, 1, 100);
  loop.SetTimer(w, 2, 300);
  clock.Advance(100ms);
  loop.ProcessMessages();
  EXPECT_EQ(log, (std::vector<std::string>{"timer1", "timer2"}));
  // A depth of 1 proves timer 1's procedure never ran inside itself.
  EXPECT_EQ(maxDepthA, 1);
  clock.Advance(100ms);  // timer 1 was rescheduled when it fired; it fires again once it returned
  loop.ProcessMessages();
  EXPECT_EQ(log.back(), "timer1");
}

// The handler kills its own timer on its first firing, so the second Advance adds nothing. On
// WM_USER+1 it deallocates its own window from inside the procedure.
TEST_F(LoopTest, KillingOrDeallocatingFromInsideItsOwnHandlerIsSafe) {
  HWND w = nullptr;
  w = Window([&](HWND h, UINT m, WPARAM id) {
    if (m == WM_TIMER && id == 1)
      loop.KillTimer(h, 1);
    if (m == WM_USER + 1)
      loop.DeallocateHWnd(h);
  });
  loop.SetTimer(w, 1, 10);
  clock.Advance(10ms);
  loop.ProcessMessages();
  clock.Advance(10ms);
  loop.ProcessMessages();
  EXPECT_EQ(log, (std::vector<std::string>{"timer1"}));
  loop.SetTimer(w, 2, 10);
  loop.PostMessage(w, WM_USER + 1, 0, 0);
  loop.PostMessage(w, WM_USER + 2, 0, 0);  // dropped with the window
  // Timer 2 is due in the same call as user1, yet it never appears: the window's timers go with
  // it.
  clock.Advance(10ms);
  loop.ProcessMessages();
  // Deallocation delivers WM_DESTROY and then WM_NCDESTROY to the procedure before it is dropped.
  EXPECT_EQ(log, (std::vector<std::string>{"timer1", "user1", Name(WM_DESTROY, 0), Name(WM_NCDESTROY, 0)}));
  EXPECT_FALSE(loop.IsWindow(w));
  EXPECT_FALSE(loop.PostMessage(w, WM_USER, 0, 0));
  // Sending to a dead window returns 0 and calls nothing.
  EXPECT_EQ(loop.SendMessage(w, WM_USER, 0, 0), 0);
  EXPECT_FALSE(loop.DeallocateHWnd(w));
}

// Where the exception comes from: a posted message, SendMessage, a timer or a descriptor callback.
struct ThrowCase {
  const char* name;
  // Sets up one exception source on the fixture's loop and window.
  std::function<void(LoopTest&, plat::EventLoop&, HWND)> provoke;
  // Gives gtest the case name for its output.
  friend void PrintTo(const ThrowCase& c, std::ostream* os) { *os << c.name; }
};

class ExceptionTest : public LoopTest, public ::testing::WithParamInterface<ThrowCase> {};

// The procedure throws on WM_USER+1 and on every WM_TIMER. After the provoke step, a single
// ProcessMessages must deliver user2 as well, and errors must hold exactly one "boom", so the loop
// keeps going after the exception.
TEST_P(ExceptionTest, ReachesTheInstalledHandlerAndTheLoopGoesOn) {
  HWND w = Window([](HWND, UINT m, WPARAM) {
    if (m == WM_USER + 1 || m == WM_TIMER)
      throw std::runtime_error("boom");
  });
  GetParam().provoke(*this, loop, w);
  loop.PostMessage(w, WM_USER + 2, 0, 0);
  loop.ProcessMessages();
  EXPECT_EQ(errors, (std::vector<std::string>{"boom"}));
  EXPECT_NE(std::find(log.begin(), log.end(), "user2"), log.end());
}

// Global, so the non-capturing case lambda and the watcher callback can both reach the descriptors
// without capturing locals.
int gPair[2];

INSTANTIATE_TEST_SUITE_P(
    Sources, ExceptionTest,
    ::testing::Values(ThrowCase{"posted", [](LoopTest&, plat::EventLoop& l,
                                             HWND w) { l.PostMessage(w, WM_USER + 1, 0, 0); }},
                      ThrowCase{"sent", [](LoopTest&, plat::EventLoop& l,
                                           HWND w) { EXPECT_EQ(l.SendMessage(w, WM_USER + 1, 0, 0), 0); }},
                      ThrowCase{"timer",
                                [](LoopTest& fixture, plat::EventLoop& l, HWND w) {
                                  // Due after 10 ms, so the ProcessMessages in the test body fires
                                  // it exactly once.
                                  l.SetTimer(w, 1, 10);
                                  fixture.clock.Advance(10ms);
                                }},
                      ThrowCase{"descriptor",
                                [](LoopTest&, plat::EventLoop& l, HWND) {
                                  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gPair), 0);
                                  // One byte makes gPair[0] readable before the loop runs.
                                  ASSERT_EQ(write(gPair[1], "x", 1), 1);
                                  l.WatchFd(gPair[0], plat::kFdRead, [&l](int fd, unsigned) {
                                    // The callback unwatches and closes both ends before throwing,
                                    // so no later loop in the process sees this descriptor.
                                    l.UnwatchFd(fd);
                                    close(gPair[0]);
                                    close(gPair[1]);
                                    throw std::runtime_error("boom");
                                  });
                                }}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(LoopTest, PumpUntilReturnsOnConditionDeadlineAndCancel) {
  bool done = false;
  HWND w = Window([&](HWND, UINT m, WPARAM) {
    if (m == WM_USER)
      done = true;
    if (m == WM_TIMER)
      clock.Advance(1000ms);
  });
  // Condition: set by a posted message.
  loop.PostMessage(w, WM_USER, 0, 0);
  // The posted WM_USER sets done during the pump.
  EXPECT_EQ(loop.PumpUntil([&] { return done; }, plat::kNoDeadline), plat::PumpResult::Condition);
  // Deadline on the manual clock: a timer moves time beyond it.
  loop.SetTimer(w, 1, 50);
  clock.Advance(50ms);
  // Deadline(500) is taken after the Advance, so it lies 500 ms past the current manual time. The
  // timer handler's 1000 ms step passes it.
  EXPECT_EQ(loop.PumpUntil([] { return false; }, loop.Deadline(500)), plat::PumpResult::Deadline);
  loop.KillTimer(w, 1);
  // Cancel: set by another thread, which then wakes the loop.
  std::atomic<bool> cancel{false};
  std::thread canceller([&] {
    cancel = true;
    // Wake rouses a pump that is blocked with nothing queued, so the cancel flag is checked.
    loop.Wake();
  });
  EXPECT_EQ(loop.PumpUntil([] { return false; }, plat::kNoDeadline, &cancel), plat::PumpResult::Cancelled);
  canceller.join();
  // A condition that already holds wins over a set cancel flag and returns without pumping.
  loop.PostMessage(w, WM_USER + 5, 0, 0);
  // cancel is still true from the step before, yet a condition that holds already takes priority.
  EXPECT_EQ(loop.PumpUntil([] { return true; }, plat::kNoDeadline, &cancel), plat::PumpResult::Condition);
  // user5 is absent from the log, which shows no message was dispatched.
  EXPECT_NE(log.back(), "user5");
}

// A default-built loop uses the real clock, so this waits about 20 ms of wall time.
TEST(EventLoopSystemClock, PumpUntilReturnsWhenARealDeadlinePasses) {
  plat::EventLoop loop;
  auto deadline = loop.Deadline(20);
  EXPECT_EQ(loop.PumpUntil([] { return false; }, deadline), plat::PumpResult::Deadline);
  EXPECT_GE(loop.GetClock().Now(), deadline);
}

TEST(EventLoopSystemClock, ProcessMessagesWithAWatchedSocketDoesNotBlock) {
  plat::EventLoop loop;
  int sv[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv), 0);
  int calls = 0;
  loop.WatchFd(sv[0], plat::kFdRead, [&](int, unsigned) { ++calls; });
  // The socket is watched for reading but has no data, so no callback runs.
  loop.ProcessMessages();  // nothing readable: returns at once (a blocking bug hangs here)
  EXPECT_EQ(calls, 0);
  ASSERT_EQ(write(sv[1], "x", 1), 1);
  loop.ProcessMessages();
  EXPECT_EQ(calls, 1);
  loop.UnwatchFd(sv[0]);
  close(sv[0]);
  close(sv[1]);
}

TEST_F(LoopTest, PostMessageFromAnotherThreadWakesABlockedPump) {
  std::atomic<int> seen{0};
  // Uses a raw procedure, not Window(), and counts wParam in an atomic.
  HWND w = loop.AllocateHWnd([&](HWND, UINT m, WPARAM wp, LPARAM) -> LRESULT {
    if (m == WM_APP)
      seen += static_cast<int>(wp);
    return 0;
  });
  std::thread poster([&] {
    for (int i = 0; i < 100; ++i)
      loop.PostMessage(w, WM_APP, 1, 0);
  });
  // The pump blocks when the queue is empty, and each post from the other thread must wake it
  // until all 100 are counted.
  EXPECT_EQ(loop.PumpUntil([&] { return seen == 100; }, plat::kNoDeadline), plat::PumpResult::Condition);
  poster.join();
}

TEST_F(LoopTest, DescriptorWatchersReportReadinessAndFollowTheirInterest) {
  int sv[2];
  // Non-blocking, so the read in the callback returns at once instead of waiting when no data is
  // left.
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, sv), 0);
  std::vector<unsigned> events;
  std::string received;
  ASSERT_TRUE(loop.WatchFd(sv[0], plat::kFdRead, [&](int fd, unsigned ev) {
    events.push_back(ev);
    if (!(ev & plat::kFdRead))
      return;
    char buffer[16];
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0)
      received.append(buffer, static_cast<std::size_t>(n));
  }));
  loop.ProcessMessages();
  EXPECT_TRUE(events.empty());
  std::thread writer([&] { ASSERT_EQ(write(sv[1], "hello", 5), 5); });
  EXPECT_EQ(loop.PumpUntil([&] { return received == "hello"; }, plat::kNoDeadline),
            plat::PumpResult::Condition);
  writer.join();
  EXPECT_EQ(events.front(), unsigned{plat::kFdRead});

  // No interest: data waits unseen; write interest on a socket with room reports writable.
  ASSERT_TRUE(loop.ModifyFd(sv[0], 0));
  ASSERT_EQ(write(sv[1], "more", 4), 4);
  events.clear();
  loop.ProcessMessages();
  EXPECT_TRUE(events.empty());
  ASSERT_TRUE(loop.ModifyFd(sv[0], plat::kFdWrite));
  loop.ProcessMessages();
  ASSERT_EQ(events.size(), 1u);
  // Only kFdWrite is reported, without read, although "more" is still unread.
  EXPECT_EQ(events[0], unsigned{plat::kFdWrite});
  EXPECT_EQ(received, "hello");

  // The peer closing shows as readable with a hang-up once read interest is back.
  close(sv[1]);
  ASSERT_TRUE(loop.ModifyFd(sv[0], plat::kFdRead));
  events.clear();
  loop.ProcessMessages();
  // Read interest returns, and the callback reads the waiting "more".
  EXPECT_EQ(received, "hellomore");
  ASSERT_TRUE(loop.UnwatchFd(sv[0]));
  // Unwatching twice: the second call finds nothing and reports false.
  EXPECT_FALSE(loop.UnwatchFd(sv[0]));
  close(sv[0]);
}

TEST_F(LoopTest, AWatcherWhoseDescriptorWasClosedIsReportedOnceAndDisabled) {
  int sv[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv), 0);
  int calls = 0;
  unsigned last = 0;
  loop.WatchFd(sv[0], plat::kFdRead, [&](int, unsigned ev) {
    ++calls;
    last = ev;
  });
  // The watched descriptor is closed while still registered.
  close(sv[0]);
  loop.ProcessMessages();
  loop.ProcessMessages();
  // Two passes give one call: the invalid descriptor is reported once and then disabled.
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(last & plat::kFdInvalid);
  // The registration is still removed explicitly after the invalid report.
  loop.UnwatchFd(sv[0]);
  close(sv[1]);
}

// The byte is read only after the nested pump, so the socket stays readable throughout it. The
// nested pump must still finish its own work without calling the watcher again.
TEST_F(LoopTest, AWatcherDoesNotReenterItselfFromANestedPump) {
  int sv[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv), 0);
  ASSERT_EQ(write(sv[1], "x", 1), 1);
  int depth = 0, maxDepth = 0, calls = 0;
  HWND w = Window();
  loop.WatchFd(sv[0], plat::kFdRead, [&](int fd, unsigned) {
    ++calls;
    maxDepth = std::max(maxDepth, ++depth);
    // Still readable: a nested pump must not call us again, nor spin, while other work goes on.
    loop.PostMessage(w, WM_USER, 0, 0);
    EXPECT_EQ(loop.PumpUntil([&] { return !log.empty(); }, plat::kNoDeadline), plat::PumpResult::Condition);
    char c;
    ASSERT_EQ(read(fd, &c, 1), 1);
    --depth;
  });
  loop.ProcessMessages();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(maxDepth, 1);
  loop.UnwatchFd(sv[0]);
  close(sv[0]);
  close(sv[1]);
}

// PeekMessage filters: window, message range and removal.
struct PeekCase {
  const char* name;
  // -1 becomes the handle value -1, meaning thread messages only.
  int window;  // 0: null filter, 1 or 2: that window, -1: thread messages only
  UINT min, max;
  // 0 in both min and max means no range filter.
  UINT expect;  // message found, or 0 for none
  friend void PrintTo(const PeekCase& c, std::ostream* os) { *os << c.name; }
};

class PeekTest : public LoopTest, public ::testing::WithParamInterface<PeekCase> {};

// Queue order: user1 for w1, user2 for w2, user3 with no window, then a posted WM_TIMER for w1.
// Each case expects the first message that passes both the window filter and the range filter.
TEST_P(PeekTest, FindsTheFirstMatchingMessage) {
  HWND w1 = Window();
  HWND w2 = Window();
  loop.PostMessage(w1, WM_USER + 1, 0, 0);
  loop.PostMessage(w2, WM_USER + 2, 0, 0);
  loop.PostMessage(nullptr, WM_USER + 3, 0, 0);
  loop.PostMessage(w1, WM_TIMER + 0, 0, 0);
  const auto& c = GetParam();
  HWND filter = c.window == 0   ? nullptr
                : c.window == 1 ? w1
                : c.window == 2 ? w2
                                : reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1));
  MSG msg;
  BOOL found = loop.PeekMessage(&msg, filter, c.min, c.max, PM_NOREMOVE);
  EXPECT_EQ(found != 0, c.expect != 0);
  if (!found)
    return;
  EXPECT_EQ(msg.message, c.expect);
  ASSERT_TRUE(loop.PeekMessage(&msg, filter, c.min, c.max, PM_REMOVE));
  EXPECT_EQ(msg.message, c.expect);
  MSG again;
  // After the removal the next match may be a different message, so only a repeat of the same
  // message counts as a failure.
  bool stillThere = loop.PeekMessage(&again, filter, c.min, c.max, PM_NOREMOVE) && again.message == c.expect;
  EXPECT_FALSE(stillThere);
}

INSTANTIATE_TEST_SUITE_P(Filters, PeekTest,
                         ::testing::Values(PeekCase{"any", 0, 0, 0, WM_USER + 1},
                                           PeekCase{"window2", 2, 0, 0, WM_USER + 2},
                                           PeekCase{"threadOnly", -1, 0, 0, WM_USER + 3},
                                           PeekCase{"range", 0, WM_USER + 2, WM_USER + 3, WM_USER + 2},
                                           PeekCase{"windowAndRange", 1, WM_TIMER, WM_TIMER, WM_TIMER},
                                           PeekCase{"nothingInRange", 2, WM_USER + 3, WM_USER + 9, 0}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(LoopTest, QuitCarriesItsExitCodeAndComesAfterQueuedMessages) {
  HWND w = Window([&](HWND, UINT m, WPARAM) {
    if (m == WM_USER)
      loop.PostQuitMessage(7);
  });
  loop.PostMessage(w, WM_USER, 0, 0);
  // Run returns the code passed to PostQuitMessage(7), after user0's handler posted it.
  EXPECT_EQ(loop.Run(), 7);
  EXPECT_TRUE(loop.Terminated());
  loop.PostMessage(w, WM_USER + 1, 0, 0);
  MSG msg;
  // A message posted after the quit comes out before it, so WM_QUIT is still pending after Run
  // returns.
  ASSERT_TRUE(loop.PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 1);
  // The WM_QUIT number lies outside WM_USER..WM_APP, yet the filtered peek still returns it.
  ASSERT_TRUE(loop.PeekMessage(&msg, nullptr, WM_USER, WM_APP, PM_REMOVE));  // outside the range, still seen
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 7u);
  EXPECT_FALSE(loop.PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(LoopTest, RegisteredMessagesAreStablePerNameFromC000) {
  UINT a = loop.RegisterWindowMessage("TaskbarCreated");
  UINT b = loop.RegisterWindowMessage("Other");
  EXPECT_GE(a, 0xC000u);
  EXPECT_LE(a, 0xFFFFu);
  EXPECT_NE(a, b);
  // Lookup ignores case, and the empty name gets 0.
  EXPECT_EQ(loop.RegisterWindowMessage("taskbarcreated"), a);
  EXPECT_EQ(loop.RegisterWindowMessage(""), 0u);
}

TEST_F(LoopTest, AReplacedProcedureTakesTheNextMessage) {
  HWND w = Window();
  // The new procedure returns twice the message number, so 21 gives 42.
  ASSERT_TRUE(loop.SetWindowProcedure(w, [](HWND, UINT m, WPARAM, LPARAM) -> LRESULT { return m * 2; }));
  EXPECT_EQ(loop.SendMessage(w, 21, 0, 0), 42);
  // The empty log shows the old logging procedure was not called.
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(loop.UnregisterWindow(w));
  // Once the window is unregistered, its procedure can no longer be replaced.
  EXPECT_FALSE(loop.SetWindowProcedure(w, nullptr));
}

}  // namespace

namespace {

// The main loop takes its clock before its first use only: tests that drive windows through the main
// loop can then run their timers on a manual clock.
TEST(MainLoopClock, ChosenBeforeFirstUseAndFixedAfterwards) {
  // Static so it outlives the test, because the process-wide main loop keeps using it afterwards.
  static plat::ManualClock clock;
  if (!plat::SetMainLoopClock(&clock)) {
    GTEST_SKIP() << "the main loop was already made by an earlier test in this process";
  }
  plat::EventLoop& loop = plat::MainLoop();
  EXPECT_EQ(&loop.GetClock(), &clock);
  // Once the main loop exists, every later call refuses, even one with nullptr.
  EXPECT_FALSE(plat::SetMainLoopClock(nullptr));

  int fired = 0;
  HWND window = loop.AllocateHWnd([&](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
    fired += m == WM_TIMER;
    return 0;
  });
  loop.SetTimer(window, 1, 1000);
  loop.ProcessMessages();
  EXPECT_EQ(fired, 0);
  clock.Advance(std::chrono::milliseconds(1000));
  loop.ProcessMessages();
  EXPECT_EQ(fired, 1);
  // The main loop outlives this test, so the window whose procedure captures the local fired is
  // removed.
  loop.DeallocateHWnd(window);
}

}  // namespace
