// The hook component and the decorator's messages, limits and effects.
#include "components/fills/flxform.h"

#include <algorithm>

#include "components/fills/flxformEffects.h"
#include "framework/classes/FormResource.h"
#include "framework/rtl/SysUtils.h"

namespace {

// Limit values from -1 down to -100 mean the screen's size divided by that number; SetLimit
// refuses anything lower and EffectiveValue turns it into 0.
constexpr int kMinLimit = -100;
// The default IniKey is the form's class name without its first character, cut to at most this
// many characters.
constexpr std::size_t kMaxIniKey = 250;

// Every caller tests the result for null before using it, so a decorator whose owner is not a form
// does nothing form-related.
TCustomForm* FormOf(TComponent* owner) {
  return ClassCast<TCustomForm>(owner);
}

bool Designing(const TComponent& c) {
  return c.ComponentState().Contains(csDesigning);
}

}  // namespace

// ---- TFlxWndProcComponent -------------------------------------------------------------------------------

TFlxWndProcComponent::TFlxWndProcComponent(TComponent* owner) : TFlxComponent(owner) {
  if (TCustomForm* form = FormOf(owner)) {
    // An MDI child gives 1, an MDI parent 2, and any other style leaves 0; without an owner form
    // the kind stays 0. Only kind 1 is acted on, in WndProc at WM_DESTROY.
    fFormKind = form->FormStyle() == fsMDIChild ? 1 : form->FormStyle() == fsMDIForm ? 2 : 0;
  }
}

TFlxWndProcComponent::~TFlxWndProcComponent() {
  // The installed procedure captures this, so it must leave the chain before the object is gone.
  RemoveHook();
}

void TFlxWndProcComponent::Publish(Publisher<TFlxWndProcComponent>& p) {
  p.Property("Enabled", &TFlxWndProcComponent::Enabled, &TFlxWndProcComponent::SetEnabled).Default(true);
}

void TFlxWndProcComponent::SetEnabled(bool enabled) {
  if (enabled == fEnabled) {
    return;
  }
  fEnabled = enabled;
  // While designing or loading, only the flag changes; Loaded calls Activate later and reads it
  // then.
  if (Designing(*this) || ComponentState().Contains(csLoading)) {
    return;
  }
  if (enabled) {
    Activate();
  } else {
    // Deactivate in the base does nothing, and TFlxForm's only stops file dropping. The procedure
    // stays in the chain, and TFlxForm::WndProc tests Enabled on each message instead.
    Deactivate();
  }
}

HWND TFlxWndProcComponent::HookedWindow() {
  // This framework has no separate client window of MDI parents: the form's own window is hooked.
  TCustomForm* form = FormOf(Owner());
  if (form == nullptr) {
    return nullptr;
  }
  try {
    // Handle may create the window, and that can throw; the exception is caught and answered with
    // null.
    return form->Handle();
  } catch (const Exception&) {
    // a form whose window cannot be made has nothing to hook
    return nullptr;
  }
}

void TFlxWndProcComponent::InstallHook() {
  // Nothing happens while designing or when a procedure is already in place, so repeated Activate
  // calls add no second hook.
  if (Designing(*this) || fProc != 0) {
    return;
  }
  HWND window = HookedWindow();
  if (window == nullptr) {
    return;
  }
  fWindow = window;
  // Cleared so that a fresh hook handles messages again after an earlier WM_DESTROY.
  fDestroying = false;
  fProc = plat::AddWindowProc(window, [this](HWND hwnd, plat::Message& message, plat::ProcId self) {
    // The chain follows a recreated window: the messages name the window they are for.
    fWindow = hwnd;
    // Taken from each call, so that after the window is recreated, CallOldWndProc and RemoveHook
    // use the current window and procedure id.
    fProc = self;
    WndProc(message);
  });
  if (fProc == 0) {
    // A zero id means nothing was added; clearing the window makes Hooked and RemoveHook see no
    // hook.
    fWindow = nullptr;
  }
}

