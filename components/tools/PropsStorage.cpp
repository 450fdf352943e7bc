// Published-property storage.
#include "components/tools/PropsStorage.h"

#include <cmath>
#include <map>

#include "framework/classes/Collection.h"
#include "framework/controls/Forms.h"
#include "framework/rtl/SysUtils.h"

namespace {

// Nested objects deeper than this are not followed (a property chain that leads back to its start).
constexpr int kMaxDepth = 16;
// The most items read for a string list when the section's keys are not known.
constexpr int kMaxListItems = 1 << 16;

// Returns the value in general format with 7, 15 or 18 significant digits for single, double or
// extended floats. The locale's decimal separator is then replaced by '.', so the stored text does
// not depend on the locale. For example, with a comma separator "1,5" is stored as "1.5".
std::string FloatText(long double value, TFloatType type) {
  const int precision = type == ftSingle ? 7 : type == ftDouble ? 15 : 18;
  std::string text = FloatToStrF(static_cast<double>(value), ffGeneral, precision, 0);
  for (char& c : text) {
    if (c == FormatSettings.DecimalSeparator) {
      c = '.';
    }
  }
  return text;
}

// Reverses FloatText: each '.' becomes the locale's separator before parsing, so "2.25" reads as
// "2,25" under a comma locale. Infinite and NaN results are rejected. On any failure, value is
// left untouched and false is returned.
bool ParseFloat(std::string text, long double& value) {
  for (char& c : text) {
    if (c == '.') {
      c = FormatSettings.DecimalSeparator;
    }
  }
  double parsed = 0;
  if (!TryStrToFloat(text, parsed) || !std::isfinite(parsed)) {
    return false;
  }
  value = parsed;
  return true;
}

// The names of a set's members, split at blanks, commas and brackets; words that name no member are
// skipped.
std::uint32_t ParseSet(const TypeInfo& setType, const std::string& text) {
  // Each member name maps to one bit of a 32-bit mask. Values outside 0..31 and negative results
  // (no such member) set no bit. For example, "[a, c]" with a = 0 and c = 2 gives 0b101 = 5.
  const TypeInfo& element = *setType.ElementType();
  std::uint32_t mask = 0;
  std::size_t i = 0;
  auto separator = [](char c) { return c == ' ' || c == ',' || c == '[' || c == ']'; };
  while (i < text.size()) {
    if (separator(text[i])) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < text.size() && !separator(text[j])) {
      ++j;
    }
    const int value = element.EnumValue(std::string_view(text).substr(i, j - i));
    if (value >= 0 && value < 32) {
      mask |= std::uint32_t{1} << value;
    }
    i = j;
  }
  return mask;
}

}  // namespace

// ---- TPropInfoList --------------------------------------------------------------------------------------

TPropInfoList::TPropInfoList(const TObject& obj) {
  // Skips unknown kinds and methods, so event handlers never reach SaveProperty or
  // RestoreProperty.
  for (const PropInfo* prop : GetPropList(obj.ClassType())) {
    if (prop->Kind() != tkUnknown && prop->Kind() != tkMethod) {
      fProps.push_back(prop);
    }
  }
}

// Linear scan in the framework's order, so the first match wins when names differ only in case.
const PropInfo* TPropInfoList::FindByName(std::string_view name) const {
  for (const PropInfo* prop : fProps) {
    if (SameText(prop->Name(), std::string(name))) {
      return prop;
    }
  }
  return nullptr;
}

// ---- List items -----------------------------------------------------------------------------------------

std::string CreateStoredItem(const std::string& component, const std::string& property) {
  if (component.empty() || property.empty()) {
    return {};
  }
  return component + "." + property;
}

bool ParseStoredItem(const std::string& item, std::string& component, std::string& property) {
  // Splits only at the first dot. "Grid.Font.Name" gives the component "Grid" and the property
  // "Font.Name". Both parts are trimmed before the emptiness check.
  const std::size_t dot = item.find('.');
  if (dot == std::string::npos) {
    return false;
  }
  component = Trim(item.substr(0, dot));
  property = Trim(item.substr(dot + 1));
  return !component.empty() && !property.empty();
}

