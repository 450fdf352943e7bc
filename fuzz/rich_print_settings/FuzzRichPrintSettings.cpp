// The rich-text printer's outside data: its settings in the settings store, and header and footer texts
// with their column specifications and macros. The input is the store's file of HKEY_CURRENT_USER, a
// zero byte, then lines: the text, the column format, and a macro's value.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "components/extras/RichPrint.h"
#include "framework/rtl/Registry.h"
#include "platform/sys/Printers.h"
#include "platform/sys/SettingsStore.h"

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\n";
}

namespace {

// A settings folder of its own, and no printer of the machine.
std::string StoreFile() {
  static const std::string file = [] {
    char folder[] = "/tmp/fuzz-rich-print-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
      std::abort();
    }
    setenv("XDG_CONFIG_HOME", folder, 1);
    plat::SetPrintDestinationsHidden(true);
    std::string store = plat::SettingsStore::DefaultFolder();
    plat::SettingsStore().OpenKey(HKEY_CURRENT_USER, "RichPrint.Settings", true);
    return store + "/HKEY_CURRENT_USER.settings";
  }();
  return file;
}

std::string Line(const std::string& text, std::size_t& pos) {
  std::size_t end = text.find('\n', pos);
  std::string line = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
  pos = end == std::string::npos ? text.size() : end + 1;
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 64 * 1024) {
    return 0;
  }
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t zero = input.find('\0');
  {
    std::ofstream out(StoreFile(), std::ios::binary | std::ios::trunc);
    out << input.substr(0, zero);
  }
  TRichPrinter printer(nullptr);
  try {
    printer.ReadPrintSettings();
  } catch (const ERegistryException&) {
    // A damaged value stops the job before it starts.
  }
  if (!(printer.MarginTop() >= printer.GutterTop()) || !(printer.MarginLeft() >= printer.GutterLeft())) {
    std::abort();  // margins are always on the paper
  }
  if (zero == std::string::npos) {
    return 0;
  }
  std::size_t pos = zero + 1;
  const std::string text = Line(input, pos);
  const std::string format = Line(input, pos);
  const std::string value = Line(input, pos);
  for (const std::string& spec : TRichPrinter::SplitColumns(format)) {
    TColumnSpec column = TRichPrinter::ParseColumnSpec(spec);
    if (!(column.width == column.width)) {
      std::abort();
    }
    (void)printer.ToDeviceX(column.width);
  }
  (void)printer.ExpandMacros(text);
  const std::string replaced = TRichPrinter::ReplaceMacro("{$PAGE}", value, text);
  // One pass: the result grows by at most the value for each macro of the text.
  if (replaced.size() > text.size() + (text.size() / 7 + 1) * value.size()) {
    std::abort();
  }
  return 0;
}