void TFlxWndProcComponent::RemoveHook() {
  // The platform is only asked to remove a procedure when both the window and the id are known.
  // The fields are reset in every case, so a second call does nothing more.
  if (fWindow != nullptr && fProc != 0) {
    plat::RemoveWindowProc(fWindow, fProc);
  }
  fWindow = nullptr;
  fProc = 0;
  fDestroying = false;
}

bool TFlxWndProcComponent::MainWindowHook(TMessage& /*message*/) {
  // The message is not looked at; the answer is always true.
  return true;
}

void TFlxWndProcComponent::Activate() {
  // Does nothing when disabled or already hooked.
  if (fEnabled && fProc == 0) {
    InstallHook();
  }
}

void TFlxWndProcComponent::Loaded() {
  TFlxComponent::Loaded();
  // In the designer no procedure is ever installed.
  if (!Designing(*this)) {
    Activate();
  }
}

void TFlxWndProcComponent::CallOldWndProc(TMessage& message) {
  // Uses fWindow and fProc as the installed procedure last set them.
  plat::CallPreviousProc(fWindow, fProc, message);
}

void TFlxWndProcComponent::WndProc(TMessage& message) {
  if (message.msg == WM_NCCREATE) {
    // A WM_NCCREATE means a new window under the same chain, so its destruction must be handled
    // again.
    fDestroying = false;  // a recreated window
  }
  // The flag lets only the first WM_DESTROY take this path; a repeated one goes straight to the
  // procedures below at the end.
  if (message.msg == WM_DESTROY && !fDestroying) {
    fDestroying = true;
    // WM_DESTROY always reaches the procedures below, so that the window's destruction is complete; an
    // MDI child's hook goes with it.
    CallOldWndProc(message);
    // Only an MDI child's hook is removed here; other forms keep theirs until WM_NCDESTROY.
    if (fFormKind == 1) {
      RemoveHook();
    }
    return;
  }
  if (message.msg == WM_NCDESTROY) {
    HWND window = fWindow;
    plat::ProcId proc = fProc;
    // The window and id are read before the call; afterwards both fields are cleared, so the
    // destructor's RemoveHook does not name a window that no longer exists.
    plat::CallPreviousProc(window, proc, message);
    fWindow = nullptr;  // the window and its chain are gone
    fProc = 0;
    return;
  }
  CallOldWndProc(message);
}

// ---- TFlxForm: construction and properties --------------------------------------------------------------

TFlxForm::TFlxForm(TComponent* owner) : TFlxWndProcComponent(owner) {
  fUseFormWindow = true;
  if (TCustomForm* form = FormOf(owner)) {
    // For a class named TMainForm the key is "MainForm". The start is capped at the name's size,
    // so an empty name gives an empty key rather than an out-of-range error.
    fIniKey = form->ClassName().substr(std::min<std::size_t>(1, form->ClassName().size()), kMaxIniKey);
  } else {
    // "Form" is the value IsIniKeyStored treats as the default, so it is not written to form data.
    fIniKey = "Form";
  }
  // This is checked only while designing; when CheckSingleInstance answers true, construction
  // fails with FlxEOneInstError.
  if (Designing(*this) && CheckSingleInstance(owner, &TFlxForm::StaticClass(), false)) {
    throw FlxEOneInstError(ClassName());
  }
}

TFlxForm::~TFlxForm() {
  // Only when ReadState chained the form's events are the saved handlers put back. This keeps the
  // form from calling handlers that capture a freed decorator.
  if (fChained) {
    if (TCustomForm* form = OwnerForm()) {
      form->OnShow = fSavedShow;
      form->OnDestroy = fSavedDestroy;
    }
  }
  // Drops the free notification on the linked store.
  SetIniLink(nullptr);
}

