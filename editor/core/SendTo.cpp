/*
 * Lists, matches and vets Send-To items. ReadSendToItems collects the ".desktop" files of a
 * folder, sorts them and fills each SendToItem from the entry's Comment, the first word of its
 * Exec line and its Path. SendToComment writes the "[path]" tag that SendToItemOfScript then looks
 * for at the end of a comment. DescriptionAcceptable refuses the same characters
 * DescriptionKeyAccepted swallows, and the names IsProgramFolderName reserves.
 */
#include "editor/core/SendTo.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string_view>

#include "framework/rtl/SysUtils.h"
#include "platform/sys/DesktopEntry.h"
#include "script/StdUnit.h"

namespace {

constexpr std::string_view kSwallowed = "*/:?\\";
// The program folder's own files and folders, which a Send-To program must not replace.
constexpr std::array<std::string_view, 14> kReservedNames = {
    "ostwick",     "vantorel",     "zumalink",   "Tavenko.bin",  "Scripts",    "Scripts.txt",  "ostwick.png",
    "working.avi", "lightng2.Avi", "Wizard.ini", "zolbrand.ini", "fonts.conf", "vantorel.INI", "ostwick.INI",
};

}  // namespace

std::string SendToFolder() {
  return GetShellFolder("SendTo") + "/Skyloft";
}

std::vector<SendToItem> ReadSendToItems(const std::string& folder) {
  std::vector<std::string> files;
  std::error_code ec;
  // With the error_code overload, a missing or unreadable folder gives no entries instead of
  // throwing, so the result is empty.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (SameText(ExtractFileExt(name), ".desktop")) {
      files.push_back(name);
    }
  }
  // A plain byte-wise sort, so the order is case-sensitive: "Zeta.desktop" comes before
  // "alpha.desktop".
  std::sort(files.begin(), files.end());
  std::vector<SendToItem> items;
  for (const std::string& file : files) {
    plat::DesktopEntry entry;
    if (plat::ReadDesktopEntry(folder + "/" + file, entry) != plat::DesktopEntryResult::Ok) {
      continue;
    }
    SendToItem item;
    item.fileName = file;
    item.name = ChangeFileExt(file, "");
    item.comment = entry.Get("Comment").value_or("");
    const std::vector<std::string> exec = plat::SplitExecLine(entry.Get("Exec").value_or(""));
    // Only the program is kept; an entry with no Exec line gets an empty target.
    item.target = exec.empty() ? std::string() : exec[0];
    item.workingDir = entry.Get("Path").value_or("");
    items.push_back(std::move(item));
  }
  return items;
}

std::string SendToComment(const std::string& description, const std::string& scriptPath) {
  return description + " [" + StripQuotes(scriptPath) + "]";
}

bool SendToItemOfScript(const SendToItem& item, const std::string& scriptPath) {
  const std::string tag = "[" + StripQuotes(scriptPath) + "]";
  // For "/s/a.ftp" the tag is "[/s/a.ftp]", so a comment "Nightly [/s/a.ftp]" matches. The size
  // test keeps compare from starting before the comment's first character.
  return item.comment.size() >= tag.size() &&
         item.comment.compare(item.comment.size() - tag.size(), tag.size(), tag) == 0;
}

bool ScriptUsesParameters(const std::vector<std::string>& lines) {
  for (const std::string& raw : lines) {
    const std::string line = LowerCase(Trim(raw));
    if (!line.empty() && line[0] == ';') {
      continue;
    }
    // The offset 0 in rfind makes it a prefix test: "allparams" must start the line, while
    // "%%param" may stand anywhere in it.
    if (line.find("%%param") != std::string::npos || line.rfind("allparams", 0) == 0) {
      return true;
    }
  }
  return false;
}

bool DescriptionKeyAccepted(char key) {
  return kSwallowed.find(key) == std::string_view::npos;
}

bool DescriptionAcceptable(const std::string& description) {
  const std::string trimmed = Trim(description);
  if (trimmed.empty() || description == "." || description == "..") {
    return false;
  }
  if (description.find_first_of(kSwallowed) != std::string::npos ||
      description.find('\0') != std::string::npos) {
    return false;
  }
  return !IsProgramFolderName(description);
}

bool IsProgramFolderName(const std::string& name) {
  return std::find(kReservedNames.begin(), kReservedNames.end(), name) != kReservedNames.end();
}
