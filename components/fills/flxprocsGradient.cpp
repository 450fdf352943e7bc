#include "components/fills/flxprocsGradient.h"

#include <algorithm>
#include <cmath>

#include "components/fills/flxprocsPaint.h"
#include "framework/rtl/System.h"

namespace {

int Channel(COLORREF c, int shift) {
  return static_cast<int>((c >> shift) & 0xFF);
}

// The anchor of a style in a W x H area at the origin.
RECT Anchor(TFlxGradientStyle style, int w, int h) {
  switch (style) {
    case flx::gstSquare:
    case flx::gstElliptic:
      return RECT{w / 2, h / 2, w / 2, h / 2};
    case flx::gstTopLeft:
      return RECT{0, 0, 1, 1};
    case flx::gstTopRight:
      return RECT{w, 1, w + 1, 0};
    case flx::gstBottomLeft:
      return RECT{1, h, 0, h + 1};
    case flx::gstBottomRight:
      return RECT{w, h, w + 1, h + 1};
    default:
      return RECT{0, 0, w, h};
  }
}

RECT Normalised(const RECT& r) {
  return RECT{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
              std::max(r.top, r.bottom)};
}

// Box i of the rectangle styles (square and corners), relative to the anchor.
RECT Box(TFlxGradientStyle style, const RECT& a, int i, int w, int h, int n) {
  int x = MulDiv(i + 1, w, n);
  int y = MulDiv(i + 1, h, n);
  switch (style) {
    case flx::gstSquare:
      x /= 2;
      y /= 2;
      return RECT{a.left - x, a.top - y, a.left + x + 2, a.top + y + 2};
    case flx::gstTopLeft:
      return Normalised(RECT{a.left, a.top, a.right + x, a.bottom + y});
    case flx::gstTopRight:
      return Normalised(RECT{a.left - x, a.top + y, a.right, a.bottom});
    case flx::gstBottomLeft:
      return Normalised(RECT{a.left + x, a.top - y, a.right, a.bottom});
    default:  // gstBottomRight
      return Normalised(RECT{a.left - x, a.top - y, a.right, a.bottom});
  }
}

// The ellipse of step i: the box around the anchor point.
RECT EllipseBox(const RECT& a, int i, int w, int h, int n) {
  int x = static_cast<int>(Round(MulDiv(i + 1, w, n) * 5.0 / 7.0));
  int y = static_cast<int>(Round(MulDiv(i + 1, h, n) * 5.0 / 7.0));
  return RECT{a.left - x, a.top - y, a.left + x, a.top + y};
}

// The pixel span [x0, x1) of a row of the ellipse a clear pen fills in `box`: the ellipse inscribed in the
// box less its right-most column and bottom row, pixels chosen by their centres (the canvas's rule).
bool EllipseSpan(const RECT& box, int y, int& x0, int& x1) {
  const RECT in{box.left, box.top, box.right - 1, box.bottom - 1};
  const double a = (in.right - in.left) / 2.0;
  const double b = (in.bottom - in.top) / 2.0;
  if (a <= 0 || b <= 0) {
    return false;
  }
  const double cx = (in.left + in.right) / 2.0;
  const double cy = (in.top + in.bottom) / 2.0;
  const double dy = (y + 0.5 - cy) / b;
  const double t = 1.0 - dy * dy;
  if (t < 0) {
    return false;
  }
  const double half = a * std::sqrt(t);
  x0 = static_cast<int>(std::ceil(cx - half - 0.5));
  x1 = static_cast<int>(std::floor(cx + half - 0.5)) + 1;
  return x0 < x1;
}

// For each coordinate 0..length-1, the first step whose interval holds it (-1 for none).
std::vector<int> FirstSteps(int length, int n, const std::function<std::pair<int, int>(int)>& interval) {
  std::vector<int> first(static_cast<std::size_t>(length), -1);
  for (int i = 0; i < n; ++i) {
    auto [lo, hi] = interval(i);
    for (int v = std::max(lo, 0); v < std::min(hi, length); ++v) {
      if (first[static_cast<std::size_t>(v)] < 0) {
        first[static_cast<std::size_t>(v)] = i;
      }
    }
  }
  return first;
}

void FillRow(plat::Pixel* row, int x0, int x1, plat::Pixel colour) {
  std::fill(row + x0, row + x1, colour);
}

}  // namespace

