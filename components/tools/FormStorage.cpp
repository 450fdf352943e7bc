// Form storage: placement and published properties.
#include "components/tools/FormStorage.h"

#include "components/tools/PropsStorage.h"

TFormStorage::TFormStorage(TComponent* owner)
    : TFormPlacement(owner), fStoredProps(std::make_unique<TStringList>()) {}

TFormStorage::~TFormStorage() = default;

void TFormStorage::Publish(Publisher<TFormStorage>& p) {
  p.Property("StoredProps", &TFormStorage::StoredProps);
}

// Besides copying the list, asks each component attached to an item to notify this storage when it
// is freed, so Notification can drop that item.
void TFormStorage::SetStoredProps(TStrings* value) {
  fStoredProps->Assign(*value);
  for (int i = 0; i < fStoredProps->Count(); ++i) {
    if (auto* component = static_cast<TComponent*>(fStoredProps->Objects(i))) {
      component->FreeNotification(this);
    }
  }
}

void TFormStorage::Loaded() {
  TFormPlacement::Loaded();
  // The items name components of the form; those it does not own, and malformed items, go.
  TComponent* form = Owner();
  // Walks backwards so that Delete(i) only shifts items already visited.
  for (int i = fStoredProps->Count() - 1; i >= 0; --i) {
    std::string name, property;
    TComponent* component = nullptr;
    if (form != nullptr && ParseStoredItem(fStoredProps->Strings(i), name, property)) {
      component = form->FindComponent(name);
    }
    if (component == nullptr) {
      fStoredProps->Delete(i);
      continue;
    }
    // The item keeps its component as its object, which Notification later matches by pointer.
    fStoredProps->PutObject(i, component);
    component->FreeNotification(this);
  }
}

void TFormStorage::WriteState(TWriter& writer) {
  UpdateStoredList(fStoredProps.get());
  TFormPlacement::WriteState(writer);
}

void TFormStorage::Notification(TComponent* component, TOperation operation) {
  TFormPlacement::Notification(component, operation);
  // Only removals matter, and none while this storage is itself being destroyed.
  if (operation != opRemove || ComponentState().Contains(csDestroying) || !fStoredProps) {
    return;
  }
  // Every item naming the removed component goes, duplicates included; walking backwards keeps the
  // indexes valid.
  for (int i = fStoredProps->Count() - 1; i >= 0; --i) {
    if (fStoredProps->Objects(i) == component) {
      fStoredProps->Delete(i);
    }
  }
}

// The listed properties go into the same section as the placement keys, after them.
void TFormStorage::SavePlacement() {
  TFormPlacement::SavePlacement();
  WriteStoredProps();
}

void TFormStorage::RestorePlacement() {
  TFormPlacement::RestorePlacement();
  // Marks the placement restored before the properties are read; SaveNow saves only after a
  // restore.
  SetRestored(true);
  ReadStoredProps();
}

// TPropsStorage writes and clears sections through this placement's settings access, so values go
// to the open settings object or to one opened for each access.
void TFormStorage::WriteStoredProps() {
  TPropsStorage storage;
  storage.Section = IniSection();
  storage.OnWriteValue = [this](const std::string& section, const std::string& key,
                                const std::string& value) { WriteSetting(section, key, value); };
  storage.OnClearSection = [this](const std::string& section) { EraseSettingsSection(section); };
  storage.SaveListed(Owner(), fStoredProps.get());
}

// Reads values and section keys through the same settings access that WriteStoredProps writes
// through.
void TFormStorage::ReadStoredProps() {
  try {
    TPropsStorage storage;
    storage.Section = IniSection();
    storage.OnReadValue = [this](const std::string& section, const std::string& key,
                                 const std::string& defaultValue) {
      return ReadSetting(section, key, defaultValue);
    };
    storage.OnSectionKeys = [this](const std::string& section) { return SettingsSectionKeys(section); };
    storage.RestoreListed(Owner(), fStoredProps.get());
  } catch (...) {
    // Restoring the properties never stops the restore.
  }
}
