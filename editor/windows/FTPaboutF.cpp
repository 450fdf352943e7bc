/*
 * Implements the About box. FormShow fills the captions, links and memo and starts the timer;
 * Timer1Timer steps the flash through the FlashStep cycle; FormHide stops the clip and the timer.
 * fStep is the state shared by showing, hiding and ticks. The links start xdg-open as child
 * processes whose records stay in fOpened until they finish.
 */
#include "editor/windows/FTPaboutF.h"

#include <algorithm>

#include "editor/windows/EditorWindows.h"

namespace {

// Timer intervals in milliseconds: the first flash after showing, the gap between a flash's steps,
// and the wait from one flash's end to the next one's start.
constexpr unsigned kFirstFlashDelay = 200;
constexpr unsigned kFlashStepDelay = 1000;
constexpr unsigned kFlashPeriod = 20000;
// The clip's frames that one flash plays.
constexpr int kFlashFirstFrame = 1;
constexpr int kFlashLastFrame = 9;

// The memo's lines in order; the empty strings give blank lines between groups.
const char* const kContactLines[] = {
    "Vostrelin's FTP Vantorel",      "", "Write, check and run",
    "FTP transfer scripts.",         "", "Questions, ideas and reports:",
    "vantorel@example.org",          "", "News and updates:",
    "https://vantorel.example.org/",
};

}  // namespace

TFTPabout::TFTPabout(TComponent* owner, const std::string& programFolder)
    : TForm(owner), fProgramFolder(EditorProgramFolder(programFolder)) {
  RegisterEditorWindowComponents();
  InitFromResource(kFTPaboutForm);
}

void TFTPabout::Publish(Publisher<TFTPabout>& p) {
  p.Field("FlxFill1", &TFTPabout::FlxFill1);
  p.Field("Memo1", &TFTPabout::Memo1);
  p.Field("Panel1", &TFTPabout::Panel1);
  p.Field("Animate1", &TFTPabout::Animate1);
  p.Field("FlxLabelFill1", &TFTPabout::FlxLabelFill1);
  p.Field("FlxLabelFill2", &TFTPabout::FlxLabelFill2);
  p.Field("Label1", &TFTPabout::Label1);
  p.Field("LkLabel1", &TFTPabout::LkLabel1);
  p.Field("LkLabel3", &TFTPabout::LkLabel3);
  p.Field("LkLabel5", &TFTPabout::LkLabel5);
  p.Field("Button1", &TFTPabout::Button1);
  p.Field("Timer1", &TFTPabout::Timer1);
  p.Field("UxGradientCaption1", &TFTPabout::UxGradientCaption1);
  p.Field("FlxForm1", &TFTPabout::FlxForm1);
  p.Method("FormCreate", &TFTPabout::FormCreate);
  p.Method("FormShow", &TFTPabout::FormShow);
  p.Method("FormHide", &TFTPabout::FormHide);
  p.Method("Timer1Timer", &TFTPabout::Timer1Timer);
  p.Method("LkLabel3MouseEnter", &TFTPabout::LkLabel3MouseEnter);
  p.Method("LkLabel3MouseExit", &TFTPabout::LkLabel3MouseExit);
  p.Method("LkLabel3Click", &TFTPabout::LkLabel3Click);
  p.Method("LkLabel5Click", &TFTPabout::LkLabel5Click);
  p.Method("Button1Click", &TFTPabout::Button1Click);
}

void TFTPabout::FormCreate(TObject*) {
  GetApplication()->ProcessMessages();
  Animate1->SetFileName(fProgramFolder + "lightng2.Avi");
  FlxLabelFill1->BringToFront();
}

void TFTPabout::SetCaptions() {
  TUxCaptionList* captions = UxGradientCaption1->Captions();
  // Adds captions until there are at least three, so Items(0) to Items(2) exist; extra captions
  // from the resource stay.
  while (captions->Count() < 3) {
    captions->Add();
  }
  TUxCaption* name = captions->Items(0);
  name->SetCaption("Vantorel");
  name->Font()->SetStyle(TFontStyles{fsBold, fsItalic});
  name->Font()->SetColor(static_cast<TColor>(RGB(217, 241, 255)));
  name->SetParentFont(false);
  captions->Items(1)->SetCaption(" - About...");
  captions->Items(2)->SetCaption("");
}

