// The glyph painter of the speed button and its image lists.
//
// A glyph bitmap holds up to five equal images side by side, one per face state (up, disabled, down,
// latched, inactive). The painter makes the image of a state the first time it is drawn (missing ones
// derived: an embossed disabled image, a grey-mapped inactive one) and keeps it in a glyph list of its
// image size. The glyph lists are shared by every painter of the program through one glyph cache; a list
// reuses the slots its painters gave back and goes when its last slot is returned.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/controls/Controls.h"
#include "framework/rtl/Lists.h"
#include "framework/stdctrls/ImgList.h"

OSTWICK_ENUM(TUxButtonFace, rbfUp, rbfDisabled, rbfDown, rbfLatched, rbfInactive)
OSTWICK_ENUM(TButtonLayout, blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom)

// An image list of one image size whose freed slots are reused: a deleted slot keeps its picture until the
// next image takes it.
class TGlyphList : public TCustomImageList {
  OSTWICK_CLASS(TGlyphList, TCustomImageList)

 public:
  TGlyphList(int width, int height);

  // The number of slots in use (Count counts every image, in use or not).
  int UsedCount() const { return fUsedCount; }
  bool Used(int index) const { return index >= 0 && index < fUsed.Size() && fUsed.Bits(index); }

  // Puts the image into a free slot with a mask (white: transparent) and returns the slot.
  int Add(const TBitmap* image, const TBitmap* mask);
  // The same with the pixels of the transparent colour left out.
  int AddMasked(const TBitmap* image, TColor transparentColor);
  // Frees a slot in use; the picture stays until the slot is taken again.
  void Delete(int index);

 private:
  int Allocate();

  TBits fUsed;
  int fUsedCount = 0;
};

// The program's glyph lists, one per image size.
class TGlyphCache {
 public:
  TGlyphCache() = default;
  ~TGlyphCache();
  TGlyphCache(const TGlyphCache&) = delete;
  TGlyphCache& operator=(const TGlyphCache&) = delete;

  // The list of that size, made and appended when there is none.
  TGlyphList* GetList(int width, int height);
  // A list without slots in use goes.
  void ReturnList(TGlyphList* list);
  bool Empty() const { return fLists.empty(); }
  int Count() const { return static_cast<int>(fLists.size()); }

 private:
  std::vector<TGlyphList*> fLists;
};

// The program's glyph cache when there is one, else null.
TGlyphCache* GlyphCache();

// Paints a speed button's face: the glyph image of a state, the caption and the drop-down mark, laid out in
// the button's content area.
class TUxButtonGlyph {
 public:
  TUxButtonGlyph();
  ~TUxButtonGlyph();
  TUxButtonGlyph(const TUxButtonGlyph&) = delete;
  TUxButtonGlyph& operator=(const TUxButtonGlyph&) = delete;

  TBitmap* Glyph() const { return fOriginal.get(); }
  // Releases the state images and copies the bitmap in (an empty one leaves the button without images).
  void AssignGlyph(TBitmap* bitmap);
  int NumGlyphs() const { return fNumGlyphs; }
  // A changed count other than 0 releases the state images.
  void SetGlyphCount(int count);
  TColor TransparentColor() const { return fTransparentColor; }
  bool WordWrap() const { return fWordWrap; }
  void SetWordWrap(bool value) { fWordWrap = value; }
  TAlignment Alignment() const { return fAlignment; }
  void SetAlignment(TAlignment value) { fAlignment = value; }
  // Called after the glyph bitmap changed.
  std::function<void()> OnChange;

  // Gives the state images back to the glyph list (and the list to the cache).
  void ReleaseImages();
  // The slot of a state's image in the glyph list, made when missing; -1 without a glyph.
  int CreateFaceImage(TUxButtonFace state);
  TGlyphList* GlyphList() const { return fGlyphList; }

  // Lays out and paints glyph, caption and mark in client; the caption's bounds come back. With an image
  // list and a valid index the image comes from that list instead of the glyph.
  RECT PaintButton(TCanvas* canvas, const RECT& client, const std::string& caption, TButtonLayout layout,
                   int margin, int spacing, bool drawMark, TUxButtonFace state, UINT alignFlags,
                   TCustomImageList* images = nullptr, int imageIndex = -1);

  // The grey of a colour as inactive glyphs show it; the transparent colour and the button face stay.
  TColor GreyMapped(TColor color) const;

 private:
  struct Layout {
    POINT glyph;
    RECT text;
  };
  void SourceChanged();
  Layout CalcLayout(TCanvas* canvas, const RECT& client, std::string& caption, TButtonLayout layout,
                    int margin, int spacing, bool drawMark, SIZE glyphSize, UINT alignFlags);
  std::string FitCaption(TCanvas* canvas, const std::string& caption, int width) const;
  void DrawGlyph(TCanvas* canvas, POINT at, TUxButtonFace state, TCustomImageList* images, int imageIndex);
  void DrawCaption(TCanvas* canvas, const std::string& caption, RECT bounds, TUxButtonFace state,
                   UINT alignFlags);
  int InactiveImage(TCustomImageList* images, int imageIndex);

  std::unique_ptr<TBitmap> fOriginal;
  TGlyphList* fGlyphList = nullptr;
  int fIndexes[5] = {-1, -1, -1, -1, -1};
  TColor fTransparentColor = clFuchsia;
  int fNumGlyphs = 1;
  bool fWordWrap = false;
  TAlignment fAlignment = taCenter;
  // Grey copies of image-list entries for the inactive state: (list, index) -> slot in this painter's list.
  std::vector<std::pair<std::pair<const TCustomImageList*, int>, int>> fGreyImages;
};

// Draws the drop-down mark, a small downward triangle, with its top row at y - 1 starting at x.
void DrawDropDownMark(TCanvas* canvas, int x, int y, bool disabled);
