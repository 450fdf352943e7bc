/*
 * Rewrites macro calls in a script line: date and time stamps through the framework's
 * FormatDateTime, and SUBSTR, POSITION and LENGTH, which count UTF-8 characters.
 * ReplaceFunctionCalls drives every expansion, handing each call's trimmed argument to a callback
 * and splicing in its result. The UTF-8 helpers rest on Utf8CharLength, whose character starts
 * give Utf8Copy and Utf8Position their byte offsets.
 */
#include "runner/TextMacros.h"

#include <vector>

#include "framework/rtl/SysUtils.h"
#include "script/ScriptArguments.h"
#include "script/StdUnit.h"

namespace {

// Makes a formatted stamp usable in a file name: "a.b:c" becomes "a_b_c".
std::string StampForFileName(const std::string& stamp) {
  std::string result = stamp;
  for (const char* from : {".", "/", "\\", ":"}) {
    result = ReplaceAllText(result, from, "_");
  }
  return result;
}

std::string FormatStamp(const std::string& format, const std::string& fallback, TDateTime now) {
  try {
    // A format that FormatDateTime rejects falls back to the fixed one; an exception from the
    // fallback itself reaches the caller.
    return StampForFileName(FormatDateTime(format, now));
  } catch (const Exception&) {
    // a format that does not read gives way to the fallback
    return StampForFileName(FormatDateTime(fallback, now));
  }
}

std::string Field(int n, const std::string& argument) {
  return GetField(n, argument, ',');
}

}  // namespace

// ---- Characters of UTF-8 text ---------------------------------------------------------------------------

std::size_t Utf8CharLength(const std::string& text, std::size_t at) {
  const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const auto continuation = [&](std::size_t i) { return i < text.size() && (byte(i) & 0xC0) == 0x80; };
  const unsigned lead = byte(at);
  if (lead >= 0xC2 && lead <= 0xDF) {
    return continuation(at + 1) ? 2 : 1;
  }
  if (lead >= 0xE0 && lead <= 0xEF) {
    // No overlong forms (E0 80..9F) and no surrogates (ED A0..BF).
    const unsigned second = at + 1 < text.size() ? byte(at + 1) : 0;
    const bool valid = continuation(at + 1) && continuation(at + 2) && !(lead == 0xE0 && second < 0xA0) &&
                       !(lead == 0xED && second > 0x9F);
    return valid ? 3 : 1;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    // No overlong forms (F0 80..8F) and nothing beyond U+10FFFF (F4 90..).
    const unsigned second = at + 1 < text.size() ? byte(at + 1) : 0;
    const bool valid = continuation(at + 1) && continuation(at + 2) && continuation(at + 3) &&
                       !(lead == 0xF0 && second < 0x90) && !(lead == 0xF4 && second > 0x8F);
    return valid ? 4 : 1;
  }
  // Stray continuation bytes, the overlong leads 0xC0 and 0xC1, leads from 0xF5 up, and sequences
  // cut off at the end of the text each count as a one-byte character.
  return 1;
}

namespace {

std::vector<std::size_t> Utf8CharStarts(const std::string& text) {
  std::vector<std::size_t> starts;
  // Each step advances at least one byte, so the loop ends; "a", then C3 A9, then "b" gives starts
  // 0, 1 and 3.
  for (std::size_t at = 0; at < text.size(); at += Utf8CharLength(text, at)) {
    starts.push_back(at);
  }
  return starts;
}

}  // namespace

std::int64_t Utf8Length(const std::string& text) {
  return static_cast<std::int64_t>(Utf8CharStarts(text).size());
}

std::string Utf8Copy(const std::string& text, std::int64_t from, std::int64_t count) {
  const std::vector<std::size_t> starts = Utf8CharStarts(text);
  const std::int64_t first = from < 1 ? 0 : from - 1;
  const std::int64_t chars = static_cast<std::int64_t>(starts.size());
  if (count <= 0 || first >= chars) {
    return {};
  }
  // Clamps to the end: with starts 0, 1, 3, from 2 and count 1 give first 1 and last 2, so bytes 1
  // to 3, the two-byte character; count 9 runs to the end of the text.
  const std::int64_t last = count >= chars - first ? chars : first + count;
  const std::size_t begin = starts[static_cast<std::size_t>(first)];
  const std::size_t end = last == chars ? text.size() : starts[static_cast<std::size_t>(last)];
  return text.substr(begin, end - begin);
}