void TFlxForm::Publish(Publisher<TFlxForm>& p) {
  // About is never stored. IniKey and Section are stored only when they differ from "Form" and
  // "Common".
  p.Property("About", &TFlxForm::About, &TFlxForm::SetAbout).Stored(false);
  p.Property("AcceptFiles", &TFlxForm::AcceptFiles, &TFlxForm::SetAcceptFiles).Default(false);
  p.Property("DesignPPI", &TFlxForm::DesignPPI, &TFlxForm::SetDesignPPI).Default(96);
  p.Property("Effect", &TFlxForm::Effect, &TFlxForm::SetEffect).Default(deNone);
  p.Property("IniKey", &TFlxForm::IniKey, &TFlxForm::SetIniKey).Stored(&TFlxForm::IsIniKeyStored);
  p.Property("IniLink", &TFlxForm::IniLink, &TFlxForm::SetIniLink);
  p.Property("IniSaveOptions", &TFlxForm::IniSaveOptions, &TFlxForm::SetIniSaveOptions)
      .Default(TFlxFormIniSaveOptions{soPos, soSize, soState});
  p.Property("IniUse", &TFlxForm::IniUse, &TFlxForm::SetIniUse).Default(ioNone);
  p.Property("MaximizedHeight", &TFlxForm::MaximizedHeight, &TFlxForm::SetMaximizedHeight).Default(0);
  p.Property("MaximizedPosX", &TFlxForm::MaximizedPosX, &TFlxForm::SetMaximizedPosX).Default(0);
  p.Property("MaximizedPosY", &TFlxForm::MaximizedPosY, &TFlxForm::SetMaximizedPosY).Default(0);
  p.Property("MaximizedWidth", &TFlxForm::MaximizedWidth, &TFlxForm::SetMaximizedWidth).Default(0);
  p.Property("Options", &TFlxForm::Options, &TFlxForm::SetOptions).Default(TFlxFormOptions{foAutoShow});
  p.Property("Section", &TFlxForm::Section, &TFlxForm::SetSection).Stored(&TFlxForm::IsSectionStored);
  p.Property("TrackMaxHeight", &TFlxForm::TrackMaxHeight, &TFlxForm::SetTrackMaxHeight).Default(0);
  p.Property("TrackMaxWidth", &TFlxForm::TrackMaxWidth, &TFlxForm::SetTrackMaxWidth).Default(0);
  p.Property("TrackMinHeight", &TFlxForm::TrackMinHeight, &TFlxForm::SetTrackMinHeight).Default(0);
  p.Property("TrackMinWidth", &TFlxForm::TrackMinWidth, &TFlxForm::SetTrackMinWidth).Default(0);
  p.Event("OnAPMCriticalResume", &TFlxForm::OnAPMCriticalResume);
  p.Event("OnAPMResume", &TFlxForm::OnAPMResume);
  p.Event("OnAPMSuspendRequest", &TFlxForm::OnAPMSuspendRequest);
  p.Event("OnCompacting", &TFlxForm::OnCompacting);
  p.Event("OnDevModeChange", &TFlxForm::OnDevModeChange);
  p.Event("OnDisplayChange", &TFlxForm::OnDisplayChange);
  p.Event("OnFMDragDrop", &TFlxForm::OnFMDragDrop);
  p.Event("OnFontChange", &TFlxForm::OnFontChange);
  p.Event("OnIniChange", &TFlxForm::OnIniChange);
  p.Event("OnMaximizeInfo", &TFlxForm::OnMaximizeInfo);
  p.Event("OnMove", &TFlxForm::OnMove);
  p.Event("OnMoving", &TFlxForm::OnMoving);
  p.Event("OnNoRestoreData", &TFlxForm::OnNoRestoreData);
  p.Event("OnPaintIcon", &TFlxForm::OnPaintIcon);
  p.Event("OnSize", &TFlxForm::OnSize);
  p.Event("OnSpoolerStatus", &TFlxForm::OnSpoolerStatus);
  p.Event("OnSysColorChange", &TFlxForm::OnSysColorChange);
  p.Event("OnTimeChange", &TFlxForm::OnTimeChange);
  p.Event("OnTrackInfo", &TFlxForm::OnTrackInfo);
}

TCustomForm* TFlxForm::OwnerForm() const {
  return FormOf(Owner());
}

void TFlxForm::SetIniLink(TFlxIniCtrl* link) {
  // Setting the same link again does nothing. Otherwise the free notification moves from the old
  // store to the new one, so Notification clears the pointer when the linked store is freed.
  if (link == fIniLink) {
    return;
  }
  if (fIniLink != nullptr) {
    fIniLink->RemoveFreeNotification(this);
  }
  fIniLink = link;
  if (link != nullptr) {
    link->FreeNotification(this);
  }
}

