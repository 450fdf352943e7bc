// The form decorator on the headless backend: messages and events, limits, dropped files, stored
// placement, colour and font, resolution adaptation, design-mode rules and the explode effect.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "components/fills/flxform.h"
#include "components/fills/flxformEffects.h"
#include "components/fills/flxini.h"
#include "framework/classes/FormResource.h"
#include "framework/rtl/IniFiles.h"
#include "framework/rtl/SysUtils.h"
#include "tests/fills/FillsFixture.h"

namespace {

// What the form's own handlers and its window procedure saw.
struct FormLog {
  // Strings pushed by FormShow and FormDestroy, such as "show 100,50" and "destroy", in the order
  // the form fired them.
  std::vector<std::string> events;
  // The msg of every message that reached the WindowProc wrapper, in arrival order; tests clear it
  // before a send so index 0 is the message they sent.
  std::vector<UINT> messages;
};
// Global because the WindowProc lambda and the published handlers have no way to reach the
// fixture; SetUp points it at fLog, TearDown clears it, and every writer checks for null so a form
// outliving its test writes nothing.
FormLog* gLog = nullptr;

// A form class built from resource text; Publish lets the resource bind FlxForm1, FlxIniCtrl1 and
// the OnShow/OnDestroy handlers by name.
class TDecoratedForm : public TForm {
  OSTWICK_CLASS(TDecoratedForm, TForm)

 public:
  // Plain construction: no resource is read and no logging wrapper is installed.
  explicit TDecoratedForm(TComponent* owner) : TForm(owner) {}
  TDecoratedForm(TComponent* owner, const std::string& resource) : TForm(owner) {
    InitFromResource(resource);
    // The wrapper is installed after the resource is read, so it wraps whatever procedure loading
    // left in place, logs first and then hands the message on unchanged.
    TWndMethod previous = WindowProc;
    WindowProc = [previous](TMessage& m) {
      if (gLog != nullptr) {
        gLog->messages.push_back(m.msg);
      }
      previous(m);
    };
  }
  // The names here must match FormText's "object FlxForm1", "object FlxIniCtrl1", "OnShow =
  // FormShow" and "OnDestroy = FormDestroy"; renaming either side breaks loading.
  static void Publish(Publisher<TDecoratedForm>& p) {
    p.Field("FlxForm1", &TDecoratedForm::FlxForm1);
    p.Field("FlxIniCtrl1", &TDecoratedForm::FlxIniCtrl1);
    p.Method("FormShow", &TDecoratedForm::FormShow);
    p.Method("FormDestroy", &TDecoratedForm::FormDestroy);
  }
  // Logging the position at show time lets a test see whether a stored placement was applied
  // before the form's own OnShow ran.
  void FormShow(TObject* /*sender*/) {
    if (gLog != nullptr) {
      gLog->events.push_back("show " + std::to_string(Left()) + "," + std::to_string(Top()));
    }
  }
  void FormDestroy(TObject* /*sender*/) {
    if (gLog != nullptr) {
      gLog->events.push_back("destroy");
    }
  }

  // Set by resource reading; FlxIniCtrl1 stays null when FormText is given no ini control.
  TFlxForm* FlxForm1 = nullptr;
  TFlxIniCtrl* FlxIniCtrl1 = nullptr;
};

// A form at 100,50 of 640 x 480 with a decorator of the given properties (one per line, indented by
// four blanks), optionally with an ini control before it.
std::string FormText(const std::string& decorator, const std::string& iniCtrl = "",
                     const std::string& form = "") {
  // The form argument is spliced in before the handlers, so it must be whole lines indented by two
  // blanks, e.g. "  FormStyle = fsMDIChild\n".
  std::string text =
      "object DecoratedForm: TDecoratedForm\n"
      "  Left = 100\n  Top = 50\n  Width = 640\n  Height = 480\n  Caption = 'Decorated'\n" +
      form + "  OnShow = FormShow\n  OnDestroy = FormDestroy\n";
  // The ini control is written ahead of the decorator, as the comment above describes; its
  // property lines need the same four-blank indent.
  if (!iniCtrl.empty()) {
    text += "  object FlxIniCtrl1: TFlxIniCtrl\n" + iniCtrl + "  end\n";
  }
  return text + "  object FlxForm1: TFlxForm\n" + decorator + "  end\nend\n";
}

class FlxFormTest : public fillstest::FillsTest {
 protected:
  void SetUp() override {
    FillsTest::SetUp();
    gLog = &fLog;
    // A delay of 1 keeps Show with an explode effect short in these headless tests.
    CreateFlxApplication()->EffectDelay = 1;
  }
  // gLog is cleared only after the base teardown, so anything that teardown triggers still finds
  // the fixture's live log.
  void TearDown() override {
    FillsTest::TearDown();
    gLog = nullptr;
  }
  // Owned by Application; each test frees its form itself.
  TDecoratedForm* Make(const std::string& text) { return new TDecoratedForm(Application, text); }

