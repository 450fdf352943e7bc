// Controls and forms on the headless backend: alignment, painting and mouse routing of graphic children,
// key preview, modal loops with timers, exceptions from handlers, threads.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/controls/Forms.h"
#include "framework/controls/Thread.h"
#include "framework/controls/Timer.h"
#include "tests/controls/ControlsFixture.h"

namespace {

using controlstest::ControlsTest;

// A graphic control that paints itself in its colour.
class TSwatch : public TGraphicControl {
  OSTWICK_CLASS(TSwatch, TGraphicControl)

 public:
  using TGraphicControl::TGraphicControl;

 protected:
  void Paint() override {
    Canvas()->Brush()->SetColor(Color());
    Canvas()->FillRect(ClientRect());
  }
};

// Forms are owned by Application, and FreeApplication frees them at TearDown.
TForm* NewForm(TFormBorderStyle style = bsSizeable) {
  auto* form = new TForm(Application);
  form->SetBorderStyle(style);
  return form;
}

TCustomControl* NewPane(TWinControl* parent, TAlign align, int size, TColor color) {
  // The parent becomes the owner only when it has an owner itself, which forms from NewForm do.
  auto* pane = new TCustomControl(parent->Owner() != nullptr ? parent : nullptr);
  pane->SetParent(parent);
  // Height and width are both set before the alignment, so the aligned side takes size, for
  // example a top pane 33 high.
  pane->SetHeight(size);
  pane->SetWidth(size);
  pane->SetColor(color);
  pane->SetAlign(align);
  return pane;
}

TEST_F(ControlsTest, AlignLaysOutTopBottomAndClientInAToolWindow) {
  // The layout must come out the same whether the form is hidden or shown.
  for (bool shown : {false, true}) {
    TForm* form = NewForm(bsToolWindow);
    form->SetClientWidth(407);
    form->SetClientHeight(318);
    TCustomControl* top = NewPane(form, alTop, 33, clRed);
    TCustomControl* client = NewPane(form, alClient, 10, clWhite);
    TCustomControl* bottom = NewPane(form, alBottom, 28, clBlue);
    if (shown) {
      form->Show();
    }
    EXPECT_EQ(form->ClientWidth(), 407) << shown;
    EXPECT_EQ(form->ClientHeight(), 318) << shown;
    EXPECT_EQ(top->BoundsRect(), (RECT{0, 0, 407, 33})) << shown;
    // The bottom pane starts at 318 - 28 = 290, and the client pane fills from 33 to 290.
    EXPECT_EQ(bottom->BoundsRect(), (RECT{0, 290, 407, 318})) << shown;
    EXPECT_EQ(client->BoundsRect(), (RECT{0, 33, 407, 290})) << shown;

    // The layout follows the client size and the aligned controls' own sizes.
    form->SetClientHeight(400);
    // After the form grows to 400, the bottom pane starts at 400 - 40 = 360.
    bottom->SetHeight(40);
    EXPECT_EQ(bottom->BoundsRect(), (RECT{0, 360, 407, 400})) << shown;
    EXPECT_EQ(client->BoundsRect(), (RECT{0, 33, 407, 360})) << shown;
    // A hidden top pane frees its 33 rows, so the client pane starts at 0.
    top->SetVisible(false);
    EXPECT_EQ(client->BoundsRect(), (RECT{0, 0, 407, 360})) << shown;
    form->Free();
  }
}

TEST_F(ControlsTest, ToolWindowFrameHasASmallCaption) {
  TForm* form = NewForm(bsToolWindow);
  form->SetClientWidth(407);
  form->SetClientHeight(318);
  form->Show();
  RECT window;
  plat::GetWindowRect(form->Handle(), window);
  RECT client = form->ClientRect();
  EXPECT_EQ(client.right, 407);
  EXPECT_EQ(client.bottom, 318);
  // The frame widths cancel out: the extra height minus the extra width leaves only the small
  // caption's height.
  EXPECT_EQ(window.bottom - window.top - 318 - (window.right - window.left - 407),
            plat::GetSystemMetrics(SM_CYSMCAPTION));
}

TEST_F(ControlsTest, ScreenCentredFormSitsInTheMiddle) {
  TForm* form = NewForm(bsSingle);
  form->SetBounds(0, 0, 300, 200);
  form->SetPosition(poScreenCenter);
  form->Show();
  // Integer division: a screen 1024 wide gives (1024 - 300) / 2 = 362.
  EXPECT_EQ(form->Left(), (Screen->Width() - 300) / 2);
  EXPECT_EQ(form->Top(), (Screen->Height() - 200) / 2);
}

TEST_F(ControlsTest, GraphicChildrenArePaintedInZOrderAndGetTheirMouseMessages) {
  // With no frame, window pixels line up with client coordinates.
  TForm* form = NewForm(bsNone);
  form->SetBounds(0, 0, 100, 80);
  form->SetColor(clWhite);
  auto* below = new TSwatch(form);
  below->SetParent(form);
  below->SetBounds(10, 10, 40, 40);
  below->SetColor(clRed);
  auto* above = new TSwatch(form);
  above->SetParent(form);
  above->SetBounds(30, 30, 40, 40);
  above->SetColor(clBlue);
  std::vector<std::string> clicks;
  below->OnClick = [&clicks](TObject*) { clicks.push_back("below"); };
  above->OnClick = [&clicks](TObject*) { clicks.push_back("above"); };
  form->Show();
  Flush();
  HWND h = form->Handle();
  // (15,15) is covered only by below, (35,35) by both, with above on top because it was added
  // later, and (90,5) by neither.
  EXPECT_EQ(PixelAt(h, 15, 15), plat::ToPixel(RGB(255, 0, 0)));
  EXPECT_EQ(PixelAt(h, 35, 35), plat::ToPixel(RGB(0, 0, 255)));
  EXPECT_EQ(PixelAt(h, 90, 5), plat::ToPixel(RGB(255, 255, 255)));

  fDisplay->Click(ScreenPoint(form, 35, 35));
  fDisplay->Click(ScreenPoint(form, 15, 15));
  fDisplay->Click(ScreenPoint(form, 90, 5));
  // The click at (90,5) hits no swatch, so only two clicks are recorded.
  EXPECT_EQ(clicks, (std::vector<std::string>{"above", "below"}));

  // Sending above to the back puts below on top, so the overlap turns red.
  above->SendToBack();
  Flush();
  EXPECT_EQ(PixelAt(h, 35, 35), plat::ToPixel(RGB(255, 0, 0)));
  // A press that leaves the control before the release is no click.
  clicks.clear();
  // The drag starts inside below and is released at (90,70), outside it.
  fDisplay->Drag(ScreenPoint(form, 15, 15), ScreenPoint(form, 90, 70));
  EXPECT_TRUE(clicks.empty());
}

struct KeyCase {
  bool preview;
  bool formSwallows;
  std::vector<std::string> expected;
};

TEST_F(ControlsTest, KeyPreviewRoutesKeysToTheFormFirst) {
  // Without preview the form handler is never called, even in the case where it would swallow the
  // key.
  const KeyCase cases[] = {
      {true, false, {"form", "control"}},
      {true, true, {"form"}},
      {false, true, {"control"}},
  };
  for (const KeyCase& c : cases) {
    TForm* form = NewForm();
    form->SetBounds(0, 0, 200, 100);
    form->SetKeyPreview(c.preview);
    auto* control = new TCustomControl(form);
    control->SetParent(form);
    control->SetBounds(10, 10, 50, 20);
    control->SetTabStop(true);
    std::vector<std::string> seen;
    form->OnKeyDown = [&](TObject*, WORD& key, TShiftState) {
      seen.push_back("form");
      if (c.formSwallows) {
        // A zero key stops the key before it reaches the control.
        key = 0;
      }
    };
    control->OnKeyDown = [&](TObject*, WORD&, TShiftState) { seen.push_back("control"); };
    form->Show();
    control->SetFocus();
    ASSERT_TRUE(control->Focused());
    fDisplay->KeyPress('A');
    EXPECT_EQ(seen, c.expected) << c.preview << c.formSwallows;
    form->Free();
  }
}

// A windowed control that captures the mouse gets the release of a press that started on it wherever the
// pointer is let go (a tab's grip dropped outside its page control), and lets the mouse go then.
TEST_F(ControlsTest, AWindowedControlHoldsTheMouseFromPressToRelease) {
  TForm* form = NewForm();
  form->SetBounds(100, 100, 300, 200);
  auto* control = new TCustomControl(form);
  control->SetParent(form);
  control->SetBounds(10, 10, 50, 40);
  std::vector<std::string> seen;
  control->OnMouseUp = [&seen](TObject*, TMouseButton, TShiftState, int x, int y) {
    seen.push_back("up " + std::to_string(x) + " " + std::to_string(y));
  };
  form->Show();
  Flush();
  fDisplay->MouseDown(ScreenPoint(control, 5, 5));
  // The press captures the mouse for the control's window.
  EXPECT_EQ(plat::GetCapture(), control->Handle());
  // (200,150) lies outside the control, yet the release is still reported in the control's own
  // coordinates.
  fDisplay->MouseMove(ScreenPoint(control, 200, 150));
  fDisplay->MouseUp(ScreenPoint(control, 200, 150));
  EXPECT_EQ(seen, (std::vector<std::string>{"up 200 150"}));
  EXPECT_EQ(plat::GetCapture(), nullptr);
}

TEST_F(ControlsTest, KeyZeroInOnKeyPressSwallowsTheCharacter) {
  TForm* form = NewForm();
  form->SetKeyPreview(true);
  auto* control = new TCustomControl(form);
  control->SetParent(form);
  control->SetBounds(10, 10, 50, 20);
  std::string typed;
  // 'x' is swallowed, 'a' becomes 'b' and 'c' passes, so "axc" arrives as "bc".
  form->OnKeyPress = [](TObject*, char& key) {
    if (key == 'x') {
      key = 0;
    } else if (key == 'a') {
      key = 'b';
    }
  };
  control->OnKeyPress = [&typed](TObject*, char& key) { typed += key; };
  form->Show();
  control->SetFocus();
  fDisplay->TypeText("axc");
  EXPECT_EQ(typed, "bc");
}

TEST_F(ControlsTest, FocusMovesWithTabAndFiresEnterAndExit) {
  TForm* form = NewForm();
  std::vector<std::string> events;
  std::vector<TCustomControl*> controls;
  for (int i = 0; i < 3; ++i) {
    auto* c = new TCustomControl(form);
    c->SetName("C" + std::to_string(i));
    c->SetParent(form);
    c->SetBounds(10, 10 + i * 25, 50, 20);
    // C1 is no tab stop, so Tab goes from C0 to C2 and wraps back to C0.
    c->SetTabStop(i != 1);
    c->OnEnter = [&events, c](TObject*) { events.push_back("enter " + c->Name()); };
    c->OnExit = [&events, c](TObject*) { events.push_back("exit " + c->Name()); };
    controls.push_back(c);
  }
  form->Show();
  // Showing the form focuses the first tab stop, which gives "enter C0".
  EXPECT_TRUE(controls[0]->Focused());
  fDisplay->KeyPress(VK_TAB);
  EXPECT_TRUE(controls[2]->Focused());
  fDisplay->KeyPress(VK_TAB);
  EXPECT_TRUE(controls[0]->Focused());
  EXPECT_EQ(events, (std::vector<std::string>{"enter C0", "exit C0", "enter C2", "exit C2", "enter C0"}));
  EXPECT_EQ(form->ActiveControl(), controls[0]);
}

TEST_F(ControlsTest, TimersFireOnTheLoopOnlyWhileEnabled) {
  TTimer timer(nullptr);
  timer.SetInterval(10);
  int ticks = 0;
  timer.OnTimer = [&ticks](TObject*) { ++ticks; };
  timer.SetEnabled(true);
  // The wait has no deadline and ends after the third tick.
  plat::MainLoop().PumpUntil([&ticks] { return ticks >= 3; }, plat::kNoDeadline);
  timer.SetEnabled(false);
  int stopped = ticks;
  // other serves as a clock: by the time its 30 ms pass, the stopped 10 ms timer would have ticked
  // again had it stayed enabled.
  TTimer other(nullptr);
  other.SetInterval(30);
  bool otherFired = false;
  other.OnTimer = [&otherFired](TObject*) { otherFired = true; };
  plat::MainLoop().PumpUntil([&otherFired] { return otherFired; }, plat::kNoDeadline);
  EXPECT_EQ(ticks, stopped);
}

TEST_F(ControlsTest, ModalFormRunsANestedLoopInWhichTimersFire) {
  TForm* dialog = NewForm(bsDialog);
  dialog->SetBounds(0, 0, 200, 100);
  auto* timer = new TTimer(dialog);
  timer->SetInterval(10);
  int ticks = 0;
  bool visibleDuringLoop = false;
  timer->OnTimer = [&](TObject*) {
    // This records whether the dialog was showing and modal while the nested loop ran.
    visibleDuringLoop = dialog->Showing() && dialog->Modal();
    if (++ticks == 3) {
      // Setting ModalResult on the third tick ends the loop, and ShowModal returns mrOk.
      dialog->SetModalResult(mrOk);
    }
  };
  bool closed = false;
  dialog->OnClose = [&closed](TObject*, TCloseAction&) { closed = true; };
  EXPECT_EQ(dialog->ShowModal(), mrOk);
  EXPECT_EQ(ticks, 3);
  EXPECT_TRUE(visibleDuringLoop);
  EXPECT_TRUE(closed);
  EXPECT_FALSE(dialog->Visible());
  EXPECT_FALSE(dialog->Showing());
  // A visible form cannot become modal.
  dialog->Show();
  EXPECT_THROW(dialog->ShowModal(), EInvalidOperation);
}

TEST_F(ControlsTest, CloseQueryCanKeepAModalFormOpen) {
  TForm* dialog = NewForm(bsDialog);
  auto* timer = new TTimer(dialog);
  timer->SetInterval(10);
  int asked = 0;
  // The first close is refused (asked is 1) and the second accepted (asked is 2). Close without a
  // ModalResult makes ShowModal return mrCancel.
  dialog->OnCloseQuery = [&asked](TObject*, bool& canClose) { canClose = ++asked >= 2; };
  timer->OnTimer = [&](TObject*) { dialog->Close(); };
  EXPECT_EQ(dialog->ShowModal(), mrCancel);
  EXPECT_EQ(asked, 2);
}

TEST_F(ControlsTest, ExceptionsFromEventHandlersReachOnException) {
  // The timer runs on real time, so it may fire before or after the click: compare by message.
  std::map<std::string, TObject*> caught;
  // Each message is mapped to its sender, so the order in which the two exceptions arrive does not
  // matter.
  Application->OnException = [&](TObject* sender, Exception& e) { caught[e.Message()] = sender; };
  TForm* form = NewForm();
  auto* pad = new TCustomControl(form);
  pad->SetParent(form);
  pad->SetBounds(10, 10, 50, 50);
  pad->OnClick = [](TObject*) { throw EConvertError("bad click"); };
  auto* timer = new TTimer(form);
  timer->SetInterval(10);
  timer->OnTimer = [timer](TObject*) {
    // The timer is disabled before it throws, so it throws only once.
    timer->SetEnabled(false);
    throw std::runtime_error("timer failed");
  };
  form->Show();
  fDisplay->Click(ScreenPoint(pad, 5, 5));
  plat::MainLoop().PumpUntil([&caught] { return caught.size() >= 2; }, plat::kNoDeadline);
  EXPECT_EQ(caught, (std::map<std::string, TObject*>{{"bad click", pad}, {"timer failed", timer}}));
  // The form goes on working after the exceptions.
  EXPECT_TRUE(form->Showing());
}

TEST_F(ControlsTest, ClosingTheMainFormEndsRun) {
  TForm* main = nullptr;
  // The first form created becomes MainForm; Run shows it and loops until it closes.
  Application->CreateForm(main);
  ASSERT_EQ(Application->MainForm(), main);
  bool shown = false;
  main->OnShow = [&shown](TObject*) { shown = true; };
  auto* timer = new TTimer(main);
  timer->SetInterval(10);
  timer->OnTimer = [main](TObject*) { main->Close(); };
  Application->Run();
  EXPECT_TRUE(shown);
  EXPECT_TRUE(Application->Terminated());
  EXPECT_FALSE(main->Visible());
}

TEST_F(ControlsTest, PropertiesOfControlsByDottedName) {
  TForm* form = NewForm();
  auto* pane = new TCustomControl(form);
  pane->SetParent(form);
  // The pane starts by following the form's font, so the form's new name reaches it.
  EXPECT_TRUE(pane->ParentFont());
  SetPropValue(*form, "Font.Name", "Times New Roman");
  EXPECT_EQ(pane->Font()->Name(), "Times New Roman");
  // Setting the pane's own font height clears ParentFont, so the later change to Arial does not
  // reach it.
  SetPropValue(*pane, "Font.Height", "-16");
  EXPECT_FALSE(pane->ParentFont());
  EXPECT_EQ(GetPropValue(*pane, "Font.Height"), "-16");
  SetPropValue(*form, "Font.Name", "Arial");
  EXPECT_EQ(pane->Font()->Name(), "Times New Roman");
  SetPropValue(*pane, "Color", "clNavy");
  EXPECT_EQ(pane->Color(), clNavy);
  EXPECT_EQ(GetPropValue(*form, "BorderStyle"), "bsSizeable");
}

TEST_F(ControlsTest, HintShowsTheShortHintBelowThePointerAndGoesWhenItLeaves) {
  // A 10 ms pause keeps the wait short.
  Application->SetHintPause(10);
  TForm* form = NewForm();
  form->SetBounds(100, 100, 200, 150);
  auto* tip = new TSwatch(form);
  tip->SetParent(form);
  tip->SetBounds(10, 10, 40, 40);
  // The text before '|' is the short hint, and GetLongHint gives the rest.
  tip->SetHint("Short|Long text");
  tip->SetShowHint(true);
  auto* quiet = new TSwatch(form);
  quiet->SetParent(form);
  quiet->SetBounds(100, 10, 40, 40);
  // quiet's hint is never turned on with SetShowHint, and moving onto quiet removes the active
  // hint.
  quiet->SetHint("Never shown");
  form->Show();
  POINT over = ScreenPoint(tip, 5, 5);
  fDisplay->MouseMove(over);
  plat::MainLoop().PumpUntil([] { return Application->ActiveHintWindow() != nullptr; }, plat::kNoDeadline);
  THintWindow* hint = Application->ActiveHintWindow();
  EXPECT_EQ(hint->Caption(), "Short");
  EXPECT_TRUE(plat::IsWindowVisible(hint->Handle()));
  EXPECT_GT(hint->Top(), over.y);
  EXPECT_EQ(GetLongHint(tip->Hint()), "Long text");

  fDisplay->MouseMove(ScreenPoint(quiet, 5, 5));
  EXPECT_EQ(Application->ActiveHintWindow(), nullptr);
  EXPECT_FALSE(plat::IsWindowVisible(hint->Handle()));
}

class TCounter : public TThread {
 public:
  // true creates the thread suspended, so OnTerminate is set before Start runs Execute.
  explicit TCounter(std::vector<std::string>& log) : TThread(true), fLog(log) {}

 protected:
  void Execute() override {
    for (int i = 0; i < 3 && !Terminated(); ++i) {
      // Each Synchronize runs its lambda on the main loop. The test expects all three entries once
      // WaitFor returns, so they run while the main thread waits.
      Synchronize([this, i] { fLog.push_back("sync " + std::to_string(i)); });
    }
    SetReturnValue(42);
  }

 private:
  // The vector belongs to the test and must outlive the thread.
  std::vector<std::string>& fLog;
};

TEST_F(ControlsTest, ThreadSynchronizesWithTheLoopAndTerminatesThere) {
  std::vector<std::string> log;
  TCounter thread(log);
  bool terminated = false;
  thread.OnTerminate = [&](TObject*) {
    terminated = true;
    log.push_back("terminate");
  };
  thread.Start();
  EXPECT_EQ(thread.WaitFor(), 42);
  // OnTerminate runs on the loop after the thread ends, so the loop is pumped until it has run;
  // its entry then comes after the three sync entries.
  plat::MainLoop().PumpUntil([&terminated] { return terminated; }, plat::kNoDeadline);
  EXPECT_EQ(log, (std::vector<std::string>{"sync 0", "sync 1", "sync 2", "terminate"}));
}

}  // namespace
