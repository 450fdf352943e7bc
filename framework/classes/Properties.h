// Published properties, handler methods and component fields of a class, registered once per class, and
// the routines that read and write properties by name (also by dotted paths into sub-objects).
//
//   class TProcess : public TComponent {
//     OSTWICK_CLASS(TProcess, TComponent)
//    public:
//     static void Publish(Publisher<TProcess>& p) {
//       p.Property("Command", &TProcess::Command, &TProcess::SetCommand);
//       p.Property("Wait", &TProcess::Wait, &TProcess::SetWait).Default(false);
//       p.Event("OnFinished", &TProcess::OnFinished);
//     }
//   };
//
// Getters are const or non-const member functions returning the value (or a const reference), or data
// member pointers; setters are member functions taking the value, data member pointers, or nullptr for a
// read-only property. The value type picks the kind: bool, char, integers, enumerations named with
// OSTWICK_ENUM, TSet<E>, floats, std::string, pointers to framework classes (sub-objects, collections,
// component references) and TStrings pointers. TColor (an int32) is named with the type argument
// TypeColor().
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "framework/classes/Object.h"
#include "framework/classes/TypeInfo.h"
#include "framework/rtl/Classes.h"

// What a property is and how to reach it. Values travel as int64 (ordinals, sets as masks), long double,
// std::string, TObject* and TStrings*.
class PropInfo {
 public:
  using GetOrd = std::function<std::int64_t(TObject&)>;
  using SetOrd = std::function<void(TObject&, std::int64_t)>;
  using GetFloat = std::function<long double(TObject&)>;
  using SetFloat = std::function<void(TObject&, long double)>;
  using GetStr = std::function<std::string(TObject&)>;
  using SetStr = std::function<void(TObject&, const std::string&)>;
  using GetObj = std::function<TObject*(TObject&)>;
  using SetObj = std::function<void(TObject&, TObject*)>;
  using GetList = std::function<TStrings*(TObject&)>;
  using IsAssigned = std::function<bool(TObject&)>;
  using BindMethod = std::function<bool(TObject&, const std::any&)>;
  using Stored = std::function<bool(TObject&)>;

  PropInfo(std::string name, const TypeInfo& type, const ClassInfo& owner)
      : fName(std::move(name)), fType(&type), fOwner(&owner) {}

  const std::string& Name() const { return fName; }
  const TypeInfo& PropType() const { return *fType; }
  TTypeKind Kind() const { return fType->Kind(); }
  // The class that published the property.
  const ClassInfo& OwnerClass() const { return *fOwner; }
  // tkClass: the declared class of the value.
  const ClassInfo* ValueClass() const { return fValueClass; }
  bool IsComponentReference() const;
  bool IsCollection() const;
  bool IsReadOnly() const;

  // Ordinal, set, char and float properties may have a default; a value equal to it is not written.
  bool HasDefault() const { return fHasDefault; }
  std::int64_t DefaultOrd() const { return fDefaultOrd; }
  long double DefaultFloat() const { return fDefaultFloat; }
  const std::string& DefaultStr() const { return fDefaultStr; }

  // Filled by Publisher.
  GetOrd getOrd;
  SetOrd setOrd;
  GetFloat getFloat;
  SetFloat setFloat;
  GetStr getStr;
  SetStr setStr;
  GetObj getObj;
  SetObj setObj;
  GetList getList;
  IsAssigned isAssigned;
  BindMethod bindMethod;
  std::function<void(TObject&)> clearMethod;
  Stored stored;  // null: always stored
  const ClassInfo* fValueClass = nullptr;
  bool fHasDefault = false;
  std::int64_t fDefaultOrd = 0;
  long double fDefaultFloat = 0;
  std::string fDefaultStr;

 private:
  std::string fName;
  const TypeInfo* fType;
  const ClassInfo* fOwner;
};

// A handler method that form resources bind to events by name: makes the event's std::function for an
// instance of the publishing class.
class MethodInfo {
 public:
  MethodInfo(std::string name, std::function<std::any(TObject&)> bind)
      : fName(std::move(name)), fBind(std::move(bind)) {}
  const std::string& Name() const { return fName; }
  // A std::function of the method's signature bound to instance.
  std::any Bind(TObject& instance) const { return fBind(instance); }