  FormLog fLog;
};

// ---- Messages and events ----

TEST_F(FlxFormTest, BroadcastsFireTheirEventsAndReachTheForm) {
  TDecoratedForm* form = Make(FormText("    Effect = deNone\n"));
  TFlxForm& deco = *form->FlxForm1;
  // Checked straight after Make: the hook is expected without any Show.
  ASSERT_TRUE(deco.Hooked()) << "installed once the form was loaded";
  std::vector<std::string> got;
  auto note = [&](const std::string& s) { got.push_back(s); };
  deco.OnMove = [&](TObject*) { note("move"); };
  // The three words are width, height and the WM_SIZE flag: SIZE_RESTORED with 632 x 453 gives
  // "size 632 453 0".
  deco.OnSize = [&](TObject*, WORD x, WORD y, WORD f) { note(Format("size %d %d %d", {x, y, f})); };
  deco.OnSysColorChange = [&](TObject*) { note("syscolor"); };
  deco.OnIniChange = [&](TObject*, const std::string& s) { note("ini " + s); };
  deco.OnDevModeChange = [&](TObject*, const std::string& s) { note("devmode " + s); };
  deco.OnFontChange = [&](TObject*) { note("font"); };
  deco.OnTimeChange = [&](TObject*) { note("time"); };
  deco.OnPaintIcon = [&](TObject*) { note("painticon"); };
  deco.OnSpoolerStatus = [&](TObject*, int v) { note(Format("spooler %d", {v})); };
  deco.OnCompacting = [&](TObject*, int v) { note(Format("compacting %d", {v})); };
  deco.OnAPMResume = [&](TObject*) { note("resume"); };
  deco.OnAPMCriticalResume = [&](TObject*) { note("critical"); };
  deco.OnDisplayChange = [&](TObject*, WORD x, WORD y, WORD f) {
    note(Format("display %d %d %d", {x, y, f}));
  };

  HWND h = form->Handle();
  // Arrays kept alive for the sends; their addresses travel in lParam and must come back to the
  // handlers as the strings "intl" and "printer".
  const char section[] = "intl";
  const char device[] = "printer";
  struct Case {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    const char* event;
  };
  // Worked cases: the spooler handler gets only the low word of lParam (3 of 3,9), WM_COMPACTING
  // 0x10 becomes 16, WM_POWER 2 and 3 pick the two resume events, and WM_DISPLAYCHANGE passes
  // width and height from lParam and the depth from wParam.
  const Case cases[] = {
      {WM_MOVE, 0, MAKELPARAM(110, 60), "move"},
      {WM_SIZE, SIZE_RESTORED, MAKELPARAM(632, 453), "size 632 453 0"},
      {WM_SYSCOLORCHANGE, 0, 0, "syscolor"},
      {WM_WININICHANGE, 0, reinterpret_cast<LPARAM>(section), "ini intl"},
      {WM_DEVMODECHANGE, 0, reinterpret_cast<LPARAM>(device), "devmode printer"},
      {WM_FONTCHANGE, 0, 0, "font"},
      {WM_TIMECHANGE, 0, 0, "time"},
      {WM_PAINTICON, 0, 0, "painticon"},
      {WM_SPOOLERSTATUS, 0, MAKELPARAM(3, 9), "spooler 3"},
      {WM_COMPACTING, 0x10, 0, "compacting 16"},
      {WM_POWER, 2, 0, "resume"},
      {WM_POWER, 3, 0, "critical"},
      {WM_DISPLAYCHANGE, 32, MAKELPARAM(1280, 1024), "display 1280 1024 32"},
  };
  // For each message exactly one event must fire, and the first message the form's wrapper logs
  // must be the one sent.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    got.clear();
    fLog.messages.clear();
    plat::SendMessage(h, c.msg, c.wParam, c.lParam);
    EXPECT_EQ(got, std::vector<std::string>{c.event});
    ASSERT_FALSE(fLog.messages.empty());
    EXPECT_EQ(fLog.messages[0], c.msg) << "the form still gets the message";
  }

