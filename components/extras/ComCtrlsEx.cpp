// TTabStrings and TCustomTabExControl.
#include "components/extras/ComCtrlsEx.h"

#include <algorithm>
#include <cmath>

#include "components/extras/ScreenDepth.h"
#include "framework/rtl/SysUtils.h"
#include "platform/controls/CommCtrl.h"

namespace {

// Size in chars of the buffer `Get` hands to TCM_GETITEMA; a longer tab text comes back cut to
// fit, with its terminator.
constexpr int kTabTextBuffer = 4096;
// Pixels the rotation leaves outside the source take this byte value.
constexpr std::uint8_t kOutsideByte = 192;

}  // namespace

void TabControlError(const std::string& operation) {
  // Every refused tab message in the class ends here, so the caller never goes on with an item it
  // did not get.
  throw EListError("Tab control access error\r\nViolation occured in " + operation);
}

// ---- TTabStrings -----------------------------------------------------------------------------------------

HWND TTabStrings::Window() const {
  // The tab texts live only in the control's window, so every `TTabStrings` call goes through the
  // control's handle.
  return fControl->Handle();
}

int TTabStrings::Count() const {
  return static_cast<int>(plat::SendMessage(Window(), plat::TCM_GETITEMCOUNT, 0, 0));
}

// Returns a reference to `fText`, which the next `Get` overwrites; a caller that keeps a caption
// across calls must copy it, as `DrawTab` does.
const std::string& TTabStrings::Get(int index) const {
  std::vector<char> buffer(kTabTextBuffer, '\0');
  plat::TCITEMA item;
  item.mask = plat::TCIF_TEXT;
  item.pszText = buffer.data();
  item.cchTextMax = kTabTextBuffer;
  // TCM_GETITEMA answers 0 on failure, e.g. an index outside 0..Count()-1.
  if (plat::SendMessage(Window(), plat::TCM_GETITEMA, static_cast<WPARAM>(index),
                        reinterpret_cast<LPARAM>(&item)) == 0) {
    TabControlError("TTabStrings.Get");
  }
  fText = buffer.data();
  return fText;
}

// Asks only for `lParam` (TCIF_PARAM), so no text buffer is needed; the tab's object is whatever
// pointer `PutObject` stored there.
void* TTabStrings::GetObject(int index) const {
  plat::TCITEMA item;
  item.mask = plat::TCIF_PARAM;
  if (plat::SendMessage(Window(), plat::TCM_GETITEMA, static_cast<WPARAM>(index),
                        reinterpret_cast<LPARAM>(&item)) == 0) {
    TabControlError("TTabStrings.GetObject");
  }
  return reinterpret_cast<void*>(item.lParam);
}

void TTabStrings::Put(int index, const std::string& s) {
  // Copied into a local because `pszText` takes a non-const char pointer; the copy only has to
  // live until SendMessage returns.
  std::string text = s;
  plat::TCITEMA item;
  item.mask = plat::TCIF_TEXT;
  item.pszText = text.data();
  if (plat::SendMessage(Window(), plat::TCM_SETITEMA, static_cast<WPARAM>(index),
                        reinterpret_cast<LPARAM>(&item)) == 0) {
    TabControlError("TTabStrings.Put");
  }
  // Changing a caption can change tab widths and rows, so the control measures again and realigns
  // its children.
  fControl->TabsChanged();
}

void TTabStrings::PutObject(int index, void* object) {
  plat::TCITEMA item;
  item.mask = plat::TCIF_PARAM;
  item.lParam = reinterpret_cast<LPARAM>(object);
  // Only the parameter is written (mask TCIF_PARAM), so the text stays; no `TabsChanged`, since
  // the layout does not depend on it.
  if (plat::SendMessage(Window(), plat::TCM_SETITEMA, static_cast<WPARAM>(index),
                        reinterpret_cast<LPARAM>(&item)) == 0) {
    TabControlError("TTabStrings.PutObject");
  }
}

