// Small routines of the mail components for header values: parameters, the bare type of a Content-Type
// value and the address texts of address fields.
#pragma once

#include <string>

// The value of parameter `name` (without regard to case) of a header value: the text after "name=", up to
// the closing double quote when it begins with one, else up to the next blank or ";"; trimmed. "" when the
// value has no such parameter.
std::string GetHeaderParam(const std::string& name, const std::string& value);
// The text up to the first blank or ";", trimmed (the bare type of a Content-Type value).
std::string FirstWord(const std::string& value);

struct ParsedAddress {
  std::string address;
  std::string name;
};
// "Name <address>", "address (Name)" or a bare address; each part trimmed, enclosing double quotes
// removed and cut to 255 bytes.
ParsedAddress ParseAddressText(const std::string& text);
