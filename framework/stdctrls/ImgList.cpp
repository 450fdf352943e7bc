/*
 * Wraps a platform image list handle in a component. Recreate replaces the handle with a new,
 * empty one whenever the size or Masked changes. The editing methods throw EInvalidOperation when
 * the platform call fails, and otherwise end by calling Change. Change tells the registered
 * TChangeLink objects and then fires OnChange. The list and its links point at each other: the
 * list sets a link's sender when it registers the link and clears it on unregistering or on
 * destruction, and a link unregisters itself when it is destroyed. Form resources store the
 * platform's serialized bytes as the binary property "Bitmap", written only when the list holds
 * images.
 */
#include "framework/stdctrls/ImgList.h"

#include <algorithm>

#include "framework/classes/FormResource.h"
#include "framework/rtl/Classes.h"

namespace {

constexpr int kMaxImageSide = 32768;

COLORREF ListColor(TColor color) {
  // clNone becomes CLR_NONE, so transparent pixels stay transparent; any other colour is resolved
  // to RGB first.
  return color == clNone ? plat::CLR_NONE : ColorToRGB(color);
}

// Restores what a mask drawing changes on a device context.
class DcColours {
 public:
  // The text colour, background colour and brush are captured here and put back by the destructor,
  // so DrawMask leaves the device context as it found it on every return path.
  explicit DcColours(plat::Canvas& dc)
      : fDc(dc), fText(dc.GetTextColor()), fBack(dc.GetBkColor()), fBrush(dc.GetBrush()) {}
  ~DcColours() {
    fDc.SetTextColor(fText);
    fDc.SetBkColor(fBack);
    fDc.SelectBrush(fBrush);
  }
  // A copy would restore the same state twice.
  DcColours(const DcColours&) = delete;
  DcColours& operator=(const DcColours&) = delete;

 private:
  plat::Canvas& fDc;
  COLORREF fText;
  COLORREF fBack;
  plat::Brush fBrush;
};

}  // namespace

// ---- TChangeLink ----

TChangeLink::~TChangeLink() {
  // This clears the list's pointer to the link, so the list never notifies a destroyed link.
  if (fSender != nullptr) {
    fSender->UnRegisterChanges(this);
  }
}

void TChangeLink::Change() {
  if (OnChange) {
    // After the list is destroyed, the sender passed here is null.
    OnChange(fSender);
  }
}

// ---- TCustomImageList ----

TCustomImageList::TCustomImageList(TComponent* owner) : TComponent(owner) {
  Recreate(fWidth, fHeight, fMasked);
}

TCustomImageList::TCustomImageList(int width, int height, TComponent* owner) : TComponent(owner) {
  // Masked keeps its default of true.
  Recreate(width, height, fMasked);
}

TCustomImageList::~TCustomImageList() {
  for (TChangeLink* link : fLinks) {
    // Clearing each sender keeps the links' destructors from calling into the destroyed list.
    link->SetSender(nullptr);
  }
  plat::ImageList_Destroy(fHandle);
}

void TCustomImageList::Recreate(int width, int height, bool masked) {
  // The size is checked before anything changes. For example, a width of 0 or 40000 throws and
  // leaves the current handle and images in place.
  if (width < 1 || height < 1 || width > kMaxImageSide || height > kMaxImageSide) {
    throw EInvalidOperation("Invalid image size");
  }
  plat::HIMAGELIST list = plat::ImageList_Create(width, height, masked ? plat::ILC_MASK : 0, 4, 4);
  if (list == nullptr) {
    throw EInvalidOperation("Invalid image size");
  }
  // The fields are assigned only after the new handle exists, so a throw leaves the object
  // unchanged.
  plat::ImageList_SetBkColor(list, ListColor(fBkColor));
  plat::ImageList_Destroy(fHandle);
  fHandle = list;
  fWidth = width;
  fHeight = height;
  fMasked = masked;
}

void TCustomImageList::SetWidth(int width) {
  // An unchanged value skips Recreate, so the images are kept.
  if (width != fWidth) {
    Recreate(width, fHeight, fMasked);
    Change();
  }
}

void TCustomImageList::SetHeight(int height) {
  if (height != fHeight) {
    Recreate(fWidth, height, fMasked);
    Change();
  }
}

void TCustomImageList::SetMasked(bool masked) {
  if (masked != fMasked) {
    Recreate(fWidth, fHeight, masked);
    Change();
  }
}