void TTabStrings::Insert(int index, const std::string& s) {
  std::string text = s;
  plat::TCITEMA item;
  item.mask = plat::TCIF_TEXT;
  item.pszText = text.data();
  // Unlike the other item messages, TCM_INSERTITEMA answers the new item's index, so failure is a
  // negative value, not 0.
  if (plat::SendMessage(Window(), plat::TCM_INSERTITEMA, static_cast<WPARAM>(index),
                        reinterpret_cast<LPARAM>(&item)) < 0) {
    TabControlError("TTabStrings.Insert");
  }
  fControl->TabsChanged();
}

void TTabStrings::Delete(int index) {
  if (plat::SendMessage(Window(), plat::TCM_DELETEITEM, static_cast<WPARAM>(index), 0) == 0) {
    TabControlError("TTabStrings.Delete");
  }
  fControl->TabsChanged();
}

void TTabStrings::Clear() {
  if (plat::SendMessage(Window(), plat::TCM_DELETEALLITEMS, 0, 0) == 0) {
    TabControlError("TTabStrings.Clear");
  }
  fControl->TabsChanged();
}

void TTabStrings::SetUpdateState(bool updating) {
  // `SetUpdating` comes first: on `false` it must clear `fUpdating` before `TabsChanged` below,
  // which returns early while updating.
  fControl->SetUpdating(updating);
  // Redraw is off for the whole update (0 while updating, 1 after), so a batch of inserts paints
  // once, through the `Invalidate` that follows.
  plat::SendMessage(Window(), WM_SETREDRAW, updating ? 0 : 1, 0);
  if (!updating) {
    fControl->Invalidate();
    fControl->TabsChanged();
  }
}

// ---- TCustomTabExControl: properties ---------------------------------------------------------------------

TCustomTabExControl::TCustomTabExControl(TComponent* owner)
    : TWinControl(owner),
      fCanvas(std::make_unique<TControlCanvas>()),
      fTabs(std::make_unique<TTabStrings>(this)),
      fImageChangeLink(std::make_unique<TChangeLink>()),
      fTabInactiveFont(std::make_unique<TFont>()) {
  // Defaults for a new control: 289 by 193 pixels, button-face colour, reachable with Tab, and
  // able to hold child controls.
  fControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csDoubleClicks};
  fColor = clBtnFace;
  fWidth = 289;
  fHeight = 193;
  fTabStop = true;
  fCanvas->SetControl(this);
  // The link and the font are owned by the control, so these callbacks capturing `this` die with
  // it.
  fImageChangeLink->OnChange = [this](TObject* sender) { ImageListChange(sender); };
  fTabInactiveFont->OnChange = [this](TObject*) { RepaintTabs(); };
}

// Without this the image list would keep calling a change link that is about to be freed.
TCustomTabExControl::~TCustomTabExControl() {
  if (fImages != nullptr) {
    fImages->UnRegisterChanges(fImageChangeLink.get());
  }
}

TStrings* TCustomTabExControl::Tabs() const {
  return fTabs.get();
}

void TCustomTabExControl::SetTabs(TStrings* tabs) {
  fTabs->Assign(*tabs);
}

TCanvas* TCustomTabExControl::Canvas() const {
  return fCanvas.get();
}

int TCustomTabExControl::TabIndex() const {
  // `Handle()` is not const, hence the cast; the current selection, -1 when none, is read from the
  // window each time.
  return static_cast<int>(
      plat::SendMessage(const_cast<TCustomTabExControl*>(this)->Handle(), plat::TCM_GETCURSEL, 0, 0));
}

