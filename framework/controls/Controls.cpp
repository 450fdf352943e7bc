// TControl, TGraphicControl and TControlCanvas.
#include "framework/controls/Controls.h"

#include <algorithm>

#include "framework/controls/Forms.h"
#include "platform/core/Ascii.h"

bool NewStyleControls = true;

// Mouse messages carry Shift, Ctrl and the button states in wParam but not Alt. Alt is therefore
// read from the high bit of GetKeyState, which is set while the key is down.
TShiftState MouseShiftState(WPARAM keys) {
  TShiftState s;
  if (keys & MK_SHIFT) {
    s.Include(ssShift);
  }
  if (keys & MK_CONTROL) {
    s.Include(ssCtrl);
  }
  if (keys & MK_LBUTTON) {
    s.Include(ssLeft);
  }
  if (keys & MK_RBUTTON) {
    s.Include(ssRight);
  }
  if (keys & MK_MBUTTON) {
    s.Include(ssMiddle);
  }
  if (plat::GetKeyState(VK_MENU) & 0x8000) {
    s.Include(ssAlt);
  }
  return s;
}

// The first single "&" decides the result, while "&&" is a literal ampersand and is skipped. "Save
// && E&xit" with vk 'X' gives true. A trailing "&" is never examined, because the loop stops one
// character early.
bool IsAccel(WORD vk, const std::string& caption) {
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') {
      continue;
    }
    if (caption[i + 1] == '&') {
      ++i;
      continue;
    }
    // The vk < 0x100 test keeps codes that cannot be a character from being truncated by the char
    // cast.
    return vk < 0x100 && plat::AsciiUpper(caption[i + 1]) == plat::AsciiUpper(static_cast<char>(vk));
  }
  return false;
}

// When a graphic control holds the capture through its parent window, fCaptureControl names it.
// Otherwise the capturing window itself is returned.
TControl* GetCaptureControl() {
  TWinControl* window = TWinControl::FindControl(plat::GetCapture());
  if (window == nullptr) {
    return nullptr;
  }
  return window->fCaptureControl != nullptr ? window->fCaptureControl : window;
}

// The previous holder's fCaptureControl is cleared first, so it is not reported after the capture
// moves.
void SetCaptureControl(TControl* control) {
  if (TWinControl* holder = TWinControl::FindControl(plat::GetCapture())) {
    holder->fCaptureControl = nullptr;
  }
  if (control == nullptr) {
    plat::ReleaseCapture();
    return;
  }
  // A windowed control captures with its own handle. A graphic control borrows its parent's
  // window, and only when that window already has a handle; otherwise nothing is captured.
  if (auto* window = ClassCast<TWinControl>(control)) {
    plat::SetCapture(window->Handle());
    return;
  }
  TWinControl* parent = control->Parent();
  if (parent != nullptr && parent->HandleAllocated()) {
    parent->fCaptureControl = control;
    plat::SetCapture(parent->WindowHandle());
  }
}

TControl* FindDragTarget(POINT screen, bool allowDisabled) {
  HWND hwnd = plat::WindowFromPoint(screen);
  TWinControl* window = nullptr;
  // Walks up through child windows the framework does not know until it reaches one it does. It
  // stops at the first window without WS_CHILD.
  while (hwnd != nullptr && (window = TWinControl::FindControl(hwnd)) == nullptr) {
    hwnd = (plat::GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD) ? plat::GetParent(hwnd) : nullptr;
  }
  if (window == nullptr) {
    return nullptr;
  }
  TControl* child = window->ControlAtPos(window->ScreenToClient(screen), allowDisabled, allowDisabled);
  // Falls back to the window itself when no child control lies under the point.
  return child != nullptr ? child : window;
}

// Same high-bit test as MouseShiftState, but it reads all three keys because there is no wParam to
// consult.
TShiftState KeyboardShiftState() {
  TShiftState s;
  if (plat::GetKeyState(VK_SHIFT) & 0x8000) {
    s.Include(ssShift);
  }
  if (plat::GetKeyState(VK_CONTROL) & 0x8000) {
    s.Include(ssCtrl);
  }
  if (plat::GetKeyState(VK_MENU) & 0x8000) {
    s.Include(ssAlt);
  }
  return s;
}

// ---- TControl -------------------------------------------------------------------------------------------

