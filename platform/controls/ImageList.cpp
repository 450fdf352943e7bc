// Image lists. Each image keeps its colours and, in a masked list, a monochrome mask; the colours of
// transparent pixels are kept black, so that drawing is the classic pair of transfers: the mask ANDed
// onto the destination clears the opaque pixels, the colours ORed onto it fill them.
#include "platform/controls/ImageList.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/gfx/Bmp.h"

namespace plat {

// Holds each list's image size, mask flag, background colour and images, and carries out the
// ImageList_ functions over them. Bitmaps given to the Add and Replace calls are cut into cx-wide
// pieces by CutImages and CutImage, where a Transparency decides per pixel what becomes
// transparent; in a masked list those pixels get a white mask pixel and black colours. Drawing
// then needs no per-pixel work, only DrawMasked's two transfers. ImageList_Write lays all colours,
// then all masks, side by side as BMP strips after a fixed header. ImageList_Read checks every
// header field and both strip sizes before it cuts the strips back into images.
class ImageList {
 public:
  struct Image {
    Bitmap colour;
    Bitmap mask;  // empty in a list without masks
  };

  int cx = 0;
  int cy = 0;
  bool masked = false;
  COLORREF bk = CLR_NONE;
  std::vector<Image> images;

  bool ValidIndex(int i) const { return i >= 0 && static_cast<std::size_t>(i) < images.size(); }
};

namespace {

// Largest width or height of an image; its square also caps the number of images a list may hold.
constexpr int kMaxSide = 1 << 15;
// The most pixels a list read from bytes may hold, all images together.
constexpr std::int64_t kMaxStoredPixels = std::int64_t{1} << 24;
constexpr std::uint32_t kMaskedFlag = 1;
constexpr char kSignature[4] = {'I', 'm', 'L', '1'};

// A side is tested against kMaxSide before the product is formed, and the product is taken in 64
// bits, so cx * cy cannot overflow int.
bool ValidSize(int cx, int cy) {
  return cx > 0 && cy > 0 && cx <= kMaxSide && cy <= kMaxSide && std::int64_t{cx} * cy <= Bitmap::kMaxPixels;
}

// A blank image: black colours, and in a masked list every pixel transparent.
ImageList::Image BlankImage(const ImageList& list) {
  ImageList::Image image;
  image.colour = Bitmap(list.cx, list.cy);
  image.colour.Fill(RGB(0, 0, 0));
  if (list.masked) {
    image.mask = Bitmap(list.cx, list.cy, true);
  }
  return image;
}

// Which pixels of the source are transparent: a mask bitmap's white pixels, or the pixels of a colour.
class Transparency {
 public:
  // None and FromMask with a null mask both report every pixel opaque, because At falls through to
  // the null-mask test.
  static Transparency None() { return Transparency(nullptr, false, 0); }
  static Transparency FromMask(const Bitmap* mask) { return Transparency(mask, false, 0); }
  // The colour is turned into a pixel once here, so each test in At is one masked compare.
  static Transparency FromColour(COLORREF colour) {
    return Transparency(nullptr, true, ResolvePixel(colour));
  }

  // x and y are coordinates in the source bitmap, not in the cut image. A mask smaller than the
  // source leaves the pixels past its edges opaque.
  bool At(const Bitmap& image, int x, int y) const {
    if (fByColour) {
      return (image.ScanLine(y)[x] & kPixelMask) == fColour;
    }
    if (fMask == nullptr || x >= fMask->Width() || y >= fMask->Height()) {
      return false;
    }
    return (fMask->ScanLine(y)[x] & kPixelMask) == kWhitePixel;
  }

