// Image strips: a list item holding equally sized images side by side in one strip, optionally with a
// monochrome mask strip, and the list of such items.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "components/fills/flxcont.h"

class TFlxImageListItem : public TFlxListItem {
  OSTWICK_CLASS(TFlxImageListItem, TFlxListItem)

 public:
  explicit TFlxImageListItem(TComponent* owner);
  ~TFlxImageListItem() override;
  static void Publish(Publisher<TFlxImageListItem>& p);

  int Width() const { return fWidth; }
  // A value above 0 that differs: stored, the strip cleared, notified. The same for Height.
  void SetWidth(int width);
  int Height() const { return fHeight; }
  void SetHeight(int height);
  bool Masked() const { return fMasked; }
  // Turning it on gives the images an empty mask of the strip's size; off drops the mask strip.
  void SetMasked(bool masked);
  int AllocBy() const { return fAllocBy; }
  void SetAllocBy(int allocBy) { fAllocBy = allocBy; }

  TBitmap* Strip() const { return fStrip.get(); }
  TBitmap* MaskStrip() const { return fMaskStrip.get(); }
  // One entry per image: the x offset in the low 16 bits, the Masked value in bits 16-23.
  const std::vector<std::uint32_t>& ImageEntries() const { return fEntries; }
  int ImageCount() const { return static_cast<int>(fEntries.size()); }
  int UsedWidth() const { return fUsedWidth; }
  TFlxSavePixelFormat PixelFormat() const { return fPixelFormat; }
  void SetPixelFormat(TFlxSavePixelFormat format) { fPixelFormat = format; }
  TColor BackColor = clNone;
  TColor DitherColor = clNone;
  int MaskStyle = 2;
  int DrawMode = 0;

  void ClearStrip();
  // Draws image subIndex at (x, y): plain when unmasked (or DrawMode 1 shows the mask), else by MaskStyle
  // (0 and 1 dithered over BackColor, 2 over BackColor or straight, 3 straight).
  void DrawImage(TCanvas* canvas, int x, int y, int subIndex);
  // The image through its mask: the mask AND-ed, then the image OR-ed onto the canvas (from the strip, or
  // the whole given bitmap of Width x Height).
  void DrawMasked(TCanvas* canvas, int x, int y, int subIndex, TBitmap* bitmap = nullptr);
  // Sets DitherColor at every other pixel (style 1) or three pixels in four (style 0).
  void Dither(TBitmap* bitmap, int style);
  // The strip rectangle of image subIndex.
  RECT ImageRect(int subIndex) const;
  void AddImageEntries(int n);
  // Appends the other item's images. EInvalidGraphicOperation "Invalid image size" when the sizes differ,
  // "Too many images" when the strip would be wider than 32768 pixels.
  void AppendFrom(const TFlxImageListItem& other);
  void ReadImages(TStream& stream);
  void WriteImages(TStream& stream);

  void Clear() override { ClearStrip(); }
  bool IsEmpty() override { return fEntries.empty(); }
  void ReadItem(TStream& stream) override;
  void WriteItem(TStream& stream) override;
  std::uint8_t GetFlags() override;
  void Assign(const TPersistent* source) override;
  void DefineProperties(TFiler& filer) override;

 private:
  int fWidth = 16;
  int fHeight = 16;
  bool fMasked = false;
  int fAllocBy = 4;
  std::unique_ptr<TBitmap> fStrip;
  std::unique_ptr<TBitmap> fMaskStrip;
  std::vector<std::uint32_t> fEntries;
  int fUsedWidth = 0;
  TFlxSavePixelFormat fPixelFormat = spfDefault;
};

class TFlxImageList : public TFlxCustomImageList {
  OSTWICK_CLASS(TFlxImageList, TFlxCustomImageList)

 public:
  explicit TFlxImageList(TComponent* owner);
  const ClassInfo& ItemClass() const override { return TFlxImageListItem::StaticClass(); }
  int ListType() const override { return kFlxImageListType; }
  TFlxImageListItem* ImageItems(int index) const { return static_cast<TFlxImageListItem*>(Items(index)); }

  TCanvas* GetCanvas(int index) override;
  void GetImageRect(int index, int subIndex, RECT& rect) override;
  int GetDimension(int index, int kind) override;
  int GetImageCount(int index) override;
  bool IsValidImage(int index, int subIndex) override;
  void GetImage(int index, int subIndex, TBitmap* bitmap) override;
  bool IsMasked(int index) override;
  std::vector<COLORREF> GetPalette(int index) override;
  TColor GetTransparentColor(int index, int subIndex) override;
  TColor GetPixel(POINT point, int index, int subIndex) override;
  void Draw(TCanvas* canvas, int x, int y, int index, int subIndex) override;
  void DrawInRect(TCanvas* canvas, const RECT& rect, unsigned flags, int index, int subIndex) override;
  void DrawInRectExt(TCanvas* canvas, const RECT& rect, unsigned flags, TColor a, POINT b, int index,
                     int subIndex) override;

 private:
  TFlxImageListItem* ItemOf(int index) { return InRange(index) ? ImageItems(index) : nullptr; }
};
