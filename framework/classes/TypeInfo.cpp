/*
 * Builds TypeInfo descriptions through static builder functions and answers lookups on them:
 * enumeration names by ordinal and back, and named integer constants in both directions. Ordinal
 * sets the kind, name and range, and Enumeration and IntegerWithIdents add their name lists on top
 * of it. EnumerationFromList first splits a comma list into names. The built-in types are
 * function-local statics created on their first call, so the references they return stay valid for
 * the rest of the program. SetOf keeps only a pointer to its element type, so that element must
 * outlive the set type.
 */
#include "framework/classes/TypeInfo.h"

#include <limits>

#include "framework/rtl/SysUtils.h"

namespace {

// Strips spaces, tabs, CR and LF from both ends. The second loop stops at b, so all-blank input
// yields an empty string instead of crossing the indexes. For example, " a\t" becomes "a".
std::string TrimBlanks(std::string_view s) {
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\n' || s[b] == '\r')) {
    ++b;
  }
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\n' || s[e - 1] == '\r')) {
    --e;
  }
  return std::string(s.substr(b, e - b));
}

// 0x80000000 read as a signed 32-bit value and then widened, so kSys is the int32 minimum. A
// negative 32-bit TColor widened to 64 bits therefore compares equal to these entries in
// IntToIdent.
constexpr std::int64_t kSys = static_cast<std::int64_t>(static_cast<std::int32_t>(0x80000000u));

// The colour names of form resources and their values (system colours are 0x80000000 + index).
TypeInfo::Idents ColorIdents() {
  // A fresh list is built on each call. Order matters, because both lookups return the first entry
  // that matches.
  return {
      {"clBlack", 0x000000},          {"clMaroon", 0x000080},
      {"clGreen", 0x008000},          {"clOlive", 0x008080},
      {"clNavy", 0x800000},           {"clPurple", 0x800080},
      {"clTeal", 0x808000},           {"clGray", 0x808080},
      {"clSilver", 0xC0C0C0},         {"clRed", 0x0000FF},
      {"clLime", 0x00FF00},           {"clYellow", 0x00FFFF},
      {"clBlue", 0xFF0000},           {"clFuchsia", 0xFF00FF},
      {"clAqua", 0xFFFF00},           {"clWhite", 0xFFFFFF},
      {"clScrollBar", kSys + 0},      {"clBackground", kSys + 1},
      {"clActiveCaption", kSys + 2},  {"clInactiveCaption", kSys + 3},
      {"clMenu", kSys + 4},           {"clWindow", kSys + 5},
      {"clWindowFrame", kSys + 6},    {"clMenuText", kSys + 7},
      {"clWindowText", kSys + 8},     {"clCaptionText", kSys + 9},
      {"clActiveBorder", kSys + 10},  {"clInactiveBorder", kSys + 11},
      {"clAppWorkSpace", kSys + 12},  {"clHighlight", kSys + 13},
      {"clHighlightText", kSys + 14}, {"clBtnFace", kSys + 15},
      {"clBtnShadow", kSys + 16},     {"clGrayText", kSys + 17},
      {"clBtnText", kSys + 18},       {"clInactiveCaptionText", kSys + 19},
      {"clBtnHighlight", kSys + 20},  {"cl3DDkShadow", kSys + 21},
      {"cl3DLight", kSys + 22},       {"clInfoText", kSys + 23},
      {"clInfoBk", kSys + 24},        {"clNone", 0x1FFFFFFF},
      {"clDefault", 0x20000000},
  };
}

}  // namespace

// Negative values are rejected before the size_t cast, so the cast never wraps. An out-of-range
// ordinal gives an empty string.
std::string TypeInfo::EnumName(std::int64_t value) const {
  if (value < 0 || value >= static_cast<std::int64_t>(fNames.size())) {
    return {};
  }
  return fNames[static_cast<std::size_t>(value)];
}