 private:
  Transparency(const Bitmap* mask, bool byColour, Pixel colour)
      : fMask(mask), fByColour(byColour), fColour(colour) {}
  const Bitmap* fMask;
  bool fByColour;
  Pixel fColour;
};

// The piece of `source` that starts at column `left`, as an image of the list.
ImageList::Image CutImage(const ImageList& list, const Bitmap& source, int left, const Transparency& clear) {
  ImageList::Image image = BlankImage(list);
  const int width = std::min(list.cx, source.Width() - left);
  const int height = std::min(list.cy, source.Height());
  for (int y = 0; y < height; ++y) {
    const Pixel* from = source.ScanLine(y) + left;
    Pixel* to = image.colour.ScanLine(y);
    Pixel* mask = list.masked ? image.mask.ScanLine(y) : nullptr;
    for (int x = 0; x < width; ++x) {
      // Transparent pixels are stored black so that the OR transfer in DrawMasked leaves the
      // destination unchanged under them.
      const bool transparent = list.masked && clear.At(source, left + x, y);
      to[x] = transparent ? kBlackPixel : (from[x] & kPixelMask);
      if (mask != nullptr) {
        mask[x] = transparent ? kWhitePixel : kBlackPixel;
      }
    }
  }
  return image;
}

// The images of a source cut into cx-wide pieces (at least one).
std::vector<ImageList::Image> CutImages(const ImageList& list, const Bitmap* source,
                                        const Transparency& clear) {
  std::vector<ImageList::Image> out;
  if (source == nullptr || source->Empty()) {
    out.push_back(BlankImage(list));
    return out;
  }
  // Whole pieces only. With cx 16, a 40-wide source gives 40 / 16 = 2 images and its last 8
  // columns are dropped; a 10-wide source gives max(1, 0) = 1 image whose columns 10 to 15 stay
  // blank.
  const int count = std::max(1, source->Width() / list.cx);
  for (int i = 0; i < count; ++i) {
    out.push_back(CutImage(list, *source, i * list.cx, clear));
  }
  return out;
}

// Returns the index of the first image added. When the count would pass kMaxSide squared, nothing
// is added and the result is -1.
int AddImages(HIMAGELIST list, std::vector<ImageList::Image> images) {
  const auto first = static_cast<int>(list->images.size());
  if (first + images.size() > static_cast<std::size_t>(kMaxSide) * kMaxSide) {
    return -1;
  }
  for (auto& image : images) {
    list->images.push_back(std::move(image));
  }
  return first;
}

// Transparent pixels keep the destination: the mask clears the opaque ones, the colours fill them.
void DrawMasked(ImageList::Image& image, HDC dc, int x, int y) {
  // For a monochrome source, white pixels take the background colour and black ones the text
  // colour. Setting black text and white background makes the transparent (white) mask pixels all
  // ones, so AND keeps the destination, and the opaque (black) ones zero, so AND clears it. The
  // old colours are restored afterwards.
  const COLORREF text = dc->SetTextColor(RGB(0, 0, 0));
  const COLORREF back = dc->SetBkColor(RGB(255, 255, 255));
  Canvas mask(image.mask);
  Canvas colour(image.colour);
  dc->BitBlt(x, y, image.colour.Width(), image.colour.Height(), &mask, 0, 0, SRCAND);
  dc->BitBlt(x, y, image.colour.Width(), image.colour.Height(), &colour, 0, 0, SRCPAINT);
  dc->SetTextColor(text);
  dc->SetBkColor(back);
}

void DrawMaskOnly(const ImageList& list, ImageList::Image& image, HDC dc, int x, int y) {
  // A list without masks has every pixel opaque, so its mask is a solid block of the context's
  // text colour.
  if (!list.masked) {
    dc->FillRect(RECT{x, y, x + list.cx, y + list.cy}, CreateSolidBrush(dc->GetTextColor()));
    return;
  }
  Canvas mask(image.mask);
  // Copied with whatever text and background colours the context holds, which is how ILD_MASK
  // picks its colours.
  dc->BitBlt(x, y, list.cx, list.cy, &mask, 0, 0, SRCCOPY);
}

// ---- Bytes ----

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  // Little endian: the low byte first.
  for (int i = 0; i < 4; ++i) {
    out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
}

class ByteReader {
 public:
  ByteReader(const std::uint8_t* data, std::size_t size) : fData(data), fSize(size) {}
  bool U32(std::uint32_t& v) {
    // Written as a difference so that nothing can wrap: fPos never passes fSize, so fSize - fPos
    // is the count of unread bytes.
    if (fSize - fPos < 4) {
      return false;
    }
    v = 0;
    for (int i = 0; i < 4; ++i) {
      v |= std::uint32_t{fData[fPos + static_cast<std::size_t>(i)]} << (8 * i);
    }
    fPos += 4;
    return true;
  }
  bool Bytes(std::size_t count, const std::uint8_t*& at) {
    if (fSize - fPos < count) {
      return false;
    }
    at = fData + fPos;
    fPos += count;
    return true;
  }
  bool AtEnd() const { return fPos == fSize; }