void TCustomImageList::SetBkColor(TColor color) {
  if (color != fBkColor) {
    fBkColor = color;
    // The colour is set on the existing handle, so the images are kept.
    plat::ImageList_SetBkColor(fHandle, ListColor(color));
    Change();
  }
}

int TCustomImageList::Add(const TBitmap* image, const TBitmap* mask) {
  const int index = plat::ImageList_Add(fHandle, image != nullptr ? &image->Image() : nullptr,
                                        mask != nullptr ? &mask->Image() : nullptr);
  if (index < 0) {
    throw EInvalidOperation("Failed to add image");
  }
  Change();
  return index;
}

int TCustomImageList::AddMasked(const TBitmap* image, TColor maskColor) {
  // With a null image, the plain Add is used to add one blank image, because the masked call takes
  // the image by reference.
  const int index = image != nullptr
                        ? plat::ImageList_AddMasked(fHandle, image->Image(), ColorToRGB(maskColor))
                        : plat::ImageList_Add(fHandle, nullptr, nullptr);
  if (index < 0) {
    throw EInvalidOperation("Failed to add image");
  }
  Change();
  return index;
}

void TCustomImageList::Replace(int index, const TBitmap* image, const TBitmap* mask) {
  if (!plat::ImageList_Replace(fHandle, index, image != nullptr ? &image->Image() : nullptr,
                               mask != nullptr ? &mask->Image() : nullptr)) {
    throw EInvalidOperation("Failed to replace image");
  }
  Change();
}

void TCustomImageList::ReplaceMasked(int index, const TBitmap* newImage, TColor maskColor) {
  const bool done = newImage != nullptr ? plat::ImageList_ReplaceMasked(fHandle, index, newImage->Image(),
                                                                        ColorToRGB(maskColor))
                                        : plat::ImageList_Replace(fHandle, index, nullptr, nullptr);
  if (!done) {
    throw EInvalidOperation("Failed to replace image");
  }
  Change();
}

void TCustomImageList::Delete(int index) {
  // An index of -1 removes every image, which is how Clear works.
  if (!plat::ImageList_Remove(fHandle, index)) {
    throw EInvalidOperation("Invalid ImageList Index");
  }
  Change();
}

void TCustomImageList::Draw(TCanvas* canvas, int x, int y, int index, bool enabled) {
  if (canvas == nullptr || index < 0 || index >= Count()) {
    return;
  }
  if (!enabled) {
    // This draws an embossed look: the shadow pass covers the highlight except along its one-pixel
    // lower-right edge.
    DrawMask(canvas, x + 1, y + 1, index, clBtnHighlight);
    DrawMask(canvas, x, y, index, clBtnShadow);
    return;
  }
  plat::ImageList_Draw(fHandle, index, canvas->Handle(), x, y, plat::ILD_NORMAL);
}

void TCustomImageList::DrawMask(TCanvas* canvas, int x, int y, int index, TColor color) {
  if (canvas == nullptr || index < 0 || index >= Count()) {
    return;
  }
  // The mask on a monochrome picture (opaque black, transparent white), then transferred so that black
  // takes the brush and white keeps the destination.
  plat::Bitmap mono(fWidth, fHeight, true);
  plat::Canvas monoDc(mono);
  // ILD_MASK draws only the mask: opaque pixels black, transparent pixels white.
  plat::ImageList_Draw(fHandle, index, &monoDc, 0, 0, plat::ILD_MASK);
  plat::Canvas& dc = *canvas->Handle();
  DcColours saved(dc);
  // When a monochrome source is copied onto a colour device context, black bits take the text
  // colour and white bits the background colour, so these two settings give all-zero and all-one
  // source values.
  dc.SetTextColor(RGB(0, 0, 0));
  dc.SetBkColor(RGB(255, 255, 255));
  dc.SelectBrush(plat::CreateSolidBrush(ColorToRGB(color)));
  // ROP_PSDPxax computes ((D xor P) and S) xor P. Where S is 0 (opaque) the result is the brush
  // colour; where S is all ones (transparent) the destination stays.
  dc.BitBlt(x, y, fWidth, fHeight, &monoDc, 0, 0, ROP_PSDPxax);
}

bool TCustomImageList::GetBitmap(int index, TBitmap* image) const {
  plat::Bitmap pixels;
  // A null bitmap or a bad index returns false and leaves the bitmap untouched.
  if (image == nullptr || !plat::ImageList_GetImage(fHandle, index, &pixels, nullptr)) {
    return false;
  }
  image->SetImage(std::move(pixels));
  return true;
}

