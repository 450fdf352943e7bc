/*
 * Converts between UTF-16 script files and the byte text both programs work on, one line at a time
 * so that a password line's protected field can be handled apart. Decoding builds each line from
 * code units and surrogate pairs, and AppendLine writes it as UTF-8 except for the field, whose
 * characters become single bytes. Encoding splits the text at each CR and LF, and EncodeLine turns
 * each field byte into one unit and decodes the rest as UTF-8. Line ends pass as single units or
 * bytes both ways.
 */
#include "script/ScriptEncoding.h"

#include <cstdint>
#include <vector>

#include "framework/rtl/SysUtils.h"
#include "platform/core/Utf8.h"
#include "script/ProtectedFields.h"

namespace {

constexpr char32_t kMark = 0xFEFF;
constexpr char32_t kFrame = 0xFF;
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

bool IsLineEnd(char32_t c) {
  return c == '\r' || c == '\n';
}

std::string Hex(char32_t value) {
  return "0x" + IntToHex(static_cast<int>(value), 4);
}

// One line of characters (without its line end) as script bytes: a password line's field as bytes.
void AppendLine(std::string& out, const std::vector<char32_t>& line) {
  std::string utf8;
  for (char32_t c : line) {
    plat::AppendUtf8(utf8, c);
  }
  if (!IsPasswordLine(utf8)) {
    out += utf8;
    return;
  }
  std::size_t first = 0;
  while (first < line.size() && line[first] != kFrame) {
    ++first;
  }
  std::size_t second = first + 1;
  while (second < line.size() && line[second] != kFrame) {
    ++second;
  }
  // A field needs both frames, and every character from the first frame to the second, frames
  // included, must fit in a byte; otherwise the whole line is written as UTF-8.
  bool field = second < line.size();
  for (std::size_t k = first; field && k <= second; ++k) {
    field = line[k] <= 0xFF;
  }
  if (!field) {
    out += utf8;
    return;
  }
  for (std::size_t k = 0; k < line.size(); ++k) {
    if (k >= first && k <= second) {
      out += static_cast<char>(line[k]);
    } else {
      plat::AppendUtf8(out, line[k]);
    }
  }
}

void AppendUnit(std::string& out, char16_t unit, ScriptEncoding encoding) {
  const char high = static_cast<char>(unit >> 8);
  const char low = static_cast<char>(unit & 0xFF);
  if (encoding == ScriptEncoding::Utf16BigEndian) {
    out += high;
    out += low;
  } else {
    out += low;
    out += high;
  }
}

void AppendUtf16(std::string& out, char32_t c, ScriptEncoding encoding) {
  if (c < 0x10000) {
    AppendUnit(out, static_cast<char16_t>(c), encoding);
    return;
  }
  // Above U+FFFF a surrogate pair carries the 20 bits left after subtracting 0x10000: U+1F600
  // leaves 0xF600, giving 0xD83D then 0xDE00.
  c -= 0x10000;
  AppendUnit(out, static_cast<char16_t>(0xD800 | (c >> 10)), encoding);
  AppendUnit(out, static_cast<char16_t>(0xDC00 | (c & 0x3FF)), encoding);
}

// One line of script bytes (without its line end) as UTF-16.
void EncodeLine(std::string& out, std::string_view line, ScriptEncoding encoding) {
  std::size_t fieldFirst = std::string_view::npos;
  std::size_t fieldSecond = std::string_view::npos;
  if (IsPasswordLine(std::string(line))) {
    fieldFirst = line.find(kFieldFrame);
    fieldSecond = fieldFirst == std::string_view::npos ? fieldFirst : line.find(kFieldFrame, fieldFirst + 1);
    // A single 0xFF byte opens no field; the whole line is then decoded as UTF-8.
    if (fieldSecond == std::string_view::npos) {
      fieldFirst = std::string_view::npos;
    }
  }
  std::size_t at = 0;
  while (at < line.size()) {
    if (fieldFirst != std::string_view::npos && at >= fieldFirst && at <= fieldSecond) {
      AppendUnit(out, static_cast<unsigned char>(line[at]), encoding);
      ++at;
      continue;
    }
    char32_t c = 0;
    at += plat::DecodeChar(line, at, c);
    AppendUtf16(out, c, encoding);
  }
}

}  // namespace