 private:
  std::string fName;
  std::function<std::any(TObject&)> fBind;
};

// A component field of a class (a form's TButton* Button1): set to the owned component of that name.
class FieldInfo {
 public:
  FieldInfo(std::string name, const ClassInfo& type, std::function<void(TObject&, TComponent*)> set)
      : fName(std::move(name)), fType(&type), fSet(std::move(set)) {}
  const std::string& Name() const { return fName; }
  const ClassInfo& FieldClass() const { return *fType; }
  void Set(TObject& instance, TComponent* value) const { fSet(instance, value); }

 private:
  std::string fName;
  const ClassInfo* fType;
  std::function<void(TObject&, TComponent*)> fSet;
};

namespace ostwick_detail {

template <class V>
struct IsTSet : std::false_type {};
template <class E>
struct IsTSet<TSet<E>> : std::true_type {
  using Element = E;
};

template <class E>
const TypeInfo& SetTypeOf() {
  static const TypeInfo info = TypeInfo::SetOf(TypeInfoOf(static_cast<E*>(nullptr)));
  return info;
}

template <class V>
const TypeInfo& DefaultTypeOf() {
  if constexpr (std::is_same_v<V, bool>) {
    return TypeBoolean();
  } else if constexpr (std::is_same_v<V, char>) {
    return TypeChar();
  } else if constexpr (std::is_enum_v<V>) {
    return TypeInfoOf(static_cast<V*>(nullptr));
  } else if constexpr (std::is_integral_v<V>) {
    static_assert(sizeof(V) <= 8);
    if constexpr (sizeof(V) == 8) {
      return TypeInt64();
    } else if constexpr (std::is_signed_v<V>) {
      return sizeof(V) == 1 ? TypeShortInt() : sizeof(V) == 2 ? TypeSmallInt() : TypeInteger();
    } else {
      return sizeof(V) == 1 ? TypeByte() : sizeof(V) == 2 ? TypeWord() : TypeCardinal();
    }
  } else if constexpr (IsTSet<V>::value) {
    return SetTypeOf<typename IsTSet<V>::Element>();
  } else if constexpr (std::is_floating_point_v<V>) {
    return sizeof(V) == sizeof(float)  ? TypeSingle()
           : std::is_same_v<V, double> ? TypeDouble()
                                       : TypeExtended();
  } else if constexpr (std::is_same_v<V, std::string>) {
    return TypeString();
  } else if constexpr (std::is_pointer_v<V> && std::is_base_of_v<TStrings, std::remove_pointer_t<V>>) {
    return TypeStrings();
  } else {
    static_assert(std::is_pointer_v<V> && std::is_base_of_v<TObject, std::remove_pointer_t<V>>,
                  "unsupported property type");
    static const TypeInfo info = TypeInfo::Simple(tkClass, "class");
    return info;
  }
}

template <class T, class Acc>
decltype(auto) Read(Acc acc, TObject& obj) {
  return std::invoke(acc, static_cast<T&>(obj));
}

template <class T, class V, class Acc>
void Write(Acc acc, TObject& obj, const V& value) {
  if constexpr (std::is_member_function_pointer_v<Acc>) {
    std::invoke(acc, static_cast<T&>(obj), value);
  } else {
    static_cast<T&>(obj).*acc = value;
  }
}

}  // namespace ostwick_detail

// Chained options of a property being registered.
template <class T>
class PropBuilder {
 public:
  explicit PropBuilder(PropInfo& prop) : fProp(prop) {}
  // The value that is not written. Ordinals, enumerations, sets, chars, floats and strings.
  template <class V>
  PropBuilder& Default(const V& value) {
    fProp.fHasDefault = true;
    if constexpr (std::is_same_v<V, std::string> || std::is_convertible_v<V, const char*>) {
      fProp.fDefaultStr = value;
    } else if constexpr (ostwick_detail::IsTSet<V>::value) {
      fProp.fDefaultOrd = value.Mask();
    } else if constexpr (std::is_floating_point_v<V>) {
      fProp.fDefaultFloat = value;
    } else {
      fProp.fDefaultOrd = static_cast<std::int64_t>(value);
    }
    return *this;
  }
  // Never written (stored false), or written when the member function says so.
  PropBuilder& Stored(bool stored) {
    fProp.stored = [stored](TObject&) { return stored; };
    return *this;
  }
  PropBuilder& Stored(bool (T::*isStored)() const) {
    fProp.stored = [isStored](TObject& obj) { return (static_cast<T&>(obj).*isStored)(); };
    return *this;
  }
  PropInfo& Info() { return fProp; }

