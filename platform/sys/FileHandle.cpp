#include "platform/sys/FileHandle.h"

#include <fcntl.h>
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

}  // namespace plat
