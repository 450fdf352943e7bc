/*
 * Implements the file handle's moves, open and close, a write loop that retries interrupted and
 * partial writes, the umask-adjusted mode for new files, and ReplaceFileContents. That function
 * resolves the target (optionally through symbolic links), creates a hidden temporary file beside
 * it, gives it owner and mode, fills it, optionally syncs and closes it, then renames it over the
 * target. It records in `step` how far it got before any failure.
 */
#include "platform/sys/FileHandle.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

namespace plat {

FileHandle::FileHandle(FileHandle&& other) noexcept
    : fFd(std::exchange(other.fFd, -1)), fError(std::exchange(other.fError, 0)) {}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  // Without this check a self-move would close its own descriptor and then take -1 from itself.
  if (this != &other) {
    // The descriptor held now is closed first so it does not leak when replaced.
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
    // A write interrupted by a signal before writing anything is simply retried.
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      // A write of zero bytes sets no errno, so EIO is given to report something.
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
  // The umask can only be read by setting it, so it is set to 0 and then restored.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mode & ~mask;
}

namespace {

constexpr int kMaxLinkHops = 40;

std::string FolderOf(const std::string& path) {
  const std::string::size_type slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The file a path finally names: symbolic links followed, also one that points at nothing yet. 0 or the
// error number.
int FollowLinks(std::string& path) {
  for (int hops = 0; hops < kMaxLinkHops; ++hops) {
    struct stat info {};
    // A failed lstat (the path names nothing yet) ends the walk with the path as it stands, so a
    // dangling link's target is kept.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      return 0;
    }
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), buffer, sizeof buffer - 1);
    if (n < 0) {
      return errno;
    }
    const std::string link(buffer, static_cast<std::size_t>(n));
    // A relative link resolves against the link's own folder: "/a/b" pointing at "c" becomes
    // "/a/c".
    path = !link.empty() && link[0] == '/' ? link : FolderOf(path) + link;
  }
  return ELOOP;
}

}  // namespace

int ReplaceFileContents(const std::string& givenPath, const std::string& bytes, const ReplaceOptions& options,
                        ReplaceStep* failed) {
  ReplaceStep ignored = ReplaceStep::None;
  // `step` writes through to the caller's variable when one is given, else to a local one.
  ReplaceStep& step = failed != nullptr ? *failed : ignored;
  step = ReplaceStep::Create;
  std::string path = givenPath;
  if (options.followLinks) {
    if (const int error = FollowLinks(path)) {
      return error;
    }
  }
  struct stat old {};
  const bool exists = ::stat(path.c_str(), &old) == 0;
  if (exists && options.refuseReadOnly && ::access(path.c_str(), W_OK) != 0) {
    return errno;
  }
  const std::string folder = FolderOf(path);
  // "/a/f.txt" gives "/a/.f.txt.XXXXXX"; sharing the folder keeps the rename on one file system.
  std::string temporary = folder + "." + path.substr(folder.size()) + ".XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) {
    return errno;
  }
  step = ReplaceStep::Write;
  if (exists && options.keepOwner) {
    // Where the user may not give the file away, it becomes the user's.
    (void)!::fchown(fd, old.st_uid, old.st_gid);
  }
  // The 07777 mask keeps the permission, setuid, setgid and sticky bits and drops the file-type
  // bits.
  const mode_t mode = exists && options.keepExistingMode ? (old.st_mode & 07777) : options.mode;
  int error = 0;
  if (::fchmod(fd, mode) != 0 || WriteAll(fd, bytes) != 0 || (options.sync && ::fsync(fd) != 0)) {
    error = errno;
  }
  // The fd is closed even after a failure; a close error counts only when nothing earlier failed,
  // so the first error is returned.
  if (::close(fd) != 0 && error == 0) {
    error = errno;
  }
  if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) {
    error = errno;
  }
  if (error != 0) {
    ::unlink(temporary.c_str());
  } else {
    step = ReplaceStep::None;
  }
  return error;
}

}  // namespace plat
