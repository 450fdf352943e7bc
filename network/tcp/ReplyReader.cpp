/*
 * Parses reply lines without touching a socket: the caller hands in lines, and ReadReplyRest pulls
 * further ones through its callback until EndsReply, given the first line, the current line and
 * the count read after it, reports the reply closed. The other helpers each look at one line alone
 * and share no state.
 */
#include "network/tcp/ReplyReader.h"

#include <climits>

#include "framework/rtl/SysUtils.h"
#include "platform/core/Ascii.h"

using plat::IsAsciiDigit;

int ReplyNumberOf(const std::string& line) {
  std::int64_t value = 0;
  // Taking at most ten digits keeps value at or below 9,999,999,999, which fits in 64 bits before
  // the clamp below; "12345678901" stops after its tenth digit.
  for (std::size_t i = 0; i < line.size() && i < 10 && IsAsciiDigit(line[i]); ++i) {
    value = value * 10 + (line[i] - '0');
  }
  return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

bool HasReplyCode(const std::string& line) {
  if (line.size() < 3 || line[0] < '1' || line[0] > '5' || !IsAsciiDigit(line[1]) || !IsAsciiDigit(line[2])) {
    return false;
  }
  return line.size() == 3 || line[3] == ' ' || line[3] == '-' || line[3] == '\r' || line[3] == '\n';
}

bool EndsReply(const std::string& first, const std::string& line, int count) {
  if (first.size() < 4 || first[3] != '-') {
    return true;
  }
  // A count of 0 means line is still the first line itself, whose "123-" must not close its own
  // reply.
  if (count == 0 || line.size() < 3 || line.compare(0, 3, first, 0, 3) != 0) {
    return false;
  }
  return line.size() == 3 || line[3] == ' ' || line[3] == '\r' || line[3] == '\n';
}

std::optional<std::string> ReadReplyRest(const std::string& first,
                                         const std::function<std::string()>& nextLine) {
  std::string line = first;
  // Trace: first "220-hi", then "220 ok". At count 0 the reply is open, so "220 ok" is read and
  // count becomes 1; EndsReply then closes it and "220 ok" is returned.
  for (int count = 0; !EndsReply(first, line, count); ++count) {
    if (count >= kMaxReplyLines) {
      return std::nullopt;
    }
    line = nextLine();
  }
  return line;
}

bool IsContinuationLine(const std::string& line) {
  return (!line.empty() && line[0] == ' ') || (line.size() >= 4 && line[3] == '-');
}

std::int64_t ReplyByteCountOf(const std::string& line) {
  std::size_t byteAt = UpperCase(line).find("BYTE");
  if (byteAt == std::string::npos) {
    return 0;
  }
  std::size_t end = byteAt;
  // This loop backs over the text between the number and BYTE. In "150 Opening (1024 bytes)", end
  // lands just after "1024" and start on its "1". The 18-digit cap keeps value inside int64.
  while (end > 0 && !IsAsciiDigit(line[end - 1])) {
    --end;
  }
  std::size_t start = end;
  while (start > 0 && IsAsciiDigit(line[start - 1])) {
    --start;
  }
  if (start == end || end - start > 18) {
    return 0;
  }
  std::int64_t value = 0;
  for (std::size_t i = start; i < end; ++i) {
    value = value * 10 + (line[i] - '0');
  }
  return value;
}

std::string StripLineEnd(const std::string& line) {
  std::size_t length = line.size();
  if (length > 0 && line[length - 1] == '\n') {
    --length;
    if (length > 0 && line[length - 1] == '\r') {
      --length;
    }
  }
  return line.substr(0, length);
}

std::string QuotedFolderOf(const std::string& line) {
  const std::string text = StripLineEnd(line);
  std::size_t at = text.find('"');
  if (at == std::string::npos) {
    return {};
  }
  std::string folder;
  for (++at; at < text.size(); ++at) {
    // A quote directly followed by another quote adds one quote and skips both. The text "a""b"
    // (in quotes) gives a"b, and the next lone quote ends the folder.
    if (text[at] == '"') {
      if (at + 1 >= text.size() || text[at + 1] != '"') {
        break;
      }
      ++at;
    }
    folder += text[at];
  }
  return folder;
}