bool ReplaceComponentName(std::string& item, const std::string& newName) {
  std::string component, property;
  if (!ParseStoredItem(item, component, property)) {
    return false;
  }
  // Only the property part of the old item survives. An empty newName makes CreateStoredItem
  // return an empty item while this still reports true.
  item = CreateStoredItem(newName, property);
  return true;
}

// Looks only among Screen's forms; the first case-insensitive name match is returned.
TComponent* FindFormOrDataModule(const std::string& name) {
  for (int i = 0; i < Screen->FormCount(); ++i) {
    if (SameText(Screen->Forms(i)->Name(), name)) {
      return Screen->Forms(i);
    }
  }
  return nullptr;
}

void UpdateStoredList(TStrings* list) {
  // Walks backwards so Delete(i) never shifts an item that is still to be visited. An item
  // survives only if its object is non-null, it parses, and the component has a non-empty name.
  // For example, "Edit1.Text" whose component is now named NameEdit becomes "NameEdit.Text".
  for (int i = list->Count() - 1; i >= 0; --i) {
    auto* component = static_cast<TComponent*>(list->Objects(i));
    std::string item = list->Strings(i);
    if (component != nullptr && ReplaceComponentName(item, component->Name()) && !component->Name().empty()) {
      list->Put(i, item);
    } else {
      list->Delete(i);
    }
  }
}

// ---- TPropsStorage: callbacks ---------------------------------------------------------------------------

std::string TPropsStorage::ReadValue(const std::string& section, const std::string& key,
                                     const std::string& defaultValue) {
  // With no callback this returns an empty string, not defaultValue.
  return OnReadValue ? OnReadValue(section, key, defaultValue) : std::string();
}

void TPropsStorage::WriteValue(const std::string& section, const std::string& key, const std::string& value) {
  if (OnWriteValue) {
    OnWriteValue(section, key, value);
  }
}

void TPropsStorage::ClearSection(const std::string& section) {
  if (OnClearSection) {
    OnClearSection(section);
  }
}

std::string TPropsStorage::KeyName(const PropInfo& prop) const {
  // For example, Prefix "Edit1_" and property Text give the key "Edit1_Text".
  return Prefix + prop.Name();
}

std::unique_ptr<TPropsStorage> TPropsStorage::CreateSubStorage() {
  // Virtual so that a derived storage can supply sub-storages of its own kind for the nested
  // passes in NestedPass.
  return std::make_unique<TPropsStorage>();
}

// ---- Lists of properties --------------------------------------------------------------------------------

void TPropsStorage::SaveListed(TComponent* form, TStrings* list) {
  // Pruning the list first guarantees every remaining object is a named component, which the
  // dereference below relies on. The map is keyed by the upper-cased name, so each component's
  // property list is built once and the lookups below ignore case.
  UpdateStoredList(list);
  std::map<std::string, TPropInfoList> props;  // by upper-cased component name
  for (int i = 0; i < list->Count(); ++i) {
    auto* component = static_cast<TComponent*>(list->Objects(i));
    props.try_emplace(UpperCase(component->Name()), *component);
  }
  // Root lets ComponentRefText write references owned by the form as bare names. It is reset on
  // both the normal and the exception path, so it is set only during the call.
  Root = form;
  try {
    for (int i = 0; i < list->Count(); ++i) {
      std::string name, property;
      if (!ParseStoredItem(list->Strings(i), name, property)) {
        continue;
      }
      Obj = static_cast<TComponent*>(list->Objects(i));
      // Gives keys of the form Component_Property.
      Prefix = name + "_";
      // An unknown property name makes FindByName return null, and SaveProperty then does nothing.
      SaveProperty(props.at(UpperCase(name)).FindByName(property));
    }
  } catch (...) {
    Root = nullptr;
    throw;
  }
  Root = nullptr;
}

