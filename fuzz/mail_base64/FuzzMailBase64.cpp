// Base64: any text decodes or fails with "Invalid Character"; any bytes encode, as a block and as
// lines, into text that decodes to them again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "network/mail/MsMime.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  try {
    DecodeBase64Block(bytes);
  } catch (const EInOutError&) {
    // malformed Base64 is refused this way
  }
  if (DecodeBase64Block(EncodeBase64Block(bytes)) != bytes) {
    __builtin_trap();
  }
  std::string lines;
  AppendBase64Lines(bytes, lines);
  std::string joined;
  for (std::size_t at = 0; at < lines.size();) {
    std::size_t end = lines.find("\r\n", at);
    if (end == std::string::npos || end - at > 76) {
      __builtin_trap();
    }
    joined += DecodeBase64Block(lines.substr(at, end - at));
    at = end + 2;
  }
  if (joined != bytes) {
    __builtin_trap();
  }
  return 0;
}
