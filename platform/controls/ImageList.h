// Image lists: images of one size kept together, each with an optional mask (1 = transparent,
// 0 = opaque), added from a mask bitmap or a mask colour, replaced, removed, counted and drawn on a
// device context normally (transparent pixels in the list's background colour, or left alone when that
// colour is CLR_NONE), transparently, or as their mask alone. The tab control sizes its tabs by a list's
// image size. A list can be written to bytes and read back (form resources keep image lists that way);
// the reader trusts nothing in its input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/window/Window.h"

namespace plat {

class ImageList;
using HIMAGELIST = ImageList*;

// Creation flags: ILC_MASK gives every image a mask; the colour depth flags are accepted (images are
// kept in direct colour whatever they say).
constexpr UINT ILC_MASK = 0x0001;
constexpr UINT ILC_COLOR = 0x0000;
constexpr UINT ILC_COLORDDB = 0x00FE;
constexpr UINT ILC_COLOR4 = 0x0004;
constexpr UINT ILC_COLOR8 = 0x0008;
constexpr UINT ILC_COLOR16 = 0x0010;
constexpr UINT ILC_COLOR24 = 0x0018;
constexpr UINT ILC_COLOR32 = 0x0020;

// Drawing styles. ILD_MASK draws the mask as a monochrome picture does on the context: opaque pixels in
// its text colour, transparent ones in its background colour.
constexpr UINT ILD_NORMAL = 0x0000;
constexpr UINT ILD_TRANSPARENT = 0x0001;
constexpr UINT ILD_MASK = 0x0010;

constexpr COLORREF CLR_NONE = 0xFFFFFFFFu;
constexpr COLORREF CLR_DEFAULT = 0xFF000000u;

// A list of cx by cy images; null when a side is not positive or too large. `initial` and `grow` are
// room hints.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
bool ImageList_Destroy(HIMAGELIST list);

int ImageList_GetImageCount(HIMAGELIST list);
// Grows the list with blank (fully transparent) images or drops images from its end.
bool ImageList_SetImageCount(HIMAGELIST list, UINT count);
bool ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
// Changes the image size; every image is removed.
bool ImageList_SetIconSize(HIMAGELIST list, int cx, int cy);

// Adds the images of `image`, cut into cx-wide pieces from the left (a width below cx gives one image, the
// rest of it blank); `mask` (monochrome or not: white is transparent) is cut the same way, and without
// one every pixel is opaque. A null or empty image adds one blank image. Returns the index of the first
// image added, or -1.
int ImageList_Add(HIMAGELIST list, const Bitmap* image, const Bitmap* mask);
// As ImageList_Add, with the pixels of `maskColor` transparent (a colour value; system colours resolved).
int ImageList_AddMasked(HIMAGELIST list, const Bitmap& image, COLORREF maskColor);
// Replaces image i with the first image of `image` and `mask`; false for a bad index.
bool ImageList_Replace(HIMAGELIST list, int i, const Bitmap* image, const Bitmap* mask);
bool ImageList_ReplaceMasked(HIMAGELIST list, int i, const Bitmap& image, COLORREF maskColor);
// Removes image i; -1 removes every image. False for a bad index.
bool ImageList_Remove(HIMAGELIST list, int i);

// The colour that ILD_NORMAL puts under transparent pixels; CLR_NONE (the start) leaves them alone.
COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color);
COLORREF ImageList_GetBkColor(HIMAGELIST list);

// Draws image i with its top-left corner at (x, y); false for a bad index.
bool ImageList_Draw(HIMAGELIST list, int i, HDC dc, int x, int y, UINT style);

// The pictures of image i (its colours, and its mask as a monochrome bitmap); false for a bad index.
bool ImageList_GetImage(HIMAGELIST list, int i, Bitmap* image, Bitmap* mask);

// The list as bytes, and a new list from them (null for anything that is not a whole, consistent list).
std::vector<std::uint8_t> ImageList_Write(HIMAGELIST list);
HIMAGELIST ImageList_Read(const std::uint8_t* data, std::size_t size);

}  // namespace plat
