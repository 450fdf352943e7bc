/*
 * Draws each top-bar button picture into a fresh 20 by 20 bitmap. DrawEditorGlyph fills the whole
 * bitmap with the olive background, then hands the canvas to one drawing routine per glyph, which
 * builds its picture from the shared Sheet and Floppy shapes plus its own lines, ellipses and
 * polygons. Every shape is preceded by a Pens call, so a shape's colours always come from the call
 * just before it.
 */
#include "editor/ScriptingEditorGlyphs.h"

#include <vector>

namespace {

// The buttons treat this colour as transparent, so any shape painted in clOlive would vanish along
// with the background.
constexpr TColor kBackground = clOlive;

// Also forces a solid brush, since a clear brush would leave filled shapes hollow.
void Pens(TCanvas& c, TColor pen, TColor brush) {
  c.Pen()->SetColor(pen);
  c.Brush()->SetColor(brush);
  c.Brush()->SetStyle(bsSolid);
}

// A sheet of paper with a folded corner, and ruled lines when `lines` is set.
void Sheet(TCanvas& c, int left, int top, int right, int bottom, bool lines) {
  Pens(c, clBlack, clWhite);
  // The five corners cut the top-right corner off diagonally, and the polyline draws the fold; for
  // Sheet(c, 4, 2, 17, 19) the cut runs from (12, 2) to (16, 6).
  c.Polygon(
      {{left, top}, {right - 5, top}, {right - 1, top + 4}, {right - 1, bottom - 1}, {left, bottom - 1}});
  c.Polyline({{right - 5, top}, {right - 5, top + 4}, {right - 1, top + 4}});
  if (lines) {
    c.Pen()->SetColor(clNavy);
    // Rules every third row, starting six below the top and stopping before two above the bottom;
    // for top 1 and bottom 18 the lines fall at y = 7, 10 and 13.
    for (int y = top + 6; y < bottom - 2; y += 3) {
      c.MoveTo(left + 3, y);
      c.LineTo(right - 3, y);
    }
  }
}

// A 15 by 15 navy disk measured from (left, top), with a white label in its upper part and a
// silver shutter along its bottom edge.
void Floppy(TCanvas& c, int left, int top) {
  Pens(c, clBlack, clNavy);
  c.Rectangle(left, top, left + 15, top + 15);
  Pens(c, clBlack, clWhite);
  c.Rectangle(left + 3, top + 1, left + 12, top + 7);
  Pens(c, clBlack, clSilver);
  c.Rectangle(left + 4, top + 10, left + 11, top + 15);
}

void DrawNew(TCanvas& c) {
  Sheet(c, 4, 2, 17, 19, false);
  Pens(c, clYellow, clYellow);
  // A yellow disc over the sheet's top-right corner, carrying a red plus.
  c.Ellipse(11, 1, 19, 9);
  c.Pen()->SetColor(clRed);
  c.MoveTo(15, 2);
  c.LineTo(15, 8);
  c.MoveTo(12, 5);
  c.LineTo(18, 5);
}

void DrawSaveAs(TCanvas& c) {
  Floppy(c, 1, 1);
  Pens(c, clBlack, clYellow);
  c.Polygon({{17, 6}, {19, 8}, {11, 16}, {9, 16}, {9, 14}});
  Pens(c, clBlack, clBlack);
  c.Rectangle(14, 17, 16, 19);
  c.Rectangle(17, 17, 19, 19);
}

void DrawRemove(TCanvas& c) {
  Pens(c, clRed, clRed);
  // Each diagonal is drawn three times, one pixel apart, to give the cross a three-pixel stroke.
  for (int d = -1; d <= 1; ++d) {
    c.MoveTo(4 + d, 4);
    c.LineTo(16 + d, 16);
    c.MoveTo(15 + d, 4);
    c.LineTo(3 + d, 16);
  }
}

void DrawViewLog(TCanvas& c) {
  Sheet(c, 2, 1, 15, 18, true);
  Pens(c, clBlack, clAqua);
  // A lens over the sheet's lower right, with a two-pixel handle running off to the bottom-right
  // corner.
  c.Ellipse(10, 9, 18, 17);
  for (int d = 0; d <= 1; ++d) {
    c.MoveTo(16 + d, 16);
    c.LineTo(19 + d, 19);
  }
}

void DrawPrint(TCanvas& c) {
  Sheet(c, 5, 1, 15, 9, false);
  Pens(c, clBlack, clSilver);
  c.Rectangle(1, 8, 19, 16);
  Pens(c, clBlack, clWhite);
  c.Rectangle(4, 13, 16, 19);
  Pens(c, clLime, clLime);
  c.Rectangle(15, 10, 17, 12);
}

void DrawHelp(TCanvas& c) {
  Pens(c, clNavy, clYellow);
  c.Ellipse(1, 1, 19, 19);
  c.Font()->SetName("Times New Roman");
  // A negative height asks for a character height of 15 pixels rather than a cell height.
  c.Font()->SetHeight(-15);
  c.Font()->SetStyle(TFontStyles{fsBold});
  c.Font()->SetColor(clNavy);
  // A clear brush lets the yellow disc show behind the question mark.
  c.Brush()->SetStyle(bsClear);
  c.TextOut(6, 2, "?");
}

void DrawCheck(TCanvas& c) {
  Sheet(c, 1, 1, 13, 19, true);
  Pens(c, clGreen, clGreen);
  // Three strokes one row apart thicken the tick.
  for (int d = 0; d <= 2; ++d) {
    c.MoveTo(7, 11 + d);
    c.LineTo(10, 14 + d);
    c.LineTo(18, 6 + d);
  }
}

void DrawExecute(TCanvas& c) {
  Pens(c, clGreen, clLime);
  c.Polygon({{5, 2}, {17, 10}, {5, 18}});
}

void DrawClose(TCanvas& c) {
  Pens(c, clBlack, clMaroon);
  c.Rectangle(2, 1, 12, 19);
  Pens(c, clBlack, clYellow);
  c.Rectangle(8, 9, 10, 11);
  Pens(c, clRed, clRed);
  // A red arrow leaving the maroon door to the right.
  c.Polygon({{12, 7}, {15, 7}, {15, 4}, {19, 10}, {15, 16}, {15, 13}, {12, 13}});
}

}  // namespace

// The caller owns the returned bitmap; the background is filled before the switch, so each drawer
// only paints its own shapes.
std::unique_ptr<TBitmap> DrawEditorGlyph(EditorGlyph glyph) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetSize(kEditorGlyphSize, kEditorGlyphSize);
  TCanvas& c = *bitmap->Canvas();
  c.Brush()->SetColor(kBackground);
  c.FillRect(RECT{0, 0, kEditorGlyphSize, kEditorGlyphSize});
  switch (glyph) {
    case EditorGlyph::NewScript:
      DrawNew(c);
      break;
    case EditorGlyph::Save:
      // The plain Save picture is the disk alone, placed one pixel further in than in Save As.
      Floppy(c, 2, 2);
      break;
    case EditorGlyph::SaveAs:
      DrawSaveAs(c);
      break;
    case EditorGlyph::Remove:
      DrawRemove(c);
      break;
    case EditorGlyph::ViewLog:
      DrawViewLog(c);
      break;
    case EditorGlyph::Print:
      DrawPrint(c);
      break;
    case EditorGlyph::Help:
      DrawHelp(c);
      break;
    case EditorGlyph::Check:
      DrawCheck(c);
      break;
    case EditorGlyph::Execute:
      DrawExecute(c);
      break;
    case EditorGlyph::Close:
      DrawClose(c);
      break;
  }
  return bitmap;
}
