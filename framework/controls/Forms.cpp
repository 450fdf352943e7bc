// TCustomForm, TApplication and TScreen.
#include "framework/controls/Forms.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>

#include "framework/classes/FormResource.h"
#include "framework/controls/Menus.h"
#include "platform/controls/StdControls.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/display/Displays.h"

namespace {

// The application and screen objects are made lazily by GetApplication and GetScreen and freed
// together by FreeApplication.
TApplication* gApplication = nullptr;
TScreen* gScreen = nullptr;

}  // namespace

// Creates an ownerless application on the first call and returns that same object until
// FreeApplication clears the pointer; a call after that makes a new one.
TApplication* GetApplication() {
  if (gApplication == nullptr) {
    gApplication = new TApplication(nullptr);
  }
  return gApplication;
}

TScreen* GetScreen() {
  if (gScreen == nullptr) {
    gScreen = new TScreen(nullptr);
  }
  return gScreen;
}

// Each global is cleared before Free is called, so code that runs during destruction (such as the
// form destructor's test of gApplication) finds null rather than a half-destroyed object. The
// application is freed first, while the screen object still exists.
void FreeApplication() {
  TApplication* app = gApplication;
  gApplication = nullptr;
  if (app != nullptr) {
    app->Free();
  }
  TScreen* screen = gScreen;
  gScreen = nullptr;
  if (screen != nullptr) {
    screen->Free();
  }
}

// Hands the exception now being caught to the application. It is only useful inside a catch block:
// HandleException(sender) reads std::current_exception, and with no active exception nothing is
// reported.
void HandleControlException(TObject* sender) {
  Application->HandleException(sender);
}

// ---- TCustomForm ----------------------------------------------------------------------------------------

TCustomForm::TCustomForm(TComponent* owner) : TCustomControl(owner) {
  // Unlike the TControl default set, a form has csAcceptsControls, so controls can be placed on
  // it.
  fControlStyle =
      TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  // A form starts hidden without going through SetVisible, so no window is made or shown until
  // Show, ShowModal or a later Visible change.
  SetVisibleSilently(false);
  fColor = clBtnFace;
  fLeft = 0;
  fTop = 0;
  fWidth = 320;
  fHeight = 240;
  // Enters the screen's form list, which ActiveForm searches; the destructor takes the form out
  // again.
  Screen->fForms.push_back(this);
}

TCustomForm::~TCustomForm() {
  auto& forms = Screen->fForms;
  forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
  // Reads gApplication directly rather than through Application, so a form destroyed after
  // FreeApplication does not bring a new application into being.
  if (gApplication != nullptr && gApplication->MainForm() == this) {
    gApplication->SetMainForm(nullptr);
  }
  DestroyComponents();
}

// OnDestroy fires at most once, guarded by fDestroyFired. An exception from the handler goes to
// the application instead of escaping the destruction.
void TCustomForm::BeforeDestruction() {
  TCustomControl::BeforeDestruction();
  if (!fDestroyFired) {
    fDestroyFired = true;
    if (OnDestroy) {
      try {
        OnDestroy(this);
      } catch (...) {
        Application->HandleException(this);
      }
    }
  }
}

// Values equal to a Default are not written into form resources. ClientHeight and ClientWidth are
// read through ClientHeightValue and ClientWidthValue.
void TCustomForm::Publish(Publisher<TCustomForm>& p) {
  p.Property("ActiveControl", &TCustomForm::ActiveControl, &TCustomForm::SetActiveControl);
  p.Property("BorderIcons", &TCustomForm::BorderIcons, &TCustomForm::SetBorderIcons)
      .Default(TBorderIcons{biSystemMenu, biMinimize, biMaximize});
  p.Property("BorderStyle", &TCustomForm::BorderStyle, &TCustomForm::SetBorderStyle).Default(bsSizeable);
  p.Property("ClientHeight", &TCustomForm::ClientHeightValue, &TCustomForm::SetClientHeight);
  p.Property("ClientWidth", &TCustomForm::ClientWidthValue, &TCustomForm::SetClientWidth);
  p.Property("FormStyle", &TCustomForm::FormStyle, &TCustomForm::SetFormStyle).Default(fsNormal);
  p.Property("KeyPreview", &TCustomForm::KeyPreview, &TCustomForm::SetKeyPreview).Default(false);
  p.Property("Menu", &TCustomForm::Menu, &TCustomForm::SetMenu);
  p.Property("PixelsPerInch", &TCustomForm::PixelsPerInch, &TCustomForm::SetPixelsPerInch);
  p.Property("Position", &TCustomForm::Position, &TCustomForm::SetPosition).Default(poDesigned);
  p.Property("Scaled", &TCustomForm::Scaled, &TCustomForm::SetScaled).Default(true);
  p.Property("TextHeight", &TCustomForm::TextHeight, &TCustomForm::SetTextHeight);
  p.Property("WindowState", &TCustomForm::WindowState, &TCustomForm::SetWindowState).Default(wsNormal);
  p.Event("OnActivate", &TCustomForm::OnActivate);
  p.Event("OnClose", &TCustomForm::OnClose);
  p.Event("OnCloseQuery", &TCustomForm::OnCloseQuery);
  p.Event("OnCreate", &TCustomForm::OnCreate);
  p.Event("OnDeactivate", &TCustomForm::OnDeactivate);
  p.Event("OnDestroy", &TCustomForm::OnDestroy);
  p.Event("OnHide", &TCustomForm::OnHide);
  p.Event("OnShow", &TCustomForm::OnShow);
}

