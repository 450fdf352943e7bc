// The library's application object (registry path, cursor, instance lock between real processes) and its
// timer pool (ticks, limits, pausing, re-entry, the real window timer).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "components/fills/flxclass.h"
#include "components/fills/flxini.h"
#include "components/fills/flxtimer.h"
#include "framework/controls/Forms.h"
#include "framework/rtl/SysUtils.h"
#include "tests/fills/FillsFixture.h"

namespace {

using fillstest::FillsTest;

class FlxApplicationTest : public FillsTest {};

TEST_F(FlxApplicationTest, FieldsRegistryPathAndCursor) {
  // A second CreateFlxApplication call returns the same object.
  TFlxApplication* app = CreateFlxApplication();
  EXPECT_EQ(CreateFlxApplication(), app) << "one object";
  EXPECT_EQ(app->Options, 0x36);
  EXPECT_EQ(app->EffectDelay, 3);
  ASSERT_NE(app->IniCtrl(), nullptr);
  EXPECT_EQ(app->IniCtrl()->Owner(), nullptr);
  EXPECT_EQ(app->IniCtrl()->Target(), itAuto);
  ASSERT_NE(app->TimerPool(), nullptr);
  EXPECT_EQ(app->TimerPool()->MinInterval(), 50);
  EXPECT_FALSE(app->PrevInstanceRunning());
  EXPECT_EQ(Screen->Cursors(TFlxApplication::kHandCursor), IDC_HAND);

  struct Case {
    const char* prefix;
    const char* title;
    const char* suffix;
    std::string path;
  };
  // Blank-only prefixes and suffixes count as empty, and empty parts are left out. A prefix's own
  // trailing backslash is not doubled, and an empty title falls back to ParamStr(0). For example,
  // "Maker\\" + "Tool" + "Settings" gives "Software\\Maker\\Tool\\Settings\\".
  const Case cases[] = {
      {"", "Tool", "", "Software\\Tool\\"},
      {"Maker", "Tool", "", "Software\\Maker\\Tool\\"},
      {"Maker\\", "Tool", "Settings", "Software\\Maker\\Tool\\Settings\\"},
      {"  ", "Tool", "  ", "Software\\Tool\\"},
      {"", "", "", "Software\\" + ParamStr(0) + "\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    app->RegPrefix = c.prefix;
    app->RegSuffix = c.suffix;
    Application->SetTitle(c.title);
    EXPECT_EQ(app->GetRegistryPath(), c.path);
  }
  // Freeing the object also clears the global FlxApplication pointer.
  FreeFlxApplication();
  EXPECT_EQ(FlxApplication, nullptr);
}

// ---- The instance lock between real processes ----

class Probe {
 public:
  // Starts the program as a child process with its standard input and output on two pipes.
  explicit Probe(const std::string& program) {
    int toChild[2];
    int fromChild[2];
    EXPECT_EQ(pipe(toChild), 0);
    EXPECT_EQ(pipe(fromChild), 0);
    fPid = fork();
    if (fPid == 0) {
      // In the child, the pipe ends become stdin and stdout, and the unused ends are closed. Exit
      // code 127 is used when the exec fails.
      dup2(toChild[0], 0);
      dup2(fromChild[1], 1);
      close(toChild[1]);
      close(fromChild[0]);
      execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    // The parent closes the child's ends, so reading fOutput gets end of file once the child
    // exits.
    close(toChild[0]);
    close(fromChild[1]);
    fInput = toChild[1];
    fOutput = fromChild[0];
  }
  ~Probe() {
    close(fInput);
    close(fOutput);
    if (fPid > 0) {
      kill(fPid, SIGKILL);
      waitpid(fPid, nullptr, 0);
    }
  }
  // The probe's answer: "prev=0" or "prev=1" (it has made its application object by then).
  std::string Answer() {
    std::string line;
    char c;
    // Reads one byte at a time until a newline, end of file or error. An empty string means the
    // child wrote nothing first.
    while (read(fOutput, &c, 1) == 1 && c != '\n') {
      line += c;
    }
    return line;
  }
  void Kill() {
    kill(fPid, SIGKILL);
    waitpid(fPid, nullptr, 0);
    // Setting fPid to -1 keeps the destructor from signalling or waiting on that pid a second
    // time.
    fPid = -1;
  }

 private:
  pid_t fPid = -1;
  int fInput = -1;
  int fOutput = -1;
};

TEST_F(FlxApplicationTest, SingleInstanceBetweenProcesses) {
  std::string probe = testsupport::BinaryDir() + "/tests/flx_instance_probe";
  ASSERT_TRUE(FileExists(probe));
  // A copy under another name checks that the lock belongs to the program's name, not to any
  // process.
  std::string other = Home() + "/other_probe";
  std::filesystem::copy_file(probe, other);
  std::filesystem::permissions(other, std::filesystem::perms::owner_all);

  Probe first(probe);
  EXPECT_EQ(first.Answer(), "prev=0") << "the first copy";
  {
    Probe second(probe);
    EXPECT_EQ(second.Answer(), "prev=1") << "a second copy while the first runs";
    Probe stranger(other);
    EXPECT_EQ(stranger.Answer(), "prev=0") << "a program of another name";
  }
  // SIGKILL gives the first probe no chance to clean up. Its lock file remains (checked below),
  // yet the third copy still gets prev=0.
  first.Kill();
  Probe third(probe);
  EXPECT_EQ(third.Answer(), "prev=0") << "a new copy after the first was killed";
  // The fixture points XDG_RUNTIME_DIR at Home()/run, and the lock file there is named after the
  // program.
  EXPECT_TRUE(FileExists(Home() + "/run/flx_instance_probe.lock"));
}

// ---- The timer pool ----

class FlxTimerPoolTest : public FillsTest {};

TEST_F(FlxTimerPoolTest, EntriesFireAtTheirTicksUntilTheirLimit) {
  TFlxTimerPool pool(nullptr);
  EXPECT_EQ(pool.MinInterval(), 1000);
  std::vector<std::pair<int, int>> fired;  // (tick count, counter)
  pool.OnTimer = [&](TObject* sender, std::uint16_t ident, int counter) {
    EXPECT_EQ(sender, &pool);
    EXPECT_EQ(ident, 7);
    fired.emplace_back(pool.TickCount(), counter);
  };
  // Ident 7 fires every third tick and is disabled after two firings. Ident 8 fires every second
  // tick with no limit and has its own handler.
  TFlxTimerEntry* entry = pool.AddEntry(7, 3, 2);
  int own = 0;
  pool.AddEntry(8, 2, 0, [&](TObject* sender) {
    EXPECT_EQ(sender, &pool);
    ++own;
  });
  EXPECT_EQ(pool.EnabledCount(), 2);
  // Activating with enabled entries starts the pool with a tick count of 1.
  pool.Activate(true);
  EXPECT_TRUE(pool.Active());
  EXPECT_EQ(pool.TickCount(), 1);
  // Each Tick checks the current count and then advances it. Nine ticks check counts 1 to 9 and
  // leave the count at 10. Ident 7 fires at 3 and 6 and not at 9, because its limit is reached;
  // ident 8 fires at 2, 4, 6 and 8.
  for (int i = 0; i < 9; ++i) {
    pool.Tick();
  }
  EXPECT_EQ(fired, (std::vector<std::pair<int, int>>{{3, 1}, {6, 2}}));
  EXPECT_FALSE(entry->Enabled) << "disabled at its limit";
  EXPECT_EQ(entry->Counter, 2);
  EXPECT_EQ(own, 4) << "the entry without a limit has its own event (ticks 2, 4, 6, 8)";
  EXPECT_EQ(pool.EnabledCount(), 1);

  pool.SetPaused(true);
  pool.Tick();
  EXPECT_EQ(pool.TickCount(), 10) << "a paused pool does not count";
  pool.SetPaused(false);

  // FireEntry on an entry that is disabled leaves its counter unchanged.
  pool.FireEntry(*entry);
  EXPECT_EQ(entry->Counter, 2) << "a disabled entry does not fire";
  pool.Clear();
  EXPECT_EQ(pool.EntryCount(), 0);
  EXPECT_FALSE(pool.Active());
}

TEST_F(FlxTimerPoolTest, ActivationAndTheMinimumInterval) {
  TFlxTimerPool pool(nullptr);
  pool.Activate(true);
  // Activate needs at least one enabled entry.
  EXPECT_FALSE(pool.Active()) << "no enabled entry";
  pool.AddEntry(1, 1, 0)->Enabled = false;
  pool.Activate(true);
  EXPECT_FALSE(pool.Active());
  pool.SetMinInterval(200);
  EXPECT_EQ(pool.MinInterval(), 1000) << "ignored at run time";

  TFlxTimerPool designed(nullptr);
  designed.SetDesigning(true);
  designed.SetMinInterval(200);
  EXPECT_EQ(designed.MinInterval(), 200) << "taken while designing";
  designed.AddEntry(1, 1, 0);
  designed.Activate(true);
  EXPECT_FALSE(designed.Active()) << "Activate does nothing while designing";
  EXPECT_EQ(designed.Window(), nullptr);
}

TEST_F(FlxTimerPoolTest, IntervalsOutsideTheirRangesAreBroughtIntoThem) {
  // An entry's interval is a public field: 0 or below fires on every tick instead of dividing by it.
  TFlxTimerPool pool(nullptr);
  int fired = 0;
  for (int interval : {0, -3}) {
    // The interval is set after AddEntry. Both entries fire on each tick: three ticks times two
    // entries gives 6.
    pool.AddEntry(1, 1, 0, [&](TObject*) { ++fired; })->Interval = interval;
  }
  pool.Activate(true);
  for (int i = 0; i < 3; ++i) {
    pool.Tick();
  }
  EXPECT_EQ(fired, 6);

  // The window timer's period stays within 50 and 10000 milliseconds, whoever sets it.
  struct Case {
    TFlxTimerInterval given;
    TFlxTimerInterval taken;
  };
  // Values are clamped to 50 to 10000 ms, whether they are passed to the constructor or set while
  // designing.
  for (const Case& c : {Case{0, 50}, Case{10, 50}, Case{50, 50}, Case{10000, 10000}, Case{20000, 10000}}) {
    SCOPED_TRACE(c.given);
    EXPECT_EQ(TFlxTimerPool(nullptr, c.given).MinInterval(), c.taken) << "made with it";
    TFlxTimerPool designed(nullptr);
    designed.SetDesigning(true);
    designed.SetMinInterval(c.given);
    EXPECT_EQ(designed.MinInterval(), c.taken) << "set while designing";
  }
}

TEST_F(FlxTimerPoolTest, RunsOnTheRealTimerAndATickIsNotReentered) {
  // A real 50 ms window timer drives the pool here, not manual ticks.
  TFlxTimerPool pool(nullptr, 50);
  int plain = 0;
  int pumping = 0;
  int nested = 0;
  pool.AddEntry(1, 1, 6, [&](TObject*) { ++plain; });
  pool.AddEntry(2, 2, 1, [&](TObject*) {
    ++pumping;
    // The handler pumps long enough for several more timer periods.
    int before = plain;
    // The condition never holds, so this pumps the full 180 ms, about three timer periods, inside
    // the tick.
    plat::MainLoop().PumpUntil([&] { return false; }, plat::MainLoop().Deadline(180));
    nested += plain - before;
  });
  pool.Activate(true);
  // Condition means the plain entry reached its six firings; a timeout would mean the pool stopped
  // early.
  auto result = plat::MainLoop().PumpUntil([&] { return plain >= 6; }, plat::MainLoop().Deadline(5000));
  EXPECT_EQ(result, plat::PumpResult::Condition);
  EXPECT_EQ(pumping, 1);
  EXPECT_EQ(nested, 0) << "no tick ran while a tick was pumping";
  EXPECT_EQ(plain, 6);
}

TEST_F(FlxTimerPoolTest, AnExceptionStopsThePool) {
  TFlxTimerPool pool(nullptr, 50);
  std::string reported;
  // The exception thrown by the handler reaches the application's OnException, which records its
  // message.
  Application->OnException = [&](TObject*, Exception& e) { reported = e.Message(); };
  int calls = 0;
  pool.AddEntry(1, 1, 0, [&](TObject*) {
    ++calls;
    throw Exception("tick failed");
  });
  pool.Activate(true);
  plat::MainLoop().PumpUntil([&] { return !reported.empty(); }, plat::MainLoop().Deadline(5000));
  EXPECT_EQ(reported, "tick failed");
  // Another 200 ms, four periods at 50 ms, with no more calls shows that the pool stopped after
  // the exception.
  plat::MainLoop().PumpUntil([] { return false; }, plat::MainLoop().Deadline(200));
  EXPECT_EQ(calls, 1) << "no further ticks";
}

}  // namespace
