// Window hooks on headless windows: the order of the chains, claimed messages, WM_DESTROY and WM_QUIT,
// other filters in the same chain, re-created windows, hooks that move or go inside their own handlers,
// and handlers that raise.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/tools/ToolsRegister.h"
#include "components/tools/UxHook.h"
#include "framework/classes/FormResource.h"
#include "framework/stdctrls/ExtCtrls.h"
#include "tests/controls/ControlsFixture.h"

namespace {

using controlstest::ControlsTest;

// Fixture for the hook tests: every entry in `log` comes from a hook handler or from the form's
// own window handling, so one string shows the order in which they ran.
class HookTest : public ControlsTest {
 protected:
  // The base tear-down runs before FreeHookList releases the hook list, so each test starts with
  // an empty list; several tests check GetHookList()->Count().
  void TearDown() override {
    ControlsTest::TearDown();
    FreeHookList();
  }

  // Returns a borderless 100 x 60 form whose handle already exists, so that hooks attached
  // afterwards find a window to hook.
  TForm* NewForm() {
    auto* form = new TForm(Application);
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, 100, 60);
    form->HandleNeeded();
    // The window itself: what reaches the form's own handling.
    TWndMethod own = form->WindowProc;
    form->WindowProc = [this, own](TMessage& m) {
      // The same four messages as Watched, so "win" appears for exactly the messages the hooks
      // log.
      if (m.msg == WM_SETTEXT || m.msg == WM_DESTROY || m.msg == WM_QUIT || m.msg == WM_USER) {
        log.push_back("win");
      }
      own(m);
    };
    return form;
  }

  // A hook that logs its calls as <name> with b (before) or a (after), and claims the messages of
  // claimBefore / claimAfter.
  TUxWindowHook* NewHook(TWinControl* control, const std::string& name, UINT claimBefore = 0,
                         UINT claimAfter = 0) {
    // The hook gets the control's owner, or Application when the control has none.
    auto* hook = new TUxWindowHook(control->Owner() != nullptr ? control->Owner() : Application);
    // `handled` only ever turns on: a flag set by an earlier handler stays set. A claim of 0
    // claims nothing, because no watched message is 0.
    hook->BeforeMessage = [this, name, claimBefore](TObject*, TMessage& m, bool& handled) {
      if (Watched(m.msg)) {
        log.push_back("b" + name);
        handled = handled || m.msg == claimBefore;
      }
    };
    hook->AfterMessage = [this, name, claimAfter](TObject*, TMessage& m, bool& handled) {
      if (Watched(m.msg)) {
        log.push_back("a" + name);
        handled = handled || m.msg == claimAfter;
      }
    };
    // The control is set last, after both handlers are in place.
    hook->SetWinControl(control);
    return hook;
  }

  static bool Watched(UINT msg) {
    return msg == WM_SETTEXT || msg == WM_DESTROY || msg == WM_QUIT || msg == WM_USER;
  }

  // Joins the entries with single spaces and empties the log, so each assertion sees only what ran
  // since the previous call; {"b2", "b1", "win"} gives "b2 b1 win".
  std::string Log() {
    std::string out;
    for (const auto& s : log) {
      out += (out.empty() ? "" : " ") + s;
    }
    log.clear();
    return out;
  }

  std::vector<std::string> log;
};