 private:
  const std::uint8_t* fData;
  std::size_t fSize;
  std::size_t fPos = 0;
};

void PutBmp(std::vector<std::uint8_t>& out, const Bitmap& strip, int bitsPerPixel) {
  std::vector<std::uint8_t> bmp;
  std::string error;
  WriteBmp(strip, bitsPerPixel, bmp, error);
  // The length before each BMP lets TakeBmp hand ReadBmp exactly that many bytes and then go on to
  // the next field.
  PutU32(out, static_cast<std::uint32_t>(bmp.size()));
  out.insert(out.end(), bmp.begin(), bmp.end());
}

bool TakeBmp(ByteReader& in, int width, int height, Bitmap& out) {
  std::uint32_t length = 0;
  const std::uint8_t* at = nullptr;
  std::string error;
  // The BMP must have exactly the size the header promised, or the whole read fails.
  return in.U32(length) && in.Bytes(length, at) && ReadBmp(at, length, out, error) && out.Width() == width &&
         out.Height() == height;
}

Bitmap Strip(ImageList& list, bool masks) {
  // Image i goes to columns cx * i through cx * i + cx - 1; for masks the strip is built with the
  // same flag as the mask bitmaps.
  Bitmap strip(list.cx * static_cast<int>(list.images.size()), list.cy, masks);
  Canvas to(strip);
  for (std::size_t i = 0; i < list.images.size(); ++i) {
    Bitmap& from = masks ? list.images[i].mask : list.images[i].colour;
    Canvas source(from);
    to.BitBlt(list.cx * static_cast<int>(i), 0, list.cx, list.cy, &source, 0, 0, SRCCOPY);
  }
  return strip;
}

}  // namespace

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int /*grow*/) {
  if (!ValidSize(cx, cy)) {
    return nullptr;
  }
  // Only ILC_MASK of the flags matters; the colour depth flags change nothing.
  auto* list = new ImageList;
  list->cx = cx;
  list->cy = cy;
  list->masked = (flags & ILC_MASK) != 0;
  // The hint is clamped to 0..256, so a negative or huge `initial` reserves nothing or at most 256
  // slots.
  list->images.reserve(static_cast<std::size_t>(std::clamp(initial, 0, 256)));
  return list;
}

bool ImageList_Destroy(HIMAGELIST list) {
  delete list;
  // delete on null does nothing, so only a non-null list gives true.
  return list != nullptr;
}

int ImageList_GetImageCount(HIMAGELIST list) {
  return list != nullptr ? static_cast<int>(list->images.size()) : 0;
}

bool ImageList_SetImageCount(HIMAGELIST list, UINT count) {
  // The same bound AddImages keeps on the number of images.
  if (list == nullptr || count > static_cast<UINT>(kMaxSide) * kMaxSide) {
    return false;
  }
  if (count < list->images.size()) {
    list->images.resize(count);
  }
  while (list->images.size() < count) {
    list->images.push_back(BlankImage(*list));
  }
  return true;
}

bool ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy) {
  if (list == nullptr) {
    return false;
  }
  if (cx != nullptr) {
    *cx = list->cx;
  }
  if (cy != nullptr) {
    *cy = list->cy;
  }
  return true;
}

