// Text readers of the run-time library: string-list text and comma text, and ini (profile) files.
// The first byte picks the reader; the rest is the outside text.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/rtl/Classes.h"
#include "framework/rtl/IniFiles.h"
#include "platform/core/Check.h"

namespace {

void StringListText(const std::string& text) {
  TStringList list;
  TStringStream stream(text);
  list.LoadFromStream(stream);
  // Splitting and joining again is stable: the joined text splits into the same lines.
  TStringList again;
  again.SetText(list.Text());
  OSTWICK_CHECK(again.Equals(list), "Text round trip keeps the lines");
}

void CommaText(const std::string& text) {
  TStringList list;
  list.SetCommaText(text);
  TStringList again;
  again.SetCommaText(list.CommaText());
  OSTWICK_CHECK(again.Equals(list), "CommaText round trip keeps the strings");
  list.SetSorted(true);
  list.Values("a");
}

void IniText(const std::string& text) {
  static const std::string path = [] {
    const char* base = std::getenv("TMPDIR");
    return std::string(base && *base ? base : "/tmp") + "/fuzz_rtl_ini_" + std::to_string(getpid()) + ".ini";
  }();
  {
    TFileStream file(path, fmCreate);
    file.WriteBuffer(text.data(), static_cast<std::int64_t>(text.size()));
  }
  TIniFile ini(path);
  TStringList sections, values;
  ini.ReadSections(sections);
  for (int i = 0; i < sections.Count() && i < 8; ++i) {
    ini.ReadSectionValues(sections[i], values);
    for (int k = 0; k < values.Count() && k < 8; ++k) {
      ini.ReadInteger(sections[i], values.Names(k), 0);
    }
  }
  ini.WriteString("Fuzz", "Key", "Value");
  OSTWICK_CHECK(ini.ReadString("Fuzz", "Key", "") == "Value", "a written value reads back");
  ini.DeleteKey("fuzz", "key");
  if (sections.Count() > 0) {
    ini.EraseSection(sections[0]);
  }
  unlink(path.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) {
    return 0;
  }
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
    case 0:
      StringListText(text);
      break;
    case 1:
      CommaText(text);
      break;
    default:
      IniText(text);
      break;
  }
  return 0;
}
