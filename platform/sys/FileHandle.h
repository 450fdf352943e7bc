// A file descriptor owned by one object and closed when it goes, so that no way out of a function leaves
// a file open.
#pragma once

#include <sys/types.h>

#include <cstddef>

#include <string>

namespace plat {

class FileHandle {
 public:
  FileHandle() = default;
  explicit FileHandle(int fd) : fFd(fd) {}
  ~FileHandle() { Close(); }
  FileHandle(FileHandle&& other) noexcept;
  FileHandle& operator=(FileHandle&& other) noexcept;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;

  // open(2) of path with the flags (close-on-exec added) and, when it creates the file, the mode. An
  // invalid handle when it cannot, with the system's error number in Error().
  static FileHandle Open(const std::string& path, int flags, mode_t mode = 0666);

  bool Valid() const { return fFd >= 0; }
  int Get() const { return fFd; }
  // The error number of the failed Open, 0 otherwise.
  int Error() const { return fError; }
  // Closes the file now; the error number of the close (0 when it worked or nothing was open).
  int Close();

 private:
  int fFd = -1;
  int fError = 0;
};

// Writes all `size` bytes to fd, going on after interrupted and partial writes. 0 when all went, else the
// error number (EIO for a write that wrote nothing), which errno also holds.
int WriteAll(int fd, const void* data, std::size_t size);
inline int WriteAll(int fd, const std::string& bytes) {
  return WriteAll(fd, bytes.data(), bytes.size());
}

// The permission bits a new file gets: `mode` less the process's umask.
mode_t NewFileMode(mode_t mode = 0666);

// How ReplaceFileContents gives the new file its permission bits and owner, where it writes and how it makes
// the new file last.
struct ReplaceOptions {
  mode_t mode = 0600;             // the new file's permission bits
  bool keepExistingMode = false;  // a file that exists keeps its own bits instead
  bool sync = false;              // flushed to the disk before it takes the old one's place
  bool followLinks = false;       // a symbolic link at `path` is followed (also one that points at nothing
                                  // yet) and the file it names is replaced; the link stays
  bool keepOwner = false;         // a file that exists keeps its owner and group where the user may set them
  bool refuseReadOnly = false;    // a file that exists and the user may not write is refused (EACCES)
};

// The step of ReplaceFileContents that failed: making the new file (following links, the write-permission
// check, the temporary file) or filling it and putting it in place.
enum class ReplaceStep { None, Create, Write };

// Writes `bytes` to a new temporary file in the folder of `path` and renames it onto `path`: a reader sees
// the old file or the whole new one, a failure leaves the old file whole and no temporary file behind, and a
// symbolic link at `path` is replaced, never followed, unless options.followLinks says so. 0, or the error
// number of the first step that failed; `failed` (when given) receives which kind of step that was.
int ReplaceFileContents(const std::string& path, const std::string& bytes, const ReplaceOptions& options,
                        ReplaceStep* failed = nullptr);

}  // namespace plat
