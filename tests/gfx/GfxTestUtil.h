// Helpers for pixel-probe tests: fresh bitmaps, pixel sets, bounding boxes and small ASCII pictures.
#pragma once

#include <map>
#include <string>

#include "platform/gfx/Canvas.h"

namespace gfxtest {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kKey = RGB(255, 0, 255);

inline plat::Bitmap Filled(int w, int h, COLORREF colour) {
  plat::Bitmap bm(w, h);
  bm.Fill(colour);
  return bm;
}

// The bounding box of the pixels of one colour (empty when there are none).
inline RECT BoxOf(const plat::Bitmap& bm, COLORREF colour) {
  RECT box{};
  for (int y = 0; y < bm.Height(); ++y) {
    for (int x = 0; x < bm.Width(); ++x) {
      if (bm.GetPixel(x, y) == colour) {
        UnionRect(box, box, RECT{x, y, x + 1, y + 1});
      }
    }
  }
  return box;
}

inline int CountOf(const plat::Bitmap& bm, COLORREF colour) {
  int n = 0;
  for (int y = 0; y < bm.Height(); ++y) {
    for (int x = 0; x < bm.Width(); ++x) {
      n += bm.GetPixel(x, y) == colour ? 1 : 0;
    }
  }
  return n;
}

// True when exactly the pixels of `rect` have the colour.
inline bool ExactlyRect(const plat::Bitmap& bm, COLORREF colour, const RECT& rect) {
  for (int y = 0; y < bm.Height(); ++y) {
    for (int x = 0; x < bm.Width(); ++x) {
      if ((bm.GetPixel(x, y) == colour) != PtInRect(rect, POINT{x, y})) {
        return false;
      }
    }
  }
  return true;
}

// One character per pixel, rows separated by '\n'; colours missing from the legend show as '?'.
inline std::string Picture(const plat::Bitmap& bm, const std::map<COLORREF, char>& legend) {
  std::string out;
  for (int y = 0; y < bm.Height(); ++y) {
    for (int x = 0; x < bm.Width(); ++x) {
      auto it = legend.find(bm.GetPixel(x, y));
      out.push_back(it == legend.end() ? '?' : it->second);
    }
    out.push_back('\n');
  }
  return out;
}

inline bool SamePixels(const plat::Bitmap& a, const plat::Bitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) {
    return false;
  }
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      if (a.GetPixel(x, y) != b.GetPixel(x, y)) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace gfxtest