// Hook 1 is attached before hook 2, so "2" is the newest. In the plain case the newest runs first
// in both chains: b2 b1, then the window, then a2 a1.
TEST_F(HookTest, ChainsRunNewestFirstAroundTheWindow) {
  struct Case {
    const char* what;
    UINT msg;
    UINT claimOld, claimNew, claimNewAfter;
    const char* expected;
  };
  // With WM_DESTROY, the newest hook's claim still skips hook 1 in both chains ("b2 win a2"). With
  // WM_QUIT, both hooks claim in their before handlers, but those handlers are never called, so
  // the claims have no effect.
  const Case cases[] = {
      {"nobody claims", WM_SETTEXT, 0, 0, 0, "b2 b1 win a2 a1"},
      {"the newest claims: the older, the window and the after chain are skipped", WM_SETTEXT, 0, WM_SETTEXT,
       0, "b2"},
      {"the older claims", WM_SETTEXT, WM_SETTEXT, 0, 0, "b2 b1"},
      {"a claim in the after chain stops it", WM_SETTEXT, 0, 0, WM_SETTEXT, "b2 b1 win a2"},
      {"WM_DESTROY reaches the window and the after chain even when claimed", WM_DESTROY, 0, WM_DESTROY, 0,
       "b2 win a2"},
      {"WM_QUIT skips only the before chain", WM_QUIT, WM_QUIT, WM_QUIT, 0, "win a2 a1"},
  };
  for (const Case& c : cases) {
    TForm* form = NewForm();
    NewHook(form, "1", c.claimOld);
    NewHook(form, "2", c.claimNew, c.claimNewAfter);
    // The log is cleared after the handle is taken, so entries written while the form and hooks
    // were set up do not count.
    HWND h = form->Handle();
    log.clear();
    // Each message arrives its own way: WM_SETTEXT through SetWindowText, so the resulting text
    // can be checked; WM_DESTROY by destroying the handle; WM_QUIT by sending it directly.
    if (c.msg == WM_SETTEXT) {
      plat::SetWindowText(h, "new text");
      // A claimed WM_SETTEXT never reaches the window: its text stays.
      EXPECT_EQ(plat::GetWindowText(h), c.claimOld == 0 && c.claimNew == 0 ? "new text" : "") << c.what;
    } else if (c.msg == WM_DESTROY) {
      form->DestroyHandle();
    } else {
      plat::SendMessage(h, c.msg, 0, 0);
    }
    EXPECT_EQ(Log(), c.expected) << c.what;
    // Freeing the form and running one loop pass lets control hooks whose release waits for the
    // loop go before the next case builds a new form.
    form->Free();
    plat::MainLoop().ProcessMessages();
  }
}

// A foreign window procedure is added after the hook, so it sits above it. In one order the hook
// is freed first, in the other the foreign procedure is removed first; the window must keep
// working either way.
TEST_F(HookTest, AnotherFilterAddedLaterSurvivesUnhookingInEitherOrder) {
  for (bool hookFirst : {true, false}) {
    TForm* form = NewForm();
    TUxWindowHook* hook = NewHook(form, "1");
    HWND h = form->Handle();
    int seen = 0;
    // The foreign procedure forwards every message with CallPreviousProc, so the hook and the
    // window below it still receive them.
    plat::ProcId other = plat::AddWindowProc(h, [&seen](HWND hwnd, plat::Message& m, plat::ProcId self) {
      if (m.msg == WM_SETTEXT) {
        ++seen;
      }
      plat::CallPreviousProc(hwnd, self, m);
    });
    plat::SetWindowText(h, "a");
    EXPECT_EQ(Log(), "b1 win a1");
    // With hookFirst, "a" and "b" both pass through the foreign procedure, so `seen` ends at 2. In
    // the other order it is removed before "b", so `seen` stays at 1.
    if (hookFirst) {
      hook->Free();  // our procedure leaves from below the other filter
      plat::SetWindowText(h, "b");
      EXPECT_EQ(Log(), "win");
      EXPECT_TRUE(plat::RemoveWindowProc(h, other));
    } else {
      EXPECT_TRUE(plat::RemoveWindowProc(h, other));
      // Deactivating the hook first stops its logging, so "b" logs only "win" before the hook is
      // freed.
      hook->SetActive(false);
      plat::SetWindowText(h, "b");
      EXPECT_EQ(Log(), "win");
      hook->Free();
    }
    plat::MainLoop().ProcessMessages();  // the released control hook goes
    EXPECT_EQ(GetHookList()->Count(), 0);
    // Text that still arrives after both procedures are gone shows the chain was left intact below
    // the window.
    plat::SetWindowText(h, "c");
    EXPECT_EQ(plat::GetWindowText(h), "c") << hookFirst;
    EXPECT_EQ(seen, hookFirst ? 2 : 1) << hookFirst;
    EXPECT_EQ(Log(), "win");
    form->Free();
  }
}