  // Disabling must stop the events while the hook stays installed and the form still receives the
  // message.
  deco.SetEnabled(false);
  got.clear();
  fLog.messages.clear();
  plat::SendMessage(h, WM_FONTCHANGE, 0, 0);
  EXPECT_TRUE(got.empty()) << "a disabled decorator passes messages through untouched";
  EXPECT_EQ(fLog.messages, std::vector<UINT>{WM_FONTCHANGE});
  EXPECT_TRUE(deco.Hooked()) << "the hook stays";
  form->Free();
}

TEST_F(FlxFormTest, MovingCanBeCancelledAndSuspendRefused) {
  TDecoratedForm* form = Make(FormText(""));
  TFlxForm& deco = *form->FlxForm1;
  HWND h = form->Handle();
  std::vector<POINT> moves;
  bool cancelMove = true;
  deco.OnMoving = [&](TObject*, int x, int y, bool& cancel) {
    moves.push_back(POINT{x, y});
    cancel = cancelMove;
  };
  // Asks for a move to 300,200 with the size and Z order kept; OnMoving must see the target
  // exactly once.
  plat::SetWindowPos(h, nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].x, 300);
  EXPECT_EQ(moves[0].y, 200);
  RECT r;
  plat::GetWindowRect(h, r);
  // Cancelled: the window stays at the resource's left of 100.
  EXPECT_EQ(r.left, 100) << "Cancel adds SWP_NOMOVE";
  cancelMove = false;
  plat::SetWindowPos(h, nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  plat::GetWindowRect(h, r);
  EXPECT_EQ(r.left, 300);

  bool refuse = true;
  // WM_POWER with wParam 1 is the suspend request; the handler checks that Cancel arrives false
  // before setting it.
  deco.OnAPMSuspendRequest = [&](TObject*, bool& cancel) {
    EXPECT_FALSE(cancel) << "Cancel starts False";
    cancel = refuse;
  };
  // Refusal is reported to the sender as -1, granting as anything else.
  EXPECT_EQ(plat::SendMessage(h, WM_POWER, 1, 0), -1) << "a refused suspend answers -1";
  refuse = false;
  EXPECT_NE(plat::SendMessage(h, WM_POWER, 1, 0), -1);
  form->Free();
}

TEST_F(FlxFormTest, OwnShowAndDestroyRunAfterTheDecorators) {
  TDecoratedForm* form = Make(FormText("    IniUse = ioUseGlobal\n"));
  form->Show();
  Flush();
  EXPECT_TRUE(form->FlxForm1->RestoredOnce());
  form->Free();
  // The form's own handlers ran at 100,50, the resource position, and destroy came last.
  EXPECT_EQ(fLog.events, (std::vector<std::string>{"show 100,50", "destroy"}));
  std::string stored = FlxApplication->IniCtrl()->ReadString("Common", "DecoratedForm", "");
  // The last four fields are left, top, right and bottom: 100 + 640 = 740 and 50 + 480 = 530; the
  // third field is 1 for a normal window, as the state test below shows.
  EXPECT_EQ(stored, "200,0,1,100,50,740,530") << "saved on destroy into the global store";
}

TEST_F(FlxFormTest, WmDestroyReachesTheFormAlsoForMdiChildren) {
  // Each style is passed as the form argument of FormText, so one loop covers a normal form and an
  // MDI child.
  for (const char* style : {"  FormStyle = fsNormal\n", "  FormStyle = fsMDIChild\n"}) {
    SCOPED_TRACE(style);
    TDecoratedForm* form = Make(FormText("", "", style));
    HWND h = form->Handle();
    fLog.messages.clear();
    // Destroying the window directly, not through Free, must still deliver WM_DESTROY to the form
    // and unhook the decorator.
    plat::DestroyWindow(h);
    EXPECT_NE(std::find(fLog.messages.begin(), fLog.messages.end(), WM_DESTROY), fLog.messages.end());
    EXPECT_FALSE(form->FlxForm1->Hooked());
    form->Free();
  }
}

// ---- Limits ----

