// The gallery's pages of the library's features that the programs' windows do not show: bevels, borders
// and the shadow frame, brush and pattern fills, bitmap placements and transparency, image strips in each
// mask style, windowed panels with captions, and the eight gradients.
#include <cmath>
#include <memory>

#include "components/fills/flxcontImage.h"
#include "components/fills/flxctrlA.h"
#include "components/fills/flxextcS.h"
#include "components/fills/flxprocsBitmapFile.h"
#include "components/fills/flxprocsCompress.h"
#include "framework/rtl/Classes.h"
#include "tools/flxgallery/FlxGalleryParts.h"

namespace flxgallery {

namespace {

// Margin around the grid and between its cells; AddFeatureWindows adds it once more to each
// window's size so the last column and row keep a margin too.
constexpr int kGap = 6;

// Cell (column, row) of a grid of cells of w x h.
RECT Cell(int column, int row, int w, int h) {
  // Each column steps by the cell width plus one gap, after a leading gap; for example Cell(1, 0,
  // 60, 40) gives left 6 + 66 = 72 and top 6, so RECT{72, 6, 132, 46}.
  const int left = kGap + column * (w + kGap);
  const int top = kGap + row * (h + kGap);
  return RECT{left, top, left + w, top + h};
}

// For example ("FlxFill", 3) gives "FlxFill3"; the builders pass running counters so that each
// control on a form gets its own name.
std::string Numbered(const char* stem, int n) {
  return std::string(stem) + std::to_string(n);
}

// Creates a fill owned by the form, placed through Place under the name FlxFill<n>, with a plain
// brush fill in the button-face colour that callers then change.
TFlxFill* Tile(TForm& form, int n, const RECT& r) {
  auto* fill = Place(new TFlxFill(&form), &form, Numbered("FlxFill", n), r);
  fill->FillObject()->SetStyle(flx::sfBrush);
  fill->FillObject()->Brush()->SetColor(clBtnFace);
  return fill;
}

void BuildBevels(TForm& form) {
  // Indexed by column, so each of the five columns shows one outer style and each of the three
  // rows one width from widths.
  const TFlxBevelStyle styles[] = {flx::bvLowered, flx::bvRaised, flx::bvFrameLowered, flx::bvFrameRaised,
                                   flx::bvNormal};
  const int widths[] = {1, 2, 4};
  // Runs on past the 5 x 3 loop, so the shadow and banded tiles in row 3 get the next two names,
  // FlxFill16 and FlxFill17.
  int n = 1;
  for (int column = 0; column < 5; ++column) {
    for (int row = 0; row < 3; ++row) {
      TFlxFill* tile = Tile(form, n++, Cell(column, row, 60, 40));
      tile->Bevel()->SetStyleOuter(styles[column]);
      tile->Bevel()->SetWidthOuter(static_cast<TFlxBevelWidth>(widths[row]));
    }
  }
  // The shadow frame: pen width 2, shadow offset 4; then one kept transparent over a coloured tile.
  TFlxFill* shadow = Tile(form, n++, Cell(0, 3, 60, 40));
  shadow->Bevel()->SetStyleOuter(flx::bvShadow);
  shadow->Bevel()->SetWidthOuter(4);
  shadow->Bevel()->SetWidthInner(2);
  shadow->Bevel()->SetLightColor(clNavy);
  shadow->Bevel()->SetBorderColor(clAqua);
  // Outer and inner bevels around a coloured band.
  TFlxFill* banded = Tile(form, n++, Cell(1, 3, 60, 40));
  banded->Bevel()->SetStyleOuter(flx::bvRaised);
  banded->Bevel()->SetWidthOuter(2);
  banded->Bevel()->SetBorderWidth(3);
  banded->Bevel()->SetBorderColor(clTeal);
  banded->Bevel()->SetStyleInner(flx::bvLowered);
  banded->Bevel()->SetBorderInnerWidth(2);
}

void BuildBorders(TForm& form) {
  int n = 1;
  // Borders go seven to a row: the first seven fill row 0 and the rest continue in row 1, with row
  // 2 kept for the edge styles.
  for (int style = flx::lsSingle; style <= flx::lsDoubleLowered; ++style) {
    // n is raised only after the cell is worked out because Cell uses n - 1: n = 1 lands at (0,
    // 0), n = 7 at (6, 0) and n = 8 at (0, 1).
    TFlxFill* tile = Tile(form, n, Cell((n - 1) % 7, (n - 1) / 7, 56, 36));
    ++n;
    tile->Bevel()->SetMode(flx::bmStandard);
    tile->Bevel()->SetStandardStyle(static_cast<TFlxBorderStyle>(style));
  }
  for (int edge = flx::etRaisedInner; edge <= flx::etSunken; ++edge) {
    // The column is the edge style's own value, with n carried on from the border loop so the
    // names continue from there.
    TFlxFill* tile = Tile(form, n++, Cell(edge, 2, 56, 36));
    tile->Bevel()->SetMode(flx::bmEdge);
    tile->Bevel()->SetEdgeStyle(static_cast<TFlxEdgeStyle>(edge));
    // Only the bump edge is limited to some sides, the top and left; every other edge tile keeps
    // its default sides.
    if (edge == flx::etBump) {
      tile->Bevel()->SetBorderSides(TFlxFrameSides{flx::fsTop, flx::fsLeft});
    }
  }
}

// An 8 x 8 bitmap where pixels with (x + y) % 4 == 0, such as (0, 0), (1, 3) and (3, 1), take the
// first colour and all others the second, giving diagonal lines every four pixels.
std::unique_ptr<TBitmap> Pattern() {
  auto pattern = std::make_unique<TBitmap>();
  pattern->SetSize(8, 8);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      pattern->Image().SetPixel(x, y, (x + y) % 4 == 0 ? 0x800000u : 0xE0E0FFu);
    }
  }
  return pattern;
}

