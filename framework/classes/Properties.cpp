/*
 * Looks up published properties, handler methods and component fields along a class's parent
 * chain, and reads and writes property values through the accessor functions a PropInfo carries.
 * Each typed routine first checks that the needed accessor exists, then checks that the value fits
 * the type. Text access starts with FindPropPath, which walks a dotted path into sub-objects.
 * GetPropValue and SetPropValue then switch on the property kind and go through the typed
 * routines, so the same range and class checks apply to text. Events are bound by finding the
 * handler name among the methods of the lookup root's class, and the name is kept on the
 * TPersistent so it can be written back.
 */
#include "framework/classes/Properties.h"

#include <algorithm>
#include <cstdint>

#include "framework/classes/Collection.h"
#include "framework/classes/Component.h"
#include "framework/classes/ValueText.h"
#include "framework/rtl/SysUtils.h"

namespace {

// Shared by every conversion that rejects a value, so all callers raise the same message.
[[noreturn]] void InvalidValue() {
  throw EPropertyError("Invalid property value");
}

[[noreturn]] void NoSuchProperty(std::string_view name) {
  throw EPropertyError("Property " + std::string(name) + " does not exist");
}

// Raised when the getter of the requested kind is empty, for example GetStrProp on an integer
// property, whose getStr was never filled.
void CheckReadable(const PropInfo& prop, bool has) {
  if (!has) {
    throw EPropertyError("Property " + prop.Name() + " is not of that kind");
  }
}

// An empty setter means either that the property was published without a setter or that it belongs
// to another kind.
void CheckWritable(const PropInfo& prop, bool has) {
  if (!has) {
    throw EPropertyError("Property " + prop.Name() + " is read-only");
  }
}

// The component from which names of component references are looked up: the owner of the nearest
// component, else that component.
TComponent* LookupRoot(TObject& obj) {
  // A non-component object, such as a sub-object, yields null, so names can then be resolved
  // neither as component references nor as handlers.
  TComponent* c = ClassCast<TComponent>(&obj);
  if (c == nullptr) {
    return nullptr;
  }
  return c->Owner() != nullptr ? c->Owner() : c;
}

}  // namespace

bool PropInfo::IsComponentReference() const {
  return Kind() == tkClass && fValueClass != nullptr && fValueClass->InheritsFrom(TComponent::StaticClass());
}

bool PropInfo::IsCollection() const {
  return Kind() == tkClass && fValueClass != nullptr && fValueClass->InheritsFrom(TCollection::StaticClass());
}

bool PropInfo::IsReadOnly() const {
  // Events count as writable through bindMethod. String-list properties never get a setter, so
  // they report read-only, and IsStoredProp allows for that.
  return !setOrd && !setFloat && !setStr && !setObj && !bindMethod;
}

std::vector<const PropInfo*> GetPropList(const ClassInfo& cls) {
  // The chain is collected most-derived first and then walked backwards, so ancestors' properties
  // come first in the list.
  std::vector<const ClassInfo*> chain;
  for (const ClassInfo* c = &cls; c != nullptr; c = c->Parent()) {
    chain.push_back(c);
  }
  std::vector<const PropInfo*> list;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    for (const auto& p : (*it)->OwnProperties()) {
      // A descendant that publishes a name again (with another default, say) replaces the entry in place.
      auto same = std::find_if(list.begin(), list.end(),
                               [&p](const PropInfo* q) { return SameText(q->Name(), p->Name()); });
      if (same != list.end()) {
        *same = p.get();
      } else {
        list.push_back(p.get());
      }
    }
  }
  return list;
}

namespace {

// The first entry named `name` (without regard to case) in the lists that `own` gives for the class and
// then for each of its ancestors, so that a descendant's entry hides its ancestor's.
template <typename Info, typename List>
const Info* FindInChain(const ClassInfo& cls, std::string_view name, const List& (ClassInfo::*own)() const) {
  const std::string key(name);
  // The most derived class is searched first, and its first case-insensitive match is returned
  // before any ancestor is looked at.
  for (const ClassInfo* c = &cls; c != nullptr; c = c->Parent()) {
    for (const auto& entry : (c->*own)()) {
      if (SameText(entry->Name(), key)) {
        return entry.get();
      }
    }
  }
  return nullptr;
}

}  // namespace

const PropInfo* GetPropInfo(const ClassInfo& cls, std::string_view name) {
  return FindInChain<PropInfo>(cls, name, &ClassInfo::OwnProperties);
}

