// What the dial-up backend reads from `nmcli -t` (the profiles' NAME:UUID:TYPE lines, with "\:" and "\\"
// escapes) on arbitrary bytes. Every record has a field, no field holds a line end, the records hold no
// more bytes than the output, and a record written back with nmcli's escapes reads as the same record (so
// a profile name is never cut at an escaped ":" or joined with its neighbour).
//
// Input: the standard output of nmcli.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sys/DialUp.h"

namespace {

void Check(bool condition) {
  if (!condition) {
    __builtin_trap();
  }
}

std::string Escaped(const std::vector<std::string>& fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) {
      line += ':';
    }
    for (char c : fields[i]) {
      if (c == ':' || c == '\\') {
        line += '\\';
      }
      line += c;
    }
  }
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string output(reinterpret_cast<const char*>(data), size);
  const std::vector<std::vector<std::string>> records = plat::ReadNmcliTerse(output);
  std::size_t bytes = 0;
  for (const std::vector<std::string>& record : records) {
    Check(!record.empty());
    for (const std::string& field : record) {
      Check(field.find('\n') == std::string::npos);
      bytes += field.size();
    }
    // A line whose last field ends in CR loses that CR as a line end when read again: not a record
    // nmcli writes, and not one the escapes can carry.
    if (record.back().empty() || record.back().back() != '\r') {
      const std::vector<std::vector<std::string>> again = plat::ReadNmcliTerse(Escaped(record) + "\n");
      Check(again.size() == (record.size() == 1 && record[0].empty() ? 0u : 1u));
      Check(again.empty() || again[0] == record);
    }
  }
  Check(bytes <= output.size());
  return 0;
}
