// The runner's window read from its form resource: configured values, bound events, the layout of its
// panels and memo, and its picture on the headless backend.
#include <gtest/gtest.h>

#include "framework/classes/FormResource.h"
#include "framework/controls/Timer.h"
#include "framework/stdctrls/ExtCtrls.h"
#include "framework/stdctrls/StdCtrls.h"
#include "platform/gfx/Png.h"
#include "tests/controls/ControlsFixture.h"

namespace {

using controlstest::ControlsTest;

// The runner window's visible part and timers, with handlers that record what happened.
class TScriptVantorel : public TForm {
  OSTWICK_CLASS(TScriptVantorel, TForm)

 public:
  // The form's components and bindings come from this resource file, matched by the names given in
  // Publish; the tests assert the fields are non-null after CreateForm, and a later test expects
  // writing the form back to give this same file byte for byte.
  explicit TScriptVantorel(TComponent* owner) : TForm(owner) {
    InitFromResource(testsupport::ReadFile(testsupport::SourceDir() + "/runner/ScriptVantorelF.form"));
  }
  // The string names, not the member names, are what the resource refers to and what is written
  // back, so renaming a member is harmless only while its string stays the same.
  static void Publish(Publisher<TScriptVantorel>& p) {
    p.Field("Panel1", &TScriptVantorel::Panel1);
    p.Field("FlxFill1", &TScriptVantorel::FlxFill1);
    p.Field("Bevel2", &TScriptVantorel::Bevel2);
    p.Field("FlxLabelFill1", &TScriptVantorel::FlxLabelFill1);
    p.Field("Memo2", &TScriptVantorel::Memo2);
    p.Field("Panel2", &TScriptVantorel::Panel2);
    p.Field("Button1", &TScriptVantorel::Button1);
    p.Field("Starta", &TScriptVantorel::Starta);
    p.Field("Halta", &TScriptVantorel::Halta);
    p.Field("Holdup", &TScriptVantorel::Holdup);
    p.Field("TTimeOut", &TScriptVantorel::TTimeOut);
    p.Method("FormCreate", &TScriptVantorel::FormCreate);
    p.Method("FormDestroy", &TScriptVantorel::FormDestroy);
    p.Method("FormShow", &TScriptVantorel::FormShow);
    p.Method("Button1Click", &TScriptVantorel::Button1Click);
    p.Method("StartaTimer", &TScriptVantorel::StartaTimer);
    p.Method("HaltaTimer", &TScriptVantorel::HaltaTimer);
    p.Method("HoldupTimer", &TScriptVantorel::HoldupTimer);
    p.Method("TTimeOutTimer", &TScriptVantorel::TTimeOutTimer);
  }

  void FormCreate(TObject*) { log.push_back("create"); }
  void FormDestroy(TObject*) {}
  // Starta is disabled in the resource, so only Show starts it; about 100 ms later StartaTimer
  // runs.
  void FormShow(TObject*) {
    log.push_back("show");
    Starta->SetEnabled(true);
  }
  void Button1Click(TObject*) { log.push_back("cancel"); }
  // The timer disables itself before anything else, so "start" is logged and the two memo lines
  // are added once, not on every tick.
  void StartaTimer(TObject*) {
    Starta->SetEnabled(false);
    log.push_back("start");
    Memo2->Lines()->Add("**** Start script ****");
    Memo2->Lines()->Add("");
  }
  // These handlers do nothing, but the resource binds OnTimer to them, and the first test checks
  // that every timer has an OnTimer.
  void HaltaTimer(TObject*) {}
  void HoldupTimer(TObject*) {}
  void TTimeOutTimer(TObject*) {}

  TPanel* Panel1 = nullptr;
  TPanel* FlxFill1 = nullptr;
  TBevel* Bevel2 = nullptr;
  TLabel* FlxLabelFill1 = nullptr;
  TMemo* Memo2 = nullptr;
  TPanel* Panel2 = nullptr;
  TButton* Button1 = nullptr;
  TTimer* Starta = nullptr;
  TTimer* Halta = nullptr;
  TTimer* Holdup = nullptr;
  TTimer* TTimeOut = nullptr;
  // Handlers append here in call order; the tests compare whole sequences, so an extra or
  // reordered call fails them.
  std::vector<std::string> log;
};

// The standard controls are registered in SetUp, before any CreateForm reads a resource that names
// their classes.
class RunnerFormTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    RegisterStdControls();
  }
};