void TCustomTabExControl::SetTabIndex(int index) {
  plat::SendMessage(Handle(), plat::TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
}

RECT TCustomTabExControl::DisplayRect() const {
  RECT r = ClientRect();
  // TCM_ADJUSTRECT with wParam 0 shrinks a window rectangle to the display area below or beside
  // the tabs; 2 more pixels are taken off the top.
  plat::SendMessage(const_cast<TCustomTabExControl*>(this)->Handle(), plat::TCM_ADJUSTRECT, 0,
                    reinterpret_cast<LPARAM>(&r));
  r.top += 2;
  return r;
}

void TCustomTabExControl::AdjustClientRect(RECT& rect) const {
  // Without a window there are no tabs to measure, so the rectangle passed in is kept as it is.
  if (HandleAllocated()) {
    rect = DisplayRect();
  }
}

void TCustomTabExControl::RecreateTabs() {
  // A new window starts without extended styles, so the flat-separator style is sent again after
  // it is made.
  RecreateWnd();
  if (HandleAllocated() && Parent() != nullptr && Parent()->HandleAllocated()) {
    plat::SendMessage(WindowHandle(), plat::TCM_SETEXTENDEDSTYLE, plat::TCS_EX_FLATSEPARATORS,
                      fFlatSeperators ? plat::TCS_EX_FLATSEPARATORS : 0);
    // Posted, not sent, so the image refresh is handled from the message queue after this call
    // returns.
    plat::PostMessage(WindowHandle(), kTabExRefreshImages, 0, 0);
  }
}

void TCustomTabExControl::SetMultiLine(bool value) {
  if (fMultiLine != value) {
    fMultiLine = value;
    if (!value) {
      // ScrollOpposite is kept only with MultiLine: turning MultiLine off clears it, and turning
      // ScrollOpposite on sets MultiLine.
      fScrollOpposite = false;
    }
    RecreateTabs();
  }
}

void TCustomTabExControl::SetScrollOpposite(bool value) {
  if (fScrollOpposite != value) {
    fScrollOpposite = value;
    if (value) {
      fMultiLine = true;
    }
    RecreateTabs();
  }
}

void TCustomTabExControl::SetMultiSelect(bool value) {
  if (fMultiSelect != value) {
    fMultiSelect = value;
    RecreateTabs();
  }
}

void TCustomTabExControl::SetFlatButtons(bool value) {
  if (fFlatButtons != value) {
    fFlatButtons = value;
    RecreateTabs();
  }
}

void TCustomTabExControl::SetTabPosition(TTabExPosition position) {
  // Raises while button style is on even when the position would not change; `SetButtonStyle`
  // itself resets the position to top and the tabs to horizontal.
  if (fButtonStyle) {
    throw EInvalidOperation("Buttons are only supported when aligned along the top");
  }
  if (fTabPosition != position) {
    fTabPosition = position;
    RecreateTabs();
  }
}

void TCustomTabExControl::SetVerticalTabs(bool value) {
  if (fButtonStyle) {
    throw EInvalidOperation("Buttons are only supported when aligned along the top");
  }
  if (fVerticalTabs != value) {
    fVerticalTabs = value;
    RecreateTabs();
  }
}

void TCustomTabExControl::SetTextRotation(TTextRotation rotation) {
  if (fTextRotation != rotation) {
    fTextRotation = rotation;
    RecreateTabs();
  }
}

void TCustomTabExControl::SetButtonStyle(bool value) {
  if (fButtonStyle != value) {
    fButtonStyle = value;
    fVerticalTabs = false;
    fTabPosition = tpTopLeft;
    RecreateTabs();
  }
}

void TCustomTabExControl::SetTabStop(bool value) {
  if (TabStop() != value) {
    TWinControl::SetTabStop(value);
    // TCS_FOCUSNEVER is baked into the window style in `CreateParams`, so only a new window picks
    // up the change.
    if (!ComponentState().Contains(csDesigning)) {
      RecreateTabs();
    }
  }
}

void TCustomTabExControl::SetTabWidth(std::int16_t width) {
  if (width < 0) {
    throw EInvalidOperation(Format("%s property out of range", {ClassName()}));
  }
  // TCS_FIXEDWIDTH depends only on whether the width is 0, so only crossing zero needs a new
  // window: 0→80 makes it again, 80→100 just resends the size.
  const bool styleChanges = (fTabWidth == 0) != (width == 0);
  fTabWidth = width;
  if (styleChanges) {
    RecreateTabs();
  }
  ApplyTabSize();
}

void TCustomTabExControl::SetTabHeight(std::int16_t height) {
  if (height < 0) {
    throw EInvalidOperation(Format("%s property out of range", {ClassName()}));
  }
  fTabHeight = height;
  ApplyTabSize();
}

void TCustomTabExControl::ApplyTabSize() {
  if (HandleAllocated()) {
    plat::SendMessage(WindowHandle(), plat::TCM_SETITEMSIZE, 0,
                      MAKELPARAM(static_cast<WORD>(fTabWidth), static_cast<WORD>(fTabHeight)));
  }
  TabsChanged();
}

// Reading the property also sends the style to the window when it is on.
bool TCustomTabExControl::FlatSeperators() {
  if (fFlatSeperators && HandleAllocated()) {
    plat::SendMessage(WindowHandle(), plat::TCM_SETEXTENDEDSTYLE, plat::TCS_EX_FLATSEPARATORS,
                      plat::TCS_EX_FLATSEPARATORS);
  }
  return fFlatSeperators;
}

void TCustomTabExControl::SetFlatSeperators(bool value) {
  fFlatSeperators = value;
  if (HandleAllocated()) {
    plat::SendMessage(WindowHandle(), plat::TCM_SETEXTENDEDSTYLE, plat::TCS_EX_FLATSEPARATORS,
                      value ? plat::TCS_EX_FLATSEPARATORS : 0);
  }
}

void TCustomTabExControl::SetTabInactiveColor(TColor color) {
  fTabInactiveColor = color;
  RepaintTabs();
}

void TCustomTabExControl::SetImages(TCustomImageList* images) {
  // The old list is released from both links first, so it neither notifies this control nor
  // reports its own freeing to it.
  if (fImages != nullptr) {
    fImages->UnRegisterChanges(fImageChangeLink.get());
    fImages->RemoveFreeNotification(this);
  }
  fImages = images;
  if (images != nullptr) {
    images->RegisterChanges(fImageChangeLink.get());
    // FreeNotification makes the list's destruction reach `Notification`, which then clears
    // `fImages` through `SetImages(nullptr)`.
    images->FreeNotification(this);
  }
  if (HandleAllocated()) {
    plat::SendMessage(WindowHandle(), plat::TCM_SETIMAGELIST, 0,
                      reinterpret_cast<LPARAM>(images != nullptr ? images->Handle() : nullptr));
    // Everything is repainted because every tab's drawing depends on the list.
    plat::InvalidateRect(WindowHandle(), nullptr, true);
  }
}

void TCustomTabExControl::ImageListChange(TObject* /*sender*/) {
  if (HandleAllocated()) {
    plat::SendMessage(WindowHandle(), plat::TCM_SETIMAGELIST, 0,
                      reinterpret_cast<LPARAM>(fImages != nullptr ? fImages->Handle() : nullptr));
    plat::InvalidateRect(WindowHandle(), nullptr, true);
  }
}

void TCustomTabExControl::Notification(TComponent* component, TOperation operation) {
  TWinControl::Notification(component, operation);
  if (operation == opRemove && component == fImages) {
    SetImages(nullptr);
  }
}

void TCustomTabExControl::RepaintTabs() {
  if (HandleAllocated()) {
    Invalidate();
  }
}

void TCustomTabExControl::TabsChanged() {
  // While a `TTabStrings` update is open the work is skipped; `SetUpdateState(false)` calls this
  // again once at the end.
  if (fUpdating) {
    return;
  }
  if (HandleAllocated()) {
    // Resending WM_SIZE with the current size makes the native control lay out its tabs again;
    // `Realign` then fits the children to the new `DisplayRect`.
    plat::SendMessage(WindowHandle(), WM_SIZE, SIZE_RESTORED,
                      MAKELPARAM(static_cast<WORD>(Width()), static_cast<WORD>(Height())));
  }
  Realign();
}

bool TCustomTabExControl::CanChange() {
  bool allow = true;
  if (OnChanging) {
    // Handlers start from `allow` = true and may set it to false to keep the current tab.
    OnChanging(this, allow);
  }
  return allow;
}

void TCustomTabExControl::Change() {
  if (OnChange) {
    OnChange(this);
  }
}

// ---- TCustomTabExControl: the window ---------------------------------------------------------------------

void TCustomTabExControl::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.BaseClassName = "SysTabControl32";
  // Owner-drawn tabs arrive as CN_DRAWITEM and are painted by `DrawTab`; WS_CLIPCHILDREN keeps tab
  // painting off the pages inside.
  params.Style |= plat::TCS_OWNERDRAWFIXED | WS_CLIPCHILDREN;
  if (fTabPosition == tpBottomRight) {
    params.Style |= plat::TCS_BOTTOM;
  }
  if (fButtonStyle) {
    params.Style |= plat::TCS_BUTTONS;
  }
  if (fVerticalTabs) {
    params.Style |= plat::TCS_VERTICAL;
  }
  if (fMultiLine) {
    params.Style |= plat::TCS_MULTILINE;
  }
  if (fScrollOpposite) {
    params.Style |= plat::TCS_SCROLLOPPOSITE;
  }
  if (!TabStop()) {
    params.Style |= plat::TCS_FOCUSNEVER;
  }
  if (fTabWidth != 0) {
    params.Style |= plat::TCS_FIXEDWIDTH;
  }
  if (fFlatButtons) {
    params.Style |= plat::TCS_FLATBUTTONS;
  }
  if (fMultiSelect) {
    params.Style |= plat::TCS_MULTISELECT;
  }
  // Resize no longer repaints the whole class by default; the WM_SIZE branch of `WndProc`
  // invalidates explicitly.
  params.WindowClass.style = (params.WindowClass.style & ~(CS_HREDRAW | CS_VREDRAW)) | CS_DBLCLKS;
}

