// Listings from a server: detection, then every style's rules on every line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/rtl/SysUtils.h"
#include "network/ftp/NetFtpListing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Splits on LF and keeps the piece after the last LF, so "a\r\nb\n" gives "a", "b" and "", and
  // empty input gives one empty line.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    lines.push_back(line);
    if (end == std::string::npos) {
      break;
    }
    start = end + 1;
  }
  // A fixed time, so that dates completed against it do not depend on the clock.
  TDateTime now = EncodeDateTime(2026, 1, 1, 0, 30, 0, 0);
  std::uint8_t detected = DetectListingStyle(lines, kListingAutomatic);
  SplitListingLines(detected, lines, now, [](const TListingEntry&) {});
  // Styles 0 to 18 are each run on every line, whatever was detected.
  for (std::uint8_t type = 0; type <= 18; ++type) {
    SplitListingLines(type, lines, now, [](const TListingEntry& entry) {
      if (Trim(entry.Name).empty()) {
        __builtin_trap();  // entries always have a name
      }
    });
  }
  for (const std::string& line : lines) {
    // Indices 0 to 9 run past the word and column counts of most lines.
    for (int n = 0; n < 10; ++n) {
      ListWord(line, n);
      ListColumn(line, n);
    }
    ListTextAfter(line, ListColumn(line, 1));
    ListLastPos(line, "->");
  }
  return 0;
}
