// The runner's window as its form resource makes it: configured values of the controls, timers and
// components, bound events, the layout of its panels and memo, the resource written back, and its picture
// on the headless backend.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "components/fills/flxprocsGradient.h"
#include "framework/classes/FormResource.h"
#include "framework/controls/Timer.h"
#include "framework/stdctrls/ExtCtrls.h"
#include "framework/stdctrls/StdCtrls.h"
#include "platform/gfx/Png.h"
#include "runner/ScriptVantorelF.h"
#include "tests/controls/ControlsFixture.h"
#include "tests/runner/RunnerHarness.h"

namespace {

using controlstest::ControlsTest;

// Each test builds its window with MakeWindow inside a fresh temp folder, sharing the fixture's
// scripted desktop.
class RunnerFormTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    // Done after the base setup, so the runner's component classes are registered before any
    // window reads its resource.
    RegisterRunnerComponents();
  }

  // The window of a run of `script`, owned by the application.
  TScriptVantorel* MakeWindow(const std::string& script) {
    // The argument list is the program path, then the script path; the program folder is passed
    // with a trailing slash, and time comes from FixedNow.
    fDir.Write("script.ftp", script);
    auto* window = new TScriptVantorel(Application,
                                       TScriptVantorel::Setup{{fDir.File("ostwick"), fDir.File("script.ftp")},
                                                              fDir.Path() + "/",
                                                              [] { return runnertest::FixedNow(); },
                                                              &fDesktop});
    // The tests read the end of a run through ExitStatus and Closed, so the end handler does
    // nothing.
    window->OnEndProcess = [](int) {};
    return window;
  }

  // Shows the window and, once its run waits in WAITFORFILE, calls `whileWaiting` from a timer inside
  // that wait; returns when the run has ended.
  void ShowAndRun(TScriptVantorel* form, const std::function<void()>& whileWaiting) {
    // The timer has no owner and lives on this stack frame; it stays disabled until the log shows
    // the wait, so whileWaiting runs only while the script is blocked in WAITFORFILE.
    TTimer timer(nullptr);
    timer.SetEnabled(false);
    timer.SetInterval(150);
    timer.OnTimer = [&](TObject*) {
      // Disabled before the callback runs, so whileWaiting fires at most once per wait, even if it
      // pumps messages itself.
      timer.SetEnabled(false);
      whileWaiting();
    };
    form->OnLogLine = [&](const std::string& line) {
      // rfind with position 0 is a prefix test: only a line that starts with the waiting text
      // counts.
      if (line.rfind("   ---> Waiting for the file", 0) == 0) {
        timer.SetEnabled(true);
      }
    };
    form->Show();
    // The run has ended once Halta is enabled or the window is closed; with no deadline, a run
    // that never ends hangs the test.
    plat::MainLoop().PumpUntil([&] { return form->Halta->Enabled() || form->Closed(); }, plat::kNoDeadline);
    // Cleared because the handler captures the local timer by reference, and that timer is
    // destroyed on return.
    form->OnLogLine = nullptr;
  }

  // Matches whole lines only; LogOf flushes the log first, so lines still buffered are included.
  bool LogHas(TScriptVantorel* window, const std::string& line) {
    const std::vector<std::string> log = runnertest::LogOf(*window);
    return std::find(log.begin(), log.end(), line) != log.end();
  }

  // The pixels of the window while its run waits.
  void ProbePicture(TScriptVantorel* form);

  testsupport::TempDir fDir;
  // Passed by address to every window, so it must outlive them.
  runnertest::ScriptedDesktop fDesktop;
};

