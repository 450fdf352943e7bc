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
};
