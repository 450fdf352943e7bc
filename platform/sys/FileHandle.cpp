#include "platform/sys/FileHandle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace plat {

FileHandle::FileHandle(FileHandle&& other) noexcept
    : fFd(std::exchange(other.fFd, -1)), fError(std::exchange(other.fError, 0)) {}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  if (this != &other) {
    Close();
    fFd = std::exchange(other.fFd, -1);
    fError = std::exchange(other.fError, 0);
  }
  return *this;
}

FileHandle FileHandle::Open(const std::string& path, int flags, mode_t mode) {
  FileHandle handle(::open(path.c_str(), flags | O_CLOEXEC, mode));
  if (!handle.Valid()) {
    handle.fError = errno;
  }
  return handle;
}

int FileHandle::Close() {
  if (fFd < 0) {
    return 0;
  }
  const int result = ::close(std::exchange(fFd, -1));
  return result == 0 ? 0 : errno;
}

int WriteAll(int fd, const void* data, std::size_t size) {
  const char* next = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, next, size);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      if (n == 0) {
        errno = EIO;
      }
      return errno;
    }
    next += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

mode_t NewFileMode(mode_t mode) {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mode & ~mask;
}

}  // namespace plat