void BuildFills(TForm& form) {
  // One hatch per column, and both rows use the same six, so the rows differ only in the option
  // set on row 1.
  const TBrushStyle hatches[] = {bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross};
  int n = 1;
  for (int row = 0; row < 2; ++row) {
    for (int column = 0; column < 6; ++column) {
      TFlxFill* tile = Tile(form, n++, Cell(column, row, 50, 40));
      // The tile's own colour is set apart from the brush colour, which draws the navy hatch
      // lines.
      tile->SetColor(clYellow);
      tile->FillObject()->Brush()->SetColor(clNavy);
      tile->FillObject()->Brush()->SetStyle(hatches[column]);
      // The second row leaves the gaps to what lies behind.
      if (row == 1) {
        tile->FillObject()->SetOptions(TFlxFillOptions{flx::foGrUseBitmap});
      }
    }
  }
  // Row 2 holds one solid brush tile and one tile filled with the repeated 8 x 8 pattern.
  TFlxFill* solid = Tile(form, n++, Cell(0, 2, 50, 40));
  solid->FillObject()->Brush()->SetColor(clMaroon);
  TFlxFill* patterned = Tile(form, n++, Cell(1, 2, 50, 40));
  std::unique_ptr<TBitmap> pattern = Pattern();
  patterned->FillObject()->SetBitmap(pattern.get());
  patterned->FillObject()->SetStyle(flx::sfBrushBitmap);
}

// A 24 x 16 picture: a red frame around blue, a yellow diagonal; its bottom-left pixel (the key of
// tpRestoreBack) and the frame's corner pixels are fuchsia.
std::unique_ptr<TBitmap> Picture() {
  auto picture = std::make_unique<TBitmap>();
  picture->SetSize(24, 16);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 24; ++x) {
      // The frame is the outermost ring of pixels, columns 0 and 23 and rows 0 and 15.
      const bool frame = x == 0 || y == 0 || x == 23 || y == 15;
      COLORREF c = frame ? 0x0000FFu : 0xFF0000u;
      // A band two pixels wide that moves two columns right every two rows: row 1 gets x = 4 and
      // 5, rows 2 and 3 get x = 6 and 7, row 14 gets x = 18 and 19.
      if (!frame && x / 2 == y / 2 + 2) {
        c = 0x00FFFFu;
      }
      picture->Image().SetPixel(x, y, c);
    }
  }
  // Set after the loop so these four pixels override the frame colour.
  for (POINT p : {POINT{0, 15}, POINT{0, 0}, POINT{23, 0}, POINT{23, 15}}) {
    picture->Image().SetPixel(p.x, p.y, 0xFF00FFu);
  }
  return picture;
}

