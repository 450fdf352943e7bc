/*
 * Builds an ownership tree: an owner lists its components in fComponents and each points back
 * through fOwner, so freeing an owner frees everything it owns. A named component is also bound to
 * the owner's published field of the same name, cleared before a rename and set again after it.
 * Free notifications are links kept on both sides: when either component is destroyed, the other
 * is sent Notification with opRemove, which drops the link. A process-wide callback, kept under a
 * mutex, resolves component names for FindGlobalComponent.
 */
#include "framework/classes/Component.h"

#include <algorithm>
#include <mutex>

#include "framework/classes/FormResource.h"
#include "framework/rtl/SysUtils.h"
#include "platform/core/Check.h"

namespace {

[[noreturn]] void IndexError(int index) {
  throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

bool IsLetter(char c) {
  // Only ASCII letters and the underscore count.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

struct GlobalFinder {
  std::mutex mutex;
  std::function<TComponent*(const std::string&)> finder;
};

GlobalFinder& TheFinder() {
  // A function-local static, created once on first use; C++ makes that initialisation thread-safe.
  static GlobalFinder f;
  return f;
}

}  // namespace

bool IsValidIdent(std::string_view name) {
  // "Edit1" and "_x" pass; "1Edit" and "" do not.
  if (name.empty() || !IsLetter(name[0])) {
    return false;
  }
  return std::all_of(name.begin(), name.end(), [](char c) { return IsLetter(c) || (c >= '0' && c <= '9'); });
}

void SetFindGlobalComponent(std::function<TComponent*(const std::string& name)> finder) {
  GlobalFinder& f = TheFinder();
  std::lock_guard<std::mutex> lock(f.mutex);
  f.finder = std::move(finder);
}

TComponent* FindGlobalComponent(const std::string& name) {
  std::function<TComponent*(const std::string&)> finder;
  {
    GlobalFinder& f = TheFinder();
    std::lock_guard<std::mutex> lock(f.mutex);
    finder = f.finder;
  }
  // The callback is copied under the lock and called outside it, so a finder that calls
  // SetFindGlobalComponent cannot deadlock on the mutex.
  return finder ? finder(name) : nullptr;
}

void TComponent::Publish(Publisher<TComponent>& p) {
  // The name is skipped by property streaming; a Tag of 0 is not written.
  p.Property("Name", &TComponent::Name, &TComponent::SetName).Stored(false);
  p.Property("Tag", &TComponent::Tag, &TComponent::SetTag).Default(0);
}

TComponent::TComponent(TComponent* owner) {
  if (owner != nullptr) {
    owner->InsertComponent(this);
  }
}

TComponent::~TComponent() {
  // The whole subtree is marked as destroying before anything is taken apart.
  Destroying();
  while (!fFreeNotifies.empty()) {
    TComponent* other = fFreeNotifies.back();
    // Popped before the other side is told, so its RemoveFreeNotification finds nothing left to
    // unlink here and the loop always shrinks.
    fFreeNotifies.pop_back();
    other->Unlink(this);
    other->Notification(this, opRemove);
  }
  // Owned components go first; only then does this one leave its owner, which notifies the owner's
  // tree.
  DestroyComponents();
  if (fOwner != nullptr) {
    fOwner->RemoveComponent(this);
  }
}

TComponent* TComponent::Components(int index) const {
  if (index < 0 || index >= ComponentCount()) {
    IndexError(index);
  }
  return fComponents[static_cast<std::size_t>(index)];
}

int TComponent::ComponentIndex() const {
  if (fOwner == nullptr) {
    return -1;
  }
  auto it = std::find(fOwner->fComponents.begin(), fOwner->fComponents.end(), this);
  return static_cast<int>(it - fOwner->fComponents.begin());
}

void TComponent::SetComponentIndex(int index) {
  if (fOwner == nullptr) {
    return;
  }
  std::vector<TComponent*>& list = fOwner->fComponents;
  const int count = static_cast<int>(list.size());
  // The component itself is in the list, so count is at least one: with three components, index 7
  // becomes 2.
  index = std::clamp(index, 0, count - 1);
  list.erase(list.begin() + ComponentIndex());
  list.insert(list.begin() + index, this);
}

TComponent* TComponent::FindComponent(const std::string& name) const {
  // An empty name matches nothing, not even unnamed components.
  if (name.empty()) {
    return nullptr;
  }
  for (TComponent* c : fComponents) {
    // The comparison ignores case.
    if (SameText(c->fName, name)) {
      return c;
    }
  }
  return nullptr;
}

void TComponent::SetName(const std::string& name) {
  // The comparison is exact, so a change of case alone still renames.
  if (fName == name) {
    return;
  }
  if (!name.empty() && !IsValidIdent(name)) {
    throw EComponentError("'" + name + "' is not a valid component name");
  }
  if (fOwner != nullptr) {
    fOwner->ValidateRename(this, fName, name);
  } else {
    // Without an owner, the component is asked itself; in this base class, a null component means
    // no check.
    ValidateRename(nullptr, fName, name);
  }
  // The old name's field is cleared before the name changes, then the new name's field is bound.
  SetReference(false);
  fName = name;
  SetReference(true);
}

void TComponent::ValidateRename(TComponent* component, const std::string& oldName,
                                const std::string& newName) {
  // Only the owner's own components are checked, and a rename that changes only case passes.
  if (component != nullptr && !SameText(oldName, newName) && component->fOwner == this) {
    TComponent* other = FindComponent(newName);
    if (other != nullptr && other != component) {
      throw EComponentError("A component named " + newName + " already exists");
    }
  }
}

void TComponent::SetReference(bool enable) {
  if (fOwner == nullptr || fName.empty()) {
    return;
  }
  const FieldInfo* field = FindField(fOwner->ClassType(), fName);
  if (field == nullptr) {
    return;
  }
  if (!enable) {
    field->Set(*fOwner, nullptr);
  } else if (InheritsFrom(field->FieldClass())) {
    field->Set(*fOwner, this);
  }
}

void TComponent::SetDesigning(bool designing) {
  if (designing) {
    fState.Include(csDesigning);
  } else {
    fState.Exclude(csDesigning);
  }
  for (TComponent* c : fComponents) {
    c->SetDesigning(designing);
  }
}

void TComponent::Insert(TComponent* component) {
  fComponents.push_back(component);
  // Insert and Remove touch only the list and the back pointer, with no notification or field
  // binding.
  component->fOwner = this;
}

void TComponent::Remove(TComponent* component) {
  auto it = std::find(fComponents.begin(), fComponents.end(), component);
  if (it != fComponents.end()) {
    fComponents.erase(it);
  }
  component->fOwner = nullptr;
}

void TComponent::InsertComponent(TComponent* component) {
  OSTWICK_CHECK(component != nullptr && component != this, "a component is inserted into another one");
  if (component->fOwner != nullptr) {
    // If the name check below then throws, the component has already left its old owner and stays
    // without one.
    component->fOwner->RemoveComponent(component);
  }
  // A name the new owner already has is refused here too (renames are checked by ValidateRename).
  if (!component->fName.empty() && FindComponent(component->fName) != nullptr) {
    throw EComponentError("A component named " + component->fName + " already exists");
  }
  Insert(component);
  component->SetReference(true);
  if (fState.Contains(csDesigning)) {
    component->SetDesigning(true);
  }
  // Notification also passes down to every component this one owns.
  Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
  // Observers are told while the component is still attached and its field still bound.
  Notification(component, opRemove);
  component->SetReference(false);
  Remove(component);
}

void TComponent::DestroyComponents() {
  while (!fComponents.empty()) {
    TComponent* c = fComponents.back();
    // Components someone keeps a reference to are removed with a notification; the rest simply go.
    if (!c->fFreeNotifies.empty()) {
      RemoveComponent(c);
    } else {
      c->SetReference(false);
      Remove(c);
    }
    // The component is already detached, so its destructor finds no owner to remove itself from.
    c->Free();
  }
}

void TComponent::Destroying() {
  // Guards against marking, and walking, the same subtree twice.
  if (fState.Contains(csDestroying)) {
    return;
  }
  fState.Include(csDestroying);
  for (TComponent* c : fComponents) {
    c->Destroying();
  }
}

void TComponent::FreeNotification(TComponent* component) {
  if (component == nullptr || component == this) {
    return;
  }
  // Both sides get the link, each only once, however many times this is called.
  if (std::find(fFreeNotifies.begin(), fFreeNotifies.end(), component) == fFreeNotifies.end()) {
    fFreeNotifies.push_back(component);
  }
  if (std::find(component->fFreeNotifies.begin(), component->fFreeNotifies.end(), this) ==
      component->fFreeNotifies.end()) {
    component->fFreeNotifies.push_back(this);
  }
}

void TComponent::RemoveFreeNotification(TComponent* component) {
  if (component == nullptr) {
    return;
  }
  Unlink(component);
  component->Unlink(this);
}

void TComponent::Unlink(TComponent* component) {
  auto it = std::find(fFreeNotifies.begin(), fFreeNotifies.end(), component);
  if (it != fFreeNotifies.end()) {
    fFreeNotifies.erase(it);
  }
}

void TComponent::Loaded() {
  fState.Exclude(csLoading);
}

void TComponent::Notification(TComponent* component, TOperation operation) {
  if (operation == opRemove && component != nullptr) {
    // The link to a departing component is dropped before the notice is passed down.
    RemoveFreeNotification(component);
  }
  // Owned components may go while they are told; walk from the end and stay inside the list.
  int i = ComponentCount() - 1;
  while (i >= 0) {
    fComponents[static_cast<std::size_t>(i)]->Notification(component, operation);
    --i;
    // If components went during the call, the index is pulled back inside the shorter list.
    if (i >= ComponentCount()) {
      i = ComponentCount() - 1;
    }
  }
}

void TComponent::ReadState(TReader& reader) {
  // Reading the component's data is left to the reader.
  reader.ReadData(this);
}

void TComponent::WriteState(TWriter& writer) {
  writer.WriteData(this);
}

// This base class has no children to stream.
void TComponent::GetChildren(const TGetChildProc& /*proc*/, TComponent* /*root*/) {}
