/*
 * Overwrites a file in place with a zero-terminated text at the offset where a marker string is
 * first found after kPatchSearchStart. FindMarker reads the file in 64 KB blocks with pread,
 * carrying the last marker-length-minus-one bytes into the next block so a marker cut by a block
 * boundary is still found, and calls the tick callback once per 1000 bytes passed. PatchMarker
 * then checks that the text and its terminator fit both kEngineFieldSize and the file's end, and
 * writes them over the marker with pwrite. Failures to open, read, stat or write throw; a missing
 * marker or an oversized text is returned as a result.
 */
#include "editor/core/EnginePatch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "framework/rtl/Classes.h"
#include "framework/rtl/Exception.h"

namespace {

constexpr std::size_t kBlockSize = 1 << 16;
constexpr std::int64_t kTickEvery = 1000;

// Closes the descriptor when it goes out of scope; copying is deleted so only one object ever
// closes it.
class Fd {
 public:
  explicit Fd(int fd) : fFd(fd) {}
  ~Fd() {
    if (fFd >= 0) {
      close(fFd);
    }
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int Get() const { return fFd; }

 private:
  int fFd;
};

// The message and the exception's code both use errno as left by the failed call.
[[noreturn]] void Fail(const std::string& what, const std::string& fileName) {
  throw EInOutError(what + " \"" + fileName + "\": " + std::strerror(errno), errno);
}

// Calls tick once for each multiple of kTickEvery in [from, to).
void TickRange(std::int64_t from, std::int64_t to, const std::function<void()>& tick) {
  if (!tick) {
    return;
  }
  // Starts at the first multiple at or after `from`; for from 1500 and to 4200 it ticks at 2000,
  // 3000 and 4000. Adjacent ranges [a, b) and [b, c) thus tick each multiple exactly once.
  for (std::int64_t p = (from + kTickEvery - 1) / kTickEvery * kTickEvery; p < to; p += kTickEvery) {
    tick();
  }
}

// The offset of the first marker beginning after kPatchSearchStart, or -1.
std::int64_t FindMarker(int fd, const std::string& fileName, std::string_view marker,
                        const std::function<void()>& tick) {
  std::vector<char> buffer(kBlockSize + marker.size());
  std::size_t kept = 0;
  // Scanning begins one byte past kPatchSearchStart, so a marker starting exactly there is not
  // found.
  std::int64_t base = kPatchSearchStart + 1;  // file offset of buffer[0]
  for (;;) {
    const ssize_t got = pread(fd, buffer.data() + kept, kBlockSize, base + static_cast<std::int64_t>(kept));
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      Fail("Cannot read file", fileName);
    }
    const std::size_t size = kept + static_cast<std::size_t>(got);
    const auto end = buffer.begin() + static_cast<std::ptrdiff_t>(size);
    const auto hit = std::search(buffer.begin(), end, marker.begin(), marker.end());
    if (hit != end) {
      const std::int64_t found = base + (hit - buffer.begin());
      // Ticks for every offset up to and including the marker's start.
      TickRange(base, found + 1, tick);
      return found;
    }
    // End of file with no match in what remains.
    if (got == 0) {
      TickRange(base, base + static_cast<std::int64_t>(size), tick);
      return -1;
    }
    // Keep the tail that could be the start of a marker cut by the block's end.
    const std::size_t tail = std::min(size, marker.size() - 1);
    // Only the dropped bytes are ticked; the kept tail is ticked in a later round. With an 8-byte
    // marker and a full first block of 65536 bytes, 7 are kept and base advances by 65529.
    TickRange(base, base + static_cast<std::int64_t>(size - tail), tick);
    std::memmove(buffer.data(), buffer.data() + size - tail, tail);
    base += static_cast<std::int64_t>(size - tail);
    kept = tail;
  }
}

}  // namespace

PatchResult PatchMarker(const std::string& fileName, const std::string& marker, const std::string& text,
                        const std::function<void()>& tick) {
  Fd fd(open(fileName.c_str(), O_RDWR | O_CLOEXEC));
  if (fd.Get() < 0) {
    throw EFOpenError("Cannot open file \"" + fileName + "\". " + std::strerror(errno));
  }
  const std::int64_t at = FindMarker(fd.Get(), fileName, marker, tick);
  if (at < 0) {
    return PatchResult::MarkerNotFound;
  }
  struct stat info {};
  if (fstat(fd.Get(), &info) != 0) {
    Fail("Cannot read file", fileName);
  }
  // The terminator counts toward the size, so a field of N bytes holds at most N - 1 characters.
  std::string value = text;
  value += '\0';
  // Also refuses a text that would run past the end of the file, so the file never grows.
  if (value.size() > kEngineFieldSize || at + static_cast<std::int64_t>(value.size()) > info.st_size) {
    return PatchResult::TooLong;
  }
  std::size_t done = 0;
  while (done < value.size()) {
    const ssize_t n =
        pwrite(fd.Get(), value.data() + done, value.size() - done, at + static_cast<std::int64_t>(done));
    if (n < 0 && errno == EINTR) {
      continue;
    }
    // Zero bytes written is treated as failure, which keeps the loop from spinning forever.
    if (n <= 0) {
      Fail("Cannot write file", fileName);
    }
    done += static_cast<std::size_t>(n);
  }
  return PatchResult::Patched;
}

PatchResult PatchScriptPath(const std::string& fileName, const std::string& text,
                            const std::function<void()>& tick) {
  // These wrappers only choose which marker PatchMarker searches for.
  return PatchMarker(fileName, kScriptPathMarker, text, tick);
}

PatchResult PatchRunnerPath(const std::string& fileName, const std::string& text,
                            const std::function<void()>& tick) {
  return PatchMarker(fileName, kRunnerPathMarker, text, tick);
}