TControl::TControl(TComponent* owner) : TComponent(owner), fFont(std::make_unique<TFont>()) {
  // By default messages go to the virtual WndProc. Replacing WindowProc lets other code intercept
  // a control's messages, since Perform calls it first.
  WindowProc = [this](TMessage& m) { WndProc(m); };
  // Any change to the font object reaches FontChanged. FontChanged turns ParentFont off unless the
  // change came from ParentFontChanged.
  fFont->OnChange = [this](TObject*) { FontChanged(); };
}

TControl::~TControl() {
  // Cleared first so that Perform calls WndProc directly from here on instead of the lambda.
  WindowProc = nullptr;
  if (fParent != nullptr) {
    fParent->RemoveControl(this);
  }
}

void TControl::Publish(Publisher<TControl>& p) {
  p.Property("Left", &TControl::Left, &TControl::SetLeft);
  p.Property("Top", &TControl::Top, &TControl::SetTop);
  p.Property("Width", &TControl::Width, &TControl::SetWidth);
  p.Property("Height", &TControl::Height, &TControl::SetHeight);
  p.Property("Align", &TControl::Align, &TControl::SetAlign).Default(alNone);
  p.Property("Caption", &TControl::Caption, &TControl::SetCaption)
      .Stored(static_cast<bool (TControl::*)() const>(&TControl::IsCaptionStored));
  // Color is published with TypeColor, so its value can be written and read as a colour name such
  // as clRed.
  p.Property("Color", &TControl::Color, &TControl::SetColor, TypeColor())
      .Stored(static_cast<bool (TControl::*)() const>(&TControl::IsColorStored));
  p.Property("Cursor", &TControl::Cursor, &TControl::SetCursor).Default(crDefault);
  p.Property("Enabled", &TControl::Enabled, &TControl::SetEnabled).Default(true);
  p.Property("Font", &TControl::Font, &TControl::SetFont)
      .Stored(static_cast<bool (TControl::*)() const>(&TControl::IsFontStored));
  p.Property("HelpContext", &TControl::HelpContext, &TControl::SetHelpContext).Default(0);
  p.Property("Hint", &TControl::Hint, &TControl::SetHint);
  p.Property("ParentColor", &TControl::ParentColor, &TControl::SetParentColor)
      .Stored(static_cast<bool (TControl::*)() const>(&TControl::IsParentColorStored));
  p.Property("ParentFont", &TControl::ParentFont, &TControl::SetParentFont).Default(true);
  p.Property("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint).Default(true);
  p.Property("PopupMenu", &TControl::PopupMenu, &TControl::SetPopupMenu);
  p.Property("ShowHint", &TControl::ShowHint, &TControl::SetShowHint).Default(false);
  p.Property("Visible", &TControl::Visible, &TControl::SetVisible)
      .Stored(static_cast<bool (TControl::*)() const>(&TControl::IsVisibleStored));
  p.Event("OnClick", &TControl::OnClick);
  p.Event("OnDblClick", &TControl::OnDblClick);
  p.Event("OnMouseDown", &TControl::OnMouseDown);
  p.Event("OnMouseMove", &TControl::OnMouseMove);
  p.Event("OnMouseUp", &TControl::OnMouseUp);
  p.Event("OnResize", &TControl::OnResize);
}

// The caption is written only for controls with csSetCaption and a non-empty text.
bool TControl::IsCaptionStored() const {
  return fControlStyle.Contains(csSetCaption) && !GetText().empty();
}
// A colour inherited from the parent is not written, and neither is one equal to DefaultColor().
bool TControl::IsColorStored() const {
  return !fParentColor && fColor != DefaultColor();
}
bool TControl::IsParentColorStored() const {
  return fParentColor != DefaultParentColor();
}
// The font is written only when it is not inherited from the parent.
bool TControl::IsFontStored() const {
  return !fParentFont;
}

TComponent* TControl::GetParentComponent() const {
  return fParent;
}

// Parents that are not windowed controls are ignored.
void TControl::SetParentComponent(TComponent* parent) {
  if (auto* p = ClassCast<TWinControl>(parent)) {
    SetParent(p);
  }
}

// The control is removed from the old parent before it is inserted into the new one. Passing null
// only detaches it.
void TControl::SetParent(TWinControl* parent) {
  if (parent == fParent) {
    return;
  }
  if (parent == this) {
    throw EInvalidOperation("A control cannot have itself as its parent");
  }
  if (fParent != nullptr) {
    fParent->RemoveControl(this);
  }
  if (parent != nullptr) {
    parent->InsertControl(this);
  }
}

// Invalidates the old rectangle before moving and the new one after, so both areas repaint. The
// parent's alignment is requested before OnResize runs.
void TControl::SetBounds(int left, int top, int width, int height) {
  if (left == fLeft && top == fTop && width == fWidth && height == fHeight) {
    return;
  }
  Invalidate();
  fLeft = left;
  fTop = top;
  fWidth = width;
  fHeight = height;
  Invalidate();
  RequestAlign();
  Resize();
}

void TControl::SetAlign(TAlign align) {
  if (fAlign != align) {
    fAlign = align;
    RequestAlign();
  }
}

RECT TControl::ClientRect() const {
  return RECT{0, 0, fWidth, fHeight};
}
int TControl::ClientWidth() const {
  return ClientRect().right;
}
int TControl::ClientHeight() const {
  return ClientRect().bottom;
}
// Adds the non-client difference. If Width is 100 and ClientWidth is 96, SetClientWidth(50) calls
// SetWidth(54).
void TControl::SetClientWidth(int width) {
  SetWidth(width + fWidth - ClientWidth());
}
void TControl::SetClientHeight(int height) {
  SetHeight(height + fHeight - ClientHeight());
}

// Sums Left and Top up the parent chain. The outermost control's Left and Top are taken as its
// screen position.
POINT TControl::ClientOrigin() const {
  if (fParent == nullptr) {
    return POINT{fLeft, fTop};
  }
  POINT p = fParent->ClientOrigin();
  return POINT{p.x + fLeft, p.y + fTop};
}

POINT TControl::ClientToScreen(POINT p) const {
  POINT o = ClientOrigin();
  return POINT{p.x + o.x, p.y + o.y};
}

POINT TControl::ScreenToClient(POINT p) const {
  POINT o = ClientOrigin();
  return POINT{p.x - o.x, p.y - o.y};
}

// When hiding, it invalidates before clearing fVisible, because Invalidate does nothing for
// invisible controls outside design mode. When showing, it invalidates after setting fVisible.
void TControl::SetVisible(bool visible) {
  if (fVisible == visible) {
    return;
  }
  if (!visible) {
    Invalidate();
  }
  fVisible = visible;
  Perform(CM_VISIBLECHANGED, visible ? 1 : 0);
  if (visible) {
    Invalidate();
  }
  // Only aligned controls affect their siblings' layout, so only they request a realignment.
  if (fAlign != alNone) {
    RequestAlign();
  }
}

void TControl::SetEnabled(bool enabled) {
  if (fEnabled != enabled) {
    fEnabled = enabled;
    Perform(CM_ENABLEDCHANGED);
  }
}

// False for a control without a parent, and for any control with a hidden ancestor.
bool TControl::Showing() const {
  return fVisible && fParent != nullptr && fParent->Showing();
}

void TControl::SetParentFont(bool parentFont) {
  if (fParentFont != parentFont) {
    fParentFont = parentFont;
    if (parentFont && fParent != nullptr) {
      ParentFontChanged();
    }
  }
}

// fFontChanging is true only while ParentFontChanged copies the parent font. Any other font change
// turns ParentFont off.
void TControl::FontChanged() {
  if (!fFontChanging) {
    fParentFont = false;
  }
  Perform(CM_FONTCHANGED);
}

void TControl::ParentFontChanged() {
  if (fParentFont && fParent != nullptr) {
    fFontChanging = true;
    fFont->Assign(fParent->Font());
    fFontChanging = false;
  }
}

void TControl::SetColor(TColor color) {
  if (fColor != color) {
    fColor = color;
    // An explicit colour detaches the control from its parent's colour.
    fParentColor = false;
    Perform(CM_COLORCHANGED);
  }
}

void TControl::SetParentColor(bool parentColor) {
  if (fParentColor != parentColor) {
    fParentColor = parentColor;
    // Turning ParentColor on copies the parent colour at once. Turning it off keeps the current
    // colour.
    if (parentColor) {
      ParentColorChanged();
    }
  }
}

// Writes fColor directly instead of calling SetColor, which would clear fParentColor again.
void TControl::ParentColorChanged() {
  if (fParentColor && fParent != nullptr && fColor != fParent->Color()) {
    fColor = fParent->Color();
    Perform(CM_COLORCHANGED);
  }
}

void TControl::SetText(const std::string& text) {
  if (GetText() != text) {
    SetTextValue(text);
    Perform(CM_TEXTCHANGED);
  }
}

void TControl::SetShowHint(bool showHint) {
  if (fShowHint != showHint) {
    fShowHint = showHint;
    // An explicit ShowHint detaches the control from its parent's setting.
    fParentShowHint = false;
    Perform(CM_SHOWHINTCHANGED);
  }
}

void TControl::SetParentShowHint(bool parentShowHint) {
  if (fParentShowHint != parentShowHint) {
    fParentShowHint = parentShowHint;
    if (parentShowHint && fParent != nullptr) {
      fShowHint = fParent->ShowHint();
    }
  }
}

// Registers for a free notification, so Notification clears fPopupMenu when the menu is destroyed.
// The old menu is unregistered first.
void TControl::SetPopupMenu(TComponent* menu) {
  if (fPopupMenu != nullptr) {
    fPopupMenu->RemoveFreeNotification(this);
  }
  fPopupMenu = menu;
  if (menu != nullptr) {
    menu->FreeNotification(this);
  }
}

void TControl::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == fPopupMenu) {
    fPopupMenu = nullptr;
  }
}