bool ImageList_SetIconSize(HIMAGELIST list, int cx, int cy) {
  if (list == nullptr || !ValidSize(cx, cy)) {
    return false;
  }
  list->cx = cx;
  list->cy = cy;
  // The old images are of the old size, so none of them can be kept.
  list->images.clear();
  return true;
}

int ImageList_Add(HIMAGELIST list, const Bitmap* image, const Bitmap* mask) {
  if (list == nullptr) {
    return -1;
  }
  // A null mask gives a Transparency that reports every pixel opaque.
  return AddImages(list, CutImages(*list, image, Transparency::FromMask(mask)));
}

int ImageList_AddMasked(HIMAGELIST list, const Bitmap& image, COLORREF maskColor) {
  if (list == nullptr) {
    return -1;
  }
  return AddImages(list, CutImages(*list, &image, Transparency::FromColour(maskColor)));
}

bool ImageList_Replace(HIMAGELIST list, int i, const Bitmap* image, const Bitmap* mask) {
  if (list == nullptr || !list->ValidIndex(i)) {
    return false;
  }
  // Only the first cx columns of `image` are used; a null or empty image blanks the entry.
  list->images[static_cast<std::size_t>(i)] = image != nullptr && !image->Empty()
                                                  ? CutImage(*list, *image, 0, Transparency::FromMask(mask))
                                                  : BlankImage(*list);
  return true;
}

bool ImageList_ReplaceMasked(HIMAGELIST list, int i, const Bitmap& image, COLORREF maskColor) {
  if (list == nullptr || !list->ValidIndex(i)) {
    return false;
  }
  list->images[static_cast<std::size_t>(i)] =
      image.Empty() ? BlankImage(*list) : CutImage(*list, image, 0, Transparency::FromColour(maskColor));
  return true;
}

bool ImageList_Remove(HIMAGELIST list, int i) {
  if (list == nullptr) {
    return false;
  }
  if (i == -1) {
    list->images.clear();
    return true;
  }
  if (!list->ValidIndex(i)) {
    return false;
  }
  list->images.erase(list->images.begin() + i);
  return true;
}

COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color) {
  if (list == nullptr) {
    return CLR_NONE;
  }
  const COLORREF old = list->bk;
  list->bk = color;
  return old;
}

COLORREF ImageList_GetBkColor(HIMAGELIST list) {
  return list != nullptr ? list->bk : CLR_NONE;
}

bool ImageList_Draw(HIMAGELIST list, int i, HDC dc, int x, int y, UINT style) {
  if (list == nullptr || dc == nullptr || !list->ValidIndex(i)) {
    return false;
  }
  ImageList::Image& image = list->images[static_cast<std::size_t>(i)];
  // ILD_MASK is tested first and wins over every other style bit.
  if (style & ILD_MASK) {
    DrawMaskOnly(*list, image, dc, x, y);
    return true;
  }
  // Without masks the colours are copied as they are, and the background colour plays no part.
  if (!list->masked) {
    Canvas colour(image.colour);
    dc->BitBlt(x, y, list->cx, list->cy, &colour, 0, 0, SRCCOPY);
    return true;
  }
  // The background is filled first; the OR transfer leaves it showing under the transparent
  // pixels, which are kept black.
  if (!(style & ILD_TRANSPARENT) && list->bk != CLR_NONE) {
    dc->FillRect(RECT{x, y, x + list->cx, y + list->cy}, CreateSolidBrush(ColorToRGB(list->bk)));
  }
  DrawMasked(image, dc, x, y);
  return true;
}

bool ImageList_GetImage(HIMAGELIST list, int i, Bitmap* image, Bitmap* mask) {
  if (list == nullptr || !list->ValidIndex(i)) {
    return false;
  }
  const ImageList::Image& from = list->images[static_cast<std::size_t>(i)];
  if (image != nullptr) {
    *image = from.colour;
  }
  if (mask != nullptr) {
    // In a list without masks every pixel is opaque, so a black mask of the list's size is made.
    if (list->masked) {
      *mask = from.mask;
    } else {
      *mask = Bitmap(list->cx, list->cy, true);
      mask->Fill(RGB(0, 0, 0));
    }
  }
  return true;
}

