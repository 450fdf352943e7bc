#include "script/ScriptFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include "framework/rtl/SysUtils.h"
#include "platform/sys/ShellFolders.h"

void LoadScriptFile(const std::string& fileName, TStrings& lines) {
  // Only regular files: a pipe would block the open and a device could deliver bytes without end.
  struct stat info {};
  if (stat(fileName.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    throw EFOpenError("Cannot open file \"" + fileName + "\". Not a regular file");
  }
  TFileStream stream(fileName, fmOpenRead | fmShareDenyNone);
  std::string bytes;
  char buffer[1 << 16];
  std::int64_t got = 0;
  while ((got = stream.Read(buffer, sizeof buffer)) > 0) {
    bytes.append(buffer, static_cast<std::size_t>(got));
    if (static_cast<std::int64_t>(bytes.size()) > kMaxScriptFileSize) {
      throw EReadError("Cannot read file \"" + fileName + "\". It is larger than " +
                       IntToStr(kMaxScriptFileSize >> 20) + " MB");
    }
  }
  lines.SetText(bytes);
}

std::string ScriptsFolderFor(const std::string& programFolder) {
  if (access(programFolder.c_str(), W_OK) == 0) {
    return programFolder + "Scripts";
  }
  return plat::XdgDataHome() + "/vantorel/Scripts";
}

std::string HistoryFileName(const std::string& scriptPath) {
  return ChangeFileExt(scriptPath, ".History.txt");
}
