/*
 * Buffers received bytes in one string with a read offset fStart. Append adds at the end, FindLine
 * searches for the next line feed from fStart, and Take hands bytes out by moving fStart instead
 * of erasing. Compact, run before each append, drops the taken prefix.
 */
#include "network/tcp/LineBuffer.h"

#include <algorithm>
#include <cstring>

void LineBuffer::Append(const char* data, std::size_t length) {
  Compact();
  fData.append(data, length);
}

LineBuffer::LineState LineBuffer::FindLine(std::size_t maxLength, std::size_t& length) const {
  std::size_t span = std::min(Size(), maxLength);
  const void* feed = span == 0 ? nullptr : std::memchr(fData.data() + fStart, '\n', span);
  if (feed != nullptr) {
    // The length includes the line feed: for "OK\r\nX" it is 4.
    length = static_cast<std::size_t>(static_cast<const char*>(feed) - (fData.data() + fStart)) + 1;
    return LineState::Complete;
  }
  length = 0;
  // TooLong only when at least maxLength bytes are buffered with no line feed among the first
  // maxLength.
  return Size() >= maxLength ? LineState::TooLong : LineState::Incomplete;
}

std::string LineBuffer::Take(std::size_t length) {
  length = std::min(length, Size());
  std::string result = fData.substr(fStart, length);
  fStart += length;
  if (fStart == fData.size()) {
    Clear();
  }
  return result;
}

void LineBuffer::Clear() {
  fData.clear();
  fStart = 0;
}

// Drops the taken bytes once they are at least half of the buffer, so taking lines stays linear.
void LineBuffer::Compact() {
  if (fStart > 0 && fStart >= fData.size() / 2) {
    fData.erase(0, fStart);
    fStart = 0;
  }
}