// Reads the properties and children from the resource before firing OnCreate, so the handler sees
// the loaded controls.
void TCustomForm::InitFromResource(std::string_view resource) {
  ReadComponentResource(this, resource);
  DoCreate();
}

void TCustomForm::DoCreate() {
  if (OnCreate) {
    try {
      OnCreate(this);
    } catch (...) {
      Application->HandleException(this);
    }
  }
}

// SetActiveControl skips its check while loading, so an ActiveControl read from the resource that
// is not inside this form is dropped here.
void TCustomForm::Loaded() {
  TCustomControl::Loaded();
  if (fActiveControl != nullptr && !ContainsControl(fActiveControl)) {
    fActiveControl = nullptr;
  }
}

// Turns the base child-window style into a top-level one, owned by ParentWindow when set and
// otherwise by the application window. Example: bsSizeable with the default icons gives
// WS_CAPTION, WS_THICKFRAME, WS_SYSMENU, WS_MINIMIZEBOX and WS_MAXIMIZEBOX.
void TCustomForm::CreateParams(TCreateParams& params) {
  TCustomControl::CreateParams(params);
  // WS_VISIBLE is removed so that showing is left to SetVisible, which first places the form and
  // fires OnShow.
  params.Style &= ~(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS);
  params.Style |= WS_CLIPCHILDREN;
  params.WndParent = ParentWindow() != nullptr ? ParentWindow()
                                               : (gApplication != nullptr ? gApplication->Handle() : nullptr);
  const bool sysMenu = fBorderIcons.Contains(biSystemMenu);
  switch (fBorderStyle) {
    case bsNone:
      params.Style |= WS_POPUP;
      break;
    case bsSingle:
    case bsSizeable:
      params.Style |= WS_CAPTION | (fBorderStyle == bsSizeable ? WS_THICKFRAME : WS_BORDER);
      // The minimize and maximize boxes are only added together with the system menu.
      if (sysMenu) {
        params.Style |= WS_SYSMENU | (fBorderIcons.Contains(biMinimize) ? WS_MINIMIZEBOX : 0) |
                        (fBorderIcons.Contains(biMaximize) ? WS_MAXIMIZEBOX : 0);
      }
      break;
    case bsDialog:
      params.Style |= WS_POPUP | WS_CAPTION | (sysMenu ? WS_SYSMENU : 0);
      params.ExStyle |= WS_EX_DLGMODALFRAME;
      break;
    case bsToolWindow:
    case bsSizeToolWin:
      params.Style |= WS_CAPTION | (fBorderStyle == bsSizeToolWin ? WS_THICKFRAME : WS_BORDER) |
                      (sysMenu ? WS_SYSMENU : 0);
      params.ExStyle |= WS_EX_TOOLWINDOW;
      break;
  }
  if (fFormStyle == fsStayOnTop) {
    params.ExStyle |= WS_EX_TOPMOST;
  }
  // Replaces the class style set by the base with CS_DBLCLKS, so the window receives double-click
  // messages.
  params.WindowClass.style = CS_DBLCLKS;
}

// Neither the caption nor the menu bar reaches the platform while there is no window, so both are
// applied once the window exists.
void TCustomForm::CreateHandle() {
  TCustomControl::CreateHandle();
  plat::SetWindowText(fHandle, fText);
  if (fMenu != nullptr) {
    plat::SetMenu(fHandle, fMenu->Handle());
  }
}

// Keeps the client size across the change. Adding a bar takes a row from the client area, so the
// outer height grows by that row instead. Example: a 300x200 client stays 300x200 after a menu is
// attached.
void TCustomForm::SetMenu(TMainMenu* menu) {
  if (menu == fMenu) {
    return;
  }
  RECT client = ClientRect();
  if (fMenu != nullptr) {
    fMenu->RemoveFreeNotification(this);
  }
  fMenu = menu;
  if (menu != nullptr) {
    menu->FreeNotification(this);
  }
  if (fHandle != nullptr) {
    plat::SetMenu(fHandle, menu != nullptr ? menu->Handle() : 0);
    // UpdateBounds reads back the outer size after the bar has changed the frame, so
    // SetClientWidth and SetClientHeight below compute from current numbers.
    UpdateBounds();
  }
  SetClientWidth(client.right);
  SetClientHeight(client.bottom);
}

// With a window, the base reads the real client area. Without one, a menu bar is counted by
// subtracting one row of SM_CYMENU, never going below 0, so client sizes set before the window
// exists match the bar it will get.
RECT TCustomForm::ClientRect() const {
  RECT r = TCustomControl::ClientRect();
  if (fHandle == nullptr && fMenu != nullptr) {
    r.bottom = std::max<LONG>(0, r.bottom - plat::GetSystemMetrics(SM_CYMENU));  // one row of bar
  }
  return r;
}

// When the menu component is freed elsewhere, the bar is taken off the window. Unlike SetMenu, the
// client size is not restored here.
void TCustomForm::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  if (operation == opRemove && component == fMenu) {
    fMenu = nullptr;
    if (fHandle != nullptr) {
      plat::SetMenu(fHandle, 0);
    }
  }
}

