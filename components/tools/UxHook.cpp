// Window hooks.
#include "components/tools/UxHook.h"

#include <algorithm>
#include <cstdlib>

#include "framework/classes/FormResource.h"
#include "framework/controls/Forms.h"

namespace {

// The program's single hook list. GetHookList makes it on first use and FreeHookList sets it back
// to null. HookListIfAny reads it without making one, so teardown code never brings it back.
THookList* gHookList = nullptr;
// Registers the exit handler at most once, even when a list is made again after FreeHookList ran.
bool gExitHandlerSet = false;

bool Contains(const std::vector<TUxWindowHook*>& hooks, const TUxWindowHook* hook) {
  return std::find(hooks.begin(), hooks.end(), hook) != hooks.end();
}

}  // namespace

THookList* GetHookList() {
  if (gHookList == nullptr) {
    gHookList = new THookList();
    if (!gExitHandlerSet) {
      gExitHandlerSet = true;
      // FreeHookList runs at program end. A list made again after an explicit FreeHookList is
      // freed by this same registration.
      std::atexit(FreeHookList);
    }
  }
  return gHookList;
}

THookList* HookListIfAny() {
  return gHookList;
}

void FreeHookList() {
  // The global is cleared before the delete, so the control hooks freed inside see HookListIfAny
  // return null. They then neither post messages nor try to take themselves off the list.
  THookList* list = gHookList;
  gHookList = nullptr;
  delete list;
}

// ---- TUxWindowHook --------------------------------------------------------------------------------------

TUxWindowHook::TUxWindowHook(TComponent* owner) : TComponent(owner) {}

TUxWindowHook::~TUxWindowHook() {
  // Leaving the control hook first means SetWinControl(nullptr) finds nothing to unhook and only
  // clears fControl.
  SetActive(false);
  SetWinControl(nullptr);
}

void TUxWindowHook::Publish(Publisher<TUxWindowHook>& p) {
  p.Property("Active", &TUxWindowHook::Active, &TUxWindowHook::SetActive).Default(true);
  // A form that owns the hook is not stored here; DefineProperties writes it as IsForm instead.
  p.Property("WinControl", &TUxWindowHook::WinControl, &TUxWindowHook::SetWinControl)
      .Stored(&TUxWindowHook::IsWinControlStored);
  p.Event("BeforeMessage", &TUxWindowHook::BeforeMessage);
  p.Event("AfterMessage", &TUxWindowHook::AfterMessage);
}

void TUxWindowHook::SetActive(bool value) {
  // Repeating the current state does nothing, so no second attach or detach happens.
  if (value == fActive) {
    return;
  }
  if (value) {
    HookControl();
  } else {
    UnhookControl();
  }
}

TWinControl* TUxWindowHook::WinControl() const {
  // While attached, the control hook's control is reported; otherwise fControl, which may be set
  // while inactive.
  return fControlHook != nullptr ? fControlHook->Control() : fControl;
}

void TUxWindowHook::SetWinControl(TWinControl* value) {
  if (value == WinControl()) {
    return;
  }
  // The active state is read before UnhookControl clears it. An active hook reattaches to the new
  // control; an inactive one only records it.
  const bool wasActive = fActive;
  UnhookControl();
  fControl = value;
  if (value != nullptr) {
    // Registers for a removal notice, so Notification clears the pointer when the control is
    // freed.
    value->FreeNotification(this);
  }
  if (wasActive) {
    HookControl();
  }
}

void TUxWindowHook::HookControl() {
  // While the form is read the windows are not made yet; Loaded hooks.
  if (fControl != nullptr && !ComponentState().Contains(csDestroying) &&
      !ComponentState().Contains(csLoading)) {
    // GetControlHook finds or makes the one TControlHook per control, so several hooks on a
    // control share one window procedure.
    GetHookList()->GetControlHook(fControl)->AddHook(this);
  }
  // The hook counts as active even when nothing was attached (no control, or loading), so Loaded
  // or a later SetWinControl attaches it.
  fActive = true;
}

