// A script file read as the runner reads one (its bytes, UTF-16 with its mark read as its text, the UTF-8
// mark dropped) and its "#INCLUDE" lines expanded, in a folder of include files: plain, nested, self- and
// mutually including, in sub-folders and the program folder's "Scripts", UTF-16 in either byte order, and
// UTF-16 that holds no whole text. Names are taken as the script gives them, "/" and ".." included; the
// script's folder is the working folder, as it is when the runner is started beside its scripts. Whatever
// the script, the expansion either gives lines (at most kMaxScriptLines) or fails with the script
// library's own Exception: a cycle, nesting too deep, too many lines, a file it cannot read.
//
// Input: the script file's bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/support/WorkingFolder.h"
#include "script/ScriptFile.h"
#include "tests/support/TempDir.h"

namespace {

// UTF-16 of ASCII text, with its mark, in either byte order.
std::string Utf16(const std::string& text, bool bigEndian) {
  std::string bytes = bigEndian ? std::string("\xFE\xFF") : std::string("\xFF\xFE");
  for (char c : text) {
    bytes += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
  }
  return bytes;
}

struct Room {
  Room() {
    dir.Write("scripts/a.inc", "A1\r\n#INCLUDE b.inc\r\nA2\r\n");
    dir.Write("scripts/b.inc", "B1\nB2");
    dir.Write("scripts/self.inc", "#INCLUDE self.inc\r\n");
    dir.Write("scripts/ping.inc", "#INCLUDE \"pong.inc\"\r\n");
    dir.Write("scripts/pong.inc", "#INCLUDE ping.inc\r\n");
    dir.Write("scripts/sub/inner.inc", "#INCLUDE ../b.inc\r\n#INCLUDE sub/inner2.inc\r\nINNER\r\n");
    dir.Write("scripts/sub/inner2.inc", "\xEF\xBB\xBFINNER2\r\n");
    dir.Write("scripts/le.inc", Utf16("LE1\r\n#INCLUDE be.inc\r\nLE2\r\n", false));
    dir.Write("scripts/be.inc", Utf16("BE1\r\n#INCLUDE a.inc\r\n", true));
    dir.Write("scripts/odd.inc", Utf16("ODD\r\n", false) + "X");
    dir.Write("scripts/lone.inc", std::string("\xFF\xFE\x3D\xD8\x41\x00", 6));
    dir.Write("program/Scripts/deep.inc", "#include a.inc\r#INCLUDE missing.inc\r#INCLUDE beside.inc\r");
    dir.Write("program/beside.inc", "BESIDE\r\n");
    dir.Write("outside.inc", "OUTSIDE\r\n");
  }
  testsupport::TempDir dir;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Room room;
  const std::string script =
      room.dir.Write("scripts/script.ftp", std::string(reinterpret_cast<const char*>(data), size));
  fuzzsupport::WorkingFolderScope folder(room.dir.File("scripts"));
  TStringList lines;
  try {
    LoadScriptFile(script, lines);
    SkipByteOrderMark(lines);
    ExpandIncludes(lines, script, room.dir.File("program/"));
  } catch (const Exception&) {
    // The run would end here with "Error: " and the message.
    return 0;
  }
  if (lines.Count() > kMaxScriptLines) {
    __builtin_trap();
  }
  return 0;
}