void TControl::SetCursor(TCursor cursor) {
  if (fCursor != cursor) {
    fCursor = cursor;
    Perform(CM_CURSORCHANGED);
  }
}

bool TControl::MouseCapture() const {
  return GetCaptureControl() == this;
}

void TControl::SetMouseCapture(bool capture) {
  if (capture) {
    SetCaptureControl(this);
  } else if (MouseCapture()) {
    SetCaptureControl(nullptr);
  }
}

// Invalidates the control's BoundsRect in its parent's window and erases the background unless
// csOpaque is set. It does nothing while the parent has no handle.
void TControl::Invalidate() {
  if (fParent != nullptr && fParent->HandleAllocated() &&
      (fVisible || ComponentState().Contains(csDesigning))) {
    RECT r = BoundsRect();
    plat::InvalidateRect(fParent->WindowHandle(), &r, !fControlStyle.Contains(csOpaque));
  }
}

void TControl::Repaint() {
  Invalidate();
  Update();
}

// A graphic control has no window, so updating means updating the parent window.
void TControl::Update() {
  if (fParent != nullptr) {
    fParent->Update();
  }
}

// topMost moves the control to the end of its parent's fControls, otherwise to the front. A
// control not found in the list is left alone.
void TControl::SetZOrder(bool topMost) {
  if (fParent == nullptr) {
    return;
  }
  auto& list = fParent->fControls;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) {
    return;
  }
  list.erase(it);
  if (topMost) {
    list.push_back(this);
  } else {
    list.insert(list.begin(), this);
  }
  Invalidate();
}