void TCustomTabExControl::CreateHandle() {
  TWinControl::CreateHandle();
  if (fImages != nullptr) {
    // The image list must be given to each new window, as it lives in the window.
    plat::SendMessage(WindowHandle(), plat::TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(fImages->Handle()));
  }
  if (fSavedTabs != nullptr) {
    // Moved into a local so `fSavedTabs` is empty again and the copy is freed at the end of this
    // block; tabs are restored before the index, which needs them to exist.
    std::unique_ptr<TStringList> saved = std::move(fSavedTabs);
    fTabs->Assign(*saved);
    SetTabIndex(fSavedIndex);
  }
  if (fTabWidth != 0 || fTabHeight != 0) {
    ApplyTabSize();
  }
}

void TCustomTabExControl::DestroyWnd() {
  // The tab texts exist only in the window, so they are copied out before it goes, unless the
  // control itself is being destroyed or has no tabs.
  if (!ComponentState().Contains(csDestroying) && fTabs->Count() > 0) {
    fSavedTabs = std::make_unique<TStringList>();
    fSavedTabs->Assign(*fTabs);
    fSavedIndex = TabIndex();
  }
  TWinControl::DestroyWnd();
}

void TCustomTabExControl::Loaded() {
  TWinControl::Loaded();
  if (HandleAllocated()) {
    // Tab width and height read from the stream are sent to a window that already exists.
    ApplyTabSize();
  }
}

