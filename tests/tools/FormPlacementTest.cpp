// Form placement on headless forms: the keys read back (screen suffix, resolution, state, border style,
// rectangles off the screen or reversed), when saves happen ("Visible", never-shown forms), the focused
// control, size limits and PreventResize, default names, quoting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/tools/ToolsRegister.h"
#include "framework/classes/FormResource.h"
#include "framework/rtl/SysUtils.h"
#include "framework/stdctrls/ExtCtrls.h"
#include "platform/sys/Profile.h"
#include "tests/controls/ControlsFixture.h"
#include "tests/support/TempDir.h"
#include "tests/tools/StorageClasses.h"

namespace {

// Builds the resource text for a 300x200 form at 100,50 with two edits and a TFormStorage that
// uses place.ini; formProps land before the form's bounds and storageProps inside the storage
// object, so each test can add form or storage properties without repeating the rest.
std::string PlacementForm(const std::string& formProps, const std::string& storageProps) {
  return "object StorageForm: TStorageForm\n" + formProps +
         "  Left = 100\n"
         "  Top = 50\n"
         "  Width = 300\n"
         "  Height = 200\n"
         "  object Edit1: TEdit\n"
         "    Left = 8\n"
         "    Top = 8\n"
         "    Width = 100\n"
         "    Height = 21\n"
         "  end\n"
         "  object Edit2: TEdit\n"
         "    Left = 8\n"
         "    Top = 40\n"
         "    Width = 100\n"
         "    Height = 21\n"
         "  end\n"
         "  object FormStorage1: TFormStorage\n"
         "    IniFileName = 'place.ini'\n" +
         storageProps +
         "  end\n"
         "end\n";
}

// Each test streams a fresh TStorageForm from PlacementForm and checks the placement keys in
// section TStorageForm of the profile file place.ini.
class PlacementTest : public controlstest::ControlsTest {
 protected:
  // A new TempHome per test keeps one test's saved placement from being restored in the next; the
  // registrations come before any form is read from its resource text.
  void SetUp() override {
    ControlsTest::SetUp();
    fHome = std::make_unique<testsupport::TempHome>();
    RegisterToolComponents();
    RegisterClass<TStorageForm>();
  }
  // The base teardown runs first, so the temporary home still exists for anything done there to
  // forms that Application still owns.
  void TearDown() override {
    ControlsTest::TearDown();
    fHome.reset();
  }

  // The form is owned by Application, so forms a test leaves open are freed with it; reading the
  // resource also creates FormStorage1 with its settings.
  static TStorageForm* NewForm(const std::string& formProps = "", const std::string& storageProps = "") {
    auto* form = new TStorageForm(Application);
    ReadComponentResource(form, PlacementForm(formProps, storageProps));
    return form;
  }
  // The resource names only 'place.ini'; this is where the tests expect the storage to resolve it,
  // and where they read and write.
  static std::string IniPath() { return plat::ProfileFilePath("place.ini"); }
  // fmCreate replaces any earlier file, so each case starts from exactly the text it gives; the
  // directory is made first because the temporary home may not have it yet.
  static void WriteIni(const std::string& text) {
    ForceDirectories(ExtractFileDir(IniPath()));
    TStringStream stream(text);
    TFileStream file(IniPath(), fmCreate);
    file.CopyFrom(stream, 0);
  }
  static std::string Key(const std::string& key) {
    return plat::GetPrivateProfileString("TStorageForm", key, "<none>", IniPath());
  }
  // Reads the platform window's rectangle so tests can check that the window itself moved, not
  // only the form's BoundsRect.
  static RECT WindowRect(TForm* form) {
    RECT r;
    plat::GetWindowRect(form->Handle(), r);
    return r;
  }

