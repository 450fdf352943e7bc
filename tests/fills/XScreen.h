// An X screen of its own for tests (an Xvfb server) and the pixels of its root window, read through a
// connection of the test's own. Kept apart so that the X headers meet no other code.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fillstest {

class VirtualScreen {
 public:
  // Starts Xvfb with one screen of the given size at 24 bits; Name() is empty when it cannot start.
  VirtualScreen(int width, int height);
  ~VirtualScreen();
  VirtualScreen(const VirtualScreen&) = delete;
  VirtualScreen& operator=(const VirtualScreen&) = delete;
  // ":N"
  const std::string& Name() const { return fName; }

 private:
  pid_t fPid = -1;
  std::string fName;
};

// Root window pixels as 0xRRGGBB, row by row.
class RootReader {
 public:
  explicit RootReader(const std::string& displayName);
  ~RootReader();
  RootReader(const RootReader&) = delete;
  RootReader& operator=(const RootReader&) = delete;
  bool Ok() const { return fDisplay != nullptr; }
  int Width() const;
  int Height() const;
  std::vector<std::uint32_t> Read();

 private:
  void* fDisplay = nullptr;
};

}  // namespace fillstest
