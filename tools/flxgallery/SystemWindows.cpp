// The gallery's windows like those of the programs: the splash window's and the About box's gradient
// backgrounds with their 3D captions, the tiled title strips of the editor, the wizard and the runner with
// their filled headings, and the progress window's icon.
#include <memory>

#include "components/fills/flxctrlA.h"
#include "components/fills/flxextcS.h"
#include "framework/stdctrls/ExtCtrls.h"
#include "framework/stdctrls/StdCtrls.h"
#include "tools/flxgallery/FlxGalleryParts.h"

namespace flxgallery {

namespace {

// Each builder calls this at most once, so the fixed name "FlxFill1" stays unique on its form. The
// empty rect makes Place set only the position; alClient then stretches the fill over the whole
// client area. The end colour is set here, unlike BigCaption's gradient.
TFlxFill* GradientBackground(TForm& form, TColor from, TColor to, TFlxGradientStyle style) {
  auto* fill = Place(new TFlxFill(&form), &form, "FlxFill1", RECT{0, 0, 0, 0});
  fill->SetAlign(alClient);
  fill->FillObject()->SetStyle(flx::sfGradient);
  fill->FillObject()->Gradient()->SetStyle(style);
  fill->FillObject()->Gradient()->SetColor(from);
  fill->FillObject()->Gradient()->SetEndColor(to);
  fill->FillObject()->Gradient()->SetColorCount(61);
  return fill;
}

void SetFont(TFont* font, const char* name, int height, bool bold, TColor color) {
  font->SetName(name);
  // The negative height asks for a character height of height pixels rather than a cell height,
  // the usual convention for this font property.
  font->SetHeight(-height);
  font->SetStyle(bold ? TFontStyles{fsBold} : TFontStyles{});
  font->SetColor(color);
}

// A 3D caption that paints as a plain label (fill style none), transparent over what lies behind it.
TFlxLabelFill* PlainCaption(TForm& form, TWinControl* parent, const char* name, const RECT& r,
                            const std::string& text, TFlxThreeDStyle style) {
  // Callers that pass an empty rect get only a position, leaving the label to size itself.
  auto* label = Place(new TFlxLabelFill(&form), parent, name, r);
  label->SetTransparent(true);
  label->FontFx()->SetStyle(style);
  label->SetCaption(text);
  return label;
}

void BuildSplash(TForm& form) {
  // The form colour is black, the same as the gradient's start colour.
  form.SetColor(clBlack);
  GradientBackground(form, clBlack, clSilver, flx::gstHorizontal);
  auto* title = PlainCaption(form, &form, "FlxLabelFill1", RECT{40, 0, 330, 34}, "Vostrelin's Vantorel",
                             flx::tdRaisedShadow);
  SetFont(title->Font(), "Times New Roman", 24, false, static_cast<TColor>(RGB(237, 243, 109)));
  // Autosize is turned off after the font and caption are set, and SetBounds then fixes the box at
  // 290 x 36. This gives agBottomCenter room, whatever size the earlier steps produced from the
  // rect {40,0,330,34}.
  title->SetAutoSize(false);
  title->SetBounds(40, 0, 290, 36);
  title->SetAlignment(flx::agBottomCenter);
  // The empty-sized rect places the note at (120,38) under the title, leaving its size to the
  // label.
  auto* note = PlainCaption(form, &form, "FlxLabelFill2", RECT{120, 38, 0, 0}, "Preparing application...",
                            flx::tdNone);
  SetFont(note->Font(), "Times New Roman", 13, false, static_cast<TColor>(RGB(255, 237, 219)));
}

TFlxLabelFill* BigCaption(TForm& form, const char* name, const RECT& r, const std::string& text,
                          TColor from) {
  auto* label = Place(new TFlxLabelFill(&form), &form, name, r);
  label->SetTransparent(true);
  SetFont(label->Font(), "Times New Roman", 48, true, clBlack);
  label->FontFx()->SetStyle(flx::tdRaisedShadow);
  // Only the gradient's start colour is set, so the end colour stays whatever the fill object
  // defaults to.
  label->FontFx()->SetShadowDepth(3);
  label->FillObject()->SetStyle(flx::sfGradient);
  label->FillObject()->Gradient()->SetStyle(flx::gstElliptic);
  label->FillObject()->Gradient()->SetColorCount(31);
  label->FillObject()->Gradient()->SetColor(from);
  label->SetCaption(text);
  return label;
}

void BuildAbout(TForm& form) {
  GradientBackground(form, clWhite, clGray, flx::gstSquare);
  BigCaption(form, "FlxLabelFill1", RECT{60, 4, 0, 0}, "FTP", clBlue);
  BigCaption(form, "FlxLabelFill2", RECT{8, 210, 0, 0}, "Vantorel", clRed);
  auto* version = Place(new TLabel(&form), &form, "Label1", RECT{90, 272, 0, 0});
  version->SetTransparent(true);
  SetFont(version->Font(), "Times New Roman", 13, false, clRed);
  version->SetCaption("Version 1.2");
  // The two link captions are stacked 20 pixels apart, at y 300 and 320, and named FlxLabelFill3
  // and FlxLabelFill4 so they do not clash with the two big captions.
  const char* links[] = {"Write to the maker", "Visit the web site"};
  for (int i = 0; i < 2; ++i) {
    auto* link = PlainCaption(form, &form, i == 0 ? "FlxLabelFill3" : "FlxLabelFill4",
                              RECT{8, 300 + 20 * i, 0, 0}, links[i], flx::tdSunkenShadow);
    SetFont(link->Font(), "MS Sans Serif", 11, true, clBlack);
    link->SetCursor(-255);
  }
  // The rect gives a 75 x 25 button at (172,350), whose right edge of 247 fits the 255-wide client
  // area.
  auto* ok = Place(new TButton(&form), &form, "Button1", RECT{172, 350, 247, 375});
  ok->SetCaption("OK");
  ok->SetDefault(true);
}

TFlxFill* TiledStrip(TForm& form, TWinControl* parent, const char* name, TAlign align, int size) {
  // A size of 0 makes the rect empty, so only the position is set and alClient sizes the strip. A
  // size of 52 or 24 gives the width kept by alLeft or the height kept by alBottom.
  auto* strip = Place(new TFlxFill(&form), parent, name, RECT{0, 0, size, size});
  strip->SetAlign(align);
  std::unique_ptr<TBitmap> tile = FlxGalleryStripTile();
  // The bitmap is assigned before the style switches to sfBitmap.
  strip->FillObject()->SetBitmap(tile.get());
  strip->FillObject()->SetStyle(flx::sfBitmap);
  strip->Bevel()->SetStandardStyle(flx::lsSingleLowered);
  return strip;
}

TFlxLabelFill* Heading(TForm& form, TWinControl* parent, const char* name, const RECT& r,
                       const std::string& text) {
  auto* heading = Place(new TFlxLabelFill(&form), parent, name, r);
  // With autosize off, the rect fixes the box; e.g. {5,6,181,27} gives 176 x 21 pixels with the
  // text centred in it.
  heading->SetAutoSize(false);
  heading->SetAlignment(flx::agCenter);
  heading->SetTransparent(true);
  SetFont(heading->Font(), "Times New Roman", 16, true, clWindowText);
  heading->FontFx()->SetStyle(flx::tdRaisedShadow);
  heading->FillObject()->SetStyle(flx::sfGradient);
  heading->FillObject()->Gradient()->SetStyle(flx::gstHorizontal);
  heading->FillObject()->Gradient()->SetColor(clActiveCaption);
  heading->SetCaption(text);
  return heading;
}

TPanel* StripPanel(TForm& form, const char* name) {
  // The panel width is read from the form's client width at build time (407 for the editor and
  // runner strips), and it is 33 pixels high, out of the 60-pixel client height.
  auto* panel = Place(new TPanel(&form), &form, name, RECT{0, 0, form.ClientWidth(), 33});
  panel->SetAlign(alTop);
  return panel;
}

void BuildEditorStrip(TForm& form) {
  TPanel* panel = StripPanel(form, "Panel1");
  TiledStrip(form, panel, "FlxFill1", alClient, 0);
  Heading(form, panel, "FlxLabelFill1", RECT{5, 6, 181, 27}, "Script files");
  // The second heading runs from 230 to 406, just inside the 407-pixel client width.
  Heading(form, panel, "FlxLabelFill2", RECT{230, 6, 406, 27}, "Workbench");
}

void BuildWizardStrips(TForm& form) {
  TiledStrip(form, &form, "FlxFill1", alLeft, 52);
  TiledStrip(form, &form, "FlxFill2", alBottom, 24);
  // The label's 38 x 192 box at (2,8) lies over the 52-pixel left strip.
  auto* scripting = Place(new TFlxLabelFill(&form), &form, "FlxLabelFill1", RECT{2, 8, 40, 200});
  scripting->SetTransparent(true);
  SetFont(scripting->Font(), "Times New Roman", 37, true, clWindowText);
  scripting->FontFx()->SetStyle(flx::tdRaisedShadow);
  scripting->FontFx()->SetAngle(90);
  scripting->FontFx()->SetPosX(1);
  scripting->FontFx()->SetPosY(147);
  scripting->FillObject()->SetStyle(flx::sfGradient);
  scripting->FillObject()->Gradient()->SetColor(clActiveCaption);
  scripting->SetCaption("Scripting");
}

void BuildRunnerStrip(TForm& form) {
  TPanel* panel = StripPanel(form, "Panel1");
  TiledStrip(form, panel, "FlxFill1", alClient, 0);
  // The 4-pixel-wide bevel at x 185 to 189 draws a line just right of the heading, which ends at
  // 181.
  auto* line = Place(new TBevel(&form), panel, "Bevel2", RECT{185, 2, 189, 31});
  line->SetShape(bsLeftLine);
  Heading(form, panel, "FlxLabelFill1", RECT{5, 6, 181, 27}, "Executing");
}

void BuildProgress(TForm& form) {
  // The 17 x 19 box matches the size of FlxGalleryProgressIcon's bitmap.
  auto* icon = Place(new TFlxNImage(&form), &form, "FlxNImage1", RECT{10, 8, 27, 27});
  std::unique_ptr<TBitmap> picture = FlxGalleryProgressIcon();
  icon->SetBitmap(picture.get());
  icon->TransparentStyle()->SetMode(flx::tpRestoreBack);
  // This colour equals the icon's kBack, which fills every pixel outside the page frame.
  icon->TransparentStyle()->SetColor(static_cast<TColor>(RGB(0, 128, 64)));
  auto* text = Place(new TLabel(&form), &form, "Label1", RECT{36, 8, 0, 0});
  SetFont(text->Font(), "MS Sans Serif", 16, true, clWindowText);
  text->SetCaption("Please wait...");
  auto* ticker = Place(new TLabel(&form), &form, "Label2", RECT{6, 30, 0, 0});
  // The row of dashes is built from a count, 37, rather than typed out.
  ticker->SetCaption(std::string(37, '-'));
}

}  // namespace

// The fields are name, caption, client width, client height, fromResources and build. The empty
// caption makes the splash window borderless, and push order is layout order.
void AddSystemWindows(std::vector<FlxGalleryWindow>& windows) {
  windows.push_back({"splash", "", 333, 58, true, &BuildSplash});
  windows.push_back({"about", "About", 255, 385, true, &BuildAbout});
  windows.push_back({"editor", "Editor strip", 407, 60, true, &BuildEditorStrip});
  windows.push_back({"wizard", "Wizard strips", 200, 330, true, &BuildWizardStrips});
  windows.push_back({"runner", "Runner strip", 407, 60, true, &BuildRunnerStrip});
  windows.push_back({"progress", "Working...", 188, 46, true, &BuildProgress});
}

}  // namespace flxgallery
