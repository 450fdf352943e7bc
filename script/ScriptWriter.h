// Writing a script file: the lines with their password values protected, each followed by CR LF, the
// last one too, with every other byte as it stands.
//
// The file is written into a temporary file in the script's folder that is renamed over the script, so
// a failed write never truncates it. A new script is made readable and writable by its owner alone (mode
// 0600, whatever the umask), as its password values are only scrambled; a script that exists keeps its
// permission bits (and its owner where the user may set it); a symbolic link is followed and the file it
// points to is replaced, the link stays. A script the user may not write is refused before anything is
// written.
#pragma once

#include <string>
#include <vector>

#include "script/ScriptEncoding.h"

// The bytes of the file: the lines protected (script/ProtectedFields.h), CR LF after each.
// Raises EProtectedFieldError, naming the line (counted from 1), for a password value holding the byte
// 0xFF.
std::string ScriptFileBytes(const std::vector<std::string>& lines);

// Writes the lines to `fileName`, as UTF-16 with its byte-order mark when `encoding` asks for it
// (ScriptEncoding.h). Raises EProtectedFieldError as above (nothing is written), EFCreateError when the
// file or its temporary file cannot be made or the user may not write the script, EWriteError when writing
// or renaming fails.
void WriteScriptFile(const std::string& fileName, const std::vector<std::string>& lines,
                     ScriptEncoding encoding = ScriptEncoding::Bytes);