void BuildBitmaps(TForm& form) {
  std::unique_ptr<TBitmap> picture = Picture();
  int n = 1;
  // Four styles to a row in rows 0 and 1, since the transparency loop uses row 2 and the tiled
  // fills row 3.
  for (int style = sbNone; style <= sbKeepHeight; ++style) {
    auto* image =
        Place(new TFlxNImage(&form), &form, Numbered("FlxNImage", n), Cell((n - 1) % 4, (n - 1) / 4, 60, 44));
    ++n;
    image->Bevel()->SetStyleOuter(flx::bvLowered);
    image->SetBitmap(picture.get());
    image->SetStyle(static_cast<TFlxBitmapStyle>(style));
  }
  // The column is the transparency mode's own value; every image is centred and given blue as its
  // transparent colour, so the modes differ only in how they use it.
  for (int mode = flx::tpNone; mode <= flx::tpRBTranspColor; ++mode) {
    auto* image = Place(new TFlxNImage(&form), &form, Numbered("FlxNImage", n), Cell(mode, 2, 60, 44));
    ++n;
    image->SetBitmap(picture.get());
    image->SetStyle(sbCenter);
    image->TransparentStyle()->SetColor(clBlue);
    image->TransparentStyle()->SetMode(static_cast<TFlxTransparentMode>(mode));
  }
  // These fills use their own name sequence, FlxFill1 to FlxFill4, apart from the FlxNImage names
  // above, and differ only in tile mode.
  const TFlxTileMode modes[] = {flx::tmNone, flx::tmCenter, flx::tmStretch, flx::tmTile};
  for (int i = 0; i < 4; ++i) {
    auto* fill = Place(new TFlxFill(&form), &form, Numbered("FlxFill", i + 1), Cell(i, 3, 60, 44));
    fill->SetColor(clSilver);
    fill->FillObject()->SetTileMode(modes[i]);
    fill->FillObject()->SetAlignment(flx::agBottomRight);
    fill->FillObject()->SetOffsetX(-3);
    fill->FillObject()->SetOffsetY(-3);
    fill->FillObject()->SetBitmap(picture.get());
    fill->FillObject()->SetStyle(flx::sfBitmap);
  }
}

// An image list item of four 16 x 16 images, discs of four colours; the mask leaves everything outside
// the discs transparent (and the images are black there, as masks are made).
void FillImageItem(TFlxImageListItem* item) {
  // Four 16 x 16 images sit side by side in one 64-pixel strip, and the mask has the same layout.
  TBitmap strip;
  strip.SetSize(64, 16);
  strip.SetPixelFormat(pf24bit);
  TBitmap mask;
  mask.SetSize(64, 16);
  mask.SetMonochrome(true);
  const COLORREF colours[] = {0x0000C0, 0x00A000, 0xC00000, 0x00C0C0};
  for (int i = 0; i < 4; ++i) {
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        // Measuring from 7.5 centres the disc between pixels 7 and 8; for example (4, 7) lies 3.5
        // pixels away, inside the radius of 7, and (0, 7) lies 7.5 away, outside it.
        const double dx = x - 7.5;
        const double dy = y - 7.5;
        const bool inside = std::sqrt(dx * dx + dy * dy) < 7.0;
        // dx + 2 and dy + 2 both lie strictly between -2 and 2 only for x and y from 4 to 7, a 4 x
        // 4 spot up and to the left of the centre.
        const bool spot = std::abs(dx + 2) < 2 && std::abs(dy + 2) < 2;
        strip.Image().SetPixel(i * 16 + x, y, !inside ? 0u : spot ? 0xFFFFFFu : colours[i]);
        // The mask is the reverse of the disc: black inside it, white outside.
        mask.Image().SetPixel(i * 16 + x, y, inside ? 0u : 0xFFFFFFu);
      }
    }
  }
  TMemoryStream record;
  WriteByte(record, 0);
  WriteInt32(record, 16);
  WriteInt32(record, 16);
  WriteInt32(record, 4);
  WriteByte(record, 1);
  WriteInt32(record, 4);
  WriteBitmap(record, strip, false, -1);
  WriteBitmap(record, mask, false, 2);
  // Rewinds the stream to its first byte; the writes left it at the end, so ReadItem would
  // otherwise start after the data.
  record.SetPosition(0);
  item->ReadItem(record);
}

