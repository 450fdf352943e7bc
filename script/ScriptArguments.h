// How commands take their values from a script line: one value, two values, unquoting, and the spelling
// of a file name as the file system has it.
#pragma once

#include <string>

// Trims; removes a leading double quote and, independently, a trailing one; then every apostrophe
// becomes a double quote.
std::string UnquoteValue(const std::string& text);
// As UnquoteValue, for a file name: apostrophes stay as they are (see GetTwoFileNames).
std::string UnquoteFileName(const std::string& text);

// Trims; removes the double quotes around the whole text (when it begins and ends with one); then every
// apostrophe becomes a double quote.
std::string GetOneArgument(const std::string& text);

// Two values: each is either a double-quoted part (which may hold blanks) or the text up to the next
// blank. Values are trimmed and their apostrophes become double quotes; a missing value is empty.
void GetTwoArguments(const std::string& text, std::string& first, std::string& second);

// As GetTwoArguments, for the two names of a file transfer: apostrophes stay as they are. A file name
// with an apostrophe ("John's report.txt") is common; one with a double quote is not, and no server or
// file system of the other kind would take it.
void GetTwoFileNames(const std::string& text, std::string& first, std::string& second);

// When the file exists, its folder as given + its name as the file system lists it; otherwise path.
std::string ActualFileName(const std::string& path);
