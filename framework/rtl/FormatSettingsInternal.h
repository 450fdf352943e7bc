// Internal to the run-time library (and its tests): how locale data become format settings.
#pragma once

#include <string>

namespace rtl_internal {

// Translates a strftime pattern (nl_langinfo's D_FMT or T_FMT) into the system's date-time pattern:
// %d -> dd, %e -> d, %m -> mm, %y -> yy, %Y -> yyyy, %b -> mmm, %B -> mmmm, %a -> ddd, %A -> dddd,
// %H -> hh, %I -> hh, %M -> nn, %S -> ss, %p -> AMPM, %F, %D, %T, %R and %r expanded, time zones dropped,
// other letters quoted. The first one-character separator between two fields becomes fieldSeparator
// ("/" or ":") and is returned in separator ('\0' when there is none).
std::string TranslateStrftimePattern(const std::string& pattern, char fieldSeparator, char& separator);

// The long time pattern without its seconds and the separator before them.
std::string ShortTimeFromLongTime(const std::string& longTime);

}  // namespace rtl_internal
