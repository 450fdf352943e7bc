// #INCLUDE expansion of a loaded script; the reader itself is shared with the editor.
#pragma once

#include <string>

#include "script/ScriptFile.h"
#include "framework/rtl/Classes.h"

// Bounds on what one run reads after expansion: the lines and the include depth.
inline constexpr int kMaxScriptLines = 8'000'000;
inline constexpr int kMaxIncludeDepth = 64;

// Drops a UTF-8 byte-order mark at the start of the first line, as editors write it before "HOST=".
void SkipByteOrderMark(TStrings& lines);

// Expands "#INCLUDE name" lines in place, also inside included files. A file is looked for as named,
// then (for a name without "/") beside the program and in the editor's scripts folder (ScriptsFolderFor). A
// found file's line becomes "; Included file NAME..." followed by the file's lines; a missing one becomes a
// MESSAGE line that reports it. Raises Exception for a file that includes itself (directly or through
// others), for includes nested deeper than kMaxIncludeDepth and for more than kMaxScriptLines lines.
// scriptPath (may be empty) is the script the lines came from; programFolder ends with "/".
void ExpandIncludes(TStrings& script, const std::string& scriptPath, const std::string& programFolder);
