// Script files: loading with bounds, #INCLUDE expansion and the run log beside the script.
#pragma once

#include <cstdint>
#include <string>

#include "framework/rtl/Classes.h"

// Bounds on what one run reads: a script or included file, the lines after expansion, and include depth.
inline constexpr std::int64_t kMaxScriptFileSize = 64ll << 20;
inline constexpr int kMaxScriptLines = 8'000'000;
inline constexpr int kMaxIncludeDepth = 64;

// Loads the file's lines (CR LF, lone LF and lone CR end a line). Raises EFOpenError with the file
// system's reason when the file cannot be opened or is no regular file, EReadError when it is larger than
// kMaxScriptFileSize.
void LoadScriptFile(const std::string& fileName, TStrings& lines);

// Expands "#INCLUDE name" lines in place, also inside included files. A file is looked for as named,
// then (for a name without "/") beside the program and in its "Scripts" folder. A found file's line
// becomes "; Included file NAME..." followed by the file's lines; a missing one becomes a MESSAGE line
// that reports it. Raises Exception for a file that includes itself (directly or through others), for
// includes nested deeper than kMaxIncludeDepth and for more than kMaxScriptLines lines.
// scriptPath (may be empty) is the script the lines came from; programFolder ends with "/".
void ExpandIncludes(TStrings& script, const std::string& scriptPath, const std::string& programFolder);

// The run log's name: the script path with its extension replaced by ".History.txt".
std::string HistoryFileName(const std::string& scriptPath);
