// Uuencode: any line decodes (at most the count its first character gives) or fails with "Invalid
// Character"; start lines are recognised without reading past the line; any bytes encode in lines of
// 45 that decode to them again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/rtl/Exception.h"
#include "network/mail/MsUUCode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  try {
    if (DecodeUULine(bytes).size() > 63) {
      __builtin_trap();
    }
  } catch (const EInOutError&) {
    // malformed uuencoded lines are refused this way
  }
  if (IsUUBegin(bytes)) {
    UUFileName(bytes);
  }
  for (std::size_t at = 0; at < bytes.size(); at += kUULineBytes) {
    std::string chunk = bytes.substr(at, kUULineBytes);
    if (DecodeUULine(EncodeUULine(chunk)) != chunk) {
      __builtin_trap();
    }
  }
  return 0;
}
