// Type descriptions of published properties: kinds, ordinal ranges, enumeration value names, sets of
// enumerations, integer types with named constants (colours), float precisions.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class ClassInfo;

enum TTypeKind {
  tkUnknown,
  tkInteger,  // up to 32 bits, signed or unsigned
  tkInt64,
  tkChar,
  tkEnumeration,  // also Boolean
  tkFloat,
  tkString,
  tkSet,      // a set of an enumeration with at most 32 values
  tkClass,    // sub-object, collection or component reference
  tkStrings,  // a string list (TStrings)
  tkMethod    // an event
};

enum TFloatType { ftSingle, ftDouble, ftExtended };

// A colour value 0x00BBGGRR; 0x80000000 + index names a system colour.
using TColor = std::int32_t;

class TypeInfo {
 public:
  using Idents = std::vector<std::pair<std::string, std::int64_t>>;

  TTypeKind Kind() const { return fKind; }
  const std::string& Name() const { return fName; }

  // Ordinal range (tkInteger, tkInt64, tkChar, tkEnumeration).
  std::int64_t MinValue() const { return fMin; }
  std::int64_t MaxValue() const { return fMax; }
  // tkEnumeration: the value names, ordinal 0 first.
  const std::vector<std::string>& Names() const { return fNames; }
  // tkEnumeration: the name of value, empty when out of range; the value of a name (ASCII case ignored), -1
  // when none.
  std::string EnumName(std::int64_t value) const;
  int EnumValue(std::string_view name) const;
  // tkSet: the element type.
  const TypeInfo* ElementType() const { return fElement; }
  // tkInteger: named constants (clRed = 255, ...), looked up both ways; false when none matches.
  bool IdentToInt(std::string_view ident, std::int64_t& value) const;
  bool IntToIdent(std::int64_t value, std::string& ident) const;
  TFloatType FloatType() const { return fFloatType; }

  // Builders.
  static TypeInfo Ordinal(TTypeKind kind, std::string name, std::int64_t min, std::int64_t max);
  static TypeInfo Enumeration(std::string name, std::vector<std::string> names);
  // names: the enumerators as written in C++ ("a, b, c"), split at commas.
  static TypeInfo EnumerationFromList(std::string name, std::string_view names);
  static TypeInfo SetOf(const TypeInfo& element);
  static TypeInfo IntegerWithIdents(std::string name, Idents idents);
  static TypeInfo Float(std::string name, TFloatType type);
  static TypeInfo Simple(TTypeKind kind, std::string name);

 private:
  TTypeKind fKind = tkUnknown;
  std::string fName;
  std::int64_t fMin = 0;
  std::int64_t fMax = 0;
  std::vector<std::string> fNames;
  const TypeInfo* fElement = nullptr;
  Idents fIdents;
  TFloatType fFloatType = ftDouble;
};

// The built-in types.
const TypeInfo& TypeBoolean();
const TypeInfo& TypeChar();
const TypeInfo& TypeString();
const TypeInfo& TypeShortInt();
const TypeInfo& TypeByte();
const TypeInfo& TypeSmallInt();
const TypeInfo& TypeWord();
const TypeInfo& TypeInteger();
const TypeInfo& TypeCardinal();
const TypeInfo& TypeInt64();
const TypeInfo& TypeSingle();
const TypeInfo& TypeDouble();
const TypeInfo& TypeExtended();
const TypeInfo& TypeStrings();
const TypeInfo& TypeMethod();
// TColor: an Integer whose values may be written as colour names (clBlack ... clInfoBk, clNone, clDefault).
const TypeInfo& TypeColor();

// A set of the enumeration E (ordinals 0..31), held as a bit mask: bit i is the element of ordinal i.
template <class E>
class TSet {
 public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> elements) {
    for (E e : elements) {
      Include(e);
    }
  }
  static constexpr TSet FromMask(std::uint32_t mask) {
    TSet s;
    s.fMask = mask;
    return s;
  }
  constexpr std::uint32_t Mask() const { return fMask; }
  constexpr bool Contains(E e) const { return (fMask & Bit(e)) != 0; }
  constexpr bool Empty() const { return fMask == 0; }
  constexpr TSet& Include(E e) {
    fMask |= Bit(e);
    return *this;
  }
  constexpr TSet& Exclude(E e) {
    fMask &= ~Bit(e);
    return *this;
  }
  constexpr TSet operator+(TSet o) const { return FromMask(fMask | o.fMask); }
  constexpr TSet operator-(TSet o) const { return FromMask(fMask & ~o.fMask); }
  constexpr TSet operator*(TSet o) const { return FromMask(fMask & o.fMask); }
  constexpr bool operator==(const TSet&) const = default;

 private:
  static constexpr std::uint32_t Bit(E e) { return std::uint32_t{1} << static_cast<unsigned>(e); }
  std::uint32_t fMask = 0;
};

// Declares the names of an existing enumeration whose values are 0, 1, 2, ... in order:
//   enum TShowWindow { swHide, swMaximize };  OSTWICK_ENUM_NAMES(TShowWindow, swHide, swMaximize)
// The type is found by TypeInfoOf(static_cast<E*>(nullptr)).
#define OSTWICK_ENUM_NAMES(Type, ...)                                                \
  inline const TypeInfo& TypeInfoOf(Type*) {                                         \
    static const TypeInfo info = TypeInfo::EnumerationFromList(#Type, #__VA_ARGS__); \
    return info;                                                                     \
  }

// Declares an enumeration and its names together: OSTWICK_ENUM(TShowWindow, swHide, swMaximize).
#define OSTWICK_ENUM(Type, ...) \
  enum Type { __VA_ARGS__ };    \
  OSTWICK_ENUM_NAMES(Type, __VA_ARGS__)
