/*
 * Implements the temporary folder, environment and port helpers. TempDir makes a unique folder
 * with mkdtemp under TMPDIR, or /tmp, and removes it recursively when destroyed; ScopedEnv saves
 * and restores one variable. TempHome combines them, so TempDirs created while a TempHome lives
 * are made inside its tmp folder.
 */
#include "tests/support/TempDir.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport {

namespace fs = std::filesystem;

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset; mkdtemp replaces the six X's in place, hence the writable
  // tmpl.data().
  std::string tmpl = std::string(base && *base ? base : "/tmp") + "/ostwick-test-XXXXXX";
  if (!mkdtemp(tmpl.data())) {
    throw std::runtime_error("cannot create a temporary folder");
  }
  fPath = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  fs::remove_all(fPath, ec);
}

std::string TempDir::File(const std::string& name) const {
  return fPath + "/" + name;
}

std::string TempDir::Write(const std::string& name, const std::string& bytes) const {
  std::string path = File(name);
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

ScopedEnv::ScopedEnv(std::string name, const std::string& value) : fName(std::move(name)) {
  if (const char* old = std::getenv(fName.c_str())) {
    fHad = true;
    fOld = old;
  }
  setenv(fName.c_str(), value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
  if (fHad) {
    setenv(fName.c_str(), fOld.c_str(), 1);
  } else {
    unsetenv(fName.c_str());
  }
}

TempHome::TempHome() {
  for (const char* sub : {"config", "data", "cache", "tmp"}) {
    fs::create_directories(fDir.File(sub));
  }
  // fDir is constructed before this body runs, so its own folder was made under the old TMPDIR
  // before TMPDIR is pointed into it.
  fEnv.push_back(std::make_unique<ScopedEnv>("HOME", fDir.Path()));
  fEnv.push_back(std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", fDir.File("config")));
  fEnv.push_back(std::make_unique<ScopedEnv>("XDG_DATA_HOME", fDir.File("data")));
  fEnv.push_back(std::make_unique<ScopedEnv>("XDG_CACHE_HOME", fDir.File("cache")));
  fEnv.push_back(std::make_unique<ScopedEnv>("TMPDIR", fDir.File("tmp")));
}

TempHome::~TempHome() {
  // Restore in reverse order of setting.
  while (!fEnv.empty()) {
    fEnv.pop_back();
  }
}

int FreeLoopbackPort() {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    throw std::runtime_error("socket failed");
  }
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel choose a free port; getsockname reports which one, and closing the
  // socket releases it for a server to bind.
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    close(fd);
    throw std::runtime_error("cannot find a free port");
  }
  close(fd);
  return ntohs(addr.sin_port);
}

std::string SourceDir() {
  return OSTWICK_SOURCE_DIR;
}
std::string BinaryDir() {
  return OSTWICK_BINARY_DIR;
}

}  // namespace testsupport
