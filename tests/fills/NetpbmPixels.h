// Pictures read back by netpbm, a reader independent of ours: a converter to the portable formats
// (bmptopnm, pngtopnm) followed by ppmtoppm.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace fillstest {

// The pixels of the file at `path` as `converter` reads them, as 0xRRGGBB with rows from the top, and
// their width and height; empty when it cannot be read.
inline std::vector<std::uint32_t> NetpbmPixels(const std::string& converter, const std::string& path, int& w,
                                               int& h) {
  const std::string command = converter + " '" + path + "' 2>/dev/null | ppmtoppm 2>/dev/null";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::vector<std::uint32_t> pixels;
  int max = 0;
  w = 0;
  h = 0;
  if (!pipe || std::fscanf(pipe.get(), "P6 %d %d %d", &w, &h, &max) != 3 || max != 255) {
    return pixels;
  }
  std::fgetc(pipe.get());
  for (int i = 0; i < w * h; ++i) {
    int r = std::fgetc(pipe.get()), g = std::fgetc(pipe.get()), b = std::fgetc(pipe.get());
    pixels.push_back(static_cast<std::uint32_t>(r << 16 | g << 8 | b));
  }
  return pixels;
}

}  // namespace fillstest
