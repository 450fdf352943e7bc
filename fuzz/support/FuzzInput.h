// Small pieces every harness needs: the check that stops the program where a property fails (so that
// libFuzzer keeps the input), and the split of an input into pieces.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzzsupport {

inline void Check(bool condition) {
  if (!condition) {
    __builtin_trap();
  }
}

// The input as pieces, each a length byte and that many bytes (the last one cut short by the input's end).
inline std::vector<std::string> Pieces(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> pieces;
  std::size_t at = 0;
  while (at < size) {
    const std::size_t length = std::min<std::size_t>(data[at], size - at - 1);
    pieces.emplace_back(reinterpret_cast<const char*>(data + at + 1), length);
    at += 1 + length;
  }
  return pieces;
}

}  // namespace fuzzsupport
