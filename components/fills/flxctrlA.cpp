/*
 * Implements the image control. TFlxBaseImage holds a quick-draw switch and a placement style.
 * TFlxCustomNImage paints its own bitmap, or the bitmap of a linked image control, inside its
 * bevel. Changes to the bitmap, the transparency rule, the style or the link all end in
 * RepaintUnlessLoading. Paint first lets AutoSizeToBitmap resize the control, then paints the
 * background and bevel, and passes the bitmap, a transparent colour and blit options to
 * DrawBitmapAt.
 */
#include "components/fills/flxctrlA.h"

#include "components/fills/flxprocsPaint.h"

TFlxBaseImage::TFlxBaseImage(TComponent* owner) : TFlxGraphicControl(owner) {
  TControlStyle style = ControlStyle();
  // csReplicatable is added to the inherited style.
  style.Include(csReplicatable);
  SetControlStyle(style);
}

void TFlxBaseImage::SetQuickDraw(bool quickDraw) {
  if (quickDraw != fQuickDraw) {
    fQuickDraw = quickDraw;
    RepaintUnlessLoading(this);
  }
}

void TFlxBaseImage::SetStyle(TFlxBitmapStyle style) {
  if (style != fStyle) {
    fStyle = style;
    RepaintUnlessLoading(this);
  }
}

TFlxCustomNImage::TFlxCustomNImage(TComponent* owner)
    : TFlxBaseImage(owner),
      fBitmap(std::make_unique<TBitmap>()),
      fTransparentStyle(std::make_unique<TFlxTransparent>(FlxOwner{this})) {
  fBitmap->OnChange = [this](TObject* sender) { RepaintUnlessLoading(sender); };
  fTransparentStyle->OnChange = [this](TObject* sender) { RepaintUnlessLoading(sender); };
}

TFlxCustomNImage::~TFlxCustomNImage() {
  fBitmap->OnChange = nullptr;
  fTransparentStyle->OnChange = nullptr;
  // Clearing the link drops the free notification held with the linked control.
  SetControl(nullptr);
}

void TFlxCustomNImage::SetBitmap(TBitmap* bitmap) {
  fBitmap->Assign(bitmap);
}

void TFlxCustomNImage::SetControl(TFlxCustomNImage* control) {
  // Linking to itself or to the current control is ignored.
  if (control == this || control == fControl) {
    return;
  }
  if (fControl != nullptr) {
    fControl->RemoveFreeNotification(this);
  }
  fControl = control;
  if (control != nullptr) {
    // When the linked control is destroyed, Notification clears fControl and repaints.
    control->FreeNotification(this);
  }
  RepaintUnlessLoading(this);
}

void TFlxCustomNImage::Notification(TComponent* component, TOperation operation) {
  TFlxBaseImage::Notification(component, operation);
  if (operation == opRemove && component == fControl) {
    fControl = nullptr;
    RepaintUnlessLoading(this);
  }
}

TBitmap* TFlxCustomNImage::CurrentBitmap() const {
  return fControl != nullptr ? fControl->Bitmap() : fBitmap.get();
}

std::vector<COLORREF> TFlxCustomNImage::GetPalette() const {
  // An empty bitmap gives an empty palette.
  return CurrentBitmap()->Empty() ? std::vector<COLORREF>{} : CurrentBitmap()->Palette();
}

bool TFlxCustomNImage::IsEmpty() const {
  return CurrentBitmap()->Empty();
}

bool TFlxCustomNImage::AutoSizeToBitmap() {
  if (Style() != sbAutosize) {
    return false;
  }
  int extent = Bevel()->Extent();
  TBitmap* b = CurrentBitmap();
  // A 64 by 48 bitmap with bevel extent 2 gives 68 by 52; an empty one gives 24 by 24.
  int w = (b->Empty() ? 20 : b->Width()) + 2 * extent;
  int h = (b->Empty() ? 20 : b->Height()) + 2 * extent;
  if (w == Width() && h == Height()) {
    return false;
  }
  SetBounds(Left(), Top(), w, h);
  // True tells Paint to stop, because the control was just resized.
  return true;
}

unsigned TFlxCustomNImage::Options() const {
  // Indexed by style: sbNone and sbAutosize add no placement flags.
  static constexpr unsigned kPlacements[] = {0,
                                             0,
                                             kFlxBlitCenter,
                                             kFlxBlitStretch,
                                             kFlxBlitTile,
                                             kFlxBlitStretch | kFlxBlitFit,
                                             kFlxBlitStretch | kFlxBlitKeepHeight,
                                             kFlxBlitStretch | kFlxBlitKeepWidth};
  unsigned options = kPlacements[Style()];
  switch (fTransparentStyle->Mode()) {
    case flx::tpRestoreBack:
    case flx::tpRBTranspColor:
      options |= kFlxBlitKeyColor;
      break;
    case flx::tpTransparentColor:
      options |= kFlxBlitBrushCopy;
      break;
    case flx::tpNone:
      break;
  }
  // Clipping is added only for non-stretching styles inside a bevel.
  bool clipped = Style() != sbStretch && Style() != sbKeepAspRatio;
  if (Bevel()->Extent() != 0 && clipped) {
    options |= kFlxBlitClip;
  }
  return options;
}

void TFlxCustomNImage::Paint() {
  if (Loading() || AutoSizeToBitmap()) {
    return;
  }
  TBitmap* bitmap = CurrentBitmap();
  // An opaque control fills its area with Color; a transparent empty one without a bevel draws
  // just the design frame.
  if (!Transparent()) {
    FillClientArea();
  } else if (bitmap->Empty() && Bevel()->Extent() == 0) {
    TFlxGraphicControl::Paint();
    return;
  }
  try {
    RECT area = Bevel()->PaintBevel(Canvas(), ClientRect(), Transparent());
    if (bitmap->Empty()) {
      return;
    }
    TColor colour = fTransparentStyle->Color();
    if (fTransparentStyle->Mode() == flx::tpRestoreBack) {
      // The bitmap's own transparent colour, its bottom-left pixel, whatever the rule's colour says.
      colour = static_cast<TColor>(bitmap->Image().TransparentColor());
    }
    // The control's place on its parent is passed along with the area inside the bevel.
    DrawBitmapAt(Canvas(), area, bitmap, colour, POINT{Left(), Top()}, Options());
  } catch (const Exception&) {
    // Left partly drawn.
  }
}

void TFlxNImage::Publish(Publisher<TFlxNImage>& p) {
  p.Property("Bevel", &TFlxNImage::Bevel, &TFlxNImage::SetBevel);
  p.Property("Bitmap", &TFlxNImage::Bitmap, &TFlxNImage::SetBitmap);
  p.Property("Control", &TFlxNImage::Control, &TFlxNImage::SetControl);
  p.Property("QuickDraw", &TFlxNImage::QuickDraw, &TFlxNImage::SetQuickDraw).Default(true);
  p.Property("Style", &TFlxNImage::Style, &TFlxNImage::SetStyle).Default(sbNone);
  p.Property("Transparent", &TFlxNImage::Transparent, &TFlxNImage::SetTransparent).Default(true);
  p.Property("TransparentStyle", &TFlxNImage::TransparentStyle, &TFlxNImage::SetTransparentStyle);
}
