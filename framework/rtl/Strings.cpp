// String routines of SysUtils.
#include <algorithm>
#include <cstring>

#include "framework/rtl/SysUtils.h"
#include "platform/core/Ascii.h"
#include "platform/core/Utf8.h"

namespace {

bool IsBlank(char c) {
  // Any byte up to space counts, so NUL, tab, CR and LF are blanks; bytes 0x80 and up are not.
  return static_cast<unsigned char>(c) <= ' ';
}

// ---- Unicode simple case mapping for the covered blocks -----------------------------------------------

// Blocks where upper and lower case alternate: even (or odd) code points are capitals.
bool AlternatingPair(char32_t c, char32_t first, char32_t last, bool evenIsUpper) {
  // True when c lies in [first, last] and c's evenness equals the flag; ToUpper passes false for
  // 0x101..0x137, so odd 0x101 matches and maps to 0x100 while even 0x100 is left alone.
  return c >= first && c <= last && ((c % 2 == 0) == evenIsUpper);
}

char32_t ToUpper(char32_t c) {
  if (c < 0x80) {
    // 'a' (0x61) minus 32 gives 'A' (0x41).
    return (c >= 'a' && c <= 'z') ? c - 32 : c;
  }
  if (c == 0xB5) {
    return 0x39C;
  }
  // 0xE0..0xFE minus 32 lands on 0xC0..0xDE; 0xF7 is excluded and stays as it is.
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) {
    return c - 32;
  }
  if (c == 0xFF) {
    return 0x178;
  }
  if (c == 0x131) {
    return 'I';
  }
  if (c == 0x17F) {
    return 'S';
  }
  // The matched code point sits one above its partner: 0x13A, even in a range passed true, gives
  // 0x139.
  if (AlternatingPair(c, 0x101, 0x137, false) || AlternatingPair(c, 0x13A, 0x148, true) ||
      AlternatingPair(c, 0x14B, 0x177, false) || AlternatingPair(c, 0x17A, 0x17E, true)) {
    return c - 1;
  }
  // Greek.
  if (c >= 0x3B1 && c <= 0x3CB && c != 0x3C2) {
    return c - 32;
  }
  if (c == 0x3C2) {
    return 0x3A3;
  }
  if (c == 0x3AC) {
    return 0x386;
  }
  if (c >= 0x3AD && c <= 0x3AF) {
    // 0x3AD..0x3AF minus 37 gives 0x388..0x38A; below, 0x3CD and 0x3CE minus 63 give 0x38E and
    // 0x38F.
    return c - 37;
  }
  if (c == 0x3CC) {
    return 0x38C;
  }
  if (c == 0x3CD || c == 0x3CE) {
    return c - 63;
  }
  // Cyrillic.
  if (c >= 0x430 && c <= 0x44F) {
    return c - 32;
  }
  // 0x450..0x45F minus 80 gives 0x400..0x40F.
  if (c >= 0x450 && c <= 0x45F) {
    return c - 80;
  }
  if (AlternatingPair(c, 0x461, 0x481, false) || AlternatingPair(c, 0x48B, 0x4BF, false) ||
      AlternatingPair(c, 0x4C2, 0x4CE, true) || AlternatingPair(c, 0x4D1, 0x4FF, false)) {
    return c - 1;
  }
  if (c == 0x4CF) {
    return 0x4C0;
  }
  return c;
}

char32_t ToLower(char32_t c) {
  if (c < 0x80) {
    return (c >= 'A' && c <= 'Z') ? c + 32 : c;
  }
  // 0xC0..0xDE plus 32, skipping 0xD7; 0xB5, 0x131 and 0x17F have no entry here, so ToUpper(0x17F)
  // = 'S' lowers to 's', not back to 0x17F.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) {
    return c + 32;
  }
  if (c == 0x178) {
    return 0xFF;
  }
  if (c == 0x130) {
    return 'i';
  }
  if (AlternatingPair(c, 0x100, 0x136, true) || AlternatingPair(c, 0x139, 0x147, false) ||
      AlternatingPair(c, 0x14A, 0x176, true) || AlternatingPair(c, 0x179, 0x17D, false)) {
    return c + 1;
  }
  // Greek.
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) {
    return c + 32;
  }
  if (c == 0x386) {
    return 0x3AC;
  }
  if (c >= 0x388 && c <= 0x38A) {
    return c + 37;
  }
  if (c == 0x38C) {
    return 0x3CC;
  }
  if (c == 0x38E || c == 0x38F) {
    return c + 63;
  }
  // Cyrillic.
  if (c >= 0x410 && c <= 0x42F) {
    return c + 32;
  }
  if (c >= 0x400 && c <= 0x40F) {
    return c + 80;
  }
  if (AlternatingPair(c, 0x460, 0x480, true) || AlternatingPair(c, 0x48A, 0x4BE, true) ||
      AlternatingPair(c, 0x4C1, 0x4CD, false) || AlternatingPair(c, 0x4D0, 0x4FE, true)) {
    return c + 1;
  }
  if (c == 0x4C0) {
    return 0x4CF;
  }
  return c;
}

