// Reads arbitrary bytes as a desktop entry. An entry that reads must write back and read again to the same
// keys, and its Exec line must split, join and split again to the same arguments.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/sys/DesktopEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  plat::DesktopEntry entry;
  if (plat::ParseDesktopEntry(text, entry) != plat::DesktopEntryResult::Ok) {
    return 0;
  }
  plat::DesktopEntry again;
  if (plat::ParseDesktopEntry(plat::FormatDesktopEntry(entry), again) != plat::DesktopEntryResult::Ok ||
      again.Keys() != entry.Keys()) {
    std::abort();
  }
  auto args = plat::SplitExecLine(entry.Get("Exec").value_or(""));
  if (plat::SplitExecLine(plat::JoinExecLine(args)) != args) {
    std::abort();
  }
  return 0;
}
