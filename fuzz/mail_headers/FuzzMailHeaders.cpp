// Header lines and address texts: field values, address lists, parameters, encoded words and the
// message's header-derived fields, with the bounds of their short strings.
#include <cstddef>
#include <cstdint>
#include <string>

#include "network/mail/MsMime.h"
#include "network/mail/MsMsg.h"
#include "network/mail/MsUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  TmsHeaders headers;
  headers.SetText(text);
  for (const char* field : {"Subject", "From", "Content-Type", "X-Priority", "To:"}) {
    std::string value = headers.GetFieldValue(field);
    if (std::string(field) != "Content-Type" && value.size() > 255) {
      __builtin_trap();
    }
    GetHeaderParam("boundary", value);
    GetHeaderParam("name", value);
    FirstWord(value);
  }
  TStringList items;
  headers.GetFieldValues("TO", items);
  for (int i = 0; i < items.Count(); ++i) {
    ParsedAddress parsed = ParseAddressText(items[i]);
    if (parsed.address.size() > 255 || parsed.name.size() > 255) {
      __builtin_trap();
    }
  }
  DecodeEncodedWords(text);
  TmsMessage message(nullptr);
  message.ReadHeaders(headers);
  headers.DeleteField("Subject");
  return 0;
}
