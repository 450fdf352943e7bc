// The editor's template for new scripts (46 lines, the last one empty), the text the printer tests lay out.
#pragma once

#include <string>
#include <vector>

#include "editor/core/Templates.h"

namespace extrastest {

inline const std::vector<std::string>& EditorTemplate() {
  static const std::vector<std::string> lines(kNewScriptTemplate.begin(), kNewScriptTemplate.end());
  return lines;
}

}  // namespace extrastest