// Rebuilds the window's style bits from CreateParams after a border setting changes, and asks the
// system to redraw the frame. The saved client size is then set again, so the outer size absorbs
// the frame's change. WS_VISIBLE is added back because CreateParams strips it.
void TCustomForm::FrameChanged() {
  RECT client = ClientRect();
  if (fHandle != nullptr) {
    TCreateParams params;
    CreateParams(params);
    plat::SetWindowLongPtr(fHandle, GWL_STYLE,
                           static_cast<LONG_PTR>(params.Style | (Visible() ? WS_VISIBLE : 0)));
    plat::SetWindowLongPtr(fHandle, GWL_EXSTYLE, static_cast<LONG_PTR>(params.ExStyle));
    plat::SetWindowPos(fHandle, nullptr, 0, 0, 0, 0,
                       SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    UpdateBounds();
  }
  SetClientWidth(client.right);
  SetClientHeight(client.bottom);
}

// The client rectangle is captured before the new style is stored, then applied again after
// FrameChanged.
void TCustomForm::SetBorderStyle(TFormBorderStyle style) {
  if (fBorderStyle != style) {
    RECT client = ClientRect();
    fBorderStyle = style;
    FrameChanged();
    SetClientWidth(client.right);
    SetClientHeight(client.bottom);
  }
}

void TCustomForm::SetBorderIcons(TBorderIcons icons) {
  if (fBorderIcons != icons) {
    fBorderIcons = icons;
    FrameChanged();
  }
}

// Only the topmost band of the existing window changes, and activation is not touched. A window
// made later gets WS_EX_TOPMOST from CreateParams.
void TCustomForm::SetFormStyle(TFormStyle style) {
  if (fFormStyle != style) {
    fFormStyle = style;
    if (fHandle != nullptr) {
      plat::SetWindowPos(fHandle, style == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
  }
}

// A hidden form only records the state, and SetVisible uses it when showing. The array is indexed
// by the state's ordinal, so its entries follow the order of TWindowState.
void TCustomForm::SetWindowState(TWindowState state) {
  fWindowState = state;
  if (fHandle != nullptr && Visible()) {
    static constexpr int kShow[] = {SW_RESTORE, SW_MINIMIZE, SW_MAXIMIZE};
    plat::ShowWindow(fHandle, kShow[state]);
  }
}

// The frame width is the outer width minus the client width. Example: outer 320, client 304,
// request 400 gives 320 - 304 + 400 = 416.
void TCustomForm::SetClientWidth(int width) {
  RECT client = ClientRect();
  SetBounds(fLeft, fTop, fWidth - client.right + width, fHeight);
}

void TCustomForm::SetClientHeight(int height) {
  RECT client = ClientRect();
  SetBounds(fLeft, fTop, fWidth, fHeight - client.bottom + height);
}

// Outside loading, the control must lie on this form and must not be the form itself, or
// EInvalidOperation is thrown. Focus only moves when the form is showing and the control can take
// it.
void TCustomForm::SetActiveControl(TWinControl* control) {
  if (control == fActiveControl) {
    return;
  }
  if (control != nullptr && !ComponentState().Contains(csLoading) &&
      (control == this || control->GetParentForm() != this)) {
    throw EInvalidOperation("Invalid active control");
  }
  fActiveControl = control;
  if (control != nullptr && Showing() && control->CanFocus() && !control->Focused()) {
    control->SetFocus();
  }
}

namespace {

// True when inner is outer or lies beneath it in the parent chain; a null inner gives false.
bool Within(const TControl* inner, const TControl* outer) {
  for (const TControl* c = inner; c != nullptr; c = c->Parent()) {
    if (c == outer) {
      return true;
    }
  }
  return false;
}

}  // namespace

// Forgets the focused and the active control when either is `control` itself or lies inside it.
void TCustomForm::DefocusControl(TControl* control) {
  if (Within(fFocusedControl, control)) {
    fFocusedControl = nullptr;
  }
  if (Within(fActiveControl, control)) {
    fActiveControl = nullptr;
  }
}

// Stores the new focus, which also becomes the active control, before any message is sent, so
// handlers see the new state. The old control gets CM_EXIT before the new one gets CM_ENTER. The
// form then gets CM_FOCUSCHANGED with the control in lParam, which is null when focus left every
// control.
void TCustomForm::FocusControlChanged(TWinControl* control) {
  if (fFocusedControl == control) {
    return;
  }
  TWinControl* old = fFocusedControl;
  fFocusedControl = control;
  fActiveControl = control;
  if (old != nullptr) {
    old->Perform(CM_EXIT);
  }
  if (control != nullptr) {
    control->Perform(CM_ENTER);
  }
  Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(control));
}

void TCustomForm::SetFocus() {
  if (!Visible() || !Enabled()) {
    throw EInvalidOperation("Cannot focus a disabled or invisible window");
  }
  plat::SetActiveWindow(Handle());
}

// Replaces the parent-chain test: a form is showing only when its window exists and the platform
// reports it visible.
bool TCustomForm::Showing() const {
  return fHandle != nullptr && plat::IsWindowVisible(fHandle);
}

// Placement happens once per form (fPlaced). poMainFormCenter falls back to the screen when there
// is no main form or this form is the main one. Example: 320x240 on a 1920x1080 screen gives left
// (1920-320)/2 = 800 and top (1080-240)/2 = 420. Other positions keep the bounds as they are.
void TCustomForm::PlaceOnScreen() {
  if (fPlaced) {
    return;
  }
  fPlaced = true;
  if (fPosition == poScreenCenter || fPosition == poDesktopCenter ||
      (fPosition == poMainFormCenter && (gApplication == nullptr || gApplication->MainForm() == nullptr ||
                                         gApplication->MainForm() == this))) {
    SetBounds((Screen->Width() - fWidth) / 2, (Screen->Height() - fHeight) / 2, fWidth, fHeight);
  } else if (fPosition == poMainFormCenter || fPosition == poOwnerFormCenter) {
    // Centres on the main form, or for poOwnerFormCenter on the owner when the owner is a form.
    TCustomForm* center = gApplication->MainForm();
    if (fPosition == poOwnerFormCenter && Owner() != nullptr && Owner()->Is<TCustomForm>()) {
      center = static_cast<TCustomForm*>(Owner());
    }
    SetBounds(center->Left() + (center->Width() - fWidth) / 2,
              center->Top() + (center->Height() - fHeight) / 2, fWidth, fHeight);
  }
}

// While loading or designing only the flag changes. Showing makes the window, places it, fires
// OnShow, shows it in fWindowState, brings it forward and then focuses a control. Hiding fires
// OnHide before the window is hidden.
void TCustomForm::SetVisible(bool visible) {
  if (visible == Visible()) {
    return;
  }
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDesigning)) {
    SetVisibleSilently(visible);
    return;
  }
  if (visible) {
    HandleNeeded();
    PlaceOnScreen();
    if (OnShow) {
      OnShow(this);
    }
    SetVisibleSilently(true);
    static constexpr int kShow[] = {SW_SHOWNORMAL, SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED};
    plat::ShowWindow(fHandle, kShow[fWindowState]);
    plat::SetForegroundWindow(fHandle);
    // ActiveControl takes focus when it can; otherwise FindNextControl searches from no current
    // control.
    TWinControl* focus = fActiveControl;
    if (focus == nullptr || !focus->CanFocus()) {
      focus = FindNextControl(nullptr, true, true, false);
    }
    if (focus != nullptr && focus->CanFocus()) {
      focus->SetFocus();
    }
  } else {
    if (OnHide) {
      OnHide(this);
    }
    SetVisibleSilently(false);
    if (fHandle != nullptr) {
      plat::ShowWindow(fHandle, SW_HIDE);
    }
  }
}

