// Published-property storage: turns published property values into settings texts and back, by the
// framework's registry of published properties (framework/classes/Properties.h).
//
// A form storage lists its properties as "Component.Property" items; each is kept in the placement's
// section under the key Component_Property:
//
//   integers, colours    decimal                    (clBtnFace is -2147483633)
//   characters           the character
//   enumerations         the value's name            ("True", "alClient")
//   floats               general format, "." separator, 7/15/18 digits for single/double/extended
//   strings              the text
//   sets                 "[a,b]"
//   component references "(null)", "Name" (the form's or an unowned component), "Owner.Name"
//   string lists         a section "<section>.<key>" with Count and Item0, Item1, ...
//   collections          a section "<section>.<key>" with Item0_<property>, ...
//   other objects        their own properties under the key followed by the property name, nested
//
// Events are never stored. Reading never stops on a bad value: a text that does not convert leaves its
// property as it was.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/classes/Component.h"

using TReadValueEvent = std::function<std::string(const std::string& section, const std::string& key,
                                                  const std::string& defaultValue)>;
using TWriteValueEvent =
    std::function<void(const std::string& section, const std::string& key, const std::string& value)>;
using TClearSectionEvent = std::function<void(const std::string& section)>;
using TSectionKeysEvent = std::function<std::vector<std::string>(const std::string& section)>;

// The published properties of one object, in the framework's order, without events.
class TPropInfoList {
 public:
  explicit TPropInfoList(const TObject& obj);
  int Count() const { return static_cast<int>(fProps.size()); }
  const PropInfo* Item(int index) const { return fProps.at(static_cast<std::size_t>(index)); }
  // The first property of that name, ASCII case ignored; null when none.
  const PropInfo* FindByName(std::string_view name) const;

 private:
  std::vector<const PropInfo*> fProps;
};

class TPropsStorage {
 public:
  TPropsStorage() = default;
  virtual ~TPropsStorage() = default;
  TPropsStorage(const TPropsStorage&) = delete;
  TPropsStorage& operator=(const TPropsStorage&) = delete;

  // The object whose properties are read and written.
  TObject* Obj = nullptr;
  // The form the items of a list name components of; set only while a list is processed.
  TComponent* Root = nullptr;
  // Put in front of every property name to form a key.
  std::string Prefix;
  std::string Section;
  TReadValueEvent OnReadValue;
  TWriteValueEvent OnWriteValue;
  TClearSectionEvent OnClearSection;
  // The keys a section holds; a list's stored count is limited to them when it is set.
  TSectionKeysEvent OnSectionKeys;

  // Saves / restores the listed properties of the form's components (items "Component.Property").
  void SaveListed(TComponent* form, TStrings* list);
  void RestoreListed(TComponent* form, TStrings* list);
  // One property of Obj; nothing for null. Saving passes errors on; restoring ignores them.
  void SaveProperty(const PropInfo* prop);
  void RestoreProperty(const PropInfo* prop);

 protected:
  virtual std::string ReadValue(const std::string& section, const std::string& key,
                                const std::string& defaultValue);
  virtual void WriteValue(const std::string& section, const std::string& key, const std::string& value);
  virtual void ClearSection(const std::string& section);
  virtual std::string KeyName(const PropInfo& prop) const;
  virtual std::unique_ptr<TPropsStorage> CreateSubStorage();

 private:
  std::string ValueText(const PropInfo& prop);
  void SetValueText(const PropInfo& prop, const std::string& text);
  std::string ComponentRefText(TComponent* component) const;
  void SetComponentRef(const PropInfo& prop, const std::string& text);
  void SaveStrings(const PropInfo& prop, TStrings* list);
  void RestoreStrings(const PropInfo& prop, TStrings* list);
  void SaveCollection(const PropInfo& prop, TCollection* collection);
  void RestoreCollection(const PropInfo& prop, TCollection* collection);
  // The properties of obj through a sub-storage with the given prefix and section.
  void NestedPass(TObject* obj, const std::string& prefix, const std::string& section, bool save);
  void SaveObject(const PropInfo& prop);
  void RestoreObject(const PropInfo& prop, const std::string& text);
  int fDepth = 0;
};

// ---- Items of a stored-properties list --------------------------------------------------------------------

// "Component.Property"; empty when either part is empty.
std::string CreateStoredItem(const std::string& component, const std::string& property);
// Splits an item at its first full stop; false when it has none or either trimmed part is empty.
bool ParseStoredItem(const std::string& item, std::string& component, std::string& property);
// The item with another component part (the property part trimmed); false for a malformed item.
bool ReplaceComponentName(std::string& item, const std::string& newName);
// The program's form of that name (ASCII case ignored), or null.
TComponent* FindFormOrDataModule(const std::string& name);
// Items take their components' (the list's objects') current names; malformed items and items without a
// component are deleted.
void UpdateStoredList(TStrings* list);