// Linear scan with a case-insensitive compare. With duplicate names the lowest ordinal wins.
int TypeInfo::EnumValue(std::string_view name) const {
  for (std::size_t i = 0; i < fNames.size(); ++i) {
    if (SameText(fNames[i], std::string(name))) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// First case-insensitive name match wins. value is left untouched when nothing matches.
bool TypeInfo::IdentToInt(std::string_view ident, std::int64_t& value) const {
  for (const auto& [name, v] : fIdents) {
    if (SameText(name, std::string(ident))) {
      value = v;
      return true;
    }
  }
  return false;
}

// Needs an exact numeric match and returns the first name in list order with that value.
bool TypeInfo::IntToIdent(std::int64_t value, std::string& ident) const {
  for (const auto& [name, v] : fIdents) {
    if (v == value) {
      ident = name;
      return true;
    }
  }
  return false;
}

// Sets the shared fields only. Names, identifiers, element and float type keep their defaults.
TypeInfo TypeInfo::Ordinal(TTypeKind kind, std::string name, std::int64_t min, std::int64_t max) {
  TypeInfo t;
  t.fKind = kind;
  t.fName = std::move(name);
  t.fMin = min;
  t.fMax = max;
  return t;
}

TypeInfo TypeInfo::Enumeration(std::string name, std::vector<std::string> names) {
  // The range is 0..count-1. An empty list gives 0..-1, so MaxValue is below MinValue.
  TypeInfo t = Ordinal(tkEnumeration, std::move(name), 0, static_cast<std::int64_t>(names.size()) - 1);
  t.fNames = std::move(names);
  return t;
}

// Empty parts are skipped, so "a, ,b," gives {"a","b"}. The stringized macro list "swHide,
// swMaximize" gives {"swHide","swMaximize"}.
TypeInfo TypeInfo::EnumerationFromList(std::string name, std::string_view list) {
  std::vector<std::string> names;
  while (!list.empty()) {
    std::size_t comma = list.find(',');
    std::string part = TrimBlanks(list.substr(0, comma));
    if (!part.empty()) {
      names.push_back(part);
    }
    // On the last part find returns npos, and substr(0, npos) has already taken the rest of the
    // list.
    if (comma == std::string_view::npos) {
      break;
    }
    list.remove_prefix(comma + 1);
  }
  return Enumeration(std::move(name), std::move(names));
}

// MinValue and MaxValue stay 0. The name is derived from the element, e.g. "set of TAlign".
TypeInfo TypeInfo::SetOf(const TypeInfo& element) {
  TypeInfo t;
  t.fKind = tkSet;
  t.fName = "set of " + element.Name();
  t.fElement = &element;
  return t;
}

// The range is the full int32 span, since the identifiers only name some values of an ordinary
// Integer.
TypeInfo TypeInfo::IntegerWithIdents(std::string name, Idents idents) {
  TypeInfo t = Ordinal(tkInteger, std::move(name), std::numeric_limits<std::int32_t>::min(),
                       std::numeric_limits<std::int32_t>::max());
  t.fIdents = std::move(idents);
  return t;
}

TypeInfo TypeInfo::Float(std::string name, TFloatType type) {
  TypeInfo t;
  t.fKind = tkFloat;
  t.fName = std::move(name);
  t.fFloatType = type;
  return t;
}

TypeInfo TypeInfo::Simple(TTypeKind kind, std::string name) {
  TypeInfo t;
  t.fKind = kind;
  t.fName = std::move(name);
  return t;
}

// Each generated function builds its TypeInfo once, on first call. Static local initialization is
// thread-safe in C++11 and later.
#define OSTWICK_STATIC_TYPE(Fn, Expr)  \
  const TypeInfo& Fn() {               \
    static const TypeInfo info = Expr; \
    return info;                       \
  }

// Cardinal's maximum, the uint32 maximum, fits in the int64 range fields without loss.
OSTWICK_STATIC_TYPE(TypeBoolean, TypeInfo::Enumeration("Boolean", {"False", "True"}))
OSTWICK_STATIC_TYPE(TypeChar, TypeInfo::Ordinal(tkChar, "Char", 0, 255))
OSTWICK_STATIC_TYPE(TypeString, TypeInfo::Simple(tkString, "string"))
OSTWICK_STATIC_TYPE(TypeShortInt, TypeInfo::Ordinal(tkInteger, "ShortInt", -128, 127))
OSTWICK_STATIC_TYPE(TypeByte, TypeInfo::Ordinal(tkInteger, "Byte", 0, 255))
OSTWICK_STATIC_TYPE(TypeSmallInt, TypeInfo::Ordinal(tkInteger, "SmallInt", -32768, 32767))
OSTWICK_STATIC_TYPE(TypeWord, TypeInfo::Ordinal(tkInteger, "Word", 0, 65535))
OSTWICK_STATIC_TYPE(TypeInteger,
                    TypeInfo::Ordinal(tkInteger, "Integer", std::numeric_limits<std::int32_t>::min(),
                                      std::numeric_limits<std::int32_t>::max()))
OSTWICK_STATIC_TYPE(TypeCardinal,
                    TypeInfo::Ordinal(tkInteger, "Cardinal", 0, std::numeric_limits<std::uint32_t>::max()))
OSTWICK_STATIC_TYPE(TypeInt64, TypeInfo::Ordinal(tkInt64, "Int64", std::numeric_limits<std::int64_t>::min(),
                                                 std::numeric_limits<std::int64_t>::max()))
OSTWICK_STATIC_TYPE(TypeSingle, TypeInfo::Float("Single", ftSingle))
OSTWICK_STATIC_TYPE(TypeDouble, TypeInfo::Float("Double", ftDouble))
OSTWICK_STATIC_TYPE(TypeExtended, TypeInfo::Float("Extended", ftExtended))
OSTWICK_STATIC_TYPE(TypeStrings, TypeInfo::Simple(tkStrings, "TStrings"))
OSTWICK_STATIC_TYPE(TypeMethod, TypeInfo::Simple(tkMethod, "method"))
OSTWICK_STATIC_TYPE(TypeColor, TypeInfo::IntegerWithIdents("TColor", ColorIdents()))
