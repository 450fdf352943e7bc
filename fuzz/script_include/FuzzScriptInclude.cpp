// #INCLUDE expansion of an arbitrary script text in a folder of small include files (plain, nested, self-
// and mutually including). Names are kept inside that folder: "/" in the input becomes "_".
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "framework/rtl/SysUtils.h"
#include "script/ScriptFile.h"

namespace {

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string MakeFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string folder = std::string(base && *base ? base : "/tmp") + "/ostwick-fuzz-XXXXXX";
  if (mkdtemp(folder.data()) == nullptr || chdir(folder.c_str()) != 0) {
    std::abort();
  }
  CreateDir(folder + "/Scripts");
  WriteFile("a.inc", "A1\r\n#INCLUDE b.inc\r\nA2\r\n");
  WriteFile("b.inc", "B1\nB2");
  WriteFile("self.inc", "#INCLUDE self.inc\r\n");
  WriteFile("ping.inc", "#INCLUDE \"pong.inc\"\r\n");
  WriteFile("pong.inc", "#INCLUDE ping.inc\r\n");
  WriteFile("Scripts/deep.inc", "#include a.inc\r#INCLUDE missing.inc\r");
  return folder + "/";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string folder = MakeFolder();
  std::string text(reinterpret_cast<const char*>(data), size);
  for (char& c : text) {
    if (c == '/') {
      c = '_';
    }
  }
  TStringList script;
  script.SetText(text);
  try {
    ExpandIncludes(script, "", folder);
  } catch (const Exception&) {
    // Cycles, depth and size end the run with "Error: ".
  }
  return 0;
}