void TUxWindowHook::UnhookControl() {
  if (TControlHook* previous = fControlHook) {
    previous->RemoveHook(this);
    // A control hook left without hooks may be running this very handler: its list frees it later.
    if (previous->Hooks().empty() && HookListIfAny() != nullptr) {
      // The control hook is freed later through the hidden window, where WndProc deletes it only
      // if it is still listed and still has no hooks. At program end, with no list, nothing is
      // posted.
      plat::PostMessage(HookListIfAny()->Handle(), CM_HOOKRELEASE, 0, reinterpret_cast<LPARAM>(previous));
    }
  }
  fActive = false;
}

void TUxWindowHook::Loaded() {
  TComponent::Loaded();
  // fControlHook is still null when HookControl skipped the attach during loading.
  if (fActive && fControlHook == nullptr) {
    HookControl();
  }
}

void TUxWindowHook::DoBeforeMessage(TMessage& msg, bool& handled) {
  if (BeforeMessage) {
    BeforeMessage(this, msg, handled);
  }
}

void TUxWindowHook::DoAfterMessage(TMessage& msg, bool& handled) {
  if (AfterMessage) {
    AfterMessage(this, msg, handled);
  }
}

void TUxWindowHook::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  // The control is dropped when it is removed, when the owner is removed, and on any removal
  // notice while the hook has no owner.
  if (operation == opRemove && (component == WinControl() || component == Owner() || Owner() == nullptr)) {
    SetWinControl(nullptr);
  }
}

bool TUxWindowHook::IsForm() const {
  // Example: a hook owned by Form1 and watching Form1 gives true; watching a button on Form1 gives
  // false.
  return WinControl() != nullptr && WinControl() == Owner() && Owner()->Is<TCustomForm>();
}

bool TUxWindowHook::IsWinControlStored() const {
  return WinControl() != nullptr && !WinControl()->Is<TCustomForm>();
}

void TUxWindowHook::DefineProperties(TFiler& filer) {
  TComponent::DefineProperties(filer);
  // Without an inherited form to compare with, the value is written only when it is True.
  filer.DefineProperty(
      "IsForm",
      [this](TReader& reader) {
        if (reader.ReadBoolean()) {
          // ClassCast gives null for an owner that is not a form, and then nothing is set.
          if (auto* form = ClassCast<TCustomForm>(Owner())) {
            SetWinControl(form);
          }
        }
      },
      [this](TWriter& writer) { writer.WriteBoolean(IsForm()); }, IsForm());
}

// ---- TControlHook ---------------------------------------------------------------------------------------

TControlHook::TControlHook() : fSelf(std::make_shared<TControlHook*>(this)) {}

TControlHook::~TControlHook() {
  // Setting this flag first stops RemoveHook and SetControl from installing the procedure again
  // while the object is torn down.
  fBeingDestroyed = true;
  if (HookListIfAny() != nullptr) {
    HookListIfAny()->Remove(this);
  }
  while (!fHooks.empty()) {
    // RemoveHook clears each hook's fControlHook, so no TUxWindowHook keeps a pointer to the freed
    // object.
    RemoveHook(fHooks.back());
  }
  UnhookControl();
  // Next the shared cell is nulled, so a procedure still in some window's chain passes messages on
  // untouched.
  fControl = nullptr;
  *fSelf = nullptr;
}

bool TControlHook::Installed() const {
  // All three checks are needed: the window may have been destroyed, or the procedure may have
  // been taken off its chain by other code.
  return fProc != 0 && plat::IsWindow(fWindow) && plat::HasWindowProc(fWindow, fProc);
}

void TControlHook::AddHook(TUxWindowHook* hook) {
  // A hook already present is not appended twice, but HookControl still runs, which reinstalls the
  // procedure if the window changed.
  if (!Contains(fHooks, hook)) {
    fHooks.push_back(hook);
    hook->fControlHook = this;
    // Only the first hook changes the control; later hooks of the same control meet the equality
    // check in SetControl.
    SetControl(hook->fControl);
  }
  HookControl();
}

