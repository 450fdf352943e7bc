// Writing code points as UTF-8, and reading text as UTF-8 with Windows-1252 for the bytes that are no
// part of UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace plat {

// Appends the code point's UTF-8 form (one to four bytes) to out.
inline void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Length and value of a valid UTF-8 sequence of two to four bytes at text[i] (the shortest form of a code
// point up to U+10FFFF that is no surrogate); 0 when the bytes there are not one.
inline int Utf8Sequence(std::string_view text, std::size_t i, char32_t& value) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  int length = 0;
  char32_t minimum = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
    value = b0 & 0x1F;
    minimum = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    value = b0 & 0x0F;
    minimum = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    value = b0 & 0x07;
    minimum = 0x10000;
  } else {
    return 0;
  }
  if (i + static_cast<std::size_t>(length) > text.size()) {
    return 0;
  }
  for (int k = 1; k < length; ++k) {
    const auto b = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
    if ((b & 0xC0) != 0x80) {
      return 0;
    }
    value = (value << 6) | (b & 0x3F);
  }
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    return 0;
  }
  return length;
}

// Windows-1252 characters 0x80..0x9F; the five unassigned bytes keep their own value.
inline constexpr char32_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                             0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                             0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                             0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The Windows-1252 character of a byte.
inline char32_t Cp1252(unsigned char byte) {
  return byte >= 0x80 && byte < 0xA0 ? kCp1252High[byte - 0x80] : static_cast<char32_t>(byte);
}

// The character at text[i] (i < text.size()) as text is read: UTF-8, a byte that does not start a valid
// UTF-8 sequence as a Windows-1252 character. Answers how many bytes it takes (1 to 4).
inline std::size_t DecodeChar(std::string_view text, std::size_t i, char32_t& ch) {
  const auto b = static_cast<unsigned char>(text[i]);
  if (b < 0x80) {
    ch = b;
    return 1;
  }
  char32_t value = 0;
  const int length = Utf8Sequence(text, i, value);
  if (length == 0) {
    ch = Cp1252(b);
    return 1;
  }
  ch = value;
  return static_cast<std::size_t>(length);
}

// The code point's UTF-8 form.
inline std::string Utf8(char32_t c) {
  std::string out;
  AppendUtf8(out, c);
  return out;
}

}  // namespace plat