// Also raises the window, which matters when the form was already visible and SetVisible returned
// early.
void TCustomForm::Show() {
  SetVisible(true);
  if (fHandle != nullptr) {
    plat::BringWindowToTop(fHandle);
  }
}

void TCustomForm::Hide() {
  SetVisible(false);
}

// Throws if the form is already visible, modal or disabled. The loop runs until a modal result is
// set, the application terminates or the window is destroyed. A result is then checked by
// CloseQuery and OnClose; a veto clears it and the loop waits again. The form is hidden on every
// exit, including by exception.
TModalResult TCustomForm::ShowModal() {
  if (Visible() || fModal || !Enabled()) {
    throw EInvalidOperation("Cannot make a visible window modal");
  }
  fModal = true;
  fModalResult = mrNone;
  try {
    Show();
    while (true) {
      plat::RunModalLoop(fHandle, [this] {
        return fModalResult != mrNone || Application->Terminated() || fHandle == nullptr;
      });
      // Termination or a lost window ends the loop without asking CloseQuery, and whatever
      // fModalResult holds, often mrNone, is returned.
      if (Application->Terminated() || fHandle == nullptr) {
        break;
      }
      if (CloseQuery()) {
        // The default action for a modal form is caHide; caNone from OnClose keeps it open.
        TCloseAction action = caHide;
        DoClose(action);
        if (action != caNone) {
          break;
        }
      }
      // Clears the vetoed result so RunModalLoop's condition goes false and it waits again.
      fModalResult = mrNone;
    }
  } catch (...) {
    fModal = false;
    Hide();
    throw;
  }
  fModal = false;
  Hide();
  return fModalResult;
}

// Closing is allowed unless OnCloseQuery sets canClose to false.
bool TCustomForm::CloseQuery() {
  bool canClose = true;
  if (OnCloseQuery) {
    OnCloseQuery(this, canClose);
  }
  return canClose;
}

void TCustomForm::DoClose(TCloseAction& action) {
  if (OnClose) {
    OnClose(this, action);
  }
}

// For a modal form this only sets mrCancel, and ShowModal's loop then runs CloseQuery and OnClose.
// For the main form the default action is caFree, and any action but caNone hides it and
// terminates the application. For other forms the default is caHide.
void TCustomForm::Close() {
  if (fModal) {
    fModalResult = mrCancel;
    return;
  }
  if (!CloseQuery()) {
    return;
  }
  const bool isMain = gApplication != nullptr && gApplication->MainForm() == this;
  TCloseAction action = isMain ? caFree : caHide;
  DoClose(action);
  if (action == caNone) {
    return;
  }
  if (isMain) {
    Hide();
    Application->Terminate();
    return;
  }
  switch (action) {
    case caHide:
      Hide();
      break;
    case caMinimize:
      SetWindowState(wsMinimized);
      break;
    case caFree:
      Release();
      break;
    default:
      break;
  }
}

