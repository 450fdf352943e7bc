// What one log line holds: the text as logged, made safe for a line of the log window and the history.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// One logged line is cut beyond this many bytes (after escaping), with a visible mark.
inline constexpr std::size_t kMaxLogLineBytes = std::size_t{1} << 20;

// The text of one logged line: control bytes other than TAB, CR and the LF of CR LF (NUL, a lone LF, ESC,
// DEL, ...) shown as "\xHH", so that nothing that follows them is lost or split off, and a line longer than
// maxBytes cut there with " ...[N more bytes cut]" appended.
std::string LogLineText(std::string_view text, std::size_t maxBytes = kMaxLogLineBytes);