// Runs synchronously through the WindowProc hook when one is set. The result starts at 0 and is
// whatever the handlers left in m.result.
LRESULT TControl::Perform(UINT msg, WPARAM wParam, LPARAM lParam) {
  TMessage m{msg, wParam, lParam, 0};
  if (WindowProc) {
    WindowProc(m);
  } else {
    WndProc(m);
  }
  return m.result;
}

void TControl::DefaultHandler(TMessage& message) {
  message.result = 0;
}

void TControl::Click() {
  if (OnClick) {
    OnClick(this);
  }
}

void TControl::DblClick() {
  if (OnDblClick) {
    OnDblClick(this);
  }
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseDown) {
    OnMouseDown(this, button, shift, x, y);
  }
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseUp) {
    OnMouseUp(this, button, shift, x, y);
  }
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
  if (OnMouseMove) {
    OnMouseMove(this, shift, x, y);
  }
}

void TControl::Resize() {
  if (OnResize) {
    OnResize(this);
  }
}

// Skipped while the parent is already aligning. AlignControl moves controls through SetBounds,
// which calls back into this method.
void TControl::RequestAlign() {
  if (fParent != nullptr && !fParent->fAligning) {
    fParent->AlignControl(this);
  }
}

// Climbs to the outermost ancestor. The result is null when that ancestor is not a TCustomForm.
TCustomForm* TControl::GetParentForm() const {
  const TControl* c = this;
  while (c->fParent != nullptr) {
    c = c->fParent;
  }
  return ClassCast<TCustomForm>(const_cast<TControl*>(c));
}