 private:
  PropInfo& fProp;
};

// Registers the published members of T; given to T::Publish once, on first use of T's class information.
template <class T>
class Publisher {
 public:
  explicit Publisher(ClassInfo& info) : fInfo(info) {}

  template <class G, class S = std::nullptr_t>
  PropBuilder<T> Property(const char* name, G getter, S setter = nullptr) {
    using V = std::remove_cvref_t<std::invoke_result_t<G, T&>>;
    return Property(name, getter, setter, ostwick_detail::DefaultTypeOf<V>());
  }

  template <class G, class S>
  PropBuilder<T> Property(const char* name, G getter, S setter, const TypeInfo& type) {
    using V = std::remove_cvref_t<std::invoke_result_t<G, T&>>;
    auto prop = std::make_unique<PropInfo>(name, type, T::StaticClass());
    PropInfo& p = *prop;
    constexpr bool kWritable = !std::is_same_v<S, std::nullptr_t>;
    using namespace ostwick_detail;
    if constexpr (std::is_same_v<V, std::string>) {
      p.getStr = [getter](TObject& o) { return std::string(Read<T>(getter, o)); };
      if constexpr (kWritable) {
        p.setStr = [setter](TObject& o, const std::string& v) { Write<T, V>(setter, o, v); };
      }
    } else if constexpr (std::is_floating_point_v<V>) {
      p.getFloat = [getter](TObject& o) { return static_cast<long double>(Read<T>(getter, o)); };
      if constexpr (kWritable) {
        p.setFloat = [setter](TObject& o, long double v) { Write<T, V>(setter, o, static_cast<V>(v)); };
      }
    } else if constexpr (IsTSet<V>::value) {
      p.getOrd = [getter](TObject& o) { return static_cast<std::int64_t>(Read<T>(getter, o).Mask()); };
      if constexpr (kWritable) {
        p.setOrd = [setter](TObject& o, std::int64_t v) {
          Write<T, V>(setter, o, V::FromMask(static_cast<std::uint32_t>(v)));
        };
      }
    } else if constexpr (std::is_pointer_v<V> && std::is_base_of_v<TStrings, std::remove_pointer_t<V>>) {
      p.getList = [getter](TObject& o) -> TStrings* { return Read<T>(getter, o); };
    } else if constexpr (std::is_pointer_v<V>) {
      using C = std::remove_pointer_t<V>;
      p.fValueClass = &C::StaticClass();
      p.getObj = [getter](TObject& o) -> TObject* { return Read<T>(getter, o); };
      if constexpr (kWritable) {
        p.setObj = [setter](TObject& o, TObject* v) { Write<T, V>(setter, o, static_cast<V>(v)); };
      }
    } else {
      p.getOrd = [getter](TObject& o) {
        if constexpr (std::is_same_v<V, char>) {
          return static_cast<std::int64_t>(static_cast<unsigned char>(Read<T>(getter, o)));  // 0..255
        } else {
          return static_cast<std::int64_t>(Read<T>(getter, o));
        }
      };
      if constexpr (kWritable) {
        p.setOrd = [setter](TObject& o, std::int64_t v) { Write<T, V>(setter, o, static_cast<V>(v)); };
      }
    }
    return PropBuilder<T>(fInfo.AddProperty(std::move(prop)));
  }

  // An event: a std::function member. Bound by name to a handler method of the form being read.
  template <class Sig>
  PropBuilder<T> Event(const char* name, std::function<Sig> T::*member) {
    auto prop = std::make_unique<PropInfo>(name, TypeMethod(), T::StaticClass());
    PropInfo& p = *prop;
    p.isAssigned = [member](TObject& o) { return static_cast<bool>(static_cast<T&>(o).*member); };
    p.clearMethod = [member](TObject& o) { static_cast<T&>(o).*member = nullptr; };
    p.bindMethod = [member](TObject& o, const std::any& handler) {
      const auto* fn = std::any_cast<std::function<Sig>>(&handler);
      if (fn == nullptr) {
        return false;
      }
      static_cast<T&>(o).*member = *fn;
      return true;
    };
    return PropBuilder<T>(fInfo.AddProperty(std::move(prop)));
  }

