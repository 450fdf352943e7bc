#include "script/ScriptWriter.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "framework/rtl/Exception.h"
#include "framework/rtl/SysUtils.h"
#include "platform/sys/FileHandle.h"
#include "script/ProtectedFields.h"

namespace {

constexpr int kMaxLinkHops = 40;

[[noreturn]] void CannotCreate(const std::string& fileName, int error) {
  throw EFCreateError("Cannot create file \"" + fileName + "\". " + std::strerror(error));
}

[[noreturn]] void CannotWrite(const std::string& fileName, int error) {
  throw EWriteError("Cannot write file \"" + fileName + "\". " + std::strerror(error));
}

// The file a path finally names: symbolic links followed, also one that points at nothing yet.
std::string FollowLinks(const std::string& fileName) {
  std::string path = fileName;
  for (int hops = 0; hops < kMaxLinkHops; ++hops) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      return path;
    }
    char buffer[PATH_MAX];
    const ssize_t n = readlink(path.c_str(), buffer, sizeof buffer - 1);
    if (n < 0) {
      CannotCreate(fileName, errno);
    }
    const std::string link(buffer, static_cast<std::size_t>(n));
    path = !link.empty() && link[0] == '/' ? link : ExtractFilePath(path) + link;
  }
  CannotCreate(fileName, ELOOP);
}

}  // namespace

std::string ScriptFileBytes(const std::vector<std::string>& lines) {
  std::string bytes;
  std::size_t size = 0;
  for (const std::string& line : lines) {
    size += line.size() + 2;
  }
  bytes.reserve(size);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string line = lines[i];
    try {
      ScrambleScriptLine(line);
    } catch (const EProtectedFieldError& e) {
      throw EProtectedFieldError("Line " + IntToStr(static_cast<std::int64_t>(i) + 1) + ": " + e.Message());
    }
    bytes += line;
    bytes += "\r\n";
  }
  return bytes;
}

void WriteScriptFile(const std::string& fileName, const std::vector<std::string>& lines) {
  const std::string bytes = ScriptFileBytes(lines);
  const std::string target = FollowLinks(fileName);
  struct stat old {};
  const bool exists = stat(target.c_str(), &old) == 0;
  if (exists && access(target.c_str(), W_OK) != 0) {
    CannotCreate(fileName, errno);
  }
  std::string temp = ExtractFilePath(target) + "." + ExtractFileName(target) + ".XXXXXX";
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    CannotCreate(fileName, errno);
  }
  try {
    if (exists) {
      // Owner and group stay where the user may set them; otherwise the file becomes the user's.
      (void)!fchown(fd, old.st_uid, old.st_gid);
    }
    if (fchmod(fd, exists ? (old.st_mode & 07777) : plat::NewFileMode()) != 0) {
      CannotWrite(fileName, errno);
    }
    if (const int error = plat::WriteAll(fd, bytes)) {
      CannotWrite(fileName, error);
    }
    if (fsync(fd) != 0) {
      CannotWrite(fileName, errno);
    }
  } catch (...) {
    close(fd);
    unlink(temp.c_str());
    throw;
  }
  const int closed = close(fd);
  const int closeError = errno;
  if (closed != 0 || rename(temp.c_str(), target.c_str()) != 0) {
    const int error = closed != 0 ? closeError : errno;
    unlink(temp.c_str());
    CannotWrite(fileName, error);
  }
}