// The panel sits on a shown form. After RecreateWnd the new window goes unhooked until one pass of
// the main loop has run.
TEST_F(HookTest, ARecreatedWindowIsHookedAgainAfterOneLoopPass) {
  auto* form = new TForm(Application);
  form->SetBounds(0, 0, 100, 60);
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  form->Show();
  TUxWindowHook* hook = NewHook(panel, "1");
  plat::SendMessage(panel->Handle(), WM_USER, 0, 0);
  EXPECT_EQ(Log(), "b1 a1");
  panel->RecreateWnd();
  // Recreating destroys the old window, whose WM_DESTROY passes through the hook and is logged;
  // clearing the log drops those entries.
  log.clear();
  HWND fresh = panel->Handle();
  plat::SendMessage(fresh, WM_USER, 0, 0);
  EXPECT_EQ(Log(), "");  // not yet: the hook returns with the next pass of the loop
  plat::MainLoop().ProcessMessages();
  plat::SendMessage(fresh, WM_USER, 0, 0);
  EXPECT_EQ(Log(), "b1 a1");
  // The hook stays bound to the same panel object across the new handle.
  EXPECT_EQ(hook->WinControl(), panel);

  // A window that goes for good is not made again by the hook.
  panel->DestroyHandle();
  plat::MainLoop().ProcessMessages();
  EXPECT_FALSE(panel->HandleAllocated());
}

TEST_F(HookTest, MovingTheLastHookInsideItsHandlerFreesTheOldControlHookLater) {
  TForm* first = NewForm();
  TForm* second = NewForm();
  // Made directly rather than through NewHook, so nothing is logged. The handler captures `hook`
  // by reference and moves it to `second` while the message for `first` is still being handled.
  auto* hook = new TUxWindowHook(Application);
  int handled = 0;
  hook->BeforeMessage = [&](TObject*, TMessage& m, bool&) {
    if (m.msg == WM_USER) {
      ++handled;
      hook->SetWinControl(second);
    }
  };
  hook->SetWinControl(first);
  // The control hook for `first` is looked up before the move, so the test can follow what happens
  // to it afterwards.
  TControlHook* old = GetHookList()->FindControlHook(first);
  ASSERT_NE(old, nullptr);
  plat::SendMessage(first->Handle(), WM_USER, 0, 0);
  EXPECT_EQ(handled, 1);
  EXPECT_TRUE(GetHookList()->Contains(old));  // still running when the hook left it
  EXPECT_EQ(hook->WinControl(), second);
  plat::MainLoop().ProcessMessages();
  EXPECT_FALSE(GetHookList()->Contains(old));
  // Once the old control hook is gone, `first` still takes text, and WM_USER sent to it no longer
  // reaches the handler (`handled` stays 1).
  plat::SetWindowText(first->Handle(), "still working");
  EXPECT_EQ(plat::GetWindowText(first->Handle()), "still working");
  plat::SendMessage(first->Handle(), WM_USER, 0, 0);
  EXPECT_EQ(handled, 1);
  plat::SendMessage(second->Handle(), WM_USER, 0, 0);
  EXPECT_EQ(handled, 2);
}

// Freeing the panel unbinds both of its hooks but leaves them active, and leaves the form's hook
// bound. After one loop pass, one control hook is left in the list.
TEST_F(HookTest, DeletingTheControlClearsEveryHook) {
  TForm* form = NewForm();
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  TUxWindowHook* a = NewHook(panel, "1");
  TUxWindowHook* b = NewHook(panel, "2");
  TUxWindowHook* onForm = NewHook(form, "3");
  panel->Free();
  EXPECT_EQ(a->WinControl(), nullptr);
  EXPECT_EQ(b->WinControl(), nullptr);
  EXPECT_TRUE(a->Active());
  EXPECT_EQ(onForm->WinControl(), form);
  plat::MainLoop().ProcessMessages();
  EXPECT_EQ(GetHookList()->Count(), 1);
}

