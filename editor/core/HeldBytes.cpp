/*
 * Show turns the loaded lines into text the workbench can hold, writing each NUL byte as the four
 * characters "\x00", and maps every such shown line to its file bytes. ToWrite reverses this for
 * the edited lines, so it only undoes what the last Show recorded.
 */
#include "editor/core/HeldBytes.h"

#include <string_view>

namespace {

constexpr std::string_view kShownNul = "\\x00";

std::string Replaced(const std::string& text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  std::size_t start = 0;
  // Each match is copied up to and replaced, and the search resumes after it, so matches never
  // overlap: "a\0b\0" gives "a\x00b\x00".
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, start)) {
    out.append(text, start, at - start);
    out.append(to);
    start = at + from.size();
  }
  out.append(text, start, std::string::npos);
  return out;
}

}  // namespace

std::vector<std::string> HeldBytes::Show(const std::vector<std::string>& fileLines) {
  fOriginals.clear();
  std::vector<std::string> shown;
  shown.reserve(fileLines.size());
  bool held = false;
  for (const std::string& line : fileLines) {
    const bool nul = line.find('\0') != std::string::npos;
    held = held || nul;
    // Lines that already read "\x00" are kept too, so that an unchanged one is written as it was.
    if (!nul && line.find(kShownNul) == std::string::npos) {
      shown.push_back(line);
      continue;
    }
    // A line that only reads "\x00" maps to itself, so an unchanged one is written back byte for
    // byte.
    std::string text = nul ? Replaced(line, std::string_view("\0", 1), kShownNul) : line;
    fOriginals.emplace(text, line);
    shown.push_back(std::move(text));
  }
  // With no NUL anywhere the map is dropped, so ToWrite passes every line through and literal
  // "\x00" text stays text.
  if (!held) {
    fOriginals.clear();
  }
  return shown;
}

std::vector<std::string> HeldBytes::ToWrite(const std::vector<std::string>& shownLines) const {
  if (fOriginals.empty()) {
    return shownLines;
  }
  std::vector<std::string> lines;
  lines.reserve(shownLines.size());
  for (const std::string& line : shownLines) {
    const auto original = fOriginals.find(line);
    if (original != fOriginals.end()) {
      lines.push_back(original->second);
    } else {
      lines.push_back(Replaced(line, kShownNul, std::string_view("\0", 1)));
    }
  }
  return lines;
}
