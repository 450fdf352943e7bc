// A string list's texts as a vector, so that a test compares them with EXPECT_EQ and sees them printed.
#pragma once

#include <string>
#include <vector>

#include "framework/rtl/Classes.h"

namespace testsupport {

inline std::vector<std::string> LinesOf(const TStrings& list) {
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(list.Count()));
  for (int i = 0; i < list.Count(); ++i) {
    lines.push_back(list[i]);
  }
  return lines;
}

}  // namespace testsupport
