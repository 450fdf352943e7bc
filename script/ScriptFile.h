// Script files as both programs read them: the whole file split into lines (CR LF, lone LF and lone CR
// end a line) with a bound on its size, UTF-16 files read as their text, the byte-order mark and "#INCLUDE"
// lines of a loaded script, the folder the editor keeps scripts in, and the name of the run log the runner
// writes beside a script.
#pragma once

#include <cstdint>
#include <string>

#include "framework/rtl/Classes.h"
#include "script/ScriptEncoding.h"

// The largest script or included file that is read.
inline constexpr std::int64_t kMaxScriptFileSize = 64ll << 20;

// Loads the file's lines (CR LF, lone LF and lone CR end a line); a file that starts with a UTF-16
// byte-order mark is read as the text it holds (ScriptEncoding.h), and *encoding (when given) tells which
// the file was. Raises EFOpenError with the file system's reason when the file cannot be opened or is no
// regular file, EReadError when it is larger than kMaxScriptFileSize or is UTF-16 that holds no whole text.
void LoadScriptFile(const std::string& fileName, TStrings& lines, ScriptEncoding* encoding = nullptr);

// The folder the editor keeps its scripts in, for a program folder (ending with "/"): "Scripts" beside
// the programs, or "$XDG_DATA_HOME/vantorel/Scripts" where the user cannot write the program folder (a
// system-wide install). No trailing "/". The folder is not made here.
std::string ScriptsFolderFor(const std::string& programFolder);

// The run log's name: the script path with its extension replaced by ".History.txt".
std::string HistoryFileName(const std::string& scriptPath);

// Bounds on what one run reads after expansion: the lines and the include depth.
inline constexpr int kMaxScriptLines = 8'000'000;
inline constexpr int kMaxIncludeDepth = 64;

// Drops a UTF-8 byte-order mark at the start of the first line, as editors write it before "HOST=" (and
// as a UTF-16 file's mark is read).
void SkipByteOrderMark(TStrings& lines);

// Expands "#INCLUDE name" lines in place, also inside included files. A file is looked for as named,
// then (for a name without "/") beside the program and in the editor's scripts folder (ScriptsFolderFor). A
// found file's line becomes "; Included file NAME..." followed by the file's lines; a missing one becomes a
// MESSAGE line that reports it. Raises Exception for a file that includes itself (directly or through
// others), for includes nested deeper than kMaxIncludeDepth and for more than kMaxScriptLines lines.
// scriptPath (may be empty) is the script the lines came from; programFolder ends with "/".
void ExpandIncludes(TStrings& script, const std::string& scriptPath, const std::string& programFolder);
