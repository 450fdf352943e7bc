#include "runner/LogLine.h"

#include <algorithm>

namespace {

// TAB and a CR are kept as they are: neither ends a line of the log (only CR LF does, and the LF is
// escaped).
bool IsControlByte(unsigned char c) {
  return (c < 0x20 && c != '\t' && c != '\r') || c == 0x7F;
}

void AppendEscaped(std::string& out, unsigned char c) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += "\\x";
  out += kHex[c >> 4];
  out += kHex[c & 0x0F];
}

}  // namespace

std::string LogLineText(std::string_view text, std::size_t maxBytes) {
  constexpr std::size_t kEscapeWidth = 4;
  std::string out;
  out.reserve(std::min(text.size(), maxBytes));
  std::size_t i = 0;
  // Runs of plain bytes are copied whole; only control bytes are looked at one by one.
  while (i < text.size()) {
    std::size_t end = i;
    while (end < text.size() && !IsControlByte(static_cast<unsigned char>(text[end]))) {
      ++end;
    }
    const std::size_t room = maxBytes - out.size();
    if (end - i > room) {
      out.append(text.substr(i, room));
      i += room;
      break;
    }
    out.append(text.substr(i, end - i));
    i = end;
    if (i < text.size()) {
      if (out.size() + kEscapeWidth > maxBytes) {
        break;
      }
      AppendEscaped(out, static_cast<unsigned char>(text[i]));
      ++i;
    }
  }
  if (i < text.size()) {
    out += " ...[" + std::to_string(text.size() - i) + " more bytes cut]";
  }
  return out;
}
