/*
 * Implements the fill controls. TFlxFill paints a bevel, a fill object and a caption, and
 * TFlxCustomLabelFill draws its text through a fill picture. Whenever the image link changes, both
 * copy the picture at the image-list position into their fill object through TakeListPicture. The
 * label keeps the painted fill in fCache, which is emptied on resize and on each repaint request
 * and rebuilt in PaintFilled. fPainting makes Paint return at once, both while a paint runs and
 * during font setup in the constructor.
 */
#include "components/fills/flxextcS.h"

#include "components/fills/flxprocsPaint.h"
#include "components/fills/flxprocsText.h"

namespace {

// Copies the image list's picture into the fill, or empties it.
void TakeListPicture(TFlxBaseControl& control, TFlxShapeFill& fill) {
  // Without a list, or without a valid image at (ListIndex, ImageIndex), the fill's list picture
  // is cleared.
  if (control.HasNoImage()) {
    fill.SetListBitmap(nullptr);
    return;
  }
  // The picture is local and is destroyed when the function returns.
  TBitmap picture;
  control.ImageList()->GetImage(control.ListIndex(), control.ImageIndex(), &picture);
  fill.SetListBitmap(&picture);
}

template <class T>
void PublishImageLink(Publisher<T>& p) {
  p.Property("ImageIndex", &T::ImageIndex, &T::SetImageIndex).Default(0);
  // A global list is not written here, because IsImageListStored is false for it.
  p.Property("ImageList", &T::ImageList, &T::SetImageList).Stored(&T::IsImageListStored);
  p.Property("ListIndex", &T::ListIndex, &T::SetListIndex).Default(0);
}

}  // namespace

// ---- TFlxFill -------------------------------------------------------------------------------------------

TFlxFill::TFlxFill(TComponent* owner)
    : TFlxGraphicControl(owner),
      fCaption(std::make_unique<TFlxCaption>(FlxOwner{this})),
      fFillObject(std::make_unique<TFlxFillObject>(FlxOwner{this})) {
  fCaption->OnChange = [this](TObject* sender) { RepaintUnlessLoading(sender); };
  fFillObject->OnChange = [this](TObject* sender) { RepaintUnlessLoading(sender); };
}

TFlxFill::~TFlxFill() {
  fCaption->OnChange = nullptr;
  fFillObject->OnChange = nullptr;
}

void TFlxFill::Publish(Publisher<TFlxFill>& p) {
  p.Property("Bevel", &TFlxFill::Bevel, &TFlxFill::SetBevel);
  p.Property("Caption", &TFlxFill::Caption, &TFlxFill::SetCaption);
  p.Property("FillObject", &TFlxFill::FillObject, &TFlxFill::SetFillObject);
  PublishImageLink(p);
}

void TFlxFill::RepaintUnlessLoading(TObject* sender) {
  // A change of the fill object decides the control's transparency before the repaint.
  if (sender == fFillObject.get()) {
    SetTransparent(fFillObject->IsTransparent());
  }
  TFlxGraphicControl::RepaintUnlessLoading(sender);
}

bool TFlxFill::IsEmpty() const {
  return fFillObject->IsEmpty() && Bevel()->Extent() == 0 && fCaption->Caption().empty();
}

void TFlxFill::ImageListChanged(TObject* sender) {
  // The picture is taken before the repaint, so the new picture is painted.
  TakeListPicture(*this, *fFillObject);
  TFlxGraphicControl::ImageListChanged(sender);
}

void TFlxFill::Paint() {
  if (Loading()) {
    return;
  }
  if (IsEmpty()) {
    TFlxBaseGraphicControl::Paint();
    return;
  }
  try {
    // The control's place on its parent is passed to both the fill and the caption.
    POINT offset{Left(), Top()};
    RECT inside = Bevel()->PaintBevel(Canvas(), ClientRect(), Transparent());
    fFillObject->PaintClipped(Canvas(), inside, offset, Color());
    // The caption gets the brush colour the fill left on the canvas.
    fCaption->PaintCaption(Canvas(), inside, kFlxTextClip | (Enabled() ? kFlxTextEnabled : 0),
                           Canvas()->Brush()->Color(), offset);
  } catch (const Exception&) {
    // A failure of the framework leaves the fill partly drawn; the window goes on painting.
  }
}

// ---- TFlxCustomLabelFill --------------------------------------------------------------------------------

TFlxCustomLabelFill::TFlxCustomLabelFill(TComponent* owner)
    : TFlxCustomLabel(owner), fFillObject(std::make_unique<TFlxFillObject>(FlxOwner{this})) {
  fFillObject->OnChange = [this](TObject* sender) { RepaintUnlessLoading(sender); };
  // The label fill starts opaque without a repaint. fPainting is set around the font changes so
  // any Paint they cause returns at once.
  MakeOpaqueSilently();
  fPainting = true;
  Font()->SetName("Arial");
  Font()->SetSize(28);
  fPainting = false;
}

TFlxCustomLabelFill::~TFlxCustomLabelFill() {
  fFillObject->OnChange = nullptr;
}

void TFlxCustomLabelFill::SetBrushBackColor(TColor color) {
  if (color != fBrushBackColor) {
    fBrushBackColor = color;
    RepaintUnlessLoading(this);
  }
}

void TFlxCustomLabelFill::BoundsChanged(unsigned flags) {
  // Only a resize empties the cache; a move keeps it.
  if ((flags & kFlxResized) != 0) {
    fCache.SetImage(plat::Bitmap());
  }
  TFlxCustomLabel::BoundsChanged(flags);
}

