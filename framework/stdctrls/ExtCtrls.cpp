/*
 * Draws and lays out three plain controls. TPanel is a container whose client area shrinks by its
 * border and bevels, and whose caption is painted into what is left. TBevel paints etched boxes,
 * frames or lines sized to its bounds. TSplitter resizes the neighbouring control on its aligned
 * side while the left mouse button is dragged. MouseDown records the target control, the start
 * position and the size limits. MouseMove applies the clamped size, and MouseUp applies the final
 * position, ends the drag and fires OnMoved.
 */
#include "framework/stdctrls/ExtCtrls.h"

#include <algorithm>

// ---- TPanel ---------------------------------------------------------------------------------------------

TPanel::TPanel(TComponent* owner) : TCustomControl(owner) {
  fControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption,
                                csOpaque,          csDoubleClicks, csReplicatable};
  fWidth = 185;
  fHeight = 41;
  fColor = clBtnFace;
}

void TPanel::Publish(Publisher<TPanel>& p) {
  p.Property("Alignment", &TPanel::Alignment, &TPanel::SetAlignment).Default(taCenter);
  p.Property("BevelInner", &TPanel::BevelInner, &TPanel::SetBevelInner).Default(bvNone);
  p.Property("BevelOuter", &TPanel::BevelOuter, &TPanel::SetBevelOuter).Default(bvRaised);
  p.Property("BevelWidth", &TPanel::BevelWidth, &TPanel::SetBevelWidth).Default(1);
  p.Property("BorderStyle", &TPanel::BorderStyle, &TPanel::SetBorderStyle).Default(bsNone);
  p.Property("BorderWidth", &TPanel::BorderWidth, &TPanel::SetBorderWidth).Default(0);
}

// Bevel and border widths change the client rect given by AdjustClientRect, so child controls are
// realigned as well as repainted.
void TPanel::Changed() {
  Realign();
  Invalidate();
}

void TPanel::SetAlignment(TAlignment alignment) {
  fAlignment = alignment;
  Invalidate();
}
void TPanel::SetBevelInner(TBevelCut cut) {
  fBevelInner = cut;
  Changed();
}
void TPanel::SetBevelOuter(TBevelCut cut) {
  fBevelOuter = cut;
  Changed();
}
void TPanel::SetBevelWidth(int width) {
  // BevelWidth is kept at 1 or more and BorderWidth at 0 or more, so the inset never goes
  // negative.
  fBevelWidth = std::max(1, width);
  Changed();
}
void TPanel::SetBorderWidth(int width) {
  fBorderWidth = std::max(0, width);
  Changed();
}

// The border style only takes effect when the window is created (CreateParams adds
// WS_EX_CLIENTEDGE), so a change rebuilds the window.
void TPanel::SetBorderStyle(TFormBorderStyle style) {
  if (fBorderStyle != style) {
    fBorderStyle = style;
    RecreateWnd();
  }
}

void TPanel::CreateParams(TCreateParams& params) {
  TCustomControl::CreateParams(params);
  if (fBorderStyle == bsSingle) {
    params.ExStyle |= WS_EX_CLIENTEDGE;
  }
  params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
  params.WindowClass.style |= CS_HREDRAW | CS_VREDRAW;
}

// For example, BorderWidth 2, a raised outer bevel, a lowered inner bevel and BevelWidth 1 give an
// inset of 4. The default 185x41 client then becomes 4,4,181,37 for aligned children.
void TPanel::AdjustClientRect(RECT& rect) const {
  int inset = fBorderWidth;
  if (fBevelOuter != bvNone) {
    inset += fBevelWidth;
  }
  if (fBevelInner != bvNone) {
    inset += fBevelWidth;
  }
  InflateRect(rect, -inset, -inset);
}