void TFlxForm::UpdateAcceptFiles(bool accept) {
  TCustomForm* form = OwnerForm();
  // The form's window is used only if it already exists; this never creates it.
  if (form != nullptr && form->HandleAllocated()) {
    plat::DragAcceptFiles(form->WindowHandle(), accept);
  }
}

void TFlxForm::SetAcceptFiles(bool accept) {
  if (accept == fAcceptFiles) {
    return;
  }
  fAcceptFiles = accept;
  // The value is always kept. It reaches the window only at run time, when enabled and hooked;
  // otherwise Activate applies it later.
  if (!Designing(*this) && Enabled() && Hooked()) {
    UpdateAcceptFiles(accept);
  }
}

void TFlxForm::Notification(TComponent* component, TOperation operation) {
  TFlxWndProcComponent::Notification(component, operation);
  // A removed component only matters when it is the linked store.
  if (operation == opRemove) {
    if (component == fIniLink) {
      fIniLink = nullptr;
    }
    return;
  }
  // Linking on insertion happens only with IniUse set to ioUseLink.
  if (fIniUse != ioUseLink) {
    return;
  }
  if (component == this) {
    TComponent* owner = Owner();
    TFlxIniCtrl* only = nullptr;
    int count = 0;
    // When the decorator itself is inserted, the owner's ini controls are counted. It links only
    // when there is exactly one, and zero or several leave it unlinked.
    for (int i = 0; owner != nullptr && i < owner->ComponentCount(); ++i) {
      if (auto* ini = ClassCast<TFlxIniCtrl>(owner->Components(i))) {
        only = ini;
        ++count;
      }
    }
    if (count == 1) {
      SetIniLink(only);
    }
  } else if (auto* ini = ClassCast<TFlxIniCtrl>(component); ini != nullptr && fIniLink == nullptr) {
    // An ini control inserted later is linked only when no link exists yet.
    SetIniLink(ini);
  }
}

// ---- Limits ---------------------------------------------------------------------------------------------

int TFlxForm::EffectiveValue(int value, bool horizontal) {
  if (value >= 0) {
    return value;
  }
  if (value < kMinLimit) {
    return 0;
  }
  // Example: -4 against a 1920-pixel-wide screen gives 480. value is negative here, so the divisor
  // is positive and never zero.
  return (horizontal ? Screen->Width() : Screen->Height()) / -value;
}

void TFlxForm::SetLimit(int& field, int value, bool horizontal) {
  // Refused or unchanged values leave both the raw field and its effective limit as they were.
  if (value < kMinLimit || value == field) {
    return;
  }
  int effective = EffectiveValue(value, horizontal);
  // Each new limit is checked against the opposite effective limit, and 0 means no limit. Example:
  // with an effective minimum width of 400 on a 1920-wide screen, TrackMaxWidth -8 gives 240 and
  // is refused.
  if (&field == &fTrackMaxWidth && effective != 0 && effective < fLimits.minTrackWidth) {
    return;
  }
  if (&field == &fTrackMaxHeight && effective != 0 && effective < fLimits.minTrackHeight) {
    return;
  }
  if (&field == &fTrackMinWidth && effective != 0 && fLimits.maxTrackWidth > 0 &&
      effective > fLimits.maxTrackWidth) {
    return;
  }
  if (&field == &fTrackMinHeight && effective != 0 && fLimits.maxTrackHeight > 0 &&
      effective > fLimits.maxTrackHeight) {
    return;
  }
  // The raw value, possibly negative, is kept so that RecalcLimits can derive the pixels again for
  // another screen size.
  field = value;
  // The field's address picks the matching member of fLimits; the last branch covers
  // fMaximizedHeight.
  int* target = &field == &fTrackMaxWidth    ? &fLimits.maxTrackWidth
                : &field == &fTrackMaxHeight ? &fLimits.maxTrackHeight
                : &field == &fTrackMinWidth  ? &fLimits.minTrackWidth
                : &field == &fTrackMinHeight ? &fLimits.minTrackHeight
                : &field == &fMaximizedPosX  ? &fLimits.maxLeft
                : &field == &fMaximizedPosY  ? &fLimits.maxTop
                : &field == &fMaximizedWidth ? &fLimits.maxWidth
                                             : &fLimits.maxHeight;
  *target = effective;
}