void TFlxCustomLabelFill::RepaintUnlessLoading(TObject* sender) {
  if (Loading()) {
    return;
  }
  // Each repaint request empties the cache, so PaintFilled redraws the fill.
  fCache.SetImage(plat::Bitmap());
  TFlxCustomLabel::RepaintUnlessLoading(sender);
}

void TFlxCustomLabelFill::ImageListChanged(TObject* sender) {
  TakeListPicture(*this, *fFillObject);
  RepaintUnlessLoading(sender);
}

void TFlxCustomLabelFill::WndProc(TMessage& message) {
  TFlxCustomLabel::WndProc(message);
  // The label repaints after the base handles an enabled change, since a disabled label is drawn
  // by the plain label path.
  if (message.msg == CM_ENABLEDCHANGED) {
    RepaintUnlessLoading(this);
  }
}

void TFlxCustomLabelFill::Paint() {
  if (Loading() || fPainting) {
    return;
  }
  // An empty fill or a disabled label is painted as a plain label.
  if (fFillObject->IsEmpty() || !Enabled()) {
    TFlxCustomLabel::Paint();
    return;
  }
  fPainting = true;
  struct Done {
    bool& flag;
    // Resets fPainting on every exit from Paint, including an exception from PaintFilled.
    ~Done() { flag = false; }
  } done{fPainting};
  PaintFilled();
}

void TFlxCustomLabelFill::PaintFilled() {
  TCanvas* canvas = Canvas();
  RECT client = ClientRect();
  if (!Transparent()) {
    FillClientArea();
  } else if (IsTransparentOverParent()) {
    // The cast holds because IsTransparentOverParent found a library windowed parent.
    static_cast<TFlxCustomControl*>(Parent())->CopyBackground(canvas, client,
                                                              ParentOffset(POINT{Left(), Top()}));
  }
  // The bevel is painted transparent when the control is transparent or its border colour equals
  // the control's colour.
  RECT area = Bevel()->PaintBevel(canvas, client, Bevel()->BorderColor() == Color() || Transparent());
  const int w = area.right - area.left;
  const int h = area.bottom - area.top;
  // Nothing more is drawn when the bevel leaves no area.
  if (w <= 0 || h <= 0) {
    return;
  }
  // The fill and the text are painted at the text area's size from (0, 0) and placed on the area.
  const RECT local{0, 0, w, h};
  // The fill is repainted only after the cache was emptied. The sfBrush style uses BrushBackColor
  // as its background.
  if (fCache.Empty()) {
    fCache.SetSize(w, h);
    fFillObject->PaintUnclipped(fCache.Canvas(), local,
                                fFillObject->Style() == flx::sfBrush ? fBrushBackColor : Color());
  }
  TBitmap text;
  // The text is drawn into its own bitmap at the area's size, to be combined with the fill.
  PrepareBitmap(&text, local, Color());
  TextLayout layout = LayoutText(local);
  text.Canvas()->Brush()->SetColor(Color());
  text.Canvas()->Font()->Assign(Font());
  DrawText3D(text.Canvas(), Caption(), FontFx(), layout.rect, layout.format, Enabled() ? kFlxTextEnabled : 0,
             nullptr);
  plat::Canvas& dc = *canvas->Handle();
  // The saver puts the viewport origin back after the offset.
  plat::CanvasStateSaver saved(dc);
  dc.OffsetViewportOrgEx(area.left, area.top);
  DrawTextFilled(canvas, local, &text, Color(), Font()->Color(), &fCache);
}

// ---- TFlxLabelFill --------------------------------------------------------------------------------------

void TFlxLabelFill::Publish(Publisher<TFlxLabelFill>& p) {
  p.Property("Alignment", &TFlxLabelFill::Alignment, &TFlxLabelFill::SetAlignment).Default(flx::agTopLeft);
  p.Property("AutoSize", &TFlxLabelFill::AutoSize, &TFlxLabelFill::SetAutoSize).Default(true);
  p.Property("BrushBackColor", &TFlxLabelFill::BrushBackColor, &TFlxLabelFill::SetBrushBackColor, TypeColor())
      .Default(clBtnFace);
  p.Property("FillObject", &TFlxLabelFill::FillObject, &TFlxLabelFill::SetFillObject);
  p.Property("FocusControl", &TFlxLabelFill::FocusControl, &TFlxLabelFill::SetFocusControl);
  p.Property("FontFx", &TFlxLabelFill::FontFx, &TFlxLabelFill::SetFontFx);
  PublishImageLink(p);
  p.Property("MultiLine", &TFlxLabelFill::MultiLine, &TFlxLabelFill::SetMultiLine).Default(false);
  p.Property("ShowAccelChar", &TFlxLabelFill::ShowAccelChar, &TFlxLabelFill::SetShowAccelChar).Default(true);
  p.Property("Transparent", &TFlxLabelFill::Transparent, &TFlxLabelFill::SetTransparent).Default(false);
  // The casts choose the event member's type for the publisher.
  p.Event("OnMouseEnter", static_cast<TNotifyEvent TFlxLabelFill::*>(&TFlxLabelFill::OnMouseEnter));
  p.Event("OnMouseExit", static_cast<TNotifyEvent TFlxLabelFill::*>(&TFlxLabelFill::OnMouseExit));
}
