// The tool library: a toolbar of speed buttons in their states (up, latched, flat, disabled with an
// embossed glyph, a drop-down mark, a caption beside its glyph), shadowed labels (each shadow position,
// disabled), the file and folder edits with their glyph kinds, spin edits (diagonal button, up-down,
// decimals) and, on a window of its own, the gradient caption with two segments.
#include "components/tools/ToolEdit.h"
#include "components/tools/UXCtrls.h"
#include "components/tools/UXSpin.h"
#include "components/tools/UxGrdCpt.h"
#include "tools/gallery/Gallery.h"

namespace {

// A 16 by 16 folder, yellow with a black outline, on fuchsia.
void DrawFolder(TBitmap* glyph) {
  glyph->SetSize(16, 16);
  TCanvas* c = glyph->Canvas();
  c->Brush()->SetColor(clFuchsia);
  c->FillRect(RECT{0, 0, 16, 16});
  c->Brush()->SetColor(clYellow);
  c->Pen()->SetColor(clBlack);
  c->Rectangle(1, 4, 15, 14);
  c->Rectangle(1, 2, 7, 5);
}

TUxSpeedButton* NewTool(TForm& form, int left, const std::string& caption, TBitmap* glyph) {
  auto* button = new TUxSpeedButton(&form);
  button->SetParent(&form);
  button->SetBounds(left, 8, caption.empty() ? 25 : 70, 25);
  button->SetGlyph(glyph);
  button->SetCaption(caption);
  return button;
}

TUxLabel* NewShadowLabel(TForm& form, int left, int top, const std::string& caption, TShadowPosition pos) {
  auto* label = new TUxLabel(&form);
  label->SetParent(&form);
  label->SetLeft(left);
  label->SetTop(top);
  label->SetShadowColor(clGray);
  label->SetShadowSize(2);
  label->SetShadowPos(pos);
  label->Font()->SetStyle(TFontStyles{fsBold});
  label->SetCaption(caption);
  return label;
}

template <class T>
T* NewComboEdit(TForm& form, int top, const std::string& text) {
  auto* edit = new T(&form);
  edit->SetParent(&form);
  edit->SetBounds(10, top, 230, 21);
  edit->SetText(text);
  return edit;
}

TUxSpinEdit* NewSpin(TForm& form, int left, int top) {
  auto* spin = new TUxSpinEdit(&form);
  spin->SetParent(&form);
  spin->SetBounds(left, top, 80, 21);
  return spin;
}

void BuildToolsPage(TForm& form, Gallery&) {
  TBitmap folder;
  DrawFolder(&folder);
  NewTool(form, 10, "", &folder);
  TUxSpeedButton* latched = NewTool(form, 36, "", &folder);
  latched->SetGroupIndex(1);
  latched->SetAllowAllUp(true);
  latched->SetDown(true);
  NewTool(form, 62, "", &folder)->SetFlat(true);
  NewTool(form, 88, "", &folder)->SetEnabled(false);
  auto* menu = new TPopupMenu(&form);
  auto* item = new TMenuItem(menu);
  item->SetCaption("Item");
  menu->Items()->Add(item);
  NewTool(form, 114, "", &folder)->SetDropDownMenu(menu);
  TUxSpeedButton* captioned = NewTool(form, 146, "Open", &folder);
  captioned->SetLayout(blGlyphLeft);

  NewShadowLabel(form, 10, 44, "Left top", spLeftTop);
  NewShadowLabel(form, 90, 44, "Right bottom", spRightBottom);
  NewShadowLabel(form, 190, 44, "Disabled", spLeftTop)->SetEnabled(false);

  NewComboEdit<TFilenameEdit>(form, 72, "\"/home/user/my scripts/upload.ftp\"");
  NewComboEdit<TDirectoryEdit>(form, 100, "/home/user/Scripts");
  NewComboEdit<TFilenameEdit>(form, 128, "ellipsis")->SetGlyphKind(gkEllipsis);
  NewComboEdit<TFilenameEdit>(form, 156, "drop-down")->SetGlyphKind(gkDropDown);

  TUxSpinEdit* wait = NewSpin(form, 10, 188);
  wait->SetValue(10);
  TUxSpinEdit* standard = NewSpin(form, 100, 188);
  standard->SetButtonKind(bkStandard);
  standard->SetValue(3);
  TUxSpinEdit* decimals = NewSpin(form, 190, 188);
  decimals->SetValueType(vtFloat);
  decimals->SetValue(2.5L);
}

// A window whose caption the library paints: the program's name in bold, then the document's.
void BuildCaptionPage(TForm& form, Gallery&) {
  auto* caption = new TUxGradientCaption(&form);
  caption->SetGradientInactive(true);
  TUxCaption* name = caption->Captions()->Add();
  name->SetCaption("Vantorel");
  name->SetParentFont(false);
  name->Font()->SetStyle(TFontStyles{fsBold});
  TUxCaption* document = caption->Captions()->Add();
  document->SetCaption(" - upload.ftp");
  caption->SetActive(true);
  GalleryLabel(&form, 10, 10, "The caption above is painted in bands.");
}

const GalleryRegistration kToolsPage{{"tools", "Tool controls", 280, 220, &BuildToolsPage, nullptr}};
const GalleryRegistration kCaptionPage{{"toolcaption", "Caption", 260, 40, &BuildCaptionPage, nullptr}};

}  // namespace