const MethodInfo* FindMethod(const ClassInfo& cls, std::string_view name) {
  return FindInChain<MethodInfo>(cls, name, &ClassInfo::OwnMethods);
}

const FieldInfo* FindField(const ClassInfo& cls, std::string_view name) {
  return FindInChain<FieldInfo>(cls, name, &ClassInfo::OwnFields);
}

std::int64_t GetOrdProp(TObject& obj, const PropInfo& prop) {
  CheckReadable(prop, static_cast<bool>(prop.getOrd));
  return prop.getOrd(obj);
}

void SetOrdProp(TObject& obj, const PropInfo& prop, std::int64_t value) {
  CheckWritable(prop, static_cast<bool>(prop.setOrd));
  const TypeInfo& t = prop.PropType();
  // A set value is a mask over the element names. With 5 names, 0..31 pass and 32 (1 << 5) is
  // rejected. From 32 names on, only negative values are rejected.
  if (t.Kind() == tkSet) {
    const std::int64_t count = static_cast<std::int64_t>(t.ElementType()->Names().size());
    if (value < 0 || (count < 32 && value >= (std::int64_t{1} << count))) {
      InvalidValue();
    }
  } else {
    // A 32-bit signed property also takes the unsigned 32-bit pattern ($80000008 for a system colour).
    if (t.MinValue() == INT32_MIN && t.MaxValue() == INT32_MAX && value > INT32_MAX && value <= UINT32_MAX) {
      value = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    }
    // Example: for a Byte property (0..255), a value of 256 raises the error.
    if (value < t.MinValue() || value > t.MaxValue()) {
      InvalidValue();
    }
  }
  prop.setOrd(obj, value);
}

long double GetFloatProp(TObject& obj, const PropInfo& prop) {
  CheckReadable(prop, static_cast<bool>(prop.getFloat));
  return prop.getFloat(obj);
}

void SetFloatProp(TObject& obj, const PropInfo& prop, long double value) {
  CheckWritable(prop, static_cast<bool>(prop.setFloat));
  prop.setFloat(obj, value);
}

std::string GetStrProp(TObject& obj, const PropInfo& prop) {
  CheckReadable(prop, static_cast<bool>(prop.getStr));
  return prop.getStr(obj);
}

void SetStrProp(TObject& obj, const PropInfo& prop, const std::string& value) {
  CheckWritable(prop, static_cast<bool>(prop.setStr));
  prop.setStr(obj, value);
}

TObject* GetObjectProp(TObject& obj, const PropInfo& prop) {
  CheckReadable(prop, static_cast<bool>(prop.getObj));
  return prop.getObj(obj);
}

void SetObjectProp(TObject& obj, const PropInfo& prop, TObject* value) {
  CheckWritable(prop, static_cast<bool>(prop.setObj));
  // Null is always accepted, and so is any object when no value class was recorded.
  if (value != nullptr && prop.ValueClass() != nullptr && !value->InheritsFrom(*prop.ValueClass())) {
    InvalidValue();
  }
  prop.setObj(obj, value);
}

TStrings* GetStringsProp(TObject& obj, const PropInfo& prop) {
  CheckReadable(prop, static_cast<bool>(prop.getList));
  return prop.getList(obj);
}

bool IsMethodAssigned(TObject& obj, const PropInfo& prop) {
  CheckReadable(prop, static_cast<bool>(prop.isAssigned));
  return prop.isAssigned(obj);
}

bool IsDefaultPropValue(TObject& obj, const PropInfo& prop) {
  switch (prop.Kind()) {
    case tkInteger:
    case tkInt64:
    case tkChar:
    case tkEnumeration:
    case tkSet:
      // An ordinal without a default is never at its default, so it is always written.
      return prop.HasDefault() && prop.getOrd(obj) == prop.DefaultOrd();
    case tkFloat:
      // Without a default, 0 counts as the default.
      return prop.getFloat(obj) == (prop.HasDefault() ? prop.DefaultFloat() : 0.0L);
    case tkString:
      // DefaultStr stays empty unless a default was given, so an empty string counts as the
      // default.
      return prop.getStr(obj) == prop.DefaultStr();
    case tkStrings: {
      TStrings* list = prop.getList(obj);
      return list == nullptr || list->Count() == 0;
    }
    case tkMethod: {
      auto* p = ClassCast<TPersistent>(&obj);
      // A handler that was assigned in code but never bound by name has no handler name, so it is
      // treated as default and is not written.
      return !prop.isAssigned(obj) || p == nullptr || p->BoundHandlerName(prop).empty();
    }
    case tkClass: {
      TObject* value = prop.getObj(obj);
      if (value == nullptr) {
        return true;
      }
      if (prop.IsCollection()) {
        // The static_cast relies on IsCollection having checked the value's declared class.
        return static_cast<TCollection*>(value)->Count() == 0;
      }
      // A set component reference is not at its default. Sub-objects never reach this point from
      // IsStoredProp, which handles them earlier.
      return false;
    }
    case tkUnknown:
      break;
  }
  return true;
}