void BuildGradientColors(TColor start, TColor end, int count, std::vector<COLORREF>* colors) {
  if (colors == nullptr || count <= 0) {
    return;
  }
  colors->clear();
  COLORREF s = ColorToRGB(start);
  COLORREF e = ColorToRGB(end);
  for (int i = 0; i < count; ++i) {
    int channel[3];
    for (int k = 0; k < 3; ++k) {
      int from = Channel(s, 8 * k);
      int to = Channel(e, 8 * k);
      channel[k] = count == 1 ? from : from + MulDiv(i, to - from, count - 1);
    }
    colors->push_back(RGB(channel[0], channel[1], channel[2]));
  }
}

std::vector<COLORREF> CreateGradientPalette(const std::vector<COLORREF>* colors) {
  return colors != nullptr ? *colors : std::vector<COLORREF>{};
}

plat::Bitmap GradientPicture(int width, int height, TFlxGradientStyle style,
                             const std::vector<COLORREF>& colors) {
  plat::Bitmap picture(width, height);
  const int n = static_cast<int>(colors.size());
  if (picture.Empty() || n == 0) {
    return picture;
  }
  std::vector<plat::Pixel> pixels;
  for (COLORREF c : colors) {
    pixels.push_back(plat::ToPixel(c));
  }
  const RECT a = Anchor(style, width, height);
  if (style == flx::gstHorizontal || style == flx::gstVertical) {
    bool across = style == flx::gstHorizontal;
    std::vector<int> step = FirstSteps(across ? width : height, n, [&](int i) {
      int length = across ? width : height;
      return std::pair{MulDiv(i, length, n), MulDiv(i + 1, length, n)};
    });
    for (int y = 0; y < height; ++y) {
      plat::Pixel* row = picture.ScanLine(y);
      if (across && y > 0) {
        std::copy_n(picture.ScanLine(0), width, row);  // every row of the horizontal style is the same
        continue;
      }
      for (int x = 0; x < width; ++x) {
        int s = step[static_cast<std::size_t>(across ? x : y)];
        if (s >= 0) {
          row[x] = pixels[static_cast<std::size_t>(s)];
        }
      }
    }
    return picture;
  }
  if (style == flx::gstElliptic) {
    picture.Fill(colors.back());
    std::vector<RECT> boxes;
    for (int i = 0; i < n; ++i) {
      boxes.push_back(EllipseBox(a, i, width, height, n));
    }
    for (int y = 0; y < height; ++y) {
      plat::Pixel* row = picture.ScanLine(y);
      int inner0 = 0;
      int inner1 = 0;  // the span painted so far (by the smaller ellipses)
      for (int i = 0; i < n; ++i) {
        int x0 = 0;
        int x1 = 0;
        if (!EllipseSpan(boxes[static_cast<std::size_t>(i)], y, x0, x1)) {
          continue;
        }
        x0 = std::clamp(x0, 0, width);
        x1 = std::clamp(x1, 0, width);
        if (inner0 >= inner1) {
          FillRow(row, x0, x1, pixels[static_cast<std::size_t>(i)]);
        } else {
          FillRow(row, x0, std::max(x0, inner0), pixels[static_cast<std::size_t>(i)]);
          FillRow(row, std::min(inner1, x1), x1, pixels[static_cast<std::size_t>(i)]);
        }
        inner0 = inner0 >= inner1 ? x0 : std::min(inner0, x0);
        inner1 = std::max(inner1, x1);
      }
    }
    return picture;
  }
  // Square and corners: nested boxes; a pixel takes the first box that holds it in both directions.
  std::vector<RECT> boxes;
  for (int i = 0; i < n; ++i) {
    boxes.push_back(Box(style, a, i, width, height, n));
  }
  std::vector<int> columns = FirstSteps(width, n, [&](int i) {
    const RECT& b = boxes[static_cast<std::size_t>(i)];
    return std::pair{static_cast<int>(b.left), static_cast<int>(b.right) - 1};
  });
  std::vector<int> rows = FirstSteps(height, n, [&](int i) {
    const RECT& b = boxes[static_cast<std::size_t>(i)];
    return std::pair{static_cast<int>(b.top), static_cast<int>(b.bottom) - 1};
  });
  for (int y = 0; y < height; ++y) {
    plat::Pixel* row = picture.ScanLine(y);
    int ry = rows[static_cast<std::size_t>(y)];
    for (int x = 0; x < width; ++x) {
      int rx = columns[static_cast<std::size_t>(x)];
      if (rx >= 0 && ry >= 0) {
        row[x] = pixels[static_cast<std::size_t>(std::max(rx, ry))];
      }
    }
  }
  return picture;
}

