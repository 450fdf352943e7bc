/*
 * Both converters scan a chunk with memchr for the next line-end byte and copy the run before it
 * with CopyRun. They decide each line end from one bit carried between chunks: TextFromWire holds
 * a trailing CR, and TextToWire remembers whether the last chunk ended with CR.
 */
#include "network/tcp/TextLineEnds.h"

#include <cstring>

namespace {

// Copies [from, to) to out + n; the new count.
std::size_t CopyRun(const char* from, const char* to, char* out, std::size_t n) {
  const auto length = static_cast<std::size_t>(to - from);
  std::memcpy(out + n, from, length);
  return n + length;
}

}  // namespace

std::size_t TextFromWire::Convert(const char* data, std::size_t length, char* out) {
  if (length == 0) {
    return 0;
  }
  std::size_t n = 0;
  // A CR held from the previous chunk is written only when this chunk does not start with LF. So
  // "a\r" then "\nb" gives "a" then "\nb", which is "a\nb" overall.
  if (fHeldCr) {
    fHeldCr = false;
    if (data[0] != '\n') {
      out[n++] = '\r';
    }
  }
  const char* p = data;
  const char* const end = data + length;
  while (p < end) {
    const auto* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(end - p)));
    if (cr == nullptr) {
      return CopyRun(p, end, out, n);
    }
    n = CopyRun(p, cr, out, n);
    p = cr + 1;
    if (p == end) {
      fHeldCr = true;
    } else if (*p != '\n') {
      out[n++] = '\r';
    }
  }
  return n;
}

std::size_t TextFromWire::Finish(char* out) {
  if (!fHeldCr) {
    return 0;
  }
  fHeldCr = false;
  out[0] = '\r';
  return 1;
}

std::size_t TextToWire::Convert(const char* data, std::size_t length, char* out) {
  if (length == 0) {
    return 0;
  }
  std::size_t n = 0;
  const char* p = data;
  const char* const end = data + length;
  while (p < end) {
    const auto* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    if (lf == nullptr) {
      n = CopyRun(p, end, out, n);
      break;
    }
    n = CopyRun(p, lf, out, n);
    // The byte before an LF at the very start of the chunk lies in the previous chunk, so fLastCr
    // stands in for it. With this, "x\r" then "\ny" goes out as "x\r\ny", with no second CR.
    const bool crBefore = lf == data ? fLastCr : lf[-1] == '\r';
    if (!crBefore) {
      out[n++] = '\r';
    }
    out[n++] = '\n';
    p = lf + 1;
  }
  // length is not 0 here, so end[-1] is the chunk's last byte.
  fLastCr = end[-1] == '\r';
  return n;
}
