// What the editor reads and writes of the desktop's own files: a shell link (a desktop entry) read as the
// editor's shortcut component reads it, written back and read again; the same entry read as a Send-To item
// and matched with a script; and mimeapps.list edited as the editor edits it when it registers the script
// type and keeps a Send-To item out of the desktop's defaults. Whatever the files hold:
// - a link that reads writes back to the same description, target, arguments, folder, show command and
//   hot key;
// - an item is named after its file, and the comment the editor writes for a script always matches that
//   script;
// - after an edit of mimeapps.list, every line for the type in the edited group says what the edit set
//   (a default, or a removed association listed or no longer listed), every other line is kept in its
//   order, and the same edit again changes nothing.
//
// Input: the entry's bytes, a line "@@", the text of mimeapps.list, a line "@@", a script path.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "components/extras/ShellLnk.h"
#include "editor/core/SendTo.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/KeyFileLines.h"
#include "platform/sys/FileTypes.h"
#include "tests/support/TempDir.h"

namespace {

using fuzzsupport::Check;

constexpr const char* kScriptType = "application/x-vantorel-script";
constexpr const char* kScriptEntry = "vantorel-ftp-scripts.desktop";
constexpr const char* kSendToType = "application/octet-stream";
constexpr const char* kSendToId = "vantorel-sendto-Skyloft-Nightly.desktop";

std::vector<std::string> Parts(const std::string& input) {
  std::vector<std::string> parts(1);
  std::size_t start = 0;
  while (start <= input.size()) {
    std::size_t end = input.find("\n@@\n", start);
    if (end == std::string::npos || parts.size() == 3) {
      parts.back() = input.substr(start);
      break;
    }
    parts.back() = input.substr(start, end - start);
    parts.emplace_back();
    start = end + 4;
  }
  parts.resize(3);
  return parts;
}

// The values of the type's lines in every group of that name, as a reader of the file takes them.
std::vector<std::string> ValuesIn(const std::string& text, const std::string& group,
                                  const std::string& type) {
  std::vector<std::string> values;
  bool inGroup = false;
  for (const std::string& line : fuzzsupport::TextLines(text, fuzzsupport::LineEnds::Lf)) {
    const std::string trimmed = fuzzsupport::TrimBlanks(line);
    if (!trimmed.empty() && trimmed[0] == '[') {
      inGroup = trimmed == group;
      continue;
    }
    const std::size_t eq = line.find('=');
    if (inGroup && fuzzsupport::IsLineOfKey(line, type)) {
      values.push_back(fuzzsupport::TrimBlanks(line.substr(eq + 1)));
    }
  }
  return values;
}

bool Lists(const std::string& value, const std::string& id) {
  std::size_t start = 0;
  while (start <= value.size()) {
    std::size_t end = value.find(';', start);
    end = end == std::string::npos ? value.size() : end;
    if (fuzzsupport::TrimBlanks(value.substr(start, end - start)) == id) {
      return true;
    }
    start = end + 1;
  }
  return false;
}

void CheckLink(const testsupport::TempDir& dir, const std::string& entry) {
  const std::string first = dir.Write("link.desktop", entry);
  TPBShellLink link(nullptr);
  try {
    link.LoadFromFile(first);
  } catch (const EPBShellLink&) {
    return;
  }
  TPBShellLink again(nullptr);
  link.SaveToFile(dir.File("again.desktop"));
  again.LoadFromFile(dir.File("again.desktop"));
  Check(again.Description() == link.Description());
  Check(again.Target() == link.Target());
  Check(again.Arguments() == link.Arguments());
  Check(again.WorkingDir() == link.WorkingDir());
  Check(again.ShowCommand() == link.ShowCommand());
  Check(again.HotKeyWord() == link.HotKeyWord());
}

void CheckSendTo(const testsupport::TempDir& dir, const std::string& entry, const std::string& script) {
  dir.Write("sendto/Nightly report.desktop", entry);
  for (const SendToItem& item : ReadSendToItems(dir.File("sendto"))) {
    Check(item.fileName == "Nightly report.desktop" && item.name == "Nightly report");
    SendToItem written = item;
    written.comment = SendToComment(item.comment, script);
    Check(SendToItemOfScript(written, script));
  }
}

void CheckMimeApps(const std::string& text) {
  const std::string set = plat::SetDefaultApplication(text, kScriptType, kScriptEntry);
  const std::vector<std::string> defaults = ValuesIn(set, "[Default Applications]", kScriptType);
  Check(!defaults.empty());
  for (const std::string& value : defaults) {
    Check(value == kScriptEntry);
  }
  Check(fuzzsupport::KeepsOtherLines(text, set, kScriptType, fuzzsupport::LineEnds::Lf));
  Check(plat::SetDefaultApplication(set, kScriptType, kScriptEntry) == set);

  const std::string excluded = plat::SetRemovedAssociation(text, kSendToType, kSendToId, true);
  const std::vector<std::string> removed = ValuesIn(excluded, "[Removed Associations]", kSendToType);
  Check(
      std::any_of(removed.begin(), removed.end(), [](const std::string& v) { return Lists(v, kSendToId); }));
  Check(fuzzsupport::KeepsOtherLines(text, excluded, kSendToType, fuzzsupport::LineEnds::Lf));
  Check(plat::SetRemovedAssociation(excluded, kSendToType, kSendToId, true) == excluded);

  const std::string restored = plat::SetRemovedAssociation(excluded, kSendToType, kSendToId, false);
  for (const std::string& value : ValuesIn(restored, "[Removed Associations]", kSendToType)) {
    Check(!Lists(value, kSendToId));
  }
  Check(fuzzsupport::KeepsOtherLines(text, restored, kSendToType, fuzzsupport::LineEnds::Lf));
}

// The home and the settings of the run are the room's own, so that nothing of the machine's is read.
struct Room {
  Room() {
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
      setenv(name, dir.Path().c_str(), 1);
    }
  }
  testsupport::TempDir dir;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Room room;
  const testsupport::TempDir& dir = room.dir;
  const std::vector<std::string> parts = Parts(std::string(reinterpret_cast<const char*>(data), size));
  CheckLink(dir, parts[0]);
  CheckSendTo(dir, parts[0], parts[2]);
  CheckMimeApps(parts[1]);
  return 0;
}
