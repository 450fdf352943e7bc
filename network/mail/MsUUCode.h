// Uuencode: lines of up to 45 bytes, each a length character and the bytes in six-bit groups, with the
// alphabet of the grave accent (value 0) followed by "!" to "_" (values 1 to 63); a blank reads as 0.
#pragma once

#include <string>
#include <string_view>

inline constexpr std::size_t kUULineBytes = 45;

// The line of up to 45 bytes (more are an error of the caller): its length character, then for 45 bytes
// 60 characters, otherwise (n * 4) / 3 + 1 characters.
std::string EncodeUULine(std::string_view bytes);
// The bytes of a line, cut to the count its first character gives. EInOutError "Invalid Character" for
// a character outside the alphabet.
std::string DecodeUULine(std::string_view line);
// Whether the line starts a uuencoded file: "begin" (any case), then a numeric mode.
bool IsUUBegin(std::string_view line);
// The file name of a start line: the text after the mode, or the part in double quotes when the name
// is quoted; "" when there is none.
std::string UUFileName(std::string_view line);
