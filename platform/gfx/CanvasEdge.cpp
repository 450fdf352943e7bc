// Three-dimensional edges in the classic colours, and the frame-control glyphs (caption buttons, check
// boxes, radio buttons, scroll arrows) drawn with them.
#include <algorithm>

#include "platform/gfx/Canvas.h"

namespace plat {

namespace {

struct EdgeColours {
  int topLeft;
  int bottomRight;
};

// The colours of one border line: outer or inner, raised or sunken, soft or not.
EdgeColours BorderColours(bool outer, bool raised, bool soft) {
  if (outer) {
    return raised ? EdgeColours{soft ? COLOR_BTNHIGHLIGHT : COLOR_3DLIGHT, COLOR_3DDKSHADOW}
                  : EdgeColours{soft ? COLOR_3DDKSHADOW : COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT};
  }
  return raised ? EdgeColours{soft ? COLOR_3DLIGHT : COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW}
                : EdgeColours{soft ? COLOR_BTNSHADOW : COLOR_3DDKSHADOW, COLOR_3DLIGHT};
}

// One ring of the border; its top-left lines stop short of the corners the bottom-right lines own.
struct Ring {
  EdgeColours colours;
};

}  // namespace

bool Canvas::DrawEdge(RECT& rect, UINT edge, UINT flags) {
  RECT cur = ToBitmap(rect);
  std::vector<Ring> rings;
  const bool soft = (flags & BF_SOFT) != 0;
  const bool flat = (flags & (BF_FLAT | BF_MONO)) != 0;
  const bool mono = (flags & BF_MONO) != 0;
  if (edge & BDR_OUTER) {
    rings.push_back(Ring{flat ? EdgeColours{mono ? COLOR_WINDOWFRAME : COLOR_BTNSHADOW,
                                            mono ? COLOR_WINDOWFRAME : COLOR_BTNSHADOW}
                              : BorderColours(true, (edge & BDR_RAISEDOUTER) != 0, soft)});
  }
  if (edge & BDR_INNER) {
    rings.push_back(
        Ring{flat ? EdgeColours{mono ? COLOR_WINDOW : COLOR_BTNFACE, mono ? COLOR_WINDOW : COLOR_BTNFACE}
                  : BorderColours(false, (edge & BDR_RAISEDINNER) != 0, soft)});
  }
  for (const Ring& ring : rings) {
    if (IsRectEmpty(cur)) {
      break;
    }
    const Paint lt = SolidPaint(GetSysColor(ring.colours.topLeft), R2_COPYPEN);
    const Paint rb = SolidPaint(GetSysColor(ring.colours.bottomRight), R2_COPYPEN);
    const int ltBottom = cur.bottom - ((flags & BF_BOTTOM) ? 1 : 0);
    const int ltRight = cur.right - ((flags & BF_RIGHT) ? 1 : 0);
    if (flags & BF_LEFT) {
      FillBitmapRect(RECT{cur.left, cur.top, cur.left + 1, ltBottom}, lt);
    }
    if (flags & BF_TOP) {
      FillBitmapRect(RECT{cur.left, cur.top, ltRight, cur.top + 1}, lt);
    }
    if (flags & BF_RIGHT) {
      FillBitmapRect(RECT{cur.right - 1, cur.top, cur.right, cur.bottom}, rb);
    }
    if (flags & BF_BOTTOM) {
      FillBitmapRect(RECT{cur.left, cur.bottom - 1, cur.right, cur.bottom}, rb);
    }
    cur.left += (flags & BF_LEFT) ? 1 : 0;
    cur.top += (flags & BF_TOP) ? 1 : 0;
    cur.right -= (flags & BF_RIGHT) ? 1 : 0;
    cur.bottom -= (flags & BF_BOTTOM) ? 1 : 0;
  }
  if (flags & BF_MIDDLE) {
    FillBitmapRect(cur, SolidPaint(GetSysColor(mono ? COLOR_WINDOW : COLOR_BTNFACE), R2_COPYPEN));
  }
  if (flags & BF_ADJUST) {
    OffsetRect(cur, -OffsetX(), -OffsetY());
    rect = cur;
  }
  return true;
}

namespace {

// Glyph masks drawn centred in a button, one string per row, '#' = glyph pixel.
const char* const kCheckMark[] = {"      #", "     ##", "#   ###", "## ### ",
                                  "#####  ", " ###   ", "  #    "};
const char* const kClose[] = {"##    ##", " ##  ## ", "  ####  ", "   ##   ",
                              "  ####  ", " ##  ## ", "##    ##"};
const char* const kMinimise[] = {"      ", "      ", "      ", "      ", "      ", "######", "######"};
const char* const kMaximise[] = {"#########", "#########", "#       #", "#       #",
                                 "#       #", "#       #", "#       #", "#########"};
const char* const kRestore[] = {"   ######", "   ######", "   #    #", "######  #", "######  #",
                                "#    ####", "#    #   ", "#    #   ", "######   "};
const char* const kHelp[] = {" #### ", "##  ##", "    ##", "   ## ", "  ##  ", "  ##  ", "      ", "  ##  "};

}  // namespace

struct Canvas::GlyphMask {
  const char* const* rows;
  int height;
};

bool Canvas::DrawFrameControl(const RECT& rect, UINT type, UINT state) {
  if (IsRectEmpty(rect)) {
    return false;
  }
  switch (type) {
    case DFC_BUTTON:
      DrawFrameButton(rect, state);
      return true;
    case DFC_CAPTION:
      DrawFrameCaption(rect, state);
      return true;
    case DFC_SCROLL:
      DrawFrameScroll(rect, state);
      return true;
    default:
      return false;
  }
}

// A push button is a raised (pushed: sunken) face; radio buttons and check boxes are drawn in the largest
// square centred in the rectangle.
void Canvas::DrawFrameButton(const RECT& rect, UINT state) {
  const UINT kind = state & 0xFF;
  if (kind & DFCS_BUTTONPUSH) {
    RECT r = rect;
    DrawEdge(r, (state & DFCS_PUSHED) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_SOFT);
    return;
  }
  const int side = std::min(rect.right - rect.left, rect.bottom - rect.top);
  RECT box{rect.left + (rect.right - rect.left - side) / 2, rect.top + (rect.bottom - rect.top - side) / 2, 0,
           0};
  box.right = box.left + side;
  box.bottom = box.top + side;
  if (kind & DFCS_BUTTONRADIO) {
    DrawRadioButton(box, state);
  } else {
    DrawCheckBox(box, state);
  }
}

// Two rings, shadow on the upper-left half and highlight on the lower-right half, round the face; a
// checked button has a dot in the middle.
void Canvas::DrawRadioButton(const RECT& box, UINT state) {
  const bool inactive = (state & DFCS_INACTIVE) != 0;
  const COLORREF face = GetSysColor(((state & DFCS_PUSHED) || inactive) ? COLOR_BTNFACE : COLOR_WINDOW);
  CanvasStateSaver saved(*this);
  SelectBrush(CreateSolidBrush(face));
  SelectPen(NullPen());
  Ellipse(box.left, box.top, box.right + 1, box.bottom + 1);
  for (int ring = 0; ring < 2; ++ring) {
    const RECT bm = ToBitmap(RECT{box.left + ring, box.top + ring, box.right - ring, box.bottom - ring});
    const Paint upperLeft =
        SolidPaint(GetSysColor(ring == 0 ? COLOR_BTNSHADOW : COLOR_3DDKSHADOW), R2_COPYPEN);
    const Paint lowerRight =
        SolidPaint(GetSysColor(ring == 0 ? COLOR_BTNHIGHLIGHT : COLOR_3DLIGHT), R2_COPYPEN);
    const double cx = (bm.left + bm.right) / 2.0;
    const double cy = (bm.top + bm.bottom) / 2.0;
    const double outer = (bm.right - bm.left) / 2.0;
    const double inner = outer - 1.0;
    for (int y = bm.top; y < bm.bottom; ++y) {
      for (int x = bm.left; x < bm.right; ++x) {
        const double dx = x + 0.5 - cx;
        const double dy = y + 0.5 - cy;
        const double d = dx * dx + dy * dy;
        if (d <= outer * outer && (inner <= 0 || d > inner * inner)) {
          PlotBitmap(x, y, dx + dy < 0 ? upperLeft : lowerRight);
        }
      }
    }
  }
  if (state & DFCS_CHECKED) {
    SelectBrush(CreateSolidBrush(GetSysColor(inactive ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT)));
    const int side = box.right - box.left;
    const int cx = box.left + side / 2;
    const int cy = box.top + side / 2;
    const int d = std::max(2, side / 3);
    Ellipse(cx - d / 2, cy - d / 2, cx - d / 2 + d + 1, cy - d / 2 + d + 1);
  }
}

void Canvas::DrawCheckBox(const RECT& box, UINT state) {
  const bool inactive = (state & DFCS_INACTIVE) != 0;
  const COLORREF face = GetSysColor(((state & DFCS_PUSHED) || inactive) ? COLOR_BTNFACE : COLOR_WINDOW);
  RECT edgeBox = box;
  DrawEdge(edgeBox, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  FillRect(edgeBox, CreateSolidBrush(face));
  if (state & DFCS_CHECKED) {
    DrawGlyphMask(GlyphMask{kCheckMark, 7}, edgeBox, 0, inactive);
  }
}

// A caption button: a raised (pushed: sunken) face with the glyph of its kind.
void Canvas::DrawFrameCaption(RECT rect, UINT state) {
  const bool pushed = (state & DFCS_PUSHED) != 0;
  DrawEdge(rect, pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_SOFT | BF_ADJUST);
  const int shift = pushed ? 1 : 0;
  const bool inactive = (state & DFCS_INACTIVE) != 0;
  switch (state & 0xFF) {
    case DFCS_CAPTIONCLOSE:
      DrawGlyphMask(GlyphMask{kClose, 7}, rect, shift, inactive);
      break;
    case DFCS_CAPTIONMIN:
      DrawGlyphMask(GlyphMask{kMinimise, 7}, rect, shift, inactive);
      break;
    case DFCS_CAPTIONMAX:
      DrawGlyphMask(GlyphMask{kMaximise, 8}, rect, shift, inactive);
      break;
    case DFCS_CAPTIONRESTORE:
      DrawGlyphMask(GlyphMask{kRestore, 9}, rect, shift, inactive);
      break;
    default:
      DrawGlyphMask(GlyphMask{kHelp, 8}, rect, shift, inactive);
      break;
  }
}

// A scroll-bar button: a raised (pushed: sunken) face with an arrow; the combo box's button points down.
void Canvas::DrawFrameScroll(RECT rect, UINT state) {
  const bool pushed = (state & DFCS_PUSHED) != 0;
  DrawEdge(rect, pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_SOFT | BF_ADJUST);
  const UINT kind = state & 0xFF;
  const int direction = kind == DFCS_SCROLLCOMBOBOX ? 1 : static_cast<int>(kind & 3);
  DrawArrow(direction, rect, pushed ? 1 : 0, (state & DFCS_INACTIVE) != 0);
}

// An inactive glyph is drawn embossed: highlight one pixel down and right, shadow on top.
void Canvas::DrawGlyphMask(const GlyphMask& mask, const RECT& box, int shift, bool inactive) {
  const int w = static_cast<int>(std::char_traits<char>::length(mask.rows[0]));
  const int x0 = box.left + (box.right - box.left - w) / 2 + shift;
  const int y0 = box.top + (box.bottom - box.top - mask.height) / 2 + shift;
  auto paint = [&](int dx, int dy, COLORREF colour) {
    const Paint p = SolidPaint(colour, R2_COPYPEN);
    for (int y = 0; y < mask.height; ++y) {
      for (int x = 0; x < w; ++x) {
        if (mask.rows[y][x] == '#') {
          const POINT at = ToBitmap(POINT{x0 + x + dx, y0 + y + dy});
          PlotBitmap(at.x, at.y, p);
        }
      }
    }
  };
  if (inactive) {
    paint(1, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    paint(0, 0, GetSysColor(COLOR_BTNSHADOW));
  } else {
    paint(0, 0, GetSysColor(COLOR_BTNTEXT));
  }
}

// A triangle pointing up (0), down (1), left (2) or right (3); row i of the triangle is 2i + 1 pixels
// wide. It is a quarter of the box's side across its base high, as far as the box's other side holds
// it, so that the flat halves of an up-down show arrows as a square button does.
void Canvas::DrawArrow(int direction, const RECT& box, int shift, bool inactive) {
  const int width = box.right - box.left;
  const int height = box.bottom - box.top;
  const bool vertical = direction == 0 || direction == 1;
  const int across = vertical ? width : height;
  const int along = vertical ? height : width;
  const int k = std::max(1, std::min(across / 4, along));
  const int cx = box.left + (box.right - box.left) / 2 + shift;
  const int cy = box.top + (box.bottom - box.top) / 2 + shift;
  const Brush brush = CreateSolidBrush(GetSysColor(inactive ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
  for (int i = 0; i < k; ++i) {
    RECT line{};
    switch (direction) {
      case 0:
        line = RECT{cx - i, cy - k / 2 + i, cx + i + 1, cy - k / 2 + i + 1};
        break;
      case 1:
        line = RECT{cx - i, cy + (k - 1) / 2 - i, cx + i + 1, cy + (k - 1) / 2 - i + 1};
        break;
      case 2:
        line = RECT{cx - k / 2 + i, cy - i, cx - k / 2 + i + 1, cy + i + 1};
        break;
      default:
        line = RECT{cx + (k - 1) / 2 - i, cy - i, cx + (k - 1) / 2 - i + 1, cy + i + 1};
        break;
    }
    FillRect(line, brush);
  }
}

}  // namespace plat
