// Reads arbitrary bytes as a BMP file; a file that reads must write back and read again to the same
// pixels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gfx/Bmp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  plat::Bitmap bitmap;
  std::string error;
  if (!plat::ReadBmp(data, size, bitmap, error)) {
    return 0;
  }
  std::vector<std::uint8_t> file;
  if (!plat::WriteBmp(bitmap, 32, file, error)) {
    std::abort();
  }
  plat::Bitmap again;
  if (!plat::ReadBmp(file.data(), file.size(), again, error) || again.Width() != bitmap.Width() ||
      again.Height() != bitmap.Height()) {
    std::abort();
  }
  for (int y = 0; y < bitmap.Height(); ++y) {
    for (int x = 0; x < bitmap.Width(); ++x) {
      if (again.GetPixel(x, y) != bitmap.GetPixel(x, y)) {
        std::abort();
      }
    }
  }
  return 0;
}