ScriptEncoding ScriptEncodingOf(std::string_view bytes) {
  if (bytes.starts_with("\xFF\xFE")) {
    return ScriptEncoding::Utf16LittleEndian;
  }
  if (bytes.starts_with("\xFE\xFF")) {
    return ScriptEncoding::Utf16BigEndian;
  }
  return ScriptEncoding::Bytes;
}

std::string DecodeUtf16Script(std::string_view bytes, ScriptEncoding encoding) {
  if (encoding == ScriptEncoding::Bytes) {
    return std::string(bytes);
  }
  if (bytes.size() % 2 != 0) {
    throw EScriptEncodingError("It is UTF-16 text with an odd number of bytes (" +
                               IntToStr(static_cast<std::int64_t>(bytes.size())) +
                               "): its last character is cut off");
  }
  const bool big = encoding == ScriptEncoding::Utf16BigEndian;
  const auto unit = [&](std::size_t at) -> char16_t {
    const auto first = static_cast<unsigned char>(bytes[at]);
    const auto second = static_cast<unsigned char>(bytes[at + 1]);
    return static_cast<char16_t>(big ? (first << 8) | second : (second << 8) | first);
  };
  std::string text;
  // Each two-byte unit below U+10000 becomes at most three UTF-8 bytes, hence one and a half times
  // the input.
  text.reserve(bytes.size() + bytes.size() / 2);
  std::vector<char32_t> line;
  for (std::size_t at = 0; at < bytes.size(); at += 2) {
    const std::size_t start = at;
    char32_t c = unit(at);
    // A high surrogate followed by a low one is joined; any other surrogate, including a high one
    // in the last unit, is rejected with its byte offset.
    if (c >= 0xD800 && c <= 0xDBFF && at + 2 < bytes.size() && unit(at + 2) >= 0xDC00 &&
        unit(at + 2) <= 0xDFFF) {
      at += 2;
      c = 0x10000 + ((c - 0xD800) << 10) + (unit(at) - 0xDC00);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      throw EScriptEncodingError("It is UTF-16 text with half a character (the surrogate " + Hex(c) +
                                 ") at byte " + IntToStr(static_cast<std::int64_t>(start)));
    }
    // Only a mark in the first unit is kept, as EF BB BF; a U+FEFF later in the file goes into its
    // line like any other character.
    if (start == 0 && c == kMark) {
      text += kUtf8Mark;
      continue;
    }
    if (IsLineEnd(c)) {
      // CR and LF each close a line, so CR LF closes one line and then an empty one, which
      // AppendLine writes as nothing.
      AppendLine(text, line);
      line.clear();
      text += static_cast<char>(c);
      continue;
    }
    line.push_back(c);
  }
  AppendLine(text, line);
  return text;
}

std::string EncodeUtf16Script(std::string_view text, ScriptEncoding encoding) {
  if (encoding == ScriptEncoding::Bytes) {
    return std::string(text);
  }
  std::string bytes;
  bytes.reserve(text.size() * 2 + 2);
  // The mark is always written first; a leading UTF-8 mark in the text is dropped so it is not
  // written twice.
  AppendUnit(bytes, static_cast<char16_t>(kMark), encoding);
  if (text.starts_with(kUtf8Mark)) {
    text.remove_prefix(kUtf8Mark.size());
  }
  std::size_t start = 0;
  // Comparing start with the size itself still encodes the empty part after a final line end, then
  // the break stops the loop.
  while (start <= text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      end = text.size();
    }
    EncodeLine(bytes, text.substr(start, end - start), encoding);
    if (end == text.size()) {
      break;
    }
    AppendUnit(bytes, static_cast<unsigned char>(text[end]), encoding);
    start = end + 1;
  }
  return bytes;
}
