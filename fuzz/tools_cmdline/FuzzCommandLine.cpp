// The command-line tokenizer and the file-name edit's clipping: any text splits into tokens that hold no
// double quote and no blank outside quotes, the count agrees with the tokens, every token comes back by
// its index, and a clipped name quoted and clipped again is the same name, whatever its length.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "components/tools/FileNameText.h"
#include "components/tools/UxUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A file name that does not exist: the text is never taken whole.
  const std::string text = "/nonexistent/" + std::string(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> tokens;
  std::size_t position = 0;
  std::size_t total = 0;
  for (std::string t = uxutils::NextCommandLineToken(text, position); !t.empty();
       t = uxutils::NextCommandLineToken(text, position)) {
    if (t.find('"') != std::string::npos || position > text.size()) {
      __builtin_trap();
    }
    total += t.size();
    tokens.push_back(t);
  }
  if (total > text.size() || uxutils::CountCommandLineTokens(text) != static_cast<int>(tokens.size())) {
    __builtin_trap();
  }
  for (std::size_t i = 0; i < tokens.size() && i < 64; ++i) {
    if (uxutils::CommandLineToken(text, static_cast<int>(i)) != tokens[i]) {
      __builtin_trap();
    }
  }
  const std::string clipped = tooledit::ClipFileName(text);
  if (clipped != (tokens.empty() ? std::string() : tokens[0]) ||
      tooledit::ClipFileName(tooledit::QuoteFileName(clipped)) != clipped) {
    __builtin_trap();
  }
  std::string program, params;
  uxutils::SplitProgramAndParams(text, program, params);
  if (program != clipped) {
    __builtin_trap();
  }
  return 0;
}