// With a window, freeing waits for a posted CM_RELEASE, which FormMessage handles, so a form can
// release itself from one of its own event handlers. Without a window it is freed at once.
void TCustomForm::Release() {
  if (fHandle != nullptr) {
    plat::PostMessage(fHandle, CM_RELEASE, 0, 0);
  } else {
    Free();
  }
}

void TCustomForm::Paint() {}

// Besides the child controls listed by the base, reports owned components that have no parent and
// are owned by root.
void TCustomForm::GetChildren(const TGetChildProc& proc, TComponent* root) {
  TCustomControl::GetChildren(proc, root);
  for (int i = 0; i < ComponentCount(); ++i) {
    TComponent* c = Components(i);
    if (!c->HasParent() && c->Owner() == root) {
      proc(c);
    }
  }
}

// Tab without Ctrl or Alt moves through the tab stops from ActiveControl, and Shift reverses the
// direction. The message always counts as handled.
bool TCustomForm::DialogKeyMessage(TMessage& m) {
  const TShiftState shift = KeyboardShiftState();
  if (m.wParam == VK_TAB && !shift.Contains(ssCtrl) && !shift.Contains(ssAlt)) {
    SelectNext(fActiveControl, !shift.Contains(ssShift), true);
    m.result = 1;
    return true;
  }
  // The keys the form does not use itself (Ctrl+Tab, Ctrl+Shift+Tab, Enter, Escape ...) go to its
  // controls, each passing them on to its own.
  Broadcast(m);
  return true;
}

// True means the message was dealt with fully and must not reach TCustomControl::WndProc.
bool TCustomForm::FormMessage(TMessage& m) {
  switch (m.msg) {
    case WM_CLOSE:
      Close();
      return true;
    case CM_RELEASE:
      // Returns straight after Free without touching any member.
      Free();
      return true;
    case CM_DIALOGKEY:
      return DialogKeyMessage(m);
    // The default handler runs first, so the system's activation is done before the events.
    // OnActivate and OnDeactivate fire only when fActive changes. An active form then hands
    // keyboard focus back to its active control.
    case WM_ACTIVATE: {
      bool active = LOWORD(m.wParam) != WA_INACTIVE;
      DefaultHandler(m);
      if (active != fActive) {
        fActive = active;
        if (active && OnActivate) {
          OnActivate(this);
        } else if (!active && OnDeactivate) {
          OnDeactivate(this);
        }
      }
      if (active && fActiveControl != nullptr && fActiveControl->CanFocus() && !fActiveControl->Focused()) {
        plat::SetFocus(fActiveControl->Handle());
      }
      return true;
    }
    // SC_MINIMIZE of the main form goes straight to the default handler, bypassing the control
    // chain; other system commands continue.
    case WM_SYSCOMMAND:
      if ((m.wParam & 0xFFF0) == SC_MINIMIZE && gApplication != nullptr && gApplication->MainForm() == this) {
        DefaultHandler(m);
        return true;
      }
      return false;
    // Returns false so the base also handles the resize after the state is recorded.
    case WM_SIZE:
      FollowWindowState(m.wParam);
      return false;
    // The window is going away, so the focused control is forgotten; the base still sees the
    // message.
    case WM_NCDESTROY:
      fFocusedControl = nullptr;
      return false;
    default:
      return false;
  }
}

// The window was minimized, maximized or restored, by the form or by anyone else (a stored placement, the
// caption's buttons): WindowState reads what the window shows. A hidden window's restored size says
// nothing about the state it will be shown in, so it leaves the state alone.
void TCustomForm::FollowWindowState(WPARAM sizeKind) {
  if (sizeKind == SIZE_MAXIMIZED) {
    fWindowState = wsMaximized;
  } else if (sizeKind == SIZE_MINIMIZED) {
    fWindowState = wsMinimized;
  } else if (sizeKind == SIZE_RESTORED && fHandle != nullptr && plat::IsWindowVisible(fHandle)) {
    fWindowState = wsNormal;
  }
}

bool TCustomForm::MenuMessage(TMessage& m) {
  switch (m.msg) {
    case WM_COMMAND:
      // Commands of the menu bar; those of controls carry their window in lParam.
      return m.lParam == 0 && HIWORD(m.wParam) == 0 && fMenu != nullptr &&
             fMenu->DispatchCommand(LOWORD(m.wParam));
    // The menu readies the popup whose handle is in wParam before the default handler runs.
    case WM_INITMENUPOPUP:
      if (fMenu != nullptr) {
        fMenu->DispatchPopup(m.wParam);
      }
      DefaultHandler(m);
      return true;
    default:
      return false;
  }
}

// Form and menu messages are tried first; anything they do not claim goes on through the control
// chain.
void TCustomForm::WndProc(TMessage& m) {
  if (FormMessage(m) || MenuMessage(m)) {
    return;
  }
  TCustomControl::WndProc(m);
}

// ---- TApplication ---------------------------------------------------------------------------------------