TEST_F(FlxFormTest, LimitsInPixelsAndScreenFractions) {
  // A negative limit is a fraction of the screen: -2 on a 1024-pixel width gives 512, and a
  // positive one is taken in pixels.
  TDecoratedForm* form = Make(FormText("    TrackMaxWidth = -2\n    TrackMinHeight = 200\n"));
  TFlxForm& deco = *form->FlxForm1;
  EXPECT_EQ(deco.EffectiveLimits().maxTrackWidth, 512) << "half of a 1024-pixel screen";
  EXPECT_EQ(deco.EffectiveLimits().minTrackHeight, 200);

  struct Case {
    const char* what;
    void (TFlxForm::*set)(int);
    int (TFlxForm::*get)() const;
    int value;
    int stored;
  };
  // The cases run in order and each depends on the ones before: min width 300 is taken, max width
  // 250 is refused below it and stays -2, min width 600 is refused above 512, max height 150 is
  // refused below min height 200, and -3 gives 768 / 3 = 256, above 200.
  const Case cases[] = {
      {"-101 refused", &TFlxForm::SetTrackMaxHeight, &TFlxForm::TrackMaxHeight, -101, 0},
      {"-100 taken", &TFlxForm::SetMaximizedPosX, &TFlxForm::MaximizedPosX, -100, -100},
      {"max width below min", &TFlxForm::SetTrackMinWidth, &TFlxForm::TrackMinWidth, 300, 300},
      {"refused max", &TFlxForm::SetTrackMaxWidth, &TFlxForm::TrackMaxWidth, 250, -2},
      {"min above max", &TFlxForm::SetTrackMinWidth, &TFlxForm::TrackMinWidth, 600, 300},
      {"max height below min", &TFlxForm::SetTrackMaxHeight, &TFlxForm::TrackMaxHeight, 150, 0},
      {"max height above min", &TFlxForm::SetTrackMaxHeight, &TFlxForm::TrackMaxHeight, -3, -3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    (deco.*c.set)(c.value);
    EXPECT_EQ((deco.*c.get)(), c.stored);
  }
  // MaximizedPosX of -100 is a hundredth of the 1024-pixel width, truncated to 10.
  EXPECT_EQ(deco.EffectiveLimits().maxLeft, 10);
  EXPECT_EQ(deco.EffectiveLimits().maxTrackHeight, 256);

  HWND h = form->Handle();
  // Asking for 900 x 100 is clamped by the limits to 512 wide and 200 tall.
  plat::SetWindowPos(h, nullptr, 0, 0, 900, 100, SWP_NOMOVE | SWP_NOZORDER);
  RECT r;
  plat::GetWindowRect(h, r);
  EXPECT_EQ(r.right - r.left, 512);
  EXPECT_EQ(r.bottom - r.top, 200);
  auto [minTrack, maxTrack] = fDisplay->Limits(h);
  EXPECT_EQ(maxTrack.cx, 512) << "the limits reach the display";
  EXPECT_EQ(minTrack.cy, 200);

  int calls = 0;
  // Once OnTrackInfo is set its values win: 900 is clamped to its 700, not to the stored 512.
  deco.OnTrackInfo = [&](TObject*, int& minW, int&, int& maxW, int&) {
    ++calls;
    minW = 50;
    maxW = 700;
  };
  plat::SetWindowPos(h, nullptr, 0, 0, 900, 300, SWP_NOMOVE | SWP_NOZORDER);
  plat::GetWindowRect(h, r);
  EXPECT_GT(calls, 0);
  EXPECT_EQ(r.right - r.left, 700) << "OnTrackInfo decides instead of the limits";
  form->Free();
}

// ---- Dropped files ----

TEST_F(FlxFormTest, DroppedNamesArriveUnchanged) {
  TDecoratedForm* form = Make(FormText("    AcceptFiles = True\n"));
  std::vector<std::string> names;
  int count = -1;
  POINT at{};
  form->FlxForm1->OnFMDragDrop = [&](TObject*, int fcount, int x, int y, TStrings* list) {
    count = fcount;
    at = POINT{x, y};
    for (int i = 0; i < list->Count(); ++i) {
      names.push_back((*list)[i]);
    }
  };
  form->Show();
  Flush();
  // A 300-character name and one with a space and mixed case must reach the handler as given.
  std::string longName = "/tmp/" + std::string(300, 'n') + ".txt";
  // Client point 30,40 turned into screen coordinates; the handler must get the client point back.
  POINT screen = plat::HeadlessDisplay::ClientPoint(form->Handle(), 30, 40);
  fDisplay->DropFiles(form->Handle(), {"/tmp/Mixed Case.txt", longName}, screen);
  Flush();
  EXPECT_EQ(count, 2);
  EXPECT_EQ(names, (std::vector<std::string>{"/tmp/Mixed Case.txt", longName}));
  EXPECT_EQ(at.x, 30);
  EXPECT_EQ(at.y, 40);

  // Turning AcceptFiles off must make the window refuse drops, so the handler never runs and count
  // stays -1.
  form->FlxForm1->SetAcceptFiles(false);
  count = -1;
  fDisplay->DropFiles(form->Handle(), {"/tmp/x"}, screen);
  Flush();
  EXPECT_EQ(count, -1) << "the window no longer takes drops";
  form->Free();
}

// ---- Stored settings ----

TEST_F(FlxFormTest, PlacementStringAndItsRestore) {
  TDecoratedForm* form = Make(FormText("    IniSaveOptions = [soPos]\n"));
  form->Show();
  Flush();
  TFlxForm& deco = *form->FlxForm1;
  EXPECT_EQ(deco.GetPlacementString(), "200,0,1,100,50,740,530");

  // The screen becomes 700 wide, so the stored right edge of 740 lies off screen; the 640-wide
  // form shifts to 700 - 640 = 60 while its top stays 50.
  form->SetBounds(0, 0, 640, 480);
  fDisplay->SetScreenSize(SIZE{700, 768});
  deco.RestorePlacement("200,0,1,100,50,740,530");
  EXPECT_EQ(form->Left(), 60) << "shifted left to end at the screen's right edge";
  EXPECT_EQ(form->Top(), 50);
  EXPECT_EQ(form->Width(), 640) << "soPos alone keeps the size";

  // With only soSize the position stays 5,6 and the size comes from the string: 420 - 100 = 320
  // and 250 - 50 = 200.
  deco.SetIniSaveOptions(TFlxFormIniSaveOptions{soSize});
  form->SetBounds(5, 6, 100, 100);
  deco.RestorePlacement("200,0,1,100,50,420,250");
  EXPECT_EQ(form->Left(), 5);
  EXPECT_EQ(form->Width(), 320);
  EXPECT_EQ(form->Height(), 200);

  int noData = 0;
  deco.OnNoRestoreData = [&](TObject* sender) {
    EXPECT_EQ(sender, &deco);
    ++noData;
  };
  // Five bad strings: empty, a first field of 201, six fields, eight fields and a non-number; each
  // must fire OnNoRestoreData once.
  deco.SetOptions(TFlxFormOptions{foAutoShow, foAutoCenter});
  form->SetBounds(5, 6, 100, 100);
  for (const char* bad : {"", "201,0,1,1,2,3,4", "200,0,1,1,2,3", "200,0,1,1,2,3,4,5", "200,x,1,1,2,3,4"}) {
    SCOPED_TRACE(bad);
    deco.RestorePlacement(bad);
  }
  EXPECT_EQ(noData, 5);
  // With foAutoCenter the 100-pixel form is centred on the 700-pixel screen, at 300.
  EXPECT_EQ(form->Left(), (700 - form->Width()) / 2) << "centred without valid data";
  form->Free();
}

TEST_F(FlxFormTest, PlacementColourAndFontThroughALinkedIniFile) {
  std::string ini = Home() + "/forms.ini";
  std::string deco =
      "    IniLink = FlxIniCtrl1\n    IniUse = ioUseLink\n    IniSaveOptions = [soColor, soFont, soPos, "
      "soSize, soState]\n    Section = 'Forms'\n";
  // Properties of the ini control: the file lives under the test's home directory.
  std::string store = "    IniFile = '" + ini + "'\n    IniPrefix = ppFixed\n    Target = itIniFile\n";
  TDecoratedForm* form = Make(FormText(deco, store));
  form->Show();
  Flush();
  // The changes are made after Show, so what Free saves is the new state, not the resource's.
  form->SetBounds(120, 70, 500, 300);
  form->SetColor(clTeal);
  form->Font()->SetName("Arial");
  form->Font()->SetSize(12);
  form->Font()->SetStyle(TFontStyles{fsBold, fsUnderline});
  form->Font()->SetColor(clRed);
  form->Free();

  TIniFile file(ini);
  // 120 + 500 = 620 and 70 + 300 = 370.
  EXPECT_EQ(file.ReadString("Forms", "DecoratedForm", ""), "200,0,1,120,70,620,370");
  EXPECT_EQ(file.ReadString("Forms", "DecoratedFormColor", ""), "clTeal");
  // Name, size, colour, then the four style flags bold, italic, underline and strikeout: bold and
  // underline give 1,0,1,0.
  EXPECT_EQ(file.ReadString("Forms", "DecoratedFormFont", ""), "Arial,12,clRed,1,0,1,0");

  TDecoratedForm* again = Make(FormText(deco, store));
  again->Show();
  Flush();
  EXPECT_EQ(again->Left(), 120);
  EXPECT_EQ(again->Width(), 500);
  EXPECT_EQ(again->Color(), clTeal);
  EXPECT_EQ(again->Font()->Name(), "Arial");
  EXPECT_EQ(again->Font()->Size(), 12);
  EXPECT_EQ(again->Font()->Style(), (TFontStyles{fsBold, fsUnderline}));
  EXPECT_EQ(again->Font()->Color(), clRed);
  // The restored left of 120 is already in place when the form's own OnShow runs.
  EXPECT_EQ(fLog.events.back(), "show 120,70") << "the form's own OnShow sees the restored place";

  // Narrowing the options to soPos before Free must delete the colour and font keys rather than
  // leave stale values.
  again->FlxForm1->SetIniSaveOptions(TFlxFormIniSaveOptions{soPos});
  again->Free();
  EXPECT_FALSE(TIniFile(ini).ValueExists("Forms", "DecoratedFormColor")) << "deleted when not saved";
  EXPECT_FALSE(TIniFile(ini).ValueExists("Forms", "DecoratedFormFont"));
}

// The stored show command brings the form back in its state, and the form's WindowState agrees with its
// window, whether the decorator restores while the form shows or on a form already shown.
TEST_F(FlxFormTest, StoredStatesComeBackAndWindowStateAgrees) {
  struct Case {
    const char* what;
    const char* stored;
    TWindowState state;
  };
  const std::vector<Case> cases = {
      {"saved maximized", "200,0,3,100,50,740,530", wsMaximized},
      {"saved minimized", "200,0,2,100,50,740,530", wsMinimized},
      {"saved normal", "200,0,1,110,60,750,540", wsNormal},
  };
  // Checks the form's WindowState and the window's zoomed and iconic flags together, so neither
  // can drift from the other.
  const auto agrees = [](TDecoratedForm* form, TWindowState state, const char* what) {
    EXPECT_EQ(form->WindowState(), state) << what;
    EXPECT_EQ(plat::IsZoomed(form->Handle()), state == wsMaximized) << what;
    EXPECT_EQ(plat::IsIconic(form->Handle()), state == wsMinimized) << what;
  };
  TFlxIniCtrl* global = CreateFlxApplication()->IniCtrl();
  for (const Case& c : cases) {
    // Written to the global store's Common section under the form's name before the form exists,
    // so the decorator finds it when the form shows.
    global->WriteString("Common", "DecoratedForm", c.stored);
    TDecoratedForm* form = Make(FormText("    IniUse = ioUseGlobal\n"));
    form->Show();
    Flush();
    agrees(form, c.state, c.what);
    // The string must read back unchanged, including the restored normal rectangle of a minimized
    // or maximized form.
    EXPECT_EQ(form->FlxForm1->GetPlacementString(), c.stored) << c.what << ": saved as it came";

    // Restored directly on the shown form, from each other state.
    for (const Case& other : cases) {
      // Every pair of states, including a state restored onto itself.
      form->FlxForm1->RestorePlacement(other.stored);
      Flush();
      agrees(form, other.state, (std::string(c.what) + ", then " + other.what).c_str());
    }
    form->Free();
    Flush();
  }
}

TEST_F(FlxFormTest, MalformedStoredSettingsCountAsNoData) {
  TFlxIniCtrl* global = CreateFlxApplication()->IniCtrl();
  // Placement, colour and font are all malformed, yet the test expects a single OnNoRestoreData
  // call and every property left as loaded.
  global->WriteString("Common", "DecoratedForm", "200,0,1,1,2,x,4");
  global->WriteString("Common", "DecoratedFormColor", "clNoSuchColour");
  global->WriteString("Common", "DecoratedFormFont", "Arial,12,clRed,1,x,0,0");
  TDecoratedForm* form =
      Make(FormText("    IniUse = ioUseGlobal\n    IniSaveOptions = [soColor, soFont, soPos]\n"));
  int noData = 0;
  form->FlxForm1->OnNoRestoreData = [&](TObject*) { ++noData; };
  TColor color = form->Color();
  std::string font = FontToString(*form->Font());
  EXPECT_NO_THROW(form->Show());
  Flush();
  EXPECT_EQ(noData, 1);
  EXPECT_EQ(form->Left(), 100);
  EXPECT_EQ(form->Color(), color);
  EXPECT_EQ(FontToString(*form->Font()), font);
  form->Free();
}

TEST_F(FlxFormTest, FontStrings) {
  TFont font;
  font.SetName("Courier New");
  font.SetSize(9);
  font.SetColor(TColor(0x123456));
  font.SetStyle(TFontStyles{fsItalic, fsStrikeOut});
  // A colour with no name is written as a $ and eight hex digits.
  EXPECT_EQ(FontToString(font), "Courier New,9,$00123456,0,1,0,1");
  struct Case {
    const char* text;
    bool taken;
    const char* after;
  };
  // A size that is not a number is taken and gives 10, but a style field that is not a number
  // refuses the whole string, as do a wrong field count and an unknown colour name.
  const Case cases[] = {
      {"Arial,12,clRed,1,0,1,0", true, "Arial,12,clRed,1,0,1,0"},
      {"Arial,big,clBlue,0,0,0,256", true, "Arial,10,clBlue,0,0,0,0"},  // size 10; only the low byte
      {"Arial,12,clRed,1,0,1", false, ""},
      {"Arial,12,clRed,1,0,1,0,0", false, ""},
      {"Arial,12,nocolour,1,0,1,0", false, ""},
      {"Arial,12,clRed,1,?,1,0", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TFont f;
    f.Assign(&font);
    EXPECT_EQ(StringToFont(c.text, f), c.taken);
    // A refused string must leave the font exactly as copied from the original.
    EXPECT_EQ(FontToString(f), c.taken ? std::string(c.after) : FontToString(font));
  }
}

// ---- Resolution and design mode ----

TEST_F(FlxFormTest, AdaptResolutionScalesEveryControlOnce) {
  // Designed at 120 PPI and shown at 96, controls grow by 120/96: 8,16,96,40 becomes 10,20,120,50
  // and the inner 4 and 24 become 5 and 30.
  TDecoratedForm* form = Make(FormText("    DesignPPI = 120\n    Options = [foAutoShow, foTryAdaptRes]\n"));
  auto* box = new TCustomControl(form);
  box->SetParent(form);
  box->SetBounds(8, 16, 96, 40);
  auto* inner = new TGraphicControl(form);
  inner->SetParent(box);
  inner->SetBounds(4, 4, 24, 12);
  form->Show();
  Flush();
  EXPECT_EQ(form->PixelsPerInch(), 96);
  EXPECT_EQ(box->Left(), 10);
  EXPECT_EQ(box->Top(), 20);
  EXPECT_EQ(box->Width(), 120);
  EXPECT_EQ(box->Height(), 50);
  EXPECT_EQ(inner->Left(), 5) << "controls inside windowed controls too";
  EXPECT_EQ(inner->Width(), 30);
  // Showing again must not scale a second time, or the width would become 150.
  form->Hide();
  form->Show();
  EXPECT_EQ(box->Width(), 120) << "only once";
  form->Free();
}

TEST_F(FlxFormTest, DesignModeRules) {
  TForm* designed = new TForm(nullptr);
  designed->SetDesigning(true);
  auto* first = new TFlxForm(designed);
  // The key comes from the class name TForm with its first letter dropped.
  EXPECT_EQ(first->IniKey(), "Form") << "the class name without its first letter";
  try {
    new TFlxForm(designed);
    ADD_FAILURE() << "a second decorator was accepted";
  } catch (const FlxEOneInstError& e) {
    EXPECT_EQ(e.Message(), "TFlxForm:\rInvalid owner (<>TForm) or second instance on a form");
  }
  // The refused decorator must not remain among the form's components.
  EXPECT_EQ(designed->ComponentCount(), 1) << "the refused one is gone again";
  EXPECT_FALSE(first->Hooked()) << "no hook while designing";
  designed->Free();

  TForm* running = new TForm(nullptr);
  new TFlxForm(running);
  EXPECT_NO_THROW(new TFlxForm(running)) << "the rule is not checked at run time";
  running->Free();
}

// ---- The explode effect ----

TEST_F(FlxFormTest, ExplodeRectanglesAreAPureSequence) {
  RECT window{100, 50, 740, 530};
  // From the cursor at 10,20 to the window: 40 rectangles, the first at 12,20,28,32 and the last
  // the window itself.
  std::vector<RECT> pass = ExplodeRects(POINT{10, 20}, window);
  ASSERT_EQ(pass.size(), 40u);
  EXPECT_TRUE(pass.back() == window) << "the last rectangle is the window";
  EXPECT_TRUE((pass[0] == RECT{12, 20, 28, 32}))
      << pass[0].left << "," << pass[0].top << "," << pass[0].right;
  std::vector<RECT> ext = ExplodeExtRects(POINT{10, 20}, window);
  // The extended sequence has twice as many rectangles; its middle one, index 39, sits on the
  // middle of the window's bottom edge.
  ASSERT_EQ(ext.size(), 80u);
  EXPECT_TRUE((ext[39] == RECT{55, 530, 75, 540})) << "the box reaches the middle of the bottom edge";
  EXPECT_TRUE(ext.back() == window);
  // Asking for 3 steps still gives the 40-rectangle sequence.
  EXPECT_EQ(ExplodeRects(POINT{0, 0}, window, 3).size(), 40u) << "3 steps or fewer become 40";
  std::vector<RECT> left = ExplodeRects(POINT{900, 700}, RECT{-50, -30, 50, 70});
  EXPECT_TRUE((left.back() == RECT{-50, -30, 50, 70})) << "negative coordinates truncate toward zero";
}

TEST_F(FlxFormTest, ExplodeDrawsOnTheScreenBeforeTheWindowShows) {
  struct Case {
    const char* effect;
    std::size_t rects;
  };
  // The logged count is twice the sequence length (40 and 80), so drawn rectangle i is compared
  // with pass[i % size], and the desktop must end unchanged.
  for (Case c : {Case{"deExplode", 80}, Case{"deExplodeExt", 160}, Case{"deNone", 0}}) {
    SCOPED_TRACE(c.effect);
    plat::Bitmap before = fDisplay->Desktop();
    fDisplay->ClearScreenFocusRects();
    TDecoratedForm* form = Make(FormText(std::string("    Effect = ") + c.effect + "\n"));
    // The cursor is placed where the sequences below start, so the expected rectangles match the
    // ones drawn.
    plat::SetCursorPos(10, 20);
    int presents = fDisplay->Presents();
    form->Show();
    Flush();
    RECT window;
    plat::GetWindowRect(form->Handle(), window);
    const auto& drawn = fDisplay->ScreenFocusRects();
    ASSERT_EQ(drawn.size(), c.rects);
    if (c.rects > 0) {
      std::vector<RECT> pass = std::string(c.effect) == "deExplode" ? ExplodeRects(POINT{10, 20}, window)
                                                                    : ExplodeExtRects(POINT{10, 20}, window);
      for (std::size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_TRUE(drawn[i].rect == pass[i % pass.size()]) << i;
        // Every outline must come before the window's first present, so none is drawn over the
        // shown window.
        EXPECT_EQ(drawn[i].presentsBefore, presents) << "drawn before the window's first present";
      }
      EXPECT_GT(fDisplay->Presents(), presents);
    }
    const plat::Bitmap& after = fDisplay->Desktop();
    bool same = true;
    for (int y = 0; y < after.Height() && same; ++y) {
      same = std::equal(after.ScanLine(y), after.ScanLine(y) + after.Width(), before.ScanLine(y));
    }
    EXPECT_TRUE(same) << "the desktop is as it was";

    fDisplay->ClearScreenFocusRects();
    form->Hide();
    // A show that comes from a status change must not run the effect again.
    plat::SendMessage(form->Handle(), WM_SHOWWINDOW, 1, 3);  // shown again by a status change
    EXPECT_TRUE(fDisplay->ScreenFocusRects().empty());
    form->Free();
  }
}

}  // namespace
