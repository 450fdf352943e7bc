// The paper file of the printing layer (what /etc/papersize holds, named here through PAPERCONF) on
// arbitrary bytes: comments, blanks, CR LF, names in any case, NUL bytes, very long lines. The paper is
// always one of the seven the layer knows (A4 for anything else), in portrait, and what "Print to file
// (PDF)" offers is that paper whole. The CUPS destinations themselves come from the scheduler through
// libcups, not from a text the layer reads.
//
// Input: the paper file's bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/sys/Printers.h"
#include "tests/support/TempDir.h"

namespace {

void Check(bool condition) {
  if (!condition) {
    __builtin_trap();
  }
}

struct Room {
  Room() {
    unsetenv("PAPERSIZE");
    path = dir.File("papersize");
    setenv("PAPERCONF", path.c_str(), 1);
  }
  testsupport::TempDir dir;
  std::string path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Room room;
  room.dir.Write("papersize", std::string(reinterpret_cast<const char*>(data), size));
  int width = 0;
  int height = 0;
  plat::DefaultPaper(width, height);
  // 600 device units an inch: from A5's 148 mm to A3's 420 mm.
  Check(width >= 3400 && width <= 7100 && height > width && height <= 10000);
  const plat::PrintDestination file = plat::PrintToFileDestination();
  Check(file.toFile && file.paperWidth == width && file.paperHeight == height);
  Check(file.printableLeft == 0 && file.printableTop == 0 && file.printableWidth == width &&
        file.printableHeight == height);
  return 0;
}
