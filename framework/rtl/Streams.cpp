// Streams: TStream, TFileStream (buffered), TMemoryStream, TStringStream.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "framework/rtl/Classes.h"

namespace {

// Size of both the read-ahead and the write-behind buffer. Reads or writes of this size or more
// bypass the buffer.
constexpr std::size_t kFileBufferSize = 64 * 1024;

std::string ErrorText(int error) {
  char buffer[256];
  // Assigning the returned char pointer relies on the GNU form of strerror_r, whose result need
  // not point into buffer.
  return strerror_r(error, buffer, sizeof buffer);
}

std::int64_t NewPosition(std::int64_t offset, int origin, std::int64_t current, std::int64_t size) {
  // An unknown origin keeps the current position. A negative result is left for the caller to
  // reject.
  switch (origin) {
    case soFromBeginning:
      return offset;
    case soFromCurrent:
      return current + offset;
    case soFromEnd:
      return size + offset;
    default:
      return current;
  }
}

}  // namespace

// ---- TStream -------------------------------------------------------------------------------------------

void TStream::ReadBuffer(void* buffer, std::int64_t count) {
  // A count of zero or less does nothing. A short transfer raises, unlike Read and Write, which
  // return fewer bytes.
  if (count > 0 && Read(buffer, count) != count)
    throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, std::int64_t count) {
  if (count > 0 && Write(buffer, count) != count)
    throw EWriteError("Stream write error");
}

std::int64_t TStream::CopyFrom(TStream& source, std::int64_t count) {
  // A count of 0 copies the whole source from its start, so a 10-byte source is rewound and 10
  // bytes are copied. Any other count copies from the source's current position.
  if (count == 0) {
    source.SetPosition(0);
    count = source.Size();
  }
  std::int64_t result = count;
  // The buffer is capped at 1 MiB plus one byte, so each round moves at most that many bytes.
  std::vector<char> buffer(static_cast<std::size_t>(std::min<std::int64_t>(count, 1 << 20)) + 1);
  while (count > 0) {
    std::int64_t n = std::min<std::int64_t>(count, static_cast<std::int64_t>(buffer.size()));
    source.ReadBuffer(buffer.data(), n);
    WriteBuffer(buffer.data(), n);
    count -= n;
  }
  return result;
}

std::int64_t TStream::Position() {
  return Seek(0, soFromCurrent);
}

void TStream::SetPosition(std::int64_t position) {
  Seek(position, soFromBeginning);
}

std::int64_t TStream::Size() {
  // The original position is restored, so callers see no move.
  std::int64_t position = Seek(0, soFromCurrent);
  std::int64_t size = Seek(0, soFromEnd);
  Seek(position, soFromBeginning);
  return size;
}

// The base class ignores the new size; streams that can resize override this.
void TStream::SetSize(std::int64_t) {}

// ---- TFileStream ---------------------------------------------------------------------------------------

TFileStream::TFileStream(const std::string& fileName, unsigned mode) : TFileStream(fileName, mode, 0666) {}

TFileStream::TFileStream(const std::string& fileName, unsigned mode, unsigned rights) : fFileName(fileName) {
  Open(mode, rights);
}