void TPropsStorage::RestoreListed(TComponent* form, TStrings* list) {
  // No exception guard is needed here, because RestoreProperty swallows every error itself.
  UpdateStoredList(list);
  std::map<std::string, TPropInfoList> props;
  for (int i = 0; i < list->Count(); ++i) {
    auto* component = static_cast<TComponent*>(list->Objects(i));
    props.try_emplace(UpperCase(component->Name()), *component);
  }
  Root = form;
  for (int i = 0; i < list->Count(); ++i) {
    std::string name, property;
    if (!ParseStoredItem(list->Strings(i), name, property)) {
      continue;
    }
    Obj = static_cast<TComponent*>(list->Objects(i));
    Prefix = name + "_";
    RestoreProperty(props.at(UpperCase(name)).FindByName(property));
  }
  Root = nullptr;
}

// ---- One property ---------------------------------------------------------------------------------------

std::string TPropsStorage::ComponentRefText(TComponent* component) const {
  if (component == nullptr) {
    return "(null)";
  }
  TComponent* owner = component->Owner();
  // References to unowned components or to components of Root are written as bare names; others
  // are written as "Owner.Name". An unnamed owner uses its class name without a leading T, so an
  // unnamed TDataModule1 owner gives "DataModule1.Table1".
  if (owner == nullptr || owner == Root) {
    return component->Name();
  }
  std::string ownerName = owner->Name();
  if (ownerName.empty()) {
    ownerName = owner->ClassName();
    if (!ownerName.empty() && (ownerName[0] == 'T' || ownerName[0] == 't')) {
      ownerName.erase(0, 1);
    }
  }
  return Format("%s.%s", ownerName, component->Name());
}

std::string TPropsStorage::ValueText(const PropInfo& prop) {
  // Kinds not listed in this switch (objects, string lists and others) yield an empty text.
  TObject& obj = *Obj;
  switch (prop.Kind()) {
    case tkInteger:
    case tkInt64:
      return IntToStr(GetOrdProp(obj, prop));
    case tkChar:
      return std::string(1, static_cast<char>(GetOrdProp(obj, prop)));
    case tkEnumeration:
      return prop.PropType().EnumName(GetOrdProp(obj, prop));
    case tkFloat:
      return FloatText(GetFloatProp(obj, prop), prop.PropType().FloatType());
    case tkString:
      return GetStrProp(obj, prop);
    case tkSet:
      return SetToString(prop.PropType(), static_cast<std::uint32_t>(GetOrdProp(obj, prop)));
    default:
      return {};
  }
}

void TPropsStorage::SaveProperty(const PropInfo* prop) {
  if (prop == nullptr || Obj == nullptr) {
    return;
  }
  std::string text;
  // Objects and string lists write their own keys or sections. Only references and simple values
  // leave text for the single key below.
  if (prop->Kind() == tkClass) {
    if (prop->IsComponentReference()) {
      text = ComponentRefText(static_cast<TComponent*>(GetObjectProp(*Obj, *prop)));
    } else {
      SaveObject(*prop);
    }
  } else if (prop->Kind() == tkStrings) {
    if (TStrings* list = GetStringsProp(*Obj, *prop)) {
      SaveStrings(*prop, list);
    }
  } else {
    text = Trim(ValueText(*prop));
  }
  // Empty text is skipped except for string properties, so an emptied string is still written.
  // Nested objects and lists, whose text stays empty, get no key here.
  if (text.empty() && prop->Kind() != tkString) {
    return;
  }
  WriteValue(Section, KeyName(*prop), text);
}

