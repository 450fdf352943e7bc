/*
 * Implements the library's control bases. The window-less graphic controls link to an image list,
 * report bounds changes and mouse enter and exit, and have a bevel. The windowed controls and
 * panels can copy a parent's background picture. Image-list and sub-object changes arrive through
 * change links whose OnChange calls ImageListChanged or RepaintUnlessLoading. A transparent
 * graphic control answers with Invalidate, and an opaque one with an immediate PaintNow on the
 * parent's device context. Panels find their place in a background by walking up through each
 * library parent's ClientToBackground, and most repaint paths check the loading state first.
 */
#include "components/fills/flxctrl.h"

#include "components/fills/flxprocsPaint.h"
#include "components/fills/flxprocsText.h"
#include "framework/classes/FormResource.h"
#include "platform/core/Finally.h"

namespace {

// True while the component is edited in a designer; it chooses design frames, and invalidation
// over immediate painting.
bool Designing(const TComponent& c) {
  return c.ComponentState().Contains(csDesigning);
}

}  // namespace

// ---- TFlxBaseControl ------------------------------------------------------------------------------------

TFlxBaseControl::TFlxBaseControl(TComponent* owner)
    : TGraphicControl(owner), fLink(std::make_unique<TFlxChangeLink>()) {
  // The link is the object registered with an image list, so the list's change notifications reach
  // ImageListChanged, which descendants override.
  fLink->OnChange = [this](TObject* sender) { ImageListChanged(sender); };
  // Like every control of the framework's model, the library's graphic controls take their parent's
  // colour until one is set.
  SetParentColor(true);
}

TFlxBaseControl::~TFlxBaseControl() {
  // Cleared first so that a change raised while the link is still registered cannot call into the
  // control being destroyed.
  fLink->OnChange = nullptr;
  // Both registrations are dropped, so the list keeps no pointer to this control after it is gone.
  if (fImageList != nullptr) {
    fImageList->UnRegisterChanges(fLink.get());
    fImageList->RemoveFreeNotification(this);
  }
}

bool TFlxBaseControl::Loading() const {
  // Both csLoading and csReading count as loading, so painting and bounds events are held back
  // during either.
  return ComponentState().Contains(csLoading) || ComponentState().Contains(csReading);
}

void TFlxBaseControl::SetImageList(TFlxCustomImageList* list) {
  // Setting the same list again is a no-op: no unregister and re-register, and no repaint.
  if (list == fImageList) {
    return;
  }
  if (fImageList != nullptr) {
    fImageList->UnRegisterChanges(fLink.get());
    fImageList->RemoveFreeNotification(this);
  }
  fImageList = list;
  if (list != nullptr) {
    list->RegisterChanges(fLink.get());
    // The free notification makes the list's destruction call Notification with opRemove, which
    // resets fImageList to null.
    list->FreeNotification(this);
  }
  // Runs even when the new list is null, so removing a list also refreshes whatever depended on
  // its picture.
  ImageListChanged(list);
}

void TFlxBaseControl::SetImageIndex(int index) {
  // Negative or unchanged indexes are ignored, so SetImageIndex(-1) keeps the old index; without a
  // list only the value is stored.
  if (index < 0 || index == fImageIndex) {
    return;
  }
  fImageIndex = index;
  if (fImageList != nullptr) {
    ImageListChanged(fImageList);
  }
}

void TFlxBaseControl::SetListIndex(int index) {
  if (index < 0 || index == fListIndex) {
    return;
  }
  fListIndex = index;
  if (fImageList != nullptr) {
    ImageListChanged(fImageList);
  }
}

void TFlxBaseControl::BoundsChanged(unsigned flags) {
  if (OnBoundsChange) {
    OnBoundsChange(this, flags);
  }
}

// This base version only invalidates; TFlxBaseGraphicControl overrides it to paint opaque controls
// at once.
void TFlxBaseControl::RepaintUnlessLoading(TObject* /*sender*/) {
  if (!Loading()) {
    Invalidate();
  }
}

void TFlxBaseControl::ImageListChanged(TObject* sender) {
  RepaintUnlessLoading(sender);
}

