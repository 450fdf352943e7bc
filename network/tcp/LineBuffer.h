// Received bytes not yet taken: lines (up to and including their line feed) and runs of bytes are taken
// from the front. Lines have a bound, so that a peer that never sends a line feed cannot grow a line
// without limit.
#pragma once

#include <cstddef>
#include <string>

class LineBuffer {
 public:
  enum class LineState { Complete, Incomplete, TooLong };

  void Append(const char* data, std::size_t length);
  std::size_t Size() const { return fData.size() - fStart; }
  bool Empty() const { return Size() == 0; }
  // Whether a whole line is buffered; Complete sets length to its length with the line feed. TooLong when
  // maxLength bytes hold no line feed.
  LineState FindLine(std::size_t maxLength, std::size_t& length) const;
  // The first `length` bytes (all when fewer are buffered), removed.
  std::string Take(std::size_t length);
  std::string TakeAll() { return Take(Size()); }
  void Clear();

 private:
  void Compact();

  std::string fData;
  std::size_t fStart = 0;  // bytes before this were taken
};