void TFileStream::Open(unsigned mode, unsigned rights) {
  // fmCreate is matched on the high byte, the access mode on the low two bits and the share mode
  // on bits 0xF0. Create always opens read-write and truncates, whatever the access bits say.
  const bool create = (mode & 0xFF00) == fmCreate;
  int flags = O_CLOEXEC;
  if (create) {
    flags |= O_RDWR | O_CREAT | O_TRUNC;
  } else {
    switch (mode & 3) {
      case fmOpenWrite:
        flags |= O_WRONLY;
        break;
      case fmOpenReadWrite:
        flags |= O_RDWR;
        break;
      default:
        flags |= O_RDONLY;
        break;
    }
  }
  auto fail = [&](int error) {
    std::string reason = ErrorText(error);
    if (create)
      throw EFCreateError("Cannot create file \"" + fFileName + "\". " + reason);
    throw EFOpenError("Cannot open file \"" + fFileName + "\". " + reason);
  };
  // A folder cannot be opened as a file (open() would allow it for reading).
  struct stat st {};
  // The directory check happens before open, so a folder raises the same exception as other
  // failures, with EISDIR's text.
  if (stat(fFileName.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
    fail(EISDIR);
  fHandle = open(fFileName.c_str(), flags, static_cast<mode_t>(rights));
  if (fHandle < 0)
    fail(errno);
  // These come from the access mode actually used, and Read and Write return 0 when theirs is
  // false.
  fCanRead = (flags & O_ACCMODE) != O_WRONLY;
  fCanWrite = (flags & O_ACCMODE) != O_RDONLY;
  unsigned share = mode & 0xF0;
  // Exclusive sharing takes an exclusive flock, deny-write and deny-read take a shared one, and
  // other modes take none. LOCK_NB makes a conflicting lock fail at once instead of waiting. The
  // lock is advisory and only meets other flock users.
  int lock = share == fmShareExclusive                                 ? LOCK_EX
             : (share == fmShareDenyWrite || share == fmShareDenyRead) ? LOCK_SH
                                                                       : 0;
  if (lock != 0 && flock(fHandle, lock | LOCK_NB) != 0) {
    // errno is saved before close can change it. fHandle is set to -1 so the destructor skips this
    // descriptor.
    int error = errno;
    close(fHandle);
    fHandle = -1;
    std::string reason =
        error == EWOULDBLOCK
            ? "The process cannot access the file because it is being used by another process."
            : ErrorText(error);
    if (create)
      throw EFCreateError("Cannot create file \"" + fFileName + "\". " + reason);
    throw EFOpenError("Cannot open file \"" + fFileName + "\". " + reason);
  }
}

TFileStream::~TFileStream() {
  if (fHandle >= 0) {
    try {
      FlushBuffer();
    } catch (const Exception&) {
      // A destructor cannot report; the bytes are lost as with a failed close.
    }
    close(fHandle);
  }
}

void TFileStream::FlushBuffer() {
  // Only a write-mode buffer is written. EINTR and partial writes are retried. On error, the bytes
  // already written are removed and fBufferFileStart advances, so a later flush resumes at the
  // first unwritten byte. A write that returns 0 is reported as ENOSPC.
  if (fBufferMode != BufferMode::Write)
    return;
  std::size_t done = 0;
  while (done < fBuffer.size()) {
    ssize_t n = write(fHandle, fBuffer.data() + done, fBuffer.size() - done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) {
      int error = errno;
      fBuffer.erase(fBuffer.begin(), fBuffer.begin() + static_cast<std::ptrdiff_t>(done));
      fBufferFileStart += static_cast<std::int64_t>(done);
      throw EWriteError("Stream write error: " + ErrorText(n < 0 ? error : ENOSPC));
    }
    done += static_cast<std::size_t>(n);
  }
  fBufferFileStart += static_cast<std::int64_t>(done);
  fBuffer.clear();
  fBufferMode = BufferMode::None;
}

void TFileStream::DropReadAhead() {
  // Read-ahead leaves the descriptor past fPosition, so seeking it back realigns it before a
  // direct read, write or truncate.
  if (fBufferMode != BufferMode::Read)
    return;
  lseek(fHandle, fPosition, SEEK_SET);
  fBuffer.clear();
  fBufferPos = 0;
  fBufferMode = BufferMode::None;
}

std::int64_t TFileStream::Read(void* buffer, std::int64_t count) {
  if (count <= 0 || !fCanRead)
    return 0;
  // Pending writes go out first, which leaves the descriptor at fPosition.
  FlushBuffer();
  char* out = static_cast<char*>(buffer);
  std::int64_t total = 0;
  while (total < count) {
    if (fBufferMode == BufferMode::Read && fBufferPos < fBuffer.size()) {
      std::size_t n = std::min(fBuffer.size() - fBufferPos, static_cast<std::size_t>(count - total));
      std::memcpy(out + total, fBuffer.data() + fBufferPos, n);
      fBufferPos += n;
      total += static_cast<std::int64_t>(n);
      fPosition += static_cast<std::int64_t>(n);
      continue;
    }
    DropReadAhead();
    // Requests of 64 KiB or more read directly. Smaller ones refill the buffer: Read(…,100) on a
    // fresh file fills 65536 bytes, copies 100, and leaves fBufferPos and fPosition at 100 while
    // the descriptor is at 65536. End of file or an error stops the loop, and the count so far is
    // returned.
    std::int64_t wanted = count - total;
    if (wanted >= static_cast<std::int64_t>(kFileBufferSize)) {
      // Large reads go straight into the caller's buffer.
      ssize_t n = read(fHandle, out + total, static_cast<std::size_t>(wanted));
      if (n < 0 && errno == EINTR)
        continue;
      if (n <= 0)
        break;
      total += n;
      fPosition += n;
      continue;
    }
    fBuffer.resize(kFileBufferSize);
    ssize_t n = read(fHandle, fBuffer.data(), fBuffer.size());
    if (n < 0 && errno == EINTR) {
      fBuffer.clear();
      continue;
    }
    if (n <= 0) {
      fBuffer.clear();
      break;
    }
    fBuffer.resize(static_cast<std::size_t>(n));
    fBufferPos = 0;
    fBufferFileStart = fPosition;
    fBufferMode = BufferMode::Read;
  }
  return total;
}

std::int64_t TFileStream::Write(const void* buffer, std::int64_t count) {
  if (count <= 0 || !fCanWrite)
    return 0;
  // Bytes are appended and fPosition moves at once, but the file only changes when the buffer
  // reaches 64 KiB, or when Seek, Size, Read, SetSize or the destructor flushes.
  DropReadAhead();
  if (fBufferMode == BufferMode::None) {
    fBufferMode = BufferMode::Write;
    // fBufferFileStart is the file offset of fBuffer[0].
    fBufferFileStart = fPosition;
    fBuffer.clear();
  }
  const char* in = static_cast<const char*>(buffer);
  if (static_cast<std::size_t>(count) >= kFileBufferSize) {
    // A large write flushes the pending buffer first, then writes directly and returns the count
    // actually written, which may be short.
    FlushBuffer();
    std::int64_t total = 0;
    while (total < count) {
      ssize_t n = write(fHandle, in + total, static_cast<std::size_t>(count - total));
      if (n < 0 && errno == EINTR)
        continue;
      if (n <= 0)
        break;
      total += n;
    }
    fPosition += total;
    return total;
  }
  fBuffer.insert(fBuffer.end(), in, in + count);
  fPosition += count;
  if (fBuffer.size() >= kFileBufferSize)
    FlushBuffer();
  return count;
}

std::int64_t TFileStream::Seek(std::int64_t offset, int origin) {
  // Size() is computed only for end-relative seeks, and it flushes pending writes.
  std::int64_t size = origin == soFromEnd ? Size() : 0;
  std::int64_t target = NewPosition(offset, origin, fPosition, size);
  if (target < 0)
    return fPosition;  // as lseek: an invalid position leaves it unchanged
  if (target == fPosition)
    return fPosition;
  // A target inside the read-ahead, or at its end, only moves fBufferPos. At the end the buffer is
  // spent, and the next Read drops it and realigns the descriptor.
  if (fBufferMode == BufferMode::Read && target >= fBufferFileStart &&
      target <= fBufferFileStart + static_cast<std::int64_t>(fBuffer.size())) {
    fBufferPos = static_cast<std::size_t>(target - fBufferFileStart);
    fPosition = target;
    return fPosition;
  }
  FlushBuffer();
  fBuffer.clear();
  fBufferPos = 0;
  fBufferMode = BufferMode::None;
  // Seeking past the end is allowed, as with lseek. If lseek fails, fPosition keeps its old value.
  off_t result = lseek(fHandle, target, SEEK_SET);
  if (result >= 0)
    fPosition = result;
  return fPosition;
}

std::int64_t TFileStream::Size() {
  // Flushing first makes the size include buffered writes. An fstat failure gives 0.
  FlushBuffer();
  struct stat st {};
  if (fstat(fHandle, &st) != 0)
    return 0;
  return static_cast<std::int64_t>(st.st_size);
}

void TFileStream::SetSize(std::int64_t newSize) {
  FlushBuffer();
  std::int64_t position = fPosition;
  DropReadAhead();
  if (ftruncate(fHandle, newSize) != 0)
    throw EWriteError("Stream write error: " + ErrorText(errno));
  // The position is clamped to the new size: shrinking a 100-byte file to 40 with the position at
  // 70 leaves it at 40.
  fPosition = std::min(position, newSize);
  lseek(fHandle, fPosition, SEEK_SET);
}

// ---- TMemoryStream -------------------------------------------------------------------------------------

std::int64_t TMemoryStream::Read(void* buffer, std::int64_t count) {
  // At or past the end, and for a negative count, 0 bytes are read.
  std::int64_t available = Size() - fPosition;
  std::int64_t n = std::max<std::int64_t>(0, std::min(count, available));
  if (n > 0)
    std::memcpy(buffer, fData.data() + fPosition, static_cast<std::size_t>(n));
  fPosition += n;
  return n;
}

std::int64_t TMemoryStream::Write(const void* buffer, std::int64_t count) {
  if (count <= 0)
    return 0;
  std::int64_t end = fPosition + count;
  // Writing past the end grows fData and zero-fills the gap. At position 10 in a 4-byte stream,
  // writing 2 bytes makes the size 12, with bytes 4 to 9 zero.
  if (end > Size())
    fData.resize(static_cast<std::size_t>(end));
  std::memcpy(fData.data() + fPosition, buffer, static_cast<std::size_t>(count));
  fPosition = end;
  return count;
}

std::int64_t TMemoryStream::Seek(std::int64_t offset, int origin) {
  std::int64_t target = NewPosition(offset, origin, fPosition, Size());
  // Only a negative target is rejected; a position past the end is kept.
  if (target >= 0)
    fPosition = target;
  return fPosition;
}

void TMemoryStream::SetSize(std::int64_t newSize) {
  if (newSize < 0)
    newSize = 0;
  fData.resize(static_cast<std::size_t>(newSize));
  fPosition = std::min(fPosition, newSize);
}

void TMemoryStream::Clear() {
  fData.clear();
  fPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream& stream) {
  // The whole source is read from its start whatever its position, and this stream's position ends
  // at 0. A short source raises through ReadBuffer.
  stream.SetPosition(0);
  std::int64_t size = stream.Size();
  SetSize(size);
  if (size > 0)
    stream.ReadBuffer(fData.data(), size);
  fPosition = 0;
}

void TMemoryStream::LoadFromFile(const std::string& fileName) {
  // fmShareDenyWrite takes a shared flock, so an exclusive holder makes the open fail.
  TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(file);
}

void TMemoryStream::SaveToStream(TStream& stream) {
  stream.WriteBuffer(fData.data(), Size());
}

void TMemoryStream::SaveToFile(const std::string& fileName) {
  TFileStream file(fileName, fmCreate);
  SaveToStream(file);
  // The explicit flush makes write errors raise here instead of being swallowed by the destructor.
  file.FlushBuffer();
}

// ---- TStringStream -------------------------------------------------------------------------------------

std::string TStringStream::ReadString(std::int64_t count) {
  // Returns at most count bytes from the current position, or empty text at the end. The position
  // advances by the returned length.
  std::int64_t available = Size() - fPosition;
  std::int64_t n = std::max<std::int64_t>(0, std::min(count, available));
  std::string out = fData.substr(static_cast<std::size_t>(fPosition), static_cast<std::size_t>(n));
  fPosition += n;
  return out;
}