// Draws every image of an item with the item's mask style, over a teal ground with a red font colour on
// the canvas (masks must not depend on it).
class StripView : public TGraphicControl {
 public:
  // Holds the item without owning it, since the image list created in BuildStrips owns it and all
  // six views share it.
  StripView(TComponent* owner, TFlxImageListItem* item, int maskStyle, TColor back, int drawMode)
      : TGraphicControl(owner), fItem(item), fMaskStyle(maskStyle), fBack(back), fDrawMode(drawMode) {}

 protected:
  void Paint() override {
    TCanvas* canvas = Canvas();
    canvas->Brush()->SetColor(clTeal);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->FillRect(RECT{0, 0, Width(), Height()});
    canvas->Font()->SetColor(clRed);
    // All six views share one item, so each Paint writes its own settings into it before drawing,
    // and the settings from the last view painted stay in the item.
    fItem->MaskStyle = fMaskStyle;
    fItem->BackColor = fBack;
    fItem->DrawMode = fDrawMode;
    fItem->DitherColor = clWhite;
    // Images are 20 pixels apart from x = 4, so the fourth one starts at 64 and ends at 80, inside
    // the 84-pixel cell.
    for (int i = 0; i < fItem->ImageCount(); ++i) {
      fItem->DrawImage(canvas, 4 + i * 20, 4, i);
    }
  }

 private:
  TFlxImageListItem* fItem;
  int fMaskStyle;
  TColor fBack;
  int fDrawMode;
};

void BuildStrips(TForm& form) {
  // Add returns the new item's index, which ImageItems then uses to fetch the item for filling.
  auto* list = new TFlxImageList(&form);
  list->SetName("FlxImageList1");
  auto* item = list->ImageItems(list->Add(nullptr));
  FillImageItem(item);
  struct View {
    int maskStyle;
    TColor back;
    int drawMode;
  };
  // Two views to a row in three rows; the sixth, n = 5, lands at Cell(1, 2), that is left 96, top
  // 66, bottom 90.
  const View views[] = {{0, clSilver, 0}, {1, clSilver, 0}, {2, clNone, 0},
                        {2, clSilver, 0}, {3, clNone, 0},   {2, clNone, 1}};
  int n = 0;
  for (const View& v : views) {
    auto* view = Place(new StripView(&form, item, v.maskStyle, v.back, v.drawMode), &form,
                       Numbered("Strip", n + 1), Cell(n % 2, n / 2, 84, 24));
    (void)view;
    ++n;
  }
  // The list's second image tiled by a fill that takes its picture from the list.
  auto* fill = Place(new TFlxFill(&form), &form, "FlxFill1", RECT{kGap, 96, kGap + 174, 136});
  fill->FillObject()->SetStyle(flx::sfBitmapList);
  fill->SetImageIndex(1);
  fill->SetImageList(list);
}

// Shared set-up for the captioned panels; it returns the panel so callers can override the caption
// style, font or angle afterwards.
TFlxCustomExtPanel* CaptionPanel(TForm& form, int n, const RECT& r, const std::string& text,
                                 TFlxAlignment alignment) {
  auto* panel = Place(new TFlxCustomExtPanel(&form), &form, Numbered("FlxPanel", n), r);
  panel->Bevel()->SetStyleOuter(flx::bvRaised);
  panel->Bevel()->SetStyleInner(flx::bvLowered);
  panel->Bevel()->SetBorderWidth(2);
  panel->SetCaptionAlignment(alignment);
  panel->CaptionStyle()->SetStyle(flx::tdRaised);
  panel->SetCaption(text);
  return panel;
}