void TPropsStorage::RestoreProperty(const PropInfo* prop) {
  if (prop == nullptr || Obj == nullptr) {
    return;
  }
  try {
    const bool object = prop->Kind() == tkClass || prop->Kind() == tkStrings;
    // The key is always read; the current value only serves as its default.
    const std::string current = object ? std::string() : Trim(ValueText(*prop));
    const std::string text = Trim(ReadValue(Section, KeyName(*prop), current));
    if (prop->Kind() == tkClass) {
      // Only component references use text; other objects ignore it and restore their nested keys.
      RestoreObject(*prop, text);
    } else if (prop->Kind() == tkStrings) {
      if (TStrings* list = GetStringsProp(*Obj, *prop)) {
        RestoreStrings(*prop, list);
      }
    } else {
      SetValueText(*prop, text);
    }
  } catch (...) {
    // A value that does not fit leaves the property as it was.
  }
}

// Integer, char, enumeration and float texts that do not convert leave the property unchanged.
// Strings are always assigned, even when empty. A char takes only the first character, so "xyz"
// gives 'x'.
void TPropsStorage::SetValueText(const PropInfo& prop, const std::string& text) {
  TObject& obj = *Obj;
  switch (prop.Kind()) {
    case tkInteger:
    case tkInt64: {
      std::int64_t value = 0;
      if (TryStrToInt64(text, value)) {
        SetOrdProp(obj, prop, value);
      }
      break;
    }
    case tkChar:
      if (!text.empty()) {
        SetOrdProp(obj, prop, static_cast<unsigned char>(text[0]));
      }
      break;
    case tkEnumeration:
      if (int value = prop.PropType().EnumValue(text); value >= 0) {
        SetOrdProp(obj, prop, value);
      }
      break;
    case tkFloat: {
      long double value = 0;
      if (ParseFloat(text, value)) {
        SetFloatProp(obj, prop, value);
      }
      break;
    }
    case tkString:
      SetStrProp(obj, prop, text);
      break;
    case tkSet:
      SetOrdProp(obj, prop, ParseSet(prop.PropType(), text));
      break;
    default:
      break;
  }
}

void TPropsStorage::SetComponentRef(const PropInfo& prop, const std::string& text) {
  if (text.empty()) {
    return;
  }
  // "(null)" clears the reference, with case ignored.
  if (SameText(text, "(null)")) {
    SetObjectProp(*Obj, prop, nullptr);
    return;
  }
  const std::size_t dot = text.find('.');
  const std::string ownerName = dot == std::string::npos ? std::string() : Trim(text.substr(0, dot));
  const std::string name = Trim(dot == std::string::npos ? text : text.substr(dot + 1));
  // A bare name is looked up in Root and "Owner.Name" among Screen's forms. Sub-storages never get
  // a Root, so there a bare name finds no owner and the property stays as it was. For example,
  // "DataModule1.Table1" means component Table1 of the form named DataModule1.
  TComponent* owner = ownerName.empty() ? Root : FindFormOrDataModule(ownerName);
  if (owner != nullptr) {
    SetObjectProp(*Obj, prop, owner->FindComponent(name));
  }
}

void TPropsStorage::SaveObject(const PropInfo& prop) {
  TObject* value = GetObjectProp(*Obj, prop);
  if (value == nullptr) {
    return;
  }
  // A collection's items are stored in their own section, and then the collection's own properties
  // are stored as nested keys too.
  if (auto* collection = ClassCast<TCollection>(value)) {
    SaveCollection(prop, collection);
  }
  // Nested keys join the key and the property name. For example, "Edit1_Font" and Name give
  // "Edit1_FontName".
  NestedPass(value, KeyName(prop), Section, true);
}

void TPropsStorage::RestoreObject(const PropInfo& prop, const std::string& text) {
  if (prop.IsComponentReference()) {
    SetComponentRef(prop, text);
    return;
  }
  TObject* value = GetObjectProp(*Obj, prop);
  if (value == nullptr) {
    return;
  }
  if (auto* collection = ClassCast<TCollection>(value)) {
    RestoreCollection(prop, collection);
  }
  NestedPass(value, KeyName(prop), Section, false);
}

