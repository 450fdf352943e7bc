// The About box as its form resource makes it: its looks, the flash over the memo as steps on the
// loop's clock, the links' hover looks and the addresses they hand to xdg-open, and its picture.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "editor/windows/FTPaboutF.h"
#include "tests/controls/ControlsFixture.h"
#include "tests/uisupport/ManualClock.h"

namespace {

using controlstest::ControlsTest;
using std::chrono::milliseconds;

class AboutBoxTest : public ControlsTest {
 protected:
  void SetUp() override {
    testsupport::TestClock();
    ControlsTest::SetUp();
  }

  TFTPabout* MakeBox(bool withClip) {
    if (withClip) {
      std::filesystem::copy_file(std::string(EDITOR_CLIPS_DIR) + "/lightng2.Avi", fDir.File("lightng2.Avi"));
    }
    return new TFTPabout(Application, fDir.Path());
  }

  // The pixel at a point of a control's client area.
  static COLORREF ColourAt(TCustomForm* form, const TControl* control, int x, int y) {
    RECT window;
    plat::GetWindowRect(form->Handle(), window);
    const POINT p = ScreenPoint(control, x, y);
    return plat::ToColorRef(PixelAt(form->Handle(), p.x - window.left, p.y - window.top));
  }

  // How many pixels of the control's client area have the colour.
  static int Count(TCustomForm* form, const TControl* control, COLORREF colour) {
    int n = 0;
    for (int y = 0; y < control->Height(); ++y) {
      for (int x = 0; x < control->Width(); ++x) {
        n += ColourAt(form, control, x, y) == colour ? 1 : 0;
      }
    }
    return n;
  }

