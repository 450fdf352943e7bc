/*
 * Splits the argument text of script commands into values. TakeValueAsWritten cuts one value off
 * the front of a working string. The public routines trim, unquote and, except for file names,
 * turn apostrophes into double quotes. GetTwoArguments and GetTwoFileNames call it twice on the
 * same string, so the second value is whatever the first left.
 */
#include "script/ScriptArguments.h"

#include "framework/rtl/SysUtils.h"
#include "script/StdUnit.h"

namespace {

std::string QuotesForApostrophes(const std::string& text) {
  return ReplaceAllText(text, "'", "\"");
}

// Takes the next value from the front of rest and leaves the remainder, trimmed, in rest.
std::string TakeValueAsWritten(std::string& rest) {
  std::string value;
  // An opening quote runs to the next quote; with none, the rest of the text is the value, so "a b
  // gives a b and nothing remains.
  if (!rest.empty() && rest.front() == '"') {
    const std::size_t close = rest.find('"', 1);
    value = rest.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    rest = close == std::string::npos ? std::string() : rest.substr(close + 1);
  } else {
    const std::size_t blank = rest.find(' ');
    value = rest.substr(0, blank);
    // The remainder keeps its leading blank here; the Trim below removes it.
    rest = blank == std::string::npos ? std::string() : rest.substr(blank);
  }
  rest = Trim(rest);
  return Trim(value);
}

std::string TakeValue(std::string& rest) {
  return QuotesForApostrophes(TakeValueAsWritten(rest));
}

}  // namespace

std::string UnquoteFileName(const std::string& text) {
  std::string value = Trim(text);
  if (!value.empty() && value.front() == '"') {
    value.erase(0, 1);
  }
  if (!value.empty() && value.back() == '"') {
    value.pop_back();
  }
  return value;
}

std::string UnquoteValue(const std::string& text) {
  return QuotesForApostrophes(UnquoteFileName(text));
}

std::string GetOneArgument(const std::string& text) {
  std::string value = Trim(text);
  if (!value.empty() && value.front() == '"' && value.back() == '"') {
    value = value.size() >= 2 ? value.substr(1, value.size() - 2) : std::string();
  }
  return QuotesForApostrophes(value);
}

void GetTwoArguments(const std::string& text, std::string& first, std::string& second) {
  std::string rest = Trim(text);
  first = TakeValue(rest);
  second = TakeValue(rest);
}

void GetTwoFileNames(const std::string& text, std::string& first, std::string& second) {
  std::string rest = Trim(text);
  first = TakeValueAsWritten(rest);
  second = TakeValueAsWritten(rest);
}

std::string ActualFileName(const std::string& path) {
  if (!FileExists(path)) {
    return path;
  }
  TSearchRec rec;
  if (FindFirst(path, faAnyFile, rec) != 0) {
    return path;
  }
  // Only the last part takes the listed spelling; the folder keeps the spelling it was given.
  const std::string name = rec.Name;
  FindClose(rec);
  return ExtractFilePath(path) + name;
}
