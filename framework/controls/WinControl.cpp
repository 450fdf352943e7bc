// TWinControl: the window of a control, its children, alignment, focus, keys and painting; and
// TCustomControl, which paints itself on a canvas.
#include "framework/controls/WinControl.h"

#include <algorithm>
#include <map>

#include "framework/controls/Forms.h"
#include "framework/controls/Menus.h"
#include "platform/controls/StdControls.h"
#include "platform/window/ControlTypes.h"

namespace {

// The controls by their windows. Every message a control's window gets looks its control up, most often
// the control of the message before, which is kept aside.
class BoundControls {
 public:
  // Checks the one-entry cache first; a null window never matches it. A lookup that misses leaves
  // the cache as it was.
  TWinControl* Find(HWND hwnd) {
    if (hwnd == fLast && hwnd != nullptr) {
      return fLastControl;
    }
    auto it = fControls.find(hwnd);
    if (it == fControls.end()) {
      return nullptr;
    }
    fLast = hwnd;
    fLastControl = it->second;
    return it->second;
  }
  // Rebinding the cached window also updates the cache, so Find cannot return the old control.
  void Bind(HWND hwnd, TWinControl* control) {
    fControls[hwnd] = control;
    if (hwnd == fLast) {
      fLastControl = control;
    }
  }
  // Drops the cache entry together with the binding, so a window value reused later does not map
  // to a destroyed control.
  void Unbind(HWND hwnd) {
    fControls.erase(hwnd);
    if (hwnd == fLast) {
      fLast = nullptr;
    }
  }

 private:
  std::map<HWND, TWinControl*> fControls;
  HWND fLast = nullptr;
  TWinControl* fLastControl = nullptr;
};

BoundControls& Bound() {
  static BoundControls bound;
  return bound;
}

// The procedures of the standard classes that framework classes extend, by framework class name.
std::map<std::string, plat::WindowProcedure>& BaseProcedures() {
  // Filled by RegisterWindowClass when a framework class builds on a standard class. Later
  // registrations of the same class, and ClassProcedure for unbound windows, read it.
  static std::map<std::string, plat::WindowProcedure> procs;
  return procs;
}

// The control whose window CreateWindowEx is creating right now. Messages that arrive before
// CreateWindowEx returns are bound to it in ClassProcedure. The caller saves and restores it, so
// nested creation works.
TWinControl* gCreating = nullptr;
// Child windows get identifiers of their own, so that GetDlgItem (and WM_MEASUREITEM) can find them.
std::uintptr_t gLastChildId = 0;

// Coordinates are packed as two 16-bit halves. The short casts keep them signed, so a low word of
// 0xFFFF gives x = -1 left of the client area.
POINT PointOf(LPARAM lParam) {
  return POINT{static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam))),
               static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lParam)))};
}

// Packs a point back into 16-bit halves, keeping only the low 16 bits of each coordinate.
LPARAM PointParam(POINT p) {
  return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
}

// Double-clicks count as presses, so they also start mouse capture.
bool IsButtonDown(UINT msg) {
  return msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN || msg == WM_LBUTTONDBLCLK ||
         msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK;
}

bool IsButtonUp(UINT msg) {
  return msg == WM_LBUTTONUP || msg == WM_RBUTTONUP || msg == WM_MBUTTONUP;
}

}  // namespace

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

// Resets WindowProc to the base handler, so messages that arrive during destruction no longer
// reach handlers installed by derived parts. The window is unbound before it is destroyed.
// Children are only detached, not freed.
TWinControl::~TWinControl() {
  WindowProc = [this](TMessage& m) { TWinControl::WndProc(m); };
  if (fParent != nullptr) {
    fParent->RemoveControl(this);
  }
  if (fHandle != nullptr) {
    HWND h = fHandle;
    Bound().Unbind(h);
    fHandle = nullptr;
    plat::DestroyWindow(h);
  }
  for (TControl* c : fControls) {
    c->fParent = nullptr;
  }
  fControls.clear();
  fTabList.clear();
}