// Paints from the outside in: the outer bevel, the border in the panel colour, the inner bevel,
// then the fill and the caption.
void TPanel::Paint() {
  TCanvas* canvas = Canvas();
  plat::Canvas& dc = *canvas->Handle();
  RECT rect = ClientRect();
  auto colors = [](TBevelCut cut, TColor& top, TColor& bottom) {
    top = cut == bvLowered ? clBtnShadow : clBtnHighlight;
    bottom = cut == bvLowered ? clBtnHighlight : clBtnShadow;
  };
  TColor top = clBtnHighlight;
  TColor bottom = clBtnShadow;
  if (fBevelOuter != bvNone) {
    colors(fBevelOuter, top, bottom);
    // bvSpace draws in the panel colour, so it takes up its width without showing an edge.
    if (fBevelOuter == bvSpace) {
      top = bottom = Color();
    }
    Frame3D(canvas, rect, top, bottom, fBevelWidth);
  }
  Frame3D(canvas, rect, Color(), Color(), fBorderWidth);
  if (fBevelInner != bvNone) {
    colors(fBevelInner, top, bottom);
    if (fBevelInner == bvSpace) {
      top = bottom = Color();
    }
    Frame3D(canvas, rect, top, bottom, fBevelWidth);
  }
  dc.FillRect(rect, plat::CreateSolidBrush(ColorToRGB(Color())));
  std::string caption = Caption();
  if (!caption.empty()) {
    // Indexed by the ordinal of Alignment.
    static constexpr UINT kAlign[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
    dc.SelectFont(Font()->Handle());
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(ColorToRGB(Font()->Color()));
    dc.DrawText(caption, rect, DT_VCENTER | DT_SINGLELINE | DT_EXPANDTABS | kAlign[fAlignment]);
  }
}

void TPanel::WndProc(TMessage& m) {
  TCustomControl::WndProc(m);
  // A caption change only needs a repaint, since the caption is drawn by Paint.
  if (m.msg == CM_TEXTCHANGED) {
    Invalidate();
  }
}

// ---- TBevel ---------------------------------------------------------------------------------------------

TBevel::TBevel(TComponent* owner) : TGraphicControl(owner) {
  fControlStyle.Include(csReplicatable);
  SetParentColor(true);
  fWidth = 50;
  fHeight = 50;
}

void TBevel::Publish(Publisher<TBevel>& p) {
  p.Property("Shape", &TBevel::Shape, &TBevel::SetShape).Default(bsBox);
  p.Property("Style", &TBevel::Style, &TBevel::SetStyle).Default(bsLowered);
}

void TBevel::SetShape(TBevelShape shape) {
  fShape = shape;
  Invalidate();
}

void TBevel::SetStyle(TBevelStyle style) {
  fStyle = style;
  Invalidate();
}

void TBevel::Paint() {
  TCanvas* canvas = Canvas();
  plat::Canvas& dc = *canvas->Handle();
  // bsLowered puts the shadow colour first (top/left) and the highlight second; bsRaised swaps
  // them.
  const TColor first = fStyle == bsLowered ? clBtnShadow : clBtnHighlight;
  const TColor second = fStyle == bsLowered ? clBtnHighlight : clBtnShadow;
  auto line = [&dc](TColor color, int x1, int y1, int x2, int y2) {
    dc.FillRect(RECT{x1, y1, x2, y2}, plat::CreateSolidBrush(ColorToRGB(color)));
  };
  const int w = fWidth;
  const int h = fHeight;
  RECT rect = ClientRect();
  switch (fShape) {
    case bsBox:
      Frame3D(canvas, rect, first, second, 1);
      break;
    case bsFrame: {
      // Two one-pixel rectangles offset by one pixel, the first in one colour and the second in
      // the other, give an etched frame.
      RECT outer{0, 0, w - 1, h - 1};
      Frame3D(canvas, outer, first, first, 1);
      RECT inner{1, 1, w, h};
      Frame3D(canvas, inner, second, second, 1);
      break;
    }
    case bsTopLine:
      line(first, 0, 0, w, 1);
      line(second, 0, 1, w, 2);
      break;
    case bsBottomLine:
      // The line styles draw two one-pixel bars side by side against the named edge. Here they are
      // rows h-2 and h-1.
      line(first, 0, h - 2, w, h - 1);
      line(second, 0, h - 1, w, h);
      break;
    case bsLeftLine:
      line(first, 0, 0, 1, h);
      line(second, 1, 0, 2, h);
      break;
    case bsRightLine:
      line(first, w - 2, 0, w - 1, h);
      line(second, w - 1, 0, w, h);
      break;
    // bsSpacer takes up space and paints nothing.
    case bsSpacer:
      break;
  }
}

// ---- TSplitter ------------------------------------------------------------------------------------------

TSplitter::TSplitter(TComponent* owner) : TGraphicControl(owner) {
  SetParentColor(true);
  fWidth = 3;
  fHeight = 100;
  SetAlign(alLeft);
  SetCursor(crHSplit);
}

void TSplitter::Publish(Publisher<TSplitter>& p) {
  p.Property("Align", &TSplitter::Align, &TSplitter::SetAlign).Default(alLeft);
  p.Property("Beveled", &TSplitter::Beveled, &TSplitter::SetBeveled).Default(false);
  p.Property("Cursor", &TSplitter::Cursor, &TSplitter::SetCursor).Default(crHSplit);
  p.Property("MinSize", &TSplitter::MinSize, &TSplitter::SetMinSize).Default(30);
  p.Event("OnMoved", &TSplitter::OnMoved);
}

void TSplitter::SetBeveled(bool beveled) {
  fBeveled = beveled;
  Invalidate();
}

void TSplitter::RequestAlign() {
  TGraphicControl::RequestAlign();
  // A splitter showing one of the sizing cursors shows the one of its direction.
  if (Cursor() == crHSplit || Cursor() == crVSplit) {
    SetCursor(Horizontal() ? crHSplit : crVSplit);
  }
}

void TSplitter::Paint() {
  TCanvas* canvas = Canvas();
  RECT r = ClientRect();
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(r);
  if (fBeveled) {
    Frame3D(canvas, r, clBtnHighlight, clBtnShadow, 1);
  }
}

TControl* TSplitter::ResizedControl() const {
  TWinControl* parent = Parent();
  if (parent == nullptr) {
    return nullptr;
  }
  // The probe point lies one pixel outside the splitter on its aligned side. For alLeft that is x
  // = Left-1, for alRight x = Left+Width. Splitters aligned any other way resize nothing.
  POINT p{Left(), Top()};
  switch (Align()) {
    case alLeft:
      p.x -= 1;
      break;
    case alRight:
      p.x += Width();
      break;
    case alTop:
      p.y -= 1;
      break;
    case alBottom:
      p.y += Height();
      break;
    default:
      return nullptr;
  }
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    // The first visible, enabled control under the probe point is taken; the splitter itself is
    // skipped.
    if (c != this && c->Visible() && c->Enabled() && PtInRect(c->BoundsRect(), p)) {
      return c;
    }
  }
  return nullptr;
}