TApplication::TApplication(TComponent* owner) : TComponent(owner) {
  // A hidden window whose timers drive the hints. Each WM_TIMER calls HintTimerExpired without
  // checking the id, and that method tells the two timers apart by fHintShown.
  fHintTimerWindow = plat::AllocateHWnd([this](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
    if (msg == WM_TIMER) {
      HintTimerExpired();
    }
    return 0;
  });
}

// fHintControl is cleared without CancelHint before owned components, the hint window among them,
// are destroyed. The loop's exception handler is removed last, since it captures this.
TApplication::~TApplication() {
  plat::DeallocateHWnd(fHintTimerWindow);
  fHintControl = nullptr;
  DestroyComponents();
  if (fHandle != nullptr) {
    plat::DestroyWindow(fHandle);
  }
  plat::MainLoop().SetExceptionHandler(nullptr);
}

// Prepares the platform and sends exceptions from the main loop to HandleException. The hidden
// application window is made once, and its class is registered only if GetClassInfo does not
// already find it.
void TApplication::Initialize() {
  plat::InitDisplay();
  plat::RegisterStandardControls();
  plat::MainLoop().SetExceptionHandler([this](std::exception_ptr error) { HandleException(this, error); });
  if (fHandle == nullptr) {
    plat::WNDCLASS existing;
    if (!plat::GetClassInfo("TApplication", existing)) {
      plat::WNDCLASS cls;
      cls.lpszClassName = "TApplication";
      // Minimizing and restoring the application's window stands for the whole application.
      cls.lpfnWndProc = [](HWND hwnd, plat::Message& m, plat::ProcId) {
        if (m.msg == WM_SYSCOMMAND && gApplication != nullptr && (m.wParam & 0xFFF0) == SC_MINIMIZE) {
          gApplication->Minimize();
        } else if (m.msg == WM_SYSCOMMAND && gApplication != nullptr && (m.wParam & 0xFFF0) == SC_RESTORE) {
          gApplication->Restore();
        } else {
          plat::DefWindowProc(hwnd, m);
        }
      };
      plat::RegisterClass(cls);
    }
    fHandle = plat::CreateWindowEx(0, "TApplication", fTitle, WS_POPUP, 0, 0, 0, 0, nullptr);
    // Hooks see each message first, in the order they were added, and the first one that returns
    // true consumes it. The ids are copied beforehand so hooks may add or remove hooks while the
    // list is walked.
    plat::AddWindowProc(fHandle, [this](HWND hwnd, plat::Message& m, plat::ProcId self) {
      std::vector<int> ids;
      for (const auto& hook : fWindowHooks) {
        ids.push_back(hook.first);
      }
      for (int id : ids) {
        // A hook removed by an earlier one is not asked.
        auto it = std::find_if(fWindowHooks.begin(), fWindowHooks.end(),
                               [id](const auto& h) { return h.first == id; });
        // The hook is called through a copy, so the callable stays alive even if it unhooks itself
        // during the call.
        if (it != fWindowHooks.end() && TWindowHook(it->second)(m)) {
          return;
        }
      }
      plat::CallPreviousProc(hwnd, self, m);
    });
  }
}

// Ids start at 1 and are never reused; the returned id is what UnhookMainWindow takes.
int TApplication::HookMainWindow(TWindowHook hook) {
  fWindowHooks.emplace_back(++fNextWindowHook, std::move(hook));
  return fNextWindowHook;
}

// An unknown id removes nothing.
void TApplication::UnhookMainWindow(int hook) {
  std::erase_if(fWindowHooks, [hook](const auto& h) { return h.first == hook; });
}

// Reads the /proc/self/exe link. readlink does not add a terminator, so only n bytes are taken;
// failure gives an empty string.
std::string TApplication::ExeName() const {
  char buffer[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

// Shows the main form if ShowMainForm is set, then pumps messages with no deadline until Terminate
// sets fTerminated.
void TApplication::Run() {
  if (fMainForm != nullptr && fShowMainForm) {
    fMainForm->Show();
  }
  plat::MainLoop().PumpUntil([this] { return fTerminated; }, plat::kNoDeadline);
}

void TApplication::ProcessMessages() {
  plat::MainLoop().ProcessMessages();
}

void TApplication::HandleMessage() {
  bool woke = false;
  // std::exchange returns the old value and sets woke, so the condition is false on its first
  // check and true on every check after.
  plat::MainLoop().PumpUntil([&woke] { return std::exchange(woke, true); }, plat::kNoDeadline);
}

// Wakes the loop so that a pump blocked waiting for messages checks fTerminated again.
void TApplication::Terminate() {
  fTerminated = true;
  plat::MainLoop().Wake();
}

// Acts on the main form's window; does nothing without a main form or before its window exists.
void TApplication::Minimize() {
  if (fMainForm != nullptr && fMainForm->HandleAllocated()) {
    plat::ShowWindow(fMainForm->Handle(), SW_MINIMIZE);
  }
}

void TApplication::Restore() {
  if (fMainForm != nullptr && fMainForm->HandleAllocated()) {
    plat::ShowWindow(fMainForm->Handle(), SW_RESTORE);
  }
}

// Each tracked pointer is cleared when its component is freed; losing the hint control also stops
// the timers and hides its hint.
void TApplication::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == fMainForm) {
    fMainForm = nullptr;
  }
  if (operation == opRemove && component == fHintControl) {
    CancelHint();
  }
  if (operation == opRemove && component == fHintWindow) {
    fHintWindow = nullptr;
    fHintShown = false;
  }
}