// Decodes one well-formed UTF-8 sequence of up to three bytes at s[i] (the covered blocks are all in the
// Basic Multilingual Plane); returns its length, or 0 when the bytes are not one.
std::size_t Decode(const std::string& s, std::size_t i, char32_t& c) {
  auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char lead = b(i);
  if (lead < 0x80) {
    c = lead;
    return 1;
  }
  // Leads 0xC2..0xDF start a two-byte sequence whose second byte must be 10xxxxxx. Example C3 A9:
  // (0x03 << 6) | 0x29 = 0xE9. Continuation bytes and leads of longer sequences return 0.
  if (lead >= 0xC2 && lead < 0xE0 && i + 1 < s.size() && (b(i + 1) & 0xC0) == 0x80) {
    c = (static_cast<char32_t>(lead & 0x1F) << 6) | (b(i + 1) & 0x3F);
    return 2;
  }
  return 0;
}

// Every mapping of the table stays below U+0800, so two-byte sequences are all that change.
template <typename Map>
std::string MapCase(const std::string& s, Map map) {
  std::string out;
  out.reserve(s.size());
  // Bytes Decode rejects are copied unchanged one at a time, so invalid or longer sequences pass
  // through untouched.
  for (std::size_t i = 0; i < s.size();) {
    char32_t c = 0;
    std::size_t length = Decode(s, i, c);
    if (length == 0) {
      out += s[i++];
      continue;
    }
    // The mapped code point is appended through plat::AppendUtf8; "é" as C3 A9 upper-cases to
    // 0xC9, written C3 89.
    plat::AppendUtf8(out, map(c));
    i += length;
  }
  return out;
}

int Sign(int v) {
  // std::string::compare may return any magnitude; this reduces it to -1, 0 or 1.
  return v < 0 ? -1 : v > 0 ? 1 : 0;
}

}  // namespace

std::string Trim(const std::string& s) {
  std::size_t first = 0, last = s.size();
  // Example: " \tab\r\n" gives "ab"; all-blank text gives "".
  while (first < last && IsBlank(s[first])) {
    ++first;
  }
  while (last > first && IsBlank(s[last - 1])) {
    --last;
  }
  return s.substr(first, last - first);
}

std::string TrimLeft(const std::string& s) {
  std::size_t first = 0;
  while (first < s.size() && IsBlank(s[first])) {
    ++first;
  }
  return s.substr(first);
}

std::string TrimRight(const std::string& s) {
  std::size_t last = s.size();
  while (last > 0 && IsBlank(s[last - 1])) {
    --last;
  }
  return s.substr(0, last);
}

std::string UpperCase(const std::string& s) {
  return plat::AsciiUpperCase(s);
}

std::string LowerCase(const std::string& s) {
  return plat::AsciiLowerCase(s);
}

std::string AnsiUpperCase(const std::string& s) {
  return MapCase(s, ToUpper);
}
std::string AnsiLowerCase(const std::string& s) {
  return MapCase(s, ToLower);
}

int CompareStr(const std::string& a, const std::string& b) {
  return Sign(a.compare(b));
}
bool SameStr(const std::string& a, const std::string& b) {
  return a == b;
}

int CompareText(const std::string& a, const std::string& b) {
  return plat::CompareAscii(a, b);
}

bool SameText(const std::string& a, const std::string& b) {
  return plat::SameAscii(a, b);
}

namespace {
// The next character of s folded to upper case; bytes that are not valid UTF-8 sort after every character.
char32_t NextFolded(const std::string& s, std::size_t& i) {
  char32_t c = 0;
  std::size_t length = Decode(s, i, c);
  if (length == 0) {
    // Invalid bytes become 0x110000 plus the byte, above every code point up to 0x10FFFF, so they
    // sort after all characters and different bytes stay unequal.
    return 0x110000 + static_cast<unsigned char>(s[i++]);
  }
  i += length;
  // Folding to upper case makes 0xE9 and 0xC9 compare equal.
  return ToUpper(c);
}
}  // namespace

