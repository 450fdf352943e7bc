#include "platform/sys/FileHandle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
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

int ReplaceFileContents(const std::string& path, const std::string& bytes, const ReplaceOptions& options) {
  const std::string::size_type slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string temporary = folder + "." + name + ".XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) {
    return errno;
  }
  mode_t mode = options.mode;
  struct stat old {};
  if (options.keepExistingMode && ::stat(path.c_str(), &old) == 0) {
    mode = old.st_mode & 07777;
  }
  int error = 0;
  if (::fchmod(fd, mode) != 0 || WriteAll(fd, bytes) != 0 || (options.sync && ::fsync(fd) != 0)) {
    error = errno;
  }
  if (::close(fd) != 0 && error == 0) {
    error = errno;
  }
  if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) {
    error = errno;
  }
  if (error != 0) {
    ::unlink(temporary.c_str());
  }
  return error;
}

}  // namespace plat