namespace {

// The shapes one by one on the canvas, anchored at the rectangle.
void DrawShapes(TCanvas* canvas, const RECT& rect, TFlxGradientStyle style,
                const std::vector<COLORREF>& colors) {
  const int w = rect.right - rect.left;
  const int h = rect.bottom - rect.top;
  const int n = static_cast<int>(colors.size());
  RECT a = Anchor(style, w, h);
  OffsetRect(a, rect.left, rect.top);
  canvas->Pen()->SetStyle(psClear);
  canvas->Brush()->SetStyle(bsSolid);
  auto brush = [&](int i) {
    canvas->Brush()->SetColor(static_cast<TColor>(colors[static_cast<std::size_t>(i)]));
  };
  if (style == flx::gstHorizontal) {
    for (int i = 0; i < n; ++i) {
      brush(i);
      canvas->FillRect(RECT{a.left + MulDiv(i, w, n), a.top, a.left + MulDiv(i + 1, w, n), a.bottom});
    }
  } else if (style == flx::gstVertical) {
    for (int i = n - 1; i >= 0; --i) {
      brush(i);
      canvas->FillRect(RECT{a.left, a.top + MulDiv(i, h, n), a.right, a.top + MulDiv(i + 1, h, n)});
    }
  } else if (style == flx::gstElliptic) {
    brush(n - 1);
    canvas->FillRect(rect);
    for (int i = n - 1; i >= 0; --i) {
      brush(i);
      canvas->Ellipse(EllipseBox(a, i, w, h, n).left, EllipseBox(a, i, w, h, n).top,
                      EllipseBox(a, i, w, h, n).right, EllipseBox(a, i, w, h, n).bottom);
    }
  } else {
    for (int i = n - 1; i >= 0; --i) {
      brush(i);
      canvas->Rectangle(Box(style, a, i, w, h, n));
    }
  }
  canvas->Pen()->SetStyle(psSolid);
}

}  // namespace

void FillGradient(TCanvas* canvas, const RECT& rect, TFlxGradientStyle style, POINT /*offset*/,
                  unsigned options, const std::vector<COLORREF>* /*palette*/,
                  const std::vector<COLORREF>* colors) {
  if (canvas == nullptr || colors == nullptr || colors->empty() || IsRectEmpty(rect)) {
    return;
  }
  // Palettes need no selecting on a display of more than 8 bits per pixel: colours are exact.
  // Bands of the horizontal and vertical styles lie side by side within the rectangle: drawn straight on
  // the canvas they paint each pixel once, as the off-screen bitmap would, without the second pass.
  const bool banded = style == flx::gstHorizontal || style == flx::gstVertical;
  if ((options & kFlxGradientBitmap) != 0 && style == flx::gstHorizontal) {
    // Every row is the same: a few rows computed and copied down the area.
    const int w = rect.right - rect.left;
    const int h = rect.bottom - rect.top;
    TBitmap rows;
    rows.SetImage(GradientPicture(w, std::min(h, 64), style, *colors));
    for (int y = rect.top; y < rect.bottom; y += rows.Height()) {
      const int n = std::min(rows.Height(), rect.bottom - y);
      canvas->CopyRect(RECT{rect.left, y, rect.right, y + n}, rows.Canvas(), RECT{0, 0, w, n});
    }
    return;
  }
  if ((options & kFlxGradientBitmap) != 0 && !banded) {
    TBitmap picture;
    picture.SetImage(GradientPicture(rect.right - rect.left, rect.bottom - rect.top, style, *colors));
    canvas->Draw(rect.left, rect.top, &picture);
    return;
  }
  if ((options & kFlxGradientClip) != 0 && (options & kFlxGradientBitmap) == 0) {
    FlxClipScope clip(canvas, rect);
    DrawShapes(canvas, rect, style, *colors);
    return;
  }
  DrawShapes(canvas, rect, style, *colors);
}
