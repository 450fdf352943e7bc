// Script files as both programs read them: the whole file split into lines (CR LF, lone LF and lone CR
// end a line) with a bound on its size, the folder the editor keeps them in, and the name of the run log
// the runner writes beside a script.
#pragma once

#include <cstdint>
#include <string>

#include "framework/rtl/Classes.h"

// The largest script or included file that is read.
inline constexpr std::int64_t kMaxScriptFileSize = 64ll << 20;

// Loads the file's lines (CR LF, lone LF and lone CR end a line). Raises EFOpenError with the file
// system's reason when the file cannot be opened or is no regular file, EReadError when it is larger than
// kMaxScriptFileSize.
void LoadScriptFile(const std::string& fileName, TStrings& lines);

// The folder the editor keeps its scripts in, for a program folder (ending with "/"): "Scripts" beside
// the programs, or "$XDG_DATA_HOME/vantorel/Scripts" where the user cannot write the program folder (a
// system-wide install). No trailing "/". The folder is not made here.
std::string ScriptsFolderFor(const std::string& programFolder);

// The run log's name: the script path with its extension replaced by ".History.txt".
std::string HistoryFileName(const std::string& scriptPath);