// ---- Hints ----

namespace {
// Timer ids on fHintTimerWindow: the pause before a hint shows and the time it stays shown.
constexpr std::uintptr_t kHintShowTimer = 1;
constexpr std::uintptr_t kHintHideTimer = 2;
}  // namespace

// The text before the first '|', or the whole hint when there is none. Example: "Open|Opens a
// file" gives "Open".
std::string GetShortHint(const std::string& hint) {
  return hint.substr(0, hint.find('|'));
}

// The text after the first '|', or the whole hint when there is none. Example: "Open|Opens a file"
// gives "Opens a file".
std::string GetLongHint(const std::string& hint) {
  std::size_t bar = hint.find('|');
  return bar == std::string::npos ? hint : hint.substr(bar + 1);
}

void TApplication::SetShowHint(bool show) {
  fShowHint = show;
  if (!show) {
    CancelHint();
  }
}

// Called when the mouse enters a control. A control has a hint when hints are on, its ShowHint is
// set and its short hint is not empty. A pending hint then starts the show timer for fHintPause,
// and FreeNotification makes freeing the control cancel it.
void TApplication::HintMouseEnter(TControl* control) {
  const bool hasHint =
      fShowHint && control != nullptr && control->ShowHint() && !GetShortHint(control->Hint()).empty();
  // Entering a container of the control whose hint is pending or shown keeps that hint.
  auto* container = ClassCast<TWinControl>(control);
  if (!hasHint && container != nullptr && fHintControl != nullptr &&
      container->ContainsControl(fHintControl)) {
    return;
  }
  CancelHint();
  if (!hasHint) {
    return;
  }
  fHintControl = control;
  control->FreeNotification(this);
  plat::SetTimer(fHintTimerWindow, kHintShowTimer, fHintPause);
}

void TApplication::HintMouseLeave(TControl* control) {
  if (control == fHintControl) {
    CancelHint();
  }
}

// Stops both timers, hides a shown hint and drops the hint control with its free notification.
// With nothing pending it only kills the timers.
void TApplication::CancelHint() {
  plat::KillTimer(fHintTimerWindow, kHintShowTimer);
  plat::KillTimer(fHintTimerWindow, kHintHideTimer);
  if (fHintShown && fHintWindow != nullptr) {
    fHintWindow->ReleaseHint();
  }
  fHintShown = false;
  if (fHintControl != nullptr) {
    fHintControl->RemoveFreeNotification(this);
    fHintControl = nullptr;
  }
}

// One handler for both timers. The show timer is killed so it fires once; if a hint is shown, this
// was the hide timer and the hint is cancelled, otherwise it is shown.
void TApplication::HintTimerExpired() {
  plat::KillTimer(fHintTimerWindow, kHintShowTimer);
  if (fHintShown) {
    CancelHint();
  } else if (fHintControl != nullptr) {
    ShowHintFor(fHintControl);
  }
}

// The hint window is made on first use, owned by the application, and wraps at a third of the
// screen width. It sits 20 px below the cursor, moved left to keep it on screen, or above the
// cursor with a 4 px gap. Example: screen 1920x1080, hint 200x40, cursor (1800,1060): x = 1720 and
// y = 1060-40-4 = 1016.
void TApplication::ShowHintFor(TControl* control) {
  if (fHintWindow == nullptr) {
    fHintWindow = new THintWindow(this);
  }
  std::string text = GetShortHint(control->Hint());
  RECT rect = fHintWindow->CalcHintRect(Screen->Width() / 3, text);
  POINT cursor{0, 0};
  plat::GetCursorPos(cursor);
  const int w = rect.right;
  const int h = rect.bottom;
  int x = std::clamp<int>(cursor.x, 0, std::max(0, Screen->Width() - w));
  int y = cursor.y + 20;
  if (y + h > Screen->Height()) {
    y = cursor.y - h - 4;
  }
  fHintWindow->ActivateHint(RECT{x, y, x + w, y + h}, text);
  fHintShown = true;
  plat::SetTimer(fHintTimerWindow, kHintHideTimer, fHintHidePause);
}

// ---- THintWindow ----

THintWindow::THintWindow(TComponent* owner) : TCustomControl(owner) {
  // Uses the system colours for hint background and text.
  fColor = clInfoBk;
  Font()->SetColor(clInfoText);
  SetVisibleSilently(false);
}

// Replaces the style bits outright: a bordered popup that is topmost and a tool window, owned by
// the application window.
void THintWindow::CreateParams(TCreateParams& params) {
  TCustomControl::CreateParams(params);
  params.Style = WS_POPUP | WS_BORDER;
  params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
  params.WndParent = gApplication != nullptr ? gApplication->Handle() : nullptr;
  params.WindowClass.style |= CS_SAVEBITS;
}