int AnsiCompareText(const std::string& a, const std::string& b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    char32_t x = NextFolded(a, i), y = NextFolded(b, j);
    if (x != y) {
      return x < y ? -1 : 1;
    }
  }
  // With equal prefixes the longer text is greater: "a" against "AB" gives -1.
  if (i < a.size()) {
    return 1;
  }
  if (j < b.size()) {
    return -1;
  }
  return 0;
}
bool AnsiSameText(const std::string& a, const std::string& b) {
  return AnsiCompareText(a, b) == 0;
}
int AnsiCompareStr(const std::string& a, const std::string& b) {
  return CompareStr(a, b);
}
bool AnsiSameStr(const std::string& a, const std::string& b) {
  return a == b;
}
int AnsiPos(const std::string& substr, const std::string& s) {
  return Pos(substr, s);
}

std::string StringOfChar(char c, int count) {
  // A zero or negative count gives empty text instead of going through the unsigned cast.
  return count > 0 ? std::string(static_cast<std::size_t>(count), c) : std::string();
}

std::string QuotedStr(const std::string& s) {
  // Example: it's becomes 'it''s'.
  return AnsiQuotedStr(s, '\'');
}

std::string Quoted(const std::string& s) {
  return "\"" + s + "\"";
}

std::string AnsiQuotedStr(const std::string& s, char quote) {
  std::string out(1, quote);
  for (char c : s) {
    out += c;
    if (c == quote) {
      out += c;
    }
  }
  out += quote;
  return out;
}

std::string AnsiDequotedStr(const std::string& s, char quote) {
  if (s.empty() || s[0] != quote) {
    return s;
  }
  std::string out;
  std::size_t i = 1;
  while (i < s.size()) {
    // "'a''b'c" gives a'b: the doubled quote becomes one and the text after the closing quote is
    // dropped.
    if (s[i] == quote) {
      if (i + 1 < s.size() && s[i + 1] == quote) {
        out += quote;
        i += 2;
        continue;
      }
      return out;  // the closing quote
    }
    out += s[i++];
  }
  return out;  // no closing quote: the rest as it stands
}

std::string StringReplace(const std::string& s, const std::string& oldPattern, const std::string& newPattern,
                          TReplaceFlags flags) {
  // An empty pattern would match at every position, so s is returned unchanged.
  if (oldPattern.empty()) {
    return s;
  }
  const bool ignoreCase = (flags & rfIgnoreCase) != 0;
  // UpperCase changes only ASCII bytes and keeps the length, so match positions in haystack are
  // valid in s, and the output copies from s with its original case.
  const std::string haystack = ignoreCase ? UpperCase(s) : s;
  const std::string needle = ignoreCase ? UpperCase(oldPattern) : oldPattern;
  std::string out;
  std::size_t from = 0;
  while (true) {
    std::size_t found = haystack.find(needle, from);
    if (found == std::string::npos) {
      break;
    }
    out.append(s, from, found - from);
    out += newPattern;
    // The search resumes after the match, so matches never overlap: replacing "aa" in "aaa" with
    // rfReplaceAll replaces once and keeps the trailing "a".
    from = found + needle.size();
    if ((flags & rfReplaceAll) == 0) {
      break;
    }
  }
  out.append(s, from, std::string::npos);
  return out;
}

int LastDelimiter(const std::string& delimiters, const std::string& s) {
  std::size_t found = s.find_last_of(delimiters);
  // 1-based: with delimiters "/." and "a/b.c" the last one is at offset 3, so the result is 4.
  return found == std::string::npos ? 0 : static_cast<int>(found) + 1;
}

bool IsDelimiter(const std::string& delimiters, const std::string& s, int index) {
  // index is 1-based; zero, negative or past the end gives false.
  if (index < 1 || static_cast<std::size_t>(index) > s.size()) {
    return false;
  }
  return delimiters.find(s[static_cast<std::size_t>(index) - 1]) != std::string::npos;
}

std::string AdjustLineBreaks(const std::string& s) {
  std::string out;
  out.reserve(s.size() + s.size() / 16);
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r') {
      out += "\r\n";
      // A CR followed by LF is one line end, written once.
      if (i + 1 < s.size() && s[i + 1] == '\n') {
        ++i;
      }
    } else if (s[i] == '\n') {
      out += "\r\n";
    } else {
      out += s[i];
    }
  }
  return out;
}

std::string GetEnvironmentVariable(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  // std::getenv returns null for an unset variable, which becomes empty text.
  return value ? std::string(value) : std::string();
}
