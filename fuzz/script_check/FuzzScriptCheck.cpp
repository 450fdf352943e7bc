// The syntax check and the colouring's line classification on arbitrary bytes: neither faults, the check
// stops on a line that exists, and a painted span lies within its line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/core/Keywords.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = text.find_first_of("\r\n", start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) {
      break;
    }
    start = end + 1;
  }
  CheckResult result;
  CheckScriptLines(
      lines, [](const std::string& name) { return name == "Office" ? 0 : -1; }, result);
  if (result.CheckFailed &&
      (result.ErrorLine < 0 || static_cast<std::size_t>(result.ErrorLine) >= lines.size())) {
    __builtin_trap();
  }
  for (const std::string& line : lines) {
    const LineClass what = ClassifyLine(line);
    if (what.start < 0 || what.length < 0 ||
        static_cast<std::size_t>(what.start + what.length) > line.size()) {
      __builtin_trap();
    }
  }
  return 0;
}
