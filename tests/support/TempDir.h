// Test helpers: a temporary folder removed with its contents, a temporary home that points HOME, the
// XDG folders and TMPDIR into it, and a free TCP port on loopback.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The folder, without a trailing "/".
  const std::string& Path() const { return fPath; }
  // Path() + "/" + name.
  std::string File(const std::string& name) const;
  // Writes bytes to Path()/name (creating folders on the way) and returns the full path.
  std::string Write(const std::string& name, const std::string& bytes) const;

 private:
  std::string fPath;
};

// Reads a whole file; empty when it cannot be read.
std::string ReadFile(const std::string& path);

// Sets an environment variable for its lifetime and restores the previous value.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, const std::string& value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string fName;
  bool fHad = false;
  std::string fOld;
};

// A temporary home: HOME, XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME and TMPDIR point inside it.
class TempHome {
 public:
  TempHome();
  ~TempHome();
  const TempDir& Dir() const { return fDir; }
  const std::string& Path() const { return fDir.Path(); }

 private:
  TempDir fDir;
  std::vector<std::unique_ptr<ScopedEnv>> fEnv;
};

// A TCP port on 127.0.0.1 that was free when asked.
int FreeLoopbackPort();

// The source tree and the build tree of this build.
std::string SourceDir();
std::string BinaryDir();

}  // namespace testsupport
