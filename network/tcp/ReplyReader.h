// Reading reply lines of the line-oriented protocols (FTP and SMTP): the number at the start,
// continuation lines, the reader that gathers one whole reply with a bound on its lines, and the byte
// count an FTP reply announces.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// Lines of one reply, at most; a server that sends more is not answering.
inline constexpr int kMaxReplyLines = 100000;

// The number formed by the leading digits of the line (at most 10 of them), 0 when there are none.
// Values beyond the 32-bit range are held at its maximum.
int ReplyNumberOf(const std::string& line);
// Whether the line starts as every first line of a reply must: three digits, the first from 1 to 5, then a
// blank, a hyphen or the line end.
bool HasReplyCode(const std::string& line);
// Whether `line` ends the reply whose first line is `first`, `count` lines after it. A first line whose
// code is followed by "-" starts a multi-line reply, which the first later line with the same code
// followed by a blank or the line end closes; any other first line is the whole reply.
bool EndsReply(const std::string& first, const std::string& line, int count);
// The last line of the reply whose first line is `first`; nextLine gives each further line (and raises
// when none comes: the caller bounds the whole reply with one deadline). Empty when the reply runs past
// kMaxReplyLines lines.
std::optional<std::string> ReadReplyRest(const std::string& first,
                                         const std::function<std::string()>& nextLine);
// A line of a multi-line reply that another line follows: it starts with a blank or has "-" as its
// fourth character.
bool IsContinuationLine(const std::string& line);
// The number right before the first "BYTE" (any case): the last run of digits that ends before it;
// 0 when there is no "BYTE", no digit before it, or the number is beyond 18 digits.
std::int64_t ReplyByteCountOf(const std::string& line);
// The folder a PWD or MKD reply names: the text after the line's first double quote up to the quote that
// closes it, a doubled quote inside standing for one quote; without a closing quote the rest of the line.
// Never holds the line end; "" when the line has no double quote.
std::string QuotedFolderOf(const std::string& line);

// The line without its line end (CR LF or LF).
std::string StripLineEnd(const std::string& line);
