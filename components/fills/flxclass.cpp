/*
 * Holds the change notification shared by TFlxObject and TFlxComponent, and the count behind the
 * one-instance rule. The two classes repeat the same logic. Change calls OnChange unless the lock
 * flag is set, BeginUpdate sets the flag, and EndUpdate clears it and can notify once.
 * CheckSingleInstance counts the owner's components of one class to tell whether a second instance
 * exists.
 */
#include "components/fills/flxclass.h"

#include "components/fills/flxconsts.h"
#include "framework/controls/Forms.h"
#include "framework/rtl/Resources.h"

// ---- TFlxObject -----------------------------------------------------------------------------------------

void TFlxObject::Change() {
  // With no handler bound, the change is dropped.
  if (fUpdateLock != 1 && OnChange) {
    OnChange(this);
  }
}

void TFlxObject::Changed(TObject* /*sender*/) {
  Change();
}

void TFlxObject::BeginUpdate() {
  fUpdateLock = 1;
}

void TFlxObject::EndUpdate(bool notify) {
  fUpdateLock = 0;
  if (notify) {
    Change();
  }
}

// ---- TFlxComponent --------------------------------------------------------------------------------------

TFlxComponent::TFlxComponent(TComponent* owner) : TComponent(owner) {}

void TFlxComponent::Change() {
  if (fUpdateLock != 1 && OnChange) {
    OnChange(this);
  }
}

void TFlxComponent::Changed(TObject* /*sender*/) {
  Change();
}

void TFlxComponent::BeginUpdate() {
  fUpdateLock = 1;
}

void TFlxComponent::EndUpdate(bool notify) {
  fUpdateLock = 0;
  if (notify) {
    Change();
  }
}

// ---- The one-instance rule ------------------------------------------------------------------------------

FlxEOneInstError::FlxEOneInstError(const std::string& className)
    : Exception(className + ":\r" + LoadStr(kSFlxOneInstance)) {}

namespace {

bool IsDataModule(const TComponent& component) {
  // The data-module class is looked up by its registered name; if no class is registered under
  // that name, no owner counts as a data module.
  const ClassInfo* dataModule = GetClass("TDataModule");
  return dataModule != nullptr && component.InheritsFrom(*dataModule);
}

}  // namespace

bool CheckSingleInstance(TComponent* owner, const ClassInfo* cls, bool allowDataModule) {
  bool form = owner != nullptr && owner->Is<TCustomForm>();
  bool dataModule = allowDataModule && owner != nullptr && IsDataModule(*owner);
  if (!form && !dataModule) {
    return true;
  }
  if (cls == nullptr) {
    return false;
  }
  int found = 0;
  // Counting stops at two, since only "more than one" matters, so an owner holding a single
  // instance gives false.
  for (int i = 0; i < owner->ComponentCount() && found < 2; ++i) {
    if (owner->Components(i)->InheritsFrom(*cls)) {
      ++found;
    }
  }
  return found > 1;
}