bool IsStoredProp(TObject& obj, const PropInfo& prop) {
  // A stored rule that says false overrides everything else.
  if (prop.stored && !prop.stored(obj)) {
    return false;
  }
  if (prop.Kind() == tkClass && !prop.IsComponentReference() && !prop.IsCollection()) {
    // A sub-object counts as stored whenever it exists; whether its contents are written is left
    // to its own properties.
    return prop.getObj(obj) != nullptr;  // a sub-object: its own properties decide
  }
  // Values that cannot be read back are not written.
  const bool writable =
      prop.Kind() == tkStrings || prop.Kind() == tkMethod || !prop.IsReadOnly() || prop.IsCollection();
  return writable && !IsDefaultPropValue(obj, prop);
}

std::string SetToString(const TypeInfo& setType, std::uint32_t mask) {
  std::string text = "[";
  const TypeInfo& element = *setType.ElementType();
  bool first = true;
  // Only the first 32 element names can appear in the mask. Example: names {a,b,c} with mask 5
  // give "[a,c]", and mask 0 gives "[]".
  for (std::size_t i = 0; i < element.Names().size() && i < 32; ++i) {
    if ((mask & (std::uint32_t{1} << i)) != 0) {
      if (!first) {
        text += ',';
      }
      text += element.Names()[i];
      first = false;
    }
  }
  return text + "]";
}

std::uint32_t StringToSet(const TypeInfo& setType, std::string_view text) {
  const TypeInfo& element = *setType.ElementType();
  std::uint32_t mask = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    // Brackets, commas and blanks only separate names, so "[a, c]" yields mask 5 and "[]" yields
    // 0. A name repeated in the text only sets its bit again.
    if (c == ' ' || c == ',' || c == '[' || c == ']' || c == '\t') {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < text.size() && text[j] != ' ' && text[j] != ',' && text[j] != '[' && text[j] != ']' &&
           text[j] != '\t') {
      ++j;
    }
    const int value = element.EnumValue(text.substr(i, j - i));
    // A negative result, or an element position beyond bit 31, cannot become a mask bit.
    if (value < 0 || value >= 32) {
      InvalidValue();
    }
    mask |= std::uint32_t{1} << value;
    i = j;
  }
  return mask;
}

PropTarget FindPropPath(TObject& obj, std::string_view path) {
  TObject* instance = &obj;
  while (true) {
    // When the path has no dot, npos makes part the whole remaining path.
    const std::size_t dot = path.find('.');
    const std::string_view part = path.substr(0, dot);
    const PropInfo* prop = GetPropInfo(instance->ClassType(), part);
    if (prop == nullptr) {
      NoSuchProperty(part);
    }
    if (dot == std::string_view::npos) {
      return {instance, prop};
    }
    // Component references are not followed. The error names the rest of the path, not the part
    // that failed.
    if (prop->Kind() != tkClass || prop->IsComponentReference()) {
      NoSuchProperty(path.substr(dot + 1));
    }
    // A sub-object property that currently holds null ends the walk with the same error.
    TObject* sub = prop->getObj(*instance);
    if (sub == nullptr) {
      NoSuchProperty(path.substr(dot + 1));
    }
    instance = sub;
    path.remove_prefix(dot + 1);
  }
}

