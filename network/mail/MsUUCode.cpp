/*
 * Encodes and decodes single uuencode lines and reads the start line of a uuencoded file.
 * EncodeUULine packs input bytes into a bit accumulator eight bits at a time and emits six-bit
 * groups through UUChar. DecodeUULine does the reverse through UUValue, then cuts the result to
 * the count in the line's first character. IsUUBegin and UUFileName each parse the start line on
 * their own.
 */
#include "network/mail/MsUUCode.h"

#include <cstdint>

#include "framework/rtl/Exception.h"
#include "platform/core/Ascii.h"

namespace {

// Values 1 to 63 map to "!" to "_"; 0 maps to the grave accent, not a blank.
char UUChar(unsigned value) {
  value &= 63;
  return value == 0 ? '`' : static_cast<char>(' ' + value);
}

unsigned UUValue(char c) {
  if (c == ' ' || c == '`') {
    return 0;
  }
  // A blank and the grave accent are both read as 0 above; any other character below "!" or above
  // "_" throws.
  if (c > ' ' && c <= '_') {
    return static_cast<unsigned>(c - ' ');
  }
  throw EInOutError("Invalid Character");
}

bool StartsWithBegin(std::string_view line) {
  return plat::StartsWithAscii(line, "BEGIN");
}

}  // namespace

std::string EncodeUULine(std::string_view bytes) {
  std::size_t n = bytes.size();
  // The +1 gives one extra character from zero padding. For 3 bytes: chars = 5, and the loop emits
  // four groups from the bytes plus one from a padding byte read past the end.
  std::size_t chars = n == kUULineBytes ? 60 : n * 4 / 3 + 1;
  std::string line;
  line.reserve(chars + 1);
  line += UUChar(static_cast<unsigned>(n));
  std::uint32_t bits = 0;
  int count = 0;
  std::size_t next = 0;
  while (line.size() < chars + 1) {
    // A new byte is taken only when fewer than six bits remain; at 6 bits left, a group is emitted
    // without reading.
    if (count < 6) {
      std::uint32_t byte = next < n ? static_cast<unsigned char>(bytes[next]) : 0;
      ++next;
      bits = (bits << 8) | byte;
      count += 8;
    }
    count -= 6;
    line += UUChar((bits >> count) & 63);
  }
  return line;
}

std::string DecodeUULine(std::string_view line) {
  if (line.empty()) {
    return {};
  }
  std::size_t n = UUValue(line[0]);
  std::string_view chars = line.substr(1);
  // A full line uses only its first 60 characters, so trailing characters are ignored; shorter
  // lines decode every character.
  if (n == kUULineBytes) {
    chars = chars.substr(0, 60);
  }
  std::string out;
  out.reserve(chars.size() * 3 / 4 + 1);
  std::uint32_t bits = 0;
  int count = 0;
  for (char c : chars) {
    bits = (bits << 6) | UUValue(c);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out += static_cast<char>((bits >> count) & 0xFF);
    }
  }
  // Padding groups yield extra bytes. For example, a length of 3 with five characters gives four
  // bytes, and the fourth is dropped here.
  if (out.size() > n) {
    out.resize(n);
  }
  return out;
}

bool IsUUBegin(std::string_view line) {
  // Needs more than "begin" plus a three-character mode field.
  if (!StartsWithBegin(line) || line.size() <= 8) {
    return false;
  }
  // Only the three characters after "begin" are checked. For "begin 644 x" this is " 64", which
  // trims to "64", all digits.
  std::string_view mode = line.substr(5, 3);
  std::size_t first = mode.find_first_not_of(' ');
  std::size_t last = mode.find_last_not_of(' ');
  if (first == std::string_view::npos) {
    return false;
  }
  for (char c : mode.substr(first, last - first + 1)) {
    if (c < '0' || c > '9') {
      return false;
    }
  }
  return true;
}

std::string UUFileName(std::string_view line) {
  // A line shorter than five characters gives npos here and so an empty name.
  std::size_t at = line.find_first_not_of(' ', 5);  // the mode
  at = at == std::string_view::npos ? std::string_view::npos : line.find(' ', at);
  if (at == std::string_view::npos) {
    return {};
  }
  std::string_view rest = line.substr(at + 1);
  if (!rest.empty() && rest[0] == '"') {
    std::size_t close = rest.find('"', 1);
    // A quote with no closing quote gives "".
    return close == std::string_view::npos ? std::string() : std::string(rest.substr(1, close - 1));
  }
  while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) {
    rest.remove_suffix(1);
  }
  return std::string(rest);
}