// After loading, the inherited font and colour are applied again when the control is set to
// inherit them and has a parent.
void TControl::Loaded() {
  TComponent::Loaded();
  if (fParent != nullptr) {
    if (fParentFont) {
      ParentFontChanged();
    }
    if (fParentColor) {
      ParentColorChanged();
    }
  }
}

void TControl::MouseMessage(TMessage& m) {
  // Both words are read as signed shorts, so positions left of or above the client area come out
  // negative, e.g. during capture.
  const int x = static_cast<short>(LOWORD(static_cast<std::uintptr_t>(m.lParam)));
  const int y = static_cast<short>(HIWORD(static_cast<std::uintptr_t>(m.lParam)));
  TShiftState shift = MouseShiftState(m.wParam);
  switch (m.msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      Application->CancelHint();
      // csClicked is recorded only for controls with csClickEvents. Together with the release test
      // below, it decides whether Click fires.
      if (fControlStyle.Contains(csClickEvents)) {
        fControlState.Include(csClicked);
      }
      fControlState.Include(csLButtonDown);
      // On a double click, DblClick runs before MouseDown, and MouseDown sees ssDouble in shift.
      if (m.msg == WM_LBUTTONDBLCLK) {
        shift.Include(ssDouble);
        if (fControlStyle.Contains(csClickEvents)) {
          DblClick();
        }
      }
      MouseDown(mbLeft, shift, x, y);
      break;
    case WM_LBUTTONUP: {
      bool clicked = fControlState.Contains(csClicked);
      fControlState.Exclude(csClicked).Exclude(csLButtonDown);
      MouseUp(mbLeft, shift, x, y);
      // Click needs both press and release on this control, with the release inside ClientRect.
      // Pressing at (5,5) and releasing at (-3,5) gives no Click.
      if (clicked && PtInRect(ClientRect(), POINT{x, y})) {
        Click();
      }
      break;
    }
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      MouseDown(mbRight, shift, x, y);
      break;
    case WM_RBUTTONUP:
      MouseUp(mbRight, shift, x, y);
      break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
      MouseDown(mbMiddle, shift, x, y);
      break;
    case WM_MBUTTONUP:
      MouseUp(mbMiddle, shift, x, y);
      break;
    case WM_MOUSEMOVE:
      MouseMove(shift, x, y);
      break;
    default:
      break;
  }
}

// Returning true stops WndProc, so handled messages never reach MouseMessage or DefaultHandler.
// CM_HITTEST answers HTCLIENT for the whole control.
bool TControl::ControlMessage(TMessage& m) {
  switch (m.msg) {
    case CM_ENABLEDCHANGED:
    case CM_FONTCHANGED:
    case CM_COLORCHANGED:
    case CM_TEXTCHANGED:
    case CM_SYSCOLORCHANGE:
      Invalidate();
      return true;
    case CM_PARENTFONTCHANGED:
      ParentFontChanged();
      return true;
    case CM_PARENTCOLORCHANGED:
      ParentColorChanged();
      return true;
    case CM_PARENTSHOWHINTCHANGED:
      if (fParentShowHint && fParent != nullptr) {
        fShowHint = fParent->ShowHint();
      }
      return true;
    case CM_HITTEST:
      m.result = HTCLIENT;
      return true;
    case CM_MOUSEENTER:
      Application->HintMouseEnter(this);
      return true;
    case CM_MOUSELEAVE:
      Application->HintMouseLeave(this);
      return true;
    case CM_VISIBLECHANGED:
    case CM_CANCELMODE:
    case CM_BUTTONPRESSED:
    case CM_CURSORCHANGED:
    case CM_SHOWHINTCHANGED:
      return true;
    default:
      return false;
  }
}

void TControl::WndProc(TMessage& m) {
  if (ControlMessage(m)) {
    return;
  }
  // Mouse messages are dispatched to the mouse events and then still reach DefaultHandler.
  if (m.msg >= WM_MOUSEFIRST && m.msg <= WM_MOUSELAST) {
    MouseMessage(m);
  }
  DefaultHandler(m);
}

// ---- TGraphicControl ------------------------------------------------------------------------------------

TGraphicControl::TGraphicControl(TComponent* owner) : TControl(owner), fCanvas(std::make_unique<TCanvas>()) {}

