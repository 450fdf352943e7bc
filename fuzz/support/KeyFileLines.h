// Reading the lines of key files (mimeapps.list, ini files) as a harness checks an edit of one: the lines,
// the lines of a key, and whether an edit kept every other line in its order.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace fuzzsupport {

// How a kind of key file ends its lines.
enum class LineEnds {
  Lf,   // LF ends a line, a CR before it is dropped (the desktop's files, as GLib reads them)
  Any,  // CR LF, LF and a lone CR (ini files, as the profile functions read them)
};

// The lines of a text, without their line ends.
inline std::vector<std::string> TextLines(const std::string& text, LineEnds ends) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of(ends == LineEnds::Any ? "\r\n" : "\n", start);
    end = end == std::string::npos ? text.size() : end;
    std::string line = text.substr(start, end - start);
    if (ends == LineEnds::Lf && !line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    lines.push_back(line);
    start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return lines;
}

// The text without blanks and control bytes at either end.
inline std::string TrimBlanks(const std::string& text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ') {
    ++begin;
  }
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ') {
    --end;
  }
  return text.substr(begin, end - begin);
}

// Whether the line is "key = value" for the key, compared without regard to ASCII case.
inline bool IsLineOfKey(const std::string& line, const std::string& key) {
  const std::size_t eq = line.find('=');
  if (eq == std::string::npos) {
    return false;
  }
  const std::string name = TrimBlanks(line.substr(0, eq));
  return std::equal(name.begin(), name.end(), key.begin(), key.end(), [](char a, char b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return lower(a) == lower(b);
  });
}

// Whether every line of `before` that is no line of `key` is a line of `after`, in its order.
inline bool KeepsOtherLines(const std::string& before, const std::string& after, const std::string& key,
                            LineEnds ends) {
  const std::vector<std::string> now = TextLines(after, ends);
  std::size_t at = 0;
  for (const std::string& line : TextLines(before, ends)) {
    if (IsLineOfKey(line, key)) {
      continue;
    }
    at = static_cast<std::size_t>(std::find(now.begin() + static_cast<std::ptrdiff_t>(at), now.end(), line) -
                                  now.begin());
    if (at == now.size()) {
      return false;
    }
    ++at;
  }
  return true;
}

}  // namespace fuzzsupport
