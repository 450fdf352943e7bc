// Components: objects with an owner that frees them, a name unique among their siblings, removal
// notifications, and a life cycle that form resources drive (csLoading, csReading, Loaded).
//
// C++ differs from the system's language in two places that component classes must mind:
// - Destruction runs the most derived destructor first, and the owned components are freed by
//   ~TComponent, after the derived members are gone. A class whose owned components (or children)
//   reach back into its own members while they go calls DestroyComponents() first in its destructor.
//   Components are freed with Free() (or by their owner), which marks them csDestroying beforehand.
// - A component passed an owner announces itself (opInsert) from the TComponent constructor, before its
//   own class is constructed: receivers see it as a plain TComponent then. Likewise a form reads its
//   resource once it is fully constructed (its fields and ClassType are its own only then).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/classes/Persistent.h"

enum TOperation { opInsert, opRemove };

enum TComponentStateFlag { csLoading, csReading, csDestroying, csDesigning };
using TComponentState = TSet<TComponentStateFlag>;

using TGetChildProc = std::function<void(TComponent* child)>;

class TComponent : public TPersistent {
  OSTWICK_CLASS(TComponent, TPersistent)

 public:
  // Create(AOwner): the owner (may be null) takes the new component and frees it with itself.
  explicit TComponent(TComponent* owner);
  // Notifies those that asked for a free notification, frees the owned components (last first) and leaves
  // the owner, which notifies the siblings. Classes whose owned components need the derived part of
  // this object alive while they go call DestroyComponents() first in their own destructor.
  ~TComponent() override;
  void BeforeDestruction() override { Destroying(); }

  static void Publish(Publisher<TComponent>& p);

  TComponent* Owner() const { return fOwner; }
  int ComponentCount() const { return static_cast<int>(fComponents.size()); }
  // EListError("List index out of bounds (i)") outside 0..ComponentCount-1.
  TComponent* Components(int index) const;
  // The position in the owner's list, -1 without owner.
  int ComponentIndex() const;
  void SetComponentIndex(int index);
  // The owned component of that name (ASCII case ignored), or null.
  TComponent* FindComponent(const std::string& name) const;

  const std::string& Name() const { return fName; }
  // Raises EComponentError for a name that is not an identifier ("'x' is not a valid component name") or
  // that a sibling already has ("A component named X already exists"). Keeps the owner's field of the
  // name (a form's Button1) pointing at this component.
  virtual void SetName(const std::string& name);
  std::intptr_t Tag() const { return fTag; }
  void SetTag(std::intptr_t tag) { fTag = tag; }

  TComponentState ComponentState() const { return fState; }
  // Design mode for this component and the ones it owns.
  void SetDesigning(bool designing);

  void InsertComponent(TComponent* component);
  void RemoveComponent(TComponent* component);
  // Frees every owned component, last first.
  void DestroyComponents();
  // Marks this component and the ones it owns as csDestroying.
  void Destroying();

  // Asks for Notification(component, opRemove) when component goes (and tells component the same of this).
  void FreeNotification(TComponent* component);
  void RemoveFreeNotification(TComponent* component);

  // ---- Streaming ----
  // Reads this component's properties and children from the reader (the reader calls it once the
  // component exists). Controls take their parent from reader.Parent() first.
  virtual void ReadState(TReader& reader);
  // Writes this component's properties and children.
  virtual void WriteState(TWriter& writer);
  // The components written as children of this one when it is written (the base has none).
  virtual void GetChildren(const TGetChildProc& proc, TComponent* root);
  // The owner of components read as children of this one (null: the root), and their reading parent.
  virtual TComponent* GetChildOwner() { return nullptr; }
  virtual TComponent* GetChildParent() { return this; }
  // Controls have a parent besides their owner; the reader calls SetParentComponent with the enclosing
  // object of the resource.
  virtual bool HasParent() const { return false; }
  virtual TComponent* GetParentComponent() const { return nullptr; }
  virtual void SetParentComponent(TComponent* /*parent*/) {}

  std::string GetNamePath() const override { return fName; }

  // After a form resource was read into this component (and its owner's tree): clears csLoading.
  virtual void Loaded();
  // Tells of a component inserted into or removed from the owner tree, or of a freed component that asked
  // for a free notification. The base passes it on to every owned component; overrides that hold
  // references clear them on opRemove and call the inherited Notification.
  virtual void Notification(TComponent* component, TOperation operation);

 protected:
  // Raises EComponentError when a sibling already has newName.
  virtual void ValidateRename(TComponent* component, const std::string& oldName, const std::string& newName);
  void SetReference(bool enable);

 private:
  friend class TReader;
  void Insert(TComponent* component);
  void Remove(TComponent* component);
  void Unlink(TComponent* component);

  TComponent* fOwner = nullptr;
  std::vector<TComponent*> fComponents;
  std::vector<TComponent*> fFreeNotifies;
  std::string fName;
  std::intptr_t fTag = 0;
  TComponentState fState;
};

// True when name is an identifier: a letter or "_", then letters, digits or "_".
bool IsValidIdent(std::string_view name);

// How form resources find components of other roots ("Form2.Button1"): the application sets a finder of
// roots by name. Without one, such references are not found.
void SetFindGlobalComponent(std::function<TComponent*(const std::string& name)> finder);
TComponent* FindGlobalComponent(const std::string& name);