// ---- TCustomTabExControl: drawing ------------------------------------------------------------------------

void TCustomTabExControl::DrawTabImage(int index, RECT& rect) {
  plat::TCITEMA item;
  item.mask = plat::TCIF_IMAGE;
  if (plat::SendMessage(WindowHandle(), plat::TCM_GETITEMA, static_cast<WPARAM>(index),
                        reinterpret_cast<LPARAM>(&item)) == 0) {
    TabControlError("TCustomTabExControl.DrawTab");
  }
  // -1 in `iImage` means the tab has no image, and the rectangle stays as it was.
  if (item.iImage == -1) {
    return;
  }
  const int offset = fImages->Height();
  if (fVerticalTabs) {
    fImages->Draw(fCanvas.get(), (rect.left + rect.right - fImages->Width()) / 2, rect.top + 5, item.iImage);
    // The rectangle is narrowed past the image (5 pixels plus the list's height) so the caption is
    // centred in what is left.
    rect.top += 5 + offset;
  } else {
    fImages->Draw(fCanvas.get(), rect.left + 5, (rect.top + rect.bottom - fImages->Height()) / 2,
                  item.iImage);
    rect.left += 5 + offset;
  }
}

void TCustomTabExControl::DrawTab(const DRAWITEMSTRUCT& draw) {
  plat::CanvasStateSaver saved(*draw.hDC);
  TCanvasHandleScope lent(*fCanvas, draw.hDC);
  fCanvas->Font()->Assign(Font());
  fCanvas->Brush()->SetColor(clBtnFace);
  fCanvas->Brush()->SetStyle(bsSolid);
  const int index = static_cast<int>(draw.itemID);
  const bool selected = (draw.itemState & ODS_SELECTED) != 0;
  RECT rect = draw.rcItem;
  if (!selected && !fButtonStyle) {
    // An unselected tab is moved 1 pixel down when tabs are on top, 2 up at the bottom
    // (horizontally for vertical tabs); button-style tabs are not moved.
    const int shift = fTabPosition == tpTopLeft ? 1 : -2;
    if (fVerticalTabs) {
      OffsetRect(rect, shift, 0);
    } else {
      OffsetRect(rect, 0, shift);
    }
  }
  // A copy, since `Get` returns a reference that later `Get` calls overwrite.
  const std::string caption = fTabs->Get(index);
  if (OnDrawTab) {
    // With a handler set it draws everything; no fill, image or text is drawn here.
    OnDrawTab(this, caption, index, rect);
  } else {
    fCanvas->Brush()->SetColor(selected ? Color() : fTabInactiveColor);
    fCanvas->Font()->Assign(selected ? Font() : fTabInactiveFont.get());
    // Hot tracking only recolours the font; the fill stays the active or inactive colour.
    if (fHotTrack && index == fHotTab) {
      fCanvas->Font()->SetColor(clHighlight);
    }
    fCanvas->FillRect(rect);
    const std::string text = Trim(caption);
    if (fImages != nullptr) {
      DrawTabImage(index, rect);
    }
    if (fTextRotation == trVertical) {
      DrawRotatedText(text, rect);
    } else {
      fCanvas->Brush()->SetStyle(bsClear);
      const SIZE size = fCanvas->TextExtent(text);
      // Centred in the rectangle left after the image: for a 90×20 rectangle and a 40×13 extent
      // the text starts 25 in and 3 down.
      fCanvas->TextRect(rect, (rect.left + rect.right - size.cx) / 2, (rect.top + rect.bottom - size.cy) / 2,
                        text);
    }
  }
}

