/*
 * Prepares header texts for the wire. Each public function first flattens its input with
 * OneLineText and then branches on IsAsciiText. ASCII text is kept, quoted or written as a quoted
 * parameter. Other text is labelled by TextCharset, which answers utf-8 only when IsUtf8Text
 * accepts every sequence, and is then written as base64 encoded words or as percent-encoded bytes.
 * No state is kept between calls.
 */
#include "network/mail/MailHeaderText.h"

#include "network/mail/MsMime.h"

namespace {

// CR and LF fall among the bytes below 0x20, which is what lets OneLineText break no header line;
// tab is excluded and 0x7F is included.
bool IsControl(unsigned char c) {
  return (c < 0x20 && c != '\t') || c == 0x7F;
}

// The length of the UTF-8 sequence that begins with c; 0 when c cannot begin one.
std::size_t SequenceLength(unsigned char c) {
  // 0x80..0xC1 give 0: these are continuation bytes and the two lead bytes that could only start
  // an overlong two-byte form. 0xF5 and above would go past U+10FFFF.
  if (c < 0x80) {
    return 1;
  }
  if (c >= 0xC2 && c <= 0xDF) {
    return 2;
  }
  if (c >= 0xE0 && c <= 0xEF) {
    return 3;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    return 4;
  }
  return 0;
}

// Whether the sequence of `length` bytes at the start of text is well-formed (no overlong forms, no
// surrogates, nothing beyond U+10FFFF).
bool WellFormedSequence(std::string_view text, std::size_t length) {
  if (text.size() < length) {
    return false;
  }
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) {
      return false;
    }
  }
  const unsigned char first = byte(0);
  if (length == 3) {
    // E0 with a second byte below A0 is an overlong three-byte form; ED with A0 or more encodes a
    // surrogate U+D800..U+DFFF.
    return !(first == 0xE0 && byte(1) < 0xA0) && !(first == 0xED && byte(1) >= 0xA0);
  }
  if (length == 4) {
    // F0 with a second byte below 90 is overlong; F4 with 90 or more goes past U+10FFFF, e.g. F4
    // 90 80 80 would be U+110000.
    return !(first == 0xF0 && byte(1) < 0x90) && !(first == 0xF4 && byte(1) >= 0x90);
  }
  return true;
}

bool IsSpecial(char c) {
  static constexpr std::string_view kSpecials = "()<>[]:;@\\,.\"";
  return kSpecials.find(c) != std::string_view::npos;
}

// One quoted string as a whole: quotes around it, every '"' and '\' inside escaped.
bool IsOneQuotedString(const std::string& text) {
  // Example: "a\"" as 4 characters: at i=2 the backslash moves i to 3, and 3+1 >= 4 returns false
  // because the last quote is escaped; "a\"b" as 6 characters is accepted.
  if (text.size() < 2 || text.front() != '"' || text.back() != '"') {
    return false;
  }
  for (std::size_t i = 1; i + 1 < text.size(); ++i) {
    if (text[i] == '\\') {
      ++i;
      if (i + 1 >= text.size()) {
        return false;  // the closing quote would be escaped
      }
    } else if (text[i] == '"') {
      return false;
    }
  }
  return true;
}

// Example: a"b becomes "a\"b" with the surrounding quotes.
std::string QuotedString(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
    }
    quoted += c;
  }
  return quoted + "\"";
}

bool IsAttributeChar(unsigned char c) {
  static constexpr std::string_view kOthers = "!#$&+-.^_`|~";
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         kOthers.find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

// Example: "a\r\n\tb" becomes "a \tb": the CR LF run gives one blank and the tab ends the run and
// is kept.
std::string OneLineText(const std::string& text) {
  std::string line;
  line.reserve(text.size());
  bool inRun = false;
  for (char c : text) {
    if (IsControl(static_cast<unsigned char>(c))) {
      if (!inRun) {
        line += ' ';
      }
      inRun = true;
      continue;
    }
    inRun = false;
    line += c;
  }
  return line;
}

bool IsAsciiText(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      return false;
    }
  }
  return true;
}

bool IsUtf8Text(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    const std::size_t length = SequenceLength(c);
    if (length == 0 || !WellFormedSequence(text.substr(i), length)) {
      return false;
    }
    i += length;
  }
  return true;
}

std::string TextCharset(std::string_view text) {
  return IsUtf8Text(text) ? "utf-8" : "windows-1252";
}

std::string EncodedWords(const std::string& text) {
  constexpr std::size_t kWordBytes = 45;  // 60 base64 characters, 75 with "=?utf-8?B?" and "?="
  const std::string charset = TextCharset(text);
  const bool utf8 = charset == "utf-8";
  const std::string start = "=?" + charset + "?B?";
  std::string words;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = std::min(text.size(), at + kWordBytes);
    // Moves end back off continuation bytes so the next word starts at a lead byte; end > at + 1
    // keeps at least one byte per word, so the loop always advances. Example: 44 ASCII bytes and
    // then a two-byte character put end on its second byte; end moves back to at+44, and the
    // character opens the next word.
    while (utf8 && end < text.size() && end > at + 1 &&
           (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
      --end;  // a word ends before a character, never inside one
    }
    // Every word after the first goes on a folded line, that is, after CR LF and a blank.
    if (!words.empty()) {
      words += "\r\n ";
    }
    words += start + EncodeBase64Block(std::string_view(text).substr(at, end - at)) + "?=";
    at = end;
  }
  return words;
}

std::string HeaderValueText(const std::string& value) {
  const std::string line = OneLineText(value);
  return IsAsciiText(line) ? line : EncodedWords(line);
}

std::string DisplayNameText(const std::string& name) {
  const std::string line = OneLineText(name);
  // Non-ASCII names become encoded words before any quoting is considered, so they are never put
  // inside quotes.
  if (!IsAsciiText(line)) {
    return EncodedWords(line);
  }
  // A name that is already one valid quoted string is kept, so it is not quoted a second time.
  if (IsOneQuotedString(line)) {
    return line;
  }
  // One special character quotes the whole name, e.g. Doe, John becomes "Doe, John".
  for (char c : line) {
    if (IsSpecial(c)) {
      return QuotedString(line);
    }
  }
  return line;
}

// Example: name filename with the UTF-8 value é.txt (bytes C3 A9) gives
// filename*=utf-8''%C3%A9.txt, because '.' is an attribute character; the ASCII value a.txt gives
// filename="a.txt".
std::string ParameterText(const std::string& name, const std::string& value) {
  const std::string line = OneLineText(value);
  if (IsAsciiText(line)) {
    return name + "=" + QuotedString(line);
  }
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded = name + "*=" + TextCharset(line) + "''";
  for (char c : line) {
    const auto b = static_cast<unsigned char>(c);
    if (IsAttributeChar(b)) {
      encoded += c;
    } else {
      // Each byte outside the attribute set becomes '%' and two uppercase hex digits, high nibble
      // first.
      encoded += '%';
      encoded += kHex[b >> 4];
      encoded += kHex[b & 15];
    }
  }
  return encoded;
}