void TControlHook::RemoveHook(TUxWindowHook* hook) {
  // When the last hook leaves, the procedure comes out of the chain, but the object stays alive
  // until CM_HOOKRELEASE or the list's destruction frees it.
  hook->fControlHook = nullptr;
  std::erase(fHooks, hook);
  if (fHooks.empty()) {
    UnhookControl();
  }
}

void TControlHook::SetControl(TWinControl* control) {
  if (control == fControl) {
    return;
  }
  // The procedure leaves the old control's window before the switch. It is installed on the new
  // window only when there are hooks to serve.
  UnhookControl();
  fControl = control;
  if (!fHooks.empty()) {
    HookControl();
  }
}

void TControlHook::HookControl() {
  if (fControl == nullptr || fBeingDestroyed || fControl->ComponentState().Contains(csDesigning) ||
      fControl->ComponentState().Contains(csDestroying)) {
    return;
  }
  HWND window = fControl->Handle();
  // Same window with the procedure still in its chain means nothing to do.
  if (Installed() && fWindow == window) {
    return;  // installing twice is harmless
  }
  // Removes any procedure left on an earlier window of the control before installing on the
  // current one.
  UnhookControl();
  fWindow = window;
  // The lambda captures a copy of the shared cell rather than this, so it can tell when the object
  // is gone.
  std::shared_ptr<TControlHook*> self = fSelf;
  fProc = plat::AddWindowProc(window, [self](HWND hwnd, plat::Message& msg, plat::ProcId id) {
    if (*self == nullptr) {
      plat::CallPreviousProc(hwnd, id, msg);
      return;
    }
    (*self)->HookWndProc(hwnd, msg, id);
  });
}

void TControlHook::UnhookControl() {
  // A destroyed window took its chain with it, so removal is attempted only on a live window; the
  // fields are reset either way.
  if (fProc != 0 && plat::IsWindow(fWindow)) {
    plat::RemoveWindowProc(fWindow, fProc);
  }
  fProc = 0;
  fWindow = nullptr;
}

void TControlHook::NotifyHooks(bool before, TMessage& msg, bool& handled) {
  if (fHooks.empty() || fControl == nullptr || fBeingDestroyed ||
      fControl->ComponentState().Contains(csDestroying)) {
    return;
  }
  // Keeps the cell alive. If a handler destroys this object, *alive turns null and no further hook
  // is visited.
  std::shared_ptr<TControlHook*> alive = fSelf;
  // Handlers may add or remove hooks, so the loop walks a copy and checks membership in the live
  // list.
  const std::vector<TUxWindowHook*> snapshot = fHooks;
  // Reverse order: the hook added last sees the message first.
  for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
    // A hook that left meanwhile (perhaps freed by an earlier handler) is not visited.
    if (*alive == nullptr || !Contains(fHooks, *it)) {
      continue;
    }
    try {
      if (before) {
        (*it)->DoBeforeMessage(msg, handled);
      } else {
        (*it)->DoAfterMessage(msg, handled);
      }
    } catch (...) {
      // A throwing handler is reported, and the remaining hooks still run.
      Application->HandleException(*it);
    }
    // Claiming the message stops later hooks. In the before pass it also keeps the message from
    // the window's own processing.
    if (handled) {
      break;
    }
  }
}