namespace {

// Turns a square picture by `degrees` around its centre, nearest pixel; what comes from outside it is the
// byte value 192 in every channel.
plat::Bitmap RotateSquare(const plat::Bitmap& source, int degrees) {
  // Only the width is read: the picture is taken to be square.
  const int side = source.Width();
  plat::Bitmap out(side, side);
  const double angle = degrees * M_PI / 180.0;
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  // For side 4 the centre is 1.5; at 90 degrees (c=0, s=1) output pixel (0,0) takes source (3,0),
  // so the top-right corner moves to the top left.
  const double centre = (side - 1) / 2.0;
  constexpr plat::Pixel kOutside = (kOutsideByte << 16) | (kOutsideByte << 8) | kOutsideByte;
  for (int y = 0; y < side; ++y) {
    plat::Pixel* row = out.ScanLine(y);
    for (int x = 0; x < side; ++x) {
      // The source pixel that lands here: turned back by the angle (y grows downwards).
      const double dx = x - centre;
      const double dy = y - centre;
      // Each output pixel looks up its source pixel, so the output has no holes; results outside
      // 0..side-1 take the outside colour.
      const int sx = static_cast<int>(std::lround(centre + dx * c - dy * s));
      const int sy = static_cast<int>(std::lround(centre + dx * s + dy * c));
      row[x] = sx >= 0 && sy >= 0 && sx < side && sy < side ? source.ScanLine(sy)[sx] : kOutside;
    }
  }
  return out;
}

TPixelFormat FormatForDepth(int depth) {
  switch (depth) {
    case 15:
      return pf15bit;
    case 16:
      return pf16bit;
    case 24:
      return pf24bit;
    case 32:
      return pf32bit;
    default:
      // Other depths fall to 8-bit at 8 and below and to 24-bit above, e.g. 4→pf8bit, 12→pf24bit;
      // the caller never passes less than 8.
      return depth <= 8 ? pf8bit : pf24bit;
  }
}

}  // namespace

