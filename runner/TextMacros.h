// The text macros a script line is rewritten with before the interpreter reads it: date and time stamps
// and the text functions SUBSTR(, POSITION( and LENGTH(. Names are found without regard to case; after
// each replacement the search starts again at the beginning of the line. A call is replaced from the first
// character of its name through its closing parenthesis (or "]"), its argument being the text between,
// trimmed; arguments end at the first ")" and cannot hold one.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "framework/rtl/DateTime.h"

// How a run of replacements of one function ended.
enum class CallsResult {
  Done,      // no further call in the line
  Unclosed,  // a call without its closing character; it and the rest of the line stay as they are
};

// Replaces every call of `name` (upper case, with its opening parenthesis) by value(argument); counts the
// replacements in *replaced when given.
CallsResult ReplaceFunctionCalls(std::string& line, const std::string& name,
                                 const std::function<std::string(const std::string&)>& value,
                                 int* replaced = nullptr, char closing = ')');

// "[DATE:format]" and "[TIME:format]" with the date-time `now`; in a TIME format every "m" is a minute.
// In the stamp ".", "/", "\" and ":" become "_", so it can be part of a file name.
std::string ExpandDateTimeMacros(const std::string& line, TDateTime now);
// The text functions count characters of UTF-8 text: a well-formed sequence is one character, and so is
// every byte that is not part of one. No result cuts a character in two; ASCII text counts bytes.
//
// SUBSTR(text, from, count): the count characters from the 1-based character position from.
std::string ExpandSubstrFunctions(const std::string& line);
// POSITION(sub, text): the 1-based character position of sub in text (case-sensitive), 0 when absent.
std::string ExpandPositionFunctions(const std::string& line);
// LENGTH(text): the number of characters of text.
std::string ExpandLengthFunctions(const std::string& line);

// The length in bytes of the character that begins at byte `at` (below text.size()): 2 to 4 for a
// well-formed UTF-8 sequence, else 1.
std::size_t Utf8CharLength(const std::string& text, std::size_t at);
// The number of characters of text.
std::int64_t Utf8Length(const std::string& text);
// Up to count characters from the 1-based character position from (positions below 1 count as 1).
std::string Utf8Copy(const std::string& text, std::int64_t from, std::int64_t count);
// The 1-based character position of the first occurrence of sub that begins and ends on character
// boundaries; 0 when there is none or sub is empty.
std::int64_t Utf8Position(const std::string& sub, const std::string& text);
