// Protected fields of arbitrary script lines: clearing them never faults, the substitution is its own
// inverse, and a password line protected and cleared again gives its clear value back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "script/ProtectedFields.h"
#include "script/StdUnit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) {
      break;
    }
    start = end + 1;
  }
  std::vector<std::string> cleared = lines;
  UnscrambleScriptFields(cleared);

  if (UnscrambleField(ScrambleField(text)) != text) {
    __builtin_trap();
  }
  if (text.find(kFieldFrame) == std::string::npos) {
    const std::string clear = StripQuotes(text);
    std::vector<std::string> one = {"Password=\"" + clear + "\""};
    ScrambleScriptFields(one);
    UnscrambleScriptFields(one);
    if (one[0] != "Password=\"" + clear + "\"") {
      __builtin_trap();
    }
  }
  return 0;
}