// Ctl3D and TabStop are written only when their Is...Stored predicates say so, instead of
// comparing against a fixed default.
void TWinControl::Publish(Publisher<TWinControl>& p) {
  p.Property("Ctl3D", &TWinControl::Ctl3D, &TWinControl::SetCtl3D)
      .Stored(static_cast<bool (TWinControl::*)() const>(&TWinControl::IsCtl3DStored));
  p.Property("ParentCtl3D", &TWinControl::ParentCtl3D, &TWinControl::SetParentCtl3D).Default(true);
  p.Property("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder).Default(-1);
  p.Property("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop)
      .Stored(static_cast<bool (TWinControl::*)() const>(&TWinControl::IsTabStopStored));
  p.Event("OnEnter", &TWinControl::OnEnter);
  p.Event("OnExit", &TWinControl::OnExit);
  p.Event("OnKeyDown", &TWinControl::OnKeyDown);
  p.Event("OnKeyPress", &TWinControl::OnKeyPress);
  p.Event("OnKeyUp", &TWinControl::OnKeyUp);
}

TWinControl* TWinControl::FindControl(HWND hwnd) {
  return Bound().Find(hwnd);
}

// ---- The window ----

HWND TWinControl::Handle() {
  // A child needs its parent's window, so the parent's is made first. Because the parent's
  // CreateHandle also creates its children's windows, fHandle may be set by then; the second check
  // avoids creating this window twice.
  if (fHandle == nullptr) {
    if (fParent != nullptr && !fParent->HandleAllocated()) {
      fParent->HandleNeeded();
    }
    if (fHandle == nullptr) {
      CreateHandle();
    }
  }
  return fHandle;
}

// Every child window clips its siblings. Controls that accept children also clip those children,
// so the parent's painting does not cover them. The parent window is the parent control's handle,
// or fParentWindow for controls without a parent. The framework class name becomes the window
// class name.
void TWinControl::CreateParams(TCreateParams& params) {
  params.Caption = fText;
  params.Style = WS_CHILD | WS_CLIPSIBLINGS;
  if (fControlStyle.Contains(csAcceptsControls)) {
    params.Style |= WS_CLIPCHILDREN;
  }
  if (Visible()) {
    params.Style |= WS_VISIBLE;
  }
  if (!Enabled()) {
    params.Style |= WS_DISABLED;
  }
  if (fTabStop) {
    params.Style |= WS_TABSTOP;
  }
  params.X = fLeft;
  params.Y = fTop;
  params.Width = fWidth;
  params.Height = fHeight;
  params.WndParent = fParent != nullptr ? fParent->fHandle : fParentWindow;
  params.WindowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  params.WinClassName = ClassName();
}

// If the class is already registered, only the base procedure recorded at first registration is
// looked up. Otherwise, when extending a standard class, its procedure becomes this control's
// default handler, and its cursor and CS_PARENTDC flag carry over. Every framework class is
// dispatched through ClassProcedure.
void TWinControl::RegisterWindowClass(TCreateParams& params) {
  plat::WNDCLASS existing;
  if (plat::GetClassInfo(params.WinClassName, existing)) {
    auto it = BaseProcedures().find(params.WinClassName);
    fDefWndProc = it != BaseProcedures().end() ? it->second : plat::WindowProcedure{};
    return;
  }
  plat::WNDCLASS cls = params.WindowClass;
  if (!params.BaseClassName.empty()) {
    plat::RegisterStandardControls();
    plat::WNDCLASS base;
    if (!plat::GetClassInfo(params.BaseClassName, base)) {
      throw EInvalidOperation("Window class " + params.BaseClassName + " is not registered");
    }
    fDefWndProc = base.lpfnWndProc;
    BaseProcedures()[params.WinClassName] = base.lpfnWndProc;
    cls.hCursor = base.hCursor;
    cls.style |= base.style & CS_PARENTDC;
  }
  cls.lpszClassName = params.WinClassName;
  cls.lpfnWndProc = &TWinControl::ClassProcedure;
  plat::RegisterClass(cls);
}

// Throws when a child window has no parent window, and when the platform fails to create the
// window.
void TWinControl::CreateWnd() {
  TCreateParams params;
  CreateParams(params);
  if (params.WndParent == nullptr && (params.Style & WS_CHILD)) {
    throw EInvalidOperation("Control '" + Name() + "' has no parent window");
  }
  RegisterWindowClass(params);
  CreateWindowHandle(params);
  if (fHandle == nullptr) {
    throw EInvalidOperation("Error creating window for " + ClassName());
  }
}

// Child ids count up from 1 and are never reused. ClassProcedure may already have set and bound
// fHandle during creation, so the handle is bound here only if it was not.
void TWinControl::CreateWindowHandle(const TCreateParams& params) {
  TWinControl* saved = gCreating;
  gCreating = this;
  const std::uintptr_t id = (params.Style & WS_CHILD) ? ++gLastChildId : 0;
  HWND h = plat::CreateWindowEx(params.ExStyle, params.WinClassName, params.Caption, params.Style, params.X,
                                params.Y, params.Width, params.Height, params.WndParent, id, this);
  gCreating = saved;
  if (h != nullptr && fHandle == nullptr) {
    fHandle = h;
    Bound().Bind(h, this);
  }
}

// Gives the new window the control's font without a redraw, then creates the windows of children
// that lack one. It iterates over a copy of fControls because creating a child can change the
// list. Alignment runs once the children exist.
void TWinControl::CreateHandle() {
  CreateWnd();
  plat::SendMessage(fHandle, WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle().get()), 0);
  for (TControl* c : std::vector<TControl*>(fControls)) {
    if (auto* w = ClassCast<TWinControl>(c); w != nullptr && !w->HandleAllocated()) {
      w->CreateHandle();
    }
  }
  Realign();
}

// Keeps the window's text in fText, so GetText and a later window show the same text.
void TWinControl::DestroyWnd() {
  if (fHandle != nullptr) {
    fText = plat::GetWindowText(fHandle);
    plat::DestroyWindow(fHandle);
  }
}

// csDestroyingHandle is set while the window is destroyed. WM_NCDESTROY normally unbinds and
// clears fHandle; the check below covers the case where that did not happen.
void TWinControl::DestroyHandle() {
  if (fHandle == nullptr) {
    return;
  }
  fControlState.Include(csDestroyingHandle);
  DestroyWnd();
  fControlState.Exclude(csDestroyingHandle);
  if (fHandle != nullptr) {
    Bound().Unbind(fHandle);
    fHandle = nullptr;
  }
}

// Rebuilds the window from CreateParams, and its children's windows with it through CreateHandle,
// keeping a visible window visible.
void TWinControl::RecreateWnd() {
  if (fHandle != nullptr) {
    // A top-level window is shown by a call of its own, not by its style: show the new one as the old.
    const bool shown = plat::IsWindowVisible(fHandle);
    DestroyHandle();
    HandleNeeded();
    if (shown && !plat::IsWindowVisible(fHandle)) {
      plat::ShowWindow(fHandle, SW_SHOWNA);
    }
  }
}

// Looks up the bound control, or adopts the control that is being created. Windows with no control
// go to their class's recorded base procedure, or else to DefWindowProc. Exceptions are caught
// here, so none passes back through the platform's dispatch.
void TWinControl::ClassProcedure(HWND hwnd, plat::Message& message, plat::ProcId) {
  TWinControl* control = FindControl(hwnd);
  if (control == nullptr && gCreating != nullptr && gCreating->fHandle == nullptr) {
    control = gCreating;
    control->fHandle = hwnd;
    Bound().Bind(hwnd, control);
  }
  if (control == nullptr) {
    auto it = BaseProcedures().find(plat::GetClassName(hwnd));
    if (it != BaseProcedures().end() && it->second) {
      it->second(hwnd, message, 0);
    } else {
      plat::DefWindowProc(hwnd, message);
    }
    return;
  }
  try {
    control->WindowProc ? control->WindowProc(message) : control->WndProc(message);
  } catch (...) {
    HandleControlException(control);
  }
}

// Without a window, the result is 0. Otherwise the message goes to the base class procedure, or to
// the platform's default.
void TWinControl::DefaultHandler(TMessage& message) {
  if (fHandle == nullptr) {
    message.result = 0;
    return;
  }
  if (fDefWndProc) {
    fDefWndProc(fHandle, message, 0);
  } else {
    plat::DefWindowProc(fHandle, message);
  }
}

// ---- Children ----

void TWinControl::InsertControl(TControl* control) {
  // A windowed child is also appended to the tab order, and gets a window at once if the parent
  // already has one. The three parent-changed messages make the child take the parent's font,
  // colour and Ctl3D where it follows them.
  control->fParent = this;
  fControls.push_back(control);
  if (auto* w = ClassCast<TWinControl>(control)) {
    fTabList.push_back(w);
    if (HandleAllocated() && !w->HandleAllocated()) {
      w->CreateHandle();
    }
  }
  control->Perform(CM_PARENTFONTCHANGED);
  control->Perform(CM_PARENTCOLORCHANGED);
  control->Perform(CM_PARENTCTL3DCHANGED);
  control->Invalidate();
  if (control->Align() != alNone) {
    Realign();
  }
}

// Takes focus away from the control before detaching it. The tab list is compared by address,
// because ClassCast may fail on a half-destroyed control. Mouse and capture tracking drop it, so
// no dangling pointer stays behind.
void TWinControl::RemoveControl(TControl* control) {
  if (TCustomForm* form = GetParentForm()) {
    form->DefocusControl(control);
  }
  // Compared as controls: a control being destroyed no longer knows it is a windowed one.
  fTabList.erase(std::remove_if(fTabList.begin(), fTabList.end(),
                                [control](TWinControl* w) { return static_cast<TControl*>(w) == control; }),
                 fTabList.end());
  if (auto* w = ClassCast<TWinControl>(control)) {
    w->DestroyHandle();
  } else {
    control->Invalidate();
  }
  fControls.erase(std::remove(fControls.begin(), fControls.end(), control), fControls.end());
  if (fMouseControl == control) {
    fMouseControl = nullptr;
  }
  if (fCaptureControl == control) {
    fCaptureControl = nullptr;
  }
  control->fParent = nullptr;
  if (control->Align() != alNone) {
    Realign();
  }
}

// Walks up the parent chain, so the control itself and all its descendants count.
bool TWinControl::ContainsControl(const TControl* control) const {
  while (control != nullptr && control != this) {
    control = control->fParent;
  }
  return control == this;
}

// Searches from the end, because the last child added lies on top. CM_HITTEST receives
// child-relative coordinates, and a child that returns 0 lets the search continue below it.
TControl* TWinControl::ControlAtPos(POINT p, bool allowDisabled, bool allowWinControls) const {
  for (auto it = fControls.rbegin(); it != fControls.rend(); ++it) {
    TControl* c = *it;
    bool windowed = c->Is<TWinControl>();
    if ((windowed && !allowWinControls) || !c->Visible() || (!c->Enabled() && !allowDisabled)) {
      continue;
    }
    if (PtInRect(c->BoundsRect(), p) &&
        c->Perform(CM_HITTEST, 0, PointParam(POINT{p.x - c->Left(), p.y - c->Top()})) != 0) {
      return c;
    }
  }
  return nullptr;
}

void TWinControl::GetChildren(const TGetChildProc& proc, TComponent* root) {
  for (TControl* c : fControls) {
    if (c->Owner() == root) {
      proc(c);
    }
  }
}

// ---- Alignment ----

void TWinControl::AlignControl(TControl* control) {
  (void)control;
  Realign();
}

// Postponed while alignment is disabled, loading or destroying. csAlignmentNeeded remembers the
// request for EnableAlign or Loaded.
void TWinControl::Realign() {
  if (fAlignLevel > 0 || ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) {
    fControlState.Include(csAlignmentNeeded);
    return;
  }
  fControlState.Exclude(csAlignmentNeeded);
  RECT rect = ClientRect();
  AdjustClientRect(rect);
  AlignControls(nullptr, rect);
}

// Each call undoes one step of fAlignLevel. A postponed realignment runs when the count reaches 0.
void TWinControl::EnableAlign() {
  if (--fAlignLevel == 0 && fControlState.Contains(csAlignmentNeeded)) {
    Realign();
  }
}

void TWinControl::AdjustClientRect(RECT& rect) const {
  (void)rect;
}

// fAligning stops reentry when a child's SetBounds calls back into alignment, and it is reset even
// when placing throws. The passes run top, bottom, left, right, client, and each pass takes a
// strip of rect. Top children are sorted by Top, so with tops 10 (height 30) and 50 (height 20)
// they land at 0 and 30. Bottom children are sorted by negated bottom edge, so the lowest goes
// first. All client children share what is left, clamped to 0.
void TWinControl::AlignControls(TControl* control, RECT& rect) {
  (void)control;
  if (fAligning) {
    return;
  }
  fAligning = true;
  auto place = [&](TAlign align) {
    std::vector<TControl*> list;
    for (TControl* c : fControls) {
      if (c->Align() == align && (c->Visible() || ComponentState().Contains(csDesigning))) {
        list.push_back(c);
      }
    }
    auto key = [align](const TControl* c) {
      switch (align) {
        case alTop:
          return c->Top();
        case alBottom:
          return -(c->Top() + c->Height());
        case alLeft:
          return c->Left();
        case alRight:
          return -(c->Left() + c->Width());
        default:
          return 0;
      }
    };
    std::stable_sort(list.begin(), list.end(), [&](TControl* a, TControl* b) { return key(a) < key(b); });
    for (TControl* c : list) {
      const int w = rect.right - rect.left;
      const int h = rect.bottom - rect.top;
      switch (align) {
        case alTop:
          c->SetBounds(rect.left, rect.top, w, c->Height());
          rect.top += c->Height();
          break;
        case alBottom:
          c->SetBounds(rect.left, rect.bottom - c->Height(), w, c->Height());
          rect.bottom -= c->Height();
          break;
        case alLeft:
          c->SetBounds(rect.left, rect.top, c->Width(), h);
          rect.left += c->Width();
          break;
        case alRight:
          c->SetBounds(rect.right - c->Width(), rect.top, c->Width(), h);
          rect.right -= c->Width();
          break;
        case alClient:
          c->SetBounds(rect.left, rect.top, std::max(0, w), std::max(0, h));
          break;
        default:
          break;
      }
    }
  };
  try {
    for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient}) {
      place(a);
    }
  } catch (...) {
    fAligning = false;
    throw;
  }
  fAligning = false;
}