TEST_F(RunnerFormTest, ReadsConfiguredValuesAndLaysOutThePanelsAndMemo) {
  TScriptVantorel* form = MakeWindow("");
  EXPECT_EQ(form->Caption(), "Script Vantorel");
  EXPECT_EQ(form->BorderStyle(), bsToolWindow);
  EXPECT_EQ(form->Position(), poScreenCenter);
  EXPECT_EQ(form->ClientWidth(), 407);
  EXPECT_EQ(form->ClientHeight(), 318);
  EXPECT_EQ(form->Font()->Name(), "MS Sans Serif");
  EXPECT_EQ(form->Font()->Height(), -11);

  ASSERT_NE(form->Panel1, nullptr);
  ASSERT_NE(form->Button1, nullptr);
  // The client area is 407 by 318: the top panel takes rows 0 to 33, the bottom panel 290 to 318
  // (28 rows), and the memo fills the 257 rows between them.
  EXPECT_EQ(form->Panel1->BoundsRect(), (RECT{0, 0, 407, 33}));
  EXPECT_EQ(form->Panel2->BoundsRect(), (RECT{0, 290, 407, 318}));
  EXPECT_EQ(form->Memo2->BoundsRect(), (RECT{0, 33, 407, 290}));
  EXPECT_EQ(form->FlxFill1->Parent(), form->Panel1);
  // The fill is inset one pixel inside Panel1 on every side: 1..406 across and 1..32 down.
  EXPECT_EQ(form->FlxFill1->BoundsRect(), (RECT{1, 1, 406, 32}));
  EXPECT_EQ(form->Button1->Parent(), form->Panel2);
  EXPECT_EQ(form->Button1->BoundsRect(), (RECT{328, 3, 403, 25}));
  EXPECT_EQ(form->Button1->Caption(), "Cancel");
  EXPECT_EQ(form->Bevel2->Shape(), bsLeftLine);
  EXPECT_EQ(form->FlxLabelFill1->Caption(), "Executing");
  EXPECT_FALSE(form->FlxLabelFill1->AutoSize());
  EXPECT_EQ(form->FlxLabelFill1->Width(), 176);
  EXPECT_EQ(form->FlxLabelFill1->Font()->Name(), "Times New Roman");
  EXPECT_TRUE(form->FlxLabelFill1->Font()->Style().Contains(fsBold));
  EXPECT_EQ(form->Memo2->Font()->Name(), "MS Sans Serif");

  struct TimerCase {
    TTimer* timer;
    unsigned interval;
    const char* handler;
  };
  // All four timers start disabled, each with its own interval and its OnTimer bound to a handler
  // by name.
  for (const TimerCase& t :
       {TimerCase{form->Starta, 100, "StartaTimer"}, TimerCase{form->Halta, 1000, "HaltaTimer"},
        TimerCase{form->Holdup, 30000, "HoldupTimer"}, TimerCase{form->TTimeOut, 120000, "TTimeOutTimer"}}) {
    ASSERT_NE(t.timer, nullptr);
    EXPECT_FALSE(t.timer->Enabled()) << t.timer->Name();
    EXPECT_EQ(t.timer->Interval(), t.interval) << t.timer->Name();
    // Checks the name of the handler the resource bound to OnTimer, not merely that some handler
    // is set.
    EXPECT_EQ(t.timer->BoundHandlerName(*GetPropInfo(TTimer::StaticClass(), "OnTimer")), t.handler);
  }
}

// The components the window owns come from its resource with their configured values and events.
TEST_F(RunnerFormTest, ComponentsComeFromTheResource) {
  TScriptVantorel* form = MakeWindow("");
  ASSERT_NE(form->FTP, nullptr);
  EXPECT_EQ(form->FTP->Owner(), form);
  EXPECT_EQ(form->FTP->Port(), 21);
  EXPECT_EQ(form->FTP->ReportLevel(), 0);
  EXPECT_FALSE(form->FTP->Passive());
  EXPECT_EQ(form->FTP->ProxyType(), proxyUserAfterLogin);
  EXPECT_EQ(form->FTP->ProxyPort(), 0);
  struct Bound {
    const char* event;
    const char* handler;
  };
  // Every FTP event listed must be bound to the handler of the matching name.
  for (const Bound& b : std::vector<Bound>{{"OnDisconnect", "FTPDisconnect"},
                                           {"OnConnect", "FTPConnect"},
                                           {"OnInvalidHost", "FTPInvalidHost"},
                                           {"OnHostResolved", "FTPHostResolved"},
                                           {"OnStatus", "FTPStatus"},
                                           {"OnConnectionFailed", "FTPConnectionFailed"},
                                           {"OnPacketRecvd", "FTPPacketRecvd"},
                                           {"OnPacketSent", "FTPPacketSent"},
                                           {"OnError", "FTPError"},
                                           {"OnTransactionStart", "FTPTransactionStart"},
                                           {"OnTransactionStop", "FTPTransactionStop"},
                                           {"OnAuthenticationNeeded", "FTPAuthenticationNeeded"},
                                           {"OnAuthenticationFailed", "FTPAuthenticationFailed"},
                                           {"OnFailure", "FTPFailure"}}) {
    const PropInfo* event = GetPropInfo(TNetFTP::StaticClass(), b.event);
    // Fails the case if TNetFTP has no property with this event name, before dereferencing it.
    ASSERT_NE(event, nullptr) << b.event;
    EXPECT_EQ(form->FTP->BoundHandlerName(*event), b.handler) << b.event;
  }
  // Both process components share the same settings and have a finished handler attached.
  for (TProcess* process : {form->Process1, form->ExecDial}) {
    ASSERT_NE(process, nullptr);
    EXPECT_EQ(process->ShowWindow(), swShow) << process->Name();
    EXPECT_TRUE(process->Wait()) << process->Name();
    EXPECT_TRUE(static_cast<bool>(process->OnFinished)) << process->Name();
  }
  ASSERT_NE(form->AppException1, nullptr);
  EXPECT_FALSE(form->AppException1->ShowExcep());
  EXPECT_EQ(form->AppException1->ErrorLog(), "");
  ASSERT_NE(form->Numbers, nullptr);
  EXPECT_EQ(form->Numbers->BoundHandlerName(*GetPropInfo(TParser::StaticClass(), "OnParserError")),
            "NumbersParserError");
  // The evaluator's error event reaches the window's log.
  form->Numbers->SetExpression("1+");
  // "1+" lacks its right operand, so parsing fails and raises the error event.
  EXPECT_TRUE(form->Numbers->ParserError());
  const std::vector<std::string> log = runnertest::LogOf(*form);
  // Exactly one line is logged: the error message, whose prefix is checked below.
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].rfind("   ---> Math parsing error: \"", 0), 0u) << log[0];
}