void TPropsStorage::SaveStrings(const PropInfo& prop, TStrings* list) {
  // For example, Section "Form1" and key "Memo1_Lines" give the section "Form1.Memo1_Lines".
  const std::string section = Section + "." + KeyName(prop);
  // Clearing first removes items left over from a longer earlier list. An empty list therefore
  // leaves no Count key, and a restore reads 0.
  ClearSection(section);
  if (list->Count() == 0) {
    return;
  }
  WriteValue(section, "Count", IntToStr(list->Count()));
  for (int i = 0; i < list->Count(); ++i) {
    WriteValue(section, "Item" + IntToStr(i), list->Strings(i));
  }
}

void TPropsStorage::RestoreStrings(const PropInfo& prop, TStrings* list) {
  const std::string section = Section + "." + KeyName(prop);
  // A missing or non-numeric Count reads as 0.
  int count = StrToIntDef(Trim(ReadValue(section, "Count", "0")), 0);
  // A count beyond the items the section holds is limited to them.
  int limit = kMaxListItems;
  if (OnSectionKeys) {
    limit = 0;
    for (const std::string& key : OnSectionKeys(section)) {
      // The limit is the number of keys other than Count. For example, Count = 100 with only
      // Item0..Item2 present restores 3 items.
      limit += SameText(key, "Count") ? 0 : 1;
    }
  }
  count = std::min(count, limit);
  // A zero count leaves the list as it was rather than clearing it.
  if (count <= 0) {
    return;
  }
  // EndUpdate runs on the exception path too, so the list is never left inside an update.
  list->BeginUpdate();
  try {
    list->Clear();
    for (int i = 0; i < count; ++i) {
      list->Add(ReadValue(section, "Item" + IntToStr(i), ""));
    }
  } catch (...) {
    list->EndUpdate();
    throw;
  }
  list->EndUpdate();
}

void TPropsStorage::SaveCollection(const PropInfo& prop, TCollection* collection) {
  const std::string section = Section + "." + KeyName(prop);
  ClearSection(section);
  for (int i = 0; i < collection->Count(); ++i) {
    // Each item's properties get keys such as "Item0_Width" in the collection's section.
    NestedPass(collection->Items(i), "Item" + IntToStr(i) + "_", section, true);
  }
}

void TPropsStorage::RestoreCollection(const PropInfo& prop, TCollection* collection) {
  const std::string section = Section + "." + KeyName(prop);
  collection->BeginUpdate();
  try {
    // Only existing items are restored. The item count is not changed, and stored items beyond it
    // are ignored.
    for (int i = 0; i < collection->Count(); ++i) {
      NestedPass(collection->Items(i), "Item" + IntToStr(i) + "_", section, false);
    }
  } catch (...) {
    collection->EndUpdate();
    throw;
  }
  collection->EndUpdate();
}

void TPropsStorage::NestedPass(TObject* obj, const std::string& prefix, const std::string& section,
                               bool save) {
  // Each level adds one to fDepth, so past kMaxDepth levels the object is silently skipped.
  if (fDepth >= kMaxDepth) {
    return;
  }
  std::unique_ptr<TPropsStorage> sub = CreateSubStorage();
  sub->Obj = obj;
  sub->Prefix = prefix;
  sub->Section = section;
  sub->fDepth = fDepth + 1;
  // The sub-storage receives only the callbacks its direction needs. Root, and the Obj of this
  // storage, are not passed on.
  if (save) {
    sub->OnWriteValue = OnWriteValue;
    sub->OnClearSection = OnClearSection;
  } else {
    sub->OnReadValue = OnReadValue;
    sub->OnSectionKeys = OnSectionKeys;
  }
  TPropInfoList props(*obj);
  for (int i = 0; i < props.Count(); ++i) {
    if (save) {
      sub->SaveProperty(props.Item(i));
    } else {
      sub->RestoreProperty(props.Item(i));
    }
  }
}
