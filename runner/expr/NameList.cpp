/*
 * Compares names and checks identifier syntax for the name lists; case is ignored only for ASCII
 * letters.
 */
#include "runner/expr/NameList.h"

#include <algorithm>

#include "platform/core/Ascii.h"

int CompareNames(std::string_view a, std::string_view b) {
  return plat::CompareAscii(a, b);
}

bool IsIdentifierName(std::string_view name) {
  auto start = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  if (name.empty() || !start(name[0])) {
    return false;
  }
  return std::all_of(name.begin(), name.end(), [&](char c) { return start(c) || (c >= '0' && c <= '9'); });
}
