/*
 * Byte-string helpers. Trimming treats every byte up to the blank as white space. Fields are found
 * by scanning for a single separator byte, and replacement matches case-insensitively through
 * FindNoCase.
 */
#include "script/StdUnit.h"

#include <algorithm>

#include "platform/core/Ascii.h"
#include "platform/sys/SettingsStore.h"
#include "platform/sys/ShellFolders.h"

namespace {

bool IsTrimmed(char c) {
  // The comparison is unsigned, so bytes from 0x80 up are never trimmed and the 0xB7 separator
  // survives.
  return static_cast<unsigned char>(c) <= ' ';
}

std::string TrimBoth(const std::string& text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && IsTrimmed(text[first])) {
    ++first;
  }
  while (last > first && IsTrimmed(text[last - 1])) {
    --last;
  }
  return text.substr(first, last - first);
}

std::size_t TrimmedRightLength(const std::string& text) {
  std::size_t last = text.size();
  while (last > 0 && IsTrimmed(text[last - 1])) {
    --last;
  }
  return last;
}

// Position of pattern in text at or after `from`, ASCII case ignored; npos when absent.
std::size_t FindNoCase(const std::string& text, const std::string& pattern, std::size_t from) {
  if (pattern.size() > text.size()) {
    return std::string::npos;
  }
  // pattern must not be empty; ReplaceAllText checks this before calling.
  const char first = plat::AsciiUpper(pattern[0]);
  for (std::size_t i = from; i + pattern.size() <= text.size(); ++i) {
    if (plat::AsciiUpper(text[i]) != first) {
      continue;
    }
    std::size_t k = 1;
    while (k < pattern.size() && plat::AsciiUpper(text[i + k]) == plat::AsciiUpper(pattern[k])) {
      ++k;
    }
    if (k == pattern.size()) {
      return i;
    }
  }
  return std::string::npos;
}

}  // namespace

std::int32_t FieldCount(const std::string& text, char separator) {
  // Trailing blanks are cut before counting, so "a,b  " has two fields and "a,," has three.
  const std::size_t length = TrimmedRightLength(text);
  if (length == 0) {
    return 0;
  }
  std::int32_t count = 1;
  for (std::size_t i = 0; i < length; ++i) {
    if (text[i] == separator) {
      ++count;
    }
  }
  return count;
}

std::string GetField(std::int32_t n, const std::string& text, char separator) {
  if (n < 1 || n > FieldCount(text, separator)) {
    return {};
  }
  std::size_t start = 0;
  // n is within FieldCount, so each of the n - 1 finds succeeds; the last field runs to the end of
  // the text, trailing blanks included.
  for (std::int32_t k = 1; k < n; ++k) {
    start = text.find(separator, start) + 1;
  }
  const std::size_t end = text.find(separator, start);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string SetField(std::int32_t n, const std::string& text, const std::string& value, char separator) {
  // The text is filled out with empty fields up to n: SetField(4, "a,b", "x", ',') gives "a,b,,x".
  const std::int32_t count = std::max(FieldCount(text, separator), n);
  std::string result;
  for (std::int32_t k = 1; k <= count; ++k) {
    result += (k == n) ? value : GetField(k, text, separator);
    if (k < count) {
      result += separator;
    }
  }
  return result;
}

std::string RemoveBlanks(const std::string& text) {
  std::string result;
  result.reserve(text.size());
  for (char c : text) {
    if (c != ' ') {
      result += c;
    }
  }
  return result;
}

std::string StripQuotes(const std::string& text) {
  std::string result = TrimBoth(text);
  if (!result.empty() && result.front() == '"') {
    result.erase(0, 1);
  }
  if (!result.empty() && result.back() == '"') {
    result.pop_back();
  }
  return result;
}

std::string ReplaceAllText(const std::string& text, const std::string& pattern,
                           const std::string& replacement) {
  if (pattern.empty()) {
    return text;
  }
  std::string result;
  std::size_t position = 0;
  for (;;) {
    const std::size_t found = FindNoCase(text, pattern, position);
    if (found == std::string::npos) {
      break;
    }
    result.append(text, position, found - position);
    result += replacement;
    // The search goes on after the replaced part of the original text, so replacing "aa" in "aaa"
    // with "b" gives "ba".
    position = found + pattern.size();
  }
  result.append(text, position, std::string::npos);
  return result;
}

std::string GetShellFolder(const std::string& valueName) {
  plat::SettingsStore store;
  std::string path;
  // Any result other than Ok, not only a missing value, gives an empty path.
  if (store.ReadString(HKEY_CURRENT_USER, plat::kShellFoldersKey, valueName, path) !=
      plat::SettingsResult::Ok) {
    return {};
  }
  return path;
}