void TCustomTabExControl::DrawRotatedText(const std::string& caption, const RECT& rect) {
  // 90 degrees reads bottom to top, 270 top to bottom.
  const int angle = fTabPosition == tpTopLeft ? 90 : 270;
  plat::Canvas& dc = *fCanvas->Handle();
  fCanvas->Brush()->SetStyle(bsClear);
  const SIZE size = fCanvas->TextExtent(caption);
  if (fCanvas->Font()->Handle()->IsTrueType()) {
    LOGFONT lf = fCanvas->Font()->Handle()->LogFont();
    // Both fields take tenths of a degree: 90 becomes 900.
    lf.lfEscapement = lf.lfOrientation = angle * 10;
    plat::HFONT old = dc.SelectFont(plat::CreateFontIndirect(lf));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(ColorToRGB(fCanvas->Font()->Color()));
    const int cx = (rect.left + rect.right) / 2;
    const int cy = (rect.top + rect.bottom) / 2;
    if (angle == 90) {
      // The rotated text starts at its bottom and runs upward, so the start point is half the
      // text's width below the centre and half its height to the left.
      dc.TextOut(cx - size.cy / 2, cy + size.cx / 2, caption);
    } else {
      dc.TextOut(cx + size.cy / 2, cy - size.cx / 2, caption);
    }
    // The previous font is selected back; the created font is not freed here.
    dc.SelectFont(old);
    return;
  }
  // A font that cannot turn: the caption drawn into a square picture, the picture turned.
  int side = std::max<int>(size.cx, size.cy);
  // An odd side is made even, e.g. 13→14, so halving it in the centring below divides evenly.
  side += side % 2;
  if (side == 0) {
    return;
  }
  // With a clear brush the control's colour is used; this colour is also the transparent one for
  // `BrushCopy` below.
  const TColor background = fCanvas->Brush()->Style() == bsClear ? Color() : fCanvas->Brush()->Color();
  TBitmap square;
  square.SetPixelFormat(FormatForDepth(std::max(ScreenColorDepth(), 8)));
  square.SetWidth(side);
  square.SetHeight(side);
  TCanvas* sc = square.Canvas();
  sc->Brush()->SetColor(background);
  sc->FillRect(RECT{0, 0, side, side});
  sc->Font()->Assign(fCanvas->Font());
  sc->Brush()->SetStyle(bsClear);
  sc->TextOut((side - size.cx) / 2, (side - size.cy) / 2, caption);
  TBitmap turned;
  turned.SetWidth(side);
  turned.SetHeight(side);
  // The rotation works on raw pixels, so the result is copied row by row into a bitmap the canvas
  // can draw from.
  const plat::Bitmap rotated = RotateSquare(square.Image(), angle);
  for (int y = 0; y < side; ++y) {
    std::copy(rotated.ScanLine(y), rotated.ScanLine(y) + side, turned.Image().ScanLine(y));
  }
  // The caption's part of the turned picture: its height along x, its width along y.
  const RECT part{(side - size.cy) / 2, (side - size.cx) / 2, (side + size.cy) / 2, (side + size.cx) / 2};
  const int w = part.right - part.left;
  const int h = part.bottom - part.top;
  const int x = (rect.left + rect.right - w) / 2;
  const int y = (rect.top + rect.bottom - h) / 2;
  fCanvas->Brush()->SetStyle(bsSolid);
  fCanvas->Brush()->SetColor(background);
  fCanvas->BrushCopy(RECT{x, y, x + w, y + h}, &turned, part, background);
}

// ---- TCustomTabExControl: messages -----------------------------------------------------------------------