void TFlxBaseControl::DoMouseEnter() {
  if (OnMouseEnter) {
    OnMouseEnter(this);
  }
}

void TFlxBaseControl::DoMouseExit() {
  if (OnMouseExit) {
    OnMouseExit(this);
  }
}

void TFlxBaseControl::DrawDesignFrame() {
  TCanvas* c = Canvas();
  c->Pen()->SetStyle(psDash);
  c->Pen()->SetWidth(1);
  c->Pen()->SetMode(pmCopy);
  c->Pen()->SetColor(clBlack);
  c->Brush()->SetStyle(bsClear);
  // After the frame, pen and brush go back to solid styles, not to whatever styles they had
  // before.
  c->Rectangle(0, 0, Width(), Height());
  c->Pen()->SetStyle(psSolid);
  c->Brush()->SetStyle(bsSolid);
}

void TFlxBaseControl::FillClientArea() {
  Canvas()->Brush()->SetStyle(bsSolid);
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(ClientRect());
}

bool TFlxBaseControl::HasNoImage() const {
  return fImageList == nullptr || !fImageList->IsValidImage(fListIndex, fImageIndex);
}

// For example, the point (5, 7) with a parent at (100, 40) becomes (105, 47); without a parent it
// is returned unchanged.
POINT TFlxBaseControl::ParentOffset(POINT p) const {
  if (Parent() != nullptr) {
    p.x += Parent()->Left();
    p.y += Parent()->Top();
  }
  return p;
}

void TFlxBaseControl::SetBounds(int left, int top, int width, int height) {
  // Compared before the base SetBounds, which already makes Width and Left the new values. Moving
  // (0, 0, 30, 30) to (10, 0, 30, 30) gives kFlxMoved alone (2); moving and resizing at once gives
  // 3.
  unsigned flags = (width != Width() || height != Height() ? kFlxResized : 0) |
                   (left != Left() || top != Top() ? kFlxMoved : 0);
  TGraphicControl::SetBounds(left, top, width, height);
  // No OnBoundsChange while loading or when nothing changed.
  if (!Loading() && flags != 0) {
    BoundsChanged(flags);
  }
}

void TFlxBaseControl::Notification(TComponent* component, TOperation operation) {
  TGraphicControl::Notification(component, operation);
  // SetImageList(nullptr) unregisters the link and repaints, so the control does not keep a
  // pointer to a destroyed list.
  if (operation == opRemove && component == fImageList) {
    SetImageList(nullptr);
  }
}

bool TFlxBaseControl::IsImageListStored() const {
  // Global lists are written by the "Internal" property of DefineProperties instead of as
  // ImageList.
  return fImageList != nullptr && !IsGlobalList(fImageList);
}

void TFlxBaseControl::DefineProperties(TFiler& filer) {
  TGraphicControl::DefineProperties(filer);
  // A link to the global container's lists is written as its marker.
  filer.DefineProperty(
      "Internal",
      [this](TReader& reader) {
        // The stored marker is turned back into a list and goes through SetImageList, so the link
        // and free notification are set up as for a list set in code.
        TFlxCustomContainer* list = GlobalListOfMarker(reader.ReadString());
        SetImageList(ClassCast<TFlxCustomImageList>(list));
      },
      [this](TWriter& writer) { WriteGlobalListRef(writer, fImageList); }, IsGlobalList(fImageList));
}

void TFlxBaseControl::WndProc(TMessage& message) {
  switch (message.msg) {
    case CM_MOUSEENTER:
      // The base handles the message first, then the control's event is raised.
      TGraphicControl::WndProc(message);
      DoMouseEnter();
      return;
    case CM_MOUSELEAVE:
      TGraphicControl::WndProc(message);
      DoMouseExit();
      return;
    case CM_FLXBACKGROUNDCHANGED:
      // Not passed to the base; only a transparent control that shows its parent's background
      // needs to repaint.
      if (!Loading() && IsTransparentOverParent()) {
        RepaintUnlessLoading(this);
      }
      return;
    default:
      TGraphicControl::WndProc(message);
  }
}

// ---- TFlxBaseGraphicControl -----------------------------------------------------------------------------

