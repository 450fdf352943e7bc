// Form-resource reader: any text is either read into the test form or refused with the framework's
// exception; never a crash, an overrun or a hang. What was read is written back and read again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/classes/TestClasses.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = (RegisterTestClasses(), true);
  (void)registered;
  const std::string text(reinterpret_cast<const char*>(data), size);
  TTestForm form(nullptr);
  try {
    ReadComponentResource(&form, text);
  } catch (const Exception&) {
    return 0;
  }
  const std::string written = WriteComponentResource(&form);
  TTestForm again(nullptr);
  ReadComponentResource(&again, written);  // what the writer writes always reads back
  if (WriteComponentResource(&again) != written) {
    __builtin_trap();
  }
  return 0;
}