  testsupport::TempDir fDir;
};

TEST_F(AboutBoxTest, ReadsItsLooksAndFillsTheMemoWhenShown) {
  TFTPabout* box = MakeBox(true);
  EXPECT_EQ(box->BorderStyle(), bsDialog);
  EXPECT_EQ(box->Position(), poScreenCenter);
  EXPECT_EQ(box->ClientWidth(), 255);
  EXPECT_EQ(box->ClientHeight(), 385);
  EXPECT_EQ(box->Memo1->BoundsRect(), (RECT{41, 32, 218, 199}));
  EXPECT_EQ(box->Memo1->Color(), clBlack);
  EXPECT_EQ(box->Memo1->Font()->Color(), clYellow);
  EXPECT_EQ(box->Memo1->Alignment(), taCenter);
  EXPECT_TRUE(box->Memo1->ReadOnly());
  EXPECT_EQ(box->Panel1->BoundsRect(), box->Memo1->BoundsRect());
  EXPECT_FALSE(box->Panel1->Visible());
  EXPECT_EQ(box->Panel1->BevelOuter(), bvLowered);
  EXPECT_EQ(box->Panel1->BevelWidth(), 5);
  EXPECT_EQ(box->Animate1->FileName(), fDir.File("lightng2.Avi"));
  EXPECT_EQ(box->Animate1->StopFrame(), 16);
  EXPECT_FALSE(box->Timer1->Enabled());
  EXPECT_EQ(box->Timer1->Interval(), 200u);
  EXPECT_EQ(box->FlxForm1->Effect(), deExplode);
  EXPECT_EQ(box->FlxForm1->IniKey(), "FTPabout");
  EXPECT_TRUE(box->FlxForm1->IniSaveOptions().Empty());
  EXPECT_EQ(box->FlxLabelFill1->Caption(), "FTP");
  EXPECT_EQ(box->Label1->Caption(), "Version 1.2");
  EXPECT_TRUE(box->Button1->Default());
  EXPECT_TRUE(box->Memo1->Lines()->Text().empty());
  EXPECT_FALSE(box->LkLabel3->Visible());

  box->Show();
  TUxCaptionList* captions = box->UxGradientCaption1->Captions();
  ASSERT_EQ(captions->Count(), 3);
  EXPECT_EQ(captions->Items(0)->Caption(), "Vantorel");
  EXPECT_EQ(captions->Items(0)->Font()->Color(), static_cast<TColor>(RGB(217, 241, 255)));
  EXPECT_EQ(captions->Items(0)->Font()->Style(), (TFontStyles{fsBold, fsItalic}));
  EXPECT_EQ(captions->Items(1)->Caption(), " - About...");
  EXPECT_EQ(captions->Items(2)->Caption(), "");
  EXPECT_TRUE(box->UxGradientCaption1->GradientInactive());
  for (TControl* shown :
       std::initializer_list<TControl*>{box->FlxLabelFill2, box->LkLabel1, box->LkLabel3, box->LkLabel5}) {
    EXPECT_TRUE(shown->Visible()) << shown->Name();
  }
  EXPECT_NE(box->Memo1->Lines()->Text().find("vantorel@example.org"), std::string::npos);
  EXPECT_TRUE(box->Timer1->Enabled());

  // The picture: a black memo with yellow text.
  Flush();
  std::string error;
  EXPECT_TRUE(fDisplay->WritePng(box->Handle(), fDir.File("FTPabout.png"), &error)) << error;
  if (const char* keep = std::getenv("CONTROLS_TEST_PNG_DIR")) {
    fDisplay->WritePng(box->Handle(), std::string(keep) + "/FTPabout.png", &error);
  }
  const int black = Count(box, box->Memo1, RGB(0, 0, 0));
  const int yellow = Count(box, box->Memo1, RGB(255, 255, 0));
  EXPECT_GT(black, box->Memo1->Width() * box->Memo1->Height() / 2);
  EXPECT_GT(yellow, 100);
}

// The flash on the loop's clock: the panel at 200 ms, the clip at 1,200, hidden at 2,200, the next
// flash at 22,200; the box paints in between; hiding the box stops it.
TEST_F(AboutBoxTest, FlashesAsTimedStepsAndStopsWhenHidden) {
  TFTPabout* box = MakeBox(true);
  box->Show();
  Flush();
  struct Step {
    int atMs;
    bool panel;
    bool playing;
  };
  int now = 0;
  auto advanceTo = [&](int ms) {
    testsupport::Advance(milliseconds(ms - now));
    now = ms;
  };
  for (const Step& s :
       {Step{199, false, false}, Step{200, true, false}, Step{1199, true, false}, Step{1200, true, true},
        Step{2199, true, true}, Step{2200, false, false}, Step{22199, false, false}, Step{22200, true, false},
        Step{23200, true, true}, Step{24200, false, false}}) {
    advanceTo(s.atMs);
    EXPECT_EQ(box->Panel1->Visible(), s.panel) << s.atMs;
    if (s.playing) {
      EXPECT_TRUE(box->Animate1->Active()) << s.atMs;
    }
    if (s.atMs == 200) {
      // While the panel waits for its clip, the box still paints: the panel covers the memo in black.
      box->Invalidate();
      Flush();
      EXPECT_EQ(Count(box, box->Memo1, RGB(255, 255, 0)), 0);
      EXPECT_EQ(ColourAt(box, box->Panel1, 88, 83), RGB(0, 0, 0));
    }
  }

  advanceTo(44200);
  EXPECT_TRUE(box->Panel1->Visible());
  box->Hide();
  EXPECT_FALSE(box->Timer1->Enabled());
  EXPECT_FALSE(box->Panel1->Visible());
  EXPECT_FALSE(box->Animate1->Active());
  advanceTo(90000);
  EXPECT_FALSE(box->Panel1->Visible());

  // Shown again, it flashes 200 ms after opening once more.
  box->Show();
  advanceTo(90200);
  EXPECT_TRUE(box->Panel1->Visible());
}

// Without its clip the flash shows an empty black panel; all else works.
TEST_F(AboutBoxTest, MissingClipLeavesTheFlashEmpty) {
  TFTPabout* box = MakeBox(false);
  box->Show();
  testsupport::Advance(milliseconds(200));
  testsupport::Advance(milliseconds(1000));
  EXPECT_EQ(box->Animate1->FrameCount(), 0);
  EXPECT_TRUE(box->Panel1->Visible());
  Flush();
  EXPECT_EQ(ColourAt(box, box->Animate1, 80, 70), RGB(0, 0, 0));
  testsupport::Advance(milliseconds(1000));
  EXPECT_FALSE(box->Panel1->Visible());
  box->Button1Click(nullptr);
  EXPECT_FALSE(box->Visible());
}

// Hovering a link turns it blue, bold and underlined, leaving it black and bold; a click hands the
// address to xdg-open (a recording one first on PATH).
TEST_F(AboutBoxTest, LinksLightUpAndOpenTheirAddresses) {
  testsupport::TempDir bin;
  const std::string record = bin.File("opened.txt");
  const std::string opener = bin.Write("xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + record + "'\n");
  ::chmod(opener.c_str(), 0755);
  testsupport::ScopedEnv path("PATH", bin.Path() + ":" + std::getenv("PATH"));

  TFTPabout* box = MakeBox(true);
  auto waker = std::make_shared<plat::Waker>();
  box->SetOpenerWaker(waker);
  box->Show();
  Flush();

  struct Link {
    TLkLabel* label;
    const char* address;
  };
  for (const Link& link : {Link{box->LkLabel3, "mailto:vantorel@example.org"},
                           Link{box->LkLabel5, "https://vantorel.example.org/"}}) {
    TLkLabel* label = link.label;
    fDisplay->MouseMove(ScreenPoint(label, label->Width() / 2, label->Height() / 2));
    Flush();
    EXPECT_EQ(label->Font()->Color(), clBlue) << label->Name();
    EXPECT_EQ(label->Font()->Style(), (TFontStyles{fsBold, fsUnderline})) << label->Name();
    fDisplay->MouseMove(ScreenPoint(box->Button1, 5, 5));
    Flush();
    EXPECT_EQ(label->Font()->Color(), clBlack) << label->Name();
    EXPECT_EQ(label->Font()->Style(), (TFontStyles{fsBold})) << label->Name();

    fDisplay->Click(ScreenPoint(label, label->Width() / 2, label->Height() / 2));
    Flush();
    ASSERT_FALSE(box->Opened().empty());
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!box->Opened().back()->Finished() && std::chrono::steady_clock::now() < until) {
      pollfd p{waker->Fd(), POLLIN, 0};
      ::poll(&p, 1, 1000);
      waker->Clear();
    }
    ASSERT_TRUE(box->Opened().back()->Finished());
    EXPECT_EQ(box->Opened().back()->ExitCode(), 0);
  }
  EXPECT_EQ(testsupport::ReadFile(record), "mailto:vantorel@example.org\nhttps://vantorel.example.org/\n");
}

}  // namespace