// Layout: the signature, then the count, width, height, flags and background colour (32-bit little
// endian), then the colours of all images side by side as a BMP file and, in a masked list, their masks
// likewise, each BMP preceded by its length.
std::vector<std::uint8_t> ImageList_Write(HIMAGELIST list) {
  std::vector<std::uint8_t> out;
  if (list == nullptr) {
    return out;
  }
  // Enough for the 24-byte header: a 4-byte signature and five 32-bit fields.
  out.reserve(64);
  for (char c : kSignature) {
    out.push_back(static_cast<std::uint8_t>(c));
  }
  PutU32(out, static_cast<std::uint32_t>(list->images.size()));
  PutU32(out, static_cast<std::uint32_t>(list->cx));
  PutU32(out, static_cast<std::uint32_t>(list->cy));
  PutU32(out, list->masked ? kMaskedFlag : 0);
  PutU32(out, list->bk);
  // An empty list has no strips at all; ImageList_Read expects none when the count is 0.
  if (!list->images.empty()) {
    PutBmp(out, Strip(*list, false), 24);
    if (list->masked) {
      PutBmp(out, Strip(*list, true), 1);
    }
  }
  return out;
}

HIMAGELIST ImageList_Read(const std::uint8_t* data, std::size_t size) {
  ByteReader in(data, size);
  const std::uint8_t* signature = nullptr;
  std::uint32_t count = 0;
  std::uint32_t cx = 0;
  std::uint32_t cy = 0;
  std::uint32_t flags = 0;
  std::uint32_t bk = 0;
  // cx and cy are checked against kMaxSide before the casts to int, so the casts are exact. The
  // pixel total is formed in 64 bits: for example 100 images of 16 by 16 give 25,600 pixels, well
  // under the limit of 2^24.
  if (data == nullptr || !in.Bytes(4, signature) || std::memcmp(signature, kSignature, 4) != 0 ||
      !in.U32(count) || !in.U32(cx) || !in.U32(cy) || !in.U32(flags) || !in.U32(bk) ||
      (flags & ~kMaskedFlag) != 0 || cx > kMaxSide || cy > kMaxSide ||
      !ValidSize(static_cast<int>(cx), static_cast<int>(cy)) ||
      std::int64_t{count} * cx * cy > kMaxStoredPixels) {
    return nullptr;
  }
  ImageList probe;
  probe.cx = static_cast<int>(cx);
  probe.cy = static_cast<int>(cy);
  probe.masked = (flags & kMaskedFlag) != 0;
  Bitmap colours;
  Bitmap masks;
  // Cannot overflow: count * cx * cy is at most 2^24 and cy is at least 1, so count * cx is at
  // most 2^24 too.
  const int stripWidth = static_cast<int>(count * cx);
  if (count > 0 && (!TakeBmp(in, stripWidth, probe.cy, colours) ||
                    (probe.masked && !TakeBmp(in, stripWidth, probe.cy, masks)))) {
    return nullptr;
  }
  // Trailing bytes after the last field make the input invalid.
  if (!in.AtEnd()) {
    return nullptr;
  }
  // Cannot fail, because ValidSize already accepted cx and cy.
  HIMAGELIST list = ImageList_Create(probe.cx, probe.cy, probe.masked ? ILC_MASK : 0, 0, 0);
  list->bk = bk;
  if (count > 0) {
    masks.SetMonochrome(true);
    // The mask strip's white pixels become the transparent ones, and CutImage blacks their colours
    // again as it cuts.
    list->images =
        CutImages(*list, &colours, probe.masked ? Transparency::FromMask(&masks) : Transparency::None());
  }
  return list;
}

}  // namespace plat
