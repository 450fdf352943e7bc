/*
 * Both the colouring and the check trim a line of blanks and control characters, then walk the
 * keyword table in order, and the first matching entry decides. ClassifyLine matches each entry's
 * colouring prefix and reports where to paint and how far. CheckScriptLines matches check prefixes
 * and asks the caller's lookup about the name after "DIALENTRY=". It records the first failing
 * line in the caller's result.
 */
#include "editor/core/Keywords.h"

#include "script/StdUnit.h"

namespace {

bool IsBlankOrControl(char c) {
  // Every byte up to and including space counts as blank, so tabs, CR and other control characters
  // are trimmed too; bytes above 0x7F are kept.
  return static_cast<unsigned char>(c) <= ' ';
}

std::string_view TrimView(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && IsBlankOrControl(text[begin])) {
    ++begin;
  }
  while (end > begin && IsBlankOrControl(text[end - 1])) {
    --end;
  }
  return text.substr(begin, end - begin);
}

constexpr std::string_view kDialEntryPrefix = "DIALENTRY=";

}  // namespace

LineClass ClassifyLine(std::string_view line) {
  const std::string_view trimmed = TrimView(line);
  LineClass result;
  if (trimmed.empty()) {
    return result;
  }
  // The offset of the first kept character in the untrimmed line: for "  SEND x", start is 2.
  result.start = static_cast<int>(trimmed.data() - line.data());
  if (trimmed[0] == ';') {
    result.kind = LineKind::Comment;
    // A comment is painted from column 0 over the whole untrimmed line, indentation included.
    result.start = 0;
    result.length = static_cast<int>(line.size());
    return result;
  }
  if (trimmed[0] == ':') {
    result.kind = LineKind::Label;
    result.length = static_cast<int>(trimmed.size());
    return result;
  }
  for (std::size_t k = 0; k < kScriptKeywords.size(); ++k) {
    const std::string_view prefix = kScriptKeywords[k].colourPrefix;
    // An entry with an empty colouring prefix is never matched here, so a line of that keyword
    // ends as Unknown unless a later entry matches.
    if (!prefix.empty() && BeginsWithKeyword(trimmed, prefix)) {
      result.kind = LineKind::Keyword;
      // The painted length is the entry's own count, not the prefix's or the line's.
      result.length = kScriptKeywords[k].coloured;
      result.keyword = static_cast<int>(k);
      return result;
    }
  }
  result.kind = LineKind::Unknown;
  return result;
}

namespace {

// Whether one trimmed line passes; sets the error text for an unknown dial-up entry.
bool LinePasses(std::string_view trimmed, const std::function<int(const std::string&)>& findDialEntry,
                std::string& errorText) {
  if (trimmed.empty() || trimmed[0] == ';' || trimmed[0] == ':') {
    return true;
  }
  for (const ScriptKeyword& keyword : kScriptKeywords) {
    if (keyword.checkPrefix.empty() || !BeginsWithKeyword(trimmed, keyword.checkPrefix)) {
      continue;
    }
    // Only the dial-entry keyword has its argument looked at; every other matched keyword passes
    // whatever follows it.
    if (keyword.checkPrefix == kDialEntryPrefix) {
      // No entry has an empty name: an empty setting (the new-script template's, a blank to fill in) is
      // refused as an unknown entry is, since DIAL with it cannot dial.
      const std::string name = StripQuotes(std::string(trimmed.substr(kDialEntryPrefix.size())));
      if (findDialEntry(name) < 0) {
        errorText = kDialEntryNotFound;
        return false;
      }
    }
    return true;
  }
  // A non-empty line that starts with no check prefix fails without error text, so
  // CheckFailureText gives the generic message.
  return false;
}

}  // namespace

void CheckScriptLines(const std::vector<std::string>& lines,
                      const std::function<int(const std::string&)>& findDialEntry, CheckResult& result) {
  // A result that has already failed is kept, so a caller checking several line sets in turn gets
  // the first failure only.
  if (result.CheckFailed) {
    return;
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!LinePasses(TrimView(lines[i]), findDialEntry, result.ErrorText)) {
      result.CheckFailed = true;
      // ErrorLine is the zero-based index into `lines`.
      result.ErrorLine = static_cast<int>(i);
      return;
    }
  }
}

std::string CheckFailureText(const CheckResult& result, const std::string& line) {
  // Only the unknown dial-entry case sets ErrorText; the line is shown between blank lines made of
  // CR pairs.
  if (!result.ErrorText.empty()) {
    return "Error found: " + result.ErrorText + "\r\r" + line + "\r\rPlease correct and try again!";
  }
  return "Errors occured in this line:\r\r" + line + "\r\rPlease correct and try again!";
}