TFlxBaseGraphicControl::TFlxBaseGraphicControl(TComponent* owner) : TFlxBaseControl(owner) {
  // csOpaque is removed because fTransparent starts true, keeping style and field in agreement;
  // the default size is 30 by 30.
  TControlStyle style = ControlStyle();
  style.Exclude(csOpaque);
  SetControlStyle(style);
  fWidth = 30;
  fHeight = 30;
}

void TFlxBaseGraphicControl::SetTransparent(bool transparent) {
  if (transparent == fTransparent) {
    return;
  }
  fTransparent = transparent;
  TControlStyle style = ControlStyle();
  if (transparent) {
    style.Exclude(csOpaque);
  } else {
    style.Include(csOpaque);
  }
  SetControlStyle(style);
  // The message comes back through WndProc, which repaints the control.
  Perform(CM_FLXTRANSPARENCYCHANGED);
}

// Same style change as SetTransparent(false), but no message is sent and nothing is repainted.
void TFlxBaseGraphicControl::MakeOpaqueSilently() {
  fTransparent = false;
  TControlStyle style = ControlStyle();
  style.Include(csOpaque);
  SetControlStyle(style);
}

bool TFlxBaseGraphicControl::IsTransparentOverParent() const {
  auto* parent = ClassCast<TFlxCustomControl>(Parent());
  // Needs a library windowed parent with a window handle that itself has a background.
  return fTransparent && parent != nullptr && parent->HandleAllocated() && parent->HasBackground();
}

void TFlxBaseGraphicControl::RepaintUnlessLoading(TObject* /*sender*/) {
  if (Loading()) {
    return;
  }
  // Opaque controls at run time skip invalidation and are painted straight away by PaintNow.
  if (fTransparent || Designing(*this)) {
    Invalidate();
  } else {
    PaintNow();
  }
}

void TFlxBaseGraphicControl::PaintNow() {
  TWinControl* parent = Parent();
  // Returns without painting when there is no parent window, or when the control is hidden.
  if (parent == nullptr || !parent->HandleAllocated() || !Visible()) {
    return;
  }
  HWND window = parent->WindowHandle();
  plat::HDC dc = plat::GetDC(window);
  if (dc == nullptr) {
    return;
  }
  // Releases the device context on every exit, including an exception raised from WM_PAINT.
  plat::Finally release([&] { plat::ReleaseDC(window, dc); });
  plat::CanvasStateSaver saved(*dc);  // given back before the context is released
  // For a control at (20, 10) sized 30 by 30, its (0, 0) lands on the parent's pixel (20, 10), and
  // drawing is clipped to 30 by 30.
  dc->OffsetViewportOrgEx(Left(), Top());
  dc->IntersectClipRect(0, 0, Width(), Height());
  // The prepared device context is handed to the paint handler in WPARAM.
  Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
}

void TFlxBaseGraphicControl::WndProc(TMessage& message) {
  if (message.msg == CM_FLXTRANSPARENCYCHANGED) {
    // The qualified call skips overrides in descendants, so this message only invalidates or
    // paints the control.
    TFlxBaseGraphicControl::RepaintUnlessLoading(this);
    return;
  }
  TFlxBaseControl::WndProc(message);
}

// At run time this paints nothing; in the designer it draws the frame.
void TFlxBaseGraphicControl::Paint() {
  if (Designing(*this)) {
    DrawDesignFrame();
  }
}

// ---- TFlxGraphicControl ---------------------------------------------------------------------------------

TFlxGraphicControl::TFlxGraphicControl(TComponent* owner)
    : TFlxBaseGraphicControl(owner), fBevel(std::make_unique<TFlxBevel>(FlxOwner{this})) {
  // Bevel changes repaint the control.
  fBevel->OnChange = [this](TObject* sender) { RepaintUnlessLoading(sender); };
}

TFlxGraphicControl::~TFlxGraphicControl() {
  fBevel->OnChange = nullptr;
}

