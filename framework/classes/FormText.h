// The text of form resources as a tree, and its parser and printer.
//
//   object ScriptVantorel: TScriptVantorel
//     Caption = 'Script Vantorel'            strings: '...' with '' for a quote, #13 for a byte by number,
//     Font.Height = -11                        parts joined directly or with + (also across lines)
//     Font.Style = [fsBold]                  sets of enumeration names
//     Color = clBtnFace                      identifiers: enumerations, colours, True/False, components
//     Ratio = 1.5                            integers (also $hex) and floats (shortest exact form)
//     OnCreate = FormCreate                  events: the name of a handler of the form
//     Lines = (                              lists of values
//       'first'
//       'second')
//     Items = <                              collections of items with their properties
//       item
//         Caption = 'a'
//       end>
//     Picture.Data = {                       binary data in hexadecimal
//       0A0B0C}
//     object Panel1: TPanel                  owned components; "object TClass" for one without a name
//     end
//   end
//
// The parser bounds the input size, nesting depth, number of objects and lengths of names, and reports
// errors as EParserError("<what> on line N").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace formtext {

inline constexpr std::size_t kMaxInputSize = 64u * 1024u * 1024u;
inline constexpr int kMaxDepth = 64;  // objects, lists and collections nested in each other
inline constexpr std::size_t kMaxObjects = 10000;
inline constexpr std::size_t kMaxNameLength = 255;

enum class ValueKind { Integer, Float, String, Ident, Set, List, Collection, Binary };

struct Property;

struct Item {
  int line = 0;
  std::vector<Property> properties;
};

struct Value {
  ValueKind kind = ValueKind::Integer;
  int line = 0;
  std::int64_t integer = 0;
  // String: the bytes; Ident: the (possibly dotted) name; Float: the number as written; Binary: the bytes.
  std::string text;
  std::vector<std::string> elements;  // Set
  std::vector<Value> list;            // List
  std::vector<Item> items;            // Collection
};

struct Property {
  std::string name;  // possibly dotted: Font.Name
  Value value;
  int line = 0;
};

struct Object {
  std::string name;  // empty for an unnamed object
  std::string className;
  int line = 0;
  std::vector<Property> properties;
  std::vector<Object> children;
};

// Parses one top-level object; nothing but blanks may follow it.
Object Parse(std::string_view text);
// The text of an object, lines ending with LF.
std::string Print(const Object& object);

}  // namespace formtext
