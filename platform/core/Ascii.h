// ASCII characters and numbers in bytes of outside data (replies, listings, form text, settings files):
// digits, hexadecimal digits, case of letters, and decimal numbers read with a bound. Other bytes are
// never letters or digits here, whatever the locale.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace plat {

inline bool IsAsciiDigit(char c) {
  return c >= '0' && c <= '9';
}

// The value of a hexadecimal digit (either case), -1 for any other byte.
inline int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

// Case of ASCII letters; every other byte stays as it is. (User text changes case by Unicode's simple case
// mapping instead: AnsiUpperCase and AnsiLowerCase in the framework.)
inline char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

inline char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

// The text with its ASCII letters in upper case.
inline std::string AsciiUpperCase(std::string text) {
  for (char& c : text) {
    c = AsciiUpper(c);
  }
  return text;
}

// The text with its ASCII letters in lower case.
inline std::string AsciiLowerCase(std::string text) {
  for (char& c : text) {
    c = AsciiLower(c);
  }
  return text;
}

// Whether the texts are the same with the case of ASCII letters ignored.
inline bool SameAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) {
      return false;
    }
  }
  return true;
}

// Whether the text begins with the prefix, the case of ASCII letters ignored.
inline bool StartsWithAscii(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && SameAscii(text.substr(0, prefix.size()), prefix);
}

// The order of the texts with the case of ASCII letters ignored (letters compare as capitals, bytes as
// unsigned values, a text before every longer text it begins): < 0, 0 or > 0.
inline int CompareAscii(std::string_view a, std::string_view b) {
  const std::size_t common = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < common; ++i) {
    const auto x = static_cast<unsigned char>(AsciiUpper(a[i]));
    const auto y = static_cast<unsigned char>(AsciiUpper(b[i]));
    if (x != y) {
      return x < y ? -1 : 1;
    }
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// A whole text of decimal digits with an optional sign; false (value untouched) for anything else and for
// a number beyond 64 bits.
inline bool ParseDecimal(std::string_view text, std::int64_t& value) {
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) {
    return false;
  }
  constexpr std::uint64_t kLimit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  std::uint64_t magnitude = 0;
  for (char c : text) {
    if (!IsAsciiDigit(c)) {
      return false;
    }
    magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
    if (magnitude > kLimit + (negative ? 1 : 0)) {
      return false;
    }
  }
  value = negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
  return true;
}

}  // namespace plat
