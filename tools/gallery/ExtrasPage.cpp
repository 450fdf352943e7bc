// The other components: the lamps in every style, lit and unlit; the 3D label's styles, flat turned text
// and text along an ellipse; the status bar holding the change light; and the painted title bar, once in
// its active look and once inactive.
#include "components/extras/ALed.h"
#include "components/extras/LkLabel.h"
#include "components/extras/Wordcap.h"
#include "components/extras/frstatus.h"
#include "tools/gallery/Gallery.h"

namespace {

TALed* Lamp(TWinControl* parent, int left, int top, TLEDStyle style, bool lit) {
  auto* led = new TALed(parent);
  led->SetParent(parent);
  led->SetBlink(false);
  led->SetLEDStyle(style);
  led->SetLeft(left);
  led->SetTop(top);
  led->SetValue(lit);
  return led;
}

TLkLabel* Label3D(TWinControl* parent, const RECT& bounds, const std::string& caption) {
  auto* label = new TLkLabel(parent);
  label->SetParent(parent);
  label->Font()->SetName("Arial");
  label->Font()->SetHeight(-16);
  label->Font()->SetStyle(TFontStyles{fsBold});
  label->SetAutoSize(false);
  label->SetTransparent(true);
  label->SetBounds(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top);
  label->SetCaption(caption);
  return label;
}

void BuildLamps(TForm& form) {
  GalleryLabel(&form, 8, 8, "Lamps, lit and unlit:");
  int x = 8;
  for (TLEDStyle style : {LEDSmall, LEDLarge, LEDSqSmall, LEDSqLarge, LEDVertical, LEDHorizontal}) {
    Lamp(&form, x, 28, style, true);
    TALed* unlit = Lamp(&form, x, 54, style, false);
    x += unlit->Width() + 10;
  }
  TALed* red = Lamp(&form, x + 10, 28, LEDLarge, true);
  red->SetTrueColor(clRed);
  TALed* blue = Lamp(&form, x + 10, 54, LEDSqLarge, false);
  blue->SetFalseColor(clNavy);
}

void BuildLabels(TForm& form) {
  Label3D(&form, RECT{8, 88, 120, 112}, "Recessed");
  Label3D(&form, RECT{120, 88, 220, 112}, "Raised")->SetTextStyle(tsRaised);
  TLkLabel* shadow = Label3D(&form, RECT{220, 88, 320, 112}, "Shadow");
  shadow->SetTextStyle(tsShadow);
  shadow->Font()->SetColor(clNavy);
  TLkLabel* light = Label3D(&form, RECT{320, 88, 412, 112}, "Light");
  light->SetTextStyle(tsRaised);
  light->SetLightTextStyle(true);
  light->SetEnabled(false);

  TLkLabel* upright = Label3D(&form, RECT{8, 120, 40, 230}, "Upright");
  upright->SetAlignment(taCenter);
  upright->SetRotation(roFlat);
  upright->SetAngle(90);
  TLkLabel* slanted = Label3D(&form, RECT{44, 120, 164, 230}, "Slanted");
  slanted->SetAlignment(taCenter);
  slanted->SetTextStyle(tsShadow);
  slanted->SetRotation(roFlat);
  slanted->SetAngle(30);
  TLkLabel* curved = Label3D(&form, RECT{170, 118, 412, 232}, "Text along an ellipse");
  curved->SetRotation(roCurve);
  curved->SetCenterPoint(cpLowerCenter);
  curved->SetAngle(60);
  curved->Font()->SetColor(clMaroon);
}

void BuildStatusBar(TForm& form) {
  auto* bar = new TFriendlyStatusBar(&form);
  bar->SetParent(&form);
  bar->Panels()->Add()->SetWidth(300);
  bar->Panels()->Add()->SetWidth(100);
  bar->Panels()->Items(0)->SetText("Scripts/daily.ftp");
  bar->Panels()->Items(1)->SetText("Changed!");
  TALed* light = Lamp(bar, 380, 3, LEDHorizontal, true);
  light->SetName("Light");
}

void BuildExtrasPage(TForm& form, Gallery&) {
  BuildLamps(form);
  BuildLabels(form);
  BuildStatusBar(form);
}

// A title bar painted in bands, with the three parts of the caption.
void BuildTitle(TForm& form, const std::string& caption) {
  auto* band = new TBandCaption(&form);
  band->CompanyText()->SetCaption("Vostrelin");
  band->AppNameText()->SetCaption("Vantorel");
  band->CaptionText()->SetCaption(caption);
  GalleryLabel(&form, 8, 8, "The title bar above is painted in 64 bands.");
}

void BuildActiveTitlePage(TForm& form, Gallery&) {
  BuildTitle(form, "- active");
}

void BuildInactiveTitlePage(TForm& form, Gallery&) {
  BuildTitle(form, "- inactive");
}

// The gallery's first window holds the activation. This one keeps its frame in the active look: a
// procedure in front of the title bar's turns every deactivation the window is told of into an activation
// (the sdl backend activates windows in turn as the display gives them the focus).
void ShowActiveTitle(TForm& form, Gallery&) {
  const HWND h = form.WindowHandle();
  plat::AddWindowProc(h, [](HWND hwnd, plat::Message& m, plat::ProcId self) {
    if (m.msg == WM_NCACTIVATE) {
      m.wParam = 1;
    }
    plat::CallPreviousProc(hwnd, self, m);
  });
  plat::SendMessage(h, WM_NCACTIVATE, 1, 0);
}

const GalleryRegistration kExtrasPage{{"extras", "other components", 420, 260, &BuildExtrasPage, nullptr}};
const GalleryRegistration kActiveTitlePage{
    {"titleactive", "title bar", 360, 30, &BuildActiveTitlePage, &ShowActiveTitle}};
const GalleryRegistration kInactiveTitlePage{
    {"titleinactive", "title bar", 360, 30, &BuildInactiveTitlePage, nullptr}};

}  // namespace