void TFlxForm::SetTrackMinWidth(int value) {
  // Widths and x positions are measured against the screen's width; heights and y positions
  // against its height.
  SetLimit(fTrackMinWidth, value, true);
}
void TFlxForm::SetTrackMinHeight(int value) {
  SetLimit(fTrackMinHeight, value, false);
}
void TFlxForm::SetTrackMaxWidth(int value) {
  SetLimit(fTrackMaxWidth, value, true);
}
void TFlxForm::SetTrackMaxHeight(int value) {
  SetLimit(fTrackMaxHeight, value, false);
}
void TFlxForm::SetMaximizedWidth(int value) {
  SetLimit(fMaximizedWidth, value, true);
}
void TFlxForm::SetMaximizedHeight(int value) {
  SetLimit(fMaximizedHeight, value, false);
}
void TFlxForm::SetMaximizedPosX(int value) {
  SetLimit(fMaximizedPosX, value, true);
}
void TFlxForm::SetMaximizedPosY(int value) {
  SetLimit(fMaximizedPosY, value, false);
}

void TFlxForm::RecalcLimits() {
  // A zero maximum stays zero, since min(0, width) is 0.
  fLimits.maxTrackWidth = std::min(EffectiveValue(fTrackMaxWidth, true), Screen->Width());
  fLimits.maxTrackHeight = std::min(EffectiveValue(fTrackMaxHeight, false), Screen->Height());
  fLimits.minTrackWidth = EffectiveValue(fTrackMinWidth, true);
  fLimits.minTrackHeight = EffectiveValue(fTrackMinHeight, false);
  fLimits.maxLeft = EffectiveValue(fMaximizedPosX, true);
  fLimits.maxTop = EffectiveValue(fMaximizedPosY, false);
  fLimits.maxWidth = EffectiveValue(fMaximizedWidth, true);
  fLimits.maxHeight = EffectiveValue(fMaximizedHeight, false);
  // Example: TrackMaxWidth -4 on a 1920-wide screen gives 480, and a minimum of 600 is lowered to
  // 480.
  if (fLimits.maxTrackWidth != 0 && fLimits.maxTrackWidth < fLimits.minTrackWidth) {
    fLimits.minTrackWidth = fLimits.maxTrackWidth;
  }
  if (fLimits.maxTrackHeight != 0 && fLimits.maxTrackHeight < fLimits.minTrackHeight) {
    fLimits.minTrackHeight = fLimits.maxTrackHeight;
  }
}

// ---- Activation and reading -----------------------------------------------------------------------------

void TFlxForm::Activate() {
  // The base installs the hook first; then the file dropping and the limits follow the current
  // window and screen.
  TFlxWndProcComponent::Activate();
  if (Enabled() && !Designing(*this)) {
    UpdateAcceptFiles(fAcceptFiles);
    RecalcLimits();
  }
}

void TFlxForm::Deactivate() {
  // Only file acceptance is turned off; the hook stays in the chain.
  if (!Designing(*this)) {
    UpdateAcceptFiles(false);
  }
}

void TFlxForm::ReadState(TReader& reader) {
  TFlxWndProcComponent::ReadState(reader);
  TCustomForm* form = OwnerForm();
  // Chaining happens only at run time, for an enabled decorator on a form, when read from form
  // data.
  if (Designing(*this) || !Enabled() || form == nullptr) {
    return;
  }
  fRestoredOnce = false;
  // The form's previous handlers are kept for the destructor to put back.
  fSavedShow = form->OnShow;
  fSavedDestroy = form->OnDestroy;
  form->OnShow = [this](TObject* sender) { FormShow(sender); };
  form->OnDestroy = [this](TObject* sender) { FormDestroy(sender); };
  fChained = true;
}

// ---- Messages -------------------------------------------------------------------------------------------

