// A file of arbitrary bytes (NUL and control bytes, lone CR and LF, invalid UTF-8, UTF-16 with its mark,
// very long lines) opened as the editor opens a script: read as script lines, its protected fields
// unscrambled, set into the workbench over the rich edit the editor uses and painted; then the same file
// loaded into the viewer the editor shows a run history in, painted too. The workbench gives back exactly
// the lines set, and neither window fails on any byte.
//
// The windows are made once for the program and shown throughout; each input changes only what they show,
// as opening one file after another in the editor does.
//
// Input: the file's bytes. An input that begins with a NUL byte and "*" stands for its rest repeated to a
// megabyte, so that lines of that length are reached from a small corpus (a run log itself may well begin
// with "*").
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "components/extras/TRECode.h"
#include "editor/windows/RichEditWorkbench.h"
#include "editor/windows/TextViewerF.h"
#include "framework/controls/Forms.h"
#include "platform/core/EventLoop.h"
#include "platform/display/Displays.h"
#include "platform/window/Window.h"
#include "script/ProtectedFields.h"
#include "script/ScriptFile.h"
#include "tests/support/TempDir.h"

// Fontconfig keeps allocations for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\n";
}

namespace {

constexpr std::size_t kMegabyte = std::size_t{1} << 20;

void Check(bool condition) {
  if (!condition) {
    __builtin_trap();
  }
}

struct Room {
  Room() {
    setenv("VANTOREL_DISPLAY", "headless", 1);
    plat::InitHeadlessDisplay();
    Application->Initialize();
    form = new TForm(Application);
    form->SetBounds(50, 50, 320, 220);
    edit = new TSRichEdit(form);
    edit->SetParent(form);
    edit->SetBounds(0, 0, 300, 180);
    form->Show();
    // Made as the editor makes it; small, as every input paints it whole.
    viewer = ShowTextViewer(Application, dir.Write("first.txt", "A first file\r\n"));
    viewer->SetBounds(60, 60, 320, 220);
  }
  testsupport::TempDir dir;
  TForm* form = nullptr;
  TSRichEdit* edit = nullptr;
  TTextViewer* viewer = nullptr;
};

std::string FileBytes(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (bytes.size() < 3 || bytes[0] != '\0' || bytes[1] != '*') {
    return bytes;
  }
  const std::string unit = bytes.substr(2);
  std::string whole;
  whole.reserve(kMegabyte + unit.size());
  while (whole.size() < kMegabyte) {
    whole += unit;
  }
  return whole;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Room room;
  const std::string path = room.dir.Write("opened.ftp", FileBytes(data, size));

  std::vector<std::string> lines;
  try {
    TStringList list;
    LoadScriptFile(path, list);
    for (int i = 0; i < list.Count(); ++i) {
      lines.push_back(list[i]);
    }
  } catch (const Exception&) {
    return 0;  // the editor shows the error and keeps what it had
  }
  UnscrambleScriptFields(lines);
  {
    RichEditWorkbench bench(*room.edit);
    bench.SetLines(lines);
    Check(bench.Lines() == lines);
    Check(bench.LineCount() == static_cast<int>(lines.size()) || (lines.empty() && bench.LineCount() <= 1));
    bench.SetCaretLine(bench.LineCount() - 1);
    plat::MainLoop().ProcessMessages();
    plat::UpdateAllWindows();
  }

  Check(room.viewer->LoadFile(path));
  plat::MainLoop().ProcessMessages();
  plat::UpdateAllWindows();
  return 0;
}