  // A handler method that form resources may bind to events by its name.
  template <class R, class... A>
  void Method(const char* name, R (T::*method)(A...)) {
    fInfo.AddMethod(std::make_unique<MethodInfo>(name, [method](TObject& o) -> std::any {
      T* self = &static_cast<T&>(o);
      return std::function<R(A...)>([self, method](A... args) -> R { return (self->*method)(args...); });
    }));
  }

  // A component field: set to the owned component of the same name while it exists.
  template <class C>
  void Field(const char* name, C* T::*field) {
    fInfo.AddField(std::make_unique<FieldInfo>(name, C::StaticClass(), [field](TObject& o, TComponent* c) {
      static_cast<T&>(o).*field = static_cast<C*>(c);
    }));
  }

 private:
  ClassInfo& fInfo;
};

template <class T>
void ostwick_detail::Publish(ClassInfo& info) {
  if constexpr (requires(Publisher<T> & p) { T::Publish(p); }) {
    Publisher<T> p(info);
    T::Publish(p);
  }
}

// ---- Reading and writing properties by name -------------------------------------------------------------

// The published properties of a class and its ancestors, ancestors' first; a property published again by
// a descendant keeps its place and takes the descendant's entry.
std::vector<const PropInfo*> GetPropList(const ClassInfo& cls);
// The property of that name (ASCII case ignored), the most derived class first; null when none.
const PropInfo* GetPropInfo(const ClassInfo& cls, std::string_view name);
const MethodInfo* FindMethod(const ClassInfo& cls, std::string_view name);
const FieldInfo* FindField(const ClassInfo& cls, std::string_view name);

std::int64_t GetOrdProp(TObject& obj, const PropInfo& prop);
// Range-checked (EPropertyError); 32-bit signed properties also take unsigned 32-bit values as their bit
// pattern.
void SetOrdProp(TObject& obj, const PropInfo& prop, std::int64_t value);
long double GetFloatProp(TObject& obj, const PropInfo& prop);
void SetFloatProp(TObject& obj, const PropInfo& prop, long double value);
std::string GetStrProp(TObject& obj, const PropInfo& prop);
void SetStrProp(TObject& obj, const PropInfo& prop, const std::string& value);
TObject* GetObjectProp(TObject& obj, const PropInfo& prop);
void SetObjectProp(TObject& obj, const PropInfo& prop, TObject* value);  // class-checked: EPropertyError
TStrings* GetStringsProp(TObject& obj, const PropInfo& prop);
bool IsMethodAssigned(TObject& obj, const PropInfo& prop);

// Whether the property's value is written into form resources: its stored rule holds and it is not at its
// default (no default: ordinals always written; strings when not empty; floats when not 0; component
// references when set; collections and string lists when not empty).
bool IsStoredProp(TObject& obj, const PropInfo& prop);
bool IsDefaultPropValue(TObject& obj, const PropInfo& prop);

// Sets as text "[a,b]"; parsing skips blanks, ignores ASCII case, and raises EPropertyError on an unknown
// element name.
std::string SetToString(const TypeInfo& setType, std::uint32_t mask);
std::uint32_t StringToSet(const TypeInfo& setType, std::string_view text);

// A property reached by a dotted path ("Font.Name"): the object holding it and its entry.
struct PropTarget {
  TObject* instance = nullptr;
  const PropInfo* prop = nullptr;
};
// Follows sub-object properties along the path; EPropertyError("Property X does not exist") when a part is
// missing or an intermediate part is not a sub-object.
PropTarget FindPropPath(TObject& obj, std::string_view path);

// The value as text: integers in decimal (colours by name when they have one), enumerations and Booleans by
// name, sets "[a,b]", chars as the character, floats in the shortest form that reads back exactly (with
// "."), strings as they are, component references by name, events by their bound handler's name.
// EPropertyError for sub-objects, collections and string lists.
std::string GetPropValue(TObject& obj, std::string_view path);
// The reverse; integers also "$hex". EPropertyError("Invalid property value") for text that does not fit.
void SetPropValue(TObject& obj, std::string_view path, const std::string& text);