void BuildPanels(TForm& form) {
  CaptionPanel(form, 1, Cell(0, 0, 110, 50), "Top left", flx::agTopLeft);
  CaptionPanel(form, 2, Cell(1, 0, 110, 50), "Centre", flx::agCenter);
  CaptionPanel(form, 3, Cell(2, 0, 110, 50), "Bottom right", flx::agBottomRight);
  TFlxCustomExtPanel* shadowed = CaptionPanel(form, 4, Cell(0, 1, 110, 50), "Shadow", flx::agCenter);
  shadowed->CaptionStyle()->SetStyle(flx::tdSunkenShadow);
  shadowed->Font()->SetHeight(-20);
  shadowed->Font()->SetStyle(TFontStyles{fsBold});
  TFlxCustomExtPanel* rotated = CaptionPanel(form, 5, Cell(1, 1, 110, 50), "Turned", flx::agCenter);
  rotated->CaptionStyle()->SetAngle(30);
  // A bevel panel holds its child inside the bevel.
  auto* holder = Place(new TFlxCustomBevelPanel(&form), &form, "FlxPanel6", Cell(2, 1, 110, 50));
  holder->Bevel()->SetStyleOuter(flx::bvFrameLowered);
  holder->Bevel()->SetWidthOuter(2);
  holder->Bevel()->SetBorderWidth(3);
  holder->Bevel()->SetBorderColor(clOlive);
  // Owned by the form but placed inside the holder; alClient makes it fill the holder's client
  // area, so the placeholder RECT is replaced.
  auto* inner = Place(new TFlxFill(&form), holder, "FlxFill1", RECT{0, 0, 10, 10});
  inner->SetAlign(alClient);
  inner->FillObject()->SetStyle(flx::sfGradient);
  inner->FillObject()->Gradient()->SetStyle(flx::gstHorizontal);
  // Docked at the bottom of the form; the window height adds 22 for it under the two rows of
  // panels.
  auto* bar = Place(new TFlxCustomStatusBar(&form), &form, "FlxStatusBar1", RECT{0, 0, 10, 22});
  bar->SetAlign(alBottom);
  bar->Bevel()->SetMode(flx::bmStandard);
  bar->Bevel()->SetStandardStyle(flx::lsLowered);
  bar->SetCaptionAlignment(flx::agCenterLeft);
  bar->SetCaption("A status bar of the library");
}

void BuildGradients(TForm& form) {
  // Placement follows the enum values, four to a row; for example style 5 goes to Cell(1, 1), left
  // 6 + 116 = 122 and top 6 + 76 = 82.
  for (int style = flx::gstHorizontal; style <= flx::gstBottomRight; ++style) {
    auto* fill = Place(new TFlxFill(&form), &form, Numbered("FlxFill", style + 1),
                       Cell(style % 4, style / 4, 110, 70));
    fill->FillObject()->SetStyle(flx::sfGradient);
    fill->FillObject()->Gradient()->SetStyle(static_cast<TFlxGradientStyle>(style));
    fill->FillObject()->Gradient()->SetColor(clYellow);
    fill->FillObject()->Gradient()->SetEndColor(clNavy);
    fill->FillObject()->Gradient()->SetColorCount(24);
    fill->Caption()->Font()->SetColor(clWhite);
    fill->Caption()->SetAlignment(flx::agBottomCenter);
    // The typed null pointer only selects the enum's type information, so each tile's caption is
    // the name of its own gradient style.
    fill->Caption()->SetCaption(flx::TypeInfoOf(static_cast<TFlxGradientStyle*>(nullptr)).EnumName(style));
  }
}

}  // namespace

// Each size is columns or rows times the cell plus its gap, plus one gap; for the bevels, 5 * 66 +
// 6 = 336 across, where the last cell ends at 330.
void AddFeatureWindows(std::vector<FlxGalleryWindow>& windows) {
  windows.push_back({"bevels", "Bevels", 5 * 66 + kGap, 4 * 46 + kGap, false, &BuildBevels});
  windows.push_back({"borders", "Borders", 8 * 62 + kGap, 3 * 42 + kGap, false, &BuildBorders});
  windows.push_back({"fills", "Brush fills", 6 * 56 + kGap, 3 * 46 + kGap, false, &BuildFills});
  windows.push_back({"bitmaps", "Bitmaps", 4 * 66 + kGap, 4 * 50 + kGap, false, &BuildBitmaps});
  windows.push_back({"strips", "Image strips", 2 * 90 + kGap, 136 + kGap, false, &BuildStrips});
  windows.push_back({"panels", "Panels", 3 * 116 + kGap, 2 * 56 + kGap + 22, false, &BuildPanels});
  windows.push_back({"gradients", "Gradients", 4 * 116 + kGap, 2 * 76 + kGap, false, &BuildGradients});
}

}  // namespace flxgallery