TEST_F(RunnerFormTest, WrittenBackGivesTheSameResource) {
  TScriptVantorel* form = MakeWindow("");
  std::string written = WriteComponentResource(form);
  // Writing the freshly read window must reproduce the form file byte for byte.
  EXPECT_EQ(written, testsupport::ReadFile(testsupport::SourceDir() + "/runner/ScriptVantorelF.form"));
}

// Shown, the window runs its script from the start timer; Cancel ends the run.
TEST_F(RunnerFormTest, ShownItRunsAndCancelEndsTheRun) {
  // The file is never created, so the run stays blocked in the wait until Cancel, and the second
  // line must never run.
  TScriptVantorel* form =
      MakeWindow("WAITFORFILE \"" + fDir.File("never.txt") + "\"\r\nCHARVARIABLE after\r\n");
  ShowAndRun(form, [&] {
    // poScreenCenter places the window at half the spare width; for example, a 1024-wide screen
    // and a 413-wide window give (1024 - 413) / 2 = 305.
    EXPECT_EQ(form->Left(), (Screen->Width() - form->Width()) / 2);
    // Clicks through the display, ten pixels into the button, so the real mouse path reaches
    // Button1.
    fDisplay->Click(ScreenPoint(form->Button1, 10, 10));
  });
  // An aborted run ends with exit status 1.
  EXPECT_TRUE(form->Run().State().aborted);
  EXPECT_EQ(form->ExitStatus(), 1);
  EXPECT_TRUE(LogHas(form, "   ---> Waiting for the file \"" + fDir.File("never.txt") + "\"..."));
  EXPECT_FALSE(LogHas(form, " CHARVARIABLE after"));
  // The end line's stamp comes from FixedNow, not the system clock.
  EXPECT_TRUE(LogHas(form, "**** 2024-06-05 14:07:09: End script script.ftp ****"));
}

// Without a display the run closes the window as soon as the history is saved; Halta never starts.
TEST_F(RunnerFormTest, UnseenWindowClosesOnceTheHistoryIsSaved) {
  TScriptVantorel* form = MakeWindow("CHARVARIABLE one\r\n");
  // The window closes by itself at the end of the run, instead of waiting for Halta.
  form->CloseWhenRunEnds = true;
  form->Show();
  // Same end condition as ShowAndRun; here the window must be closed and Halta still disabled.
  plat::MainLoop().PumpUntil([&] { return form->Halta->Enabled() || form->Closed(); }, plat::kNoDeadline);
  EXPECT_TRUE(form->Closed());
  EXPECT_FALSE(form->Halta->Enabled());
  // The history file must already hold the end line with its CRLF ending when the window closes.
  EXPECT_NE(testsupport::ReadFile(form->Run().HistoryFile()).find("End script script.ftp ****\r\n"),
            std::string::npos);
}

