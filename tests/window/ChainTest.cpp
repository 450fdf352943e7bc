// Procedure chains, message order of creation and destruction, re-creation and message-only windows.
#include <algorithm>
#include <stdexcept>

#include "platform/window/AttachedData.h"
#include "tests/window/WindowFixture.h"

namespace wintest {
namespace {

using plat::Message;
using plat::ProcId;
using Log = std::vector<std::string>;

// The probe message that the logging procedures record.
constexpr UINT kProbe = WM_USER + 5;
// A message that only B answers, used to show that a procedure can stop the chain.
constexpr UINT kHookReinstall = 0xB052;

// The class procedure's part: logs "class" for the probe and does default processing.
ProcId ClassLogger(HWND hwnd, Log& log) {
  // Added first, so it sits directly above the class procedure like a control's own procedure.
  return Recorder(hwnd, log, "class", kProbe);
}

// Each AddWindowProc puts the new procedure in front, so the last one added is the one
// GetWindowProc returns. B returns without calling down, so A and the class never see
// kHookReinstall, and SendMessage returns B's result of 7.
TEST_F(WindowTest, FilterAddedInFrontSeesMessagesFirstAndCanClaimThem) {
  HWND h = Frame("chain");
  Log log;
  ClassLogger(h, log);
  Recorder(h, log, "A", kProbe);
  ProcId b = plat::AddWindowProc(h, [&log](HWND hwnd, Message& m, ProcId self) {
    if (m.msg == kHookReinstall) {
      log.push_back("B claims");
      m.result = 7;
      return;  // not passed on
    }
    if (m.msg == kProbe) {
      log.push_back("B");
      m.wParam = 42;  // procedures below see the change
    }
    plat::CallPreviousProc(hwnd, self, m);
  });
  EXPECT_EQ(plat::GetWindowProc(h), b);

  EXPECT_EQ(plat::SendMessage(h, kHookReinstall, 0, 0), 7);
  EXPECT_EQ(log, (Log{"B claims"}));

  log.clear();
  WPARAM seen = 0;
  // This procedure calls down first and reads afterwards, so it sees the 42 that B wrote. The same
  // Message travels through the whole chain; this one logs nothing, so the order stays B, A,
  // class.
  plat::AddWindowProc(h, [&](HWND hwnd, Message& m, ProcId self) {
    plat::CallPreviousProc(hwnd, self, m);
    if (m.msg == kProbe) {
      seen = m.wParam;  // after the chain below ran
    }
  });
  plat::SendMessage(h, kProbe, 1, 0);
  EXPECT_EQ(log, (Log{"B", "A", "class"}));
  EXPECT_EQ(seen, 42u);
}

// One row of the removal table; procedures A, B and C are added in that order, so C is in front
// and the chain runs C, B, A, class.
struct RemovalCase {
  const char* name;
  char remover;  // the procedure that removes
  char removed;  // the procedure it removes
  Log during;    // who sees the message in which the removal happens
  Log after;     // who sees the next one
};

// In the "during" column, a procedure removed while it is running still passes the message on (B
// removes itself). A removed procedure that has not run yet is skipped when the message gets to it
// (B removes A).
TEST_F(WindowTest, RemovingAProcedureFromAnyPositionWhileTheChainRuns) {
  const RemovalCase cases[] = {
      {"middle removes itself, then passes on", 'B', 'B', {"C", "B", "A", "class"}, {"C", "A", "class"}},
      {"middle removes the one below it", 'B', 'A', {"C", "B", "class"}, {"C", "B", "class"}},
      {"front removes the middle one", 'C', 'B', {"C", "A", "class"}, {"C", "A", "class"}},
      {"middle removes the front one", 'B', 'C', {"C", "B", "A", "class"}, {"B", "A", "class"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HWND h = Frame("removal");
    Log log;
    ClassLogger(h, log);
    std::map<char, ProcId> ids;
    // Cleared after the first removal, so the second message only shows the chain as it stays.
    bool armed = true;
    for (char name : {'A', 'B', 'C'}) {
      ids[name] = plat::AddWindowProc(h, [&, name](HWND hwnd, Message& m, ProcId self) {
        if (m.msg == kProbe) {
          log.push_back(std::string(1, name));
          if (armed && name == c.remover) {
            armed = false;
            // Removal reports true once; a second attempt on the same id reports false.
            EXPECT_TRUE(plat::RemoveWindowProc(hwnd, ids[c.removed]));
            EXPECT_FALSE(plat::HasWindowProc(hwnd, ids[c.removed]));
            EXPECT_FALSE(plat::RemoveWindowProc(hwnd, ids[c.removed]));  // only once
          }
        }
        plat::CallPreviousProc(hwnd, self, m);
      });
    }
    plat::SendMessage(h, kProbe, 0, 0);
    EXPECT_EQ(log, c.during);
    log.clear();
    plat::SendMessage(h, kProbe, 0, 0);
    EXPECT_EQ(log, c.after);
    plat::DestroyWindow(h);
  }
}

// F0 re-sends, which logs F1 and reaches the class. It then removes itself while the outer call is
// still running. Its second send goes straight to the class, and its own CallPreviousProc still
// reaches the class, hence three "class" entries.
TEST_F(WindowTest, RemovalWhileNestedInsideTheSameProcedureWaitsForTheOuterCall) {
  HWND h = Frame("nested");
  Log log;
  ClassLogger(h, log);
  ProcId self = 0;
  int depth = 0;
  self = plat::AddWindowProc(h, [&](HWND hwnd, Message& m, ProcId me) {
    if (m.msg == kProbe) {
      log.push_back("F" + std::to_string(depth));
      if (depth++ == 0) {
        plat::SendMessage(hwnd, kProbe, 0, 0);  // re-entered
        plat::RemoveWindowProc(hwnd, me);
        plat::SendMessage(hwnd, kProbe, 0, 0);  // no longer reaches this procedure
      }
    }
    plat::CallPreviousProc(hwnd, me, m);
  });
  plat::SendMessage(h, kProbe, 0, 0);
  EXPECT_EQ(log, (Log{"F0", "F1", "class", "class", "class"}));
  EXPECT_FALSE(plat::HasWindowProc(h, self));
  EXPECT_EQ(plat::GetWindowProc(h), plat::GetWindowProc(h));
}

// A message-only window is absent from the top-level list, refuses to show and is never visible,
// yet it still gets posted messages.
TEST_F(WindowTest, PostedMessageReachesMessageOnlyWindowInsideNestedPump) {
  HWND hidden = MessageOnly();
  ASSERT_NE(hidden, nullptr);
  EXPECT_TRUE(std::find(plat::GetTopLevelWindows().begin(), plat::GetTopLevelWindows().end(), hidden) ==
              plat::GetTopLevelWindows().end());
  EXPECT_FALSE(plat::ShowWindow(hidden, SW_SHOW));
  EXPECT_FALSE(plat::IsWindowVisible(hidden));

  LPARAM received = 0;
  plat::AddWindowProc(hidden, [&](HWND hwnd, Message& m, ProcId self) {
    if (m.msg == 0xB053) {
      received = m.lParam;
      return;
    }
    plat::CallPreviousProc(hwnd, self, m);
  });
  HWND frame = Frame("pump");
  // Starts as Deadline, so Condition can only come from the nested pump finishing.
  plat::PumpResult nested = plat::PumpResult::Deadline;
  plat::AddWindowProc(frame, [&](HWND hwnd, Message& m, ProcId self) {
    if (m.msg == kProbe) {
      plat::PostMessage(hidden, 0xB053, 0, 1234);
      // The nested pump runs inside the frame's procedure, which Pump dispatched, and it must
      // deliver the posted message before the 10-second deadline.
      nested = plat::MainLoop().PumpUntil([&] { return received != 0; }, plat::MainLoop().Deadline(10000));
      return;
    }
    plat::CallPreviousProc(hwnd, self, m);
  });
  plat::PostMessage(frame, kProbe, 0, 0);
  Pump();
  EXPECT_EQ(nested, plat::PumpResult::Condition);
  EXPECT_EQ(received, 1234);
}

TEST_F(WindowTest, CreationAndDestructionSendTheirMessagesInOrder) {
  Log log;
  // Static so the class procedure can reach the log; it is reset at the end, so later windows of
  // this class log nothing.
  static Log* sLog = nullptr;
  sLog = &log;
  plat::WNDCLASS cls;
  cls.lpszClassName = "TestOrder";
  cls.lpfnWndProc = [](HWND h, Message& m, ProcId) {
    static const std::map<UINT, const char*> names = {
        {WM_GETMINMAXINFO, "minmax"}, {WM_NCCREATE, "nccreate"},  {WM_NCCALCSIZE, "nccalcsize"},
        {WM_CREATE, "create"},        {WM_SIZE, "size"},          {WM_MOVE, "move"},
        {WM_DESTROY, "destroy"},      {WM_NCDESTROY, "ncdestroy"}};
    auto it = names.find(m.msg);
    if (it != names.end() && sLog) {
      std::string text = plat::GetWindowText(h);
      sLog->push_back(std::string(it->second) + (m.msg == WM_NCCREATE ? "" : ":" + text));
    }
    plat::DefWindowProc(h, m);
  };
  plat::RegisterClass(cls);
  HWND top = plat::CreateWindowEx(0, "TestOrder", "top", WS_OVERLAPPEDWINDOW, 0, 0, 200, 150, nullptr);
  // WM_GETMINMAXINFO comes before WM_NCCREATE and sees no caption yet; every message from
  // WM_NCCALCSIZE on sees "top".
  EXPECT_EQ(log, (Log{"minmax:", "nccreate", "nccalcsize:top", "create:top", "size:top", "move:top"}));
  HWND child = plat::CreateWindowEx(0, "TestOrder", "kid", WS_CHILD, 0, 0, 20, 20, top);
  ASSERT_NE(child, nullptr);
  log.clear();
  plat::DestroyWindow(top);
  // WM_DESTROY goes parent first, WM_NCDESTROY child first, and both handles are dead afterwards.
  EXPECT_EQ(log, (Log{"destroy:top", "destroy:kid", "ncdestroy:kid", "ncdestroy:top"}));
  EXPECT_FALSE(plat::IsWindow(top));
  EXPECT_FALSE(plat::IsWindow(child));
  sLog = nullptr;
}

TEST_F(WindowTest, CreateAnsweringMinusOneRefusesTheWindow) {
  HWND seen = nullptr;
  plat::WNDCLASS cls;
  cls.lpszClassName = "TestRefuse";
  cls.lpfnWndProc = [&seen](HWND h, Message& m, ProcId) {
    if (m.msg == WM_CREATE) {
      seen = h;
      // Answering -1 to WM_CREATE makes CreateWindowEx return null, and the handle seen during
      // creation is no longer a window.
      m.result = -1;
      return;
    }
    plat::DefWindowProc(h, m);
  };
  plat::RegisterClass(cls);
  EXPECT_EQ(plat::CreateWindowEx(0, "TestRefuse", "", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr), nullptr);
  ASSERT_NE(seen, nullptr);
  EXPECT_FALSE(plat::IsWindow(seen));
  EXPECT_EQ(plat::CreateWindowEx(0, "NoSuchClass", "", 0, 0, 0, 10, 10, nullptr), nullptr);
}

TEST_F(WindowTest, RecreationKeepsTheChainOfProcedures) {
  HWND old = Frame("keep me", 40, 50, 320, 240);
  Show(old);
  Log log;
  ClassLogger(old, log);
  ProcId a = Recorder(old, log, "A", kProbe);
  Log lifecycle;
  ProcId b = plat::AddWindowProc(old, [&](HWND hwnd, Message& m, ProcId self) {
    if (m.msg == kProbe) {
      log.push_back("B");
    }
    if (m.msg == WM_DESTROY || m.msg == WM_CREATE) {
      lifecycle.push_back((m.msg == WM_DESTROY ? "destroy " : "create ") +
                          std::string(hwnd == old ? "old" : "new"));
    }
    plat::CallPreviousProc(hwnd, self, m);
  });

  // Recreation destroys the old handle and builds a new one with the given style. The caption,
  // visibility and bounds carry over (40 + 320 = 360, 50 + 240 = 290), and so does the chain: B is
  // still in front and the old ids still work.
  HWND fresh = plat::RecreateWindow(old, WS_OVERLAPPEDWINDOW & ~WS_MAXIMIZEBOX, 0);
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, old);
  EXPECT_FALSE(plat::IsWindow(old));
  EXPECT_EQ(lifecycle, (Log{"destroy old", "create new"}));
  EXPECT_EQ(plat::GetWindowProc(fresh), b);
  EXPECT_EQ(plat::GetWindowText(fresh), "keep me");
  EXPECT_TRUE(plat::IsWindowVisible(fresh));
  RECT r;
  plat::GetWindowRect(fresh, r);
  EXPECT_EQ(r, (RECT{40, 50, 360, 290}));
  EXPECT_EQ(plat::GetWindowLongPtr(fresh, GWL_STYLE) & WS_MAXIMIZEBOX, 0);

  plat::SendMessage(fresh, kProbe, 0, 0);
  EXPECT_EQ(log, (Log{"B", "A", "class"}));
  EXPECT_TRUE(plat::RemoveWindowProc(fresh, a));
  log.clear();
  plat::SendMessage(fresh, kProbe, 0, 0);
  EXPECT_EQ(log, (Log{"B", "class"}));
}

// After DestroyWindow inside the procedure, calling down does nothing, and later sends to the dead
// handle return 0.
TEST_F(WindowTest, DestroyingAWindowFromItsOwnProcedureIsSafe) {
  HWND h = Frame("self");
  bool after = false;
  plat::AddWindowProc(h, [&](HWND hwnd, Message& m, ProcId self) {
    if (m.msg == kProbe) {
      plat::DestroyWindow(hwnd);
      plat::CallPreviousProc(hwnd, self, m);  // the window is gone: nothing happens
      after = true;
      return;
    }
    plat::CallPreviousProc(hwnd, self, m);
  });
  plat::SendMessage(h, kProbe, 0, 0);
  EXPECT_TRUE(after);
  EXPECT_FALSE(plat::IsWindow(h));
  EXPECT_EQ(plat::SendMessage(h, kProbe, 0, 0), 0);
}

TEST_F(WindowTest, DataAttachedToAWindowLastsThroughNcDestroyAndGoesWithTheWindow) {
  struct Counter {
    int value = 0;
  };
  // Each AttachedData instance keeps its own per-window objects: Hold makes one on first use, and
  // Find returns null where none exists.
  plat::AttachedData<Counter> counters;
  plat::AttachedData<std::string> names;  // another module's data of the same windows
  HWND h = Frame("data");
  HWND kid = Child(h, 0, 0, 10, 10);
  EXPECT_EQ(counters.Find(h), nullptr);
  counters.Hold(h)->value = 3;
  counters.Hold(kid)->value = 7;
  names.Set(h, std::make_shared<std::string>("frame"));
  EXPECT_EQ(counters.Hold(h)->value, 3);  // made once, then found
  EXPECT_EQ(counters.Find(kid)->value, 7);
  EXPECT_EQ(*names.Find(h), "frame");
  EXPECT_EQ(names.Find(kid), nullptr);

  int seenAtNcDestroy = -1;
  plat::AddWindowProc(h, [&](HWND hwnd, Message& m, ProcId self) {
    // Calls down first, then looks, so the value is read at the end of WM_NCDESTROY processing; it
    // is still 3 there.
    plat::CallPreviousProc(hwnd, self, m);
    if (m.msg == WM_NCDESTROY) {
      seenAtNcDestroy = counters.Find(hwnd) ? counters.Find(hwnd)->value : -1;
    }
  });
  std::weak_ptr<Counter> frameCounter = counters.Find(h);
  std::weak_ptr<Counter> kidCounter = counters.Find(kid);
  std::shared_ptr<std::string> heldName = names.Find(h);  // held by a user: outlives the window
  plat::DestroyWindow(h);
  EXPECT_EQ(seenAtNcDestroy, 3);
  // After destruction the store drops its objects, including the child's, while a shared_ptr held
  // outside keeps its value.
  EXPECT_TRUE(frameCounter.expired());
  EXPECT_TRUE(kidCounter.expired());
  EXPECT_EQ(*heldName, "frame");
  EXPECT_EQ(counters.Find(h), nullptr);

  // A handle that is no window gets fresh state that nothing keeps.
  counters.Hold(h)->value = 9;
  names.Set(h, std::make_shared<std::string>("gone"));
  // Hold on a dead handle returns a new, zeroed object each time and keeps none, and Set is
  // ignored.
  EXPECT_EQ(counters.Hold(h)->value, 0);
  EXPECT_EQ(names.Find(h), nullptr);

  // A re-created window starts without the old one's data.
  HWND old = Frame("again");
  counters.Hold(old)->value = 5;
  HWND fresh = plat::RecreateWindow(old);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(counters.Find(fresh), nullptr);
}

TEST_F(WindowTest, ExceptionLeavingAProcedureReachesTheHandlerAndTheChainStaysUsable) {
  HWND h = Frame("throws");
  Log log;
  ClassLogger(h, log);
  Recorder(h, log, "below", kProbe);
  bool armed = true;
  // The thrower calls down first, so "below" and the class log before the exception leaves the
  // procedure.
  ProcId thrower = plat::AddWindowProc(h, [&](HWND hwnd, Message& m, ProcId self) {
    if (m.msg == kProbe) {
      log.push_back("thrower");
    }
    if (m.msg == kProbe && armed) {
      armed = false;
      plat::CallPreviousProc(hwnd, self, m);
      throw std::runtime_error("from a window procedure");
    }
    plat::CallPreviousProc(hwnd, self, m);
  });
  std::string caught;
  plat::MainLoop().SetExceptionHandler([&](std::exception_ptr error) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      caught = e.what();
    }
  });
  // The handler installed on the main loop receives the exception, and the send returns 0. The
  // handler is then removed so later tests do not get it.
  EXPECT_EQ(plat::SendMessage(h, kProbe, 0, 0), 0);
  plat::MainLoop().SetExceptionHandler(nullptr);
  EXPECT_EQ(caught, "from a window procedure");
  EXPECT_EQ(log, (Log{"thrower", "below", "class"}));
  log.clear();
  plat::SendMessage(h, kProbe, 0, 0);
  EXPECT_EQ(log, (Log{"thrower", "below", "class"}));
  // The procedure is no longer counted as running: it is removed at once.
  EXPECT_TRUE(plat::RemoveWindowProc(h, thrower));
  log.clear();
  plat::SendMessage(h, kProbe, 0, 0);
  EXPECT_EQ(log, (Log{"below", "class"}));
}

TEST_F(WindowTest, TimersAndWindowLongsServeLayerWindows) {
  // A zero-size tool popup made with the frame class, used only for its user data and timer.
  HWND h = plat::CreateWindowEx(WS_EX_TOOLWINDOW, kFrameClass, "", WS_POPUP, 0, 0, 0, 0, nullptr);
  plat::SetWindowLongPtr(h, GWLP_USERDATA, 99);
  EXPECT_EQ(plat::GetWindowLongPtr(h, GWLP_USERDATA), 99);
  int ticks = 0;
  plat::AddWindowProc(h, [&](HWND hwnd, Message& m, ProcId self) {
    if (m.msg == WM_TIMER && m.wParam == 3) {
      ++ticks;
    }
    plat::CallPreviousProc(hwnd, self, m);
  });
  // SetTimer returns the id it was given, and the pump must see two ticks of id 3 before its
  // 10-second deadline.
  EXPECT_EQ(plat::SetTimer(h, 3, 10), 3u);
  auto result = plat::MainLoop().PumpUntil([&] { return ticks >= 2; }, plat::MainLoop().Deadline(10000));
  EXPECT_EQ(result, plat::PumpResult::Condition);
  plat::KillTimer(h, 3);
}

}  // namespace
}  // namespace wintest