void TFTPabout::FormShow(TObject*) {
  GetApplication()->ProcessMessages();
  SetCaptions();
  FlxLabelFill2->SetVisible(true);
  LkLabel1->SetVisible(true);
  LkLabel3->SetVisible(true);
  LkLabel5->SetVisible(true);
  // Cleared first, so later showings do not add the lines a second time.
  Memo1->Lines()->Clear();
  for (const char* line : kContactLines) {
    Memo1->Lines()->Add(line);
  }
  // The panel covers the memo only during a flash; it stays hidden until the first tick.
  Panel1->SetVisible(false);
  // Every showing flashes first after 200 ms, also when an earlier showing ended within a flash.
  fStep = FlashStep::ShowPanel;
  Timer1->SetInterval(kFirstFlashDelay);
  Timer1->SetEnabled(true);
}

void TFTPabout::FormHide(TObject*) {
  // With the timer off, no step runs while the box is hidden; FormShow restarts the cycle at
  // ShowPanel.
  Animate1->Stop();
  Timer1->SetEnabled(false);
  Panel1->SetVisible(false);
}

// One step of the flash per tick: the panel shows over the memo, a second later the clip plays frames 1
// to 9 once, a second after that the panel hides and the next flash is 20 seconds away. The timer runs
// between the steps, so the box paints and answers all the while.
void TFTPabout::Timer1Timer(TObject*) {
  // The timer is off while the step changes its interval and on again at the end. Example: after
  // HidePanel the next tick comes 20000 ms later, then 1000 ms and 1000 ms more, so one cycle
  // lasts 22 seconds.
  Timer1->SetEnabled(false);
  switch (fStep) {
    case FlashStep::ShowPanel:
      Panel1->SetVisible(true);
      fStep = FlashStep::Play;
      Timer1->SetInterval(kFlashStepDelay);
      break;
    case FlashStep::Play:
      // Frames 1 to 9, played once; the panel hides one step later.
      Animate1->Play(kFlashFirstFrame, kFlashLastFrame, 1);
      fStep = FlashStep::HidePanel;
      Timer1->SetInterval(kFlashStepDelay);
      break;
    case FlashStep::HidePanel:
      Panel1->SetVisible(false);
      fStep = FlashStep::ShowPanel;
      Timer1->SetInterval(kFlashPeriod);
      break;
  }
  Timer1->SetEnabled(true);
}

void TFTPabout::LkLabel3MouseEnter(TObject* sender) {
  // Works on whichever label sent the event, so one handler can serve several labels; a sender
  // that is not a label is ignored.
  auto* label = dynamic_cast<TLkLabel*>(sender);
  // The colour test means a repeated enter event changes nothing; the style is set only when the
  // colour turns blue.
  if (label != nullptr && label->Font()->Color() != clBlue) {
    label->Font()->SetColor(clBlue);
    label->Font()->SetStyle(TFontStyles{fsBold, fsUnderline});
  }
}

void TFTPabout::LkLabel3MouseExit(TObject* sender) {
  auto* label = dynamic_cast<TLkLabel*>(sender);
  if (label != nullptr && label->Font()->Color() == clBlue) {
    label->Font()->SetColor(clBlack);
    label->Font()->SetStyle(TFontStyles{fsBold});
  }
}

void TFTPabout::LkLabel3Click(TObject*) {
  OpenAddress(kAboutMailAddress);
}

void TFTPabout::LkLabel5Click(TObject*) {
  OpenAddress(kAboutWebAddress);
}

bool TFTPabout::OpenAddress(const std::string& address) {
  // Finished openers were reaped by their waiting threads; only their records go here.
  std::erase_if(fOpened, [](const std::unique_ptr<plat::ChildProcess>& child) { return child->Finished(); });
  // Looked up on every click; an empty result means it was not found.
  const std::string opener = plat::FindProgram("xdg-open");
  if (opener.empty()) {
    return false;
  }
  // The address is xdg-open's only argument, and fOpenerWaker (possibly null) goes with the child.
  auto child = plat::ChildProcess::Start({opener, address}, "", fOpenerWaker);
  if (!child) {
    return false;
  }
  // Kept so that Opened() can report it and a later call can drop it once it has finished.
  fOpened.push_back(std::move(child));
  return true;
}

void TFTPabout::Button1Click(TObject*) {
  Close();
}