void TCustomImageList::RegisterChanges(TChangeLink* link) {
  // Null and already-registered links are ignored, so each link hears each change once.
  if (link != nullptr && std::find(fLinks.begin(), fLinks.end(), link) == fLinks.end()) {
    link->SetSender(this);
    fLinks.push_back(link);
  }
}

void TCustomImageList::UnRegisterChanges(TChangeLink* link) {
  auto it = std::find(fLinks.begin(), fLinks.end(), link);
  if (it != fLinks.end()) {
    link->SetSender(nullptr);
    fLinks.erase(it);
  }
}

void TCustomImageList::Change() {
  // A link may unregister itself (or another) while it hears of the change.
  const std::vector<TChangeLink*> links = fLinks;
  // The loop runs over a snapshot, and each link is checked again before it is called, so a link
  // removed by an earlier one is skipped.
  for (TChangeLink* link : links) {
    if (std::find(fLinks.begin(), fLinks.end(), link) != fLinks.end()) {
      link->Change();
    }
  }
  if (OnChange) {
    OnChange(this);
  }
}

void TCustomImageList::Assign(const TPersistent* source) {
  if (source == nullptr || !source->Is<TCustomImageList>()) {
    TComponent::Assign(source);
    return;
  }
  const auto* other = static_cast<const TCustomImageList*>(source);
  // A round trip through serialized bytes gives this list its own handle, independent of the
  // source.
  const std::vector<std::uint8_t> bytes = plat::ImageList_Write(other->fHandle);
  plat::HIMAGELIST copy = plat::ImageList_Read(bytes.data(), bytes.size());
  // The copy is checked before this list's handle is destroyed, so a failure leaves this list
  // intact.
  if (copy == nullptr) {
    throw EInvalidOperation("Failed to add image");
  }
  plat::ImageList_Destroy(fHandle);
  fHandle = copy;
  fWidth = other->fWidth;
  fHeight = other->fHeight;
  fMasked = other->fMasked;
  fBkColor = other->fBkColor;
  Change();
}

void TCustomImageList::ReadData(TStream& stream) {
  // Everything from the current position to the end of the stream is taken as image data; a
  // negative remainder is clamped to 0.
  const std::int64_t size = stream.Size() - stream.Position();
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::max<std::int64_t>(size, 0)));
  stream.ReadBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  plat::HIMAGELIST list = plat::ImageList_Read(bytes.data(), bytes.size());
  if (list == nullptr) {
    throw EReadError("Failed to read ImageList data from stream");
  }
  plat::ImageList_Destroy(fHandle);
  fHandle = list;
  // Width and Height come from the data itself. Masked keeps its current value, and the current
  // background colour is applied to the new handle.
  plat::ImageList_GetIconSize(fHandle, &fWidth, &fHeight);
  plat::ImageList_SetBkColor(fHandle, ListColor(fBkColor));
  Change();
}

void TCustomImageList::WriteData(TStream& stream) const {
  const std::vector<std::uint8_t> bytes = plat::ImageList_Write(fHandle);
  stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
}

void TCustomImageList::DefineProperties(TFiler& filer) {
  TComponent::DefineProperties(filer);
  // The last argument, the stored flag, is Count() > 0, so an empty list writes no "Bitmap".
  filer.DefineBinaryProperty(
      "Bitmap", [this](TStream& s) { ReadData(s); }, [this](TStream& s) { WriteData(s); }, Count() > 0);
}

// ---- TImageList ----

void TImageList::Publish(Publisher<TImageList>& p) {
  p.Property("BkColor", &TImageList::BkColor, &TImageList::SetBkColor, TypeColor()).Default(clNone);
  p.Property("Height", &TImageList::Height, &TImageList::SetHeight).Default(16);
  p.Property("Masked", &TImageList::Masked, &TImageList::SetMasked).Default(true);
  p.Property("Width", &TImageList::Width, &TImageList::SetWidth).Default(16);
  // The cast turns the inherited OnChange member pointer into a pointer to a TImageList member,
  // the type Event expects.
  p.Event("OnChange", static_cast<TNotifyEvent TImageList::*>(&TImageList::OnChange));
}

void RegisterImageLists() {
  RegisterClass<TImageList>();
}