TEST_F(RunnerFormTest, PaintsTheWindowToPng) {
  // The relative name is never created, so the picture is taken during the wait; Cancel is then
  // called directly to end the run.
  TScriptVantorel* form = MakeWindow("WAITFORFILE never.txt\r\n");
  ShowAndRun(form, [&] {
    ProbePicture(form);
    form->Button1Click(nullptr);
  });
}

void RunnerFormTest::ProbePicture(TScriptVantorel* form) {
  // Flushed so pending painting reaches the display before the capture.
  Flush();
  HWND h = form->Handle();
  std::string path = fDir.File("ScriptVantorel.png");
  std::string error;
  ASSERT_TRUE(fDisplay->WritePng(h, path, &error)) << error;
  EXPECT_FALSE(testsupport::ReadFile(path).empty());

  RECT window;
  plat::GetWindowRect(h, window);
  // Maps a control's client point to screen coordinates, then to offsets within the window's
  // rectangle, as PixelAt expects; a screen x of 130 in a window whose left edge is at 100 reads
  // column 30.
  auto client = [&](TControl* c, int x, int y) {
    POINT p = c->ClientToScreen(POINT{x, y});
    return PixelAt(h, p.x - window.left, p.y - window.top);
  };
  const plat::Pixel face = plat::ToPixel(RGB(0xC0, 0xC0, 0xC0));
  const plat::Pixel white = plat::ToPixel(RGB(0xFF, 0xFF, 0xFF));
  const plat::Pixel navy = plat::ToPixel(RGB(0, 0, 0x80));
  // Point 3,3 of the window lies inside the caption bar, outside the client area.
  EXPECT_EQ(PixelAt(h, 3, 3), navy);                // the active caption
  EXPECT_EQ(client(form->Memo2, 300, 200), white);  // the memo's empty area
  EXPECT_EQ(client(form->Panel2, 100, 14), face);   // the bottom panel
  EXPECT_EQ(client(form->Button1, 4, 4), face);     // the button's face
  // The top-left pixel of Panel1 is the light edge of its raised bevel.
  EXPECT_EQ(client(form->Panel1, 0, 0), white);     // the panel's raised bevel
  // The title strip: the stored picture tiled from the fill's corner (no bevel drawn) everywhere but
  // under the heading and the line; the heading's letters show the white light copy, the grey shadow
  // copy and faces from the active caption colour to black.
  const TBitmap* tile = form->FlxFill1->FillObject()->Bitmap();
  ASSERT_FALSE(tile->Empty());
  std::vector<COLORREF> faces;
  // Sixteen steps from clActiveCaption to black; a letter pixel that is not the tile, white or
  // grey must be one of them.
  BuildGradientColors(clActiveCaption, clBlack, 16, &faces);
  TFlxLabelFill* heading = form->FlxLabelFill1;
  int faceCount = 0;
  for (int y = 0; y < form->FlxFill1->Height(); ++y) {
    for (int x = 0; x < form->FlxFill1->Width(); ++x) {
      const COLORREF c = plat::ToColorRef(client(form->FlxFill1, x, y));
      // The tile repeats from the fill's corner: with a 32-pixel-wide tile, column 40 reads tile
      // column 8.
      const COLORREF tiled = tile->Image().GetPixel(x % tile->Width(), y % tile->Height());
      // Shifted by the fill's Left and Top, so the position can be compared with the heading's and
      // Bevel2's bounds.
      const int px = x + form->FlxFill1->Left();
      const int py = y + form->FlxFill1->Top();
      // Columns under Bevel2 are skipped over the fill's full height.
      if (px >= form->Bevel2->Left() && px < form->Bevel2->Left() + form->Bevel2->Width()) {
        continue;
      }
      if (px < heading->Left() || px >= heading->Left() + heading->Width() || py < heading->Top() ||
          py >= heading->Top() + heading->Height()) {
        // ASSERT stops at the first mismatch instead of reporting every pixel of the strip.
        ASSERT_EQ(c, tiled) << x << "," << y;
      } else if (c != tiled && c != 0xFFFFFF && c != 0x808080) {
        ASSERT_NE(std::find(faces.begin(), faces.end(), c), faces.end()) << x << "," << y;
        ++faceCount;
      }
    }
  }
  // More than 200 gradient pixels show that the heading really drew its letters.
  EXPECT_GT(faceCount, 200);
  // When the variable is set, a copy of the picture is kept in that folder.
  if (const char* keep = std::getenv("CONTROLS_TEST_PNG_DIR")) {
    fDisplay->WritePng(h, std::string(keep) + "/ScriptVantorel.png", &error);
  }
}

}  // namespace
