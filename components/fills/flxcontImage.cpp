/*
 * Keeps a row of equally sized images in one strip bitmap, with an optional monochrome mask strip
 * beside it, and one 32-bit entry per image recording that image's x offset and Masked value.
 * Changing the width or height clears the strip, while SetMasked rebuilds the entries for the same
 * count. AppendFrom grows the strip from the used width and copies another item's cells and
 * entries after it; Assign calls it after copying the settings. ReadItem reads the sizes and mask
 * flag before ReadImages, WriteItem writes them in the same order, and WriteImages first trims the
 * strip to count times the width.
 */
#include "components/fills/flxcontImage.h"

#include <algorithm>

#include "components/fills/flxprocsCompress.h"
#include "platform/gfx/Canvas.h"

namespace {

// Widest strip allowed; ReadItem, ReadImages and AppendFrom check against it, which also keeps
// every offset within the 16 bits of an entry.
constexpr int kMaxStripWidth = 32768;
constexpr std::uint8_t kFlagPayload = 0x08;

// Copies the strip area (0, 0, width, height) of source to (x, 0) of target.
void CopyStrip(const TBitmap& source, TBitmap& target, int x, int width, int height) {
  plat::Bitmap from = source.Image();
  plat::Canvas src(from);
  plat::Canvas dst(target.Image());
  dst.BitBlt(x, 0, width, height, &src, 0, 0, SRCCOPY);
  target.Modified();
}

void Resize(TBitmap& bitmap, int width, int height) {
  bitmap.SetSize(width, height);
}

}  // namespace

TFlxImageListItem::TFlxImageListItem(TComponent* owner)
    : TFlxListItem(owner), fStrip(std::make_unique<TBitmap>()), fMaskStrip(std::make_unique<TBitmap>()) {
  // Only an owner that is a TFlxCustomImageList supplies the default pixel format; otherwise
  // spfDefault stays.
  if (auto* list = ClassCast<TFlxCustomImageList>(Owner())) {
    fPixelFormat = list->DefaultPixelFormat();
  }
  ClearStrip();
}

TFlxImageListItem::~TFlxImageListItem() = default;

void TFlxImageListItem::Publish(Publisher<TFlxImageListItem>& p) {
  p.Property("AllocBy", &TFlxImageListItem::AllocBy, &TFlxImageListItem::SetAllocBy).Default(4);
  p.Property("Height", &TFlxImageListItem::Height, &TFlxImageListItem::SetHeight).Default(16);
  p.Property("Masked", &TFlxImageListItem::Masked, &TFlxImageListItem::SetMasked).Default(false);
  p.Property("Width", &TFlxImageListItem::Width, &TFlxImageListItem::SetWidth).Default(16);
}

void TFlxImageListItem::SetWidth(int width) {
  if (width > 0 && width != fWidth) {
    fWidth = width;
    ClearStrip();
    Change();
  }
}

void TFlxImageListItem::SetHeight(int height) {
  if (height > 0 && height != fHeight) {
    fHeight = height;
    ClearStrip();
    Change();
  }
}

void TFlxImageListItem::SetMasked(bool masked) {
  if (masked == fMasked) {
    return;
  }
  fMasked = masked;
  if (masked) {
    fMaskStrip->SetMonochrome(true);
    Resize(*fMaskStrip, fStrip->Width(), fHeight);
    fMaskStrip->Image().Fill(0xFFFFFF);
  } else {
    Resize(*fMaskStrip, 0, fHeight);
  }
  // The entries are rebuilt for the same count with the new Masked value, which also resets the
  // offsets to i * Width, e.g. 0, 16 and 32 for three 16-wide images.
  int count = ImageCount();
  fEntries.clear();
  AddImageEntries(count);
  Change();
}

void TFlxImageListItem::ClearStrip() {
  // Between BeginUpdate and EndUpdate(false), the reset leaves a zero-width strip, an empty mask
  // and no entries.
  BeginUpdate();
  fStrip->SetImage(plat::Bitmap());
  fStrip->SetMonochrome(false);
  Resize(*fStrip, 0, fHeight);
  fMaskStrip->SetImage(plat::Bitmap());
  if (fMasked) {
    fMaskStrip->SetMonochrome(true);
  }
  fUsedWidth = 0;
  fEntries.clear();
  EndUpdate(false);
}

void TFlxImageListItem::AddImageEntries(int n) {
  for (int i = 0; i < n; ++i) {
    auto offset = static_cast<std::uint32_t>(i * fWidth) & 0xFFFF;
    fEntries.push_back(offset | (static_cast<std::uint32_t>(fMasked ? 1 : 0) << 16));
  }
}

void TFlxImageListItem::AppendFrom(const TFlxImageListItem& other) {
  if (other.fWidth != fWidth || other.fHeight != fHeight) {
    throw EInvalidGraphicOperation("Invalid image size");
  }
  int count = other.ImageCount();
  if (count == 0) {
    return;
  }
  BeginUpdate();
  // newWidth counts from fUsedWidth, so appending 3 images of width 16 to 40 used pixels needs 88;
  // anything over 32768 ends the update without notifying and throws.
  int newWidth = count * fWidth + fUsedWidth;
  if (newWidth > kMaxStripWidth) {
    EndUpdate(false);
    throw EInvalidGraphicOperation("Too many images");
  }
  if (fStrip->Width() < newWidth) {
    Resize(*fStrip, newWidth, fHeight);
    if (fMasked) {
      Resize(*fMaskStrip, fStrip->Width(), fHeight);
    }
  }
  CopyStrip(*other.fStrip, *fStrip, fUsedWidth, count * fWidth, fHeight);
  // The mask is copied only when both items are masked.
  if (fMasked && other.fMasked) {
    CopyStrip(*other.fMaskStrip, *fMaskStrip, fUsedWidth, count * fWidth, fHeight);
  }
  for (std::uint32_t entry : other.fEntries) {
    // New offsets continue from ImageCount() * Width, and each keeps the other item's bits 16-23.
    auto offset = static_cast<std::uint32_t>(ImageCount() * fWidth) & 0xFFFF;
    fEntries.push_back(offset | (entry & 0xFF0000));
  }
  fUsedWidth = newWidth;
  EndUpdate(true);
}