TGraphicControl::~TGraphicControl() = default;

// The wParam of WM_PAINT carries the canvas to draw on. The canvas is lent only for the scope of
// the paint, and font and brush colour are reset from the control before each Paint.
void TGraphicControl::WndProc(TMessage& m) {
  if (m.msg == WM_PAINT && m.wParam != 0) {
    TCanvasHandleScope lent(*fCanvas, reinterpret_cast<plat::Canvas*>(m.wParam));
    fCanvas->Font()->Assign(Font());
    fCanvas->Brush()->SetColor(Color());
    Paint();
    return;
  }
  TControl::WndProc(m);
}

// ---- TControlCanvas -------------------------------------------------------------------------------------

namespace {

// Every live TControlCanvas registers here, so FreeDeviceContexts can release all their DCs at
// once.
std::vector<TControlCanvas*>& ControlCanvases() {
  static std::vector<TControlCanvas*> canvases;
  return canvases;
}

}  // namespace

TControlCanvas::TControlCanvas() {
  ControlCanvases().push_back(this);
}

TControlCanvas::~TControlCanvas() {
  FreeHandle();
  std::erase(ControlCanvases(), this);
}

void TControlCanvas::SetControl(TControl* control) {
  if (fControl != control) {
    FreeHandle();
    fControl = control;
  }
}

// Releases only a DC this canvas obtained itself. The handle is detached only if it is still that
// DC.
void TControlCanvas::FreeHandle() {
  if (fOwnDc == nullptr) {
    return;
  }
  if (fHandle == fOwnDc) {
    SetHandle(nullptr);
  }
  plat::ReleaseDC(fWindow, fOwnDc);
  fOwnDc = nullptr;
  fWindow = nullptr;
}

void TControlCanvas::FreeDeviceContexts() {
  for (TControlCanvas* canvas : ControlCanvases()) {
    canvas->FreeHandle();
  }
}

// For a graphic control the DC belongs to the parent window. Its origin is moved to the control's
// Left and Top and clipped to its size, so drawing uses the control's own coordinates.
void TControlCanvas::CreateHandle() {
  if (fControl == nullptr) {
    TCanvas::CreateHandle();
  }
  FreeHandle();
  auto* window = ClassCast<TWinControl>(fControl);
  TWinControl* host = window != nullptr ? window : fControl->Parent();
  if (host == nullptr) {
    throw EInvalidOperation("Control '" + fControl->Name() + "' has no parent window");
  }
  HWND hwnd = host->Handle();
  plat::HDC dc = plat::GetDC(hwnd);
  if (dc == nullptr) {
    TCanvas::CreateHandle();
  }
  if (window == nullptr) {
    dc->SetViewportOrgEx(fControl->Left(), fControl->Top());
    dc->IntersectClipRect(0, 0, fControl->Width(), fControl->Height());
  }
  fOwnDc = dc;
  fWindow = hwnd;
  SetHandle(dc);
}

// Draws width nested rings, with the top and left edges in topColor and the bottom and right edges
// in bottomColor. Bottom and right are drawn last, so they own the bottom-left and top-right
// corners. On return rect is the area inside the frame: {0,0,10,10} with width 1 becomes
// {1,1,9,9}.
void Frame3D(TCanvas* canvas, RECT& rect, TColor topColor, TColor bottomColor, int width) {
  plat::Canvas& dc = *canvas->Handle();
  // The right and bottom edges are made inclusive for drawing and restored after the loop.
  --rect.bottom;
  --rect.right;
  for (int i = 0; i < width; ++i) {
    dc.FillRect(RECT{rect.left, rect.top, rect.right, rect.top + 1},
                plat::CreateSolidBrush(ColorToRGB(topColor)));
    dc.FillRect(RECT{rect.left, rect.top, rect.left + 1, rect.bottom},
                plat::CreateSolidBrush(ColorToRGB(topColor)));
    dc.FillRect(RECT{rect.left, rect.bottom, rect.right + 1, rect.bottom + 1},
                plat::CreateSolidBrush(ColorToRGB(bottomColor)));
    dc.FillRect(RECT{rect.right, rect.top, rect.right + 1, rect.bottom},
                plat::CreateSolidBrush(ColorToRGB(bottomColor)));
    InflateRect(rect, -1, -1);
  }
  ++rect.bottom;
  ++rect.right;
}