void TFlxGraphicControl::Paint() {
  if (Loading()) {
    return;
  }
  // An empty control without a bevel gets only the design frame.
  if (IsEmpty() && fBevel->Extent() == 0) {
    TFlxBaseGraphicControl::Paint();
    return;
  }
  fBevel->PaintBevel(Canvas(), ClientRect(), Transparent());
}

// ---- TFlxCustomControl ----------------------------------------------------------------------------------

TFlxCustomControl::TFlxCustomControl(TComponent* owner)
    : TCustomControl(owner), fLink(std::make_unique<TFlxChangeLink>()) {
  // The link forwards image-list changes; the default size is 100 by 40.
  fLink->OnChange = [this](TObject* sender) { ImageListChanged(sender); };
  fWidth = 100;
  fHeight = 40;
}

TFlxCustomControl::~TFlxCustomControl() {
  fLink->OnChange = nullptr;
}

void TFlxCustomControl::SetTransparentBackground(bool transparent) {
  if (transparent != fTransparent) {
    fTransparent = transparent;
    Invalidate();
  }
}

void TFlxCustomControl::DoMouseWheel(int x, int y, int steps) {
  if (OnMouseWheel) {
    OnMouseWheel(this, x, y, steps);
  }
}

// The base has no background to copy, so PaintBackground falls back to a solid fill.
bool TFlxCustomControl::CopyBackground(TCanvas* /*canvas*/, const RECT& /*rect*/, POINT /*point*/) {
  return false;
}

void TFlxCustomControl::PaintBackground() {
  RECT client = ClientRect();
  // The copy is tried only when the control is transparent and has a background.
  if (UsesBackground() && CopyBackground(Canvas(), client, POINT{Left(), Top()})) {
    return;
  }
  Canvas()->Brush()->SetStyle(bsSolid);
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(client);
}

void TFlxCustomControl::SubObjectChanged(TObject* /*sender*/) {
  // Descendants can clear fRepaintOnChange to stop sub-object changes from invalidating.
  if (fRepaintOnChange) {
    Invalidate();
  }
}

void TFlxCustomControl::ImageListChanged(TObject* sender) {
  SubObjectChanged(sender);
}

void TFlxCustomControl::DrawDesignFrame() {
  TCanvas* c = Canvas();
  c->Pen()->SetStyle(psDash);
  c->Pen()->SetColor(clBlack);
  c->Brush()->SetStyle(bsClear);
  c->Rectangle(0, 0, Width(), Height());
  c->Pen()->SetStyle(psSolid);
  c->Brush()->SetStyle(bsSolid);
}

void TFlxCustomControl::Paint() {
  // Only csLoading is checked here, not csReading.
  if (ComponentState().Contains(csLoading)) {
    return;
  }
  PaintBackground();
  if (Designing(*this) && IsEmpty()) {
    DrawDesignFrame();
  }
}

void TFlxCustomControl::WndProc(TMessage& message) {
  switch (message.msg) {
    case WM_ERASEBKGND:
      if (UsesBackground()) {
        // Returning 1 makes the window treat the background as erased, so the base erase is
        // skipped before Paint copies the background.
        message.result = 1;  // the background is painted with the control
        return;
      }
      break;
    case WM_MOUSEWHEEL: {
      // The screen coordinates are signed 16-bit halves of lParam, so a position left of the
      // primary screen stays negative, for example -5.
      POINT p{static_cast<short>(message.lParam & 0xFFFF),
              static_cast<short>((message.lParam >> 16) & 0xFFFF)};
      p = ScreenToClient(p);
      // The high word of wParam is the signed wheel delta divided by 120: a delta of 240 gives 2
      // steps, -120 gives -1 and 60 gives 0.
      DoMouseWheel(p.x, p.y, static_cast<short>((message.wParam >> 16) & 0xFFFF) / 120);
      message.result = 1;
      return;
    }
    case CM_FLXBACKGROUNDCHANGED:
      if (!ComponentState().Contains(csLoading)) {
        Invalidate();
        // Children are told only when this control itself shows a background through, since only
        // then did their background change too.
        if (UsesBackground() && fTransparent) {
          for (int i = 0; i < ControlCount(); ++i) {
            Controls(i)->Perform(CM_FLXBACKGROUNDCHANGED);
          }
        }
      }
      return;
    case WM_SYSCOLORCHANGE:
      // Only opaque controls repaint on a system colour change; the message still goes to the
      // base.
      if (!fTransparent) {
        Invalidate();
      }
      break;
    default:
      break;
  }
  TCustomControl::WndProc(message);
}