// Runs the alignment that was postponed while loading.
void TWinControl::Loaded() {
  TControl::Loaded();
  Realign();
}

// ---- Geometry ----

void TWinControl::SetBounds(int left, int top, int width, int height) {
  // Unchanged bounds return before RequestAlign. With a window, the bounds are read back after
  // SetWindowPos, so fLeft and the rest hold what the platform applied. Without one, the values
  // are stored, and children realign when the size changed.
  if (left == fLeft && top == fTop && width == fWidth && height == fHeight) {
    return;
  }
  if (fHandle != nullptr) {
    plat::SetWindowPos(fHandle, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    UpdateBounds();
  } else {
    bool resized = width != fWidth || height != fHeight;
    fLeft = left;
    fTop = top;
    fWidth = width;
    fHeight = height;
    if (resized) {
      Realign();
      Resize();
    }
  }
  RequestAlign();
}

// A child's screen rectangle is mapped into its parent's client coordinates; a top-level window
// keeps screen coordinates. Children realign and Resize fires only when the size changed.
void TWinControl::UpdateBounds() {
  if (fHandle == nullptr) {
    return;
  }
  RECT r;
  plat::GetWindowRect(fHandle, r);
  if (plat::GetWindowLongPtr(fHandle, GWL_STYLE) & WS_CHILD) {
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    plat::MapWindowPoints(nullptr, plat::GetParent(fHandle), corners, 2);
    r = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  }
  bool resized = r.right - r.left != fWidth || r.bottom - r.top != fHeight;
  fLeft = r.left;
  fTop = r.top;
  fWidth = r.right - r.left;
  fHeight = r.bottom - r.top;
  if (resized) {
    Realign();
    Resize();
  }
}

// Without a window, estimates the client area by subtracting the frame that this style adds, never
// going below 0.
RECT TWinControl::ClientRect() const {
  if (fHandle != nullptr) {
    RECT r;
    plat::GetClientRect(fHandle, r);
    return r;
  }
  TCreateParams params;
  const_cast<TWinControl*>(this)->CreateParams(params);
  RECT frame = plat::AdjustWindowRectEx(RECT{0, 0, 0, 0}, params.Style, params.ExStyle);
  return RECT{0, 0, std::max<LONG>(0, fWidth - (frame.right - frame.left)),
              std::max<LONG>(0, fHeight - (frame.bottom - frame.top))};
}

POINT TWinControl::ClientOrigin() const {
  if (fHandle != nullptr) {
    POINT p{0, 0};
    plat::ClientToScreen(fHandle, p);
    return p;
  }
  return TControl::ClientOrigin();
}

bool TWinControl::Showing() const {
  return fHandle != nullptr && plat::IsWindowVisible(fHandle);
}

void TWinControl::UpdateShowing() {
  if (fHandle != nullptr) {
    plat::ShowWindow(fHandle, Visible() ? SW_SHOWNA : SW_HIDE);
  }
}

// ---- Painting ----

void TWinControl::Invalidate() {
  // Asks for erasing unless the control is opaque, which paints its whole area itself.
  if (fHandle != nullptr) {
    plat::InvalidateRect(fHandle, nullptr, !fControlStyle.Contains(csOpaque));
  }
}

void TWinControl::Repaint() {
  Invalidate();
  Update();
}

void TWinControl::Update() {
  if (fHandle != nullptr) {
    plat::UpdateWindow(fHandle);
  }
}

void TWinControl::SetZOrder(bool topMost) {
  TControl::SetZOrder(topMost);
  if (fHandle != nullptr) {
    plat::SetWindowPos(fHandle, topMost ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

// Only controls built on a standard class paint anything here: they send WM_PAINT with the given
// canvas in wParam, so the base procedure draws into it.
void TWinControl::PaintWindow(plat::Canvas& dc) {
  if (fDefWndProc) {
    TMessage paint{WM_PAINT, reinterpret_cast<WPARAM>(&dc), 0, 0};
    DefaultHandler(paint);
  }
}

bool TWinControl::HasGraphicChildren() const {
  return std::any_of(fControls.begin(), fControls.end(),
                     [](const TControl* c) { return !c->Is<TWinControl>(); });
}

// Paints the whole client area into an offscreen bitmap of at least 1×1, then copies only the
// invalid area to the screen.
void TWinControl::PaintBuffered(plat::Canvas& dc, const RECT& area) {
  RECT client = ClientRect();
  plat::Bitmap picture(std::max<LONG>(1, client.right), std::max<LONG>(1, client.bottom));
  plat::Canvas buffer(picture);
  // wParam equal to lParam asks for the erasing that double-buffered painting otherwise skips.
  Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(&buffer), reinterpret_cast<LPARAM>(&buffer));
  PaintWindow(buffer);
  PaintControls(buffer, nullptr);
  dc.BitBlt(area.left, area.top, area.right - area.left, area.bottom - area.top, &buffer, area.left, area.top,
            SRCCOPY);
}

// Starts at first, or at the beginning when first is null; a first that is not in the list paints
// nothing. For each graphic child that is shown, or every child while designing, the origin moves
// to the child's corner and the clip shrinks to its size. The saver restores the canvas after each
// one.
void TWinControl::PaintControls(plat::Canvas& dc, TControl* first) {
  auto it = fControls.begin();
  if (first != nullptr) {
    it = std::find(fControls.begin(), fControls.end(), first);
  }
  for (; it != fControls.end(); ++it) {
    TControl* c = *it;
    if (c->Is<TWinControl>() || !(c->Visible() || ComponentState().Contains(csDesigning))) {
      continue;
    }
    RECT bounds = c->BoundsRect();
    if (!dc.RectVisible(bounds)) {
      continue;
    }
    plat::CanvasStateSaver saved(dc);
    dc.OffsetViewportOrgEx(bounds.left, bounds.top);
    dc.IntersectClipRect(0, 0, c->Width(), c->Height());
    c->Perform(WM_PAINT, reinterpret_cast<WPARAM>(&dc), 0);
  }
}

// A nonzero wParam is a canvas from another painter, so BeginPaint is skipped. EndPaint runs on
// the success path, on the exception path, and when BeginPaint returns null.
void TWinControl::PaintHandler(TMessage& m) {
  if (m.wParam != 0) {
    auto* dc = reinterpret_cast<plat::Canvas*>(m.wParam);
    PaintWindow(*dc);
    PaintControls(*dc, nullptr);
    return;
  }
  plat::PAINTSTRUCT ps;
  plat::HDC dc = plat::BeginPaint(fHandle, ps);
  if (dc != nullptr) {
    try {
      if (fDoubleBuffered) {
        PaintBuffered(*dc, ps.rcPaint);
      } else {
        PaintWindow(*dc);
        PaintControls(*dc, nullptr);
      }
    } catch (...) {
      plat::EndPaint(fHandle, ps);
      throw;
    }
  }
  plat::EndPaint(fHandle, ps);
}

// ---- Text and font ----

std::string TWinControl::GetText() const {
  return fHandle != nullptr ? plat::GetWindowText(fHandle) : fText;
}

void TWinControl::SetTextValue(const std::string& text) {
  fText = text;
  if (fHandle != nullptr) {
    plat::SetWindowText(fHandle, text);
  }
}

void TWinControl::FontChanged() {
  TControl::FontChanged();
}

// ---- Focus ----

bool TWinControl::CanFocus() const {
  // Needs a parent form, and every control from this one up to the top must be visible and
  // enabled.
  TCustomForm* form = GetParentForm();
  if (form == nullptr) {
    return false;
  }
  for (const TWinControl* c = this; c != nullptr; c = c->fParent) {
    if (!c->Visible() || !c->Enabled()) {
      return false;
    }
  }
  return true;
}

bool TWinControl::Focused() const {
  return fHandle != nullptr && plat::GetFocus() == fHandle;
}

// While the form is not showing, the control is only remembered as the form's active control.
// Handle() creates the window if needed before focusing it.
void TWinControl::SetFocus() {
  TCustomForm* form = GetParentForm();
  if (form != nullptr && form != this && !form->Showing()) {
    form->SetActiveControl(this);
    return;
  }
  if (!CanFocus()) {
    throw EInvalidOperation("Cannot focus a disabled or invisible window");
  }
  plat::SetFocus(Handle());
}

int TWinControl::TabOrder() const {
  if (fParent == nullptr) {
    return -1;
  }
  const auto& list = fParent->fTabList;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// Clamps to the list's range: order 99 among three other controls puts it at index 3, and a
// negative order puts it at 0.
void TWinControl::SetTabOrder(int order) {
  if (fParent == nullptr) {
    return;
  }
  auto& list = fParent->fTabList;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  order = std::clamp(order, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + order, this);
}

void TWinControl::SetTabStop(bool tabStop) {
  if (fTabStop == tabStop) {
    return;
  }
  fTabStop = tabStop;
  if (fHandle != nullptr) {
    auto style = static_cast<DWORD>(plat::GetWindowLongPtr(fHandle, GWL_STYLE));
    plat::SetWindowLongPtr(fHandle, GWL_STYLE,
                           static_cast<LONG_PTR>(tabStop ? style | WS_TABSTOP : style & ~WS_TABSTOP));
  }
}

// Depth first: each control is followed by all its descendants in their own tab order.
void TWinControl::CollectTabOrder(std::vector<TWinControl*>& out) {
  for (TWinControl* c : fTabList) {
    out.push_back(c);
    c->CollectTabOrder(out);
  }
}

// Walks the flattened order around in a circle. When current is not in the list, forward starts at
// n-1, so the first step reaches index 0, and backward starts at 0, so it reaches n-1. For
// example, with n 4 and current at index 3, forward tries index 0 first. The search stops on
// coming back to current. checkParent limits matches to direct children.
TWinControl* TWinControl::FindNextControl(TWinControl* current, bool goForward, bool checkTabStop,
                                          bool checkParent) {
  std::vector<TWinControl*> list;
  CollectTabOrder(list);
  if (list.empty()) {
    return nullptr;
  }
  auto n = static_cast<int>(list.size());
  auto it = std::find(list.begin(), list.end(), current);
  int start = it == list.end() ? (goForward ? n - 1 : 0) : static_cast<int>(it - list.begin());
  for (int step = 1; step <= n; ++step) {
    int i = ((start + (goForward ? step : -step)) % n + n) % n;
    TWinControl* c = list[static_cast<std::size_t>(i)];
    if (c == current) {
      break;
    }
    if (c->CanFocus() && (!checkTabStop || c->TabStop()) && (!checkParent || c->fParent == this)) {
      return c;
    }
  }
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* current, bool goForward, bool checkTabStop) {
  if (TWinControl* next = FindNextControl(current, goForward, checkTabStop, false)) {
    next->SetFocus();
  }
}

// Prefers the first control with a tab stop, and falls back to any control that can take focus.
void TWinControl::SelectFirst() {
  TCustomForm* form = GetParentForm();
  if (form == nullptr) {
    return;
  }
  TWinControl* first = FindNextControl(nullptr, true, true, false);
  if (first == nullptr) {
    first = FindNextControl(nullptr, true, false, false);
  }
  if (first != nullptr) {
    form->SetActiveControl(first);
  }
}

// ---- Look ----

void TWinControl::SetCtl3D(bool value) {
  // Setting the value explicitly stops following the parent.
  if (fCtl3D != value) {
    fCtl3D = value;
    fParentCtl3D = false;
    Perform(CM_CTL3DCHANGED);
  }
}

// Turning following on takes the parent's value at once; turning it off keeps the current value.
void TWinControl::SetParentCtl3D(bool value) {
  if (fParentCtl3D != value) {
    fParentCtl3D = value;
    if (value) {
      Perform(CM_PARENTCTL3DCHANGED);
    }
  }
}

void TWinControl::DoEnter() {
  if (OnEnter) {
    OnEnter(this);
  }
}

void TWinControl::DoExit() {
  if (OnExit) {
    OnExit(this);
  }
}

// ---- Keys ----

void TWinControl::KeyDown(WORD& key, TShiftState shift) {
  if (OnKeyDown) {
    OnKeyDown(this, key, shift);
  }
}

void TWinControl::KeyUp(WORD& key, TShiftState shift) {
  if (OnKeyUp) {
    OnKeyUp(this, key, shift);
  }
}

void TWinControl::KeyPress(char& key) {
  if (OnKeyPress) {
    OnKeyPress(this, key);
  }
}

// With KeyPreview, the form's KeyDown sees the key first. Either handler can swallow it by setting
// it to 0, which returns true. A changed key is written back, so the default handler sees the new
// one.
bool TWinControl::DoKeyDown(TMessage& m) {
  auto key = static_cast<WORD>(m.wParam);
  TShiftState shift = KeyboardShiftState();
  TCustomForm* form = GetParentForm();
  if (form != nullptr && form != this && form->KeyPreview()) {
    static_cast<TWinControl*>(form)->KeyDown(key, shift);
    if (key == 0) {
      return true;
    }
  }
  KeyDown(key, shift);
  if (key == 0) {
    return true;
  }
  m.wParam = key;
  return false;
}

bool TWinControl::DoKeyUp(TMessage& m) {
  auto key = static_cast<WORD>(m.wParam);
  TShiftState shift = KeyboardShiftState();
  TCustomForm* form = GetParentForm();
  if (form != nullptr && form != this && form->KeyPreview()) {
    static_cast<TWinControl*>(form)->KeyUp(key, shift);
    if (key == 0) {
      return true;
    }
  }
  KeyUp(key, shift);
  if (key == 0) {
    return true;
  }
  m.wParam = key;
  return false;
}

// The same preview and swallow rules as DoKeyDown, for characters.
bool TWinControl::DoKeyPress(TMessage& m) {
  if (m.wParam >= 0x100) {
    return false;  // characters beyond one byte pass without key-press events
  }
  char key = static_cast<char>(m.wParam);
  TCustomForm* form = GetParentForm();
  if (form != nullptr && form != this && form->KeyPreview()) {
    static_cast<TWinControl*>(form)->KeyPress(key);
    if (key == 0) {
      return true;
    }
  }
  KeyPress(key);
  if (key == 0) {
    return true;
  }
  m.wParam = static_cast<unsigned char>(key);
  return false;
}

// Only tab, return, escape and the arrow keys are dialog keys. A control that claims them through
// WM_GETDLGCODE keeps them. Otherwise they go to the form as CM_DIALOGKEY, and a nonzero answer
// counts as handled.
bool TWinControl::DialogKey(TMessage& m) {
  const auto key = static_cast<UINT>(m.wParam);
  LRESULT need = 0;
  switch (key) {
    case VK_TAB:
      need = plat::DLGC_WANTTAB | plat::DLGC_WANTALLKEYS;
      break;
    case VK_RETURN:
    case VK_ESCAPE:
      need = plat::DLGC_WANTALLKEYS;
      break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
      need = plat::DLGC_WANTARROWS;
      break;
    default:
      return false;
  }
  if (Perform(WM_GETDLGCODE, key, 0) & need) {
    return false;
  }
  TCustomForm* form = GetParentForm();
  return form != nullptr && form->Perform(CM_DIALOGKEY, key, 0) != 0;
}

// ---- Messages ----

void TWinControl::RouteMouse(TMessage& m) {
  // The target is the graphic child holding the mouse, or else the one under the pointer. The
  // first move inside the window starts WM_MOUSELEAVE tracking and enters this control. Moves
  // update the enter and leave state between graphic children. Wheel messages always stay with
  // this control. A graphic child with csCaptureMouse takes the capture on a press, and it gets
  // coordinates relative to its own corner.
  POINT p = PointOf(m.lParam);
  TControl* target = fCaptureControl != nullptr ? fCaptureControl : ControlAtPos(p);
  if (m.msg == WM_MOUSEMOVE && !fMouseInside && fHandle != nullptr) {
    fMouseInside = true;
    TRACKMOUSEEVENT track;
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = fHandle;
    plat::TrackMouseEvent(track);
    Perform(CM_MOUSEENTER);
  }
  if (m.msg == WM_MOUSEMOVE && target != fMouseControl) {
    TControl* old = fMouseControl;
    fMouseControl = target;
    if (old != nullptr) {
      old->Perform(CM_MOUSELEAVE);
    }
    if (target != nullptr) {
      target->Perform(CM_MOUSEENTER);
    }
  }
  if (target == nullptr || m.msg == WM_MOUSEWHEEL) {
    // A windowed control that captures the mouse holds it from a button's press to its release, so that
    // a drag ends with the release wherever it happens (WM_CAPTURECHANGED ends the hold early).
    const bool holds = target == nullptr && fHandle != nullptr && fControlStyle.Contains(csCaptureMouse);
    if (holds && IsButtonDown(m.msg) && plat::GetCapture() != fHandle) {
      plat::SetCapture(fHandle);
    }
    MouseMessage(m);
    DefaultHandler(m);
    if (holds && IsButtonUp(m.msg) && plat::GetCapture() == fHandle) {
      plat::ReleaseCapture();
    }
    return;
  }
  if (IsButtonDown(m.msg) && target->ControlStyle().Contains(csCaptureMouse)) {
    fCaptureControl = target;
    plat::SetCapture(fHandle);
  }
  target->Perform(m.msg, m.wParam, PointParam(POINT{p.x - target->Left(), p.y - target->Top()}));
  if (m.msg == WM_RBUTTONUP) {
    DefaultHandler(m);  // the context menu of the graphic child (or of this control) follows
  }
  if (IsButtonUp(m.msg) && fCaptureControl == target) {
    fCaptureControl = nullptr;
    if (plat::GetCapture() == fHandle) {
      plat::ReleaseCapture();
    }
    // While the control held the mouse it stayed the one under it; now the pointer may be elsewhere.
    if (TControl* under = ControlAtPos(p); under != fMouseControl) {
      TControl* old = fMouseControl;
      fMouseControl = under;
      if (old != nullptr) {
        old->Perform(CM_MOUSELEAVE);
      }
      if (under != nullptr) {
        under->Perform(CM_MOUSEENTER);
      }
    }
  }
  m.result = 0;
}

// Iterates over a copy of the children and stops at the first one that sets a nonzero result.
void TWinControl::Broadcast(TMessage& m) {
  for (TControl* c : std::vector<TControl*>(fControls)) {
    c->WindowProc ? c->WindowProc(m) : c->WndProc(m);
    if (m.result != 0) {
      return;
    }
  }
}

// Returns true when the message was consumed here. Font, colour, hint and Ctl3D changes pass down
// to every child.
bool TWinControl::NotificationMessage(TMessage& m) {
  switch (m.msg) {
    case CM_FONTCHANGED:
      if (fHandle != nullptr) {
        plat::SendMessage(fHandle, WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle().get()), 1);
      }
      Invalidate();
      for (TControl* c : std::vector<TControl*>(fControls)) {
        c->Perform(CM_PARENTFONTCHANGED);
      }
      return true;
    case CM_COLORCHANGED:
      Invalidate();
      for (TControl* c : std::vector<TControl*>(fControls)) {
        c->Perform(CM_PARENTCOLORCHANGED);
      }
      return true;
    case CM_SHOWHINTCHANGED:
      for (TControl* c : std::vector<TControl*>(fControls)) {
        c->Perform(CM_PARENTSHOWHINTCHANGED);
      }
      return true;
    case CM_ENABLEDCHANGED:
      if (fHandle != nullptr) {
        plat::EnableWindow(fHandle, Enabled());
      }
      Invalidate();
      return true;
    case CM_VISIBLECHANGED:
      UpdateShowing();
      return true;
    case CM_SYSCOLORCHANGE:
      Invalidate();
      Broadcast(m);
      m.result = 0;
      return true;
    case CM_DIALOGKEY:
    case CM_DIALOGCHAR:
    case CM_FOCUSCHANGED:  // children that show a focus mark for another control learn of it too
      Broadcast(m);
      return true;
    case CM_CTL3DCHANGED:
      for (TControl* c : std::vector<TControl*>(fControls)) {
        c->Perform(CM_PARENTCTL3DCHANGED);
      }
      Invalidate();
      return true;
    case CM_PARENTCTL3DCHANGED:
      // Only a control that follows its parent adopts the change. Sending CM_CTL3DCHANGED then
      // passes it on to its own children.
      if (fParentCtl3D && fParent != nullptr && fParent->Ctl3D() != fCtl3D) {
        fCtl3D = fParent->Ctl3D();
        Perform(CM_CTL3DCHANGED);
      }
      return true;
    case CM_ENTER:
      DoEnter();
      return true;
    case CM_EXIT:
      DoExit();
      return true;
    default:
      return false;
  }
}

namespace {

// The window a message from a child control concerns, or null when it is not one to reflect.
HWND ReflectTarget(HWND self, const TMessage& m) {
  // For commands, scrolling and colour requests, lParam is the child window. WM_NOTIFY names it in
  // its header, and drawing names it in its struct, except for menus. Measuring carries only
  // CtlID, which GetDlgItem resolves through the ids given at creation.
  switch (m.msg) {
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
      return reinterpret_cast<HWND>(m.lParam);
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(m.lParam);
      return header != nullptr ? header->hwndFrom : nullptr;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(m.lParam);
      return item != nullptr && item->CtlType != ODT_MENU ? item->hwndItem : nullptr;
    }
    case WM_MEASUREITEM: {
      const auto* item = reinterpret_cast<const MEASUREITEMSTRUCT*>(m.lParam);
      return item != nullptr && item->CtlType != ODT_MENU
                 ? plat::GetDlgItem(self, static_cast<int>(item->CtlID))
                 : nullptr;
    }
    default:
      return nullptr;
  }
}

}  // namespace

// Sends the message back to the framework control that owns the child window, as CN_BASE plus the
// message, and passes its result on. Messages from this window itself, or from windows without a
// control, are not reflected. The CN colour cases answer with this control's font and background
// colours.
bool TWinControl::ReflectMessage(TMessage& m) {
  switch (m.msg) {
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
      if (HWND target = ReflectTarget(fHandle, m); target != nullptr && target != fHandle) {
        if (TWinControl* child = FindControl(target)) {
          m.result = child->Perform(CN_BASE + m.msg, m.wParam, m.lParam);
          return true;
        }
      }
      return false;
    case CN_CTLCOLORBTN:
    case CN_CTLCOLOREDIT:
    case CN_CTLCOLORLISTBOX:
    case CN_CTLCOLORSTATIC: {
      auto* dc = reinterpret_cast<plat::Canvas*>(m.wParam);
      dc->SetTextColor(ColorToRGB(Font()->Color()));
      m.result = static_cast<LRESULT>(ColorToRGB(Color())) + 1;
      return true;
    }
    default:
      return false;
  }
}

// Each key message goes first to the key events, then to dialog handling, and reaches the default
// handler only if neither took it.
bool TWinControl::KeyMessage(TMessage& m) {
  switch (m.msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (!DoKeyDown(m) && !DialogKey(m)) {
        DefaultHandler(m);
      }
      return true;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      if (!DoKeyUp(m)) {
        DefaultHandler(m);
      }
      return true;
    case WM_CHAR:
      if (!DoKeyPress(m) && !DialogChar(m)) {
        DefaultHandler(m);
      }
      return true;
    case WM_SYSCHAR:
      if (!DialogChar(m)) {
        DefaultHandler(m);
      }
      return true;
    default:
      return false;
  }
}

// Control characters below 0x20 and characters beyond one byte are never dialog characters. Alt
// characters always go to the form. A plain character goes there only when the control does not
// ask for characters through WM_GETDLGCODE.
bool TWinControl::DialogChar(TMessage& m) {
  const bool alt = m.msg == WM_SYSCHAR;
  if (m.wParam < 0x20 || m.wParam >= 0x100 ||
      (!alt && (Perform(WM_GETDLGCODE, m.wParam, 0) & (plat::DLGC_WANTCHARS | plat::DLGC_WANTALLKEYS)))) {
    return false;
  }
  TCustomForm* form = GetParentForm();
  return form != nullptr && form->Perform(CM_DIALOGCHAR, m.wParam, m.lParam) != 0;
}

// Returns true for every message it handles. When double buffering, background erasing is skipped
// unless wParam equals lParam, which is how PaintBuffered asks for it; a result of 1 reports the
// background as erased. Size and move messages refresh the stored bounds after the default
// handling. WM_NCDESTROY unbinds the window and clears fHandle.
bool TWinControl::WindowMessage(TMessage& m) {
  switch (m.msg) {
    case WM_PAINT:
      // A window class paints alone unless graphic children or buffering need the context afterwards.
      if (fDefWndProc && !fDoubleBuffered && !HasGraphicChildren()) {
        DefaultHandler(m);
      } else {
        PaintHandler(m);
      }
      return true;
    case WM_ERASEBKGND:
      if (fDoubleBuffered && m.wParam != static_cast<WPARAM>(m.lParam)) {
        m.result = 1;
        return true;
      }
      if (fDefWndProc) {
        DefaultHandler(m);
        return true;
      }
      if (!fControlStyle.Contains(csOpaque) && m.wParam != 0) {
        RECT r = ClientRect();
        reinterpret_cast<plat::Canvas*>(m.wParam)->FillRect(r, plat::CreateSolidBrush(ColorToRGB(Color())));
      }
      m.result = 1;
      return true;
    case WM_SIZE:
    case WM_MOVE:
      DefaultHandler(m);
      UpdateBounds();
      return true;
    case WM_SETFOCUS:
      if (TCustomForm* form = GetParentForm(); form != nullptr && form != this) {
        form->FocusControlChanged(this);
      }
      DefaultHandler(m);
      return true;
    case WM_SETCURSOR:
      if (reinterpret_cast<HWND>(m.wParam) == fHandle &&
          LOWORD(static_cast<std::uintptr_t>(m.lParam)) == HTCLIENT) {
        // The graphic child under the pointer shows its own cursor.
        POINT p;
        plat::GetCursorPos(p);
        const TControl* child =
            fCaptureControl != nullptr ? fCaptureControl : ControlAtPos(ScreenToClient(p));
        const TCursor cursor = child != nullptr && child->Cursor() != crDefault ? child->Cursor() : Cursor();
        if (cursor != crDefault) {
          plat::SetCursor(Screen->Cursors(cursor));
          m.result = 1;
          return true;
        }
      }
      DefaultHandler(m);
      return true;
    case WM_MOUSELEAVE:
      fMouseInside = false;
      if (fMouseControl != nullptr) {
        TControl* old = fMouseControl;
        fMouseControl = nullptr;
        old->Perform(CM_MOUSELEAVE);
      }
      Perform(CM_MOUSELEAVE);
      DefaultHandler(m);
      return true;
    case WM_CAPTURECHANGED:
      // lParam is the window that gains the capture. When another window gets it, the graphic
      // child's hold ends.
      if (reinterpret_cast<HWND>(m.lParam) != fHandle) {
        fCaptureControl = nullptr;
      }
      DefaultHandler(m);
      return true;
    case WM_CANCELMODE:
      Perform(CM_CANCELMODE);
      DefaultHandler(m);
      return true;
    case WM_CONTEXTMENU:
      if (!HandleContextMenu(this, m)) {
        DefaultHandler(m);
      }
      return true;
    case WM_SYSCOLORCHANGE:
      Perform(CM_SYSCOLORCHANGE);
      DefaultHandler(m);
      return true;
    case WM_NCDESTROY:
      TControlCanvas::FreeDeviceContexts();
      DefaultHandler(m);
      if (fHandle != nullptr) {
        Bound().Unbind(fHandle);
        fHandle = nullptr;
      }
      return true;
    default:
      return false;
  }
}

// Mouse messages are routed to children first. The other handlers are tried in order, and the
// first one that claims the message ends the chain; anything left goes to TControl.
void TWinControl::WndProc(TMessage& m) {
  if (m.msg >= WM_MOUSEFIRST && m.msg <= WM_MOUSELAST) {
    RouteMouse(m);
    return;
  }
  if (NotificationMessage(m) || ReflectMessage(m) || KeyMessage(m) || WindowMessage(m)) {
    return;
  }
  TControl::WndProc(m);
}

// ---- TCustomControl -------------------------------------------------------------------------------------

TCustomControl::TCustomControl(TComponent* owner)
    : TWinControl(owner), fCanvas(std::make_unique<TCanvas>()) {}

TCustomControl::~TCustomControl() = default;

// Lends the platform canvas to fCanvas only for this paint. The font and brush colour are copied
// every time, so Paint sees the current values.
void TCustomControl::PaintWindow(plat::Canvas& dc) {
  TCanvasHandleScope lent(*fCanvas, &dc);
  fCanvas->Font()->Assign(Font());
  fCanvas->Brush()->SetColor(Color());
  Paint();
}
