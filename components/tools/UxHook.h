// Window hooks: a component that sees every message reaching another control's window before and after the
// window processes it.
//
// TUxWindowHook is the component placed on a form. All hooks of one window share one TControlHook, which
// adds one procedure to the front of the window's chain (platform/window/Window.h) and runs the hooks'
// chains around the rest of it. THookList holds the control hooks of the program and a hidden window for
// two deferred messages: CM_HOOKREINSTALL puts the procedure back on a control's new window after the old
// one was destroyed, CM_HOOKRELEASE frees a control hook that lost its last hook (it may not be freed
// inside its own procedure).
//
// The procedure is removed from whatever place it has in the chain, so unhooking after another filter was
// added in front of ours leaves that filter and the window working. The chains walk a snapshot of the hooks
// and skip a hook removed meanwhile, so a handler may remove hooks, its own included. User-interface thread
// only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "framework/controls/Controls.h"

// The deferred messages of the hook list's hidden window (lParam: the TControlHook).
constexpr UINT CM_HOOKREINSTALL = 0xB052;
constexpr UINT CM_HOOKRELEASE = 0xB053;

class TControlHook;
class THookList;

// A handler may change the message's parameters and result, and claim it with handled.
using THookMessageEvent = std::function<void(TObject* sender, TMessage& msg, bool& handled)>;

class TUxWindowHook : public TComponent {
  OSTWICK_CLASS(TUxWindowHook, TComponent)

 public:
  explicit TUxWindowHook(TComponent* owner);
  ~TUxWindowHook() override;
  static void Publish(Publisher<TUxWindowHook>& p);

  bool Active() const { return fActive; }
  void SetActive(bool value);
  // The control watched: the registered control hook's, else the one kept while unhooked.
  TWinControl* WinControl() const;
  void SetWinControl(TWinControl* value);

  // Attaches to the control's control hook (when a control is set) and marks the hook active.
  void HookControl();
  // Leaves the control hook and marks the hook inactive.
  void UnhookControl();

  THookMessageEvent BeforeMessage;
  THookMessageEvent AfterMessage;

  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;
  void DefineProperties(TFiler& filer) override;

 protected:
  virtual void DoBeforeMessage(TMessage& msg, bool& handled);
  virtual void DoAfterMessage(TMessage& msg, bool& handled);

 private:
  friend class TControlHook;
  bool IsWinControlStored() const;
  // True when the watched control is the owner and the owner is a form.
  bool IsForm() const;

  bool fActive = true;
  TWinControl* fControl = nullptr;
  TControlHook* fControlHook = nullptr;
};

// One hooked control: its hooks and the procedure in its window's chain.
class TControlHook {
 public:
  TControlHook();
  ~TControlHook();
  TControlHook(const TControlHook&) = delete;
  TControlHook& operator=(const TControlHook&) = delete;

  TWinControl* Control() const { return fControl; }
  const std::vector<TUxWindowHook*>& Hooks() const { return fHooks; }
  bool BeingDestroyed() const { return fBeingDestroyed; }
  // Whether the procedure is in the chain of the control's window now.
  bool Installed() const;

  void AddHook(TUxWindowHook* hook);
  void RemoveHook(TUxWindowHook* hook);
  void SetControl(TWinControl* control);
  // Puts the procedure in front of the control's window's chain (making the window when needed); nothing
  // without a control, for a control being designed or destroyed, or while this object goes.
  void HookControl();
  // Takes the procedure out of the chain, from any place in it.
  void UnhookControl();

 private:
  void HookWndProc(HWND hwnd, TMessage& msg, plat::ProcId self);
  void NotifyHooks(bool before, TMessage& msg, bool& handled);

  TWinControl* fControl = nullptr;
  std::vector<TUxWindowHook*> fHooks;
  bool fBeingDestroyed = false;
  HWND fWindow = nullptr;
  plat::ProcId fProc = 0;
  // Shared with the procedure in the chain, which passes messages on untouched once this object is gone.
  std::shared_ptr<TControlHook*> fSelf;
};

class THookList {
 public:
  THookList();
  ~THookList();
  THookList(const THookList&) = delete;
  THookList& operator=(const THookList&) = delete;

  // The control's hook, made and appended when it has none.
  TControlHook* GetControlHook(TWinControl* control);
  // The control's hook or null (also for no control).
  TControlHook* FindControlHook(TWinControl* control) const;
  bool Contains(const TControlHook* hook) const;
  int Count() const { return static_cast<int>(fHooks.size()); }
  HWND Handle() const { return fHandle; }

 private:
  friend class TControlHook;
  void Remove(TControlHook* hook);
  LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam);

  std::vector<TControlHook*> fHooks;
  HWND fHandle = nullptr;
};

// The program's hook list, made on first use.
THookList* GetHookList();
// The hook list when it exists, else null.
THookList* HookListIfAny();
// Frees the hook list with its control hooks (at program end; tests).
void FreeHookList();