// ---- Panels ---------------------------------------------------------------------------------------------

TFlxCustomPanel::TFlxCustomPanel(TComponent* owner) : TFlxCustomControl(owner) {
  // The style set replaces the whole set, including csOpaque.
  SetControlStyle(TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque,
                                csReplicatable});
  fColor = clBtnFace;
}

TFlxCustomControl* TFlxCustomPanel::FlxParent() const {
  // Null when the parent is not a library windowed control.
  return ClassCast<TFlxCustomControl>(Parent());
}

bool TFlxCustomPanel::HasBackground() const {
  TFlxCustomControl* parent = FlxParent();
  // Recurses up the parent chain, so every panel between this one and the owner of the picture
  // must be transparent.
  return fTransparent && parent != nullptr && parent->HandleAllocated() && parent->HasBackground();
}

TBitmap* TFlxCustomPanel::BackgroundBitmap() const {
  return HasBackground() ? FlxParent()->BackgroundBitmap() : nullptr;
}

POINT TFlxCustomPanel::ClientToBackground(POINT p) const {
  TFlxCustomControl* parent = FlxParent();
  if (parent == nullptr) {
    return p;
  }
  // A panel at (10, 20) inside one at (5, 5) on the picture's owner maps (1, 1) to (1 + 15, 1 +
  // 25) = (16, 26).
  POINT origin = parent->ClientToBackground(POINT{Left(), Top()});
  return POINT{p.x + origin.x, p.y + origin.y};
}

bool TFlxCustomPanel::CopyBackground(TCanvas* canvas, const RECT& rect, POINT point) {
  TBitmap* background = BackgroundBitmap();
  // Returns false while loading or without a bitmap, so PaintBackground fills with Color instead.
  if (ComponentState().Contains(csLoading) || background == nullptr) {
    return false;
  }
  // PaintBackground passes this panel's Left and Top, which the parent turns into this panel's
  // origin in the picture.
  POINT at = FlxParent()->ClientToBackground(point);
  canvas->Handle()->BitBlt(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                           background->Canvas()->Handle(), at.x, at.y, SRCCOPY);
  return true;
}

void TFlxCustomPanel::Resize() {
  TFlxCustomControl::Resize();
  // OnResize is not raised while loading.
  if (!ComponentState().Contains(csLoading) && OnResize) {
    OnResize(this);
  }
}

TFlxCustomBevelPanel::TFlxCustomBevelPanel(TComponent* owner)
    : TFlxCustomPanel(owner), fBevel(std::make_unique<TFlxBevel>(FlxOwner{this})) {
  fBevel->OnChange = [this](TObject*) { BevelChanged(); };
}

TFlxCustomBevelPanel::~TFlxCustomBevelPanel() {
  fBevel->OnChange = nullptr;
}

void TFlxCustomBevelPanel::BevelChanged() {
  // Nothing happens while destroying. Realign is needed because AdjustClientRect depends on the
  // bevel's extent.
  if (!ComponentState().Contains(csDestroying)) {
    Realign();
    SubObjectChanged(fBevel.get());
  }
}

void TFlxCustomBevelPanel::AdjustClientRect(RECT& rect) const {
  TFlxCustomPanel::AdjustClientRect(rect);
  // A 100 by 40 client area with extent 2 becomes 96 by 36, so aligned children sit inside the
  // bevel.
  InflateRect(rect, -fBevel->Extent(), -fBevel->Extent());
}

void TFlxCustomBevelPanel::Paint() {
  if (ComponentState().Contains(csLoading)) {
    return;
  }
  PaintBackground();
  if (Designing(*this) && IsEmpty()) {
    DrawDesignFrame();
  } else {
    // The bevel is painted opaque.
    fBevel->PaintBevel(Canvas(), ClientRect(), false);
  }
}