// CreateForm already ran FormCreate, but not FormShow. The layout follows from the sizes: Panel1
// takes the top 33 pixels, Panel2 the bottom 28 (318 - 290), and the memo the 257 between them, 33
// to 290; FlxFill1 sits 1 pixel inside Panel1 on each side.
TEST_F(RunnerFormTest, ReadsConfiguredValuesAndLaysOutThePanelsAndMemo) {
  TScriptVantorel* form = nullptr;
  Application->CreateForm(form);
  EXPECT_EQ(form->log, (std::vector<std::string>{"create"}));
  EXPECT_EQ(form->Caption(), "Script Vantorel");
  EXPECT_EQ(form->BorderStyle(), bsToolWindow);
  EXPECT_EQ(form->Position(), poScreenCenter);
  EXPECT_EQ(form->ClientWidth(), 407);
  EXPECT_EQ(form->ClientHeight(), 318);
  EXPECT_EQ(form->Font()->Name(), "MS Sans Serif");
  EXPECT_EQ(form->Font()->Height(), -11);

  // These are asserted so that a missing field stops the test instead of being dereferenced.
  ASSERT_NE(form->Panel1, nullptr);
  ASSERT_NE(form->Button1, nullptr);
  EXPECT_EQ(form->Panel1->BoundsRect(), (RECT{0, 0, 407, 33}));
  EXPECT_EQ(form->Panel2->BoundsRect(), (RECT{0, 290, 407, 318}));
  EXPECT_EQ(form->Memo2->BoundsRect(), (RECT{0, 33, 407, 290}));
  EXPECT_EQ(form->FlxFill1->Parent(), form->Panel1);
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
  };
  // All four timers start disabled. Only Starta, at 100 ms, is enabled later, by FormShow.
  for (const TimerCase& t : {TimerCase{form->Starta, 100}, TimerCase{form->Halta, 1000},
                             TimerCase{form->Holdup, 30000}, TimerCase{form->TTimeOut, 120000}}) {
    ASSERT_NE(t.timer, nullptr);
    EXPECT_FALSE(t.timer->Enabled()) << t.timer->Name();
    EXPECT_EQ(t.timer->Interval(), t.interval) << t.timer->Name();
    EXPECT_TRUE(static_cast<bool>(t.timer->OnTimer)) << t.timer->Name();
  }
  // The handler is checked by name as well as by being set, because the name is what a write-back
  // needs.
  EXPECT_EQ(form->Starta->BoundHandlerName(*GetPropInfo(TTimer::StaticClass(), "OnTimer")), "StartaTimer");
}

// poScreenCenter sets Left to (screen width - form width) / 2. The pump has no deadline and waits
// for three log entries (create, show, start), so a Starta that never fires hangs the test rather
// than failing it.
TEST_F(RunnerFormTest, BoundEventsRunWhenShownAndClicked) {
  TScriptVantorel* form = nullptr;
  Application->CreateForm(form);
  form->Show();
  EXPECT_EQ(form->Left(), (Screen->Width() - form->Width()) / 2);
  plat::MainLoop().PumpUntil([form] { return form->log.size() >= 3; }, plat::kNoDeadline);
  fDisplay->Click(ScreenPoint(form->Button1, 10, 10));
  EXPECT_EQ(form->log, (std::vector<std::string>{"create", "show", "start", "cancel"}));
  // The two lines are the header and the empty line added by StartaTimer.
  EXPECT_EQ(form->Memo2->Lines()->Count(), 2);
  EXPECT_EQ(form->Memo2->Lines()->Strings(0), "**** Start script ****");
}

TEST_F(RunnerFormTest, WrittenBackGivesTheSameResource) {
  TScriptVantorel* form = nullptr;
  Application->CreateForm(form);
  std::string written = WriteComponentResource(form);
  EXPECT_EQ(written, testsupport::ReadFile(testsupport::SourceDir() + "/runner/ScriptVantorelF.form"));
}

// The client lambda maps a point in a control's client area to screen coordinates, then subtracts
// the window's corner, because PixelAt takes coordinates relative to the form's window.
TEST_F(RunnerFormTest, PaintsTheWindowToPng) {
  testsupport::TempDir dir;
  TScriptVantorel* form = nullptr;
  Application->CreateForm(form);
  form->Show();
  plat::MainLoop().PumpUntil([form] { return form->log.size() >= 3; }, plat::kNoDeadline);
  Flush();
  HWND h = form->Handle();
  std::string path = dir.File("ScriptVantorel.png");
  std::string error;
  ASSERT_TRUE(fDisplay->WritePng(h, path, &error)) << error;
  EXPECT_FALSE(testsupport::ReadFile(path).empty());

  POINT origin = form->ClientOrigin();
  RECT window;
  plat::GetWindowRect(h, window);
  auto client = [&](TControl* c, int x, int y) {
    POINT p = c->ClientToScreen(POINT{x, y});
    return PixelAt(h, p.x - window.left, p.y - window.top);
  };
  (void)origin;
  const plat::Pixel face = plat::ToPixel(RGB(0xC0, 0xC0, 0xC0));
  const plat::Pixel white = plat::ToPixel(RGB(0xFF, 0xFF, 0xFF));
  const plat::Pixel navy = plat::ToPixel(RGB(0, 0, 0x80));
  // At (3, 3) of the window the pixel lies in the title bar, which is navy while the form is
  // active.
  EXPECT_EQ(PixelAt(h, 3, 3), navy);                                              // the active caption
  EXPECT_EQ(client(form->Memo2, 300, 200), white);                                // the memo's empty area
  EXPECT_EQ(client(form->Panel2, 100, 14), face);                                 // the bottom panel
  EXPECT_EQ(client(form->Button1, 4, 4), face);                                   // the button's face
  EXPECT_EQ(client(form->FlxLabelFill1, 2, 2), navy);                             // the filled label
  // Panel1's top-left client pixel is its raised bevel's white highlight, while the lowered
  // FlxFill1 shows grey at the same spot.
  EXPECT_EQ(client(form->Panel1, 0, 0), white);                                   // the panel's raised bevel
  EXPECT_EQ(client(form->FlxFill1, 0, 0), plat::ToPixel(RGB(0x80, 0x80, 0x80)));  // the fill's lowered bevel
  // A copy is kept only when this variable names a directory, and whether it was written is not
  // checked.
  if (const char* keep = std::getenv("CONTROLS_TEST_PNG_DIR")) {
    fDisplay->WritePng(h, std::string(keep) + "/ScriptVantorel.png", &error);
  }
}

}  // namespace