std::int64_t Utf8Position(const std::string& sub, const std::string& text) {
  if (sub.empty()) {
    return 0;
  }
  const std::vector<std::size_t> starts = Utf8CharStarts(text);
  // A match counts only where it begins and ends on character boundaries.
  std::vector<bool> boundary(text.size() + 1, false);
  for (std::size_t start : starts) {
    boundary[start] = true;
  }
  boundary[text.size()] = true;
  for (std::size_t k = 0; k < starts.size(); ++k) {
    const std::size_t at = starts[k];
    // When sub runs past the end, compare fails before the boundary look-up, so the index stays in
    // range; a lone C3 sought in C3 A9 matches the bytes but not a boundary, giving 0.
    if (text.compare(at, sub.size(), sub) == 0 && boundary[at + sub.size()]) {
      return static_cast<std::int64_t>(k) + 1;
    }
  }
  return 0;
}

CallsResult ReplaceFunctionCalls(std::string& line, const std::string& name,
                                 const std::function<std::string(const std::string&)>& value, int* replaced,
                                 char closing) {
  for (;;) {
    const std::string upper = UpperCase(line);
    // The name is sought in an upper-cased copy, so it must be passed in upper case; the closing
    // character is sought from the end of the name.
    const std::size_t start = upper.find(name);
    if (start == std::string::npos) {
      return CallsResult::Done;
    }
    const std::size_t open = start + name.size();
    const std::size_t close = line.find(closing, open);
    if (close == std::string::npos) {
      return CallsResult::Unclosed;
    }
    const std::string result = value(Trim(line.substr(open, close - open)));
    // Replaces from the name's first character through the closing one: "x SUBSTR(abc,2,1) y"
    // becomes "x b y"; exceptions from value leave the line rewritten as far as it got.
    line.replace(start, close + 1 - start, result);
    if (replaced != nullptr) {
      ++*replaced;
    }
  }
}

std::string ExpandDateTimeMacros(const std::string& line, TDateTime now) {
  std::string result = line;
  try {
    // DATE calls are expanded before TIME calls; an unclosed DATE call stops only the DATE run,
    // and TIME calls are still expanded.
    ReplaceFunctionCalls(
        result, "[DATE:", [now](const std::string& format) { return FormatStamp(format, "yyyymmdd", now); },
        nullptr, ']');
    ReplaceFunctionCalls(
        result, "[TIME:",
        [now](const std::string& format) {
          // Every m becomes n, the minute in the framework's formats, so a TIME format cannot show
          // a month.
          return FormatStamp(ReplaceAllText(format, "m", "n"), "hhnn", now);
        },
        nullptr, ']');
  } catch (const Exception&) {
    // The line stays as far as it was rewritten.
  }
  return result;
}

std::string ExpandSubstrFunctions(const std::string& line) {
  std::string result = line;
  ReplaceFunctionCalls(result, "SUBSTR(", [](const std::string& argument) {
    const std::string text = UnquoteValue(Field(1, argument));
    // A non-numeric position or count makes StrToInt throw, which is not caught here and leaves
    // the expansion.
    return Utf8Copy(text, StrToInt(Trim(Field(2, argument))), StrToInt(Trim(Field(3, argument))));
  });
  return result;
}

std::string ExpandPositionFunctions(const std::string& line) {
  std::string result = line;
  ReplaceFunctionCalls(result, "POSITION(", [](const std::string& argument) {
    return IntToStr(Utf8Position(UnquoteValue(Field(1, argument)), UnquoteValue(Field(2, argument))));
  });
  return result;
}

std::string ExpandLengthFunctions(const std::string& line) {
  std::string result = line;
  ReplaceFunctionCalls(result, "LENGTH(", [](const std::string& argument) {
    return IntToStr(Utf8Length(UnquoteValue(argument)));
  });
  return result;
}