int TSplitter::MaxSize() const {
  TWinControl* parent = Parent();
  const bool horizontal = Horizontal();
  // Called only from MouseDown after ResizedControl found a control, so Parent() and fControl are
  // set.
  int size = (horizontal ? parent->ClientWidth() : parent->ClientHeight()) - fMinSize;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    const TControl* c = parent->Controls(i);
    if (!c->Visible()) {
      continue;
    }
    const bool beside = horizontal ? (c->Align() == alLeft || c->Align() == alRight)
                                   : (c->Align() == alTop || c->Align() == alBottom);
    if (beside) {
      size -= horizontal ? c->Width() : c->Height();
    }
  }
  // The parent's extent less MinSize and less every visible control aligned along the same axis
  // (the splitter and fControl included), then fControl's own size added back. For example, width
  // 400, MinSize 30, a 100-wide alLeft panel and a 3-wide splitter give 400-30-100-3+100 = 367.
  return size + (horizontal ? fControl->Width() : fControl->Height());
}

int TSplitter::Along(int x, int y) const {
  // Mouse coordinates are converted to the parent's coordinates. The splitter moves as its
  // neighbour resizes, so local coordinates alone would drift during the drag.
  return Horizontal() ? Left() + x : Top() + y;
}

void TSplitter::SizeControl(int size) {
  // MouseDown keeps fMaxSize at MinSize or more, so this range is never empty.
  size = std::max(fMinSize, std::min(size, fMaxSize));
  if (Horizontal()) {
    fControl->SetWidth(size);
  } else {
    fControl->SetHeight(size);
  }
}

void TSplitter::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TGraphicControl::MouseDown(button, shift, x, y);
  if (button != mbLeft) {
    return;
  }
  fControl = ResizedControl();
  if (fControl == nullptr) {
    return;
  }
  fStartAlong = Along(x, y);
  fStartSize = Horizontal() ? fControl->Width() : fControl->Height();
  // The limit is worked out once per drag, at the press, and reused on every move.
  fMaxSize = std::max(fMinSize, MaxSize());
}

void TSplitter::MouseMove(TShiftState shift, int x, int y) {
  TGraphicControl::MouseMove(shift, x, y);
  if (fControl == nullptr) {
    return;
  }
  const int moved = Along(x, y) - fStartAlong;
  // For alRight and alBottom, dragging toward the splitter's side shrinks the control. For
  // example, an alRight splitter with a start size of 150 moved by +20 gives 130.
  const bool grows = Align() == alLeft || Align() == alTop;
  SizeControl(fStartSize + (grows ? moved : -moved));
}

void TSplitter::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TGraphicControl::MouseUp(button, shift, x, y);
  if (fControl == nullptr || button != mbLeft) {
    return;
  }
  // The release point is applied as a last move. Clearing fControl then ends the drag, so later
  // moves resize nothing.
  MouseMove(shift, x, y);
  fControl = nullptr;
  if (OnMoved) {
    OnMoved(this);
  }
}