void TCustomTabExControl::TrackHotTab() {
  // At design time no tab is ever hot.
  if (ComponentState().Contains(csDesigning)) {
    fHotTab = -1;
    return;
  }
  POINT p;
  plat::GetCursorPos(p);
  plat::TCHITTESTINFO info;
  info.pt = ScreenToClient(p);
  const int index = static_cast<int>(
      plat::SendMessage(WindowHandle(), plat::TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
  if (index == fHotTab) {
    return;
  }
  if (OnTabTrack) {
    OnTabTrack(this, index);
  }
  TabTracked(index);
  if (fHotTrack) {
    RECT r;
    // Both the old and the new hot tab are repainted; `fHotTab` still holds the old one until the
    // end of the method.
    for (int tab : {fHotTab, index}) {
      if (tab >= 0 && plat::SendMessage(WindowHandle(), plat::TCM_GETITEMRECT, static_cast<WPARAM>(tab),
                                        reinterpret_cast<LPARAM>(&r))) {
        // The item rectangle is grown by `plat::kTabSelectedGrow` on each side before it is
        // invalidated.
        InflateRect(r, plat::kTabSelectedGrow, plat::kTabSelectedGrow);
        plat::InvalidateRect(WindowHandle(), &r, false);
      }
    }
  }
  fHotTab = index;
}

void TCustomTabExControl::MouseLeft() {
  if (!fHotTrack || ComponentState().Contains(csDesigning)) {
    return;
  }
  RECT r;
  if (fHotTab >= 0 && HandleAllocated() &&
      plat::SendMessage(WindowHandle(), plat::TCM_GETITEMRECT, static_cast<WPARAM>(fHotTab),
                        reinterpret_cast<LPARAM>(&r))) {
    InflateRect(r, plat::kTabSelectedGrow, plat::kTabSelectedGrow);
    plat::InvalidateRect(WindowHandle(), &r, false);
  }
  // Reset even when nothing was repainted, so the next hit test reports the tab again.
  fHotTab = -1;
}

// Returns true when the message is fully handled; `WndProc` then passes it nowhere else.
bool TCustomTabExControl::TabMessage(TMessage& m) {
  switch (m.msg) {
    case CN_DRAWITEM:
      DrawTab(*reinterpret_cast<const DRAWITEMSTRUCT*>(m.lParam));
      m.result = 1;
      return true;
    case CN_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(m.lParam);
      if (header->code == plat::TCN_SELCHANGING) {
        // A nonzero result to TCN_SELCHANGING stops the selection from moving.
        m.result = CanChange() ? 0 : 1;
        return true;
      }
      if (header->code == plat::TCN_SELCHANGE) {
        Change();
        return true;
      }
      return false;
    }
    case WM_NCHITTEST:
      // Default processing first, so the hit-test result stays the one the base class computed.
      TWinControl::WndProc(m);
      TrackHotTab();
      return true;
    case CM_MOUSELEAVE:
      TWinControl::WndProc(m);
      MouseLeft();
      return true;
    case WM_ERASEBKGND:
      if (DoubleBuffered()) {
        m.result = 1;
        return true;
      }
      return false;
    case WM_NOTIFYFORMAT:
      // ANSI notifications, matching the A forms of the item messages used throughout.
      m.result = NFR_ANSI;
      return true;
    default:
      return false;
  }
}

void TCustomTabExControl::WndProc(TMessage& m) {
  if (TabMessage(m)) {
    return;
  }
  switch (m.msg) {
    case WM_DESTROY: {
      HWND focus = plat::GetFocus();
      // Focus is dropped when it sits in this window or one of its children, before the window
      // goes.
      if (focus != nullptr && (focus == WindowHandle() || plat::IsChild(WindowHandle(), focus))) {
        plat::SetFocus(nullptr);
      }
      TWinControl::WndProc(m);
      return;
    }
    case WM_SIZE:
      TWinControl::WndProc(m);
      if (HandleAllocated()) {
        plat::InvalidateRect(WindowHandle(), nullptr, true);
      }
      return;
    case CM_FONTCHANGED:
      TWinControl::WndProc(m);
      if (HandleAllocated()) {
        // A new font changes the tab heights, so the native control lays out again at the current
        // size.
        plat::SendMessage(WindowHandle(), WM_SIZE, SIZE_RESTORED,
                          MAKELPARAM(static_cast<WORD>(Width()), static_cast<WORD>(Height())));
      }
      return;
    case CM_SYSCOLORCHANGE:
      // The native control is told of the new system colours, except while the form is still
      // loading.
      if (!ComponentState().Contains(csLoading) && HandleAllocated()) {
        plat::SendMessage(WindowHandle(), WM_SYSCOLORCHANGE, 0, 0);
      }
      TWinControl::WndProc(m);
      return;
    default:
      TWinControl::WndProc(m);
  }
}