// OnException collects the messages of what the handlers raise. Hook 2's before handler is
// replaced by one that throws, so "b2" never appears, while its after handler still logs "a2".
TEST_F(HookTest, ARaisingHandlerIsReportedAndTheChainGoesOn) {
  std::vector<std::string> reported;
  Application->OnException = [&reported](TObject*, Exception& e) { reported.push_back(e.Message()); };
  TForm* form = NewForm();
  NewHook(form, "1");
  TUxWindowHook* raising = NewHook(form, "2");
  raising->BeforeMessage = [](TObject*, TMessage& m, bool&) {
    if (m.msg == WM_SETTEXT) {
      throw Exception("boom");
    }
  };
  plat::SetWindowText(form->Handle(), "x");
  EXPECT_EQ(reported, std::vector<std::string>{"boom"});
  // After the raise, hook 1, the window and both after handlers still run, and the text is set.
  EXPECT_EQ(Log(), "b1 win a2 a1");
  EXPECT_EQ(plat::GetWindowText(form->Handle()), "x");
}

// On the first WM_SETTEXT, the newer hook's before handler frees the older hook and nulls the
// pointer, so later messages cannot free it twice. The older hook then logs nothing, and the
// window and "a2" still run.
TEST_F(HookTest, AHandlerMayFreeAnotherHook) {
  TForm* form = NewForm();
  TUxWindowHook* older = NewHook(form, "1");
  TUxWindowHook* newer = NewHook(form, "2");
  newer->BeforeMessage = [&](TObject*, TMessage& m, bool&) {
    if (m.msg == WM_SETTEXT && older != nullptr) {
      older->Free();
      older = nullptr;
    }
  };
  plat::SetWindowText(form->Handle(), "x");
  EXPECT_EQ(Log(), "win a2");
}

TEST_F(HookTest, FormHooksTravelAsIsFormInFormResources) {
  // Registers the tool component classes so that reading the resource can create the TUxWindowHook
  // objects it names.
  RegisterToolComponents();
  auto* form = new TForm(Application);
  ReadComponentResource(form,
                        "object Form1: TForm\n"
                        "  object Panel1: TPanel\n"
                        "  end\n"
                        "  object OnForm: TUxWindowHook\n"
                        "    IsForm = True\n"
                        "  end\n"
                        "  object OnPanel: TUxWindowHook\n"
                        "    Active = False\n"
                        "    WinControl = Panel1\n"
                        "  end\n"
                        "end\n");
  auto* onForm = static_cast<TUxWindowHook*>(form->FindComponent("OnForm"));
  auto* onPanel = static_cast<TUxWindowHook*>(form->FindComponent("OnPanel"));
  // IsForm = True binds the hook to the form that owns it; OnPanel is read with Active = False.
  EXPECT_EQ(onForm->WinControl(), form);
  EXPECT_TRUE(onForm->Active());
  EXPECT_EQ(onPanel->WinControl(), form->FindComponent("Panel1"));
  EXPECT_FALSE(onPanel->Active());
  const std::string written = WriteComponentResource(form);
  // When written back, the form hook keeps IsForm = True and is never written as WinControl =
  // Form1; the panel hook keeps WinControl = Panel1; and IsForm = False is never written.
  EXPECT_NE(written.find("    IsForm = True\n"), std::string::npos) << written;
  EXPECT_NE(written.find("    WinControl = Panel1\n"), std::string::npos) << written;
  EXPECT_EQ(written.find("WinControl = Form1"), std::string::npos) << written;
  EXPECT_EQ(written.find("IsForm = False"), std::string::npos) << written;
}

}  // namespace
