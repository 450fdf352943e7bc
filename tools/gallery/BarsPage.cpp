// Bars: a left pane and a splitter beside the client area, up-down controls (vertical, horizontal,
// disabled), and a status bar with two panels and a small light drawn over the second one.
#include "framework/stdctrls/ExtCtrls.h"
#include "framework/stdctrls/StatusBar.h"
#include "framework/stdctrls/UpDown.h"
#include "tools/gallery/Gallery.h"

namespace {

// A lamp drawn by its parent, as controls on a status bar are.
class TLamp : public TGraphicControl {
  OSTWICK_CLASS(TLamp, TGraphicControl)

 public:
  using TGraphicControl::TGraphicControl;

 protected:
  // The ellipse fills the lamp's whole bounds, with a red interior and a maroon outline.
  void Paint() override {
    TCanvas* c = Canvas();
    c->Brush()->SetColor(clRed);
    c->Pen()->SetColor(clMaroon);
    c->Ellipse(0, 0, Width(), Height());
  }
};

TUpDown* NewUpDown(TForm& form, TWinControl* parent, int left, int top, TUDOrientation orientation) {
  auto* updown = new TUpDown(&form);
  updown->SetParent(parent);
  updown->SetOrientation(orientation);
  // A vertical control is 16 x 32 and a horizontal one is 32 x 16, so a horizontal control placed
  // at x 40 ends at 72, clear of the one at 90.
  updown->SetBounds(left, top, orientation == udVertical ? 16 : 32, orientation == udVertical ? 32 : 16);
  updown->SetMin(0);
  updown->SetMax(10);
  return updown;
}

void BuildBarsPage(TForm& form, Gallery& gallery) {
  auto* bar = new TStatusBar(&form);
  bar->SetParent(&form);
  const char* texts[] = {"/home/user/Scripts/a-script-with-a-long-name.ftp", "Changed!"};
  const int widths[] = {200, 100};
  for (int i = 0; i < 2; ++i) {
    TStatusPanel* panel = bar->Panels()->Add();
    panel->SetText(texts[i]);
    panel->SetWidth(widths[i]);
  }
  // The second status panel spans x 200 to 300 (widths 200 then 100), so the 22 x 14 lamp at x 270
  // sits inside it.
  auto* lamp = new TLamp(&form);
  lamp->SetParent(bar);
  lamp->SetBounds(270, 3, 22, 14);

  auto* left = new TPanel(&form);
  left->SetParent(&form);
  left->SetCaption("Panel1");
  // The splitter starts at x 106, the left panel's width, and is 4 pixels wide.
  left->SetBounds(0, 0, 106, 100);
  left->SetAlign(alLeft);
  auto* splitter = new TSplitter(&form);
  splitter->SetParent(&form);
  splitter->SetBounds(106, 0, 4, 100);
  // The handler reads the left panel's width after the splitter has moved it; left is captured as
  // a pointer to the form-owned panel.
  splitter->OnMoved = [&gallery, left](TObject*) {
    gallery.Report("splitter width=" + std::to_string(left->Width()));
  };
  auto* client = new TPanel(&form);
  client->SetParent(&form);
  client->SetAlign(alClient);
  client->SetBevelOuter(bvLowered);

  TUpDown* vertical = NewUpDown(form, client, 10, 10, udVertical);
  // The position is read inside the click handler and reported together with which button was
  // pressed.
  vertical->OnClick = [&gallery, vertical](TObject*, TUDBtnType button) {
    gallery.Report(std::string("updown ") + (button == btNext ? "next" : "prev") +
                   " position=" + std::to_string(vertical->Position()));
  };
  gallery.Expose("bars", "UpDown", vertical);
  NewUpDown(form, client, 40, 10, udHorizontal);
  // This third, disabled copy is the vertical kind.
  NewUpDown(form, client, 90, 10, udVertical)->SetEnabled(false);
}

// The last field is nullptr, so this page has no show callback, unlike the combos page.
const GalleryRegistration kBarsPage{{"bars", "bars", 340, 120, &BuildBarsPage, nullptr}};

}  // namespace
