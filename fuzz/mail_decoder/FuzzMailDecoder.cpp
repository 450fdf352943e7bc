// Mail text read into a message: the decoder never fails on its input (a text it cannot take apart is
// explained in the body and kept as an attachment), except for a header block holding the end marker;
// whatever it read can be written again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "network/mail/MsMsg.h"
#include "network/mail/MsPars.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TmsMessage message(nullptr);
  TStringStream input(std::string(reinterpret_cast<const char*>(data), size));
  try {
    message.LoadFromStream(input);
  } catch (const EMessageParserError&) {
    return 0;
  }
  TStringStream output;
  message.SaveToStream(output);
  if (output.DataString().empty()) {
    __builtin_trap();
  }
  return 0;
}
