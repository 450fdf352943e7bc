/*
 * CreateTempFile builds a mkostemp template from TempFolder() plus the prefix, closes the new
 * descriptor and returns only the name.
 */
#include "platform/sys/TempFile.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace plat {

std::string TempFolder() {
  const char* dir = std::getenv("TMPDIR");
  std::string folder = (dir && *dir) ? dir : "/tmp";
  // folder is never empty here, since an unset or empty TMPDIR falls back to /tmp.
  if (folder.back() != '/') {
    folder += '/';
  }
  return folder;
}

std::string CreateTempFile(const std::string& prefix, std::string* error) {
  if (prefix.find('/') != std::string::npos) {
    if (error) {
      *error = "the prefix of a temporary file may not contain \"/\"";
    }
    return {};
  }
  std::string name = TempFolder() + prefix + "XXXXXX";
  int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    if (error) {
      *error = std::strerror(errno);
    }
    return {};
  }
  // The caller gets just the name and must open the file again itself.
  close(fd);
  return name;
}

}  // namespace plat