std::string GetPropValue(TObject& obj, std::string_view path) {
  const PropTarget t = FindPropPath(obj, path);
  TObject& o = *t.instance;
  const PropInfo& p = *t.prop;
  switch (p.Kind()) {
    case tkInteger:
    case tkInt64: {
      std::string ident;
      const std::int64_t v = GetOrdProp(o, p);
      // Values that have an identifier, such as named colours, come back as that name; all others
      // come back in decimal.
      return p.PropType().IntToIdent(v, ident) ? ident : std::to_string(v);
    }
    case tkChar:
      // The getter gives 0..255, and the cast turns it back into the byte.
      return std::string(1, static_cast<char>(GetOrdProp(o, p)));
    case tkEnumeration:
      return p.PropType().EnumName(GetOrdProp(o, p));
    case tkSet:
      return SetToString(p.PropType(), static_cast<std::uint32_t>(GetOrdProp(o, p)));
    case tkFloat:
      return valuetext::FormatFloat(GetFloatProp(o, p), p.PropType().FloatType());
    case tkString:
      return GetStrProp(o, p);
    case tkMethod: {
      auto* persistent = ClassCast<TPersistent>(&o);
      // An unassigned event yields empty text even when a handler name is still recorded.
      return (persistent != nullptr && IsMethodAssigned(o, p)) ? persistent->BoundHandlerName(p)
                                                               : std::string();
    }
    case tkClass:
      if (p.IsComponentReference()) {
        auto* c = static_cast<TComponent*>(GetObjectProp(o, p));
        // Names are resolved against the lookup root of the outermost object, not of the
        // sub-object that holds the property.
        return c == nullptr ? std::string() : valuetext::ComponentRefName(c, LookupRoot(obj));
      }
      break;
    case tkStrings:
    case tkUnknown:
      break;
  }
  // Sub-objects, collections and string lists all end here.
  throw EPropertyError("Property " + p.Name() + " has no text value");
}

void SetPropValue(TObject& obj, std::string_view path, const std::string& text) {
  const PropTarget t = FindPropPath(obj, path);
  TObject& o = *t.instance;
  const PropInfo& p = *t.prop;
  switch (p.Kind()) {
    case tkInteger:
    case tkInt64: {
      std::int64_t v = 0;
      // A known identifier, such as a colour name, is tried first, and integer text only after it.
      if (!p.PropType().IdentToInt(text, v) && !valuetext::ParseInteger(text, v)) {
        InvalidValue();
      }
      SetOrdProp(o, p, v);
      return;
    }
    case tkChar:
      if (text.size() != 1) {
        InvalidValue();
      }
      // The byte is converted through unsigned char so that it matches the 0..255 range the getter
      // reports.
      SetOrdProp(o, p, static_cast<unsigned char>(text[0]));
      return;
    case tkEnumeration: {
      const int v = p.PropType().EnumValue(text);
      if (v < 0) {
        InvalidValue();
      }
      SetOrdProp(o, p, v);
      return;
    }
    case tkSet:
      // The mask is checked against the element count in SetOrdProp, like any other set value.
      SetOrdProp(o, p, StringToSet(p.PropType(), text));
      return;
    case tkFloat: {
      long double v = 0;
      if (!valuetext::ParseFloat(text, v)) {
        InvalidValue();
      }
      SetFloatProp(o, p, v);
      return;
    }
    case tkString:
      SetStrProp(o, p, text);
      return;
    case tkMethod: {
      // The handler is looked up on the root of the outermost object, because the path may end on
      // a sub-object.
      TComponent* root = LookupRoot(obj);
      auto* persistent = ClassCast<TPersistent>(&o);
      if (text.empty()) {
        CheckWritable(p, static_cast<bool>(p.clearMethod));
        p.clearMethod(o);
        if (persistent != nullptr) {
          persistent->SetBoundHandlerName(p, {});
        }
        return;
      }
      // Bind makes a std::function tied to the root. bindMethod returns false when that function's
      // signature differs from the event's, and the text is then rejected.
      const MethodInfo* m = root == nullptr ? nullptr : FindMethod(root->ClassType(), text);
      if (m == nullptr || !p.bindMethod(o, m->Bind(*root))) {
        InvalidValue();
      }
      if (persistent != nullptr) {
        // The method's registered spelling is recorded, so "button1click" typed in any case is
        // stored under the name the method was published with.
        persistent->SetBoundHandlerName(p, m->Name());
      }
      return;
    }
    case tkClass:
      if (p.IsComponentReference()) {
        TComponent* c = nullptr;
        if (!text.empty()) {
          // Empty text leaves c null, which clears the reference. A name that cannot be found is
          // rejected instead.
          c = valuetext::FindComponentRef(LookupRoot(obj), text);
          if (c == nullptr) {
            InvalidValue();
          }
        }
        SetObjectProp(o, p, c);
        return;
      }
      break;
    case tkStrings:
    case tkUnknown:
      break;
  }
  throw EPropertyError("Property " + p.Name() + " has no text value");
}