void TFlxForm::WndProc(TMessage& message) {
  // A disabled or destroying hook fires no events; messages only pass on.
  if (!Enabled() || Destroying()) {
    TFlxWndProcComponent::WndProc(message);
    return;
  }
  switch (message.msg) {
    case WM_GETMINMAXINFO:
      // The limits are written into the structure before the lower procedures see it, and the
      // result is then set to 0.
      MinMaxInfo(message);
      TFlxWndProcComponent::WndProc(message);
      message.result = 0;
      return;
    case WM_WINDOWPOSCHANGING:
      // OnMoving can add SWP_NOMOVE before the lower procedures see the move.
      PositionChanging(message);
      break;
    case WM_DROPFILES:
      DropFiles(message);
      TFlxWndProcComponent::WndProc(message);
      // The drop handle is released after the lower procedures have seen the message.
      plat::DragFinish(message.wParam);
      return;
    case WM_POWER:
      // A suspend request with a handler: a cancel sets -1 after the lower procedures ran,
      // replacing their result. Other power messages go to BroadcastMessage.
      if (message.wParam == 1 && OnAPMSuspendRequest) {
        bool cancel = false;
        OnAPMSuspendRequest(this, cancel);
        TFlxWndProcComponent::WndProc(message);
        if (cancel) {
          message.result = -1;
        }
        return;
      }
      BroadcastMessage(message);
      break;
    case WM_SHOWWINDOW:
      // Under Win32, a nonzero wParam means the window is being shown, and lParam 0 means
      // ShowWindow caused it, so the effect plays only for a direct show.
      if (message.wParam != 0 && message.lParam == 0) {
        RunEffect();
      }
      break;
    default:
      // BroadcastMessage's answer is ignored here; every message still goes on below.
      BroadcastMessage(message);
      break;
  }
  TFlxWndProcComponent::WndProc(message);
}

bool TFlxForm::BroadcastMessage(TMessage& message) {
  // Example: a WM_SIZE lParam of 0x01E00280 gives lo 640 (width) and hi 480 (height).
  auto lo = static_cast<WORD>(message.lParam & 0xFFFF);
  auto hi = static_cast<WORD>((message.lParam >> 16) & 0xFFFF);
  // lParam is read as a text only when a string event is called, and a null pointer gives an empty
  // string.
  auto text = [&] {
    const char* s = reinterpret_cast<const char*>(message.lParam);
    return std::string(s != nullptr ? s : "");
  };
  auto notify = [this](const TNotifyEvent& event) {
    if (event) {
      event(this);
    }
  };
  switch (message.msg) {
    case WM_MOVE:
      notify(OnMove);
      return true;
    case WM_SIZE:
      if (OnSize) {
        OnSize(this, lo, hi, static_cast<WORD>(message.wParam));
      }
      return true;
    case WM_SYSCOLORCHANGE:
      notify(OnSysColorChange);
      return true;
    case WM_WININICHANGE:
      if (OnIniChange) {
        OnIniChange(this, text());
      }
      return true;
    case WM_DEVMODECHANGE:
      if (OnDevModeChange) {
        OnDevModeChange(this, text());
      }
      return true;
    case WM_FONTCHANGE:
      notify(OnFontChange);
      return true;
    case WM_TIMECHANGE:
      notify(OnTimeChange);
      return true;
    case WM_PAINTICON:
      notify(OnPaintIcon);
      return true;
    case WM_SPOOLERSTATUS:
      if (OnSpoolerStatus) {
        OnSpoolerStatus(this, lo);
      }
      return true;
    case WM_COMPACTING:
      if (OnCompacting) {
        OnCompacting(this, static_cast<int>(message.wParam));
      }
      return true;
    case WM_POWER:
      // wParam 2 fires OnAPMResume and 3 fires OnAPMCriticalResume; any other value gives an empty
      // event, which notify skips.
      notify(message.wParam == 2 ? OnAPMResume : message.wParam == 3 ? OnAPMCriticalResume : TNotifyEvent());
      return true;
    case WM_DISPLAYCHANGE:
      // Limits are recomputed first, so fractional limits follow the new screen before the handler
      // runs.
      RecalcLimits();
      if (OnDisplayChange) {
        OnDisplayChange(this, lo, hi, static_cast<WORD>(message.wParam));
      }
      return true;
    default:
      return false;
  }
}

