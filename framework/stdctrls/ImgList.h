// Image lists as components: TCustomImageList over the platform's image list (platform/controls/
// ImageList.h), TImageList with its published properties, and TChangeLink, through which controls that
// show a list's images hear of every change to it. A form resource keeps the images as the binary value
// "Bitmap".
#pragma once

#include <vector>

#include "framework/classes/Component.h"
#include "framework/controls/Graphics.h"
#include "platform/controls/ImageList.h"

class TCustomImageList;

// Tells its owner of every change of the image list it is registered with (RegisterChanges). Freeing the
// link unregisters it; freeing the list leaves the link without a sender.
class TChangeLink : public TObject {
  OSTWICK_CLASS(TChangeLink, TObject)

 public:
  TChangeLink() = default;
  ~TChangeLink() override;
  TChangeLink(const TChangeLink&) = delete;
  TChangeLink& operator=(const TChangeLink&) = delete;

  TCustomImageList* Sender() const { return fSender; }
  void SetSender(TCustomImageList* sender) { fSender = sender; }
  // Fires OnChange with the sender.
  virtual void Change();

  TNotifyEvent OnChange;

 private:
  TCustomImageList* fSender = nullptr;
};

class TCustomImageList : public TComponent {
  OSTWICK_CLASS(TCustomImageList, TComponent)

 public:
  // A list of 16 by 16 masked images.
  explicit TCustomImageList(TComponent* owner);
  // A list of images of the given size (CreateSize).
  TCustomImageList(int width, int height, TComponent* owner = nullptr);
  ~TCustomImageList() override;

  // Setting the image size or Masked removes every image. A size outside 1..32768 raises
  // EInvalidOperation "Invalid image size".
  int Width() const { return fWidth; }
  void SetWidth(int width);
  int Height() const { return fHeight; }
  void SetHeight(int height);
  bool Masked() const { return fMasked; }
  void SetMasked(bool masked);
  // The colour under transparent pixels when drawn; clNone draws them transparently.
  TColor BkColor() const { return fBkColor; }
  void SetBkColor(TColor color);

  int Count() const { return plat::ImageList_GetImageCount(fHandle); }
  plat::HIMAGELIST Handle() const { return fHandle; }
  bool HandleAllocated() const { return fHandle != nullptr; }

  // Adds the images of a bitmap (Width-wide pieces from the left; a null bitmap adds one blank image)
  // with a mask bitmap (white = transparent; none = opaque), or with the pixels of a colour transparent.
  // Returns the index of the first image added.
  int Add(const TBitmap* image, const TBitmap* mask);
  int AddMasked(const TBitmap* image, TColor maskColor);
  // Replaces image index; EInvalidOperation "Failed to replace image" for a bad index.
  void Replace(int index, const TBitmap* image, const TBitmap* mask);
  void ReplaceMasked(int index, const TBitmap* newImage, TColor maskColor);
  // Removes image index (-1: all); EInvalidOperation "Invalid ImageList Index" for a bad index.
  void Delete(int index);
  void Clear() { Delete(-1); }

  // Draws image index at (x, y) on the canvas; a disabled image is its mask in the button highlight colour
  // one pixel right and down, then in the button shadow colour. A bad index draws nothing.
  void Draw(TCanvas* canvas, int x, int y, int index, bool enabled = true);
  // Paints the opaque pixels of image index in a colour and leaves the others as they were; the
  // canvas's brush is as before afterwards.
  void DrawMask(TCanvas* canvas, int x, int y, int index, TColor color);
  // Copies image index (colours; transparent pixels are black) into a bitmap; false for a bad index.
  bool GetBitmap(int index, TBitmap* image) const;

  void RegisterChanges(TChangeLink* link);
  void UnRegisterChanges(TChangeLink* link);

  void Assign(const TPersistent* source) override;
  void DefineProperties(TFiler& filer) override;

  TNotifyEvent OnChange;

 protected:
  // Tells every change link, then fires OnChange.
  virtual void Change();

 private:
  void Recreate(int width, int height, bool masked);
  void ReadData(TStream& stream);
  void WriteData(TStream& stream) const;

  plat::HIMAGELIST fHandle = nullptr;
  int fWidth = 16;
  int fHeight = 16;
  bool fMasked = true;
  TColor fBkColor = clNone;
  std::vector<TChangeLink*> fLinks;
};

class TImageList : public TCustomImageList {
  OSTWICK_CLASS(TImageList, TCustomImageList)

 public:
  using TCustomImageList::TCustomImageList;
  static void Publish(Publisher<TImageList>& p);
};

// Registers TImageList for form resources.
void RegisterImageLists();
