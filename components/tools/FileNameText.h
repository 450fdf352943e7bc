// How a file-name edit turns its text into a file name and back: the text may be a name in double quotes
// (a name with blanks) and may carry more words after the name (switches, further names).
#pragma once

#include <string>

namespace tooledit {

// The text unchanged when it names an existing file; otherwise its first command-line token without its
// quotes: a quoted path with blanks gives the path, a name followed by a blank and a switch the name alone.
std::string ClipFileName(const std::string& text);
// A name with a blank (or a tab or another character the split breaks at) that does not begin with a double
// quote, enclosed in double quotes; any other name unchanged.
std::string QuoteFileName(const std::string& name);

}  // namespace tooledit
