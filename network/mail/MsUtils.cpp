/*
 * Parses pieces of mail header values. GetHeaderParam locates a parameter with ParamValueStart,
 * then takes a quoted or bare value. FirstWord takes the leading token. ParseAddressText splits
 * the three address forms and passes each part through StripQuotes and ShortString.
 */
#include "network/mail/MsUtils.h"

#include "framework/rtl/SysUtils.h"
#include "network/mail/MsMsgCls.h"
#include "platform/core/Ascii.h"

namespace {

bool MatchesAt(const std::string& text, std::size_t at, const std::string& name) {
  // The bound check keeps substr from throwing when at is past the end.
  return at <= text.size() && plat::StartsWithAscii(std::string_view(text).substr(at), name);
}

bool IsSpace(char c) {
  return c == ' ' || c == '\t';
}

// Where the parameter's value begins (after "="), or npos. The name must stand at the start or after a
// ";" or a blank (so that "name" is not found inside "filename"), and be followed by "=".
std::size_t ParamValueStart(const std::string& value, const std::string& name) {
  for (std::size_t at = 0; at + name.size() <= value.size(); ++at) {
    if (!MatchesAt(value, at, name)) {
      continue;
    }
    // In "attachment; filename=a" the search for "name" matches inside "filename", but that match
    // is skipped because it follows "e".
    if (at != 0 && value[at - 1] != ';' && !IsSpace(value[at - 1])) {
      continue;
    }
    std::size_t after = at + name.size();
    // Blanks between the name and "=" are allowed, so "name = x" is found.
    while (after < value.size() && IsSpace(value[after])) {
      ++after;
    }
    if (after < value.size() && value[after] == '=') {
      return after + 1;
    }
  }
  return std::string::npos;
}

std::string StripQuotes(std::string text) {
  text = Trim(text);
  // Every leading and trailing double quote is removed, not just one pair; text made only of
  // quotes becomes "".
  std::size_t first = text.find_first_not_of('"');
  if (first == std::string::npos) {
    return {};
  }
  std::size_t last = text.find_last_not_of('"');
  return text.substr(first, last - first + 1);
}

}  // namespace

std::string GetHeaderParam(const std::string& name, const std::string& value) {
  std::size_t start = ParamValueStart(value, name);
  if (start == std::string::npos) {
    return {};
  }
  std::string rest = TrimLeft(value.substr(start));
  std::string result;
  if (!rest.empty() && rest[0] == '"') {
    std::size_t close = rest.find('"', 1);
    // An unclosed quote takes the rest of the value.
    result = rest.substr(1, close == std::string::npos ? std::string::npos : close - 1);
  } else {
    result = rest.substr(0, rest.find_first_of(" \t;"));
  }
  return Trim(result);
}

std::string FirstWord(const std::string& value) {
  std::string trimmed = TrimLeft(value);
  // Only a blank or ";" ends the word. For "text/plain; charset=x" this gives "text/plain".
  return Trim(trimmed.substr(0, trimmed.find_first_of(" ;")));
}

ParsedAddress ParseAddressText(const std::string& text) {
  ParsedAddress parsed;
  std::size_t angle = text.find('<');
  std::size_t paren = text.find('(');
  // An angle bracket wins over a parenthesis, so the part before "<" is the name even when it
  // contains "(".
  if (angle != std::string::npos) {
    std::size_t close = text.find('>', angle + 1);
    parsed.name = text.substr(0, angle);
    parsed.address =
        text.substr(angle + 1, close == std::string::npos ? std::string::npos : close - angle - 1);
  } else if (paren != std::string::npos) {
    // The last ")" closes the name; if it lies before the "(", the name runs to the end. For "a@b
    // (Joe)": address "a@b", name "Joe".
    std::size_t close = text.rfind(')');
    parsed.address = text.substr(0, paren);
    parsed.name = text.substr(
        paren + 1, close == std::string::npos || close < paren ? std::string::npos : close - paren - 1);
  } else {
    parsed.address = text;
  }
  parsed.name = ShortString(StripQuotes(parsed.name));
  parsed.address = ShortString(StripQuotes(parsed.address));
  return parsed;
}
