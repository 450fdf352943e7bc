// Protected script fields: the values of "Password=" and "DialLoginPassword=" lines are stored as a
// character substitution framed by two bytes 0xFF, so that a script does not show them in the clear.
//
// The substitution mirrors each of three fixed tables onto itself (90, 8 and 2 characters), so one routine
// serves both directions and applying it twice gives the value back. Bytes outside the tables pass through
// unchanged. The tables are shared by both programs: scripts protected with other tables do not read back.
#pragma once

#include <string>
#include <vector>

#include "framework/rtl/Classes.h"
#include "framework/rtl/Exception.h"

// Raised by ScrambleScriptFields for a clear value holding the byte 0xFF, which would break the framing of
// its field when read back.
OSTWICK_EXCEPTION_CLASS(EProtectedFieldError, Exception);

inline constexpr char kFieldFrame = static_cast<char>(0xFF);

std::string ScrambleField(const std::string& value);
std::string UnscrambleField(const std::string& value);

// Rewrites every password line of the script in place as Password="<FF>...<FF>" or
// DialLoginPassword="<FF>...<FF>". Raises EProtectedFieldError (and changes nothing) when a value to
// protect holds the byte 0xFF.
void ScrambleScriptFields(std::vector<std::string>& lines);
// Clears the first protected field of every line holding two bytes 0xFF, whatever its keyword.
void UnscrambleScriptFields(std::vector<std::string>& lines);

// The same on a string list (a script's lines as loaded or as the workbench holds them).
void ScrambleScriptFields(TStrings& lines);
void UnscrambleScriptFields(TStrings& lines);

// The same for a single line; false when the line is no password line (Scramble) or holds no field
// (Unscramble), leaving it unchanged.
bool ScrambleScriptLine(std::string& line);
bool UnscrambleScriptLine(std::string& line);

// Whether the line is one ScrambleScriptLine protects: "Password" or "DialLoginPassword" (any case) after
// the leading blanks, with an "=".
bool IsPasswordLine(const std::string& line);