void TFlxForm::MinMaxInfo(TMessage& message) {
  auto* info = reinterpret_cast<MINMAXINFO*>(message.lParam);
  if (info == nullptr) {
    return;
  }
  // A handler replaces the decorator's own track limits. It receives the sizes proposed in the
  // message and may change them.
  if (OnTrackInfo) {
    int minW = info->ptMinTrackSize.x, minH = info->ptMinTrackSize.y;
    int maxW = info->ptMaxTrackSize.x, maxH = info->ptMaxTrackSize.y;
    OnTrackInfo(this, minW, minH, maxW, maxH);
    info->ptMinTrackSize = POINT{minW, minH};
    info->ptMaxTrackSize = POINT{maxW, maxH};
  } else {
    auto take = [](LONG& field, int value) {
      // Only positive limits are applied; a 0 leaves the proposed value.
      if (value > 0) {
        field = value;
      }
    };
    take(info->ptMinTrackSize.x, fLimits.minTrackWidth);
    take(info->ptMinTrackSize.y, fLimits.minTrackHeight);
    take(info->ptMaxTrackSize.x, fLimits.maxTrackWidth);
    take(info->ptMaxTrackSize.y, fLimits.maxTrackHeight);
  }
  // The maximize half is decided independently of the track half.
  if (OnMaximizeInfo) {
    int x = info->ptMaxPosition.x, y = info->ptMaxPosition.y;
    int w = info->ptMaxSize.x, h = info->ptMaxSize.y;
    OnMaximizeInfo(this, x, y, w, h);
    info->ptMaxPosition = POINT{x, y};
    info->ptMaxSize = POINT{w, h};
  } else {
    auto take = [](LONG& field, int value) {
      if (value > 0) {
        field = value;
      }
    };
    take(info->ptMaxPosition.x, fLimits.maxLeft);
    take(info->ptMaxPosition.y, fLimits.maxTop);
    take(info->ptMaxSize.x, fLimits.maxWidth);
    take(info->ptMaxSize.y, fLimits.maxHeight);
  }
}

void TFlxForm::PositionChanging(TMessage& message) {
  auto* pos = reinterpret_cast<WINDOWPOS*>(message.lParam);
  if (pos == nullptr || !OnMoving) {
    return;
  }
  bool cancel = false;
  OnMoving(this, pos->x, pos->y, cancel);
  if (cancel) {
    // A cancel stops only the move; a size change in the same message still goes through.
    pos->flags |= SWP_NOMOVE;
  }
}

void TFlxForm::DropFiles(TMessage& message) {
  if (!OnFMDragDrop) {
    return;
  }
  plat::HDROP drop = message.wParam;
  // The result is used as the number of dropped files; none means no event.
  UINT count = plat::DragQueryFile(drop, 0xFFFFFFFFu, nullptr);
  if (count == 0) {
    return;
  }
  POINT point{};
  plat::DragQueryPoint(drop, point);
  TStringList files;
  for (UINT i = 0; i < count; ++i) {
    std::string name;
    plat::DragQueryFile(drop, i, &name);
    files.Add(name);
  }
  // The list is local, so it lives only while the event runs.
  OnFMDragDrop(this, files.Count(), point.x, point.y, &files);
}

void TFlxForm::RunEffect() {
  // deNone plays nothing, and neither does a missing form or a failed window rectangle.
  if (fEffect == deNone) {
    return;
  }
  TCustomForm* form = OwnerForm();
  RECT window{};
  if (form == nullptr || !plat::GetWindowRect(form->WindowHandle(), window)) {
    return;
  }
  POINT mouse{};
  plat::GetCursorPos(mouse);
  // deExplode uses ExplodeRects, and any other effect ExplodeExtRects, both from the mouse
  // position to the window's rectangle. The delay is 3 without an application object.
  std::vector<RECT> pass =
      fEffect == deExplode ? ExplodeRects(mouse, window) : ExplodeExtRects(mouse, window);
  PlayScreenEffect(pass, FlxApplication != nullptr ? FlxApplication->EffectDelay : 3);
}
