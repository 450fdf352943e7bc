// Writing the history file of a run so that it is either the whole new log or what was there before.
#pragma once

#include <string>

// Writes text to a new temporary file in the folder of path and renames it onto path: a reader never sees
// half a history, and a symbolic link planted at path is replaced, never followed. The new file's mode is
// 0666 less the umask. Raises Exception ("Cannot save the history PATH: reason") on any failure and leaves
// no temporary file behind.
void WriteHistoryFile(const std::string& path, const std::string& text);