void TFlxImageListItem::ReadImages(TStream& stream) {
  ClearStrip();
  std::int32_t count = ReadInt32(stream);
  // A negative count, or one whose strip would pass 32768 pixels, is rejected before any bitmap is
  // read.
  if (count < 0 || std::int64_t{count} * fWidth > kMaxStripWidth) {
    throw FlxEStreamFormatError("Invalid compressed data: image count");
  }
  if (count > 0) {
    ReadBitmap(stream, *fStrip, Compressed());
    if (fMasked) {
      ReadBitmap(stream, *fMaskStrip, Compressed());
    } else {
      Resize(*fMaskStrip, 0, fHeight);
    }
  }
  fUsedWidth = fStrip->Width();
  AddImageEntries(count);
}

void TFlxImageListItem::WriteImages(TStream& stream) {
  int count = ImageCount();
  WriteInt32(stream, count);
  if (count == 0) {
    return;
  }
  // Before writing, the strip is cut or grown to exactly count * Width, dropping any spare
  // allocation, and fUsedWidth follows.
  if (fStrip->Width() != count * fWidth) {
    Resize(*fStrip, count * fWidth, fHeight);
  }
  fUsedWidth = count * fWidth;
  WriteBitmap(stream, *fStrip, Compressed(), SavePixelFormatColors(fPixelFormat));
  if (fMasked) {
    if (fMaskStrip->Width() != fStrip->Width() || fMaskStrip->Height() != fHeight) {
      Resize(*fMaskStrip, fStrip->Width(), fHeight);
    }
    WriteBitmap(stream, *fMaskStrip, Compressed(), 2);
  }
}

void TFlxImageListItem::ReadItem(TStream& stream) {
  std::uint8_t flags = ReadHeader(stream);
  fPixelFormat = FlxPixelFormatOfFlags(flags);
  std::int32_t height = ReadInt32(stream);
  std::int32_t width = ReadInt32(stream);
  std::int32_t allocBy = ReadInt32(stream);
  bool masked = ReadByte(stream) != 0;
  // Sizes are checked before they are stored, so a bad record leaves the width, height, AllocBy
  // and Masked untouched.
  if (width <= 0 || height <= 0 || width > kMaxStripWidth || height > kMaxStripWidth) {
    throw FlxEStreamFormatError("Invalid compressed data: image size");
  }
  fHeight = height;
  fWidth = width;
  fAllocBy = allocBy;
  fMasked = masked;
  ReadImages(stream);
}

void TFlxImageListItem::WriteItem(TStream& stream) {
  WriteHeader(stream);
  WriteInt32(stream, fHeight);
  WriteInt32(stream, fWidth);
  WriteInt32(stream, fAllocBy);
  WriteByte(stream, fMasked ? 1 : 0);
  WriteImages(stream);
}

std::uint8_t TFlxImageListItem::GetFlags() {
  return static_cast<std::uint8_t>((TFlxListItem::GetFlags() | FlxPixelFormatFlag(fPixelFormat)) &
                                   ~kFlagPayload);
}

void TFlxImageListItem::Assign(const TPersistent* source) {
  auto* other = ClassCast<TFlxImageListItem>(const_cast<TPersistent*>(source));
  if (other == nullptr) {
    TFlxListItem::Assign(source);
    return;
  }
  // Assigning to itself returns early, because ClearStrip would otherwise erase the images before
  // AppendFrom could copy them.
  if (other == this) {
    return;
  }
  AssignBase(*other);
  fPixelFormat = other->fPixelFormat;
  fAllocBy = other->fAllocBy;
  BackColor = other->BackColor;
  DitherColor = other->DitherColor;
  MaskStyle = other->MaskStyle;
  fHeight = other->fHeight;
  DrawMode = other->DrawMode;
  fMasked = other->fMasked;
  fWidth = other->fWidth;
  // Size and Masked are copied first, so AppendFrom's size check passes and the mask strip is
  // sized and copied like the other's.
  ClearStrip();
  AppendFrom(*other);
}

void TFlxImageListItem::DefineProperties(TFiler& filer) {
  TFlxListItem::DefineProperties(filer);
  // The older form of the images: the part of the record from the count on. Read, never written.
  filer.DefineBinaryProperty(
      "Bitmap", [this](TStream& s) { ReadImages(s); }, nullptr, false);
}

TFlxImageList::TFlxImageList(TComponent* owner) : TFlxCustomImageList(owner) {
  // The item class is registered by name only when no class of that name is known yet.
  if (GetClass(TFlxImageListItem::StaticClass().Name()) == nullptr) {
    RegisterClass(TFlxImageListItem::StaticClass());
  }
}
