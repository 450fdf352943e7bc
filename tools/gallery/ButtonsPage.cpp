// Buttons: check boxes unticked, ticked and disabled (one with an accelerator), a group box holding two,
// and buttons with glyphs: the default Finish button, a plain Cancel and a disabled one showing its
// second image.
#include "framework/stdctrls/Buttons.h"
#include "tools/gallery/Gallery.h"

namespace {

TCheckBox* NewCheck(TWinControl* parent, int left, int top, const std::string& caption, bool checked) {
  auto* box = new TCheckBox(parent);
  box->SetParent(parent);
  box->SetBounds(left, top, 130, 17);
  box->SetCaption(caption);
  box->SetChecked(checked);
  return box;
}

// A 16 by 16 tick, green on a fuchsia background, and its grey disabled image beside it.
void DrawGlyph(TBitmap* glyph, int images) {
  glyph->SetSize(16 * images, 16);
  TCanvas* c = glyph->Canvas();
  c->Brush()->SetColor(clFuchsia);
  c->FillRect(RECT{0, 0, 16 * images, 16});
  for (int image = 0; image < images; ++image) {
    const TColor ink = image == 0 ? clGreen : clGray;
    for (int i = 0; i < 4; ++i) {
      c->SetPixels(16 * image + 3 + i, 8 + i, ink);
      c->SetPixels(16 * image + 3 + i, 9 + i, ink);
    }
    for (int i = 0; i < 7; ++i) {
      c->SetPixels(16 * image + 7 + i, 11 - i, ink);
      c->SetPixels(16 * image + 7 + i, 12 - i, ink);
    }
  }
}

TBitBtn* NewBitBtn(TForm& form, int left, int top, const std::string& caption) {
  auto* button = new TBitBtn(&form);
  button->SetParent(&form);
  button->SetBounds(left, top, 90, 25);
  button->SetCaption(caption);
  return button;
}

void BuildButtonsPage(TForm& form, Gallery& gallery) {
  TCheckBox* proxy = NewCheck(&form, 10, 10, "Connect via &Proxy:", false);
  proxy->OnClick = [&gallery, proxy](TObject*) {
    gallery.Report(std::string("checkbox ProxyBox checked=") + (proxy->Checked() ? "1" : "0"));
  };
  gallery.Expose("buttons", "ProxyBox", proxy);
  NewCheck(&form, 10, 32, "Do not dial up!", true);
  NewCheck(&form, 10, 54, "Disabled", true)->SetEnabled(false);

  auto* group = new TGroupBox(&form);
  group->SetParent(&form);
  group->SetBounds(160, 8, 170, 70);
  group->SetCaption(" [ Action/Command ] ");
  NewCheck(group, 10, 20, "Ascii", false);
  NewCheck(group, 10, 42, "Binary", true);

  TBitBtn* finish = NewBitBtn(form, 10, 90, "&Finish");
  DrawGlyph(finish->Glyph(), 1);
  finish->SetDefault(true);
  NewBitBtn(form, 110, 90, "Cancel")->SetCancel(true);
  TBitBtn* disabled = NewBitBtn(form, 210, 90, "Disabled");
  DrawGlyph(disabled->Glyph(), 2);
  disabled->SetNumGlyphs(2);
  disabled->SetEnabled(false);
}

const GalleryRegistration kButtonsPage{{"buttons", "buttons", 340, 125, &BuildButtonsPage, nullptr}};

}  // namespace
