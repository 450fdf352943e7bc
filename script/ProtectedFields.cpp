#include "script/ProtectedFields.h"

#include <array>
#include <string_view>

#include "platform/core/Ascii.h"
#include "script/StdUnit.h"

namespace {

// The stored tables: 83 printable ASCII characters and 7 Latin-1 letters; eight and two punctuation
// characters. Disjoint, no repeats; the double quote and the apostrophe are in none of them.
constexpr std::string_view kTable1 =
    "\xD6"
    "]`AnWK\xDF"
    "BdpY15E^oZ6aIx7cbNuk\xFC"
    "h(e\\fq3Hv9mXQ4?R.CS|G)\xC4"
    "tFysD:L2jlwV!@}i;MrO 8T[z_J,U0\xDC"
    "{g~\xF6"
    "P=\xE4";
constexpr std::string_view kTable2 = "#$%&*+-/";
constexpr std::string_view kTable3 = "<>";

static_assert(kTable1.size() == 90 && kTable2.size() == 8 && kTable3.size() == 2);

// The mirror image of every byte: position k of a table maps to position (length + 1 - k).
std::array<unsigned char, 256> BuildMirror() {
  std::array<unsigned char, 256> map{};
  for (std::size_t b = 0; b < map.size(); ++b) {
    map[b] = static_cast<unsigned char>(b);
  }
  for (std::string_view table : {kTable1, kTable2, kTable3}) {
    for (std::size_t k = 0; k < table.size(); ++k) {
      map[static_cast<unsigned char>(table[k])] = static_cast<unsigned char>(table[table.size() - 1 - k]);
    }
  }
  return map;
}

const std::array<unsigned char, 256>& Mirror() {
  static const std::array<unsigned char, 256> map = BuildMirror();
  return map;
}

std::string TrimBoth(const std::string& text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && static_cast<unsigned char>(text[first]) <= ' ') {
    ++first;
  }
  while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ') {
    --last;
  }
  return text.substr(first, last - first);
}

// The keyword a password line is rewritten with, or empty for any other line.
std::string PasswordKeyword(const std::string& trimmed) {
  if (plat::StartsWithAscii(trimmed, "PASSWORD")) {
    return "Password=";
  }
  if (plat::StartsWithAscii(trimmed, "DIALLOGINPASSWORD")) {
    return "DialLoginPassword=";
  }
  return {};
}

// The clear value of a password line, or false when the line is to stay as it is.
bool ClearValue(const std::string& line, std::string& keyword, std::string& value) {
  const std::string trimmed = TrimBoth(line);
  keyword = PasswordKeyword(trimmed);
  const std::size_t equals = trimmed.find('=');
  if (keyword.empty() || equals == std::string::npos) {
    return false;
  }
  value = StripQuotes(trimmed.substr(equals + 1));
  return true;
}

}  // namespace

bool IsPasswordLine(const std::string& line) {
  std::string keyword;
  std::string value;
  return ClearValue(line, keyword, value);
}

std::string ScrambleField(const std::string& value) {
  const auto& map = Mirror();
  std::string result = value;
  for (char& c : result) {
    c = static_cast<char>(map[static_cast<unsigned char>(c)]);
  }
  return result;
}

std::string UnscrambleField(const std::string& value) {
  return ScrambleField(value);
}

bool ScrambleScriptLine(std::string& line) {
  std::string keyword;
  std::string value;
  if (!ClearValue(line, keyword, value)) {
    return false;
  }
  if (value.find(kFieldFrame) != std::string::npos) {
    throw EProtectedFieldError("A password value cannot hold the byte 0xFF");
  }
  line = keyword + '"' + kFieldFrame + ScrambleField(value) + kFieldFrame + '"';
  return true;
}

bool UnscrambleScriptLine(std::string& line) {
  const std::size_t first = line.find(kFieldFrame);
  if (first == std::string::npos) {
    return false;
  }
  const std::size_t second = line.find(kFieldFrame, first + 1);
  if (second == std::string::npos) {
    return false;
  }
  line = line.substr(0, first) + UnscrambleField(line.substr(first + 1, second - first - 1)) +
         line.substr(second + 1);
  return true;
}

void ScrambleScriptFields(std::vector<std::string>& lines) {
  // Check every line first, so that a refused value leaves the whole script unchanged.
  for (const std::string& line : lines) {
    std::string keyword;
    std::string value;
    if (ClearValue(line, keyword, value) && value.find(kFieldFrame) != std::string::npos) {
      throw EProtectedFieldError("A password value cannot hold the byte 0xFF");
    }
  }
  for (std::string& line : lines) {
    ScrambleScriptLine(line);
  }
}

void UnscrambleScriptFields(std::vector<std::string>& lines) {
  for (std::string& line : lines) {
    UnscrambleScriptLine(line);
  }
}

namespace {

std::vector<std::string> LinesOf(const TStrings& list) {
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(list.Count()));
  for (int i = 0; i < list.Count(); ++i) {
    lines.push_back(list[i]);
  }
  return lines;
}

// Writes back only the lines that changed, so that the list's objects stay with their lines.
void PutChanged(TStrings& list, const std::vector<std::string>& lines) {
  for (int i = 0; i < list.Count(); ++i) {
    if (list[i] != lines[static_cast<std::size_t>(i)]) {
      list.Put(i, lines[static_cast<std::size_t>(i)]);
    }
  }
}

}  // namespace

void ScrambleScriptFields(TStrings& lines) {
  std::vector<std::string> copy = LinesOf(lines);
  ScrambleScriptFields(copy);
  PutChanged(lines, copy);
}

void UnscrambleScriptFields(TStrings& lines) {
  std::vector<std::string> copy = LinesOf(lines);
  UnscrambleScriptFields(copy);
  PutChanged(lines, copy);
}