void TControlHook::HookWndProc(HWND hwnd, TMessage& msg, plat::ProcId self) {
  std::shared_ptr<TControlHook*> alive = fSelf;
  if (fControl == nullptr) {
    plat::CallPreviousProc(hwnd, self, msg);
    return;
  }
  bool handled = false;
  // WM_QUIT skips the before hooks but still reaches the window and the after hooks.
  if (msg.msg != WM_QUIT) {
    NotifyHooks(true, msg, handled);
  }
  // WM_DESTROY always reaches the window, even when claimed, so the window is torn down normally.
  // After-hooks run only when the previous procedure ran.
  if (!handled || msg.msg == WM_DESTROY) {
    try {
      plat::CallPreviousProc(hwnd, self, msg);
    } catch (...) {
      // After-hooks still see a message whose processing threw, then the exception goes on to the
      // caller.
      if (*alive != nullptr) {
        NotifyHooks(false, msg, handled);
      }
      throw;
    }
    // The window's own processing may have freed this object, for example by freeing its last
    // hook.
    if (*alive != nullptr) {
      NotifyHooks(false, msg, handled);
    }
  }
  if (msg.msg == WM_DESTROY && *alive != nullptr) {
    // The destroyed window keeps no procedure: fWindow and fProc are cleared.
    UnhookControl();
    // The control is only making a new window: the procedure goes back on it once the loop runs again.
    if (HookListIfAny() != nullptr && !fBeingDestroyed && fControl != nullptr &&
        !fControl->ComponentState().Contains(csDestroying)) {
      plat::PostMessage(HookListIfAny()->Handle(), CM_HOOKREINSTALL, 0, reinterpret_cast<LPARAM>(this));
    }
  }
}

// ---- THookList ------------------------------------------------------------------------------------------

THookList::THookList() {
  // The hidden window's procedure forwards every message to WndProc.
  fHandle = plat::AllocateHWnd(
      [this](HWND, UINT msg, WPARAM wParam, LPARAM lParam) { return WndProc(msg, wParam, lParam); });
}

THookList::~THookList() {
  // Each hook is taken off the list before it goes: at program end the list is no longer the current
  // one, so a hook cannot take itself off.
  while (!fHooks.empty()) {
    TControlHook* hook = fHooks.back();
    fHooks.pop_back();
    // Each deletion clears the back pointers of the hooks it still served.
    delete hook;
  }
  if (fHandle != nullptr) {
    plat::DeallocateHWnd(fHandle);
  }
}

TControlHook* THookList::GetControlHook(TWinControl* control) {
  if (TControlHook* hook = FindControlHook(control)) {
    return hook;
  }
  auto* hook = new TControlHook();
  // The new hook is listed before SetControl. If SetControl throws, the delete takes it back off
  // the program's list through its destructor.
  try {
    fHooks.push_back(hook);
    hook->SetControl(control);
  } catch (...) {
    delete hook;
    throw;
  }
  return hook;
}

TControlHook* THookList::FindControlHook(TWinControl* control) const {
  // A null control never matches, although a fresh control hook briefly has a null control.
  if (control == nullptr) {
    return nullptr;
  }
  for (TControlHook* hook : fHooks) {
    if (hook->Control() == control) {
      return hook;
    }
  }
  return nullptr;
}

bool THookList::Contains(const TControlHook* hook) const {
  return std::find(fHooks.begin(), fHooks.end(), hook) != fHooks.end();
}

void THookList::Remove(TControlHook* hook) {
  std::erase(fHooks, hook);
}

LRESULT THookList::WndProc(UINT msg, WPARAM /*wParam*/, LPARAM lParam) {
  // The posted object may have been deleted since, so its address is only compared through
  // Contains before any use.
  auto* hook = reinterpret_cast<TControlHook*>(lParam);
  try {
    switch (msg) {
      case CM_HOOKREINSTALL:
        // Only once the control has a window again: a control whose window went for good gets none.
        if (Contains(hook) && !hook->Hooks().empty() && hook->Control() != nullptr &&
            hook->Control()->HandleAllocated()) {
          hook->HookControl();
        }
        break;
      case CM_HOOKRELEASE:
        // A hook added between posting and delivery keeps the control hook alive.
        if (Contains(hook) && hook->Hooks().empty()) {
          delete hook;
        }
        break;
      default:
        break;
    }
  } catch (...) {
    // Exceptions are reported, and the message result is always 0.
    Application->HandleException(nullptr);
  }
  return 0;
}
