// Unit std: the small routine library both programs share. Separator-delimited fields (the runner keeps
// its character variables as NAME + 0xB7 + VALUE and splits function arguments at commas), blank and quote
// removal, the case-insensitive replace-all, and the shell's special folders.
//
// The unit cannot be a C++ namespace or header called "std"; the routines keep their names.
#pragma once

#include <cstdint>
#include <string>

// The byte between name and value in the runner's character variable table.
inline constexpr char kVariableSeparator = static_cast<char>(0xB7);

// Number of fields: trailing blanks (and control characters) are removed first; an empty text has no
// fields, any other text one more than its separators.
std::int32_t FieldCount(const std::string& text, char separator);
// Field n (1-based) as it stands, blanks not removed; empty when n is 0, negative or beyond FieldCount.
std::string GetField(std::int32_t n, const std::string& text, char separator);
// The text with field n replaced by value; missing fields in between are empty.
std::string SetField(std::int32_t n, const std::string& text, const std::string& value, char separator);

// The text without any blank (code 32); tabs and other white space stay.
std::string RemoveBlanks(const std::string& text);
// Trims blanks and control characters, then removes one leading and, independently, one trailing double
// quote.
std::string StripQuotes(const std::string& text);
// Replaces every occurrence of pattern, compared without regard to ASCII case, from left to right; a
// replacement is never searched again. An empty pattern leaves the text unchanged.
std::string ReplaceAllText(const std::string& text, const std::string& pattern,
                           const std::string& replacement);

// The path stored for a shell-folder value name ("SendTo", "Desktop", ...) in the settings store's
// "Shell Folders" key; empty when neither a stored value nor a default exists.
std::string GetShellFolder(const std::string& valueName);