  std::unique_ptr<testsupport::TempHome> fHome;
};

TEST_F(PlacementTest, RestoredPositions) {
  struct Case {
    const char* what;
    std::string formProps;
    std::string ini;
    RECT expected;
  };
  // Rectangles are left,top,right,bottom and the designed form is 100,50,400,250. Off the screen,
  // 2000,-500,2300,-300 keeps its 300x200 size and moves so its right edge is at 1024 and its top
  // at 0, giving 724,0,1024,200. In "50,x,350" the readable left and right are used and top and
  // bottom come from the form, giving 50,50,350,250. A dialog takes the stored position 10,20 but
  // keeps 300 by 200, giving 310,220.
  const std::vector<Case> cases = {
      {"the key of this screen size wins",
       "",
       "NormPos=50,60,350,260\nNormPos(1024x768)=10,20,310,220\nNormPos(800x600)=1,1,2,2\n",
       {10, 20, 310, 220}},
      {"the plain key when this screen size has none",
       "",
       "NormPos(800x600)=1,1,201,201\nNormPos=50,60,350,260\n",
       {50, 60, 350, 260}},
      {"blanks separate numbers too", "", "NormPos=50 60 ,350, 260\n", {50, 60, 350, 260}},
      {"a missing resolution still restores", "", "NormPos=50,60,350,260\n", {50, 60, 350, 260}},
      {"another resolution restores no position",
       "",
       "PixelsPerInch=120\nNormPos=50,60,350,260\n",
       {100, 50, 400, 250}},
      {"damaged numbers take the form's own", "", "NormPos=50,x,350\n", {50, 50, 350, 250}},
      {"a dialog keeps its designed size",
       "  BorderStyle = bsDialog\n",
       "NormPos=10,20,700,700\n",
       {10, 20, 310, 220}},
      {"a reversed rectangle is ignored", "", "NormPos=350,260,50,60\n", {100, 50, 400, 250}},
      {"a rectangle without height is ignored", "", "NormPos=50,60,350,60\n", {100, 50, 400, 250}},
      {"a rectangle off the screen comes onto it", "", "NormPos=2000,-500,2300,-300\n", {724, 0, 1024, 200}},
      {"a centred form is placed where it was",
       "  Position = poScreenCenter\n",
       "NormPos=5,6,305,206\n",
       {5, 6, 305, 206}},
  };
  // Each case writes its file before the form is created, because the restore happens when the
  // form is shown; the file is rewritten for the next case, so whatever this form saves when freed
  // does not carry over.
  for (const Case& c : cases) {
    WriteIni("[TStorageForm]\n" + c.ini);
    TStorageForm* form = NewForm(c.formProps);
    form->Show();
    // Both the window and BoundsRect are checked, so the form's idea of its bounds must agree with
    // the window it placed.
    EXPECT_EQ(WindowRect(form), c.expected) << c.what;
    EXPECT_EQ(form->BoundsRect(), c.expected) << c.what;
    form->Free();
  }
}

TEST_F(PlacementTest, RestoredStates) {
  struct Case {
    const char* what;
    std::string ini;
    bool main;
    TWindowState state;
    bool appMinimized;
  };
  const std::vector<Case> cases = {
      {"ShowCmd 3 maximizes", "ShowCmd=3\n", false, wsMaximized, false},
      {"with another resolution the state still applies",
       "ShowCmd=3\nPixelsPerInch=120\nNormPos=1,1,100,100\n", false, wsMaximized, false},
      {"ShowCmd 2 minimizes another form", "ShowCmd=2\n", false, wsMinimized, false},
      // The form's window is minimized with the application, and its WindowState follows the window.
      {"ShowCmd 2 on the main form minimizes the application", "ShowCmd=2\n", true, wsMinimized, true},
      {"ShowCmd 1", "ShowCmd=1\n", true, wsNormal, false},
      {"an unknown ShowCmd keeps the default", "ShowCmd=8\n", false, wsNormal, false},
  };
  // A main form is set only for the case that needs it, because ShowCmd 2 on the main form
  // minimizes the whole application.
  for (const Case& c : cases) {
    WriteIni("[TStorageForm]\n" + c.ini);
    TStorageForm* form = NewForm();
    if (c.main) {
      Application->SetMainForm(form);
    }
    form->Show();
    Flush();  // the application's minimizing is posted
    EXPECT_EQ(form->WindowState(), c.state) << c.what;
    // The window counts as iconic when the form is minimized itself or when the application was
    // minimized with it.
    EXPECT_EQ(plat::IsIconic(form->Handle()), c.state == wsMinimized || c.appMinimized) << c.what;
    EXPECT_EQ(plat::IsZoomed(form->Handle()), c.state == wsMaximized) << c.what;
    // The main form is cleared before Free, so the next case starts with no main form.
    if (c.main) {
      Application->SetMainForm(nullptr);
    }
    form->Free();
  }
  // The main form of a default position opens maximized unless a state is stored.
  WriteIni("[TStorageForm]\n");
  // The section is empty, so with poDefault on the main form no stored state overrides the
  // maximized opening; the form is left to Application.
  TStorageForm* form = NewForm("  Position = poDefault\n");
  Application->SetMainForm(form);
  form->Show();
  EXPECT_EQ(form->WindowState(), wsMaximized);
}

// A window maximized or minimized by its caption's buttons (not through WindowState) is saved so, and the
// form's WindowState says so both before the save and after the restore.
TEST_F(PlacementTest, AStateSetOnTheWindowIsSavedAndComesBack) {
  struct Case {
    const char* what;
    int showCmd;
    TWindowState state;
    const char* saved;
  };
  const std::vector<Case> cases = {
      {"maximized", SW_MAXIMIZE, wsMaximized, "3"},
      {"minimized", SW_MINIMIZE, wsMinimized, "2"},
      {"restored", SW_RESTORE, wsNormal, "1"},
  };
  for (const Case& c : cases) {
    WriteIni("[TStorageForm]\n");
    TStorageForm* form = NewForm();
    form->Show();
    // Maximizing first makes every case a real change, so SW_RESTORE has something to restore from
    // rather than being a no-op on a normal window.
    plat::ShowWindow(form->Handle(), SW_MAXIMIZE);
    plat::ShowWindow(form->Handle(), c.showCmd);
    EXPECT_EQ(form->WindowState(), c.state) << c.what << ": the form follows its window";
    // Freeing a shown form that was never closed still saves, which is what the next check reads.
    form->Free();
    EXPECT_EQ(Key("ShowCmd"), c.saved) << c.what;

    TStorageForm* again = NewForm();
    again->Show();
    // Posted state changes must be handled before the restored state is checked.
    Flush();
    EXPECT_EQ(again->WindowState(), c.state) << c.what << ": restored";
    EXPECT_EQ(plat::IsZoomed(again->Handle()), c.state == wsMaximized) << c.what;
    EXPECT_EQ(plat::IsIconic(again->Handle()), c.state == wsMinimized) << c.what;
    again->Free();
  }
}

TEST_F(PlacementTest, VisibleIsZeroOnCloseAndOneWhenDestroyedOpen) {
  TStorageForm* form = NewForm();
  form->Show();
  // SetBounds takes width and height while NormPos stores right and bottom: 20+320 gives 340 and
  // 30+230 gives 260.
  form->SetBounds(20, 30, 320, 230);
  // Close saves Visible=0, the plain NormPos, the one keyed by screen size, and ShowCmd=1 for a
  // normal window.
  form->Close();
  EXPECT_EQ(Key("Visible"), "0");
  EXPECT_EQ(Key("NormPos(1024x768)"), "20,30,340,260");
  EXPECT_EQ(Key("NormPos"), "20,30,340,260");
  EXPECT_EQ(Key("ShowCmd"), "1");
  form->Free();  // saved at close, not again
  EXPECT_EQ(Key("Visible"), "0");

  TStorageForm* open = NewForm();
  open->Show();
  // The second form restores what the first one saved at close.
  EXPECT_EQ(open->BoundsRect(), (RECT{20, 30, 340, 260}));
  open->SetBounds(40, 30, 320, 230);
  // Ending the program while the form is open saves Visible=1 and the moved bounds, 40+320 giving
  // a right edge of 360.
  FreeApplication();  // the program ends with the form open
  EXPECT_EQ(Key("Visible"), "1");
  EXPECT_EQ(Key("NormPos"), "40,30,360,260");
}

TEST_F(PlacementTest, ANeverShownFormWritesNothing) {
  // A form freed without ever being shown has nothing to save, so not even the file is created.
  TStorageForm* form = NewForm();
  form->Free();
  EXPECT_FALSE(FileExists(IniPath()));
  // Saving by hand is refused before a restore while Active, allowed when not Active.
  TStorageForm* second = NewForm();
  // Still Active and not yet restored, SaveNow is refused and the file stays absent.
  second->FormStorage1->SaveNow();
  EXPECT_FALSE(FileExists(IniPath()));
  second->FormStorage1->SetActive(false);
  // Once inactive, SaveNow writes even for a form never shown, and records it as not visible.
  second->FormStorage1->SaveNow();
  EXPECT_EQ(Key("Visible"), "0");
}

TEST_F(PlacementTest, TheFocusedControlComesBackWithItsOption) {
  // fpActiveControl must be listed for the focused control's name to be saved at close and focused
  // again on Show.
  TStorageForm* form = NewForm("", "    Options = [fpState, fpPosition, fpActiveControl]\n");
  form->Show();
  form->Edit2->SetFocus();
  form->Close();
  EXPECT_EQ(Key("ActiveControl"), "Edit2");
  form->Free();
  TStorageForm* fresh = NewForm("", "    Options = [fpState, fpPosition, fpActiveControl]\n");
  fresh->Show();
  EXPECT_EQ(fresh->ActiveControl(), fresh->Edit2);
  EXPECT_TRUE(fresh->Edit2->Focused());
  fresh->Free();
  // Without the option the focus is left alone; a name that no focusable control has is ignored.
  TStorageForm* plain = NewForm();
  plain->Show();
  // Without fpActiveControl the restore leaves focus on the first edit even though the file still
  // names Edit2.
  EXPECT_EQ(plain->ActiveControl(), plain->Edit1);
  plain->Free();
  // FormStorage1 is a component of the form but not a control that can take focus, so the stored
  // name is ignored.
  WriteIni("[TStorageForm]\nActiveControl=FormStorage1\n");
  TStorageForm* odd = NewForm("", "    Options = [fpActiveControl]\n");
  odd->Show();
  EXPECT_EQ(odd->ActiveControl(), odd->Edit1);
}

TEST_F(PlacementTest, PreventResizePinsTheSizeAndGraysTheMenu) {
  // PreventResize removes the maximize icon and pins both tracking limits to the designed 300x200.
  TStorageForm* form = NewForm("", "    PreventResize = True\n");
  form->Show();
  HWND h = form->Handle();
  EXPECT_FALSE(form->BorderIcons().Contains(biMaximize));
  MINMAXINFO info{};
  // A large maximum is offered so that the answer of 300 by 200 shows the storage overrode it.
  info.ptMaxTrackSize = POINT{2000, 2000};
  plat::SendMessage(h, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMinTrackSize.x, 300);
  EXPECT_EQ(info.ptMinTrackSize.y, 200);
  EXPECT_EQ(info.ptMaxTrackSize.x, 300);
  EXPECT_EQ(info.ptMaxTrackSize.y, 200);
  // Every sizing border and corner answers "nowhere".
  RECT r = WindowRect(form);
  // One pixel inside the left, right, top and bottom edges, and the top-left and bottom-right
  // corners.
  const POINT borders[] = {{r.left + 1, r.top + 100}, {r.right - 1, r.top + 100},
                           {r.left + 150, r.top + 1}, {r.left + 150, r.bottom - 1},
                           {r.left + 1, r.top + 1},   {r.right - 1, r.bottom - 1}};
  for (POINT p : borders) {
    // Coordinates are packed as 16-bit words, as WM_NCHITTEST expects screen points.
    EXPECT_EQ(
        plat::SendMessage(h, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y))),
        HTNOWHERE)
        << p.x << "," << p.y;
  }
  // A point well inside still hits the client area, so only the sizing frame is switched off.
  EXPECT_EQ(plat::SendMessage(h, WM_NCHITTEST, 0,
                              MAKELPARAM(static_cast<WORD>(r.left + 150), static_cast<WORD>(r.top + 60))),
            HTCLIENT);
  // Size and Maximize are greyed in the system menu while Move stays available.
  plat::HMENU menu = plat::InitSystemMenu(h);
  EXPECT_EQ(plat::GetMenuState(menu, SC_SIZE, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
  EXPECT_EQ(plat::GetMenuState(menu, SC_MAXIMIZE, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
  EXPECT_EQ(plat::GetMenuState(menu, SC_MOVE, MF_BYCOMMAND) & MF_GRAYED, 0u);

  // Turned off, the form sizes again and gets its maximize button back.
  form->FormStorage1->SetPreventResize(false);
  // Turning PreventResize off brings back the maximize icon and the left border answers HTLEFT
  // again.
  EXPECT_TRUE(form->BorderIcons().Contains(biMaximize));
  EXPECT_EQ(plat::SendMessage(h, WM_NCHITTEST, 0,
                              MAKELPARAM(static_cast<WORD>(r.left + 1), static_cast<WORD>(r.top + 100))),
            HTLEFT);
}

// Only the limits set on the storage are changed: minimum width becomes 250 and maximum height
// 400, while the minimum height 27, maximum width 1036 and maximum position -4 already in the
// record pass through unchanged.
TEST_F(PlacementTest, LimitsReachTheWindowsRecord) {
  TStorageForm* form =
      NewForm("", "    MinMaxInfo.MinTrackWidth = 250\n    MinMaxInfo.MaxTrackHeight = 400\n");
  form->Show();
  MINMAXINFO info{};
  info.ptMinTrackSize = POINT{112, 27};
  info.ptMaxTrackSize = POINT{1036, 780};
  info.ptMaxPosition = POINT{-4, -4};
  plat::SendMessage(form->Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMinTrackSize.x, 250);
  EXPECT_EQ(info.ptMinTrackSize.y, 27);
  EXPECT_EQ(info.ptMaxTrackSize.x, 1036);
  EXPECT_EQ(info.ptMaxTrackSize.y, 400);
  EXPECT_EQ(info.ptMaxPosition.x, -4);
  // Without limits the hook goes.
  TWinMinMaxInfo none;
  // A TWinMinMaxInfo with nothing set removes the hook, so the 112 already in the record is left
  // as it is.
  form->FormStorage1->SetMinMaxInfo(&none);
  info.ptMinTrackSize = POINT{112, 27};
  plat::SendMessage(form->Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMinTrackSize.x, 112);
}

TEST_F(PlacementTest, DefaultFileAndSectionNames) {
  // The default names come from the owner: on a form the section is the form's class and the
  // options are fpState and fpPosition; with UseRegistry the file name becomes a key under
  // Software.
  auto* form = new TStorageForm(Application);
  auto* onForm = new TFormPlacement(form);
  EXPECT_EQ(onForm->IniFileName(), "tools_tests.INI");
  EXPECT_EQ(onForm->IniSection(), "TStorageForm");
  EXPECT_EQ(onForm->Options(), (TPlacementOptions{fpState, fpPosition}));
  onForm->SetUseRegistry(true);
  EXPECT_EQ(onForm->IniFileName(), "Software\\tools_tests");

  // A panel with no parent gives its own name and no options; once parented to the form, the
  // section becomes the form's class followed by the panel's name, with no separator.
  auto* panel = new TPanel(form);
  panel->SetName("Panel1");
  auto* onLoosePanel = new TFormPlacement(panel);
  EXPECT_EQ(onLoosePanel->IniSection(), "Panel1");
  EXPECT_TRUE(onLoosePanel->Options().Empty());
  panel->SetParent(form);
  EXPECT_EQ(onLoosePanel->IniSection(), "TStorageFormPanel1");
  // A plain component owned by the form joins the form's class and its own name with a dot.
  auto* owner = new TComponent(form);
  owner->SetName("Holder");
  EXPECT_EQ((new TFormPlacement(owner))->IniSection(), "TStorageForm.Holder");
  auto* loose = new TComponent(nullptr);
  loose->SetName("Loose");
  auto* onLoose = new TFormPlacement(loose);
  EXPECT_EQ(onLoose->IniSection(), "Loose");
  loose->Free();
  // With no owner there is no name to use, so the section is empty.
  TFormPlacement orphan(nullptr);
  EXPECT_EQ(orphan.IniSection(), "");

  // At design time the stored (empty) values are what the readers give.
  onForm->SetDesigning(true);
  EXPECT_EQ(onForm->IniFileName(), "");
  EXPECT_EQ(onForm->IniSection(), "");
}

TEST_F(PlacementTest, QuotedValuesReadBackWithTheirQuotes) {
  TFormPlacement placement(nullptr);
  placement.SetIniFileName("place.ini");
  // Quotes, paired or not, come back exactly as written, including a lone quote and a half-quoted
  // value.
  for (const std::string value : {"\"quoted\"", "'single'", "\"", "\"half", "plain"}) {
    placement.WriteSetting("Q", "k", value);
    EXPECT_EQ(placement.ReadSetting("Q", "k", ""), value) << value;
  }
  placement.WriteSetting("Q", "hex", "0x1F");
  // Integers read as hexadecimal with 0x, so 0x1F gives 31; a bad digit or a missing key gives the
  // default.
  EXPECT_EQ(placement.ReadIntSetting("Q", "hex", -1), 31);
  placement.WriteSetting("Q", "bad", "0x1G");
  EXPECT_EQ(placement.ReadIntSetting("Q", "bad", -1), -1);
  EXPECT_EQ(placement.ReadIntSetting("Q", "missing", 7), 7);
}

TEST_F(PlacementTest, LinksAreToldOfSavesAndRestores) {
  TStorageForm* form = NewForm();
  std::vector<std::string> told;
  // The link is told of the restore when the form is shown and of the save when it is closed, in
  // that order.
  TPlacementLink link;
  link.OnSave = [&told](TObject*) { told.push_back("save"); };
  link.OnLoad = [&told](TObject*) { told.push_back("load"); };
  link.SetPlacement(form->FormStorage1);
  form->Show();
  form->Close();
  EXPECT_EQ(told, (std::vector<std::string>{"load", "save"}));
  form->Free();
  // Freeing the form clears the link's placement, so the link no longer points at the freed
  // storage.
  EXPECT_EQ(link.Placement(), nullptr);
}

}  // namespace
