/*
 * Saves a run's history with plat::ReplaceFileContents and turns any nonzero error number into an
 * Exception that names the path and the reason.
 */
#include "runner/HistoryFile.h"

#include <cstring>

#include "framework/rtl/SysUtils.h"
#include "platform/sys/FileHandle.h"

void WriteHistoryFile(const std::string& path, const std::string& text) {
  if (const int error = plat::ReplaceFileContents(path, text, {.mode = plat::NewFileMode()})) {
    throw Exception("Cannot save the history " + path + ": " + std::strerror(error));
  }
}
