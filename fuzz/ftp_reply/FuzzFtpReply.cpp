// Replies from a server: the bytes arrive in pieces (the first byte sets the piece size), lines are
// taken with the line bound, and each line's number, continuation, byte count and fields are read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "network/tcp/LineBuffer.h"
#include "network/tcp/NetSock.h"
#include "network/tcp/ReplyReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  std::size_t piece = 1 + data[0] % 64;
  const char* bytes = reinterpret_cast<const char*>(data + 1);
  std::size_t length = size - 1;
  constexpr std::size_t kBound = 512;  // a small bound, so that long lines are reached
  LineBuffer buffer;
  for (std::size_t at = 0; at < length; at += piece) {
    buffer.Append(bytes + at, std::min(piece, length - at));
    std::size_t lineLength = 0;
    for (;;) {
      LineBuffer::LineState state = buffer.FindLine(kBound, lineLength);
      if (state == LineBuffer::LineState::TooLong) {
        buffer.Clear();
        break;
      }
      if (state != LineBuffer::LineState::Complete) {
        break;
      }
      std::string line = buffer.Take(lineLength);
      if (line.empty() || line.back() != '\n' || line.size() > kBound) {
        __builtin_trap();
      }
      ReplyNumberOf(line);
      IsContinuationLine(line);
      if (ReplyByteCountOf(line) < 0) {
        __builtin_trap();
      }
      ExtractField(line, '"', 2);
      ExtractField(line, ' ', 2);
      StripLineEnd(line);
    }
  }
  buffer.TakeAll();
  return 0;
}