TFlxCustomExtPanel::TFlxCustomExtPanel(TComponent* owner)
    : TFlxCustomBevelPanel(owner), fCaptionStyle(std::make_unique<TFlxFxCaption>(FlxOwner{this})) {
  fCaptionStyle->OnChange = [this](TObject*) { CaptionStyleChanged(); };
  TControlStyle style = ControlStyle();
  // The control's text is taken as its caption.
  style.Include(csSetCaption);
  SetControlStyle(style);
}

TFlxCustomExtPanel::~TFlxCustomExtPanel() {
  fCaptionStyle->OnChange = nullptr;
}

void TFlxCustomExtPanel::SetCaptionAlignment(TFlxAlignment alignment) {
  if (alignment != fAlignment) {
    fAlignment = alignment;
    SubObjectChanged(this);
  }
}

bool TFlxCustomExtPanel::IsEmpty() const {
  return Bevel()->Extent() == 0 && Caption().empty();
}

void TFlxCustomExtPanel::CaptionStyleChanged() {
  // The canvas font follows the control's font. A rotated caption switches a non-TrueType font to
  // "Arial".
  Canvas()->Font()->Assign(Font());
  if (fCaptionStyle->Angle() != 0 && !IsTrueTypeFont(Font())) {
    Font()->SetName("Arial");
  }
  SubObjectChanged(fCaptionStyle.get());
  // Children hear of the font change so they can update.
  for (int i = 0; i < ControlCount(); ++i) {
    Controls(i)->Perform(CM_FONTCHANGED);
  }
}

void TFlxCustomExtPanel::WndProc(TMessage& message) {
  switch (message.msg) {
    case CM_ENABLEDCHANGED:
    case CM_TEXTCHANGED:
      TFlxCustomBevelPanel::WndProc(message);
      // Enabled state and text both affect the caption, so the panel repaints after the base
      // handles the message.
      SubObjectChanged(this);
      return;
    case CM_FONTCHANGED:
      TFlxCustomBevelPanel::WndProc(message);
      // The font becomes the panel's own, so later changes to the parent's font no longer replace
      // it.
      SetParentFont(false);
      CaptionStyleChanged();
      return;
    default:
      TFlxCustomBevelPanel::WndProc(message);
  }
}

void TFlxCustomExtPanel::DrawPanelCaption(const RECT& rect, TFlxAlignment alignment) {
  TCanvas* c = Canvas();
  c->Brush()->SetStyle(bsClear);
  c->Brush()->SetColor(Color());
  c->Font()->Assign(Font());
  RECT textRect = rect;
  // Only rotated captions not at top-left need a rectangle computed for their alignment.
  if (fCaptionStyle->Angle() != 0 && alignment != flx::agTopLeft) {
    textRect = AlignedTextRect(alignment, Caption(), fCaptionStyle.get(), rect, Font(), false, false);
  }
  static constexpr UINT kColumns[] = {DT_LEFT, DT_CENTER, DT_RIGHT};
  static constexpr UINT kRows[] = {DT_TOP, DT_VCENTER, DT_BOTTOM};
  // The alignment's column is its value modulo 3 and its row is the value divided by 3, so it must
  // lie in 0 to 8. For example, 5 gives DT_RIGHT | DT_VCENTER.
  UINT format = kColumns[alignment % 3] | kRows[alignment / 3] | DT_SINGLELINE | DT_EXPANDTABS | DT_NOPREFIX;
  DrawText3D(c, Caption(), fCaptionStyle.get(), textRect, format,
             (Enabled() ? kFlxTextEnabled : 0) | kFlxTextClip, &textRect);
}

void TFlxCustomExtPanel::Paint() {
  if (ComponentState().Contains(csLoading)) {
    return;
  }
  PaintBackground();
  if (Designing(*this) && IsEmpty()) {
    DrawDesignFrame();
    return;
  }
  // PaintBevel returns the area inside the bevel, where the caption is drawn. The bevel is
  // transparent when the panel shows a background.
  RECT inside = Bevel()->PaintBevel(Canvas(), ClientRect(), UsesBackground());
  DrawPanelCaption(inside, fAlignment);
}