// Measures on a 1x1 scratch bitmap with the hint font, wrapping at maxWidth, then adds 6 px of
// width and 4 of height. The origin stays at 0,0, so right and bottom are the size.
RECT THintWindow::CalcHintRect(int maxWidth, const std::string& hint) {
  plat::Bitmap scratch(1, 1);
  plat::Canvas dc(scratch);
  dc.SelectFont(Font()->Handle());
  RECT r{0, 0, maxWidth, 0};
  dc.DrawText(hint, r, DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
  r.right += 6;
  r.bottom += 4;
  return r;
}

// The caption is set before the window is shown so Paint draws the new text. SWP_NOACTIVATE leaves
// focus with the window underneath, and Invalidate repaints a window that was already visible.
void THintWindow::ActivateHint(const RECT& rect, const std::string& hint) {
  SetCaption(hint);
  SetBounds(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  HandleNeeded();
  SetVisibleSilently(true);
  plat::SetWindowPos(fHandle, HWND_TOPMOST, rect.left, rect.top, rect.right - rect.left,
                     rect.bottom - rect.top, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  Invalidate();
}

void THintWindow::ReleaseHint() {
  SetVisibleSilently(false);
  if (fHandle != nullptr) {
    plat::ShowWindow(fHandle, SW_HIDE);
  }
}

// Fills with Color, insets by 2 px at the sides and 1 px at top and bottom, and draws wrapped text
// with '&' shown as is, the same flags CalcHintRect measured with.
void THintWindow::Paint() {
  plat::Canvas& dc = *Canvas()->Handle();
  RECT r = ClientRect();
  dc.FillRect(r, plat::CreateSolidBrush(ColorToRGB(Color())));
  InflateRect(r, -2, -1);
  dc.SelectFont(Font()->Handle());
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(ColorToRGB(Font()->Color()));
  dc.DrawText(Caption(), r, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
}

void TApplication::HandleException(TObject* sender) {
  HandleException(sender, std::current_exception());
}

// A null error is ignored. EAbort is caught first so it never reaches the handler. A framework
// Exception goes as it is, a std::exception is wrapped with its what() text, and anything else
// gets a generic message. OnException, when set, replaces the message box.
void TApplication::HandleException(TObject* sender, std::exception_ptr error) {
  if (!error) {
    return;
  }
  try {
    std::rethrow_exception(error);
  } catch (EAbort&) {
    // EAbort ends an operation silently: nothing to show
  } catch (Exception& e) {
    if (OnException) {
      OnException(sender, e);
    } else {
      ShowException(e);
    }
  } catch (std::exception& e) {
    Exception wrapped(e.what());
    if (OnException) {
      OnException(sender, wrapped);
    } else {
      ShowException(wrapped);
    }
  } catch (...) {
    Exception wrapped("Unknown exception");
    if (OnException) {
      OnException(sender, wrapped);
    } else {
      ShowException(wrapped);
    }
  }
}

// Adds a full stop unless the message ends with one. The box is owned by the main form's window
// when there is one and titled with fTitle, or "Error" when fTitle is empty.
void TApplication::ShowException(const Exception& e) {
  std::string message = e.Message();
  if (!message.empty() && message.back() != '.') {
    message += '.';
  }
  plat::MessageBox(fMainForm != nullptr ? fMainForm->WindowHandle() : nullptr, message,
                   fTitle.empty() ? "Error" : fTitle, MB_OK | plat::MB_ICONSTOP);
}

// ---- TScreen --------------------------------------------------------------------------------------------

TScreen::TScreen(TComponent* owner) : TComponent(owner) {}

// Asks the system metrics on every call; nothing is cached.
int TScreen::Width() const {
  return plat::GetSystemMetrics(SM_CXSCREEN);
}
int TScreen::Height() const {
  return plat::GetSystemMetrics(SM_CYSCREEN);
}

// Cursors registered in fCursors come first. crHSplit and crVSplit share the sizing shapes, and
// any other id, crNone included, gives the arrow.
HCURSOR TScreen::Cursors(TCursor cursor) const {
  auto it = fCursors.find(cursor);
  if (it != fCursors.end()) {
    return it->second;
  }
  static const std::map<TCursor, HCURSOR> kShapes = {{crDefault, IDC_ARROW},
                                                     {crArrow, IDC_ARROW},
                                                     {crCross, IDC_CROSS},
                                                     {crIBeam, IDC_IBEAM},
                                                     {crSizeNESW, IDC_SIZENESW},
                                                     {crSizeNS, IDC_SIZENS},
                                                     {crSizeNWSE, IDC_SIZENWSE},
                                                     {crSizeWE, IDC_SIZEWE},
                                                     {crUpArrow, IDC_UPARROW},
                                                     {crHourGlass, IDC_WAIT},
                                                     {crHSplit, IDC_SIZEWE},
                                                     {crVSplit, IDC_SIZENS},
                                                     {crNo, IDC_NO},
                                                     {crAppStart, IDC_APPSTARTING},
                                                     {crHandPoint, IDC_HAND},
                                                     {crSizeAll, IDC_SIZEALL}};
  auto shape = kShapes.find(cursor);
  return shape != kShapes.end() ? shape->second : IDC_ARROW;
}

void TScreen::SetCursor(TCursor cursor) {
  fCursor = cursor;
  plat::SetCursor(Cursors(cursor));
}

// Compares the platform's active window with each listed form that has a window; null when the
// active window belongs to none of them.
TCustomForm* TScreen::ActiveForm() const {
  HWND active = plat::GetActiveWindow();
  for (TCustomForm* f : fForms) {
    if (f->HandleAllocated() && f->WindowHandle() == active) {
      return f;
    }
  }
  return nullptr;
}
