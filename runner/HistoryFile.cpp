#include "runner/HistoryFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "framework/rtl/SysUtils.h"
#include "platform/sys/FileHandle.h"

namespace {

[[noreturn]] void Fail(const std::string& path, int error) {
  throw Exception("Cannot save the history " + path + ": " + std::strerror(error));
}

}  // namespace

void WriteHistoryFile(const std::string& path, const std::string& text) {
  const std::string::size_type slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string pattern = folder + "." + name + ".XXXXXX";
  std::vector<char> temporary(pattern.begin(), pattern.end());
  temporary.push_back('\0');
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) {
    Fail(path, errno);
  }
  int error = 0;
  if (fchmod(fd, plat::NewFileMode()) != 0 || plat::WriteAll(fd, text) != 0) {
    error = errno;
  }
  if (close(fd) != 0 && error == 0) {
    error = errno;
  }
  if (error == 0 && rename(temporary.data(), path.c_str()) != 0) {
    error = errno;
  }
  if (error != 0) {
    unlink(temporary.data());
    Fail(path, error);
  }
}
