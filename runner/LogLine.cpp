#include "runner/LogLine.h"

#include <algorithm>

namespace {

bool IsControlByte(unsigned char c) {
  return (c < 0x20 && c != '\t' && c != '\r') || c == 0x7F;
}

// Bytes kept as they are: text, TAB, CR, and the LF of a CR LF pair, which the log shows as a line break
// (a reply text ending in CR LF is followed by an empty line); a lone LF is escaped.
bool IsKept(std::string_view text, std::size_t k) {
  const auto c = static_cast<unsigned char>(text[k]);
  return !IsControlByte(c) || (c == '\n' && k > 0 && text[k - 1] == '\r');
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
    while (end < text.size() && IsKept(text, end)) {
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
